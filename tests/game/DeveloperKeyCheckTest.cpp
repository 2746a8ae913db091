/*
 * Boots the whole game in a harness, feeds it typed text and reads the outcome from the developer
 * flags, the labels on screen, the save file and the quit request. The fixture picks the developer
 * settings, steps the game through start-up and then opens the settings screen, since codes are
 * heard only there. Each typed text is followed by one frame, so a check right after it sees its
 * effect. The cases cover flag toggles and speeds, a build without developer settings, and the
 * delayed deletion of the save.
 */
#include "tests/support/TestRuntime.h"

#include "game/constants/DeveloperMode.h"
#include "game/generic/Initialization.h"
#include "game/manager/DataManager.h"
#include "game/constants/Constants.h"
#include "game/ui/setting/UISetting.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Application.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

namespace {

using testing_support::GameHarness;

// The game booted with the developer settings of a developer build (or the shipped ones), the settings
// screen standing open as far as the key check can tell.
struct KeyCheck {
    explicit KeyCheck(bool developerBuild)
    {
        // Must come before the first step, so that start-up already finds the developer settings
        // in the shared instance.
        if (developerBuild)
            DeveloperMode::LoadInstanceFrom("Fixtures/Developer/DeveloperBuild");
        game.Step(3);
        SetSettingOpen(true);
    }

    void SetSettingOpen(bool open)
    {
        auto& ui = UIInstanceManager::Instance();
        if (open)
            ui.Create<UISetting>(Constants::kPREFAB_SETTING_UI_SETTING);
        else
            ui.Destroy<UISetting>();
    }

    Initialization& startup() { return *game.Scene().FindWithTag("Initialization")->GetComponent<Initialization>(); }

    // The whole text arrives within a single frame, so a longer string such as "xw9" is judged
    // once, by its ending, not character by character.
    void Type(std::string const& text)
    {
        game.Platform().Type(text);
        game.Step();
    }

    bool Shows(std::string const& text)
    {
        // Walks the labels under each scene root and compares the complete text, so a label that
        // merely contains the words does not count.
        for (auto* root : game.Scene().Roots())
            for (auto* label : root->GetComponentsInChildren<engine::Label>())
                if (label->Text() == text)
                    return true;
        return false;
    }

    GameHarness game;
};

TEST(DeveloperKeyCheck, CodesSwitchFlagsAndSpeedOnlyInADeveloperBuild)
{
    KeyCheck check(true);
    DeveloperMode& developer = *DeveloperMode::Instance();
    ASSERT_TRUE(developer.IsDeveloperBuild());
    check.Type("s3");
    EXPECT_EQ(developer.GetUpSpeed(), 1) << "speeds need the speed flag";
    check.Type("u9");
    EXPECT_TRUE(developer.IsDevelopMode(DeveloperModeFlags::UpSpeed));
    EXPECT_TRUE(check.Shows("UpSpeed 적용"));
    check.Type("s3");
    EXPECT_EQ(developer.GetUpSpeed(), 3);
    EXPECT_TRUE(check.Shows("3배속 적용"));
    check.Type("xw9");
    EXPECT_TRUE(developer.IsDevelopMode(DeveloperModeFlags::WriteUserData)) << "only the last two characters count";
    // The same code that set the flag clears it again, so a code's effect depends on the state
    // before it.
    check.Type("u9");
    EXPECT_FALSE(developer.IsDevelopMode(DeveloperModeFlags::UpSpeed));
    EXPECT_TRUE(check.Shows("UpSpeed 해제"));

    check.SetSettingOpen(false);
    check.Type("d9");
    EXPECT_FALSE(developer.IsDevelopMode(DeveloperModeFlags::ShowStoryDebug)) << "it listens on the settings screen only";
}

TEST(DeveloperKeyCheck, AShippedBuildDoesNotListen)
{
    KeyCheck check(false);
    DeveloperMode& developer = *DeveloperMode::Instance();
    ASSERT_FALSE(developer.IsDeveloperBuild());
    check.Type("u9w9x9");
    EXPECT_FALSE(developer.IsDevelopMode(DeveloperModeFlags::UpSpeed));
    EXPECT_FALSE(developer.IsDevelopMode(DeveloperModeFlags::WriteUserData));
    // Six seconds at 60 frames each outlast the five-second countdown, so a deletion started by
    // "x9" would show up here as a quit request.
    check.game.Step(6 * 60);
    EXPECT_FALSE(engine::Application::IsQuitRequested());
}

TEST(DeveloperKeyCheck, TheDeleteCodeWarnsThenRemovesTheSaveAndCloses)
{
    KeyCheck check(true);
    check.game.Step(10);
    DataManager::Instance().SaveUserData();
    // Without this the later check that the file is gone would also pass if it had never been
    // written.
    ASSERT_TRUE(std::filesystem::exists(check.game.DataFolder() / "userdata.sav"));
    check.Type("x9");
    EXPECT_TRUE(check.Shows("5초후 유저데이터가 삭제됩니다. 원하시지 않는다면 지금 바로 게임을 꺼주세요"));
    check.game.Step(4 * 60);
    EXPECT_TRUE(std::filesystem::exists(check.game.DataFolder() / "userdata.sav")) << "five seconds to change one's mind";
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    // With the frame stepped by Type, 1 + 240 + 65 = 306 frames have passed, just beyond the 300
    // of five seconds.
    check.game.Step(60 + 5);
    EXPECT_FALSE(std::filesystem::exists(check.game.DataFolder() / "userdata.sav"));
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

}
