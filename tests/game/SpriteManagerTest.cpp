#include "tests/game/TableTestSupport.h"
#include "tests/support/TestRuntime.h"

#include "game/manager/SpriteManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using testing_support::TestRuntime;
using kSOURCE = ISpriteAtlasLoader::kSOURCE;

class FakeAtlas : public ISpriteAtlas {
public:
    explicit FakeAtlas(std::set<std::string> names) : m_Names(std::move(names)) { }
    std::shared_ptr<SpriteHandle const> GetSprite(std::string_view name) const override
    {
        if (!m_Names.contains(std::string(name)))
            return nullptr;
        return std::make_shared<SpriteHandle const>(SpriteHandle { std::string(name), { 40, 20 } });
    }

private:
    std::set<std::string> m_Names;
};

// Atlases by source and path; every load asked for is noted.
struct AtlasShelf {
    std::map<std::pair<kSOURCE, std::string>, std::set<std::string>> atlases;
    std::vector<std::string> asked;
};

class FakeLoader : public ISpriteAtlasLoader {
public:
    explicit FakeLoader(std::shared_ptr<AtlasShelf> shelf) : m_Shelf(std::move(shelf)) { }
    std::shared_ptr<ISpriteAtlas> LoadAtlas(kSOURCE source, std::string_view path) override
    {
        m_Shelf->asked.emplace_back(path);
        auto it = m_Shelf->atlases.find({ source, std::string(path) });
        return it == m_Shelf->atlases.end() ? nullptr : std::make_shared<FakeAtlas>(it->second);
    }
    std::shared_ptr<SpriteHandle const> LoadTextureSprite(std::string_view path) override
    {
        return std::make_shared<SpriteHandle const>(SpriteHandle { std::string(path), { 4, 4 } });
    }

private:
    std::shared_ptr<AtlasShelf> m_Shelf;
};

class Sprites : public testing::Test {
protected:
    TestRuntime m_Runtime;
    std::shared_ptr<table_test::ScriptFiles> m_Files { table_test::InstallScriptFiles() };
    table_test::FakeProgress& m_Progress { table_test::InstallProgress() };
    std::shared_ptr<AtlasShelf> m_Shelf { std::make_shared<AtlasShelf>() };
    SpriteManager& m_Sprites { SpriteManager::Instance() };

    void SetUp() override { m_Sprites.SetAtlasLoader(std::make_unique<FakeLoader>(m_Shelf)); }

    void Shelve(kSOURCE source, std::string const& path, std::set<std::string> names) { m_Shelf->atlases[{ source, path }] = std::move(names); }

    std::string Shown(SpriteImage const& image) const { return image.sprite ? image.sprite->name : "(none)"; }
};

TEST_F(Sprites, SettersAskForTheirAtlasAndNamePattern)
{
    Shelve(kSOURCE::Bundle, "Atlas/Common32", { "icon_char3_favor", "deco_rank_3", "bg_rank_1", "icon_char4_chat", "icon_google", "icon_love_letter" });
    Shelve(kSOURCE::Bundle, "Atlas/ChapterSelectThumbnail", { "bg_chap2", "icon_char5_ending_hover", "icon_char5_ending" });
    Shelve(kSOURCE::Bundle, "Atlas/Ranking", { "char2_ranking", "char2_ranking_off" });
    Shelve(kSOURCE::Bundle, "Atlas/Album", { "icon_char1_album_on", "icon_char1_album_off", "icon_char2_album", "char3_album" });
    Shelve(kSOURCE::Bundle, "Atlas/CharacterSettlement", { "char6_settlement_slot" });
    Shelve(kSOURCE::Bundle, "Atlas/Achievement", { "ach_ferry_on", "ach_ferry_off" });
    Shelve(kSOURCE::Resources, "Atlas/LobbyImage", { "bg_harbor", "lobby_2" });

    SpriteImage image;
    struct Case {
        std::function<void()> set;
        char const* expected;
    } const cases[] {
        { [&] { m_Sprites.UpdateStoryFavorSprite(image, 3, false); }, "icon_char3_favor" },
        { [&] { m_Sprites.UpdateChapterSelectThumbnail(image, 2); }, "bg_chap2" },
        { [&] { m_Sprites.UpdateEndingImage(image, 5, true); }, "icon_char5_ending_hover" },
        { [&] { m_Sprites.UpdateEndingImage(image, 5, false); }, "icon_char5_ending" },
        { [&] { m_Sprites.UpdateRankingCharacterIcon(image, 0); }, "deco_rank_3" },
        { [&] { m_Sprites.UpdateRankingCharacterIcon(image, 7); }, "deco_rank_3" },
        { [&] { m_Sprites.UpdateRankingCharacterFrame(image, 1); }, "bg_rank_1" },
        { [&] { m_Sprites.UpdateRankingCharacterImage(image, 2, true); }, "char2_ranking" },
        { [&] { m_Sprites.UpdateRankingCharacterImage(image, 2, false); }, "char2_ranking_off" },
        { [&] { m_Sprites.UpateAlbumTabIcon(image, 1, true); }, "icon_char1_album_on" },
        { [&] { m_Sprites.UpateAlbumTabIcon(image, 1, false); }, "icon_char1_album_off" },
        { [&] { m_Sprites.UpateAlbumTabIcon(image, 2, true); }, "icon_char2_album" },
        { [&] { m_Sprites.UpateAlbumProfileImage(image, 3); }, "char3_album" },
        { [&] { m_Sprites.UpdateSettlementCharSlot(image, 6); }, "char6_settlement_slot" },
        { [&] { m_Sprites.UpdateChatProfileImage(image, 4, false); }, "icon_char4_chat" },
        { [&] { m_Sprites.UpdateAccountLinkIcon(image, "google"); }, "icon_google" },
        { [&] { m_Sprites.UpdateAchievementIcon(image, "ach_ferry", true); }, "ach_ferry_on" },
        { [&] { m_Sprites.UpdateAchievementIcon(image, "ach_ferry", false); }, "ach_ferry_off" },
        { [&] { m_Sprites.UpdateLobbySamplingBG(image, "harbor"); }, "bg_harbor" },
        { [&] { m_Sprites.UpdateLobbyImage(image, "lobby_2"); }, "lobby_2" },
    };
    for (auto const& c : cases) {
        image = {};
        c.set();
        EXPECT_EQ(Shown(image), c.expected);
    }
    // Each atlas was loaded once and then answered from the cache.
    std::set<std::string> const distinct(m_Shelf->asked.begin(), m_Shelf->asked.end());
    EXPECT_EQ(distinct.size(), m_Shelf->asked.size());
}

TEST_F(Sprites, AMissingAtlasGivesTheEmptySpriteAndIsTriedAgain)
{
    SpriteImage image;
    m_Sprites.UpdateStoryFavorSprite(image, 2, true);
    EXPECT_EQ(Shown(image), SpriteManager::kTEXTURE_EMPTY);
    EXPECT_FALSE(m_Sprites.IsAtlasCached(kSPRITE::Common32));
    EXPECT_EQ(m_Sprites.GetEmptySprite(), m_Sprites.GetEmptySprite());

    // The Atlas bundle arrives.
    Shelve(kSOURCE::Bundle, "Atlas/Common32", { "icon_char2_favor" });
    m_Sprites.UpdateStoryFavorSprite(image, 2, true);
    EXPECT_EQ(Shown(image), "icon_char2_favor");
    EXPECT_FLOAT_EQ(image.size.x, 40);
    EXPECT_TRUE(m_Sprites.IsAtlasCached(kSPRITE::Common32));
    EXPECT_EQ(m_Shelf->asked.size(), 2u);

    // A name the atlas lacks gives no sprite; an object picture then also collapses.
    m_Sprites.UpdateStoryFavorSprite(image, 9, false);
    EXPECT_EQ(Shown(image), "(none)");
    Shelve(kSOURCE::Bundle, "Atlas/StoryObject", { "obj_desk" });
    image.size = { 50, 50 };
    m_Sprites.UpdateObjectImage(image, "obj_desk", false);
    EXPECT_FLOAT_EQ(image.size.x, 50);
    m_Sprites.UpdateObjectImage(image, "obj_none", true);
    EXPECT_EQ(Shown(image), "(none)");
    EXPECT_FLOAT_EQ(image.size.x, 0);
    EXPECT_FLOAT_EQ(image.size.y, 0);

    m_Sprites.Clear();
    EXPECT_FALSE(m_Sprites.IsAtlasCached(kSPRITE::Common32));
}

TEST_F(Sprites, LocalizedArtFollowsTheLanguageAndFallsBackToTheDefault)
{
    Shelve(kSOURCE::Resources, "Atlas/Localization_English", { "title" });
    Shelve(kSOURCE::Resources, "Atlas/Localization_Korean", { "title" });
    m_Progress.language = "Korean";
    SpriteImage image;
    m_Sprites.UpdateLocalizationImage(image, "title", false);
    EXPECT_EQ(m_Shelf->asked.back(), "Atlas/Localization_Korean");

    // Switching the language keeps the cached atlas until it is dropped.
    m_Progress.language = "Japanese";
    m_Sprites.UpdateLocalizationImage(image, "title", false);
    EXPECT_EQ(m_Shelf->asked.size(), 1u);
    m_Sprites.ClearLocalizationAtlas();
    m_Sprites.UpdateLocalizationImage(image, "title", false);
    EXPECT_EQ(m_Shelf->asked, (std::vector<std::string> { "Atlas/Localization_Korean", "Atlas/Localization_Japanese", "Atlas/Localization_English" }));
    EXPECT_EQ(Shown(image), "title");

    // A stored language that is not a plain name never reaches a path.
    m_Progress.language = "../Korean";
    m_Sprites.ClearLocalizationAtlas();
    m_Shelf->asked.clear();
    m_Sprites.UpdateLocalizationImage(image, "title", false);
    EXPECT_EQ(m_Shelf->asked, (std::vector<std::string> { "Atlas/Localization_English" }));
}

TEST_F(Sprites, LinePieces)
{
    Shelve(kSOURCE::Bundle, "Atlas/Common32", { "box_fill", "line_dot_vertical", "line_dot_horizontal" });
    struct Case {
        bool center;
        bool active;
        char const* sprite;
        engine::Image::kTYPE type;
        float width;
        float height;
    } const cases[] {
        { true, true, "box_fill", engine::Image::kTYPE::Simple, 7, 103 },
        { true, false, "line_dot_vertical", engine::Image::kTYPE::Tiled, 3, 100 },
        { false, true, "box_fill", engine::Image::kTYPE::Simple, 200, 7 },
        { false, false, "line_dot_horizontal", engine::Image::kTYPE::Tiled, 200, 3 },
    };
    for (auto const& c : cases) {
        SpriteImage image;
        image.size = { 200, 100 };
        m_Sprites.UpdateLine(image, c.center, c.active);
        EXPECT_EQ(Shown(image), c.sprite);
        EXPECT_EQ(image.type, c.type);
        EXPECT_FLOAT_EQ(image.size.x, c.width);
        EXPECT_FLOAT_EQ(image.size.y, c.height);
    }
}

TEST_F(Sprites, PicturesChosenFromTables)
{
    m_Files->AddFolder(table_test::FixtureFolder("Lookups"));
    TableManager::Instance().LoadDefaultBundles();
    Shelve(kSOURCE::Bundle, "Atlas/Common32", { "icon_love_letter", "icon_end_good" });
    Shelve(kSOURCE::Bundle, "Atlas/Album", { "cut_2001_SMALL" });
    Shelve(kSOURCE::Resources, "Atlas/Logo", { "logo" });
    SpriteImage image;

    m_Sprites.UpdateChapterMapPointReward(image, { { 50, 3 } });
    EXPECT_EQ(Shown(image), "icon_love_letter");
    m_Sprites.UpdateChapterMapPointReward(image, {});
    EXPECT_EQ(Shown(image), "icon_love_letter");
    m_Sprites.UpdateChapterMapPointReward(image, { { 50, 3 }, { 2001, 1 } });
    EXPECT_EQ(Shown(image), "cut_2001_SMALL");
    // An item without an album row shows nothing instead of failing.
    m_Sprites.UpdateChapterMapPointReward(image, { { 9999, 1 } });
    EXPECT_EQ(Shown(image), SpriteManager::kTEXTURE_EMPTY);

    ChapterIndividualSeqData ending;
    ending.INDEX = 100000;
    m_Sprites.UpdateEndingImage(image, ending);
    EXPECT_EQ(Shown(image), "icon_end_good");
    ending.INDEX = 1;
    m_Sprites.UpdateEndingImage(image, ending);
    EXPECT_EQ(Shown(image), "(none)");

    m_Sprites.UpdateSplashImage(image, "logo", 1.5f);
    EXPECT_FLOAT_EQ(image.size.x, 60);
    EXPECT_FLOAT_EQ(image.size.y, 30);

    Shelve(kSOURCE::Bundle, "Atlas/EndingCredit", { "credit_1", "credit_3" });
    auto credits = m_Sprites.GetEndingCreditImages({ "credit_1", "credit_2", "credit_3" });
    ASSERT_EQ(credits.size(), 3u);
    EXPECT_EQ(credits[0]->name, "credit_1");
    EXPECT_FALSE(credits[1]);
    EXPECT_EQ(credits[2]->name, "credit_3");
}

TEST_F(Sprites, NamePatterns)
{
    EXPECT_EQ(SpriteManager::Format(SpriteManager::kSPRITE_FORMAT_CHAPTER_ENDING_SELECT, "4", "_hover"), "icon_char4_ending_hover");
    EXPECT_EQ(SpriteManager::Format("{0}_{1}_{0}", "a", "b"), "a_b_a");
    EXPECT_EQ(SpriteManager::GetRankingSpriteName(SpriteManager::kSPRITE_FORMAT_RANK_CHARACTER_RANK_FRAME, 2), "bg_rank_2");
    EXPECT_EQ(SpriteManager::GetAlbumTabSpriteName(2, false), "icon_char2_album");
    EXPECT_EQ(SpriteManager::GetAtlasPath(kSPRITE::ChapterThumnail), "Atlas/ChapterThumnail");
    EXPECT_EQ(SpriteManager::GetAtlasPath(kSPRITE::Localization, "ChineseSimplified"), "Atlas/Localization_ChineseSimplified");
}

}
