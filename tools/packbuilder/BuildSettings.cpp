/*
 * Turns the parsed build.json and videos.json into typed settings and clips, adding one line to
 * the problem list for each fault found. The helpers each read one key and write the target only
 * when the value has the right type and range. Read and ReadClips judge success by whether the
 * list grew, so it may already hold problems from elsewhere. A document that failed to parse
 * arrives as a discarded value, which is neither object nor array, and is reported as such.
 */
#include "BuildSettings.h"

#include "engine/assets/ContentName.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

using Json = nlohmann::ordered_json;

namespace {

// JSON's own spelling of a value, cut short, for a message about it.
std::string Shown(Json const& value)
{
    // Invalid UTF-8 is replaced rather than thrown on, because the text only serves a message.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Counts bytes: 57 of the value and three dots make 60 again.
    if (text.size() > 60)
        text = text.substr(0, 57) + "...";
    return text;
}

// A version becomes a folder name that the game parses back into an int, and only a positive one is a
// version at all.
bool ReadVersion(Json const& json, char const* key, int& version, std::vector<std::string>& problems)
{
    // A missing key is no fault and leaves the caller's default in place. The test must also come
    // first because operator[] on a const object requires the key to exist.
    if (!json.contains(key))
        return true;
    Json const& value = json[key];
    bool inRange = false;
    // The range is checked in 64 bits before narrowing, or 4294967297 could wrap to 1.
    // is_number_integer is true for unsigned values as well, so the unsigned case goes first. A
    // value such as 1.0 is floating-point and falls through to the refusal.
    if (value.is_number_unsigned())
        inRange = value.get<std::uint64_t>() >= 1 && value.get<std::uint64_t>() <= std::uint64_t(INT_MAX);
    else if (value.is_number_integer())
        inRange = value.get<std::int64_t>() >= 1 && value.get<std::int64_t>() <= INT_MAX;
    else {
        problems.push_back(std::string("build.json: ") + key + " must be a whole number, not " + Shown(value));
        return false;
    }
    if (!inRange) {
        problems.push_back(std::string("build.json: ") + key + " " + Shown(value) + " is not between 1 and " + std::to_string(INT_MAX));
        return false;
    }
    version = value.get<int>();
    return true;
}

// Returns true for a missing key too, so true does not mean that text was set.
bool ReadText(Json const& json, char const* key, std::string& text, std::vector<std::string>& problems)
{
    if (!json.contains(key))
        return true;
    if (!json[key].is_string()) {
        problems.push_back(std::string("build.json: ") + key + " must be text, not " + Shown(json[key]));
        return false;
    }
    text = json[key].get<std::string>();
    return true;
}

bool IsLowerCase(std::string const& text)
{
    // The lambda takes unsigned char because isupper is undefined for negative values. Digits and
    // punctuation pass.
    return std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isupper(c); });
}

}

bool BuildSettings::Read(Json const& json, BuildSettings& settings, std::vector<std::string>& problems)
{
    if (!json.is_object()) {
        problems.push_back("build.json is not a JSON object");
        return false;
    }
    std::size_t const before = problems.size();
    ReadVersion(json, "BUNDLE_VERSION", settings.bundleVersion, problems);
    ReadVersion(json, "VIDEO_VERSION", settings.videoVersion, problems);
    // An empty prefix is allowed. Otherwise the final '/' is required because the packer simply
    // joins prefix and path: "data" and "a.json" would become "dataa.json".
    if (ReadText(json, "RESOURCE_PREFIX", settings.prefix, problems) && !settings.prefix.empty()
        && (!engine::ContentName::IsSafePath(settings.prefix) || !settings.prefix.ends_with('/')))
        problems.push_back("build.json: RESOURCE_PREFIX must be a safe folder path ending in '/'");
    // Runs for an absent key as well, on whatever name the settings already hold.
    if (ReadText(json, "MANIFEST_NAME", settings.manifestName, problems) && !engine::ContentName::IsSafeName(settings.manifestName))
        problems.push_back("build.json: MANIFEST_NAME must be a plain file name");
    if (!json.contains("PACKS") || !json["PACKS"].is_array())
        problems.push_back("build.json has no PACKS list");
    else
        for (auto const& value : json["PACKS"]) {
            // A bad entry is reported and left out while the loop goes on. The name declared in
            // the second condition is still in scope in the last branch.
            if (!value.is_string())
                problems.push_back("build.json: PACKS entry " + Shown(value) + " is not a pack name");
            else if (std::string const name = value.get<std::string>(); !engine::ContentName::IsSafeName(name) || !IsLowerCase(name))
                problems.push_back("build.json: pack name '" + name + "' must be a plain lower-case file name");
            else
                settings.packs.push_back(name);
        }
    return problems.size() == before;
}

bool BuildSettings::ReadClips(Json const& json, std::vector<Clip>& clips, std::vector<std::string>& problems)
{
    if (!json.is_array()) {
        problems.push_back("videos.json is not a JSON array");
        return false;
    }
    std::size_t const before = problems.size();
    for (std::size_t i = 0; i < json.size(); ++i) {
        Json const& entry = json[i];
        std::string const where = "videos.json: entry " + std::to_string(i + 1);
        if (!entry.is_object()) {
            problems.push_back(where + " is not an object");
            continue;
        }
        Clip clip;
        // Both keys are checked before the clip is dropped, so an entry with two faults reports
        // both.
        bool ok = true;
        // A group is a folder and, lower-cased, a pack of the video host, named like the clips in it.
        for (auto [key, text] : { std::pair { "NAME", &clip.name }, std::pair { "GROUP", &clip.group } }) {
            // A missing key becomes null, which fails the string test and shows as "null" in the
            // message. The reference keeps the temporary alive.
            Json const& value = entry.contains(key) ? entry[key] : Json();
            // The type test must come first, as get_ref throws on a value that is not a string.
            if (!value.is_string() || !engine::ContentName::IsClipName(value.get_ref<std::string const&>())) {
                problems.push_back(where + ": " + key + " " + Shown(value) + " must be 1 to " + std::to_string(engine::ContentName::kMAX_CLIP_NAME)
                    + " letters, digits and '_'");
                ok = false;
            } else
                *text = value.get<std::string>();
        }
        // The length is optional: when it is absent or not a number, seconds stays 0 without a
        // problem line.
        if (entry.contains("SECONDS") && entry["SECONDS"].is_number())
            clip.seconds = entry["SECONDS"].get<double>();
        if (ok)
            clips.push_back(std::move(clip));
    }
    return problems.size() == before;
}
