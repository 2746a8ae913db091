/*
 * Tests the lobby's promotion notice and the e-mail popup on a headless game, first against a
 * small host run by the test and then signed in against the development backend. Each test boots a
 * game through one of two fixtures, opens a screen through UIInstanceManager, presses its controls
 * by path and steps frames until an effect shows. Effects are read from outside the screens:
 * posted bodies, opened addresses, toasts, sounds, analytics events and the registration flag in
 * DataManager. Screens close over several frames, so the tests look them up again instead of
 * keeping pointers across a close.
 */
#include "tests/game/PlayerSettings.h"
#include "tests/game/PromotionTestSupport.h"
#include "tests/game/network/OnlineFixture.h"
#include "tests/devserver/ServerFixture.h"
#include "tests/support/DevBackend.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ShownToasts.h"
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
#include "game/manager/TableManager.h"
#include "game/network/BackendManager.h"
#include "framework/network/DeploymentSettings.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/ui/common/UINetworkProgress.h"
#include "game/services/EventManager.h"
#include "game/services/PrivacyEventSO.h"
#include "game/ui/lobby/UIEmailPopup.h"
#include "game/ui/lobby/UILobby.h"
#include "game/ui/lobby/UILobbyNotice.h"
#include "game/ui/setting/UISetting.h"
#include "game/ui/title/UITitle.h"

#include "engine/core/SceneObject.h"
#include "engine/core/UrlOpener.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace promotion_testing;

// Shorthand for the registry that creates, finds and destroys the screens.
UIInstanceManager& Screens()
{
    return UIInstanceManager::Instance();
}

// Null while no notice exists, which the tests use as the sign that it has closed. Ask again after
// stepping frames, since a step may have destroyed it.
UILobbyNotice* Notice()
{
    return Screens().GetObject<UILobbyNotice>();
}

// Null once the popup has closed, like Notice; the fixture's Fill and Confirm dereference it and
// so need an open popup.
UIEmailPopup* Popup()
{
    return Screens().GetObject<UIEmailPopup>();
}

// Looks the text up in the tables loaded at that moment, so an expected toast can be compared only
// after the fixture has loaded the server texts for its language.
std::string Text(int index)
{
    return Varnock::TextManager::Instance().GetBundleText(index);
}

// Saves a picture into the game's data folder, and also into the folder named by the environment
// variable when that is set. A failed assertion in here ends this helper only; the calling test
// goes on.
void Screenshot(testing_support::TestRuntime& game, std::string const& name)
{
    auto const file = game.DataFolder() / name;
    ASSERT_TRUE(testing_support::SaveScreenshot(game, file));
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / name, std::filesystem::copy_options::overwrite_existing);
}

// The game booted past its title steps in the given language, over the demo story's packs and server texts,
// its title put away, with the promotion host and the e-mail endpoint on a loopback server of the test.
class PromotionScreens {
public:
    // The order matters: the language is stored before the first frame is stepped, the bundle
    // source is set before the tables and texts are loaded from it, and the e-mail endpoint is set
    // before a popup can post to it.
    explicit PromotionScreens(std::string const& language = "English")
    {
        Varnock::PreferenceManager::Instance().SaveString(Varnock::LocalizationSettings::kPREFERENCE_KEY, language);
        // The existence of AchieveManager serves as the sign that the boot steps are through; only
        // then is the title destroyed.
        EXPECT_TRUE(game.StepUntil([] { return AchieveManager::HasInstance(); }));
        game.Step(4);
        Screens().Destroy<UITitle>();
        auto source = LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR);
        EXPECT_TRUE(source);
        Varnock::ResourceManager::Instance().SetBundleSource(std::move(source));
        TableManager::Instance().LoadDefaultBundles();
        // Every language but Korean gets the English server texts here, whatever language was
        // stored as the preference.
        EXPECT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile("scripts", "Scripts/STRING_SERVER", ".json", language == "Korean" ? "KOREAN" : "ENGLISH", true, true));
        DataManager::Instance().SetServerData(engine::Json { { "EMAIL_PRMOTION_ENDPOINT", host.Url("/email") } });
        // The observer holds its own reference to the list, so an event sent after this object is
        // gone still has somewhere to go.
        EventManager::Instance().SetObserver([events = events](std::string const& name) { events->push_back(name); });
        game.Step(2);
    }

    // The members are constructed before the constructor's body runs, so the harness and the host
    // are both ready when the body steps the game and asks for the host's address.
    testing_support::GameHarness game;
    PromotionHost host;
    // The analytics events sent, by name.
    std::shared_ptr<std::vector<std::string>> events { std::make_shared<std::vector<std::string>>() };

    // Opens the notice as the lobby does and steps until it has shown itself or gone (false if neither).
    bool OpenNotice()
    {
        // The notice exists from here on but stays inactive until its feed and banner have been
        // dealt with. Since a notice that removed itself also counts as success, callers check
        // Notice() afterwards.
        Screens().Create<UILobbyNotice>(Constants::kPREFAB_LOBBY_UI_LOBBY_NOTICE);
        return game.StepUntil([] { return !Notice() || Notice()->GetSceneObject().ActiveSelf(); });
    }

    // Opens the e-mail popup as the lobby's button does.
    UIEmailPopup& OpenPopup(std::string_view path = Constants::kPREFAB_UI_EMAIL_POPUP)
    {
        // Thirty frames take the popup through its opening, so that the form can be filled and
        // pressed when this returns.
        Screens().Create<UIEmailPopup>([](UIEmailPopup* popup) { popup->UpdateUI(); }, path);
        game.Step(30);
        EXPECT_NE(Popup(), nullptr);
        return *Popup();
    }

    // Sets both the address and the consent on every call, so a repeated attempt carries nothing
    // over from the one before.
    void Fill(std::string const& address, bool consent)
    {
        testing_support::ScreenProbe probe(*Popup());
        probe.Get<engine::InputField>("Panel/Form/Address")->SetText(address);
        probe.Get<engine::Toggle>("Panel/Form/Consent")->SetIsOn(consent);
    }

    // True means that the button took the press, not that something was sent: a form without
    // consent gives true as well.
    bool Confirm() { return testing_support::ScreenProbe(*Popup()).Press("Panel/Form/Confirm"); }

    // Counts every play of the clip since the audio device started, including those from booting.
    // Tests therefore take the count before an action and compare the difference.
    long Sounded(std::string const& clip)
    {
        auto& device = dynamic_cast<engine::NullAudioDevice&>(game.Runtime().Audio().Device());
        return std::count_if(device.Plays().begin(), device.Plays().end(), [&](auto const& play) { return play.clip == clip; });
    }
};

// ---- the lobby notice ----

TEST(LobbyNotice, ShowsTheFirstBannerForThePlayersLanguageWithPageMarksOnlyWhenThereAreMore)
{
    // The expected picture is told by its width: b1 is 30 wide, b2 is 40 and b3 is 50.
    struct Case {
        char const* name;
        engine::Json feed;
        bool shown;
        int bannerWidth; // 0: no picture
        bool marks;
    };
    // In the case with one entry the Korean list has three, so a notice reading the wrong list
    // would show a width of 30 and page marks instead of 40 and none. With only Korean present its
    // first entry is b3, hence 50, and its two entries bring the marks.
    auto const three = engine::Json::array({ Entry("/img/b1.png"), Entry("/img/b2.png"), Entry("/img/b3.png") });
    // Korean is the default language; the player reads English.
    std::vector<Case> const cases {
        { "no entries", { { "Korean", engine::Json::array() }, { "English", engine::Json::array() } }, false, 0, false },
        { "one entry", { { "English", { Entry("/img/b2.png") } }, { "Korean", three } }, true, 40, false },
        { "three entries", { { "English", three } }, true, 30, true },
        { "only the default language", { { "Korean", { Entry("/img/b3.png"), Entry("/img/b1.png") } } }, true, 50, true },
        { "a banner the host lacks", { { "English", { Entry("/img/missing.png") } } }, true, 0, false },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        PromotionScreens s("English");
        ASSERT_EQ(Varnock::LocalizationSettings::Instance().GetDefaultLanguage(), "Korean");
        s.host.Serve("/img/b1.png", Png(30, 10));
        s.host.Serve("/img/b2.png", Png(40, 10));
        s.host.Serve("/img/b3.png", Png(50, 10));
        // The cases hold bare paths because the host's address is known only once it runs; this
        // copy gets the full addresses.
        engine::Json feed = c.feed;
        for (auto& [language, entries] : feed.items())
            for (auto& entry : entries)
                entry["IMAGE_URL"] = s.host.Url(entry["IMAGE_URL"].get<std::string>());
        s.host.Feed(feed);

        Screens().Create<UILobbyNotice>(Constants::kPREFAB_LOBBY_UI_LOBBY_NOTICE);
        bool everShown = false;
        // Records whether the notice was active at any step, instead of using OpenNotice, because
        // for an empty feed the point is that it vanished without having been seen.
        ASSERT_TRUE(s.game.StepUntil([&] {
            everShown = everShown || (Notice() && Notice()->GetSceneObject().ActiveSelf());
            return !Notice() || everShown;
        }));
        ASSERT_EQ(everShown, c.shown);
        if (!c.shown) {
            EXPECT_FALSE(Screens().IsCreated<UILobbyNotice>()) << "an empty feed takes the notice away unseen";
            continue;
        }
        testing_support::ScreenProbe probe(*Notice());
        auto const& texture = probe.Get<engine::RawImage>("Panel/Banner")->GetTexture();
        // A banner that cannot be loaded does not hold the notice back: it is shown with an empty
        // picture.
        if (c.bannerWidth == 0) {
            EXPECT_EQ(texture, nullptr);
        } else {
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->Width(), c.bannerWidth);
        }
        // The three marks are shown or hidden together; the feed with two entries must show all
        // three, just as the one with three does.
        for (char const* mark : { "Panel/Pages/Page1", "Panel/Pages/Page2", "Panel/Pages/Page3" })
            EXPECT_EQ(probe.Shown(mark), c.marks) << mark;
    }
}

// First checks the address filter by itself, then walks one notice through its life: a close too
// early, the back key, a tap on the banner, and a double close.
TEST(LobbyNotice, OpensOnlyWebAddressesAndClosesOnceAfterItsOpening)
{
    // The scheme is compared without regard to case and something must follow the slashes. A
    // leading blank is not trimmed, so the last address is refused although the rest of it is a
    // web address.
    for (auto const& [url, openable] : std::vector<std::pair<std::string, bool>> {
             { "https://promo.example/page", true }, { "HTTP://promo.example/", true }, { "http://", false }, { "https://", false },
             { "mailto:someone@example.com", false }, { "javascript:alert(1)", false }, { "file:///etc/passwd", false },
             { "intent://scan/#Intent;end", false }, { "", false }, { " https://promo.example/", false } })
        EXPECT_EQ(UILobbyNotice::IsOpenableUrl(url), openable) << url;

    PromotionScreens s;
    s.host.Serve("/img/b1.png", Png(30, 10));
    // Both entries share a picture and only the second has a mail address, so opening the wrong
    // entry would show as a missing request.
    s.host.Feed({ { "English", { Entry(s.host.Url("/img/b1.png"), "https://promo.example/story"), Entry(s.host.Url("/img/b1.png"), "mailto:x@example.com") } } });
    ASSERT_TRUE(s.OpenNotice());
    ASSERT_NE(Notice(), nullptr);
    testing_support::ScreenProbe probe(*Notice());
    ASSERT_TRUE(Notice()->IsAnimating()) << "the opening runs";
    EXPECT_TRUE(probe.Press("Panel/Close"));
    // Forty frames are enough both for the opening to finish and for a close that was wrongly
    // accepted to remove the notice.
    s.game.Step(40);
    ASSERT_NE(Notice(), nullptr) << "a close during the opening does nothing";
    EXPECT_FALSE(Notice()->IsAnimating());

    s.game.PressBack();
    s.game.Step(40);
    ASSERT_NE(Notice(), nullptr) << "the back key passes the notice by";

    // The list of requests grows over the whole run, so the test compares with its length before
    // the tap and does not expect a fixed count.
    auto const opened = engine::UrlOpener::Requests().size();
    EXPECT_TRUE(probe.Press("Panel/Banner"));
    s.game.Step();
    ASSERT_EQ(engine::UrlOpener::Requests().size(), opened + 1);
    EXPECT_EQ(engine::UrlOpener::Requests().back(), "https://promo.example/story");
    EXPECT_NE(Notice(), nullptr) << "the notice stays open";

    EXPECT_TRUE(probe.Press("Panel/Close"));
    // The second press reaches a notice that is already closing. It must not start another close,
    // and the 30 frames stepped after the notice is gone give a stray second one time to cause
    // trouble.
    EXPECT_TRUE(probe.Press("Panel/Close"));
    s.game.Step(2);
    EXPECT_NE(Notice(), nullptr) << "the closing animation plays first";
    ASSERT_TRUE(s.game.StepFrames([] { return !Screens().IsCreated<UILobbyNotice>(); }, 60));
    s.game.Step(30);
    EXPECT_FALSE(Screens().IsCreated<UILobbyNotice>());
}

// Covers both places where the notice's routine waits on the network: for the feed and for the
// picture.
TEST(LobbyNotice, ARestartWhileTheFeedOrTheBannerIsAwaitedNeverTouchesTheOldNotice)
{
    for (std::string const held : { "/VAD/Json/Promotion.json", "/img/b1.png" }) {
        SCOPED_TRACE(held);
        PromotionScreens s;
        s.host.Serve("/img/b1.png", Png(30, 10));
        s.host.Feed({ { "English", { Entry(s.host.Url("/img/b1.png")) } } });
        // The hold is set before the notice is created, as the request could otherwise be answered
        // before the restart.
        auto gate = s.host.Hold(held);
        Screens().Create<UILobbyNotice>(Constants::kPREFAB_LOBBY_UI_LOBBY_NOTICE);
        // The host counts a request when it arrives, even while its answer is held back. One hit
        // therefore means that the notice is waiting right now.
        ASSERT_TRUE(s.game.StepUntil([&] { return s.host.Hits(held) == 1; }));
        s.game.Step(2);

        bool restarted = false;
        // The callback runs once the screens are destroyed, and the flag makes sure that the late
        // answer below really comes after that.
        Screens().DestroyAll([&] { restarted = true; });
        s.game.Step();
        ASSERT_TRUE(restarted);
        EXPECT_FALSE(Screens().IsCreated<UILobbyNotice>());
        // The answer arrives for a notice that is gone (the sanitizers would catch a touch of it).
        gate->Open();
        s.game.Step(30);
        EXPECT_FALSE(Screens().IsCreated<UILobbyNotice>());

        // The next notice shows as usual.
        ASSERT_TRUE(s.OpenNotice());
        // The gate stays open, so the new notice's own requests are answered at once. A picture on
        // it shows that the abandoned request left nothing behind that blocks the next one.
        ASSERT_NE(Notice(), nullptr);
        EXPECT_TRUE(Notice()->GetSceneObject().ActiveSelf());
        EXPECT_NE(testing_support::ScreenProbe(*Notice()).Get<engine::RawImage>("Panel/Banner")->GetTexture(), nullptr);
    }
}

// ---- the e-mail popup ----

TEST(EmailPopup, TheAddressCheckFollowsThePublishedPatternAnywhereInTheText)
{
    // The check searches for an address anywhere in the text and knows only lower-case letters,
    // which explains several results that look odd at first.
    struct Case {
        std::string text;
        bool valid;
    };
    std::vector<Case> const cases {
        { "", false },
        { "   ", false },
        { "a@b.co", true },
        { "  a@b.co \t", true },
        { "Jane a@b.co", true },
        { "John@example.com", true }, // "ohn@example.com" matches: the search is not anchored
        { "joN@example.com", false },
        { "john@Example.com", false },
        { "a@localhost", false }, // one label is no domain
        { "a@b.c", true },
        { "a@-b.co", false },
        { "a@b-.co", false },
        { "a@b-c.d-e", true },
        { "first.last+tag@mail.example.org", true },
        { ".@b.co", false },
        { "a.@b.co", false },
        { "\"x.y!\"@b.co", true },
        { "\"x y\"@b.co", false }, // the published pattern admits no blank between the quotes
        { "\"x\\\"y\"@b.co", true },
        { "\"x\"y\"@b.co", true }, // the last quoted run, "y", is an address
        { "x y\"@b.co", false },
        { "\"\"@b.co", true },
        { "a@[192.168.0.1]", true },
        { "a@[256.1.1.1]", false },
        { "a@[1.2.3]", false },
        { "a@[1.2.3.v6:fe80::1]", true },
        { "a@[1.2.3.tag:]", false },
        { "user@@b.co", false },
        { "user@b.co@", true },
        { "사용자@b.co", false },
        { "x사용자a@b.co", true },
        { "a@b..co", false },
    };
    for (Case const& c : cases)
        EXPECT_EQ(UIEmailPopup::IsValidEmailFormat(c.text), c.valid) << '"' << c.text << '"';

    // The limit: a valid address inside the longest text taken, and the same one character longer.
    std::string const padded = std::string(UIEmailPopup::kMAX_INPUT_LENGTH - 7, 'x') + " a@b.co";
    EXPECT_TRUE(UIEmailPopup::IsValidEmailFormat(padded));
    EXPECT_FALSE(UIEmailPopup::IsValidEmailFormat(padded + "m"));
    // Texts that send a backtracking matcher into exponential work are answered like any other.
    EXPECT_FALSE(UIEmailPopup::IsValidEmailFormat(std::string(300, 'a') + "@" + std::string(19, '-')));
    // Nothing follows the @ here, and in the text below no bracket closes the long run of
    // backslashes. A matcher that retries every split of such runs would hang instead of answering
    // false.
    EXPECT_FALSE(UIEmailPopup::IsValidEmailFormat(std::string(319, '"') + "@"));
    EXPECT_FALSE(UIEmailPopup::IsValidEmailFormat("a@[1.1.1.a:" + std::string(300, '\\') + "x"));
}

// Runs one registration per kind of reply, and after each failure a second one in the same popup,
// so that a failed request is shown to leave the form usable.
TEST(EmailPopup, OnlyARegistrationTheServerConfirmsSetsTheFlagAndClosesThePopup)
{
    struct Case {
        char const* name;
        int status;
        std::string reply;
        int toast;
        bool registered;
    };
    // The toast depends on the reply as a whole. A refusal with status 200 asks to check the
    // address, while a 429 with much the same body, or a 200 that is no JSON, counts as a network
    // problem.
    std::vector<Case> const cases {
        { "stored", 200, R"({"success": true})", UIEmailPopup::kTEXT_REGISTERED, true },
        { "refused", 200, R"({"success": false, "error": {"code": 1, "message": "not a plain address"}})", UIEmailPopup::kTEXT_CHECK_ADDRESS, false },
        { "too many posts", 429, R"({"success": false, "error": {"code": 429}})", UIEmailPopup::kTEXT_NETWORK, false },
        { "no registration reply", 200, "<html></html>", UIEmailPopup::kTEXT_NETWORK, false },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        PromotionScreens s;
        s.host.Serve("/email", c.reply, c.status);
        s.OpenPopup();
        // The blanks around the address pass the format check, which searches inside the text, and
        // must arrive at the server unchanged.
        s.Fill(" reader@example.com ", true);
        ASSERT_TRUE(s.Confirm());
        // The toast is the sign that the reply has been handled; the flag and the events are not
        // read before it.
        ASSERT_TRUE(s.game.StepUntil([&] { return testing_support::IsToastShown(Text(c.toast)); }));
        ASSERT_EQ(s.host.Posted().size(), 1u);
        EXPECT_EQ(engine::Json::parse(s.host.Posted()[0]), (engine::Json { { "email", " reader@example.com " } })) << "sent as typed";
        EXPECT_EQ(DataManager::Instance().GetIsPromotionEmailRegistered(), c.registered);
        // Boot and screens send events too, so only those with this name are counted: one for a
        // stored address, none for a failure.
        auto const events = std::count(s.events->begin(), s.events->end(), "PROMO_EMAIL");
        EXPECT_EQ(events, c.registered ? 1 : 0);
        // Gives the closing animation time to finish, and equally gives a popup that should stay
        // open time to go wrong.
        s.game.Step(60);
        if (c.registered) {
            EXPECT_FALSE(Screens().IsCreated<UIEmailPopup>()) << "closed after a registration";
            continue;
        }
        ASSERT_NE(Popup(), nullptr) << "left open for another try";
        s.host.Serve("/email", R"({"success": true})");
        // The form still holds the address and the consent from the first attempt, so pressing
        // confirm is all that a retry takes.
        ASSERT_TRUE(s.Confirm());
        ASSERT_TRUE(s.game.StepUntil([] { return DataManager::Instance().GetIsPromotionEmailRegistered(); })) << "confirm works again";
        EXPECT_EQ(s.host.Posted().size(), 2u);
    }
}

TEST(EmailPopup, NothingIsSentWithoutConsentOrAnAddressNorTwiceWhileARequestRuns)
{
    PromotionScreens s;
    s.host.Serve("/email", R"({"success": true})");
    s.OpenPopup();
    // The first attempt lacks consent and the last an address. The second has both but fails the
    // format: "eader" would do before the @, yet the domain begins with a capital.
    for (auto const& [address, consent] : { std::pair { "reader@example.com", false }, std::pair { "Reader@Example.com", true }, std::pair { "", true } }) {
        s.Fill(address, consent);
        ASSERT_TRUE(s.Confirm());
    }
    s.game.Step();
    EXPECT_TRUE(testing_support::IsToastShown(Text(UIEmailPopup::kTEXT_CHECK_ADDRESS)));
    // The toast appears after a single frame; the further 30 leave room for a post that was
    // wrongly started to reach the host.
    s.game.Step(30);
    EXPECT_TRUE(s.host.Posted().empty());

    auto gate = s.host.Hold("/email");
    s.Fill("reader@example.com", true);
    ASSERT_TRUE(s.Confirm());
    ASSERT_TRUE(s.game.StepUntil([&] { return s.host.Hits("/email") == 1; }));
    // Pressed while the first request is held at the host. The button still takes the press, so it
    // is the popup that has to ignore it.
    ASSERT_TRUE(s.Confirm());
    s.game.Step(10);
    gate->Open();
    ASSERT_TRUE(s.game.StepUntil([] { return DataManager::Instance().GetIsPromotionEmailRegistered(); }));
    // Steps on after the reply, so that a second post queued behind the first would have arrived
    // before the count is taken.
    s.game.Step(10);
    EXPECT_EQ(s.host.Posted().size(), 1u);
}

// The server does confirm the registration here, but the popup that asked is gone by then, so
// neither the toast nor the flag may follow.
TEST(EmailPopup, AReplyAfterThePopupClosedTouchesNothing)
{
    PromotionScreens s;
    s.host.Serve("/email", R"({"success": true})");
    auto gate = s.host.Hold("/email");
    s.OpenPopup();
    s.Fill("reader@example.com", true);
    ASSERT_TRUE(s.Confirm());
    ASSERT_TRUE(s.game.StepUntil([&] { return s.host.Hits("/email") == 1; }));
    // Earlier plays of the clip are taken off, which lets the check below count just the sounds of
    // this close.
    long const cancels = s.Sounded("CANCEL");
    Popup()->OnEscapeEvent();
    Popup()->OnEscapeEvent();
    // The reply is let go only after the popup has been destroyed; opened earlier, the gate would
    // test an ordinary registration instead.
    ASSERT_TRUE(s.game.StepFrames([] { return !Screens().IsCreated<UIEmailPopup>(); }, 60));
    EXPECT_EQ(s.Sounded("CANCEL"), cancels + 1) << "two closes close once";
    gate->Open();
    s.game.Step(60);
    EXPECT_TRUE(testing_support::ShownToasts().empty());
    EXPECT_FALSE(DataManager::Instance().GetIsPromotionEmailRegistered());
}

TEST(EmailPopup, TheSlidesTakeTurnsAndASingleSlideStaysShown)
{
    // How much of a slide shows: its group's alpha while it is shown, nothing while it is not.
    auto const shown = [](testing_support::ScreenProbe const& probe, std::string_view slide) {
        // The alpha alone would mislead, since a group keeps its value while its object is
        // switched off; a missing or hidden slide therefore counts as 0.
        auto* group = probe.Get<engine::CanvasGroup>(slide);
        return group && probe.Shown(slide) ? group->Alpha() : 0.0F;
    };
    {
        // Each half boots a game in a scope of its own, so the first game is shut down before the
        // next one starts.
        PromotionScreens s;
        testing_support::ScreenProbe const probe(s.OpenPopup("Prefabs/Test/UIEmailPopupTwoSlides"));
        // The slides are shuffled on opening, and the first cross-fade has begun by now: the slide coming in is
        // drawn over the one going.
        bool const oneFirst = probe.Object("Panel/Slides/Slide1")->GetTransform().GetSiblingIndex()
            < probe.Object("Panel/Slides/Slide2")->GetTransform().GetSiblingIndex();
        // The slide with the lower sibling index is drawn first and so lies underneath, which
        // makes it the one going out.
        std::string_view const first = oneFirst ? "Panel/Slides/Slide1" : "Panel/Slides/Slide2";
        std::string_view const second = oneFirst ? "Panel/Slides/Slide2" : "Panel/Slides/Slide1";
        // The first cross-fade starts with the slideshow: a second after it, the other slide is in front.
        s.game.Step(45);
        // Opening took 30 frames, so this is frame 75, or 1.25 seconds at 60 frames a second, past
        // the end of the first fade.
        EXPECT_EQ(shown(probe, second), 1.0F);
        EXPECT_EQ(shown(probe, first), 0.0F);
        EXPECT_FALSE(probe.Object(first)->ActiveSelf());
        // Five more seconds reach frame 375, or 6.25 seconds. The second fade started at 5 seconds
        // and is over, so the slides have changed places again.
        s.game.Step(5 * 60);
        EXPECT_EQ(shown(probe, first), 1.0F);
        EXPECT_EQ(shown(probe, second), 0.0F);
        engine::Transform const& incoming = probe.Object(first)->GetTransform();
        // Later siblings are drawn over earlier ones, so the incoming slide has to be the last
        // child of its parent.
        EXPECT_EQ(incoming.GetSiblingIndex(), incoming.Parent()->ChildCount() - 1) << "the incoming slide is drawn on top";
    }
    {
        PromotionScreens s;
        testing_support::ScreenProbe const probe(s.OpenPopup("Prefabs/Test/UIEmailPopupOneSlide"));
        constexpr std::string_view only = "Panel/Slides/Slide1";
        // Three fades on itself (at 0, 5 and 10 s): the slide never leaves, and is whole between them.
        int hiddenFrames = 0;
        // With the 30 frames of the opening this reaches 11.5 seconds, past the fade at 10
        // seconds. Visibility is checked on every frame, because a slide that blinks out for one
        // frame between fades would be missed by a check at the end.
        for (int frame = 0; frame < 11 * 60; ++frame) {
            s.game.Step();
            hiddenFrames += probe.Shown(only) ? 0 : 1;
        }
        EXPECT_EQ(hiddenFrames, 0);
        EXPECT_EQ(shown(probe, only), 1.0F);
        auto* logo = probe.Get<engine::Image>("Panel/Slides/Slide1/Logo");
        EXPECT_TRUE(logo && logo->GetSprite()) << "the slide shows the logo";
    }
}

TEST(EmailPopup, ThePrivacyLinkOpensThePrivacyPageOfTheDeploymentsHost)
{
    PromotionScreens s;
    std::optional<PrivacyEventSO> const pages = PrivacyEventSO::Current();
    // The pages are optional and depend on the deployment settings, so the test stops here instead
    // of reading an address from an empty value further down.
    ASSERT_TRUE(pages) << "the test's deployment names a web promotion host";
    s.OpenPopup();
    long const taps = s.Sounded("TAB");
    std::size_t const opened = engine::UrlOpener::Requests().size();
    EXPECT_TRUE(testing_support::ScreenProbe(*Popup()).Press("Panel/Form/Privacy"));
    s.game.Step();
    // The comparison is with the count before the press: one press opens one page.
    ASSERT_EQ(engine::UrlOpener::Requests().size(), opened + 1);
    EXPECT_EQ(engine::UrlOpener::Requests().back(), pages->kPRIVACY_EN_URL) << "the English page for an English player";
    EXPECT_EQ(s.Sounded("TAB"), taps + 1);
}

// ---- end to end, against the development backend ----

// The game booted headless over the demo content for a returning player in the language given, signed in
// against a backend of the test's own; the content and promotion host are the shared development backend.
class SignedInLobby {
public:
    // Stores the language and the returning player's settings, points the game at the test's
    // backend and sets the bundle source, all before the first frame, so that the boot already
    // runs with them.
    explicit SignedInLobby(std::string const& language)
    {
        Varnock::PreferenceManager::Instance().SaveString(Varnock::LocalizationSettings::kPREFERENCE_KEY, language);
        Varnock::PreferenceManager::Instance().Save(testing_support::ReturningPlayerSettings());
        testing_support::UseBackend(server.BackendUrl());
        Varnock::ResourceManager::Instance().SetBundleSource(LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR));
        game.Step(300);
        // The lobby object exists before it can be used. Ready means that its buttons are active
        // and the bundle screen is gone.
        EXPECT_TRUE(game.StepUntil([] {
            UILobby* lobby = Screens().GetObject<UILobby>();
            return lobby && testing_support::ScreenProbe(*lobby).Object("Buttons")->ActiveSelf() && !Screens().IsCreated<UIBundle>();
        })) << "the lobby signs in";
    }

    // Declared before the game, so the backend runs before the game is built and is stopped only
    // after the game has been torn down.
    testing_support::DevBackend server { FixtureFiles("sqlite") };
    testing_support::GameHarness game;

    // Dereferences both the lobby and the object found, so it needs a lobby on screen and a path
    // that exists beneath it.
    static engine::SceneObject& LobbyObject(std::string const& path) { return Screens().GetObject<UILobby>()->GetSceneObject().GetTransform().Find(path)->GetSceneObject(); }
};

// Fetches the picture straight from the shared backend, without the manager or its cache, so the
// test has something independent to compare the notice with. Null when the request fails or the
// status is not 200.
std::shared_ptr<engine::Texture> HostBanner(std::string const& path)
{
    httplib::Client client(testing_support::DevBackend::Shared().BaseUrl());
    auto const reply = client.Get(path);
    if (!reply || reply->status != 200)
        return nullptr;
    // The span only views the reply's body, so decoding has to happen while the reply is still
    // alive.
    return engine::Texture::Decode(std::as_bytes(std::span(reply->body.data(), reply->body.size())));
}

TEST(PromotionEndToEnd, TheNoticeShowsTheDemoFeedsFirstBannerAndOpensItsPageInEachLanguage)
{
    struct Case {
        std::string language;
        std::string banner;
        std::string page;
    };
    // The two languages differ in banner and in page, so a notice that fell back to the wrong
    // language fails both on the pixels and on the opened address.
    for (Case const& c : { Case { "English", "banner_en_1.png", "/other/terms_eng.php" }, Case { "Korean", "banner_ko_1.png", "/other/terms.php" } }) {
        SCOPED_TRACE(c.language);
        SignedInLobby lobby(c.language);
        // Waits for the opening animation to end as well, so that the screenshot shows the settled
        // notice. The lambda behind the assertion runs only on failure and gathers the problems
        // logged by the game.
        ASSERT_TRUE(lobby.game.StepUntil([] { return Notice() && Notice()->GetSceneObject().ActiveSelf() && !Notice()->IsAnimating(); })) << [&] {
            std::string problems = Notice() ? "notice made" : "no notice";
            for (auto const& problem : lobby.game.Problems())
                problems += "\n" + problem;
            return problems;
        }();
        testing_support::ScreenProbe probe(*Notice());
        auto const& texture = probe.Get<engine::RawImage>("Panel/Banner")->GetTexture();
        auto const expected = HostBanner("/VAD/Images/" + c.banner);
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(texture->Width(), expected->Width());
        // The two pixel buffers are compared inside a plain truth check, so a mismatch does not
        // print them into the test log.
        EXPECT_TRUE(texture->Pixels() == expected->Pixels()) << "the first banner of the player's language";
        EXPECT_TRUE(engine::FileStore::Exists(PromotionManager::SaveDirectory() / c.banner));
        EXPECT_TRUE(probe.Shown("Panel/Pages/Page1")) << "the demo feed has two entries";
        Screenshot(lobby.game, "lobby-notice-" + c.language + ".png");

        probe.Tap("Panel/Banner", lobby.game);
        lobby.game.Step();
        ASSERT_FALSE(engine::UrlOpener::Requests().empty());
        // The feed's page sits on the same host as the banner, so the expected address is the
        // shared backend's base with the page's path.
        EXPECT_EQ(engine::UrlOpener::Requests().back(), testing_support::DevBackend::Shared().BaseUrl() + c.page);
    }
}

// Follows one registration through every layer: the lobby button, the popup, the server's
// database, the local flag and back to the lobby, where the button is no longer offered.
TEST(PromotionEndToEnd, AnAddressRegisteredFromTheLobbyIsStoredByTheServerAndTheButtonGoes)
{
    SignedInLobby lobby("English");
    ASSERT_TRUE(lobby.game.StepUntil([] { return Notice() && Notice()->GetSceneObject().ActiveSelf() && !Notice()->IsAnimating(); }));
    // The notice comes up on its own after sign-in and is closed first. The wait above for its
    // animation is needed because a close during the opening is ignored.
    ASSERT_TRUE(testing_support::ScreenProbe(*Notice()).Press("Panel/Close"));
    ASSERT_TRUE(lobby.game.StepFrames([] { return !Screens().IsCreated<UILobbyNotice>(); }, 60));
    lobby.game.Step(2);
    // Looks at the whole chain of parents, so the button counts as shown only if the group of
    // buttons around it is active too.
    ASSERT_TRUE(SignedInLobby::LobbyObject("Buttons/EmailPromotion").ActiveInHierarchy());

    testing_support::ScreenProbe buttons(*Screens().GetObject<UILobby>());
    ASSERT_TRUE(buttons.Press("Buttons/EmailPromotion"));
    ASSERT_TRUE(lobby.game.StepFrames([] { return Popup() && Popup()->GetSceneObject().ActiveSelf(); }, 10));
    lobby.game.Step(40);
    testing_support::ScreenProbe probe(*Popup());
    probe.Get<engine::InputField>("Panel/Form/Address")->SetText("reader@example.com");
    probe.Get<engine::Toggle>("Panel/Form/Consent")->SetIsOn(true);
    lobby.game.Step(2);
    Screenshot(lobby.game, "email-popup.png");

    ASSERT_TRUE(probe.Press("Panel/Form/Confirm"));
    // The popup closes by itself only after a confirmed registration, so its disappearance means
    // that the reply has arrived and been handled.
    ASSERT_TRUE(lobby.game.StepUntil([] { return !Screens().IsCreated<UIEmailPopup>(); }));
    // Asks the database of the test's own backend, which shows that the address was stored and not
    // merely acknowledged.
    EXPECT_TRUE(lobby.server.Db().HasEmail("reader@example.com"));
    EXPECT_TRUE(DataManager::Instance().GetIsPromotionEmailRegistered());
    EXPECT_FALSE(SignedInLobby::LobbyObject("Buttons/EmailPromotion").ActiveInHierarchy());
    EXPECT_TRUE(testing_support::IsToastShown(Text(UIEmailPopup::kTEXT_REGISTERED)));
}

}
