#include "ContentCheck.h"
#include "PackBuilder.h"

#include "engine/assets/ContentName.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

std::string ReadText(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(fs::path const& file, std::string const& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

bool AnyContains(std::vector<std::string> const& problems, std::string const& part)
{
    for (auto const& problem : problems)
        if (problem.find(part) != std::string::npos)
            return true;
    return false;
}

std::string Joined(std::vector<std::string> const& problems)
{
    std::string text;
    for (auto const& problem : problems)
        text += "\n  " + problem;
    return text;
}

// A change to make to a copy of the content: a key of build.json set to a value, or a clip added to
// videos.json; the fault must be reported with a line holding `expected`.
struct Fault {
    char const* what;
    char const* buildKey;  // null: the fault is the extra clip
    Json value;
    std::string expected;
};

std::vector<Fault> const& Faults()
{
    static std::vector<Fault> const faults {
        { "a group name too long for a folder", nullptr, { { "NAME", "EPISODE_1_90" }, { "GROUP", std::string(300, 'G') }, { "SECONDS", 3 } }, "GROUP" },
        { "a clip name with spaces", nullptr, { { "NAME", "EPISODE 1 99" }, { "GROUP", "Chapter01" }, { "SECONDS", 3 } }, "EPISODE 1 99" },
        { "a clip name longer than the game takes", nullptr, { { "NAME", "EPISODE_1_" + std::string(130, 'X') }, { "GROUP", "Chapter01" }, { "SECONDS", 3 } }, "NAME" },
        { "a clip name that is a number", nullptr, { { "NAME", 7 }, { "GROUP", "Chapter01" }, { "SECONDS", 3 } }, "NAME 7" },
        { "a clip entry that is no object", nullptr, "EPISODE_1_90", "is not an object" },
        { "a pack that is not named by text", "PACKS", { "scripts", 5 }, "PACKS entry 5" },
        { "a bundle version written as text", "BUNDLE_VERSION", "2", "BUNDLE_VERSION must be a whole number" },
        { "a bundle version beyond an int", "BUNDLE_VERSION", 1000000000000LL, "BUNDLE_VERSION 1000000000000 is not between 1" },
        { "a bundle version of zero", "BUNDLE_VERSION", 0, "BUNDLE_VERSION 0 is not between 1" },
        { "a negative video version", "VIDEO_VERSION", -1, "VIDEO_VERSION -1 is not between 1" },
        { "a fractional video version", "VIDEO_VERSION", 1.5, "VIDEO_VERSION must be a whole number" },
        { "a manifest name that is a number", "MANIFEST_NAME", 3, "MANIFEST_NAME must be text" },
    };
    return faults;
}

class ContentTools : public testing::Test {
protected:
    fs::path const m_Folder { fs::temp_directory_path() / ("cinestory-tools-" + std::to_string(::getpid())) };
    fs::path const m_Content { m_Folder / "content" };
    fs::path const m_Out { m_Folder / "out" };

    void SetUp() override
    {
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        fs::copy(CINESTORY_CONTENT_DIR, m_Content, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    void Apply(Fault const& fault)
    {
        fs::path const file = m_Content / (fault.buildKey ? "build.json" : "videos.json");
        Json json = Json::parse(ReadText(file));
        if (fault.buildKey)
            json[fault.buildKey] = fault.value;
        else
            json.push_back(fault.value);
        WriteText(file, json.dump(1));
    }

    PackBuilder Builder() const { return PackBuilder({ .content = m_Content, .out = m_Out, .videos = m_Folder / "no-videos", .extra = {} }); }
};

TEST_F(ContentTools, ThePackerRefusesFaultyContentAndLeavesNoOutput)
{
    for (auto const& fault : Faults()) {
        SCOPED_TRACE(fault.what);
        SetUp();
        Apply(fault);
        PackBuilder builder = Builder();
        EXPECT_FALSE(builder.Run());
        EXPECT_TRUE(AnyContains(builder.Problems(), fault.expected)) << "wanted '" << fault.expected << "' in:" << Joined(builder.Problems());
        EXPECT_FALSE(fs::exists(m_Out));
        EXPECT_FALSE(fs::exists(m_Out.string() + ".staging"));
    }
}

TEST_F(ContentTools, TheCheckerReportsWhatThePackerRefuses)
{
    for (auto const& fault : Faults()) {
        SCOPED_TRACE(fault.what);
        SetUp();
        Apply(fault);
        ContentCheck check(m_Content, CINESTORY_RESOURCE_DIR);
        EXPECT_FALSE(check.Run());
        EXPECT_TRUE(AnyContains(check.Problems(), fault.expected)) << "wanted '" << fault.expected << "' in:" << Joined(check.Problems());
    }
}

TEST_F(ContentTools, TheCheckerHoldsTheStoryTablesToTheGamesClipRule)
{
    fs::path const table = m_Content / "packs/scripts/Scripts/Chapter/CHAPTER01_SEQ.json";
    Json nodes = Json::parse(ReadText(table));
    ASSERT_TRUE(nodes.is_array() && !nodes.empty());
    nodes[0]["VIDEO_FILE"] = "EPISODE 1 99";
    WriteText(table, nodes.dump(1));
    ContentCheck check(m_Content, CINESTORY_RESOURCE_DIR);
    EXPECT_FALSE(check.Run());
    EXPECT_TRUE(AnyContains(check.Problems(), "clip name 'EPISODE 1 99' must be 1 to 128 letters")) << Joined(check.Problems());
}

TEST_F(ContentTools, TheCheckerReportsAValueOfTheWrongKindInsteadOfStopping)
{
    fs::path const table = m_Content / "packs/scripts/Scripts/Chapter/CHAPTER01_SEQ.json";
    Json nodes = Json::parse(ReadText(table));
    ASSERT_TRUE(nodes.is_array() && !nodes.empty());
    nodes[0]["TYPE"] = "one";
    WriteText(table, nodes.dump(1));
    ContentCheck check(m_Content, CINESTORY_RESOURCE_DIR);
    EXPECT_FALSE(check.Run());
    EXPECT_TRUE(AnyContains(check.Problems(), "cannot be read to the end")) << Joined(check.Problems());
}

TEST_F(ContentTools, TheLongestClipNameTheGameTakesIsPackedAtTheVersionsGiven)
{
    std::string const longest = "EPISODE_1_" + std::string(engine::ContentName::kMAX_CLIP_NAME - 10, 'X');
    Json build = Json::parse(ReadText(m_Content / "build.json"));
    build["BUNDLE_VERSION"] = 2147483647;
    build["VIDEO_VERSION"] = 12;
    WriteText(m_Content / "build.json", build.dump(1));
    Json clips = Json::parse(ReadText(m_Content / "videos.json"));
    clips.push_back({ { "NAME", longest }, { "GROUP", "Chapter01" }, { "SECONDS", 3 } });
    WriteText(m_Content / "videos.json", clips.dump(1));
    WriteText(m_Folder / "no-videos" / (longest + ".mp4"), "not really a clip");

    PackBuilder builder = Builder();
    ASSERT_TRUE(builder.Run()) << Joined(builder.Problems());
    EXPECT_TRUE(fs::is_regular_file(m_Out / "AOS/2147483647/BundleData.json"));
    EXPECT_TRUE(fs::is_regular_file(m_Out / "AOS_VIDEO/12/Chapter01/chapter01"));
    EXPECT_TRUE(fs::is_regular_file(m_Out / "AOS_VIDEO/Chapter01/BundleData.json"));
}

}
