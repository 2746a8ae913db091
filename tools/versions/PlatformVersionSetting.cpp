/*
 * Loads the AOS and IOS version records from the server into members, checks them and uploads them
 * again. UpdatePlatformData unpacks the reply and hands it down to ParseToPlatform and
 * ParseToPlatformData, which fill a version list, an essential version and a store URL per
 * platform. MakePlatformRecord turns those members back into JSON and serves both MakeFile and the
 * uploads. The upload counters and the error flag are members too, so progress spans both platform
 * requests.
 */
#include "PlatformVersionSetting.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace versions {

namespace {

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}

bool PlatformVersionSetting::UpdatePlatformData(std::string const& base)
{
    // Cleared before the request, so a failed reload does not pass for loaded data; the version
    // lists stay as they were in that case.
    m_IsServerDataLoad = false;
    std::string reply;
    bool const ok = RequestFunction(base, "onGetServerData", "", "", reply);
    nlohmann::json node = nlohmann::json::parse(reply, nullptr, false);
    if (!ok || reply.empty() || node.is_discarded() || node.is_null()) {
        m_Log("ReqLoadServerPlatform :: failed");
        return false;
    }
    if (node.is_object() && node.contains("PLATFORM")) {
        // PLATFORM may arrive as an object or as JSON text inside a string, which needs a second
        // parse. Text that does not parse goes on as null, which empties both lists.
        nlohmann::json platform = node["PLATFORM"];
        if (platform.is_string())
            platform = nlohmann::json::parse(platform.get<std::string>(), nullptr, false);
        ParseToPlatform(platform.is_discarded() ? nullptr : &platform);
    } else {
        ParseToPlatform(&node);
    }
    m_IsServerDataLoad = true;
    return true;
}

void PlatformVersionSetting::ParseToPlatform(nlohmann::json const* node)
{
    // The parsing below appends, so without this a second load would list the same versions twice.
    // Essential versions and URLs are not cleared.
    ResetList();
    if (!node || !node->is_object()) {
        m_Log("Error:: Platform Version Setting Load Failed");
        return;
    }
    for (auto const& [key, isAos] : { std::pair { "AOS", true }, std::pair { "IOS", false } }) {
        auto const it = node->find(key);
        ParseToPlatformData(it == node->end() ? nullptr : &*it, isAos);
    }
}

void PlatformVersionSetting::ParseToPlatformData(nlohmann::json const* platform, bool isAos)
{
    if (!platform || !platform->is_object())
        return;
    (isAos ? m_AosEssentialVersion : m_IosEssentialVersion) = bundleupload::IntMember(*platform, "ESSENTIAL_VERSION");
    // The store address is read back, so that an upload never sends an address the editor lost.
    if (auto const url = platform->find("URL"); url != platform->end() && url->is_string())
        (isAos ? m_AosURL : m_IosURL) = url->get<std::string>();
    auto const versions = platform->find("VERSION");
    if (versions == platform->end() || !versions->is_object())
        return;
    m_Log(std::string("Parse ") + (isAos ? "AOS" : "IOS") + " Node : " + versions->dump());
    auto entries = bundleupload::ParseVersionEntries(*versions);
    auto& list = isAos ? m_ListOfAosVersionData : m_ListOfIosVersionData;
    list.insert(list.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
}

nlohmann::ordered_json PlatformVersionSetting::GetCheckServerJson()
{
    return { { "EDDT", 0 }, { "FORMAT", "yy-dd HH:MM" }, { "STDT", 0 }, { "TYPE", 0 } };
}

std::optional<nlohmann::ordered_json> PlatformVersionSetting::MakePlatformRecord(std::string platform) const
{
    platform = Upper(std::move(platform));
    if (platform != "AOS" && platform != "IOS")
        return std::nullopt;
    bool const isAos = platform == "AOS";
    nlohmann::ordered_json record;
    if (m_IsAddedCheckServerNode)
        record["CHECK_SERVER"] = GetCheckServerJson();
    record["ESSENTIAL_VERSION"] = isAos ? m_AosEssentialVersion : m_IosEssentialVersion;
    record["URL"] = isAos ? m_AosURL : m_IosURL;
    // Starting from an object makes a platform without versions write {} instead of null.
    nlohmann::ordered_json versions = nlohmann::ordered_json::object();
    // VERSION_NAME is the key, so of two entries with the same name the later one replaces the
    // earlier one's values.
    for (BaseVersionData const& data : isAos ? m_ListOfAosVersionData : m_ListOfIosVersionData) {
        // A STATE outside the table, such as -1, is written as the first state.
        auto const state = data.STATE >= 0 && data.STATE < static_cast<int>(kARRAY_STATE.size()) ? kARRAY_STATE[static_cast<std::size_t>(data.STATE)] : kARRAY_STATE[0];
        versions[data.VERSION_NAME] = { { "BUNDLE_VERSION", data.BUNDLE_VERSION }, { "STATE", std::string(state) }, { "VERSION_CODE", data.VERSION_CODE } };
    }
    record["VERSION"] = std::move(versions);
    return record;
}

nlohmann::ordered_json PlatformVersionSetting::MakeFile() const
{
    // Dereferencing holds because MakePlatformRecord returns null only for names other than these
    // two.
    return { { "AOS", *MakePlatformRecord("AOS") }, { "IOS", *MakePlatformRecord("IOS") } };
}

bool PlatformVersionSetting::CheckValidVersion(std::string& error) const
{
    // Stops at the first failing platform, so error speaks of AOS alone when both fail.
    return CheckValidVersion("Aos", error) && CheckValidVersion("Ios", error);
}

bool PlatformVersionSetting::CheckValidVersion(std::string const& platform, std::string& error) const
{
    std::string const upper = Upper(platform);
    bool const isAos = upper == "AOS";
    int const essential = isAos ? m_AosEssentialVersion : m_IosEssentialVersion;
    auto const& list = isAos ? m_ListOfAosVersionData : m_ListOfIosVersionData;
    // With codes 10 and 11 and an essential version of 12 nothing matches, and error then holds a
    // question whether to go on anyway.
    if (std::any_of(list.begin(), list.end(), [&](BaseVersionData const& d) { return d.VERSION_CODE == essential; }))
        return true;
    error = "당신이 셋팅한 \n " + upper + " ESSENTIAL_VERSION : " + std::to_string(essential)
        + "\n에 맞는 프로젝트의 버전이 존재하지 않습니다. \n 그래도 진행하시겠습니까?";
    return false;
}

void PlatformVersionSetting::UploadServerPlatform(std::string const& base, std::string const& token)
{
    m_TotalUploadCount = 2;
    m_CurrentUploadCount = 0;
    // Passing false keeps the total of 2 and lets the count run on across both calls.
    UploadServerPlatform(base, token, "AOS", false);
    UploadServerPlatform(base, token, "IOS", false);
}

void PlatformVersionSetting::UploadServerPlatform(std::string const& base, std::string const& token, std::string platform, bool isInit)
{
    if (isInit) {
        m_TotalUploadCount = 1;
        m_CurrentUploadCount = 0;
    }
    platform = Upper(std::move(platform));
    auto const record = MakePlatformRecord(platform);
    if (!record)
        return;
    std::string const data = record->dump();
    m_Log("Upload Json : " + data);
    // Stays true on the refused path, so a missing URL counts as a failed upload without a request
    // being sent.
    bool error = true;
    if (record->value("URL", std::string()).empty()) {
        m_Log("Upload refused : " + platform + " has no store URL");
    } else {
        std::string reply;
        // The backend takes the record as an object, keys in their order, not as text inside a text.
        error = !RequestFunction(base, "uploadServerPlatformData", nlohmann::ordered_json { { "PLATFORM", platform }, { "DATA", *record } }.dump(), token, reply);
    }
    if (error)
        m_IsUploadError = true;
    // Counts finished attempts, failed ones included; failure shows in m_IsUploadError.
    ++m_CurrentUploadCount;
}

void PlatformVersionSetting::ResetList()
{
    m_ListOfAosVersionData.clear();
    m_ListOfIosVersionData.clear();
}

}
