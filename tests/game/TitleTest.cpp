/*
 * Steps the game frame by frame through its title screen and checks the splash timing, the
 * hand-over to the lobby, the back key and a title without logos. Each test builds its own harness
 * and steps two frames before it touches the title. Progress that cannot be seen on screen is read
 * from the start-up trace, and the frame counts follow from the title's own fade and hold times.
 */
#include "tests/support/ScreenProbe.h"
#include "tests/support/TestRuntime.h"

#include "framework/ui/UIInstanceManager.h"
#include "game/generic/Initialization.h"
#include "framework/resource/ResourceManager.h"
#include "game/manager/LocalContentBundleSource.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/ui/lobby/UILobby.h"
#include "game/ui/title/UITitle.h"

#include <gtest/gtest.h>

namespace {

using testing_support::GameHarness;

Initialization& StartupOf(GameHarness& game)
{
    return *game.Scene().FindWithTag("Initialization")->GetComponent<Initialization>();
}

bool Traced(GameHarness& game, std::string const& step)
{
    auto const& trace = StartupOf(game).StartupTrace();
    return std::find(trace.begin(), trace.end(), step) != trace.end();
}

// Frames of 1/60 s in one logo: fade in, hold, fade out.
constexpr int kFramesPerLogo = static_cast<int>((UITitle::kFADE_SECONDS * 2 + UITitle::kHOLD_SECONDS) * 60);

TEST(Title, TheStartUpOpensTheTitleAndMovesItOnAfterBothLogos)
{
    GameHarness game;
    // The lobby it hands over to reads the content at once.
    Varnock::ResourceManager::Instance().SetBundleSource(LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR));
    game.Step(2);
    auto* title = UIInstanceManager::Instance().GetObject<UITitle>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(testing_support::ScreenProbe(*title).Object("Splash")->ActiveSelf()) << "the splash shows";
    EXPECT_TRUE(Traced(game, "DataManager"));

    // Two logos of 2.4 s are 288 frames. With the two frames above this makes 270, a little short
    // of the end, and the 30 below carry the splash past it.
    game.Step(2 * kFramesPerLogo - 20);
    EXPECT_FALSE(title->IsFinishSplash()) << "two logos take 4.8 s";
    EXPECT_FALSE(Traced(game, "TitleMoveNext"));
    game.Step(30);
    EXPECT_TRUE(Traced(game, "SplashFinished"));
    EXPECT_TRUE(Traced(game, "TitleMoveNext"));
    EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UITitle>()) << "the title closes when it moves on";
    EXPECT_TRUE(UIInstanceManager::Instance().IsCreated<UILobby>()) << "and hands over to the lobby";
    EXPECT_TRUE(UIInstanceManager::Instance().IsCreated<UIBundle>()) << "under the download screen";
    ASSERT_TRUE(game.StepUntil([] { return !UIInstanceManager::Instance().IsCreated<UIBundle>(); })) << "which closes once the content is ready";
    for (auto const& problem : game.Problems())
        ADD_FAILURE() << problem;
}

TEST(Title, TheSecondLogoAppearsOnlyAfterTheFirstHasFadedOut)
{
    GameHarness game;
    game.Step(2);
    auto* title = UIInstanceManager::Instance().GetObject<UITitle>();
    ASSERT_NE(title, nullptr);
    auto* icon = game.Scene().Find("UICanvas/UITitle/Splash/Icon")->GetComponent<engine::Image>();
    ASSERT_NE(icon, nullptr);
    // A logo's fades are equally long, so half its frames land in the middle of the hold, where
    // the icon is opaque.
    game.Step(kFramesPerLogo / 2);
    EXPECT_GT(icon->Alpha(), 0.9f) << "the first logo is held";
    auto const* first = icon->GetSprite().get();
    // Stops about three frames before the first logo's time is up, when the icon is nearly
    // transparent but the sprite has not been swapped.
    game.Step(kFramesPerLogo / 2 - 3);
    EXPECT_LT(icon->Alpha(), 0.1f);
    EXPECT_EQ(icon->GetSprite().get(), first) << "still the first logo while it fades out";
    // Runs a few frames past the middle of the second logo, so its fade-in is over.
    game.Step(kFramesPerLogo / 2 + 6);
    EXPECT_GT(icon->Alpha(), 0.5f);
    EXPECT_NE(icon->GetSprite().get(), first);
}

TEST(Title, TheBackKeyDuringTheSplashDoesNothing)
{
    GameHarness game;
    game.Step(2);
    ASSERT_TRUE(UIInstanceManager::Instance().IsCreated<UITitle>());
    // The 50 frames stay well inside the first logo's 144, so a splash that is gone afterwards was
    // closed by the key and not by time.
    for (int i = 0; i < 5; ++i) {
        game.PressBack();
        game.Step(10);
    }
    auto* title = UIInstanceManager::Instance().GetObject<UITitle>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(testing_support::ScreenProbe(*title).Object("Splash")->ActiveSelf()) << "the splash shows";
}

TEST(Title, WithoutLogosTheSplashIsOverAtOnce)
{
    GameHarness game;
    game.Step(2);
    // The title made by the start-up goes first, and a frame passes before another one is created
    // from the fixture.
    UIInstanceManager::Instance().Destroy<UITitle>();
    game.Step();
    UITitle* created = nullptr;
    UIInstanceManager::Instance().Create<UITitle>([&](UITitle* title) { created = title; }, "Fixtures/Title/NoLogos");
    // The callback must have run before Create returns. No frame is stepped after it, so the
    // splash has to be finished from the start.
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsFinishSplash());
}

}
