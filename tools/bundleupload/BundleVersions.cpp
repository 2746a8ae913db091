/*
 * Reads the app versions from the backend's configuration and matches them with the version
 * folders found in storage. A request's reply passes from ReqLoadServerPlatform through
 * ParseToPlatform and ParseToPlatformData to ParseVersionEntries, which turns the JSON into
 * records. ListVersionFolders is separate from that state: it takes object keys and such records
 * and gives one named entry for each bundle version.
 */
#include "BundleVersions.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <memory>

namespace bundleupload {

namespace {

// libcurl may deliver the answer in several pieces, so each is appended. Returning less than the
// size received would make libcurl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

}

int IntMember(nlohmann::json const& object, char const* key)
{
    auto const it = object.find(key);
    // The type is checked before the read, so a text such as "12" or a fraction gives 0 and does
    // not throw.
    return it != object.end() && it->is_number_integer() ? it->get<int>() : 0;
}

std::vector<BaseVersionData> ParseVersionEntries(nlohmann::json const& versions)
{
    std::vector<BaseVersionData> list;
    for (auto const& [name, entry] : versions.items()) {
        if (!entry.is_object())
            continue;
        BaseVersionData data;
        data.VERSION_NAME = name;
        data.BUNDLE_VERSION = IntMember(entry, "BUNDLE_VERSION");
        data.VERSION_CODE = IntMember(entry, "VERSION_CODE");
        auto const state = entry.find("STATE");
        if (state != entry.end() && state->is_string()) {
            // The position in kVERSION_STATES is the stored number: "Review" gives 1. Reordering
            // that array changes what STATE means.
            auto const at = std::find(kVERSION_STATES.begin(), kVERSION_STATES.end(), state->get<std::string>());
            data.STATE = at == kVERSION_STATES.end() ? 0 : static_cast<int>(at - kVERSION_STATES.begin());
        }
        list.push_back(std::move(data));
    }
    return list;
}

// On an error status the answer's text is still in reply, so a caller must look at the result
// before using it. Only 200 to 299 counts as success.
bool RequestFunction(std::string const& base, std::string const& name, std::string const& body, std::string const& token, std::string& reply)
{
    reply.clear();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return false;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    // curl_slist_append copies the text, so the temporary string may end with this statement.
    if (!token.empty())
        headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> const list(headers, &curl_slist_free_all);
    std::string const url = base + (base.ends_with('/') ? "" : "/") + "api/functions/" + name;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // libcurl keeps only the pointer to the body, which must live until the transfer is over.
    // Setting it also makes the request a POST, even for an empty body.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 60L);
    long status = 0;
    if (curl_easy_perform(curl.get()) != CURLE_OK)
        return false;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    return status >= 200 && status < 300;
}

void BundleLoadServerData::ParseToPlatform(nlohmann::json const* node)
{
    // The old list goes before any check, so a reply without an "AOS" record leaves no versions
    // behind.
    m_ListOfVersionData.clear();
    if (!node) {
        m_Log("Error:: Platform Version Setting Load Failed");
        return;
    }
    // Both branches give an iterator of the same node, so a reply that is not an object takes the
    // same path as one where "AOS" is missing.
    auto const aos = node->is_object() ? node->find("AOS") : node->end();
    ParseToPlatformData(aos == node->end() ? nullptr : &*aos);
}

void BundleLoadServerData::ParseToPlatformData(nlohmann::json const* platform)
{
    if (!platform || !platform->is_object())
        return;
    auto const versions = platform->find("VERSION");
    if (versions == platform->end() || !versions->is_object())
        return;
    m_Log("Parse Server Node : " + versions->dump());
    auto entries = ParseVersionEntries(*versions);
    // Adds to the list without clearing it; ParseToPlatform does the clearing, so a direct second
    // call would add the entries again.
    m_ListOfVersionData.insert(m_ListOfVersionData.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
}

bool BundleLoadServerData::ReqLoadServerPlatform(std::string const& base)
{
    std::string body;
    bool const ok = RequestFunction(base, "onGetServerData", "", "", body);
    // Parsing comes before the check of ok, which works because a bad text gives a discarded value
    // instead of an exception.
    nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!ok || reply.is_discarded() || reply.is_null() || body.empty()) {
        m_Log("ReqLoadServerPlatform :: failed");
        return false;
    }
    ParseToPlatform(&reply);
    // True means that a reply was read, not that it held any versions.
    return true;
}

// The entries are taken by value because they are sorted here; the caller's list keeps its order.
std::vector<BaseS3VersionData> ListVersionFolders(std::vector<std::string> const& keys, std::vector<BaseVersionData> entries)
{
    // With the highest VERSION_CODE in front, the first match in nameFor is the newest app
    // version. Entries with equal codes keep their given order.
    std::stable_sort(entries.begin(), entries.end(), [](BaseVersionData const& a, BaseVersionData const& b) { return a.VERSION_CODE > b.VERSION_CODE; });
    auto const nameFor = [&](int version) -> std::optional<std::string> {
        for (BaseVersionData const& entry : entries)
            if (entry.BUNDLE_VERSION == version)
                return entry.VERSION_NAME;
        return std::nullopt;
    };
    std::vector<BaseS3VersionData> folders;
    for (std::string const& key : keys) {
        std::size_t const first = key.find('/');
        if (first == std::string::npos || key.compare(0, first, "AOS") != 0)
            continue;
        std::size_t const second = key.find('/', first + 1);
        // For "AOS/12/pack" the slashes are at 3 and 6, so the part starts at 4 and is 6 - 3 - 1 =
        // 2 long: "12". Without a second slash the rest of the key is taken.
        std::string_view const part = std::string_view(key).substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        int version = 0;
        auto const [end, error] = std::from_chars(part.data(), part.data() + part.size(), version);
        // The whole part must be a number that fits an int: "12a" stops early at the "a" and is
        // skipped, as are an empty part and an overflow.
        if (part.empty() || error != std::errc {} || end != part.data() + part.size())
            continue;
        auto const name = nameFor(version);
        auto const known = std::find_if(folders.begin(), folders.end(), [&](BaseS3VersionData const& f) { return f.VERSION == version; });
        // Many keys share a folder, so a version already listed gets no second entry.
        if (known != folders.end()) {
            if (name)
                known->SERVER_NAME = *name;
        } else {
            folders.emplace_back(version, name.value_or(std::string()));
        }
    }
    std::stable_sort(folders.begin(), folders.end(), [](BaseS3VersionData const& a, BaseS3VersionData const& b) { return a.VERSION < b.VERSION; });
    return folders;
}

}
