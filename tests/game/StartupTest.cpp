/*
 * Runs the whole game frame by frame and checks its start-up by the list of step names that
 * Initialization records. Each test builds its own GameHarness, changes what it needs before the
 * frame that reads it, steps a set number of frames and compares the trace or the managers' state.
 * The tests therefore depend on both the order of the steps and the frame in which each one runs:
 * moving a step to another frame can break them even if the order stays the same. The managers are
 * reached through their shared instances, as the game itself reaches them.
 */
#include "tests/support/TestRuntime.h"
#include "tests/support/TestScreens.h"

#include "framework/manager/GameManager.h"
#include "framework/popup/PopupManager.h"
#include "framework/popup/UITitlePopup.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "framework/ui/UIOrderManager.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/sound/SoundManager.h"
#include "game/data/user/SettingData.h"
#include "game/generic/Initialization.h"
#include "framework/network/DeploymentSettings.h"
#include "game/ui/title/UITitle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace testing_support;

// Finds the start-up component by its object's tag. The scene must already hold that object, so
// the harness has to exist first.
Initialization& StartupOf(GameHarness& game)
{
    auto* object = game.Scene().FindWithTag("Initialization");
    EXPECT_NE(object, nullptr);
    return *object->GetComponent<Initialization>();
}

// Replaces the deployment settings as a whole: everything except the URL goes back to its default.
// Call it before the second frame, in which the backend step runs.
void UseBackendAt(std::string url)
{
    DeploymentSettings settings;
    settings.BACKEND_URL = std::move(url);
    DeploymentSettings::Set(settings);
}

TEST(Startup, ManagersComeUpInTheirFixedOrderWithOneFrameBetweenTheTwoGroups)
{
    GameHarness game;
    auto& startup = StartupOf(game);
    game.Step();
    // The first frame runs exactly these ten steps. The trace is compared as a whole, so an extra,
    // missing or swapped step fails.
    std::vector<std::string> const defaults { "GameManager", "PoolManager", "InitEngineServices", "PushManager", "AdManager", "AttributionManager",
        "CanvasManager", "UIOrderManager", "UIInstanceManager", "PrivacyManager" };
    EXPECT_EQ(startup.StartupTrace(), defaults);
    game.Step();
    // The expected list only grows, so each later comparison also proves that the earlier steps
    // were not run again.
    std::vector<std::string> expected = defaults;
    for (char const* step : { "AfterManagers", "MobileScreenManager", "LocalizedFontAsset", "TextManager.LocalText", "TextManager.MaterialPresets", "BrightnessManager", "PoolManager.UIToast", "PopupManager", "Backend", "BackendManager", "StartGame", "DataManager", "AchieveManager", "RankingManager" })
        expected.emplace_back(step);
    EXPECT_EQ(startup.StartupTrace(), expected) << "the title opens and its steps begin with the save";
    game.Step(3);
    for (char const* step : { "VideoPlayerManager", "StoryManager", "ChatManager", "SoundManager", "Volumes" })
        expected.emplace_back(step);
    EXPECT_EQ(startup.StartupTrace(), expected) << "one frame between the title's steps";
    game.Step(5);
    EXPECT_EQ(startup.StartupTrace(), expected) << "then it waits for the splash";
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(game.Problems().empty()) << game.Problems().front();
}

// A backend that cannot be used stops the start-up with the local notice, before the title or the save.
TEST(Startup, ABackendThatCannotBeUsedStopsTheStartUpWithItsNotice)
{
    GameHarness game;
    UseBackendAt("ftp://127.0.0.1/api");
    // A normal start reaches StartGame in the second frame, so ten frames would be enough to
    // expose a start-up that carried on regardless.
    game.Step(10);
    auto const& trace = StartupOf(game).StartupTrace();
    EXPECT_EQ(trace.back(), "Backend.Failed");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "StartGame"), 0);
    EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UITitle>());
    // Fatal, because the lines below dereference the popup.
    ASSERT_TRUE(PopupManager::Instance().IsActivePopup());
    UITitlePopup& popup = *game.Scene().FindObjectOfType<UITitlePopup>(true);
    auto const& texts = Varnock::TextManager::Instance();
    // The expected words are looked up by the same keys the notice uses, so the check holds
    // whatever the current language is.
    EXPECT_EQ(popup.m_LabelText->Text(), texts.GetLocalText(Initialization::kTEXT_BACKEND_FAILED));
    EXPECT_EQ(popup.m_LabelTextTitle->Text(), texts.GetLocalText(Initialization::kTEXT_BACKEND_FAILED_TITLE));
    game.PressBack();
    game.Step(30);
    EXPECT_TRUE(PopupManager::Instance().IsActivePopup()) << "the back key does not close it";
}

TEST(Startup, RestartDestroysEveryScreenAndStartsAgainFromTheAfterManagers)
{
    GameHarness game;
    // The test screens have to be registered before the Create calls below build them from their
    // prefabs.
    RegisterTestScreens(game.Runtime().Registry());
    game.Step(2);
    auto& ui = UIInstanceManager::Instance();
    int disposed = 0;
    // The callback counts how often the screen is disposed; the restart must do it exactly once.
    ui.Create<ScreenA>("Prefabs/Test/ScreenA", [&] { ++disposed; });
    ui.Create<PopupP>("Prefabs/Test/PopupP");
    auto& startup = StartupOf(game);
    // Marks where the first start's trace ends, so that only the entries added by the restart are
    // compared later.
    auto const before = startup.StartupTrace().size();

    // Kept only for comparing addresses afterwards; the restart destroys the object, so it must
    // not be dereferenced.
    auto* oldTitle = ui.GetObject<UITitle>();
    startup.ReStart();
    game.Step();
    EXPECT_EQ(disposed, 1);
    // A new title, the shared message popup made anew by the after-managers, and the new director's story
    // screens: video layer, subtitles, favor display, choice, options bar, chat, object search, ending selection,
    // story menu and debug panel.
    std::size_t screens = 0;
    for (kTAG canvas : { kTAG::UICanvas, kTAG::FrontCanvas, kTAG::PopupCanvas, kTAG::ParticleCanvas }) {
        engine::Transform* root = ui.GetCanvasTransform(canvas);
        // Counts only direct children that carry an SUI component, and a canvas without a
        // transform adds nothing. The total of 12 agrees with the order lists checked below: 11 on
        // the UI canvas and 1 on the popup canvas.
        for (int i = 0; root && i < root->ChildCount(); ++i)
            screens += root->GetChild(i)->GetSceneObject().GetComponent<Varnock::SUI>() ? 1 : 0;
    }
    ASSERT_EQ(screens, 12u) << "the screens on the canvases";
    EXPECT_NE(ui.GetObject<UITitle>(), oldTitle);
    EXPECT_TRUE(ui.IsCreated<UITitlePopup>());
    EXPECT_FALSE(PopupManager::Instance().IsActivePopup());
    EXPECT_EQ(UIOrderManager::Instance().GetList(kTAG::UICanvas)->size(), 11u);
    EXPECT_EQ(UIOrderManager::Instance().GetList(kTAG::PopupCanvas)->size(), 1u);
    std::vector<std::string> const tail(startup.StartupTrace().begin() + static_cast<long>(before), startup.StartupTrace().end());
    // The disposals come first, then the steps from AfterManagers on. The first group of managers,
    // Backend and BackendManager are absent because a restart does not repeat them.
    EXPECT_EQ(tail, (std::vector<std::string> { "ReStart", "UIOrderManager.Dispose", "SoundManager.Clear", "PoolManager.Clear", "BundleManager.Dispose", "AchieveManager.Dispose",
        "SpriteManager.Clear", "MobileScreenManager.Dispose", "StoryManager.Dispose", "StoryDataManager.Dispose", "VideoPlayerManager.Dispose", "AdManager.Dispose", "AfterManagers",
        "MobileScreenManager", "LocalizedFontAsset", "TextManager.LocalText", "TextManager.MaterialPresets",
        "BrightnessManager", "PoolManager.UIToast", "PopupManager", "StartGame", "DataManager", "AchieveManager", "RankingManager", "VideoPlayerManager", "StoryManager", "ChatManager" }))
        << "the closed title's steps stop; the new title's go on";

    // The stack keeps working after the restart, with the same back-key order: the popup canvas first.
    ui.Create<PopupP>("Prefabs/Test/PopupP");
    game.PressBack();
    game.Step();
    EXPECT_EQ(ui.GetObject<PopupP>()->escapes, 1);
}

}

namespace {

// Covers full volume, a mix, and each setting at zero. A main volume of 0 silences effects even
// when their own setting is 1.
TEST(Startup, TheTitleStepsSetTheVolumesFromTheSettings)
{
    struct Case {
        float main;
        float effect;
    };
    for (Case const c : { Case { 1, 1 }, Case { 0.8f, 0.5f }, Case { 0, 1 }, Case { 0.6f, 0 } }) {
        GameHarness game;
        SettingData settings;
        settings.MAIN_VOLUMN = c.main;
        settings.EFFECT_VOLUMN = c.effect;
        // Saved before the first frame, so the settings are already there when the title's Volumes
        // step runs. That step is done by the fifth frame, and the test runs six.
        Varnock::PreferenceManager::Instance().Save(settings);
        game.Step(6);
        auto& sound = Varnock::SoundManager::Instance();
        ASSERT_NE(sound.AudioSourceForBGM(), nullptr);
        ASSERT_NE(sound.AudioSourceForEffect(), nullptr);
        EXPECT_FLOAT_EQ(sound.AudioSourceForBGM()->Volume(), c.main);
        // The effect source gets the product of both settings: 0.8 and 0.5 give 0.4, while the
        // music source stays at 0.8.
        EXPECT_FLOAT_EQ(sound.AudioSourceForEffect()->Volume(), c.effect * c.main) << "effects follow both settings";
    }
}

}
