/*
 * Runs toasts through the started game and checks what ends up on the canvas, in the sound device
 * and in the object pool. The fixture's helpers look at three places: toasts active under the
 * canvas, copies idle in the pool, and effects the null audio device has recorded. A test asks the
 * canvas for a toast, steps frames, and expects the copy to leave the screen and become idle
 * again. The last suite shows two toasts at once in each language, saves a picture and samples its
 * pixels.
 */
#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToast.h"
#include "framework/toast/UIToastCanvas.h"

#include "engine/core/SceneObject.h"
#include "game/constants/Constants.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using testing_support::GameHarness;
using Varnock::UIToast;

// The real game after its start-up managers, with the effect source set as start-up sets it.
class Toast : public ::testing::Test {
public:
    explicit Toast(std::string const& language = "Korean")
    {
        // Saved before the two steps below, so the language is in place for whatever start-up
        // reads in those frames.
        Varnock::PreferenceManager::Instance().SaveString(Varnock::LocalizationSettings::kPREFERENCE_KEY, language);
        game.Step(2);
        auto& sound = Varnock::SoundManager::Instance();
        sound.SetAudioSourceForEffectTag(kTAG::AudioSourceForEffect);
        sound.SetEffectRootPath("Sounds/SFX/");
        for (auto const& problem : game.Problems())
            ADD_FAILURE() << problem;
    }

    UIToastCanvas& Canvas() { return *UIToastCanvas::Instance(); }
    std::vector<UIToast*> Shown()
    {
        std::vector<UIToast*> shown;
        // Looks at direct children only, in their order under the canvas. A copy that is still
        // parented here but inactive does not count as shown.
        auto& canvas = Canvas().CacheTransform();
        for (int i = 0; i < canvas.ChildCount(); ++i) {
            auto* toast = canvas.GetChild(i)->GetSceneObject().GetComponent<UIToast>();
            if (toast && toast->GetSceneObject().ActiveInHierarchy())
                shown.push_back(toast);
        }
        return shown;
    }
    std::size_t Idle() { return Varnock::PoolManager::Instance().IdleCount<UIToast>(); }
    // Costs one frame, which lets effects asked for in the current frame reach the device. The
    // count runs over all plays recorded so far, so a second call in a test would include the
    // first one's.
    long ToastEffects()
    {
        game.Step();
        auto& device = dynamic_cast<engine::NullAudioDevice&>(game.Runtime().Audio().Device());
        return std::count_if(device.Plays().begin(), device.Plays().end(), [](auto const& play) { return play.clip == "TOAST"; });
    }
    // Turns time into whole frames at 60 per second. The added half rounds to the nearest frame:
    // 2.9 seconds gives 174 frames even if the float product falls just below it.
    void Seconds(float seconds) { game.Step(static_cast<int>(seconds * 60 + 0.5f)); }

    GameHarness game;
};

TEST_F(Toast, TwoToastsAskedForInOneFrameStandTogetherAndBothGoBackToThePool)
{
    ASSERT_NE(UIToastCanvas::Instance(), nullptr) << "the scene places the toast canvas";
    EXPECT_FALSE(Canvas().IsEscapeEvent);
    EXPECT_FALSE(Canvas().IsTopCheckable);
    EXPECT_EQ(Idle(), 1u) << "start-up fills the pool with one copy";

    Canvas().ShowToast(5279, true);
    Canvas().ShowToast(std::string("second"));
    auto const shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(Idle(), 0u);
    // The overload that takes a number shows the localized text filed under it.
    EXPECT_EQ(shown[0]->m_Text->Text(), Varnock::TextManager::Instance().GetLocalText(5279));
    EXPECT_EQ(ToastEffects(), 2);

    Seconds(1);
    EXPECT_EQ(Shown().size(), 2u) << "held on screen";
    EXPECT_FLOAT_EQ(shown[0]->m_CanvasGroup->Alpha(), 1);
    // About 2.5 seconds have passed since the toasts were asked for, enough for hold and fade to
    // end.
    Seconds(1.5f);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Idle(), 2u) << "the pool grew by one and kept both copies";

    Canvas().ShowToast(std::string("again"));
    // Two copies were idle and one went out. Had a new one been made, two would still be idle.
    EXPECT_EQ(Idle(), 1u) << "a copy is reused, none is made";
    EXPECT_TRUE(game.Problems().empty()) << game.Problems().front();
}

TEST_F(Toast, AFixedTimeToastStandsStillAtTheTopAndTheNextOneFromItsCopyAnimatesAgain)
{
    Canvas().ShowToast(3.f, std::string("achievement"));
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    UIToast* const copy = shown[0];
    auto const top = copy->CacheTransform().LocalPosition();
    EXPECT_FLOAT_EQ(top.x, 0);
    EXPECT_FLOAT_EQ(top.y, 465);
    EXPECT_FALSE(copy->m_Animation->Enabled());
    // 174 of the 180 frames that three seconds take, so the toast must still stand; the 12 frames
    // added below pass the end.
    Seconds(2.9f);
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_FLOAT_EQ(copy->m_CanvasGroup->Alpha(), 1) << "no fade while it stands still";
    Seconds(0.2f);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Idle(), 1u);

    Canvas().ShowToast(std::string("middle"));
    ASSERT_EQ(Shown().size(), 1u);
    // The same copy comes back, so the disabled animation and the top position left by the
    // fixed-time toast have to be undone on reuse.
    EXPECT_EQ(Shown()[0], copy);
    EXPECT_TRUE(copy->m_Animation->Enabled());
    auto const middle = copy->CacheTransform().LocalPosition();
    EXPECT_FLOAT_EQ(middle.y, 0);
    game.Step(3);
    EXPECT_LT(copy->m_CanvasGroup->Alpha(), 1) << "fading in";
    Seconds(2.5f);
    EXPECT_EQ(Idle(), 1u);
}

TEST_F(Toast, AMissingTextShowsAnEmptyToastWithItsEffect)
{
    Canvas().ShowToast(999999, true);
    Canvas().ShowToast(999999, false);
    auto const shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    for (auto* toast : shown)
        EXPECT_EQ(toast->m_Text->Text(), "");
    EXPECT_EQ(ToastEffects(), 2);
}

TEST_F(Toast, AToastOutDuringARestartEndsAndJoinsTheNewPool)
{
    Canvas().ShowToast(std::string("out"));
    auto& pools = Varnock::PoolManager::Instance();
    // The toast is out while the pool is emptied and filled again with one copy. When it ends it
    // joins that pool, which makes two idle.
    pools.Clear();
    pools.Create<UIToast>(std::string(Constants::kPREFAB_COMMON_UI_TOAST), 1);
    EXPECT_EQ(Shown().size(), 1u);
    Seconds(2.5f);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Idle(), 2u);
}

struct ShotCase {
    char const* language;
    char const* file;
};

class ToastScreenshot : public ::testing::TestWithParam<ShotCase> { };

TEST_P(ToastScreenshot, LooksLikeAGameToast)
{
    ShotCase const c = GetParam();
    // The parameterized test has its own fixture, so the toast fixture is made as a local object.
    // TestBody is pure virtual in the base class and needs the empty override.
    struct Shot : Toast {
        explicit Shot(std::string const& language)
            : Toast(language)
        {
        }
        void TestBody() override { }
    } shot(c.language);
    auto const& texts = Varnock::TextManager::Instance();
    shot.Canvas().ShowToast(3.f, texts.GetLocalText(9002));
    shot.Canvas().ShowToast(5279, true);
    shot.Seconds(0.6f);
    auto const file = shot.game.DataFolder() / c.file;
    ASSERT_TRUE(testing_support::SaveScreenshot(shot.game, file));
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / c.file, std::filesystem::copy_options::overwrite_existing);

    auto const surface = testing_support::RenderFrame(shot.game);
    // Row 540 is the middle toast at local height 0, and row 1005 the fixed-time one at 465.
    // Column 400 lies 560 left of the centre, towards the pill's left end.
    for (int y : { 540, 540 + 465 }) {
        engine::Color const pill = surface->PixelAt(960 - 560, y);
        EXPECT_GT(pill.b, pill.g) << "the ink pill at " << y;
        EXPECT_LT(pill.r + pill.g + pill.b, 1.2f);
    }
}

INSTANTIATE_TEST_SUITE_P(KoreanAndEnglish, ToastScreenshot,
    ::testing::Values(ShotCase { "Korean", "toast_ko.png" }, ShotCase { "English", "toast_en.png" }));

}
