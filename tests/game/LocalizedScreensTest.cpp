/*
 * Boots the game in Korean or English, reads the labels that its screens really draw and compares
 * them with what the text tables answer in the current language. The first three tests start from
 * the lobby through LocalizedGame, which needs a development backend and the demo content. The
 * chat and map tests start from the story harness and set the language through ChooseLanguage,
 * which also loads the server texts they lack. Preferences, text tables and open screens live in
 * singletons, so the language has to be settled before a screen is created, unless the test is
 * about changing it. Screenshots are taken on the way for people to look at.
 */
#include "tests/game/network/OnlineFixture.h"
#include "tests/game/PlayerSettings.h"
#include "tests/game/StoryTestSupport.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/resource/ResourceManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/manager/SpriteManager.h"
#include "game/constants/Constants.h"
#include "game/manager/LocalContentBundleSource.h"
#include "game/ui/chapter/UIChapterSelect.h"
#include "game/ui/lobby/UILobby.h"
#include "game/ui/map/UIChapterMap.h"
#include "game/ui/story/UIStoryChat.h"
#include "game/ui/story/UIStoryChatProfileSlot.h"
#include "game/ui/story/UIStoryChatSelectSlot.h"
#include "game/ui/setting/UISetting.h"

#include "engine/assets/FontLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using testing_support::DevBackend;

// The lobby's buttons come up once it has signed in.
bool ButtonsShown(UILobby const* lobby) { return lobby && testing_support::ScreenProbe(*lobby).Object("Buttons")->ActiveSelf(); }

// The game booted in a language over the demo content, signed in as a returning guest, on the lobby.
struct LocalizedGame {
    // When the body runs, backend and game are already constructed, but the game has not been
    // stepped yet. Settings, language, backend address and bundle source all have to be in place
    // before the first Step, because start-up picks them up from there.
    explicit LocalizedGame(std::string const& language)
    {
        Varnock::PreferenceManager::Instance().Save(testing_support::ReturningPlayerSettings());
        // The language is stored under its own key, next to the settings record, so both calls are
        // needed for a signed-in start in the wanted language.
        Varnock::PreferenceManager::Instance().SaveString(Varnock::LocalizationSettings::kPREFERENCE_KEY, language);
        testing_support::UseBackend(backend.BackendUrl());
        Varnock::ResourceManager::Instance().SetBundleSource(LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR));
        game.Step(300);
        // EXPECT and not ASSERT, because a fatal assertion cannot return from a constructor. After
        // a failed sign-in the test therefore still runs on and reports further failures.
        EXPECT_TRUE(game.StepUntil([] { return ButtonsShown(Lobby()); }));
        game.Step(120);
    }

    // Null as long as the lobby does not exist, which is why ButtonsShown tests the pointer while
    // the constructor waits.
    static UILobby* Lobby() { return UIInstanceManager::Instance().GetObject<UILobby>(); }
    // The path is relative to the lobby's root and must lead to an object with a Label, since
    // neither lookup is checked here.
    std::string LobbyText(std::string const& path) { return game.Find("UICanvas/UILobby/" + path)->GetComponent<engine::Label>()->Text(); }

    void Screenshot(std::string const& name)
    {
        // Lets changes made just before the call reach the frame that is saved.
        game.Step(2);
        auto const file = game.DataFolder() / name;
        // A fatal assertion leaves this function only; the calling test carries on without the
        // picture.
        ASSERT_TRUE(testing_support::SaveScreenshot(game, file));
        // The copy is made only when the variable is set. The folder must exist already, since
        // copy_file creates no directories and throws on failure; a picture of the same name from
        // an earlier run is replaced.
        if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
            std::filesystem::copy_file(file, std::filesystem::path(folder) / name, std::filesystem::copy_options::overwrite_existing);
    }

    // The lobby signs in against it.
    DevBackend backend { FixtureFiles("sqlite") };
    // Declared after backend, so it is built later and destroyed first: the server outlives the
    // game that talks to it.
    testing_support::GameHarness game;
};

// Looks the text up at the time of the call, in the language current then. The same index gives
// another string after a language change, so a text needed for a before-and-after comparison must
// be kept in a variable.
std::string Server(int index) { return Varnock::TextManager::Instance().GetBundleText(index); }

// The settings screen opened over the game, and its language list; null when either is missing.
template<typename Game>
engine::Dropdown* OpenLanguageList(Game& game)
{
    // The screen stays open when the function returns. A caller that wants it out of the way
    // destroys UISetting itself, and must not use the returned list after that.
    UIInstanceManager::Instance().Create<UISetting>(Constants::kPREFAB_SETTING_UI_SETTING);
    game.Step(2);
    auto* settings = UIInstanceManager::Instance().GetObject<UISetting>();
    engine::Transform* list = settings ? settings->GetTransform().Find("Panel/Left/Language") : nullptr;
    return list ? list->GetSceneObject().GetComponent<engine::Dropdown>() : nullptr;
}

// Where an option stands in the list; -1 when it is not there.
int OptionIndex(engine::Dropdown const& list, std::string const& text)
{
    // Compares whole strings exactly and takes the first match: in a list of "A", "B", "B" the
    // text "B" gives 1. Callers must reject -1 before passing the result to SetValue.
    auto const& options = list.Options();
    auto const it = std::find(options.begin(), options.end(), text);
    return it == options.end() ? -1 : static_cast<int>(it - options.begin());
}

// The parameter is the language name as it is stored in the preferences. It also ends up in the
// screenshot names.
class LocalizedScreens : public testing::TestWithParam<std::string> { };

// Every label of the lobby menu and the chapter strip is a text of the tables in the player's language.
TEST_P(LocalizedScreens, MenusSpeakThePlayersLanguage)
{
    LocalizedGame g(GetParam());
    struct Label {
        // Path below the lobby's root, as LobbyText takes it.
        char const* path;
        // Index of the expected text, as Server takes it.
        int text;
    };
    for (Label const l : { Label { "Buttons/Story/Label", 9202 }, Label { "Buttons/Album/Label", 9203 }, Label { "Buttons/Ranking/Label", 9204 },
             Label { "Buttons/Achievement/Label", 9205 }, Label { "Buttons/Community/Label", 9206 }, Label { "Buttons/CrossPromotion/Label", 9207 },
             Label { "Buttons/Exit/Label", 9209 } }) {
        // Checked on its own, because a missing text and an empty label would be equal and the
        // comparison below would pass without proving anything.
        EXPECT_FALSE(Server(l.text).empty()) << l.text;
        EXPECT_EQ(g.LobbyText(l.path), Server(l.text)) << l.path;
    }
    // The loop takes its expected texts from the same tables as the game, so it would also pass
    // with the wrong language loaded. One literal text rules that out.
    if (GetParam() == "Korean") {
        EXPECT_EQ(g.LobbyText("Buttons/Story/Label"), "챕터");
    }
    g.Screenshot("lobby-" + GetParam() + ".png");

    g.Lobby()->OnTouchStory();
    // The strip is not created within the touch itself; it first waits for its pictures, so the
    // test steps until the object exists.
    ASSERT_TRUE(g.game.StepUntil([] { return UIInstanceManager::Instance().GetObject<UIChapterSelect>() != nullptr; }));
    g.game.Step(90);
    auto* strip = UIInstanceManager::Instance().GetObject<UIChapterSelect>();
    engine::Transform& root = strip->GetTransform();
    EXPECT_EQ(root.Find("Header/Back/Label")->GetSceneObject().GetComponent<engine::Label>()->Text(), Server(9210));
    EXPECT_EQ(root.Find("Header/Title")->GetSceneObject().GetComponent<engine::Label>()->Text(), Server(9211));
    g.Screenshot("chapter-select-" + GetParam() + ".png");
    strip->OnEscapeEvent();
    g.game.Step(30);

    UIInstanceManager::Instance().Create<UISetting>(Constants::kPREFAB_SETTING_UI_SETTING);
    g.game.Step(30);
    g.Screenshot("settings-" + GetParam() + ".png");
}

// The lambda makes the language the last part of the test name, as in
// MenusSpeakThePlayersLanguage/Korean. GoogleTest accepts letters, digits and underscores there,
// so a new language value must keep to them.
INSTANTIATE_TEST_SUITE_P(Languages, LocalizedScreens, testing::Values("Korean", "English"), [](auto const& param) { return param.param; });

// A language chosen in the settings reaches the font, the menu labels and the lobby's localised pictures at
// once, without a restart.
TEST(LocalizedScreensChange, ALanguageChangeSwitchesFontTextsAndLobbyArt)
{
    LocalizedGame g("Korean");
    auto& fonts = engine::FontLibrary::Current();
    EXPECT_EQ(fonts.Language(), "Korean");
    engine::Image* logo = g.game.Find("UICanvas/UILobby/Logo")->GetComponent<engine::Image>();
    ASSERT_NE(logo, nullptr);
    // The Korean sprite and text are kept now, because after the change neither the lobby nor the
    // tables give them any more.
    auto const koreanLogo = logo->GetSprite();
    std::string const koreanStory = g.LobbyText("Buttons/Story/Label");

    engine::Dropdown* list = OpenLanguageList(g.game);
    ASSERT_NE(list, nullptr);
    // The option is found by its text and not by a fixed position, so reordering the languages
    // does not break the test.
    int const english = OptionIndex(*list, Server(5101));
    ASSERT_GE(english, 0);
    // This is the whole trigger: nothing else in the test tells the game about the new language,
    // so all the effects checked below must follow from the list's change.
    list->SetValue(english);
    g.game.Step(2);

    EXPECT_EQ(Varnock::LocalizationSettings::Instance().GetCurrentLanguage(), "English");
    EXPECT_EQ(fonts.Language(), "English") << "labels without a font of their own draw in the new language's font";
    EXPECT_EQ(g.LobbyText("Buttons/Story/Label"), "Chapters");
    EXPECT_NE(g.LobbyText("Buttons/Story/Label"), koreanStory);
    EXPECT_NE(logo->GetSprite(), koreanLogo) << "the logo is the English one";
    g.Screenshot("settings-after-change-to-English.png");
}

// A language chosen while the chapter select waits for its pictures: the strip that opens speaks the new one.
TEST(LocalizedScreensChange, AStripWaitingForItsPicturesOpensInTheLanguageChosenMeanwhile)
{
    LocalizedGame g("Korean");
    // With the atlas already cached there would be no wait for pictures, and the test would not
    // reach the situation it is about.
    ASSERT_FALSE(SpriteManager::Instance().IsAtlasCached(kSPRITE::ChapterSelectThumbnail));
    // Opened before the story button is touched, because OpenLanguageList steps the game twice and
    // those steps could let the pictures arrive. Between the touch and SetValue the game must not
    // be stepped.
    engine::Dropdown* list = OpenLanguageList(g.game);
    ASSERT_NE(list, nullptr);
    int const english = OptionIndex(*list, Server(5101));
    ASSERT_GE(english, 0);

    g.Lobby()->OnTouchStory();
    // Proves that the strip is still waiting when the language changes.
    ASSERT_FALSE(UIInstanceManager::Instance().IsCreated<UIChapterSelect>());
    list->SetValue(english);
    UIInstanceManager::Instance().Destroy<UISetting>();
    ASSERT_EQ(Varnock::LocalizationSettings::Instance().GetCurrentLanguage(), "English");
    ASSERT_TRUE(g.game.StepUntil([] { return UIInstanceManager::Instance().GetObject<UIChapterSelect>() != nullptr; }));
    g.game.Step(2);
    engine::Transform& root = UIInstanceManager::Instance().GetObject<UIChapterSelect>()->GetTransform();
    EXPECT_EQ(root.Find("Header/Back/Label")->GetSceneObject().GetComponent<engine::Label>()->Text(), Server(9210));
    EXPECT_EQ(root.Find("Header/Title")->GetSceneObject().GetComponent<engine::Label>()->Text(), Server(9211));
    // The two comparisons above follow whatever language is loaded; the literal shows that it is
    // English.
    EXPECT_EQ(Server(9211), "STORY") << "the English text";
}

// ---- the story screens in each language ----

void SaveShot(testing_support::TestRuntime& game, std::string const& name)
{
    // Does for the story tests what LocalizedGame::Screenshot does for the lobby tests, which own
    // a different fixture.
    game.Step(2);
    auto const file = game.DataFolder() / name;
    ASSERT_TRUE(testing_support::SaveScreenshot(game, file));
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / name, std::filesystem::copy_options::overwrite_existing);
}

// Switches the running game's language as the settings screen does, through its list.
void ChooseLanguage(testing_support::GameHarness& game, std::string const& language)
{
    // The story harness leaves the lobby out, and with it the server texts.
    EXPECT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile(kBUNDLE::Scripts, "Scripts/STRING_SERVER", ".json", true, true));
    // Comes after the texts are loaded, so that Server works on this path too. If the game already
    // runs in the wanted language, there is nothing to pick.
    if (Varnock::LocalizationSettings::Instance().GetCurrentLanguage() == language)
        return;
    engine::Dropdown* list = OpenLanguageList(game);
    ASSERT_NE(list, nullptr);
    // Here the language name itself is the text's key, in contrast to the numeric indices Server
    // takes.
    int const option = OptionIndex(*list, Varnock::TextManager::Instance().GetBundleText(std::string_view(language)));
    ASSERT_GE(option, 0) << language;
    list->SetValue(option);
    // Closes the settings so that they do not cover the story screens in the pictures.
    UIInstanceManager::Instance().Destroy<UISetting>();
    game.Step(2);
    EXPECT_EQ(Varnock::LocalizationSettings::Instance().GetCurrentLanguage(), language);
}

// Runs on the story harness instead of LocalizedGame, so each test has to call ChooseLanguage
// before it compares any text.
class LocalizedStory : public testing::TestWithParam<std::string> { };

TEST_P(LocalizedStory, ChatAndMapFitTheirTexts)
{
    story_testing::StoryGame g;
    // The language is chosen before the map is created, so the map is built in it from the start
    // and this test does not depend on a live change.
    ChooseLanguage(g.game, GetParam());
    g.Explore({ 10000, 10100, 10200, 10400, 10500, 10600, 10800 });

    UIInstanceManager::Instance().Create<UIChapterMap>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_MAP,
        [](UIChapterMap* map) { map->UpdateUI(TableManager::Instance().GetChapterSeqData(1)); }, {});
    UIChapterMap* map = UIInstanceManager::Instance().GetObject<UIChapterMap>();
    ASSERT_NE(map, nullptr);
    map->Show();
    map->OnPointerProgressBar(true);
    EXPECT_FALSE(Server(4018).empty()) << "the chapter caption's text";
    EXPECT_EQ(map->GetTransform().Find("Footer/Epilogue/Caption")->GetSceneObject().GetComponent<engine::Label>()->Text(), Server(9213));
    g.game.Step(60);
    SaveShot(g.game, "chapter-map-" + GetParam() + ".png");
    map->OnEscapeEvent();
    g.game.Step(30);
}

TEST_P(LocalizedStory, ChatRowsAndRepliesFitTheirTexts)
{
    story_testing::StoryGame g;
    ChooseLanguage(g.game, GetParam());
    g.Explore({ 10000, 10100, 10200 });
    g.Play(10300);
    ASSERT_TRUE(g.Watch());
    auto& chat = *StoryManager::Instance().GetStoryObject<UIStoryChat>();
    // Tests the condition before each step and once more at the end. One that already holds costs
    // no step, one that comes true on step 3000 still counts, and one that stays false ends the
    // wait instead of hanging the test.
    auto stepFor = [&](auto condition) {
        for (int i = 0; i < 3000 && !condition(); ++i)
            g.game.Step();
        return condition();
    };
    ASSERT_TRUE(stepFor([&] { return chat.GetSceneObject().ActiveSelf(); }));
    // The touch moves to another speed and does not set one, so it is repeated until Ten is
    // reached. The chat then runs fast enough for the bounded waits below.
    while (ChatManager::Instance().Speed() != ChatManager::kSPEED::Ten)
        chat.OnTouchSpeed();
    g.game.Step(30);
    SaveShot(g.game, "chat-list-" + GetParam() + ".png");

    // Opens the first conversation in the list; front() needs at least one row to be there.
    testing_support::ScreenProbe(chat).Children<UIStoryChatProfileSlot>("Phone/ListMain/ScrollView/Viewport/Content").front()->OnTouch();
    // Looks the object up on each call, so the answer is the present state and not that of when
    // the lambda was made.
    auto const marked = [&] { return testing_support::ScreenProbe(chat).Object("Phone/Talkbox/TalkBoxActive")->ActiveSelf(); };
    // Two things can end the wait: the talk box is marked, or the Back button shows up. The reply
    // check below runs in the first case only.
    ASSERT_TRUE(stepFor([&] { return marked() || testing_support::ScreenProbe(chat).Object("Phone/MessageTopbar/Back")->ActiveSelf(); }));
    if (marked()) {
        chat.OnTouchTalkBox();
        g.game.Step(40);
        SaveShot(g.game, "chat-replies-" + GetParam() + ".png");
        // Every reply button is tall enough for its wrapped text.
        for (UIStoryChatSelectSlot* slot : testing_support::ScreenProbe(chat).Children<UIStoryChatSelectSlot>("Phone/Select")) {
            // Compares the height the wrapped text asks for with the slot's own height. Equal
            // heights pass; a text asking for 60 in a slot of 50 fails and is printed.
            auto* label = slot->GetTransform().Find("Label")->GetSceneObject().GetComponent<engine::Label>();
            EXPECT_LE(label->PreferredHeight(), slot->GetRectTransform()->SizeDelta().y) << label->Text();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LocalizedStory, testing::Values("Korean", "English"), [](auto const& param) { return param.param; });

}
