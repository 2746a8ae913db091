/*
 * Drives the popup code inside a booted game and checks what a player would see, hear and trigger.
 * The fixture's constructor saves a language, steps the game, removes the title and configures
 * sound; a test then opens a popup through PopupManager, lets frames pass and reads the
 * UITitlePopup component's state. Button presses are direct calls and take effect at once, while
 * opening and closing are animations that need frames, so the place of a Settle or Step between
 * two checks decides what is being tested. The last part renders the popup in two languages and
 * samples pixels of the picture.
 */
#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/popup/PopupManager.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "framework/ui/UIOrderManager.h"
#include "game/ui/title/UITitle.h"

#include "engine/core/SceneObject.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using testing_support::GameHarness;

// The real game booted to the end of its after-managers, with the sound sources set as start-up sets them.
class Popup : public ::testing::Test {
public:
    // Setup sits in the constructor and not in SetUp because PopupScreenshot builds this class by
    // hand, where gtest would not call SetUp.
    explicit Popup(std::string const& language = "Korean")
    {
        // The language is saved before the harness takes its first steps here, so those frames
        // already run with the requested preference in place.
        Varnock::PreferenceManager::Instance().SaveString(Varnock::LocalizationSettings::kPREFERENCE_KEY, language);
        game.Step(2);
        // The popups are tested on their own: the title never hands over to the lobby here.
        UIInstanceManager::Instance().Destroy<UITitle>();
        auto& sound = Varnock::SoundManager::Instance();
        sound.SetAudioSourceForBGMTag(kTAG::AudioSourceForBGM);
        sound.SetAudioSourceForEffectTag(kTAG::AudioSourceForEffect);
        sound.SetBGMRootPath("Sounds/BGM/");
        sound.SetEffectRootPath("Sounds/SFX/");
        // ADD_FAILURE is used because the fatal ASSERT macros contain a return that does not
        // compile in a constructor. The test body still runs after such a failure.
        for (auto const& problem : game.Problems())
            ADD_FAILURE() << problem;
    }

    UITitlePopup& Shared() { return *PopupManager::Instance().GetUIPopup(); }
    // Finds the popup even after it has closed, which the checks on a closed popup's fields rely
    // on. The result is dereferenced unchecked, so a popup object must already exist in the scene.
    UITitlePopup& Peek() { return *game.Scene().FindObjectOfType<UITitlePopup>(true); }
    std::string Body() { return Peek().m_LabelText->Text(); }
    // Runs one frame before reading the device, so a call also advances any animation in progress.
    // The names cover the test so far, not just the latest popup. The reference cast throws
    // std::bad_cast if the device is not the null one.
    std::vector<std::string> Effects()
    {
        game.Step();
        std::vector<std::string> names;
        auto& device = dynamic_cast<engine::NullAudioDevice&>(game.Runtime().Audio().Device());
        for (auto const& play : device.Plays())
            names.push_back(play.clip);
        return names;
    }
    // Counts by state in the hierarchy, so a button under an inactive popup adds nothing even if
    // its own flag is on.
    int ActiveButtons()
    {
        int count = 0;
        for (auto* button : Peek().m_ButtonList)
            count += button->GetSceneObject().ActiveInHierarchy() ? 1 : 0;
        return count;
    }
    // Calls the button's handler directly, without a pointer hit test. Index 0 is the sole button
    // of a one-button popup; in a two-button popup index 1 runs the first of the two callbacks. A
    // missing index throws std::out_of_range.
    void Touch(std::size_t index) { Peek().m_ButtonList.at(index)->OnTouchButton(); }
    // Thirty frames outlast the open and close animations; tests that need a popup caught in
    // mid-close step 1 or 3 frames instead.
    void Settle() { game.Step(30); }

    GameHarness game;
};

TEST_F(Popup, OneButtonPopupConfirmsWithItsButtonAndWithTheBackKeyUnlessBlocked)
{
    auto& popups = PopupManager::Instance();
    int confirmed = 0;
    // The third argument blocks the back key. The second, 5508, is the title's text id, which the
    // later title check looks up again.
    popups.ShowLocalPopup(5507, 5508, true, [&] { ++confirmed; });
    Settle();
    EXPECT_TRUE(popups.IsActivePopup());
    EXPECT_EQ(ActiveButtons(), 1);
    game.PressBack();
    Settle();
    EXPECT_TRUE(popups.IsActivePopup()) << "the back key is blocked";
    EXPECT_EQ(confirmed, 0);

    Touch(0);
    // Checked without a frame in between: an ordinary popup's action runs inside the touch itself,
    // ahead of the close animation.
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(popups.IsActivePopup()) << "open while its close animation plays";
    Settle();
    EXPECT_FALSE(popups.IsActivePopup());
    EXPECT_FALSE(Peek().m_IsDontEscapeEvent);

    popups.ShowPopup(std::string("Again"), false, [&] { ++confirmed; });
    EXPECT_EQ(Peek().m_LabelTextTitle->Text(), Varnock::TextManager::Instance().GetLocalText(5508)) << "the title stays from before";
    Settle();
    game.PressBack();
    Settle();
    EXPECT_EQ(confirmed, 2) << "the back key confirms a one-button popup";
    EXPECT_FALSE(popups.IsActivePopup());
    auto const effects = Effects();
    // Two popups were closed, one by touch and one by the back key, hence 2 of each effect. A
    // blocked key press that still made a sound would raise a count to 3.
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "EXIT_POPUP"), 2);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "CONFIRM"), 2);
}

TEST_F(Popup, TwoButtonPopupCancelsWithTheBackKeyAndRunsTheExitActionOnlyAfterClosing)
{
    auto& popups = PopupManager::Instance();
    int confirmed = 0, cancelled = 0;
    // The first callback belongs to confirm and the second to cancel; the back key must reach the
    // second.
    popups.ShowLocalYesNoPopup(5506, 5505, false, [&] { ++confirmed; }, [&] { ++cancelled; });
    Settle();
    game.PressBack();
    Settle();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(confirmed, 0);

    int exited = 0;
    popups.ShowExitYesNoPopup(1, [&] { ++exited; }, nullptr);
    Settle();
    // Taken once the popup is fully open, so effects from opening it are already in the number and
    // the later comparison covers just the press and the close.
    auto const before = Effects().size();
    Touch(1);
    game.Step();
    EXPECT_EQ(exited, 0) << "not before the close animation has ended";
    Settle();
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(Effects().size(), before) << "the exit button plays no effect";
}

TEST_F(Popup, ClosingAndOpeningLeavesThePopupCanvasListAsItWas)
{
    auto const before = UIOrderManager::Instance().GetList(kTAG::PopupCanvas)->size();
    // Ten rounds make a leak visible: a canvas registered at each opening and not removed would
    // break the size of 1 in the second round.
    for (int i = 0; i < 10; ++i) {
        PopupManager::Instance().ShowPopup(std::string("n"), false, nullptr);
        Settle();
        EXPECT_EQ(UIOrderManager::Instance().GetList(kTAG::PopupCanvas)->size(), 1u);
        Touch(0);
        Settle();
    }
    EXPECT_LE(UIOrderManager::Instance().GetList(kTAG::PopupCanvas)->size(), before);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(game.Problems().empty()) << game.Problems().front();
}

TEST_F(Popup, APopupAskedForWhileTheLastOneClosesIsShown)
{
    auto& popups = PopupManager::Instance();
    popups.ShowPopup(std::string("first"), false, nullptr);
    Settle();
    Touch(0);
    game.Step(3);
    // Fatal on purpose: if the close had already ended, the rest would pass without testing an
    // overlap.
    ASSERT_TRUE(Peek().GetSceneObject().ActiveSelf()) << "the first one is still closing";
    popups.ShowLocalYesNoPopup(std::string("second"), true, nullptr, nullptr);
    // Long enough for the first popup's close to have run out as well, so a leftover close that
    // hides the shared popup would show up here.
    Settle();
    EXPECT_TRUE(popups.IsActivePopup());
    EXPECT_EQ(Body(), "second");
    EXPECT_EQ(ActiveButtons(), 2);
    EXPECT_TRUE(Peek().m_IsDontEscapeEvent);
    EXPECT_FLOAT_EQ(Peek().m_CanvasGroup->Alpha(), 1) << "opened fully, not from the half-closed look";
}

TEST_F(Popup, ARefillOfTheOpenPopupReplacesItsButtons)
{
    auto& popups = PopupManager::Instance();
    int oldAction = 0;
    popups.ShowPopup(std::string("one"), false, [&] { ++oldAction; });
    // No frame passes between the two calls, so the second fills a popup that is still opening.
    // Appending instead of replacing would leave 3 buttons in the list, not 2.
    popups.ShowYesNoPopup(std::string("two"), std::string("title"), nullptr, nullptr);
    Settle();
    EXPECT_EQ(Peek().m_ButtonList.size(), 2u);
    EXPECT_EQ(ActiveButtons(), 2);
    Touch(1);
    EXPECT_EQ(oldAction, 0);
}

TEST_F(Popup, APopupOpenedFromAButtonsOwnActionStaysOpen)
{
    auto& popups = PopupManager::Instance();
    // The inner call happens while the touch on "question" is still being handled, so the new
    // content must survive the close that the same touch starts.
    popups.ShowPopup(std::string("question"), false, [&] { popups.ShowPopup(std::string("answer"), false, nullptr); });
    Settle();
    Touch(0);
    Settle();
    EXPECT_TRUE(popups.IsActivePopup());
    EXPECT_EQ(Body(), "answer");
    EXPECT_EQ(ActiveButtons(), 1);
}

struct ShotCase {
    char const* language;
    int buttons;
    char const* file;
};

class PopupScreenshot : public ::testing::TestWithParam<ShotCase> { };

TEST_P(PopupScreenshot, LooksLikeAGamePopup)
{
    ShotCase const c = GetParam();
    // A parameterised test has its own base class, so the fixture is used as a local object here.
    // TestBody is pure virtual in gtest's Test and needs an empty override before the type can be
    // created.
    struct Shot : Popup {
        explicit Shot(std::string const& language)
            : Popup(language)
        {
        }
        void TestBody() override { }
    } shot(c.language);
    auto& popups = PopupManager::Instance();
    if (c.buttons == 1)
        popups.ShowLocalPopup(5507, 5508, false, nullptr);
    else
        popups.ShowLocalYesNoPopup(5506, 5505, false, nullptr, nullptr);
    shot.Settle();
    auto const file = shot.game.DataFolder() / c.file;
    ASSERT_TRUE(testing_support::SaveScreenshot(shot.game, file));
    // The copy is made only when the variable is set. An older picture is overwritten, but
    // copy_file creates no folders, so the target folder has to exist.
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / c.file, std::filesystem::copy_options::overwrite_existing);

    auto const surface = testing_support::RenderFrame(shot.game);
    // The positions below are offsets from (960, 540), the middle of a 1920 x 1080 frame. A
    // channel sum under 0.6 means an average below 0.2.
    engine::Color const dim = surface->PixelAt(80, 80);
    EXPECT_LT(dim.r + dim.g + dim.b, 0.6f) << "the screen behind is dimmed";
    engine::Color const panel = surface->PixelAt(960 - 380, 540);
    EXPECT_GT(panel.r, 0.9f);
    EXPECT_GT(panel.b, 0.9f);
    engine::Color const title = surface->PixelAt(960 - 200, 540 + 254);
    EXPECT_GT(title.b, title.g) << "the plum title ribbon";
    // A single confirm button is centred at 960; with two it moves to 1135 and cancel takes 785.
    // The samples lie 120 to the left, at x 840 or 1015 for confirm and 665 for cancel.
    float const confirmX = c.buttons == 1 ? 960.f : 960.f + 175.f;
    engine::Color const confirm = surface->PixelAt(static_cast<int>(confirmX) - 120, 540 - 260 + 96);
    EXPECT_GT(confirm.r, confirm.g + 0.2f) << "the rose confirm button";
    if (c.buttons == 2) {
        engine::Color const cancel = surface->PixelAt(960 - 175 - 120, 540 - 260 + 96);
        EXPECT_LT(std::abs(cancel.r - cancel.b), 0.2f) << "the grey cancel button";
    }
}

INSTANTIATE_TEST_SUITE_P(KoreanAndEnglish, PopupScreenshot,
    ::testing::Values(ShotCase { "Korean", 1, "popup_ko_one.png" }, ShotCase { "Korean", 2, "popup_ko_two.png" },
        ShotCase { "English", 1, "popup_en_one.png" }, ShotCase { "English", 2, "popup_en_two.png" }));

}
