#include "tests/game/StoryTestSupport.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"

#include "game/constants/SharedEnums.h"
#include "game/ui/story/UIStoryFavor.h"
#include "engine/ui/ParticleSystem.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/text/TextManager.h"

#include "engine/core/Transform.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichText.h"

#include <cstdlib>
#include <filesystem>

namespace {

using namespace story_testing;
using kTYPE = RewardData::kTYPE;
using kLEVEL = RewardData::kLEVEL_DIRECTION;

RewardData Row(float time, kTYPE type, kLEVEL level, int charCode, int qty)
{
    return RewardData { .TIME = time, .TYPE = type, .LEVEL = level, .CHAR_CODE = charCode, .QTY = qty };
}

class FavorScreen : public ::testing::Test {
protected:
    StoryGame g { engine::ScriptedVideoPlayer::Script { .length = 12, .frameRate = 30 } };

    void SetUp() override
    {
        Varnock::LocalizationSettings::Instance().SetLanguage("English");
        ASSERT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile(kBUNDLE::Scripts, "Scripts/STRING_SERVER", ".json", true, true));
        ASSERT_NE(Favor(), nullptr) << "the director made the favor screen";
    }

    static UIStoryFavor* Favor() { return StoryGame::Director().GetStoryObject<UIStoryFavor>(); }
    engine::VideoPlayer& Player() { return *g.Scripted(); }
    static bool Visible() { return Favor()->GetSceneObject().ActiveSelf(); }
    static testing_support::ScreenProbe Probe() { return testing_support::ScreenProbe(*Favor()); }
    static std::string FavorText() { return Probe().Text("Toast/TextGroup/Favor"); }
    static std::string NameText() { return Probe().Text("Toast/TextGroup/Name"); }
    static float ToastAlpha()
    {
        engine::CanvasGroup* group = Probe().Get<engine::CanvasGroup>("Toast");
        return group ? group->Alpha() : -1;
    }
    engine::NullAudioDevice& Device() { return dynamic_cast<engine::NullAudioDevice&>(g.game.Runtime().Audio().Device()); }

    int Played(std::string const& clip)
    {
        int count = 0;
        for (auto const& play : Device().Plays())
            count += play.clip.find(clip) != std::string::npos;
        return count;
    }

    static engine::ParticleSystem* Burst(bool isMinus)
    {
        return Probe().Get<engine::ParticleSystem>(isMinus ? "Toast/DownParticle" : "Toast/UpParticle");
    }
    // A toast is on screen from its first step until it has faded out again.
    static bool ToastOnScreen() { return Visible() && ToastAlpha() > 0; }
    // The template's place of the toast off the left edge, where it slides in from and back to.
    static constexpr float kOUT_X = -140;
    // Faded out and slid back out: the toast's last step.
    static bool ToastOver()
    {
        engine::RectTransform* toast = Probe().Get<engine::RectTransform>("Toast");
        return ToastAlpha() == 0 && toast && toast->AnchoredPosition().x <= kOUT_X + 0.01f;
    }
    bool StepUntilShown() { return g.game.StepUntil([] { return ToastOnScreen(); }); }
    // The toast in progress comes up (if it has not yet) and goes. Its end may come a step after its last
    // picture (the slide and the whole toast end at the same time, give or take a rounding), so one more
    // step lets the next change through.
    bool StepUntilDone()
    {
        if (!StepUntilShown() || !g.game.StepUntil([] { return ToastOver(); }))
            return false;
        g.game.Step();
        return true;
    }
    // Steps a second and tells whether a toast came up in it.
    bool AnyToastWithin1s()
    {
        bool shown = false;
        g.game.StepFrames([&] { return (shown = shown || ToastOnScreen()); }, 60);
        return shown;
    }
};

TEST_F(FavorScreen, SignColourSoundPunchAndBurstFollowTheDirectionOfTheChange)
{
    struct Case {
        RewardData row;
        char const* text;
        bool isMinus;
        int burst;
    };
    // Zero is no decrease; a DOWN row is a decrease whatever the sign of its number.
    for (Case const c : { Case { Row(0, kTYPE::DEFAULT, kLEVEL::LEVEL1, 2, 0), "0", false, 5 },
             Case { Row(0, kTYPE::DOWN, kLEVEL::LEVEL2, 3, 5), "+5", true, 15 },
             Case { Row(0, kTYPE::DEFAULT, kLEVEL::DEFAULT, 4, -3), "-3", true, 15 },
             Case { Row(0, kTYPE::UP, kLEVEL::LEVEL2, 5, 3), "+3", false, 20 },
             Case { Row(0, kTYPE::UP, kLEVEL::LEVEL3, 6, 2), "+2", false, 35 },
             Case { Row(0, kTYPE::DOWN, kLEVEL::LEVEL3, 2, -1), "-1", true, 25 } }) {
        SCOPED_TRACE(c.text);
        int const ups = Played("UP");
        int const downs = Played("DOWN");
        Favor()->PlayFavor({ c.row });
        EXPECT_TRUE(Visible());
        EXPECT_EQ(FavorText(), c.text);
        EXPECT_EQ(NameText(), Varnock::TextManager::Instance().GetBundleText(c.row.CHAR_CODE));
        EXPECT_FALSE(NameText().empty());
        EXPECT_NE(Probe().Sprite("Toast/Profile"), "") << "the character's favor picture";
        // The template's colours: gold for a rise, blue for a fall.
        engine::Label* favor = Probe().Get<engine::Label>("Toast/TextGroup/Favor");
        ASSERT_NE(favor, nullptr);
        EXPECT_EQ(favor->Color(), *engine::RichText::ParseColor(c.isMinus ? "#8FB4FF" : "#FFC857"));

        engine::ParticleSystem* burst = Burst(c.isMinus);
        engine::ParticleSystem* other = Burst(!c.isMinus);
        ASSERT_NE(burst, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_FLOAT_EQ(burst->RateMultiplier(), static_cast<float>(c.burst));
        ASSERT_TRUE(g.game.StepUntil([&] { return burst->IsAlive(); })) << "the burst plays once the background has grown";
        EXPECT_FALSE(other->IsAlive());
        g.game.Step(5);
        EXPECT_EQ(Played("UP") - ups, c.isMinus ? 0 : 1);
        EXPECT_EQ(Played("DOWN") - downs, c.isMinus ? 1 : 0);
        ASSERT_TRUE(StepUntilDone());
        EXPECT_FLOAT_EQ(ToastAlpha(), 0) << "faded out at the end";
    }
}

TEST_F(FavorScreen, TheStrongerTheChangeTheMoreSparksFly)
{
    ASSERT_NE(Burst(false), nullptr);
    engine::ParticleSystem& burst = *Burst(false);
    auto const sparks = [&](float multiplier) {
        burst.SetRateMultiplier(multiplier);
        burst.Play();
        for (int frame = 0; frame < 120; ++frame)
            burst.Simulate(1 / 60.f);
        EXPECT_FALSE(burst.IsAlive()) << "the burst ends by itself";
        return burst.EmittedCount();
    };
    int const weak = sparks(5);
    int const strong = sparks(35);
    EXPECT_GT(weak, 0);
    EXPECT_GE(strong, weak * 6);
}

TEST_F(FavorScreen, ChangesShowOneAfterAnotherFromTheirClipTimesAndASeekDoesNotReloadThem)
{
    // The demo's choice leads to 10700 with a change at 1.0 s and one at 4.0 s.
    g.Story().SetStoryData(StoryNodes::Get(10700), 1);
    ASSERT_EQ(g.Story().GetRewardData()->size(), 2u);
    Favor()->PlayFavor();
    EXPECT_TRUE(Visible());
    EXPECT_FLOAT_EQ(ToastAlpha(), 0) << "shown transparent until the first change is due";

    engine::VideoPlayer& player = Player();
    Favor()->OnTimeHandler(player, 0.9f);
    EXPECT_FALSE(AnyToastWithin1s()) << "not due yet";
    Favor()->OnTimeHandler(player, 1.0f);
    EXPECT_EQ(FavorText(), "+2");
    ASSERT_TRUE(StepUntilShown());

    // The second is due while the first still runs: it waits for the first step after the first has ended.
    Favor()->OnTimeHandler(player, 4.5f);
    EXPECT_EQ(FavorText(), "+2");
    ASSERT_TRUE(StepUntilDone());
    EXPECT_EQ(FavorText(), "+2") << "the time handler, not the end of the toast, brings the next";

    // A seek back before the first change does not bring it back.
    Favor()->OnTimeHandler(player, 0.5f);
    EXPECT_FALSE(AnyToastWithin1s());
    EXPECT_EQ(FavorText(), "+2");
    Favor()->OnTimeHandler(player, 4.6f);
    EXPECT_EQ(FavorText(), "+1");
    ASSERT_TRUE(StepUntilDone());

    // Both shown: nothing is left to come.
    Favor()->OnTimeHandler(player, 11.f);
    EXPECT_FALSE(AnyToastWithin1s());
    EXPECT_EQ(FavorText(), "+1");
}

TEST_F(FavorScreen, AnEpisodeWithoutChangesLeavesTheScreenHidden)
{
    g.Story().SetStoryData(StoryNodes::Get(10100), 1);
    ASSERT_TRUE(g.Story().GetRewardData()->empty()) << g.Story().GetRewardData()->size();
    Favor()->PlayFavor();
    EXPECT_FALSE(Visible());
    Favor()->OnTimeHandler(Player(), 11.f);
    EXPECT_FALSE(AnyToastWithin1s());
}

TEST_F(FavorScreen, AChatReplysChangesFollowOneAnotherInsteadOfOverwritingEachOther)
{
    Favor()->PlayFavor({ Row(0, kTYPE::UP, kLEVEL::LEVEL1, 2, 1), Row(0, kTYPE::UP, kLEVEL::LEVEL1, 3, 2), Row(0, kTYPE::DOWN, kLEVEL::LEVEL1, 4, -1) });
    std::vector<std::string> seen;
    bool lastUp = false;
    ASSERT_TRUE(g.game.StepUntil([&] {
        std::string const shown = NameText() + " " + FavorText();
        if (seen.empty() || seen.back() != shown)
            seen.push_back(shown);
        lastUp = lastUp || (seen.size() == 3 && ToastOnScreen());
        return lastUp && ToastOver();
    })) << testing::PrintToString(seen);
    EXPECT_FALSE(AnyToastWithin1s()) << "three changes, three toasts";
    EXPECT_EQ(seen, (std::vector<std::string> { "Go Haneul +1", "Park Seoyun +2", "Dong Ijun -1" }));
}

TEST_F(FavorScreen, EveryClipsEarlyStartClearsWhatThePreviousClipLeft)
{
    g.Play(10700);
    ASSERT_TRUE(g.game.StepUntil([] { return ToastOnScreen(); })) << "the first change shows at 1.0 s";
    EXPECT_GE(g.Video().GetVideoTime(), 1.0);
    EXPECT_EQ(FavorText(), "+2");

    // The next clip starts while the toast runs and a change still waits.
    Favor()->OnFinishHandler(Player());
    EXPECT_FALSE(Visible());
    Favor()->OnTimeHandler(Player(), 4.5f);
    EXPECT_FALSE(AnyToastWithin1s()) << "the waiting change went with its clip";
    EXPECT_EQ(FavorText(), "+2");

    // The stopped toast does not hold back the next one.
    Favor()->PlayFavor({ Row(0, kTYPE::UP, kLEVEL::LEVEL1, 2, 7) });
    EXPECT_EQ(FavorText(), "+7");
    EXPECT_TRUE(StepUntilDone());

    g.Director().ExitEpisode();
    EXPECT_FALSE(VideoPlayerManager::OnPreStartHandler().Contains(engine::HandlerKey::Of(Favor(), &UIStoryFavor::OnFinishHandler)));
}

TEST_F(FavorScreen, TheToastShowsOverThePlayingClip)
{
    g.Play(10300);
    ASSERT_NE(Burst(false), nullptr);
    ASSERT_TRUE(g.game.StepUntil([] { return Burst(false)->EmittedCount() > 20; }));
    g.Video().Pause();
    auto const frame = testing_support::RenderFrame(g.game);
    ASSERT_TRUE(frame->IsReady());
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        frame->SavePng(std::filesystem::path(folder) / "story-favor.png");
    // The toast's dark pill stands in the upper left, over the clip's black.
    EXPECT_EQ(FavorText(), "+3");
    int lit = 0;
    for (int y = 800; y < 1000; y += 4)
        for (int x = 60; x < 580; x += 4) {
            engine::Color const c = frame->PixelAt(x, y);
            lit += (c.r + c.g + c.b) > 0.3f;
        }
    EXPECT_GT(lit, 100);
}

}
