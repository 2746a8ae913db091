/*
 * Prepares what a server test runs on: a temporary folder, a database address for the chosen
 * store, and a small tree of seed, settings, content and promotion files. FixtureFiles returns a
 * function that writes the tree under the root it is given and then points the server options at
 * it.
 */
#include "ServerFixture.h"

#include "Crypto.h"

#include <fstream>

namespace fs = std::filesystem;
using Json = nlohmann::json;

TempDir::TempDir()
{
    // An array and not a string literal, because mkdtemp writes the final name into it.
    char pattern[] = "/tmp/cinestory-server-test-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    m_Path = pattern;
}

TempDir::~TempDir()
{
    // The error code form reports a failure without throwing out of the destructor.
    std::error_code error;
    fs::remove_all(m_Path, error);
}

std::string NewDatabase(std::string const& store, fs::path const& dir)
{
    if (store == "postgres")
        return PgCluster::Shared().NewDatabase();
    return (dir / "store.sqlite3").string();
}

namespace {

void Write(fs::path const& file, std::string const& text)
{
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete when Write
    // returns.
    std::ofstream(file, std::ios::binary) << text;
}

}

DevBackend::Setup FixtureFiles(std::string const& store)
{
    // The store name is captured by value, as the function outlives this call.
    return [store](fs::path const& root, devserver::ServerOptions& options) {
        // ${PUBLIC_URL} is written literally; the tests expect the server to replace it with its
        // own address.
        Write(root / "seed/ServerConfig.json",
            R"({"DT":0,"EMAIL_PRMOTION_ENDPOINT":"${PUBLIC_URL}/api/promotion/email","AOS":{"ESSENTIAL_VERSION":14,"URL":"https://store.example/app",)"
            R"("VERSION":{"1.4":{"BUNDLE_VERSION":1,"STATE":"Release","VERSION_CODE":14}}},"IOS":{"ESSENTIAL_VERSION":14,"URL":"https://store.example/ios"}})");
        Write(root / "seed/Ranking.json", "[2, 3, 4]");
        // The tests lean on these limits: a vote of 100 passes and 101 is refused, and a fourth
        // valid email post in the hour is refused.
        Write(root / "settings.json",
            Json { { "developer_token_sha256", devserver::Sha256Hex(kDEVELOPER_TOKEN) }, { "vote_count_cap", 100 }, { "email_posts_per_hour", 3 } }.dump());
        fs::path const content = root / "content";
        Write(content / "AOS/1/BundleData.json", R"({"MANIFEST_NAME":"aos","HASH":"00","BUNDLE_SIZE":{},"TOTAL_SIZE":0})");
        Write(content / "AOS/1/aos", "manifest pack");
        Write(content / "AOS_VIDEO/1/Chapter01/BundleData.json", R"({"MANIFEST_NAME":"chapter01_manifest"})");
        Write(content / "AOS_VIDEO/Chapter01/BundleData.json", R"({"MANIFEST_NAME":"chapter01_manifest"})");
        // The pattern repeats every 251 bytes, so a range served from a slightly wrong offset
        // differs from the expected bytes. Byte 1000, for example, is 7000 % 251 = 223.
        std::string video(300000, '\0');
        for (std::size_t i = 0; i < video.size(); ++i)
            video[i] = char(i * 7 % 251);
        Write(content / "AOS_VIDEO/1/Chapter01/chapter01", video);
        // The file lies outside the content folder and a link inside points to it, for the test
        // that neither way leads to its text.
        Write(root / "secret.txt", "outside the content folder");
        fs::create_symlink(root / "secret.txt", content / "AOS/1/link");
        Write(root / "promotion/VAD/Json/Promotion.json", R"({"English":[{"IMAGE_URL":"${PUBLIC_URL}/VAD/Images/a.png","REDIRECTION_URL":"https://example.org"}],"Korean":[]})");
        Write(root / "promotion/VAD/Images/a.png", "\x89PNG\r\n\x1a\nnot really");
        Write(root / "promotion/other/privacy.php", "<html>privacy</html>");

        options.dataDir = root / "data";
        options.database = NewDatabase(store, root);
        options.settingsFile = root / "settings.json";
        options.contentDir = content;
        options.promotionDir = root / "promotion";
        options.seedDir = root / "seed";
        options.threads = 24;
    };
}
