#include "tests/game/StoryTestSupport.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"

#include "game/constants/SharedEnums.h"
#include "game/ui/story/UIStoryFavor.h"
#include "engine/ui/ParticleSystem.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/text/TextManager.h"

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

    bool StepUntilDone() { return g.game.StepUntil([] { return !Favor()->IsPlayingFavor(); }); }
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
        EXPECT_TRUE(Favor()->IsPlayingFavor());
        EXPECT_EQ(FavorText(), c.text);
        EXPECT_EQ(NameText(), Varnock::TextManager::Instance().GetBundleText(c.row.CHAR_CODE));
        EXPECT_FALSE(NameText().empty());
        EXPECT_NE(Probe().Sprite("Toast/Profile"), "") << "the character's favor picture";
        // The template's colours: gold for a rise, blue for a fall.
        engine::Label* favor = Probe().Get<engine::Label>("Toast/TextGroup/Favor");
        ASSERT_NE(favor, nullptr);
        EXPECT_EQ(favor->Color(), *engine::RichText::ParseColor(c.isMinus ? "#8FB4FF" : "#FFC857"));

        engine::ParticleSystem* burst = c.isMinus ? Favor()->DownParticle() : Favor()->UpParticle();
        engine::ParticleSystem* other = c.isMinus ? Favor()->UpParticle() : Favor()->DownParticle();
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
    engine::ParticleSystem& burst = *Favor()->UpParticle();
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
    EXPECT_EQ(Favor()->QueueOfRewardData().size(), 2u);

    engine::VideoPlayer& player = Player();
    Favor()->OnTimeHandler(player, 0.9f);
    EXPECT_FALSE(Favor()->IsPlayingFavor());
    Favor()->OnTimeHandler(player, 1.0f);
    EXPECT_TRUE(Favor()->IsPlayingFavor());
    EXPECT_EQ(FavorText(), "+2");
    EXPECT_EQ(Favor()->QueueOfRewardData().size(), 1u);

    // The second is due while the first still runs: it waits for the first step after the first has ended.
    Favor()->OnTimeHandler(player, 4.5f);
    EXPECT_EQ(Favor()->QueueOfRewardData().size(), 1u);
    EXPECT_EQ(FavorText(), "+2");
    ASSERT_TRUE(StepUntilDone());

    // A seek back before the first change does not bring it back.
    Favor()->OnTimeHandler(player, 0.5f);
    EXPECT_FALSE(Favor()->IsPlayingFavor());
    EXPECT_EQ(Favor()->QueueOfRewardData().size(), 1u);
    Favor()->OnTimeHandler(player, 4.6f);
    EXPECT_TRUE(Favor()->IsPlayingFavor());
    EXPECT_EQ(FavorText(), "+1");
    EXPECT_TRUE(Favor()->QueueOfRewardData().empty());
}

TEST_F(FavorScreen, AnEpisodeWithoutChangesLeavesTheScreenHidden)
{
    g.Story().SetStoryData(StoryNodes::Get(10100), 1);
    ASSERT_TRUE(g.Story().GetRewardData()->empty()) << g.Story().GetRewardData()->size();
    Favor()->PlayFavor();
    EXPECT_FALSE(Visible());
    EXPECT_TRUE(Favor()->QueueOfRewardData().empty());
}

TEST_F(FavorScreen, AChatReplysChangesFollowOneAnotherInsteadOfOverwritingEachOther)
{
    Favor()->PlayFavor({ Row(0, kTYPE::UP, kLEVEL::LEVEL1, 2, 1), Row(0, kTYPE::UP, kLEVEL::LEVEL1, 3, 2), Row(0, kTYPE::DOWN, kLEVEL::LEVEL1, 4, -1) });
    std::vector<std::string> seen;
    ASSERT_TRUE(g.game.StepUntil([&] {
        std::string const shown = NameText() + " " + FavorText();
        if (seen.empty() || seen.back() != shown)
            seen.push_back(shown);
        return !Favor()->IsPlayingFavor();
    }));
    EXPECT_EQ(seen, (std::vector<std::string> { "Go Haneul +1", "Park Seoyun +2", "Dong Ijun -1" }));
}

TEST_F(FavorScreen, EveryClipsEarlyStartClearsWhatThePreviousClipLeft)
{
    g.Play(10700);
    ASSERT_TRUE(g.game.StepUntil([] { return Favor()->IsPlayingFavor(); })) << "the first change shows at 1.0 s";
    EXPECT_GE(g.Video().GetVideoTime(), 1.0);
    EXPECT_EQ(Favor()->QueueOfRewardData().size(), 1u);

    // The next clip starts while the toast runs and a change still waits.
    Favor()->OnFinishHandler(Player());
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(Favor()->IsPlayingFavor());
    EXPECT_TRUE(Favor()->QueueOfRewardData().empty());
    g.game.Step(60);
    EXPECT_FALSE(Favor()->IsPlayingFavor()) << "the stopped toast never ends later and frees the next";

    g.Director().ExitEpisode();
    EXPECT_FALSE(VideoPlayerManager::OnPreStartHandler().Contains(engine::HandlerKey::Of(Favor(), &UIStoryFavor::OnFinishHandler)));
}

TEST_F(FavorScreen, TheToastShowsOverThePlayingClip)
{
    g.Play(10300);
    ASSERT_TRUE(g.game.StepUntil([] { return Favor()->UpParticle()->EmittedCount() > 20; }));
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
