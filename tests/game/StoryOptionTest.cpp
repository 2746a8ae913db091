/*
 * Plays story clips under the option bar and its menu and checks which controls are unlocked, when
 * the bar slides away and what pausing or leaving does to the clip. The fixture scripts clips of
 * 20 seconds and moves time by stepping frames, 60 to the second, while the last test taps through
 * a packed clip. After Play, Started has to succeed before a control is used, and Leave ends the
 * story so that the same game can play the next case. The fixture's finish counter tells a clip
 * that ended from one that is merely paused.
 */
#include "tests/game/StoryTestSupport.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestScreens.h"

#include "game/constants/DeveloperMode.h"
#include "game/manager/AchieveManager.h"
#include "game/ui/story/UIStoryMenuPopup.h"
#include "game/ui/story/UIStoryOption.h"
#include "game/ui/setting/UISetting.h"

#include "framework/preference/PreferenceManager.h"
#include "framework/text/TextManager.h"

#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace story_testing;

// A settings screen that closes itself on the back key, as the real one does.
struct StorySettingScreen : testing_support::RecordingScreen {
    // Static because the screen destroys itself in the handler that counts, so the number must
    // outlive it. A test sets it to 0 before use.
    static inline int closed = 0;

    void OnEscapeEvent() override
    {
        ++closed;
        // Comes last, as the screen gives itself up here and no member is used after it.
        UIInstanceManager::Instance().Destroy<StorySettingScreen>();
    }
};

// Converts seconds to steps of the game, so half a second is 30 steps.
constexpr int kFRAMES_PER_SECOND = 60;
constexpr int kMAIN_VOICE_TRACK = 2;

class StoryOption : public ::testing::Test {
protected:
    // Long clips, so that seeking and the bar's timer fit inside one.
    StoryGame g { engine::ScriptedVideoPlayer::Script { .length = 20, .frameRate = 30 } };

    // Dereferenced without a check, so both screens have to exist, as they do once the game is set
    // up. They stay the same objects from one episode to the next.
    static UIStoryOption& Bar() { return *StoryManager::Instance().GetStoryObject<UIStoryOption>(); }
    static UIStoryMenuPopup& Menu() { return *StoryManager::Instance().GetStoryObject<UIStoryMenuPopup>(); }
    static bool MenuOpen() { return Menu().GetSceneObject().ActiveSelf(); }
    static bool BarUp()
    {
        // The bar's screen is active for as long as a clip plays with its options. Its Root child
        // is what appears on a tap and goes away again, so that is the part to ask.
        engine::SceneObject const* root = testing_support::ScreenProbe(Bar()).Object("Root");
        return root && root->ActiveSelf();
    }
    engine::SceneObject& Child(std::string const& path) { return Bar().GetTransform().Find(path)->GetSceneObject(); }
    // The bar slides by moving its parts, so this button's place tells a resting bar from one that
    // is sliding.
    engine::Vec2 BackButtonPlace() { return static_cast<engine::RectTransform&>(Child("Root/BackButton").GetTransform()).AnchoredPosition(); }

    // Until the clip plays with its options.
    bool Started()
    {
        // Waits for both conditions, since the options and the running clip need not come in the
        // same frame. It returns false when the wait runs out, so callers assert on it.
        return g.game.StepUntil([] { return Bar().GetSceneObject().ActiveSelf() && StoryGame::Video().IsVideoPlaying(); });
    }

    StoryOption()
    {
        VideoPlayerManager::OnFinishHandler().Add([this](engine::VideoPlayer&) { ++m_Finishes; });
    }

    int m_Finishes { 0 };

    // The product is cut to whole frames, so spans below a sixtieth of a second do not step at
    // all.
    void Seconds(float seconds) { g.game.Step(static_cast<int>(seconds * kFRAMES_PER_SECOND)); }

    // Skips the running clip and waits for the next episode's clip.
    bool Next()
    {
        // Remembered before Skip, so that a finish raised within the call is seen. Waiting for it
        // first keeps Started from being satisfied by the clip that is just ending.
        int const finishes = m_Finishes;
        g.Video().Skip();
        if (!g.game.StepUntil([&] { return m_Finishes > finishes; }))
            return false;
        g.game.Step();
        return Started();
    }

    void Leave()
    {
        // The two frames let the exit settle before the same game starts another story.
        g.Director().ExitEpisode();
        g.game.Step(2);
    }

    void Type(std::string const& keys)
    {
        // The keys are queued and then read during the one step that follows.
        g.game.Platform().Type(keys);
        g.game.Step();
    }
};

// The cases share one game, so their order matters: 10100 must run as a first-time episode before
// a later case marks it as cleared.
TEST_F(StoryOption, TheVideoControlsNeedAClearedEpisodeTheFirstNodeTheAlbumOrTheDeveloperFlag)
{
    struct Case {
        char const* what;
        std::function<void()> start;
        bool unlocked;
    };
    auto const album = TableManager::Instance().GetAlbumData(2100);
    ASSERT_TRUE(album);
    Case const cases[] = {
        { "the game's first node", [&] { g.Play(10000); }, true },
        { "a first-time episode", [&] { g.Play(10100); }, false },
        { "the developer flag",
            [&] {
                // Has to be set before Play, because the controls are unlocked when the episode
                // starts.
                DeveloperMode::Instance()->AddDevelopMode(DeveloperModeFlags::ShowStoryOption);
                g.Play(10100);
            },
            true },
        { "a cleared episode",
            [&] {
                g.Explore({ 10000, 10100 });
                g.Play(10100);
            },
            true },
        { "an album replay", [&] { g.Director().PlayAlbumStory(*album); }, true },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        c.start();
        ASSERT_TRUE(Started());
        // Removed once the clip runs, so that it does not reach the next case. The controls are
        // still expected unlocked afterwards, so the flag counts at the start and not at the key
        // press.
        DeveloperMode::Instance()->RemoveDevelopMode(DeveloperModeFlags::ShowStoryOption);
        EXPECT_EQ(Child("Root/Interface").ActiveSelf(), c.unlocked);
        EXPECT_FALSE(BarUp()) << "the bar waits for a tap";

        // Seeking is measured as a jump in clip time. About four frames pass in between, well
        // under a tenth of a second, so 0.5 separates a seek from normal playing.
        double const before = g.Video().GetVideoTime();
        Type("l");
        g.game.Step(3);
        double const moved = g.Video().GetVideoTime() - before;
        if (c.unlocked)
            EXPECT_GT(moved, UIStoryOption::kSEEK_TIME - 0.5);
        else
            EXPECT_LT(moved, 0.5) << "the fast-forward key does nothing";
        // Taken after the seek and before the skip key, so a change can come from that key alone.
        int const finishes = m_Finishes;
        Type("s");
        g.game.Step(12);
        EXPECT_EQ(m_Finishes > finishes, c.unlocked) << "the skip key ends the clip only where allowed";
        Leave();
    }
}

// The bar hides after a quiet time that starts again with each use. Places are compared as well as
// visibility, because a bar that is sliding out still counts as up.
TEST_F(StoryOption, UsingAControlKeepsTheBarUpAndTheOpenMenuHoldsIt)
{
    g.Play(10000);
    ASSERT_TRUE(Started());
    Bar().OnTouchRoot();
    EXPECT_TRUE(BarUp());
    Seconds(3);
    engine::Vec2 const shown = BackButtonPlace();
    // Pressed three seconds after the tap, this restarts the time. Three seconds later the bar has
    // not moved, but after 3.6 it is sliding and after 4.1 it is gone.
    Bar().OnTouchPlay();
    Seconds(3);
    EXPECT_EQ(BackButtonPlace(), shown) << "six seconds after the tap, three after the last use";
    Seconds(0.6f);
    EXPECT_TRUE(BarUp());
    EXPECT_NE(BackButtonPlace(), shown) << "sliding out";
    Seconds(0.5f);
    EXPECT_FALSE(BarUp()) << "slid out and put away";

    // A second tap while the bar is up puts it away at once.
    Bar().OnTouchRoot();
    g.game.Step();
    Bar().OnTouchRoot();
    Seconds(0.5f);
    EXPECT_FALSE(BarUp());

    Bar().OnTouchRoot();
    // Opens the menu straight after the tap, while the bar is still sliding in. The place read
    // next is therefore somewhere along the slide, which makes a frozen slide visible.
    Menu().EscapeHotKeyAction();
    engine::Vec2 const frozen = BackButtonPlace();
    // Longer than the bar's full time, so without the menu's hold it would be gone by now.
    Seconds(UIStoryOption::kSHOW_TIME + 2);
    EXPECT_TRUE(BarUp()) << "never hides under the open menu";
    EXPECT_EQ(BackButtonPlace(), frozen) << "its slide holds still under the menu";
    Menu().EscapeHotKeyAction();
    // The menu takes some frames to close, so this waits for it to be gone instead of counting
    // frames.
    ASSERT_TRUE(g.game.StepUntil([] { return !MenuOpen(); }));
    Seconds(0.5f);
    EXPECT_FALSE(BarUp()) << "the time was over, so it goes once the menu is closed";

    // A story left while its menu is open must not leave the next story's bar frozen.
    Menu().EscapeHotKeyAction();
    Leave();
    g.Play(10000);
    ASSERT_TRUE(Started());
    Bar().OnTouchRoot();
    Seconds(UIStoryOption::kSHOW_TIME + 0.5f);
    EXPECT_FALSE(BarUp());
}

TEST_F(StoryOption, TheMenuPausesTheClipAndResumesItOnlyWhenItWasPlaying)
{
    // Both ways share one game, and Leave at the end of the loop gives the second a fresh start.
    // Closing the menu must restore the earlier state, not simply play.
    for (bool const playing : { true, false }) {
        SCOPED_TRACE(playing ? "opened while playing" : "opened while paused");
        g.Play(10000);
        ASSERT_TRUE(Started());
        if (!playing)
            Bar().OnTouchPause();
        g.game.PressBack();
        g.game.Step();
        ASSERT_TRUE(MenuOpen()) << "the back key during an episode opens the menu";
        // A whole second under the menu shows that the clip stays paused, while the episode itself
        // counts as running.
        Seconds(1);
        EXPECT_FALSE(g.Video().IsVideoPlaying());
        EXPECT_TRUE(g.Director().IsPlay());

        g.game.PressBack();
        ASSERT_TRUE(g.game.StepUntil([] { return !MenuOpen(); }));
        g.game.Step(2);
        EXPECT_EQ(g.Video().IsVideoPlaying(), playing);
        Leave();
    }
}

TEST_F(StoryOption, TheBackKeyClosesTheSettingsOverTheMenuFirst)
{
    // The screen type has to be known by this name before the menu can create it from the test's
    // prefab.
    g.game.Runtime().Registry().Register<StorySettingScreen>("StorySettingScreen");
    g.Play(10000);
    ASSERT_TRUE(Started());
    g.game.PressBack();
    g.game.Step();
    ASSERT_TRUE(MenuOpen());
    StorySettingScreen::closed = 0;
    Menu().OpenSetting<StorySettingScreen>("Prefabs/Test/StorySettingScreen");
    auto* settings = UIInstanceManager::Instance().GetObject<StorySettingScreen>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetTransform().Parent(), &Menu().GetTransform());
    // The settings take over the menu's layer down to their nested children. A child left on its
    // own layer would not be handled together with the menu.
    int const layer = Menu().GetSceneObject().Layer();
    EXPECT_EQ(settings->GetSceneObject().Layer(), layer);
    EXPECT_EQ(settings->GetTransform().Find("Panel/Label")->GetSceneObject().Layer(), layer) << "every descendant takes the menu's layer";

    // The back key goes to the topmost screen. One press must reach the settings alone, so the
    // count is 1 and the menu is still open.
    g.game.PressBack();
    g.game.Step(2);
    EXPECT_EQ(StorySettingScreen::closed, 1);
    EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<StorySettingScreen>());
    EXPECT_TRUE(MenuOpen()) << "the first press closes only the settings";

    g.game.PressBack();
    ASSERT_TRUE(g.game.StepUntil([] { return !MenuOpen(); }));
    g.game.Step(2);
    EXPECT_TRUE(g.Video().IsVideoPlaying());
}

TEST_F(StoryOption, TheSettingsOpenOverTheMenuTakeTouchesAndCloseWithIt)
{
    g.Play(10000);
    ASSERT_TRUE(Started());
    // Loops over the two ways to close the menu, held as pointers to members. Continue closes
    // settings and menu in one call, while back needs one call for each.
    for (auto const close : { &UIStoryMenuPopup::OnTouchContinue, &UIStoryMenuPopup::OnBack }) {
        Menu().EscapeHotKeyAction();
        ASSERT_TRUE(g.game.StepUntil([] { return MenuOpen(); }));
        g.game.Step(30);
        Menu().OnTouchSetting();
        g.game.Step(2);
        auto* settings = UIInstanceManager::Instance().GetObject<UISetting>();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->GetSceneObject().ActiveInHierarchy());
        engine::Transform const& menu = Menu().GetTransform();
        // Later siblings are drawn over earlier ones, so the last place puts the settings on top
        // of the menu.
        EXPECT_EQ(settings->GetTransform().GetSiblingIndex(), menu.ChildCount() - 1) << "drawn after the menu's dim and panel";
        // Casts a ray at the middle of the screen, where the menu's own parts could catch the
        // touch if the settings lay beneath them.
        engine::SceneObject* hit = engine::EventSystem::Current()->RaycastObject({ 960, 540 });
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit->GetTransform().IsChildOf(settings->GetTransform())) << "a touch on the settings reaches them, not " << hit->Name();

        // This first back takes away the settings and leaves the menu. The call after this block
        // is then the second one, which closes the menu.
        if (close == &UIStoryMenuPopup::OnBack) {
            Menu().OnBack();
            g.game.Step(2);
            EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UISetting>()) << "the back button closes the settings first";
            ASSERT_TRUE(MenuOpen());
        }
        (Menu().*close)();
        ASSERT_TRUE(g.game.StepUntil([] { return !MenuOpen(); }));
        g.game.Step(2);
        EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UISetting>()) << "the settings go with the menu";
    }
    Menu().EscapeHotKeyAction();
    ASSERT_TRUE(g.game.StepUntil([] { return MenuOpen(); }));
    EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UISetting>()) << "the next pause opens without them";
    Leave();
}

TEST_F(StoryOption, LeavingTheFirstEpisodeEarlyDoesNotFinishThePrologue)
{
    // What the leaving story asks the achievements, as the game's services pass it on.
    auto const check = [] { AchieveManager::Instance().CheckAchievements({ AchieveIfData::kTYPE::ClearEpisode, AchieveIfData::kTYPE::ClearChapter }); };
    g.Play(10000);
    ASSERT_TRUE(Started());
    // Six of the clip's 20 seconds, so the episode is well under way but has not ended.
    Seconds(6);
    Menu().EscapeHotKeyAction();
    g.game.Step(30);
    Menu().OnTouchStage();
    ASSERT_TRUE(g.game.StepUntil([&] { return !g.Director().IsPlay(); }));
    // Asked by hand after the story is left, as the check itself does not run here on its own. An
    // episode that was broken off must not count as cleared.
    check();
    EXPECT_FALSE(g.Data().IsAchievement("ACH_PROLOGUE"));
    EXPECT_EQ(g.Data().GetItemQty(Constants::kITEM_VOTE), 0) << "nor its ticket";

    g.Play(10000);
    ASSERT_TRUE(Started());
    ASSERT_TRUE(Next()) << "the prologue ends and the next episode plays";
    check();
    EXPECT_TRUE(g.Data().IsAchievement("ACH_PROLOGUE"));
    // Exactly one, so the early exit before did not add a ticket of its own.
    EXPECT_EQ(g.Data().GetItemQty(Constants::kITEM_VOTE), 1);
    Leave();
}

TEST_F(StoryOption, LeavingFromTheMenuLeavesTheStoryOnceWhateverIsPressedWhileItCloses)
{
    struct Case {
        char const* what;
        std::function<void()> leave;
        // Left null where there is no second press, which the loop tests before calling.
        std::function<void()> second;
    };
    auto const stage = [] { Menu().OnTouchStage(); };
    auto const lobby = [] { Menu().OnTouchLobby(); };
    Case const cases[] = {
        { "the chapter map", stage, nullptr },
        { "the lobby", lobby, nullptr },
        { "the chapter map twice", stage, stage },
        { "the lobby, then the chapter map", lobby, stage },
        { "the chapter map, then continue", stage, [] { Menu().OnTouchContinue(); } },
        { "the lobby, then the back key", lobby, [] { Menu().EscapeHotKeyAction(); } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The game is shared by the cases, so this count starts again for each one. The log cannot
        // be emptied here, and its size is remembered instead.
        g.continuations = 0;
        g.Play(10000);
        ASSERT_TRUE(Started());
        Menu().EscapeHotKeyAction();
        g.game.Step(30);
        std::size_t const checks = g.Logged("Achievements").size();
        c.leave();
        // Two frames in, the menu is still closing, so the second press meets it half closed.
        g.game.Step(2);
        if (c.second)
            c.second();
        ASSERT_TRUE(g.game.StepUntil([&] { return !g.Director().IsPlay(); }));
        // Half a second more, so that a second leave or a resumed clip set off by the later press
        // would show up.
        g.game.Step(30);
        EXPECT_EQ(g.continuations, 1);
        EXPECT_EQ(g.Logged("Achievements").size(), checks + 1) << "the story is left once";
        EXPECT_FALSE(MenuOpen());
        EXPECT_FALSE(Bar().GetSceneObject().ActiveSelf());
        EXPECT_FALSE(g.Video().IsVideoPlaying()) << "nothing plays the left clip again";
    }
}

TEST_F(StoryOption, TheVoiceSwitchIsStoredAndHoldsForTheNextEpisode)
{
    g.Play(10000);
    ASSERT_TRUE(Started());
    ASSERT_TRUE(g.Data().GetSettingData().IS_VOICE);
    EXPECT_TRUE(Child("Root/Interface/Voice/VoiceOn").ActiveSelf());

    Type("v");
    EXPECT_FALSE(g.Data().GetSettingData().IS_VOICE);
    // Looks into the stored text itself, so the switch is known to be saved and not merely changed
    // in memory.
    EXPECT_NE(Varnock::PreferenceManager::Instance().LoadString("SettingData").find("\"IS_VOICE\":false"), std::string::npos);
    EXPECT_TRUE(g.Video().GetAudioSource(kMAIN_VOICE_TRACK).Mute());
    EXPECT_TRUE(Child("Root/Interface/Voice/VoiceOff").ActiveSelf());
    EXPECT_FALSE(Child("Root/Interface/Voice/VoiceOn").ActiveSelf());
    EXPECT_TRUE(BarUp()) << "a hot key brings the bar up";

    ASSERT_TRUE(Next());
    ASSERT_EQ(g.Current(), 10100);
    EXPECT_TRUE(g.Video().GetAudioSource(kMAIN_VOICE_TRACK).Mute()) << "the next clip starts without the voice";
    EXPECT_TRUE(Child("Root/Interface/Voice/VoiceOff").ActiveSelf());

    // Switches back through the bar's button, which must do the same as the key, and on a clip
    // that started muted.
    Bar().OnTouchVoice();
    EXPECT_TRUE(g.Data().GetSettingData().IS_VOICE);
    EXPECT_FALSE(g.Video().GetAudioSource(kMAIN_VOICE_TRACK).Mute());
}

TEST_F(StoryOption, TheClipsEndPutsTheBarAwayAtOnceAndTheNextTapSlidesItIn)
{
    g.Play(10000);
    ASSERT_TRUE(Started());
    Bar().OnTouchRoot();
    Seconds(1);
    // The reference is kept across the change of episode, which works because the bar's objects
    // stay alive between clips.
    auto& back = static_cast<engine::RectTransform&>(Child("Root/BackButton").GetTransform());
    engine::Vec2 const shown = back.AnchoredPosition();

    int const finishes = m_Finishes;
    g.Video().Skip();
    ASSERT_TRUE(g.game.StepUntil([&] { return m_Finishes > finishes; }));
    EXPECT_FALSE(BarUp()) << "gone with the clip's end, without a slide";
    ASSERT_TRUE(Started());
    ASSERT_EQ(g.Current(), 10100);
    Bar().OnTouchRoot();
    // One frame is enough to put the bar up but not to finish the slide, so the button must still
    // be away from its resting place.
    g.game.Step();
    EXPECT_NE(back.AnchoredPosition(), shown) << "it slides in from its hidden place";
    Seconds(0.5f);
    EXPECT_EQ(back.AnchoredPosition(), shown);
}

TEST_F(StoryOption, TheBarsEscapeLeavesAPlainEpisode)
{
    g.Play(10000);
    ASSERT_TRUE(Started());
    // Calls the bar's own handler, which leaves the story at once. The back key during an episode
    // opens the menu instead.
    Bar().OnEscapeEvent();
    g.game.Step();
    EXPECT_FALSE(g.Director().IsPlay());
    EXPECT_EQ(g.continuations, 1);
}

// The real clip under the bar and the menu, drawn and tapped through the templates' own bindings.
TEST(StoryOptionScreen, TheBarAndTheMenuAnswerTapsOverThePlayingClip)
{
    StoryGame g;
    ASSERT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile(kBUNDLE::Scripts, "Scripts/STRING_SERVER", ".json", true, true));
    auto& director = StoryGame::Director();
    auto* bar = director.GetStoryObject<UIStoryOption>();
    auto* menu = director.GetStoryObject<UIStoryMenuPopup>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(menu, nullptr);
    g.Play(10000);
    // Waits for a second of playing, so the clip has pictures behind the bar before the frames are
    // compared.
    ASSERT_TRUE(g.game.StepUntil([&] { return bar->GetSceneObject().ActiveSelf() && StoryGame::Video().GetVideoTime() > 1.0; }));

    auto const tap = [&](engine::Vec2 at) {
        g.game.Platform().PointerDown(at);
        g.game.Step();
        g.game.Platform().PointerUp(at);
        g.game.Step();
    };
    // The frame is returned whether or not it is written to disk, as the pixel checks use it too.
    auto const save = [&](char const* name) {
        auto frame = testing_support::RenderFrame(g.game);
        if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
            frame->SavePng(std::filesystem::path(folder) / name);
        return frame;
    };

    tap({ 960, 540 });
    engine::SceneObject const* root = testing_support::ScreenProbe(*bar).Object("Root");
    EXPECT_TRUE(root && root->ActiveSelf()) << "a tap over the clip brings the bar up";
    g.game.Step(30);
    auto const withBar = save("story-option-bar.png");
    ASSERT_TRUE(withBar->IsReady());

    tap({ 90, 1010 });
    EXPECT_TRUE(menu->GetSceneObject().ActiveSelf()) << "the bar's back button opens the menu";
    EXPECT_FALSE(StoryGame::Video().IsVideoPlaying());
    g.game.Step(30);
    auto const withMenu = save("story-menu.png");
    // The same pixel is read with and without the menu. A summed channel difference above 0.1
    // means that the panel is drawn there.
    engine::Color const panel = withMenu->PixelAt(960, 700);
    engine::Color const under = withBar->PixelAt(960, 700);
    EXPECT_GT(std::abs(panel.r - under.r) + std::abs(panel.g - under.g) + std::abs(panel.b - under.b), 0.1f) << "the menu's panel covers the clip";

    // The point lies on the menu's continue button, 165 from the middle of the screen along y, so
    // moving the button in the template means changing it here.
    tap({ 960, 540 + 165 });
    ASSERT_TRUE(g.game.StepUntil([&] { return !menu->GetSceneObject().ActiveSelf(); })) << "continue closes the menu";
    g.game.Step(2);
    EXPECT_TRUE(StoryGame::Video().IsVideoPlaying());
}

}
