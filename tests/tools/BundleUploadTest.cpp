#include "AssetBundleUploadTool.h"
#include "BundleVersions.h"
#include "S3Client.h"
#include "SigV4.h"
#include "UploadSettings.h"

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace bundleupload;

// Test keys of the lengths the storage uses; never real ones.
Credentials const kKEYS { "AKIATESTKEY000000001", "testsecret000000000000000000000000000001" };

// ---- signing ----

TEST(SigV4, SignsTheServicesPublishedExamples)
{
    // The storage service's own examples of Signature Version 4 (bucket "examplebucket", 24 May 2013).
    Credentials const example { "AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY" };
    std::string const empty = Sha256Hex("");
    struct Case {
        char const* name;
        SigningRequest request;
        char const* signature;
    };
    Case const cases[] = {
        { "get object with a range",
            { "GET", "/test.txt", {},
                { { "Host", "examplebucket.s3.amazonaws.com" }, { "Range", "bytes=0-9" }, { "x-amz-content-sha256", empty },
                    { "x-amz-date", "20130524T000000Z" } },
                empty },
            "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41" },
        { "list objects with a query",
            { "GET", "/", { { "prefix", "J" }, { "max-keys", "2" } },
                { { "host", "examplebucket.s3.amazonaws.com" }, { "x-amz-content-sha256", empty }, { "x-amz-date", "20130524T000000Z" } },
                empty },
            "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7" },
    };
    for (Case const& c : cases) {
        std::string const authorization = Authorization(c.request, example, "us-east-1", "20130524T000000Z");
        EXPECT_NE(authorization.find(std::string("Signature=") + c.signature), std::string::npos) << c.name << "\n" << authorization;
        EXPECT_EQ(authorization.rfind("AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, SignedHeaders=", 0), 0u);
    }
    EXPECT_EQ(UriEncode("AOS/5/a b+~", true), "AOS/5/a%20b%2B~");
    EXPECT_EQ(UriEncode("a/b", false), "a%2Fb");
}

// ---- the version folders ----

TEST(BundleVersions, EachFolderIsListedOnceNamedAfterTheNewestAppVersionUsingIt)
{
    std::vector<std::string> const keys { "AOS/5/scripts", "AOS/3/aos", "AOS/x/aos", "IOS/4/aos", "AOS/5/atlas", "AOS", "AOS//a", "AOS/12/BundleData.json" };
    std::vector<BaseVersionData> const entries { { "1.3.0", 0, 5, 13 }, { "1.4.0", 0, 5, 14 }, { "1.2.0", 0, 12, 12 }, { "0.9.0", 0, 12, 9 } };
    auto const folders = ListVersionFolders(keys, entries);
    ASSERT_EQ(folders.size(), 3u);
    struct Expected {
        int version;
        char const* name;
    };
    Expected const expected[] = { { 3, "" }, { 5, "1.4.0" }, { 12, "1.2.0" } };
    for (std::size_t i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(folders[i].VERSION, expected[i].version);
        EXPECT_EQ(folders[i].SERVER_NAME, expected[i].name) << folders[i].VERSION;
        EXPECT_FALSE(folders[i].CHECKED);
    }
}

TEST(BundleVersions, TheServerConfigurationGivesTheAndroidEntries)
{
    std::vector<std::string> log;
    BundleLoadServerData loader([&log](std::string const& line) { log.push_back(line); });
    nlohmann::json const config = nlohmann::json::parse(R"({"AOS": {"ESSENTIAL_VERSION": 14, "VERSION": {
        "1.3.0": {"BUNDLE_VERSION": 5, "STATE": "Test", "VERSION_CODE": 13}, "1.4.0": {"BUNDLE_VERSION": 6, "VERSION_CODE": 14}}},
        "IOS": {"VERSION": {"9.9.9": {"BUNDLE_VERSION": 9, "VERSION_CODE": 99}}}})");
    loader.ParseToPlatform(&config);
    ASSERT_EQ(loader.GetVersionList().size(), 2u);
    EXPECT_EQ(loader.GetVersionList()[0].VERSION_NAME, "1.3.0");
    EXPECT_EQ(loader.GetVersionList()[0].BUNDLE_VERSION, 5);
    EXPECT_EQ(loader.GetVersionList()[1].VERSION_CODE, 14);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("Parse Server Node : {", 0), 0u);

    loader.ParseToPlatform(nullptr);
    EXPECT_TRUE(loader.GetVersionList().empty());
    EXPECT_EQ(log.back(), "Error:: Platform Version Setting Load Failed");
}

// ---- the developer's settings ----

class UploadSettingsFile : public ::testing::Test {
protected:
    fs::path const folder { fs::temp_directory_path() / ("cinestory-upload-settings-" + std::to_string(::getpid())) };
    fs::path const repository { folder / "repo" };

    void SetUp() override { fs::create_directories(repository / "content"); }
    void TearDown() override { fs::remove_all(folder); }

    fs::path Write(fs::path const& file, std::string const& text, mode_t mode)
    {
        std::ofstream(file) << text;
        ::chmod(file.c_str(), mode);
        return file;
    }
};

TEST_F(UploadSettingsFile, OnlyTheOwnersFileOutsideTheShippedFoldersIsRead)
{
    std::string const good = R"({"ACCESS_KEY_ID": ")" + kKEYS.accessKeyId + R"(", "SECRET_ACCESS_KEY": ")" + kKEYS.secretAccessKey + R"(", "BUCKET": "b"})";
    std::string error;
    auto const settings = LoadUploadSettings(Write(folder / "mine.json", good, 0600), repository, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->credentials.accessKeyId, kKEYS.accessKeyId);
    EXPECT_EQ(settings->region, "us-east-1");
    EXPECT_EQ(settings->bucket, "b");

    struct Refusal {
        char const* name;
        fs::path file;
        std::string text;
        mode_t mode;
        char const* why;
    };
    Refusal const refusals[] = {
        { "readable by others", folder / "open.json", good, 0644, "chmod 600" },
        { "readable by the group", folder / "group.json", good, 0640, "chmod 600" },
        { "inside content/", repository / "content" / "keys.json", good, 0600, "content/" },
        { "a short secret", folder / "short.json", R"({"ACCESS_KEY_ID": ")" + kKEYS.accessKeyId + R"(", "SECRET_ACCESS_KEY": "x"})", 0600, "40 characters" },
        { "not JSON", folder / "bad.json", "{", 0600, "not a JSON object" },
    };
    for (Refusal const& r : refusals) {
        error.clear();
        EXPECT_FALSE(LoadUploadSettings(Write(r.file, r.text, r.mode), repository, error)) << r.name;
        EXPECT_NE(error.find(r.why), std::string::npos) << r.name << ": " << error;
        EXPECT_EQ(error.find(kKEYS.secretAccessKey), std::string::npos) << "the secret is never shown";
    }
    error.clear();
    EXPECT_FALSE(LoadUploadSettings(folder / "missing.json", repository, error));
    EXPECT_NE(error.find("No upload settings"), std::string::npos);
}

TEST(S3Client, AnEmptyDeleteSendsNothing)
{
    // Nothing listens on this address: a request would fail, so success means none was sent.
    S3Client const client("http://127.0.0.1:1", "us-east-1", kKEYS);
    EXPECT_TRUE(client.DeleteObjects("bucket", {}).ok);
    EXPECT_FALSE(client.ListBuckets().ok);
}

// ---- against a real S3-protocol server ----

// s3rver behind a front that checks every signature with its own keys, on a free loopback port. Ends with
// the object: its standard input closes and it is stopped and reaped.
class S3TestServer {
public:
    S3TestServer(Credentials const& keys, std::string const& buckets, fs::path const& data)
    {
        fs::create_directories(data);
        int input[2];
        int output[2];
        if (::pipe(input) != 0 || ::pipe(output) != 0)
            return;
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::dup2(input[0], 0);
            ::dup2(output[1], 1);
            ::close(input[1]);
            ::close(output[0]);
            ::setenv("S3_ACCESS_KEY_ID", keys.accessKeyId.c_str(), 1);
            ::setenv("S3_SECRET_ACCESS_KEY", keys.secretAccessKey.c_str(), 1);
            ::setenv("S3_BUCKETS", buckets.c_str(), 1);
            ::setenv("NODE_PATH", (fs::path(CINESTORY_NODE_TOOLS_DIR) / "node_modules").c_str(), 1);
            // s3rver makes its listing page tokens with DES, which OpenSSL 3 keeps in its legacy provider.
            ::execlp("node", "node", "--openssl-legacy-provider", CINESTORY_S3_TEST_SERVER, data.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        m_Input = input[1];
        // The port line, within the tests' thread bound.
        std::string line;
        auto const deadline = std::chrono::steady_clock::now() + testing_support::kTHREAD_WAIT;
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd wait { output[0], POLLIN, 0 };
            if (::poll(&wait, 1, 1000) <= 0)
                continue;
            char buffer[256];
            ssize_t const got = ::read(output[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            line.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(output[0]);
        if (line.rfind("PORT ", 0) == 0)
            m_Port = std::stoi(line.substr(5));
    }
    ~S3TestServer()
    {
        if (m_Input >= 0)
            ::close(m_Input);
        if (m_Pid > 0) {
            ::kill(m_Pid, SIGTERM);
            ::waitpid(m_Pid, nullptr, 0);
        }
    }
    S3TestServer(S3TestServer const&) = delete;
    S3TestServer& operator=(S3TestServer const&) = delete;

    bool IsUp() const { return m_Port > 0; }
    std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(m_Port); }

    static bool IsInstalled() { return fs::exists(fs::path(CINESTORY_NODE_TOOLS_DIR) / "node_modules/s3rver/package.json"); }

private:
    pid_t m_Pid { -1 };
    int m_Input { -1 };
    int m_Port { 0 };
};

class BundleUpload : public ::testing::Test {
protected:
    fs::path const folder { fs::temp_directory_path() / ("cinestory-bundle-upload-" + std::to_string(::getpid())) };
    std::unique_ptr<S3TestServer> storage;
    testing_support::LoopbackHttpServer backend;
    std::string backendBase;
    std::vector<std::string> log;

    void SetUp() override
    {
        if (!S3TestServer::IsInstalled())
            GTEST_SKIP() << "s3rver is not installed (run scripts/setup, which puts it in build/node-tools)";
        storage = std::make_unique<S3TestServer>(kKEYS, "cdn", folder / "s3");
        ASSERT_TRUE(storage->IsUp()) << "the S3 test server did not start";
        // The backend's configuration: app versions 1.3.0 and 1.4.0 both on bundle version 7.
        backend.server.Post("/api/functions/onGetServerData", [](httplib::Request const&, httplib::Response& response) {
            response.set_content(R"({"AOS": {"ESSENTIAL_VERSION": 14, "URL": "", "VERSION": {
                "1.3.0": {"BUNDLE_VERSION": 7, "STATE": "Release", "VERSION_CODE": 13},
                "1.4.0": {"BUNDLE_VERSION": 7, "STATE": "Release", "VERSION_CODE": 14}}}})",
                "application/json");
        });
        backendBase = backend.Start();
    }

    void TearDown() override
    {
        backend.Stop();
        storage.reset();
        std::error_code error;
        fs::remove_all(folder, error);
    }

    std::unique_ptr<AssetBundleUploadTool> Tool(Credentials const& keys = kKEYS, int pageSize = 1000)
    {
        auto client = std::make_unique<S3Client>(storage->Endpoint(), "us-east-1", keys);
        client->SetPageSize(pageSize);
        auto tool = std::make_unique<AssetBundleUploadTool>(std::move(client), [this](std::string const& line) { log.push_back(line); });
        tool->m_BucketName = "cdn";
        return tool;
    }

    S3Client Client(int pageSize = 1000) const
    {
        S3Client client(storage->Endpoint(), "us-east-1", kKEYS);
        client.SetPageSize(pageSize);
        return client;
    }

    int Count(std::string const& prefix) const
    {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](std::string const& line) { return line.rfind(prefix, 0) == 0; }));
    }
};

TEST_F(BundleUpload, ABuiltPackFolderGoesFlatIntoItsVersionFolderWithoutMetaFiles)
{
    // The build's packs, with an editor's side file and a sub-folder whose file takes the same key.
    fs::path const packs = folder / "out" / "Android";
    fs::create_directories(packs / "sub");
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(testing_support::TestContent::BundleFolder())) {
        fs::copy_file(entry.path(), packs / entry.path().filename());
        names.push_back(entry.path().filename().string());
    }
    ASSERT_FALSE(names.empty());
    std::ofstream(packs / "scripts.meta") << "editor data";
    std::ofstream(packs / "sub" / "extra.txt") << "from the sub-folder";
    names.push_back("extra.txt");
    std::sort(names.begin(), names.end());

    auto tool = Tool();
    ASSERT_TRUE(tool->Initialization(backendBase));
    EXPECT_TRUE(tool->IsS3DataLoad());
    EXPECT_EQ(tool->m_ListBucketName, (std::vector<std::string> { "cdn" }));
    EXPECT_TRUE(tool->m_ListS3VersionData.empty()) << "an empty bucket has no folders";

    tool->m_OutPutPath = folder / "out";
    tool->m_UploadVersion = 7;
    tool->S3UploadBundle();
    EXPECT_EQ(tool->TargetProgressCount(), static_cast<int>(names.size()));
    EXPECT_EQ(tool->CurrentProgressCount(), tool->TargetProgressCount());
    EXPECT_EQ(Count("업로드 성공 : "), static_cast<int>(names.size()));
    EXPECT_EQ(Count("업로드 실패 : "), 0);

    auto const listed = Client().ListObjects("cdn", "AOS/7/");
    ASSERT_TRUE(listed.ok) << listed.error;
    std::vector<std::string> expected;
    for (std::string const& name : names)
        expected.push_back("AOS/7/" + name);
    std::vector<std::string> keys = listed.value;
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, expected);

    tool->LoadBucketObject();
    ASSERT_EQ(tool->m_ListS3VersionData.size(), 1u);
    EXPECT_EQ(tool->m_ListS3VersionData[0].VERSION, 7);
    EXPECT_EQ(tool->m_ListS3VersionData[0].SERVER_NAME, "1.4.0") << "the newest app version on bundle 7";
}

TEST_F(BundleUpload, AMarkedFolderLargerThanOneListingPageIsDeletedWhole)
{
    S3Client const client = Client();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(client.PutObject("cdn", "AOS/3/pack" + std::to_string(i), "bytes", true).ok);
    ASSERT_TRUE(client.PutObject("cdn", "AOS/5/aos", "kept", true).ok);
    ASSERT_TRUE(client.PutObject("cdn", "AOS/notes/readme", "not a version", true).ok);

    auto tool = Tool(kKEYS, 2);
    ASSERT_TRUE(tool->Initialization(backendBase));
    ASSERT_EQ(tool->m_ListS3VersionData.size(), 2u) << "listed across pages of two keys; " << (log.empty() ? "" : log.back());
    EXPECT_EQ(tool->m_ListS3VersionData[0].VERSION, 3);
    EXPECT_EQ(tool->m_ListS3VersionData[0].SERVER_NAME, "");
    tool->m_ListS3VersionData[0].CHECKED = true;
    tool->S3RemoveBundle();
    EXPECT_EQ(tool->TargetProgressCount(), 1);
    EXPECT_EQ(tool->CurrentProgressCount(), 1);
    EXPECT_EQ(log.back(), "삭제 완료 : AOS/3/");

    auto const left = client.ListObjects("cdn", "AOS/");
    ASSERT_TRUE(left.ok) << left.error;
    std::vector<std::string> keys = left.value;
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string> { "AOS/5/aos", "AOS/notes/readme" }));
}

TEST_F(BundleUpload, AWrongSecretIsRefusedAndNeverLogged)
{
    Credentials wrong = kKEYS;
    wrong.secretAccessKey.back() = '9';
    auto tool = Tool(wrong);
    EXPECT_FALSE(tool->Initialization(backendBase));
    EXPECT_FALSE(tool->IsS3DataLoad());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("Error : 403 SignatureDoesNotMatch"), std::string::npos) << log.back();
    for (std::string const& line : log) {
        EXPECT_EQ(line.find(wrong.secretAccessKey), std::string::npos);
        EXPECT_EQ(line.find(kKEYS.secretAccessKey), std::string::npos);
    }
    // Without a chosen bucket in the list the listing stays empty.
    auto other = Tool();
    other->m_BucketName = "elsewhere";
    ASSERT_TRUE(other->Initialization(backendBase));
    other->LoadBucketObject();
    EXPECT_TRUE(other->m_ListS3VersionData.empty());
}

}
