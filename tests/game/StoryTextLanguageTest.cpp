/*
 * Saves one of three language names as the player's preference in a fresh game, steps it three
 * times and checks that a line holding all three texts returns the matching one.
 */
#include "tests/support/TestRuntime.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/preference/PreferenceManager.h"
#include "game/data/table/ScriptData.h"

#include <gtest/gtest.h>

namespace {

using testing_support::GameHarness;

TEST(StoryTexts, FollowThePlayersLanguageOnceTheSaveIsLoaded)
{
    struct Case {
        char const* language;
        char const* expected;
    };
    for (Case const c : { Case { "Korean", "안녕" }, Case { "English", "Hello" }, Case { "Japanese", "こんにちは" } }) {
        GameHarness game;
        // Has to come before the steps below, so that they already run with the saved language.
        Varnock::PreferenceManager::Instance().SaveString(Varnock::LocalizationSettings::kPREFERENCE_KEY, c.language);
        game.Step(3);
        ScriptData line;
        line.KOREAN = "안녕";
        line.ENGLISH = "Hello";
        line.JAPANESE = "こんにちは";
        EXPECT_EQ(line.GetScript(), c.expected) << c.language;
    }
}

}
