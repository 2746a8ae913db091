/*
 * Drives the pause menu of a story begun from the lobby and checks which screens its two exits
 * leave behind. The fixture brings the game from the title to a ready lobby, and Continue then
 * starts the current episode and waits for its clip. From there each test opens the menu, takes
 * one exit, waits for the story to stop and looks at the map, the chapter select and the lobby.
 * The screens are looked up anew through their managers at each use, so a null result means that
 * the screen does not exist at that moment.
 */
#include "tests/game/network/OnlineFixture.h"
#include "tests/game/PlayerSettings.h"
#include "tests/support/DownloadScreen.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/TestRuntime.h"

#include "framework/preference/PreferenceManager.h"
#include "framework/resource/ResourceManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/LocalContentBundleSource.h"
#include "game/manager/StoryManager.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/ui/chapter/UIChapterSelect.h"
#include "game/ui/lobby/UILobby.h"
#include "game/ui/map/UIChapterMap.h"
#include "game/ui/story/UIStoryMenuPopup.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::DevBackend;

// The lobby's buttons come up once it has signed in.
bool ButtonsShown(UILobby const* lobby) { return lobby && testing_support::ScreenProbe(*lobby).Object("Buttons")->ActiveSelf(); }

// Two logos of 2.4 s and a little more: the title has handed over.
constexpr int kFramesToLobby = 300;

// The whole game over the demo content for a returning guest, from the title into the lobby.
class StoryFromLobby : public ::testing::Test {
protected:
    StoryFromLobby()
    {
        // Settings, backend and bundle source have to be in place before the first step, since the
        // game reads them on its way to the lobby.
        Varnock::PreferenceManager::Instance().Save(testing_support::ReturningPlayerSettings());
        testing_support::UseBackend(backend.BackendUrl());
        Varnock::ResourceManager::Instance().SetBundleSource(LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR));
        // At 60 steps a second the logos' 4.8 s take 288 steps, which leaves 12 for the handover.
        game.Step(kFramesToLobby);
        EXPECT_TRUE(game.StepUntil([] { return ButtonsShown(Lobby()) && !UIInstanceManager::Instance().IsCreated<UIBundle>(); }));
        // Added only after the lobby is ready, so a clip started earlier does not count.
        VideoPlayerManager::OnStartHandler().Add([this](engine::VideoPlayer&) { ++starts; });
    }

    // The lobby signs in against it.
    DevBackend backend { FixtureFiles("sqlite") };
    testing_support::GameHarness game;
    int starts { 0 };

    static UILobby* Lobby() { return UIInstanceManager::Instance().GetObject<UILobby>(); }
    static UIChapterMap* Map() { return UIInstanceManager::Instance().GetObject<UIChapterMap>(); }
    static UIChapterSelect* Select() { return UIInstanceManager::Instance().GetObject<UIChapterSelect>(); }
    static UIStoryMenuPopup& Menu() { return *StoryManager::Instance().GetStoryObject<UIStoryMenuPopup>(); }
    static bool Playing() { return StoryManager::Instance().IsPlay(); }

    // Continue in the lobby, until the current episode's clip plays.
    bool Continue()
    {
        // A failed EXPECT in the constructor does not stop the test, so the lobby may be missing
        // here.
        if (!Lobby())
            return false;
        Lobby()->OnTouchContinue();
        // The wait also ends when the story stops without a clip, and the last Playing() turns
        // that into a failure. Nothing resets starts, so a second call in the same test would not
        // wait for a new clip.
        return testing_support::FinishDownloads(game) && game.StepUntil([&] { return starts > 0 || !Playing(); }) && Playing();
    }
};

TEST_F(StoryFromLobby, ThePauseMenusMapButtonOpensTheChaptersMapWhichLeadsBackToTheLobby)
{
    ASSERT_TRUE(Continue());
    game.Step(30);
    Menu().EscapeHotKeyAction();
    game.Step(30);
    Menu().OnTouchStage();
    ASSERT_TRUE(game.StepUntil([] { return !Playing(); }));
    game.Step(3);

    ASSERT_NE(Map(), nullptr) << "the button is the way to the chapter map";
    EXPECT_TRUE(Map()->GetSceneObject().ActiveSelf());
    EXPECT_EQ(testing_support::ScreenProbe(*Map()).Text("Header/Number"), "1") << "the story's chapter";
    ASSERT_NE(Select(), nullptr);
    EXPECT_FALSE(Select()->GetSceneObject().ActiveSelf()) << "the strip waits under the map";
    ASSERT_NE(Lobby(), nullptr);
    EXPECT_FALSE(Lobby()->GetSceneObject().ActiveSelf());

    // Each escape closes one layer: first the map, which uncovers the chapter select, then that
    // one, which uncovers the lobby.
    Map()->OnEscapeEvent();
    game.Step(3);
    ASSERT_NE(Select(), nullptr);
    EXPECT_TRUE(Select()->GetSceneObject().ActiveSelf());
    Select()->OnEscapeEvent();
    game.Step(3);
    EXPECT_TRUE(Lobby()->GetSceneObject().ActiveSelf()) << "and back in the lobby";
}

TEST_F(StoryFromLobby, ThePauseMenusLobbyButtonStillLeadsToTheLobby)
{
    ASSERT_TRUE(Continue());
    game.Step(30);
    Menu().EscapeHotKeyAction();
    game.Step(30);
    Menu().OnTouchLobby();
    ASSERT_TRUE(game.StepUntil([] { return !Playing(); }));
    game.Step(3);
    // Null is stricter than hidden: this exit must not even create the two chapter screens.
    EXPECT_EQ(Map(), nullptr);
    EXPECT_EQ(Select(), nullptr);
    EXPECT_TRUE(Lobby()->GetSceneObject().ActiveSelf());
}

}
