/*
 * Starts the game on a save file it cannot read and follows the question put to the player. The
 * title has to wait for the answer even when its splash is over: starting over makes new user data
 * and lets the title move on, quitting ends the game without making any. The bad file must be
 * written after the harness exists, which supplies the data folder, and before the first step,
 * since the save is read during the frames that follow.
 */
#include "tests/support/TestRuntime.h"

#include "framework/popup/PopupManager.h"
#include "framework/popup/UITitlePopup.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/generic/Initialization.h"
#include "game/manager/DataManager.h"
#include "game/ui/title/UITitle.h"

#include "engine/core/Application.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testing_support::GameHarness;

bool Traced(GameHarness& game, std::string const& step)
{
    auto const& trace = game.Scene().FindWithTag("Initialization")->GetComponent<Initialization>()->StartupTrace();
    return std::find(trace.begin(), trace.end(), step) != trace.end();
}

// Returns the first visible button with exactly this text, or null. Hidden buttons are skipped
// because they stay in the popup's list, and the tests use null as proof that a label is not
// offered.
UIPopupButton* ButtonWithText(UITitlePopup& popup, std::string const& text)
{
    for (auto* button : popup.m_ButtonList)
        if (button->GetSceneObject().ActiveInHierarchy())
            if (auto* label = button->m_ButtonText.Get(); label && label->Text() == text)
                return button;
    return nullptr;
}

TEST(UnreadableSave, TheQuestionHoldsTheTitleUntilThePlayerStartsOver)
{
    GameHarness game;
    // A save that no key decrypts, and no backup.
    std::ofstream(game.DataFolder() / "userdata.sav") << "not a save at all";
    // The temporary stream above is closed at the end of its statement, so the file is complete
    // before these frames read it.
    game.Step(3);
    auto& popups = PopupManager::Instance();
    ASSERT_TRUE(popups.IsActivePopup()) << "the player is asked";
    // Looked up in the scene: asking the manager for its popup would start a refill.
    UITitlePopup& popup = *game.Scene().FindObjectOfType<UITitlePopup>(true);
    auto& texts = Varnock::TextManager::Instance();
    EXPECT_EQ(popup.m_LabelTextTitle->Text(), texts.GetLocalText(DataManager::kTEXT_UNREADABLE_SAVE_TITLE));
    EXPECT_EQ(popup.m_LabelText->Text(), texts.GetLocalText(DataManager::kTEXT_UNREADABLE_SAVE_BODY));
    EXPECT_FALSE(DataManager::Instance().HasUserData());

    // Past the whole splash, and the back key pressed: the question stays and the title waits.
    game.Step(6 * 60);
    game.PressBack();
    game.Step(30);
    EXPECT_TRUE(popups.IsActivePopup());
    EXPECT_TRUE(Traced(game, "SplashFinished"));
    // The finished splash together with the missing step shows that the question, and not the
    // splash, is holding the title.
    EXPECT_FALSE(Traced(game, "TitleMoveNext"));

    // The buttons name what they do: a plain "Cancel" here would quit the game without saying so.
    EXPECT_EQ(ButtonWithText(popup, texts.GetLocalText(5301)), nullptr);
    // 5301 and 5300 are the labels of an ordinary yes/no question, as the end of this test shows.
    EXPECT_EQ(ButtonWithText(popup, texts.GetLocalText(5300)), nullptr);
    EXPECT_NE(ButtonWithText(popup, texts.GetLocalText(DataManager::kTEXT_UNREADABLE_SAVE_QUIT)), nullptr);
    UIPopupButton* startOver = ButtonWithText(popup, texts.GetLocalText(DataManager::kTEXT_UNREADABLE_SAVE_START_OVER));
    ASSERT_NE(startOver, nullptr);
    startOver->OnTouchButton();
    game.Step(60);
    EXPECT_TRUE(DataManager::Instance().HasUserData()) << "a first-run save";
    EXPECT_TRUE(Traced(game, "TitleMoveNext"));
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    EXPECT_TRUE(std::filesystem::exists(game.DataFolder() / "userdata.sav.bad")) << "the unreadable file is kept aside";

    // Other questions keep their own buttons.
    PopupManager::Instance().ShowLocalYesNoPopup(5506, 5505, false, {}, {});
    // The popup object is the same one as before, so the labels set for the save question must
    // have given way to the usual pair.
    EXPECT_NE(ButtonWithText(popup, texts.GetLocalText(5301)), nullptr);
    EXPECT_NE(ButtonWithText(popup, texts.GetLocalText(5300)), nullptr);
}

TEST(UnreadableSave, QuittingClosesTheGame)
{
    GameHarness game;
    std::ofstream(game.DataFolder() / "userdata.sav") << "not a save at all";
    game.Step(3);
    auto& popups = PopupManager::Instance();
    ASSERT_TRUE(popups.IsActivePopup());
    auto& texts = Varnock::TextManager::Instance();
    UIPopupButton* quit = ButtonWithText(*game.Scene().FindObjectOfType<UITitlePopup>(true), texts.GetLocalText(DataManager::kTEXT_UNREADABLE_SAVE_QUIT));
    ASSERT_NE(quit, nullptr);
    quit->OnTouchButton();
    game.Step(60);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    // Quitting must not make a first-run save on the way out, as starting over does.
    EXPECT_FALSE(DataManager::Instance().HasUserData());
}

}
