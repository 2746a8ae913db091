// cinestory-versions: the per-platform version records of the server configuration.
//
//   cinestory-versions --server URL show FILE              the server's records into FILE (and on screen)
//   cinestory-versions set FILE PLATFORM ESSENTIAL [URL]     the essential version (and store address)
//   cinestory-versions check FILE                            every essential version names an app version
//   cinestory-versions --server URL [--token-file F] upload FILE [--anyway]
//
// FILE is {"AOS": record, "IOS": record}; edit the "VERSION" entries in it by hand. The upload sends each
// record with the developer token (default ~/.config/cinestory/developer-token, readable by its owner only);
// it stops at a failed check unless --anyway is given.

#include "PlatformVersionSetting.h"

#include "JsonFormat.h"

#include <curl/curl.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <iostream>
#include <sys/stat.h>

namespace {

// Printed to stderr with exit status 2 wherever the arguments do not fit; a failed load, save,
// check or upload ends with status 1 instead.
constexpr char const* kUSAGE = "Use: cinestory-versions [--server URL] [--token-file FILE] (show FILE | set FILE PLATFORM ESSENTIAL [URL] | "
                               "check FILE | upload FILE [--anyway])";

// An XDG_CONFIG_HOME that is set but empty counts as unset, as the XDG convention asks. With
// neither variable set the path becomes ./.config/cinestory/developer-token, relative to the
// working directory.
std::filesystem::path DefaultTokenFile()
{
    if (char const* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "cinestory/developer-token";
    char const* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".config/cinestory/developer-token";
}

// Returns the first line of the file, or nothing after telling the user why on stderr, so callers
// need no message of their own.
std::optional<std::string> ReadToken(std::filesystem::path const& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::cerr << "No developer token at '" << file.string() << "'\n";
        return std::nullopt;
    }
    // Any group or other permission bit refuses the file: 0640 leaves 040 under the mask and is
    // rejected, while 0600 and 0400 leave 0 and pass.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        std::cerr << "'" << file.string() << "' is open to other users; allow its owner only (chmod 600) and try again\n";
        return std::nullopt;
    }
    std::ifstream in(file);
    std::string token;
    std::getline(in, token);
    // Strips what an editor may leave at the end of the line, such as the '\r' of a CRLF file,
    // which would otherwise become part of the token.
    while (!token.empty() && (token.back() == '\r' || token.back() == ' '))
        token.pop_back();
    if (token.empty()) {
        std::cerr << "'" << file.string() << "' holds no token\n";
        return std::nullopt;
    }
    return token;
}

bool Load(versions::PlatformVersionSetting& setting, std::filesystem::path const& file)
{
    std::ifstream in(file);
    // With exceptions turned off, bad input gives a discarded value instead of a throw. A file
    // that cannot be opened reads as empty input and ends in the same message.
    nlohmann::json const json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        std::cerr << "'" << file.string() << "' is no JSON object of platform records\n";
        return false;
    }
    setting.ParseToPlatform(&json);
    return true;
}

bool Save(versions::PlatformVersionSetting const& setting, std::filesystem::path const& file)
{
    std::ofstream out(file, std::ios::trunc);
    out << jsonformat::Format(setting.MakeFile());
    return static_cast<bool>(out);
}

void Show(versions::PlatformVersionSetting const& setting)
{
    // Both tuples need exactly the same type to form one initializer list. The lists go in as
    // pointers so that their entries are not copied.
    for (auto const& [name, essential, url, list] :
        { std::tuple { "AOS", setting.m_AosEssentialVersion, setting.m_AosURL, &setting.m_ListOfAosVersionData },
            std::tuple { "IOS", setting.m_IosEssentialVersion, setting.m_IosURL, &setting.m_ListOfIosVersionData } }) {
        std::cout << name << ": essential " << essential << ", store " << (url.empty() ? "(none)" : url) << "\n";
        // The numeric value of STATE is the index into kARRAY_STATE, so the order of the names
        // there has to follow the state values.
        for (auto const& entry : *list)
            std::cout << "  " << entry.VERSION_NAME << "  code " << entry.VERSION_CODE << "  bundle " << entry.BUNDLE_VERSION << "  "
                      << versions::PlatformVersionSetting::kARRAY_STATE[static_cast<std::size_t>(entry.STATE)] << "\n";
    }
}

}

int main(int argc, char** argv)
{
    std::string server;
    std::filesystem::path tokenFile = DefaultTokenFile();
    bool anyway = false;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        std::string_view const arg = argv[i];
        // An option that takes a value matches only if another argument follows. A trailing
        // "--server" therefore falls through to the "--" test and is reported as unknown. Options
        // may stand before, between or after the plain words.
        if (arg == "--server" && i + 1 < argc)
            server = argv[++i];
        else if (arg == "--token-file" && i + 1 < argc)
            tokenFile = argv[++i];
        else if (arg == "--anyway")
            anyway = true;
        else if (arg.starts_with("--")) {
            std::cerr << "Unknown option '" << arg << "'\n" << kUSAGE << "\n";
            return 2;
        } else
            words.emplace_back(arg);
    }
    if (words.size() < 2) {
        std::cerr << kUSAGE << "\n";
        return 2;
    }
    // Has to come before the first transfer and be paired with the cleanup at the end, so from
    // here on the branches set status instead of returning.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    versions::PlatformVersionSetting setting([](std::string const& line) { std::cerr << line << "\n"; });
    std::filesystem::path const file = words[1];
    std::string const& command = words[0];
    int status = 0;
    if (command == "show" && words.size() == 2) {
        // The order of the conditions matters: Save truncates FILE, so it runs only once the
        // server's records have been loaded.
        if (server.empty()) {
            std::cerr << "Name the backend with --server URL\n";
            status = 2;
        } else if (!setting.UpdatePlatformData(server) || !Save(setting, file)) {
            status = 1;
        } else {
            Show(setting);
        }
    } else if (command == "set" && (words.size() == 4 || words.size() == 5)) {
        int essential = 0;
        // from_chars stops at the first character that is no digit, so comparing end with the end
        // of the word rejects "12a". It also refuses a leading '+', and reports an empty or
        // overflowing number through error.
        auto const [end, error] = std::from_chars(words[3].data(), words[3].data() + words[3].size(), essential);
        std::string platform = words[2];
        for (char& c : platform)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The arguments are checked before FILE is read, so a mistyped platform or number never
        // leads to a rewrite.
        if (error != std::errc {} || end != words[3].data() + words[3].size() || (platform != "AOS" && platform != "IOS")) {
            std::cerr << kUSAGE << "\n";
            status = 2;
        } else if (!Load(setting, file)) {
            status = 1;
        } else {
            (platform == "AOS" ? setting.m_AosEssentialVersion : setting.m_IosEssentialVersion) = essential;
            // With four words the store address stays as it was loaded from FILE.
            if (words.size() == 5)
                (platform == "AOS" ? setting.m_AosURL : setting.m_IosURL) = words[4];
            status = Save(setting, file) ? 0 : 1;
            Show(setting);
        }
    } else if (command == "check" && words.size() == 2) {
        // A passed check prints nothing and leaves status at 0; the findings of a failed one go to
        // stdout, whereas load errors go to stderr.
        std::string error;
        if (!Load(setting, file))
            status = 1;
        else if (!setting.CheckValidVersion(error)) {
            std::cout << error << "\n";
            status = 1;
        }
    } else if (command == "upload" && words.size() == 2) {
        std::string error;
        // Read before the other conditions are tested, so a token problem is reported even when
        // the server is missing too. FILE is loaded only once both are there.
        auto const token = ReadToken(tokenFile);
        if (server.empty() || !token || !Load(setting, file)) {
            status = server.empty() ? 2 : 1;
            if (server.empty())
                std::cerr << "Name the backend with --server URL\n";
        } else if (!setting.CheckValidVersion(error) && !anyway) {
            // The check runs even with --anyway, but its findings are then dropped and the upload
            // goes ahead.
            std::cout << error << "\n(run again with --anyway to upload all the same)\n";
            status = 1;
        } else {
            // The call returns nothing; its outcome is read from the counts and the error flag
            // kept in setting.
            setting.UploadServerPlatform(server, *token);
            std::cout << setting.CurrentUploadCount() << " / " << setting.TotalUploadCount() << " records"
                      << (setting.IsUploadError() ? ", not all uploaded" : ", uploaded") << "\n";
            status = setting.IsUploadError() ? 1 : 0;
        }
    } else {
        // A known command with the wrong number of words also ends here, for example "show" with
        // two files.
        std::cerr << kUSAGE << "\n";
        status = 2;
    }
    curl_global_cleanup();
    return status;
}
