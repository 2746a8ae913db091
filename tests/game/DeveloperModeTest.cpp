/*
 * Checks the shared developer settings object on a bare runtime: how it is loaded, how its flag
 * bits combine, and when its debug console exists. Instance gives the shipped settings unless
 * LoadInstanceFrom has put another fixture in their place, and a failed load leaves no instance at
 * all. The console is tied to the flags: it is made by an explicit call and destroyed when a flag
 * is removed.
 */
#include "tests/support/TestRuntime.h"

#include "game/constants/DeveloperMode.h"

#include "engine/core/SceneObject.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TestRuntime;
using F = DeveloperModeFlags;

// None is left out because asking for no bits succeeds even in a release build, which would break
// the loop that expects false for each entry.
constexpr F kAll[] = { F::ShowDebugConsole, F::ShowAllMap, F::ShowStoryOption, F::WriteUserData, F::UpSpeed,
    F::ShowStoryDebug, F::MuteEffect, F::InGameCheat };

TEST(DeveloperMode, TheShippedSettingsAreAReleaseBuild)
{
    TestRuntime t;
    DeveloperMode* mode = DeveloperMode::Instance();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode, DeveloperMode::Instance()) << "loaded once";
    // Flags are asked one by one because a combined question already fails when a single bit is
    // missing, which would hide another bit that is set.
    for (F flag : kAll)
        EXPECT_FALSE(mode->IsDevelopMode(flag)) << engine::EnumName(flag);
    EXPECT_TRUE(mode->IsDevelopMode(F::None)) << "no bits asked, none missing";
    EXPECT_FALSE(mode->IsDeveloperBuild()) << "the developer key check stays unreachable";
    EXPECT_EQ(mode->Password().size(), 15u);
    EXPECT_EQ(mode->Salt().size(), DeveloperMode::kSALT_SIZE);
    EXPECT_EQ(mode->KeyCodes().Speed.size(), 5u);
    mode->Initialization();
    EXPECT_EQ(mode->DebugConsole(), nullptr);
    EXPECT_TRUE(t.Problems().empty());
}

TEST(DeveloperMode, FlagsAreAddedRemovedAndAskedBitwise)
{
    TestRuntime t;
    DeveloperMode& mode = *DeveloperMode::Instance();
    mode.AddDevelopMode(F::UpSpeed);
    mode.AddDevelopMode(F::MuteEffect);
    EXPECT_TRUE(mode.IsDevelopMode(F::UpSpeed));
    EXPECT_TRUE(mode.IsDevelopMode(F::MuteEffect));
    EXPECT_FALSE(mode.IsDevelopMode(F::WriteUserData));
    // 80 is 16 + 64, one bit for each flag added, so the second call kept the bit set by the
    // first.
    EXPECT_EQ(static_cast<int>(mode.Flags()), 80);
    mode.RemoveDevelopMode(F::UpSpeed);
    EXPECT_FALSE(mode.IsDevelopMode(F::UpSpeed));
    EXPECT_TRUE(mode.IsDevelopMode(F::MuteEffect));

    mode.AddDevelopMode(F::ShowAllMap);
    // The bit is stored, yet the query below still answers false, so Flags and IsDevelopMode can
    // disagree for this flag.
    EXPECT_EQ(static_cast<int>(mode.Flags()) & 2, 2);
    EXPECT_FALSE(mode.IsDevelopMode(F::ShowAllMap)) << "the whole-map switch is never on";

    mode.SetUpSpeed(4);
    EXPECT_EQ(mode.GetUpSpeed(), 4);
    EXPECT_EQ(mode.DebugConsole(), nullptr) << "no console without its flag";
}

TEST(DeveloperMode, TheDebugConsoleFollowsItsFlag)
{
    TestRuntime t;
    DeveloperMode& mode = *DeveloperMode::LoadInstanceFrom("Fixtures/Developer/DeveloperConsole");
    EXPECT_TRUE(mode.IsDeveloperBuild());
    EXPECT_EQ(mode.GetUpSpeed(), 3);
    EXPECT_EQ(mode.KeyCodes().Speed[4], "e5");
    EXPECT_EQ(mode.DebugConsole(), nullptr) << "made at start-up, not by loading";

    mode.AddInGameDebugConsole();
    engine::SceneObject* console = mode.DebugConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->Name(), "InGameDebugConsole");
    EXPECT_EQ(console->GetTransform().LocalPosition().x, 0) << "placed at the origin";
    // The raw pointer dangles once the console is destroyed, whereas this handle then tests false,
    // so the check after the removal goes through it.
    engine::Ref<engine::SceneObject> handle(console);

    mode.AddDevelopMode(F::UpSpeed);
    EXPECT_EQ(mode.DebugConsole(), console) << "still the one console";
    mode.AddInGameDebugConsole();
    // A second console would be another root object, so a count of one shows that the repeated
    // call created nothing.
    EXPECT_EQ(t.Scene().Roots().size(), 1u);

    // The flag removed is not the console's own: that one stays set, as the last check shows,
    // although the console is gone.
    mode.RemoveDevelopMode(F::UpSpeed);
    EXPECT_FALSE(handle) << "removing any flag destroys the console at once";
    EXPECT_EQ(mode.DebugConsole(), nullptr);
    EXPECT_TRUE(mode.IsDevelopMode(F::ShowDebugConsole));
}

TEST(DeveloperMode, MissingOrInvalidSettingsLeaveNoInstanceAndNeverLogTheSecrets)
{
    TestRuntime t;
    EXPECT_EQ(DeveloperMode::LoadInstanceFrom("Fixtures/Developer/Nowhere"), nullptr);
    EXPECT_EQ(DeveloperMode::Instance(), nullptr);
    EXPECT_EQ(DeveloperMode::LoadInstanceFrom("Fixtures/Developer/ShortSalt"), nullptr);
    // An empty problem list would let the loop below pass without examining a line, so the refused
    // load must have logged something first.
    ASSERT_FALSE(t.Problems().empty());
    for (auto const& line : t.Problems())
        EXPECT_EQ(line.find("secret-value-xy"), std::string::npos);
}

}
