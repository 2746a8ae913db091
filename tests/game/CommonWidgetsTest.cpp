/*
 * Boots the game over the demo content and drives its small shared widgets: the album reward
 * popup, the vote ticket toast, the loading spinner and the age and privacy consent. A widget is
 * opened through the game code that needs it, such as an item gain or leaving a story, or
 * directly, and is then looked up by type in UIInstanceManager. Frames have to be stepped for
 * animations, sounds and closing to happen. A popup turns down a close request while it is still
 * opening, so tests that need it to close let it settle first. The parameterised tests build the
 * fixture as a local object instead of deriving from it.
 */
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/resource/ResourceManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/constants/Constants.h"
#include "game/manager/AchieveManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/LocalContentBundleSource.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/ui/common/UIAchievementReward.h"
#include "game/ui/common/UINetworkProgress.h"
#include "framework/network/DeploymentSettings.h"
#include "game/ui/common/UIPrivacyAgeAgreePopup.h"
#include "game/ui/common/UIRewardPopup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/UrlOpener.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The game booted past its title steps over the demo story's packs: album rows and sprites, the server texts
// in the given language.
class Widgets : public ::testing::Test {
public:
    explicit Widgets(std::string const& language = "English")
    {
        // The harness member is built before this body runs, so the preference manager can be used
        // already. The language is saved before the wait below, so it is in place by the time the
        // remaining managers come up.
        Varnock::PreferenceManager::Instance().SaveString(Varnock::LocalizationSettings::kPREFERENCE_KEY, language);
        EXPECT_TRUE(game.StepUntil([] { return AchieveManager::HasInstance(); }));
        game.Step(4);
        auto source = LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR);
        EXPECT_TRUE(source);
        // The source has to be set before the default bundles are loaded, as their tables come out
        // of these packs.
        Varnock::ResourceManager::Instance().SetBundleSource(std::move(source));
        TableManager::Instance().LoadDefaultBundles();
        // Korean has its own text column here; another language, such as the Japanese of the
        // consent cases, reads the English one.
        std::string column = language == "Korean" ? "KOREAN" : "ENGLISH";
        EXPECT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile("scripts", "Scripts/STRING_SERVER", ".json", column, true, true));
    }

    testing_support::GameHarness game;

    static UIInstanceManager& Screens() { return UIInstanceManager::Instance(); }
    static UIRewardPopup* Popup() { return Screens().GetObject<UIRewardPopup>(); }
    static UIAchievementReward* VoteToast() { return Screens().GetObject<UIAchievementReward>(); }
    static std::string Text(int index) { return Varnock::TextManager::Instance().GetBundleText(index); }
    // Dereferences the popup unchecked, so it may be called only while one exists.
    static std::string SceneName() { return Popup()->m_CutscenePopup.NameLabel->Text(); }

    // Lets an opening or closing animation run out.
    void Settle() { game.Step(40); }

    // How often the effect has sounded since the last call.
    long Sounded(std::string const& clip)
    {
        // Steps a frame first, so that a sound asked for just now reaches the device. Counting
        // does not clear the plays: the total runs from the last ForgetSounds, which is why the
        // toast test reads 1 and later 2 for the same chime.
        game.Step();
        auto& device = dynamic_cast<engine::NullAudioDevice&>(game.Runtime().Audio().Device());
        long const count = std::count_if(device.Plays().begin(), device.Plays().end(), [&](auto const& play) { return play.clip == clip; });
        return count;
    }
    void ForgetSounds() { dynamic_cast<engine::NullAudioDevice&>(game.Runtime().Audio().Device()).ClearPlays(); }

    void Tap(engine::Vec2 position)
    {
        game.Platform().PointerDown(position);
        game.Step();
        game.Platform().PointerUp(position);
        game.Step();
    }

    // An empty body makes the class concrete, so the parameterised tests can create one as a local
    // variable. Each TEST_F overrides it with its own.
    void TestBody() override { }
};

using RewardPopup = Widgets;

// ---- the album reward popup ----

TEST_F(RewardPopup, ScenesWonDuringAStoryAreShownOneAfterTheOtherWhenItIsLeft)
{
    // The codes wait in the story data until ExitEpisode, which shows 2100 and leaves 2101 for the
    // confirm button. The name texts in these tests have the index 400000 plus the code, so 2100
    // is named by text 402100.
    StoryDataManager::Instance().EnqueueCutsceneQueue(2100);
    StoryDataManager::Instance().EnqueueCutsceneQueue(2101);
    ForgetSounds();
    StoryManager::Instance().ExitEpisode();
    ASSERT_NE(Popup(), nullptr) << "the first scene opens the popup";
    EXPECT_EQ(SceneName(), Text(402100));
    EXPECT_EQ(Popup()->m_CutscenePopup.DescLabel->Text(), Text(UIRewardPopup::kTEXT_CUTSCENE_DESC));
    EXPECT_EQ(Popup()->m_PopupTitle->Text(), Text(5503));
    EXPECT_NE(Popup()->m_CutscenePopup.Image->GetSprite(), nullptr) << "the scene's album picture";
    EXPECT_NE(Popup()->m_PopupImages[0]->GetSprite(), nullptr) << "the frame";
    EXPECT_EQ(Sounded("POPUP"), 1);
    Settle();

    // A real tap, at the height where the screenshot test finds the confirm button. The opening
    // has run out by now, which the closing tap further down depends on.
    Tap({ 960, 284 });
    EXPECT_EQ(SceneName(), Text(402101)) << "the confirm button shows the next scene";
    EXPECT_EQ(Sounded("CONFIRM"), 1);
    Tap({ 960, 284 });
    EXPECT_TRUE(Popup()->IsClosing()) << "the last confirm closes it";
    Settle();
    EXPECT_FALSE(Screens().IsCreated<UIRewardPopup>());
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(game.Problems().empty()) << game.Problems().front();
}

TEST_F(RewardPopup, AlbumItemsWonOutsideAStoryOpenThePopupOrJoinItsQueueAndCodesWithoutASceneAreSkipped)
{
    auto& data = DataManager::Instance();
    data.AddItemQty(2100, 1);
    ASSERT_NE(Popup(), nullptr);
    UIRewardPopup* const first = Popup();
    data.AddItemQty(2101, 1);
    EXPECT_EQ(Popup(), first) << "one popup at a time";
    // The queue behind 2100 is now 2101, 9999, 2104. The first confirm shows 2101, the second
    // passes over 9999 to 2104, and the third finds nothing left and closes.
    Popup()->AddRewardQueue(9999);
    Popup()->AddRewardQueue(2104);
    Settle();
    Popup()->OnTouchConfirm();
    EXPECT_EQ(SceneName(), Text(402101));
    Popup()->OnTouchConfirm();
    EXPECT_EQ(SceneName(), Text(402104)) << "the code without an album scene is skipped";
    EXPECT_FALSE(Popup()->IsClosing());
    Popup()->OnTouchConfirm();
    EXPECT_TRUE(Popup()->IsClosing()) << "nothing else was queued";
}

TEST_F(RewardPopup, NoCloseWhileItOpensThenTheBackKeyClosesItAndDropsWhatIsQueued)
{
    UIRewardPopup::ShowReward(2100);
    UIRewardPopup::ShowReward(2101);
    game.Step();
    // Only two frames pass around this key press, far fewer than the 40 that Settle allows, so the
    // popup is still opening.
    game.PressBack();
    game.Step();
    Popup()->OnTouchConfirm();
    EXPECT_FALSE(Popup()->IsClosing()) << "back key ignored while it opens";
    EXPECT_EQ(SceneName(), Text(402101)) << "confirm still moves the queue on";
    // The queue is empty now, so this confirm asks for a close. During the opening that request is
    // dropped and not remembered: the popup is still there after the Settle below.
    Popup()->OnTouchConfirm();
    EXPECT_FALSE(Popup()->IsClosing()) << "and the close it asks for waits for the next request";

    Settle();
    UIRewardPopup::ShowReward(2104);
    // The back key closes without working through the queue, so 2104 is lost. That differs from a
    // scene won after closing has begun, which opens the popup again.
    game.PressBack();
    game.Step();
    ASSERT_TRUE(Popup()->IsClosing());
    Settle();
    EXPECT_FALSE(Screens().IsCreated<UIRewardPopup>()) << "closed with 2104 still queued";
}

TEST_F(RewardPopup, WhatWaitsForThePopupRunsOnceItHasClosedAndASceneWonWhileItClosesOpensItAgain)
{
    auto& services = StoryManager::Instance().Services();
    std::vector<std::string> order;
    // False tells the caller that there is nothing to wait for and that it must carry on itself.
    // The callback is not kept: the list is still empty when checked later.
    EXPECT_FALSE(services.ContinueAfterRewardPopup([&] { order.push_back("unexpected"); })) << "no popup open";

    UIRewardPopup::ShowReward(2100);
    Popup()->SetDisposeCallback([&] { order.push_back("map"); });
    // Added behind the callback set just before and not in place of it, so both run when the popup
    // goes.
    EXPECT_TRUE(services.ContinueAfterRewardPopup([&] { order.push_back("epilogue"); }));
    Settle();
    Popup()->OnTouchConfirm();
    ASSERT_TRUE(Popup()->IsClosing());
    // Arrives between the start of the closing and its end. It must neither stop the callbacks nor
    // vanish with the old popup, so a new one opens for 2101 after they have run.
    UIRewardPopup::ShowReward(2101);
    EXPECT_TRUE(order.empty());
    Settle();
    EXPECT_EQ(order, (std::vector<std::string> { "map", "epilogue" })) << "both callers, in the order they asked";
    ASSERT_NE(Popup(), nullptr) << "the scene won while it closed is not lost";
    EXPECT_EQ(SceneName(), Text(402101));
    EXPECT_FALSE(Popup()->IsClosing());
}

// ---- the vote ticket toast ----

using VoteToastTest = Widgets;

// Zero gets no sign. INT_MIN is the case to watch when changing this: it has no positive
// counterpart in an int, so text built by negating the value would overflow.
TEST(VoteToastText, TheAmountCarriesItsSign)
{
    struct Case {
        int value;
        char const* text;
    };
    for (Case const c : { Case { 3, "+3" }, Case { -3, "-3" }, Case { 0, "0" }, Case { 1000, "+1000" }, Case { INT_MAX, "+2147483647" },
             Case { INT_MIN, "-2147483648" } })
        EXPECT_EQ(UIAchievementReward::ToStringWithSign(c.value), c.text) << c.value;
}

TEST_F(VoteToastTest, GainsWhileItPlaysFollowOneAfterTheOtherThenItGoes)
{
    ForgetSounds();
    DataManager::Instance().AddItemQty(Constants::kITEM_VOTE, 3);
    ASSERT_NE(VoteToast(), nullptr);
    UIAchievementReward* const toast = VoteToast();
    EXPECT_EQ(toast->m_NumberText->Text(), "+3");
    DataManager::Instance().AddItemQty(Constants::kITEM_VOTE, 2);
    EXPECT_EQ(VoteToast(), toast);
    EXPECT_EQ(toast->m_NumberText->Text(), "+3") << "the second amount waits for the first";

    bool sparked = false;
    // The sparks are looked for on every frame of the wait, because by the time the text turns to
    // +2 those of the first amount may be over.
    ASSERT_TRUE(game.StepUntil([&] {
        sparked = sparked || toast->m_AchieveParticle->IsAlive();
        return toast->m_NumberText->Text() == "+2";
    }));
    EXPECT_TRUE(sparked) << "the banner's growth ends in sparks";
    // The second amount has only just appeared, so its chime is still to come; the total reaches 2
    // once the toast has gone.
    EXPECT_EQ(Sounded("LOVELETTER"), 1) << "and a chime, once per amount so far";
    ASSERT_TRUE(game.StepUntil([] { return !Screens().IsCreated<UIAchievementReward>(); })) << "gone after the last amount";
    EXPECT_EQ(Sounded("LOVELETTER"), 2);

    // A zero amount still opens a toast, and a new one can be made after the last was removed.
    UIAchievementReward::ShowReward(0);
    ASSERT_NE(VoteToast(), nullptr);
    EXPECT_EQ(VoteToast()->m_NumberText->Text(), "0");
    EXPECT_TRUE(game.Problems().empty()) << game.Problems().front();
}

// ---- the loading spinner ----

using Spinner = Widgets;

TEST_F(Spinner, ItsImageAppearsOnlyWhenAShowLastsHalfASecond)
{
    struct Case {
        char const* name;
        int shownFrames;
        bool imageShown;
    };
    // At 60 frames a second the half second is 30 frames, so 18 and 29 stay below it and 60 goes
    // well past.
    for (Case const c : { Case { "hidden within 0.3 s", 18, false }, Case { "just short", 29, false }, Case { "a whole second", 60, true } }) {
        UINetworkProgress::SetLoading(true);
        auto* spinner = Screens().GetObject<UINetworkProgress>();
        ASSERT_NE(spinner, nullptr) << c.name;
        EXPECT_TRUE(spinner->GetSceneObject().ActiveSelf());
        bool seen = false;
        for (int frame = 0; frame < c.shownFrames; ++frame) {
            game.Step();
            // The object itself is active from the first frame; only the image inside it waits.
            // Looking on every frame also catches an image that shows too early.
            seen = seen || testing_support::ScreenProbe(*spinner).Shown("Spinner");
        }
        EXPECT_EQ(seen, c.imageShown) << c.name;
        UINetworkProgress::SetLoading(false);
        EXPECT_FALSE(spinner->GetSceneObject().ActiveSelf()) << c.name;
        EXPECT_FALSE(testing_support::ScreenProbe(*spinner).Object("Spinner")->ActiveSelf()) << c.name;
        // Waits longer than the half second, so a delay left running by the earlier show would
        // bring the image up here. The spinner is only switched off by the hide, not destroyed, so
        // the pointer stays usable.
        game.Step(60);
        EXPECT_FALSE(testing_support::ScreenProbe(*spinner).Object("Spinner")->ActiveSelf()) << c.name << ": the hide called off the wait";
    }
}

TEST_F(Spinner, TheVideoPlayerShowsItWhilePreparingAClipAndHidesItWhenThatEnds)
{
    // The name matches no clip, so preparing it fails. The spinner must go on failure as well as
    // on success, or it would stay over the screen.
    VideoPlayerManager::Instance().SetClip(nullptr, VideoPlayerManager::kVIDEO::None, "not a clip!", false);
    auto* spinner = Screens().GetObject<UINetworkProgress>();
    ASSERT_NE(spinner, nullptr) << "made on first need";
    EXPECT_TRUE(spinner->GetSceneObject().ActiveSelf());
    game.Step(2);
    EXPECT_FALSE(spinner->GetSceneObject().ActiveSelf()) << "the clip failed: the spinner goes";
}

// ---- the age and privacy consent ----

struct ConsentCase {
    char const* language;
    bool koreanPage;
};

// GoogleTest finds this overload by the argument's type and prints the language in place of the
// raw bytes of the struct.
void PrintTo(ConsentCase const& c, std::ostream* out) { *out << c.language; }

class Consent : public ::testing::TestWithParam<ConsentCase> { };

TEST_P(Consent, BothLinksOpenThePrivacyPageInThePlayersLanguage)
{
    ConsentCase const c = GetParam();
    // Built here and not inherited, because the language comes from the test parameter and must be
    // known before the game boots.
    Widgets widgets(c.language);
    Widgets::Screens().Create<UIPrivacyAgeAgreePopup>(Constants::kPREFAB_COMMON_UI_POPUP_PRIVACY_AGE_AGREE);
    auto* popup = Widgets::Screens().GetObject<UIPrivacyAgeAgreePopup>();
    ASSERT_NE(popup, nullptr);
    // The request list is shared by the whole process and may hold entries from earlier tests, so
    // only what is added after this point is compared.
    std::size_t const before = engine::UrlOpener::Requests().size();
    popup->OnTouchTermOfService();
    popup->OnTouchPrivacyPolicy();
    std::vector<std::string> const opened(engine::UrlOpener::Requests().begin() + static_cast<long>(before), engine::UrlOpener::Requests().end());
    // On the promotion host the game was pointed at, not on an address built into it.
    std::string const page = DeploymentSettings::Current().PROMOTION_URL + std::string(c.koreanPage ? UIPrivacyAgeAgreePopup::kPRIVACY_URL : UIPrivacyAgeAgreePopup::kPRIVACY_EN_URL);
    // Two equal entries: the terms link and the privacy link lead to the same page. Japanese has
    // no page of its own and gets the English one.
    EXPECT_EQ(opened, (std::vector<std::string> { page, page }));
}

INSTANTIATE_TEST_SUITE_P(Languages, Consent,
    ::testing::Values(ConsentCase { "Korean", true }, ConsentCase { "English", false }, ConsentCase { "Japanese", false }));

using ConsentPopup = Widgets;

TEST_F(ConsentPopup, AgreeStoresTheConsentAtOnceAndClosesOnlyOnceItHasOpened)
{
    int closed = 0;
    Screens().Create<UIPrivacyAgeAgreePopup>(Constants::kPREFAB_COMMON_UI_POPUP_PRIVACY_AGE_AGREE, [&] { ++closed; });
    auto* popup = Screens().GetObject<UIPrivacyAgeAgreePopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsEscapeEvent) << "the back key cannot close it";
    game.Step();
    // Pressed one frame after the popup was made, so the consent is stored but the close is turned
    // down. The settings are loaded afresh below to show that the save does not wait for the
    // closing.
    popup->OnTouchAgree();
    SettingData const stored = Varnock::PreferenceManager::Instance().Load<SettingData>();
    EXPECT_FALSE(stored.IS_AGE_RESTRICTED_USER);
    EXPECT_TRUE(stored.IS_CHECK_POLICY);
    Settle();
    EXPECT_TRUE(Screens().IsCreated<UIPrivacyAgeAgreePopup>()) << "agreed while it opened: it stays until the next request";
    EXPECT_EQ(closed, 0);

    game.PressBack();
    Settle();
    EXPECT_TRUE(Screens().IsCreated<UIPrivacyAgeAgreePopup>());
    // With the opening over, the same button now closes the popup. The callback runs once in
    // total, although agree was pressed twice.
    popup->OnTouchAgree();
    Settle();
    EXPECT_FALSE(Screens().IsCreated<UIPrivacyAgeAgreePopup>());
    EXPECT_EQ(closed, 1) << "the consent flow goes on";
}

// ---- how they look ----

struct ShotCase {
    char const* file;
    // Picks both the widget to open and the set of pixels to check.
    bool votes;
};

void PrintTo(ShotCase const& c, std::ostream* out) { *out << c.file; }

class WidgetScreenshot : public ::testing::TestWithParam<ShotCase> { };

TEST_P(WidgetScreenshot, LooksLikeTheGame)
{
    ShotCase const c = GetParam();
    Widgets widgets("English");
    auto& game = widgets.game;
    if (c.votes) {
        UIAchievementReward::ShowReward(5);
        // Into the hold: the banner has grown and the sparks fly.
        game.Step(50);
    } else {
        UIRewardPopup::ShowReward(2100);
        widgets.Settle();
    }
    // The picture goes to the game's own data folder first, so saving is tested even when no
    // screenshot folder is set. The copy replaces an older file, but the target folder must exist,
    // as copy_file does not create it.
    auto const file = game.DataFolder() / c.file;
    ASSERT_TRUE(testing_support::SaveScreenshot(game, file));
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / c.file, std::filesystem::copy_options::overwrite_existing);

    auto const surface = testing_support::RenderFrame(game);
    if (c.votes) {
        // The banner hangs in the top right corner, clear of the counters and popups in the middle: 440 wide,
        // 132 high, centred in its 520 wide root 40 from the right and the top (pixels count from the bottom).
        int const centre = 1920 - 40 - 520 / 2;
        // The centre is at x 1620, so the banner spans 1400 to 1840 and this point is 1770, in its
        // right half. The height, 974, is the banner's middle.
        engine::Color const banner = surface->PixelAt(centre + 150, 1080 - 40 - 66);
        EXPECT_GT(banner.b, banner.g + 0.15f) << "the plum banner";
        // 40 pixels in from the banner's left edge, at x 1440. The checks compare colour channels
        // with a margin and not exact values, so slight changes in shading pass.
        engine::Color const ticket = surface->PixelAt(centre - 220 + 70 - 30, 1080 - 40 - 66);
        EXPECT_GT(ticket.r, 0.8f) << "the warm ticket";
        EXPECT_GT(ticket.r, ticket.b + 0.3f);
    } else {
        // Close to the bottom left corner, outside the popup. The value is kept because the frame
        // is then measured against it: it must be brighter than the dimmed screen by at least 0.1
        // over the three channels.
        engine::Color const dim = surface->PixelAt(80, 80);
        EXPECT_LT(dim.r + dim.g + dim.b, 0.6f) << "the screen behind is dimmed";
        engine::Color const frame = surface->PixelAt(960 - 400, 540);
        EXPECT_GT(frame.r + frame.g + frame.b, dim.r + dim.g + dim.b + 0.1f) << "the frame over the dimmed screen";
        engine::Color const scene = surface->PixelAt(960, 540 + 70 + 100);
        EXPECT_GT(scene.r + scene.g + scene.b, 1.0f) << "the scene's picture";
        engine::Color const title = surface->PixelAt(960 - 200, 540 + 314);
        EXPECT_GT(title.b, title.g) << "the plum title ribbon";
        engine::Color const confirm = surface->PixelAt(960 - 120, 284);
        EXPECT_GT(confirm.r, confirm.g + 0.2f) << "the rose confirm button";
    }
    EXPECT_TRUE(game.Problems().empty()) << game.Problems().front();
}

INSTANTIATE_TEST_SUITE_P(RewardPopupAndVoteToast, WidgetScreenshot,
    ::testing::Values(ShotCase { "reward_popup_en.png", false }, ShotCase { "vote_toast_en.png", true }));

}
