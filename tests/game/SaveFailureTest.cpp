#include "tests/support/ShownToasts.h"
#include "tests/support/TestRuntime.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/popup/PopupManager.h"
#include "framework/popup/UITitlePopup.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/text/TextManager.h"
#include "game/manager/DataManager.h"

#include "engine/core/Application.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using testing_support::GameHarness;

// The game booted in the language given, with its save folder taken by a plain file of the same name, so
// that no save can reach the disk (the preferences stay where they were).
struct BlockedSaveFolder {
    explicit BlockedSaveFolder(std::string const& language)
    {
        Varnock::PreferenceManager::Instance().SaveString(Varnock::LocalizationSettings::kPREFERENCE_KEY, language);
        std::ofstream(Blocker()) << "a file where the save folder should be";
        engine::Application::SetDataPath(Folder());
    }
    ~BlockedSaveFolder() { engine::Application::SetDataPath(game.DataFolder()); }

    std::filesystem::path Blocker() const { return game.DataFolder() / "saves"; }
    std::filesystem::path Folder() const { return Blocker() / "data"; }

    void Unblock()
    {
        std::filesystem::remove(Blocker());
        std::filesystem::create_directories(Folder());
    }
    void Block()
    {
        std::filesystem::remove_all(Blocker());
        std::ofstream(Blocker()) << "a file where the save folder should be";
    }

    // A change of the save, which writes it.
    static void Change() { DataManager::Instance().AddItemQty(50, 1); }
    bool Settle() { return game.StepUntil([] { return DataManager::Instance().WaitForSaves(std::chrono::milliseconds(0)); }); }

    UITitlePopup& Popup() { return *game.Scene().FindObjectOfType<UITitlePopup>(true); }
    void Close()
    {
        for (auto* button : Popup().m_ButtonList)
            if (button->GetSceneObject().ActiveInHierarchy()) {
                button->OnTouchButton();
                break;
            }
        game.Step(60);
    }

    GameHarness game;
};

struct LanguageCase {
    std::string language;
    std::string title;
};

class SaveFailure : public testing::TestWithParam<LanguageCase> { };

TEST_P(SaveFailure, ThePlayerIsToldInTheirLanguageOncePerRunOfFailures)
{
    BlockedSaveFolder g(GetParam().language);
    g.game.Step(3);
    ASSERT_TRUE(DataManager::Instance().HasUserData()) << "nothing on the disk: a first run";
    BlockedSaveFolder::Change();
    ASSERT_TRUE(g.Settle());
    g.game.Step(2);

    auto& popups = PopupManager::Instance();
    ASSERT_TRUE(popups.IsActivePopup()) << "the failed save is reported to the player";
    auto& texts = Varnock::TextManager::Instance();
    EXPECT_EQ(g.Popup().m_LabelTextTitle->Text(), GetParam().title);
    EXPECT_EQ(g.Popup().m_LabelText->Text(), texts.GetLocalText(DataManager::kTEXT_SAVE_FAILED_BODY));
    EXPECT_FALSE(texts.GetLocalText(DataManager::kTEXT_SAVE_FAILED_BODY).empty());
    g.Close();
    EXPECT_FALSE(popups.IsActivePopup());

    // Every change saves again; the player is not asked to close the same notice each time.
    BlockedSaveFolder::Change();
    ASSERT_TRUE(g.Settle());
    g.game.Step(2);
    EXPECT_FALSE(popups.IsActivePopup());
    EXPECT_TRUE(DataManager::Instance().GetItemQty(50) == 2) << "progress stays in memory for the next save";

    // Once a save gets through, a new failure is news again.
    g.Unblock();
    BlockedSaveFolder::Change();
    ASSERT_TRUE(g.Settle());
    g.game.Step(2);
    EXPECT_FALSE(popups.IsActivePopup());
    EXPECT_TRUE(std::filesystem::is_regular_file(g.Folder() / "userdata.sav"));
    g.Block();
    BlockedSaveFolder::Change();
    ASSERT_TRUE(g.Settle());
    g.game.Step(2);
    EXPECT_TRUE(popups.IsActivePopup());
}

INSTANTIATE_TEST_SUITE_P(Languages, SaveFailure,
    testing::Values(LanguageCase { "English", "Progress not saved" }, LanguageCase { "Korean", "저장 실패" }),
    [](auto const& param) { return param.param.language; });

// A question already open (here the quit question) is not replaced: the failure comes as a toast instead.
TEST(SaveFailureNotice, DoesNotTakeOverAnOpenQuestion)
{
    BlockedSaveFolder g("English");
    g.game.Step(3);
    bool answered = false;
    PopupManager::Instance().ShowLocalYesNoPopup(5506, 5505, false, [&] { answered = true; }, {});
    BlockedSaveFolder::Change();
    ASSERT_TRUE(g.Settle());
    g.game.Step(2);
    auto& texts = Varnock::TextManager::Instance();
    EXPECT_EQ(g.Popup().m_LabelText->Text(), texts.GetLocalText(5506)) << "the open question stays";
    EXPECT_TRUE(testing_support::IsToastShown(texts.GetLocalText(DataManager::kTEXT_SAVE_FAILED_BODY)));
}

}
