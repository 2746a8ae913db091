/*
 * Drives the settings screen in a booted game and compares what the player sees with the stored
 * settings, the sound volumes, the login state and the pages handed to the browser. The Settings
 * fixture writes a settings record, steps through the title, signs in to a backend when the record
 * names a login, loads the server texts and then opens the screen. Tests move controls by their
 * path or call the touch handlers directly, and step the game where a server answer or a closing
 * popup needs frames. Questions are recognised by their text, so those checks compare against the
 * server table.
 */
#include "tests/game/network/OnlineFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ShownToasts.h"
#include "tests/support/TestRuntime.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/localization/TextCodeInitializer.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/constants/Constants.h"
#include "game/generic/BrightnessManager.h"
#include "game/generic/Initialization.h"
#include "game/manager/DataManager.h"
#include "game/manager/LocalContentBundleSource.h"
#include "game/network/BackendManager.h"
#include "framework/network/DeploymentSettings.h"
#include "game/services/PrivacyEventSO.h"
#include "framework/resource/ResourceManager.h"
#include "game/ui/setting/UISetting.h"
#include "game/ui/setting/UISettingAccountLinkPopup.h"
#include "game/ui/setting/UISettingLanguageSlot.h"
#include "game/ui/setting/UISettingPrivacyPopup.h"
#include "game/ui/title/UITitle.h"

#include "engine/core/Scene.h"
#include "engine/core/UrlOpener.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <memory>
#include <string>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <tuple>

namespace {

using testing_support::DevBackend;

using testing_support::GameHarness;
using kLOGIN_TYPE = SettingData::kLOGIN_TYPE;

// A text of the server table; the questions below are told apart by it, so it must be there.
std::string ServerText(int code)
{
    // An empty text would equal what QuestionText gives with no question open, and a comparison of
    // the two would pass for the wrong reason; the check here reports that case.
    std::string text = Varnock::TextManager::Instance().GetBundleText(code);
    EXPECT_FALSE(text.empty()) << code;
    return text;
}

// The booted game with the server texts read, the page opener recorded, the player signed in to the
// development backend on loopback as the stored login type says, and the settings screen open.
struct Settings {
    // An empty backendUrl selects the fixture's own server; a test with a fake backend passes that
    // one's address. The members are built before this body runs, so the harness already exists
    // when the preferences are written, and they are written before the first step taken here.
    explicit Settings(SettingData stored = {}, std::string backendUrl = {})
    {
        Varnock::PreferenceManager::Instance().Save(stored);
        // English unless a test picks another, whatever the machine's own language.
        Varnock::PreferenceManager::Instance().SaveString(Varnock::LocalizationSettings::kPREFERENCE_KEY, "English");
        testing_support::UseBackend(backendUrl.empty() ? server.BackendUrl() : backendUrl);
        // Through the title's sound step, so that effects have their audio source.
        game.Step(6);
        // The sign-in is waited for, because tests read the uid or the token straight after
        // construction. With the login type None this block is skipped and nobody is signed in.
        if (stored.LOGIN_TYPE == kLOGIN_TYPE::Guest || stored.LOGIN_TYPE == kLOGIN_TYPE::PlayGames) {
            std::optional<BackendManager::kAUTH_STATE> answer;
            auto done = [&answer](BackendManager::kAUTH_STATE state) { answer = state; };
            if (stored.LOGIN_TYPE == kLOGIN_TYPE::Guest)
                BackendManager::Instance().SignInGuest(done);
            else
                BackendManager::Instance().SignInWithPlayGames(done);
            EXPECT_TRUE(game.StepUntil([&] { return answer.has_value(); }));
            EXPECT_EQ(answer, BackendManager::kAUTH_STATE::Success);
        }
        // These texts have to be loaded before a test body runs, since ServerText expects to find
        // its codes in them.
        auto source = LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR);
        EXPECT_TRUE(source);
        Varnock::ResourceManager::Instance().SetBundleSource(std::move(source));
        EXPECT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile(kBUNDLE::Scripts, "Scripts/STRING_SERVER", ".json", true, true));
        Open();
    }

    void Open() { UIInstanceManager::Instance().Create<UISetting>(Constants::kPREFAB_SETTING_UI_SETTING); }
    UISetting* Screen() { return UIInstanceManager::Instance().GetObject<UISetting>(); }
    UISettingPrivacyPopup* Question() { return UIInstanceManager::Instance().GetObject<UISettingPrivacyPopup>(); }
    // The question's description as the player reads it; "" with no question open.
    std::string QuestionText()
    {
        UISettingPrivacyPopup* question = Question();
        return question ? testing_support::ScreenProbe(*question).Text("Panel/Desc") : std::string {};
    }
    UISettingAccountLinkPopup* LinkPopup() { return UIInstanceManager::Instance().GetObject<UISettingAccountLinkPopup>(); }
    // The record in memory, by reference. Stored reads the saved copy back from the preferences
    // instead, so checking both tells a change that was only made from one that was also written.
    SettingData& Record() { return DataManager::Instance().GetSettingData(); }
    SettingData Stored() { return Varnock::PreferenceManager::Instance().Load<SettingData>(); }
    Initialization& Startup() { return *game.Scene().FindWithTag("Initialization")->GetComponent<Initialization>(); }

    // Needs the settings screen to be open and path to lead to a node carrying a T. The path is
    // relative to the screen's own transform.
    template<typename T>
    T& At(std::string const& path)
    {
        engine::Transform* node = Screen()->GetTransform().Find(path);
        EXPECT_NE(node, nullptr) << path;
        return *node->GetSceneObject().GetComponent<T>();
    }
    // A switch is a pair of toggles named On and Off under one group. The argument picks which of
    // the two is returned; it does not set anything.
    engine::Toggle& Switch(std::string const& group, bool on) { return At<engine::Toggle>("Panel/Left/" + group + (on ? "/On" : "/Off")); }
    engine::Slider& Slider(std::string const& name) { return At<engine::Slider>("Panel/Right/" + name); }
    // The label beside a slider has the slider's name with "Text" added: "Brightness" reads
    // Panel/Right/BrightnessText.
    std::string Percent(std::string const& name) { return At<engine::Label>("Panel/Right/" + name + "Text").Text(); }
    engine::Dropdown& Languages() { return At<engine::Dropdown>("Panel/Left/Language"); }

    bool Restarted() const
    {
        // A restart leaves "ReStart" among the steps in the start-up trace. Startup is not const,
        // hence the cast; the trace is only read.
        auto const& trace = const_cast<Settings*>(this)->Startup().StartupTrace();
        return std::count(trace.begin(), trace.end(), "ReStart") > 0;
    }

    // The pages the screen opens, on the deployment's promotion host.
    static std::string Page(std::string_view path) { return DeploymentSettings::Current().PROMOTION_URL + std::string(path); }
    // The addresses handed to the browser since the mark.
    static std::vector<std::string> OpenedSince(std::size_t mark)
    {
        // The mark is capped at the number of requests, so a mark past the end gives an empty list
        // instead of an invalid range. With two requests recorded, mark 0 returns both and mark 2
        // returns none.
        auto const& requests = engine::UrlOpener::Requests();
        return { requests.begin() + static_cast<long>(std::min(mark, requests.size())), requests.end() };
    }

    // Declared before the game, so it is built first and destroyed last: the server still exists
    // while the game shuts down.
    DevBackend server { FixtureFiles("sqlite") };
    GameHarness game;
};

// The other fields keep their defaults; the login type decides how the fixture signs in.
SettingData WithLogin(kLOGIN_TYPE login)
{
    SettingData settings;
    settings.LOGIN_TYPE = login;
    return settings;
}

TEST(Settings, OpensOnTheStoredValuesAndHidesTheAppleControls)
{
    // The two volumes differ, and voice differs from the other two flags, so a control reading the
    // wrong one of those fields fails below. Brightness is left at its default.
    SettingData stored;
    stored.IS_SUB = false;
    stored.IS_VOICE = true;
    stored.IS_ENABLED_PUSH_NOTIFICATION = false;
    stored.MAIN_VOLUMN = 0.5f;
    stored.EFFECT_VOLUMN = 0.8f;
    Settings s(stored);
    ASSERT_NE(s.Screen(), nullptr);
    EXPECT_TRUE(s.Switch("SubTitles", false).IsOn());
    EXPECT_FALSE(s.Switch("SubTitles", true).IsOn());
    EXPECT_TRUE(s.Switch("MainCharVoice", true).IsOn());
    EXPECT_TRUE(s.Switch("PushNotification", false).IsOn());
    EXPECT_EQ(s.Percent("Brightness"), "75%") << "the default brightness 1.5 is three quarters of the slider";
    EXPECT_EQ(s.Percent("MasterVolume"), "50%");
    EXPECT_EQ(s.Percent("SFXVolume"), "80%");
    EXPECT_FALSE(s.Screen()->GetTransform().Find("Panel/Buttons/AppleSignIn")->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(engine::UrlOpener::Requests().empty()) << "opening opens no page";
    EXPECT_FALSE(BackendManager::Instance().IsPush());
}

TEST(Settings, BrightnessIsStoredTwiceTheSliderAndShownRoundedUp)
{
    // The expected alphas lie on two straight lines that meet at brightness 1.5, where both covers
    // are clear. Above it the white cover grows to 0.26 at 2, so 1.502 gives 0.26 * 0.002 / 0.5 =
    // 0.00104. Below it the black cover grows to 0.78 at 0, so 0.2 gives 0.78 * 1.3 / 1.5 = 0.676.
    struct Case {
        float slider;
        float stored;
        char const* shown;
        float black;
        float white;
    };
    // 0.751 is 75.1 percent and reads 76%, while 0.1, which has no exact float value, must still
    // read 10% and not be pushed up to 11%.
    for (Case const c : { Case { 1.0f, 2.0f, "100%", 0, 0.26f }, Case { 0.75f, 1.5f, "75%", 0, 0 }, Case { 0.751f, 1.502f, "76%", 0, 0.00104f },
             Case { 0.1f, 0.2f, "10%", 0.676f, 0 }, Case { 0, 0, "0%", 0.78f, 0 } }) {
        // Every row boots anew with the default record, so no row starts from the brightness the
        // one before it left.
        Settings s;
        s.Slider("Brightness").SetValue(c.slider);
        EXPECT_NEAR(s.Record().BRIGHTNESS, c.stored, 1e-5f) << c.slider;
        EXPECT_NEAR(s.Stored().BRIGHTNESS, c.stored, 1e-5f) << "stored at once";
        EXPECT_EQ(s.Percent("Brightness"), c.shown) << c.slider;
        auto cover = [&](char const* tag) { return s.game.Scene().FindWithTag(tag)->GetComponent<engine::RawImage>()->Color().a; };
        EXPECT_NEAR(cover("BlackCover"), c.black, 1e-4f) << c.slider;
        EXPECT_NEAR(cover("WhiteCover"), c.white, 1e-4f) << c.slider;
    }
}

TEST(Settings, BrightnessOutsideItsRangeActsAsItsEnd)
{
    Settings s;
    auto& brightness = BrightnessManager::Instance();
    auto alpha = [&](char const* tag) { return s.game.Scene().FindWithTag(tag)->GetComponent<engine::RawImage>()->Color().a; };
    // 3 acts as 2 and -1 acts as 0, so the covers stop at the alphas of those ends. Jumping
    // straight from one end to the other also shows that the cover no longer needed is cleared,
    // not just left as it was.
    brightness.UpdateBrightness(3);
    EXPECT_NEAR(alpha("WhiteCover"), 0.26f, 1e-5f);
    EXPECT_NEAR(alpha("BlackCover"), 0, 1e-5f);
    brightness.UpdateBrightness(-1);
    EXPECT_NEAR(alpha("BlackCover"), 0.78f, 1e-5f);
    EXPECT_NEAR(alpha("WhiteCover"), 0, 1e-5f);
}

TEST(Settings, EffectsFollowTheMasterVolumeToo)
{
    Settings s;
    auto& sound = Varnock::SoundManager::Instance();
    // The effect slider moves first and the master second, so the expected 0.8 * 0.5 = 0.4 shows
    // the later master change reaching the effects. The effect slider then moves alone, and 0.2 *
    // 0.5 = 0.1 shows it taking the master into account.
    s.Slider("SFXVolume").SetValue(0.8f);
    s.Slider("MasterVolume").SetValue(0.5f);
    EXPECT_NEAR(sound.GetEffectVolume(), 0.4f, 1e-5f) << "moving the master slider applies the effect volume again";
    EXPECT_NEAR(sound.GetBGMVolume(), 0.5f, 1e-5f);
    s.Slider("SFXVolume").SetValue(0.2f);
    EXPECT_NEAR(sound.GetEffectVolume(), 0.1f, 1e-5f);
    // The stored values are the slider positions, 0.5 and 0.2, not the product 0.1. Storing the
    // product would apply the master volume a second time when the record is next read.
    EXPECT_EQ(s.Stored().MAIN_VOLUMN, 0.5f);
    EXPECT_EQ(s.Stored().EFFECT_VOLUMN, 0.2f);
    EXPECT_EQ(s.Percent("MasterVolume"), "50%");
}

TEST(Settings, SwitchesStoreTheirStateAndTellTheirListeners)
{
    Settings s;
    int voiceChanges = 0;
    UISetting::OnChangedMainCharVoiceEvent().Add([&] { ++voiceChanges; });

    // Turning on one toggle of the pair is what switches it: Off stores false and On stores true.
    // Going to Off first makes the step to On a real change, whatever the default was.
    s.Switch("SubTitles", false).SetIsOn(true);
    EXPECT_FALSE(s.Stored().IS_SUB);
    s.Switch("SubTitles", true).SetIsOn(true);
    EXPECT_TRUE(s.Stored().IS_SUB);

    s.Switch("MainCharVoice", false).SetIsOn(true);
    EXPECT_FALSE(s.Stored().IS_VOICE);
    // The pair has two toggles, but switching it must reach the listeners as a single change.
    EXPECT_EQ(voiceChanges, 1);

    s.Switch("PushNotification", true).SetIsOn(true);
    EXPECT_TRUE(s.Stored().IS_ENABLED_PUSH_NOTIFICATION);
    EXPECT_TRUE(BackendManager::Instance().IsPush()) << "the messaging topic follows the switch";
}

TEST(Settings, TheBackKeyClosesTheOpenLanguageListFirstAndThenTheScreenWhichStoresOnClosing)
{
    Settings s;
    int closed = 0;
    s.Screen()->SetDisposeCallback([&] { ++closed; });
    s.Languages().Show();
    ASSERT_TRUE(s.Languages().IsExpanded());
    // Set in the record directly and not through a switch, so the last check relies on the closing
    // screen to write it.
    s.Record().IS_SUB = false;
    s.game.PressBack();
    s.game.Step();
    ASSERT_NE(s.Screen(), nullptr);
    EXPECT_FALSE(s.Languages().IsExpanded());
    // With the list collapsed, the same key now reaches the screen itself. The dispose callback
    // has to run once over both presses.
    s.game.PressBack();
    s.game.Step();
    EXPECT_EQ(s.Screen(), nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(s.Stored().IS_SUB) << "the record is stored once more when the screen closes";
}

TEST(Settings, TheAccountControlsFollowTheLoginType)
{
    // signOutText is the code of the question that signing out asks; 0 stands for no question at
    // all, which QuestionText reports as an empty string. imageAlpha also selects the alpha
    // expected of the label.
    struct Case {
        kLOGIN_TYPE login;
        float imageAlpha;
        bool linkOpens;
        int signOutText;
    };
    for (Case const c : { Case { kLOGIN_TYPE::Guest, 1, true, 5263 }, Case { kLOGIN_TYPE::PlayGames, 0.25f, false, 5264 },
             Case { kLOGIN_TYPE::None, 0.25f, false, 0 } }) {
        Settings s(WithLogin(c.login));
        EXPECT_FLOAT_EQ(s.At<engine::Image>("Panel/Buttons/AccountLink").Color().a, c.imageAlpha);
        // The label is dimmed less than the picture: 120/255 is about 0.47, against 0.25 for the
        // image.
        EXPECT_NEAR(s.At<engine::Label>("Panel/Buttons/AccountLink/Label").Color().a, c.imageAlpha == 1 ? 1 : 120.0f / 255, 1e-6f);
        s.Screen()->OnTouchAccountLink();
        EXPECT_EQ(s.LinkPopup() != nullptr, c.linkOpens);
        // Takes away the popup of the guest row, so that signing out is tried from the bare
        // screen. The other rows opened none, and the call is made for them just the same.
        UIInstanceManager::Instance().Destroy<UISettingAccountLinkPopup>();
        s.Screen()->OnTouchSignOut();
        EXPECT_EQ(s.QuestionText(), c.signOutText ? ServerText(c.signOutText) : "");
        // Asking the question must leave the login alone; the confirm that would change it is not
        // pressed here.
        EXPECT_EQ(s.Record().LOGIN_TYPE, c.login);
    }
}

TEST(Settings, ConfirmingTheSignOutSignsOutForgetsTheLoginAndRestarts)
{
    Settings s(WithLogin(kLOGIN_TYPE::PlayGames));
    // Kept from before the sign-out, because the last check asks the server whether this very
    // token still works.
    std::string const token = BackendManager::Instance().Token();
    ASSERT_FALSE(token.empty());
    s.Screen()->OnTouchSignOut();
    ASSERT_NE(s.Question(), nullptr);
    s.Question()->OnTouchConfirm();
    EXPECT_EQ(BackendManager::Instance().GetUUID(), "");
    EXPECT_EQ(s.Stored().LOGIN_TYPE, kLOGIN_TYPE::None);
    EXPECT_TRUE(s.Restarted());
    s.game.Step();
    EXPECT_EQ(s.Screen(), nullptr) << "the restart closes every screen";
    EXPECT_NE(UIInstanceManager::Instance().GetObject<UITitle>(), nullptr);
    // The local sign-out and the restart do not wait for the server, so the revocation may still
    // be on its way here. The request is repeated, with the game stepping on, until it is refused
    // with 401.
    EXPECT_TRUE(s.game.StepUntil([&] { return s.server.Get("/api/auth/user", token).status == 401; })) << "the server revoked the token";
}

TEST(Settings, TheAccountDropDeletesTheAccountOnTheServerThenRestarts)
{
    Settings s(WithLogin(kLOGIN_TYPE::Guest));
    std::string const token = BackendManager::Instance().Token();
    s.Screen()->OnTouchAccountDrop();
    ASSERT_NE(s.Question(), nullptr);
    EXPECT_EQ(s.QuestionText(), ServerText(5267));
    s.Question()->OnTouchConfirm();
    // Back is pressed right after the confirm, before the deletion has been answered. The question
    // has to withstand it, because the same popup later turns into the completion notice.
    s.game.PressBack();
    s.game.Step();
    ASSERT_NE(s.Question(), nullptr) << "the question stays while the server works";
    ASSERT_TRUE(s.game.StepUntil([&] { return s.QuestionText() == ServerText(5268); }));
    EXPECT_FALSE(s.Question()->m_RootOfCancel->ActiveSelf()) << "the notice has no cancel";
    EXPECT_EQ(s.server.Get("/api/auth/user", token).status, 401) << "the user is gone from the server";
    EXPECT_EQ(BackendManager::Instance().GetUUID(), "");
    EXPECT_EQ(s.Stored().LOGIN_TYPE, kLOGIN_TYPE::None);
    // At this point the account is gone and the login forgotten, yet the game has not restarted:
    // that waits until the player confirms the notice.
    EXPECT_FALSE(s.Restarted());
    s.Question()->OnTouchConfirm();
    s.game.Step(2);
    auto const& trace = s.Startup().StartupTrace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "ReStart"), 1);
    EXPECT_EQ(s.Question(), nullptr);
}

// A backend whose account deletion fails the first time: the player is told, stays signed in, may try again,
// and the second try goes through; closing the failure notice instead restarts with the account kept.
TEST(Settings, ARefusedAccountDropSaysSoAndOffersToTryAgain)
{
    for (bool retry : { true, false }) {
        SCOPED_TRACE(retry ? "retried" : "closed");
        testing_support::LoopbackHttpServer fake;
        // The handler runs on the server's thread while the test reads the count, hence the
        // atomic. The shared pointer keeps the counter alive for as long as the handler holds it.
        auto drops = std::make_shared<std::atomic<int>>(0);
        fake.server.Post("/api/auth/guest", [](httplib::Request const&, httplib::Response& response) {
            response.set_content(R"({"uid":"u-drop","token":"t-drop","anonymous":true,"providers":[]})", "application/json");
        });
        fake.server.Post("/api/functions/user", [drops](httplib::Request const&, httplib::Response& response) {
            // Only the first request is refused, as the counter reaches 1 there; later ones are
            // answered with success.
            if (++*drops == 1) {
                response.status = 503;
                response.set_content(R"({"error":{"code":"unavailable","message":"try again"}})", "application/json");
                return;
            }
            response.set_content("{}", "application/json");
        });
        // The fake server starts before the fixture does its work, since the fixture's guest
        // sign-in already needs an answer from it.
        Settings s(WithLogin(kLOGIN_TYPE::Guest), fake.Start() + "/api");
        s.Screen()->OnTouchAccountDrop();
        s.Question()->OnTouchConfirm();
        // A second confirm while the first request is under way must not send another; the count
        // of 1 checked below holds the screen to that.
        s.Question()->OnTouchConfirm();
        ASSERT_TRUE(s.game.StepUntil([&] { return s.QuestionText() == ServerText(UISetting::kTEXT_ACCOUNT_DROP_FAILED); }));
        EXPECT_EQ(drops->load(), 1) << "asked once";
        EXPECT_TRUE(s.Question()->m_RootOfCancel->ActiveSelf()) << "the player may also give up";
        EXPECT_FALSE(Varnock::TextManager::Instance().GetBundleText(UISetting::kTEXT_ACCOUNT_DROP_FAILED).empty());
        EXPECT_EQ(BackendManager::Instance().GetUUID(), "u-drop") << "still signed in, so the drop can be asked again";
        EXPECT_EQ(s.Stored().LOGIN_TYPE, kLOGIN_TYPE::Guest);
        EXPECT_FALSE(s.Restarted());
        // Confirming the failure notice sends the request again, which brings the count to 2. The
        // confirm after that answers the completion notice, and it is this one that leads to the
        // restart.
        if (retry) {
            s.Question()->OnTouchConfirm();
            ASSERT_TRUE(s.game.StepUntil([&] { return s.QuestionText() == ServerText(UISetting::kTEXT_ACCOUNT_DROP_COMPLETE); }));
            EXPECT_EQ(drops->load(), 2);
            EXPECT_EQ(BackendManager::Instance().GetUUID(), "");
            s.Question()->OnTouchConfirm();
        } else {
            s.game.PressBack();
        }
        s.game.Step(2);
        auto const& trace = s.Startup().StartupTrace();
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "ReStart"), 1) << "the save is gone: the game starts again either way";
        EXPECT_EQ(s.Stored().LOGIN_TYPE, retry ? kLOGIN_TYPE::None : kLOGIN_TYPE::Guest);
    }
}

TEST(Settings, ALinkTakesEffectInTheSettingsWhenItsPopupCloses)
{
    Settings s(WithLogin(kLOGIN_TYPE::Guest));
    std::string const uid = BackendManager::Instance().GetUUID();
    s.Screen()->OnTouchAccountLink();
    auto* popup = s.LinkPopup();
    ASSERT_NE(popup, nullptr);
    popup->OnTouchAccountLink();
    // The touch is doubled as an impatient player would do it; one completed link has to come out
    // of the two.
    popup->OnTouchAccountLink();
    ASSERT_TRUE(s.game.StepUntil([&] { return popup->m_RootOfComplete->ActiveSelf(); }));
    EXPECT_FALSE(popup->m_RootOfLink->ActiveSelf());
    // For a while the two sides differ: the server already counts the account as linked, while the
    // local record still says Guest. Closing the popup through OnEscapeEvent brings the record and
    // the dimmed button into line.
    EXPECT_EQ(s.Record().LOGIN_TYPE, kLOGIN_TYPE::Guest) << "not before the popup closes";
    EXPECT_FLOAT_EQ(s.At<engine::Image>("Panel/Buttons/AccountLink").Color().a, 1);
    auto const user = s.server.Get("/api/auth/user", BackendManager::Instance().Token());
    EXPECT_EQ(user.json.value("uid", ""), uid) << "the same account, now linked";
    // The fallback is true, so a reply without this field fails the check instead of passing for a
    // linked account.
    EXPECT_FALSE(user.json.value("anonymous", true));
    popup->OnEscapeEvent();
    EXPECT_EQ(s.Stored().LOGIN_TYPE, kLOGIN_TYPE::PlayGames);
    EXPECT_FLOAT_EQ(s.At<engine::Image>("Panel/Buttons/AccountLink").Color().a, 0.25f);
}

TEST(Settings, AFailedLinkExplainsAndMayBeTriedAgain)
{
    Settings s(WithLogin(kLOGIN_TYPE::Guest));
    // Changed only after the fixture has signed the guest in, so the refusal meets nothing but the
    // link attempt.
    BackendManager::Instance().SetPlayGamesMode(BackendManager::kPLAY_GAMES_MODE::Refuse);
    s.Screen()->OnTouchAccountLink();
    auto* popup = s.LinkPopup();
    popup->OnTouchAccountLink();
    ASSERT_TRUE(s.game.StepUntil([&] { return s.Question() != nullptr; }));
    EXPECT_EQ(s.QuestionText(), ServerText(5288));
    EXPECT_TRUE(popup->m_RootOfLink->ActiveSelf());
    s.Question()->OnTouchConfirm();
    EXPECT_EQ(s.Question(), nullptr) << "its confirm closes the notice";
    BackendManager::Instance().SetPlayGamesMode(BackendManager::kPLAY_GAMES_MODE::Succeed);
    // The link is started and the popup closed with no step in between, so the answer arrives when
    // the popup is already gone. The record first stays Guest, and later frames must still bring
    // it to PlayGames and dim the button.
    popup->OnTouchAccountLink();
    popup->OnEscapeEvent();
    EXPECT_EQ(s.Stored().LOGIN_TYPE, kLOGIN_TYPE::Guest) << "closing without a link keeps the guest";
    ASSERT_TRUE(s.game.StepUntil([&] { return s.Stored().LOGIN_TYPE == kLOGIN_TYPE::PlayGames; })) << "a link that succeeded after the popup closed is not lost";
    EXPECT_FLOAT_EQ(s.At<engine::Image>("Panel/Buttons/AccountLink").Color().a, 0.25f);
}

TEST(Settings, TheConfirmPopupRunsItsActionEachTimeAndNeverAfterItIsGone)
{
    Settings s;
    int runs = 0;
    // The popup gets its text and action inside the creation callback. UpdatePopup gives the form
    // with a cancel button, and UpdateConfirmPopup further down turns the same open popup into one
    // without it.
    UIInstanceManager::Instance().Create<UISettingPrivacyPopup>(
        [&](UISettingPrivacyPopup* popup) { popup->UpdatePopup(5287, [&] { ++runs; }); }, Constants::kPREFAB_SETTING_UI_SETTING_PRIVACY_POPUP);
    auto* popup = s.Question();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->m_RootOfCancel->ActiveSelf());
    popup->OnTouchConfirm();
    popup->OnTouchConfirm();
    EXPECT_EQ(runs, 2) << "confirm does not close it";
    // This replaces the action as well as the text, but the new action is never confirmed. The
    // count staying at 2 after the back key shows that closing the popup does not run it.
    popup->UpdateConfirmPopup(5288, [&] { ++runs; });
    EXPECT_FALSE(popup->m_RootOfCancel->ActiveSelf());
    s.game.PressBack();
    s.game.Step();
    EXPECT_EQ(s.Question(), nullptr) << "the back key closes a confirm-only popup";
    EXPECT_EQ(runs, 2);
}

TEST(Settings, TheInquiryMailNamesThePlayer)
{
    Settings s(WithLogin(kLOGIN_TYPE::PlayGames));
    s.Screen()->OnTouchInquiry();
    // The mail goes through the same opener as the web pages, so its address can be read from the
    // recorded requests.
    ASSERT_EQ(engine::UrlOpener::Requests().size(), 1u);
    std::string const mail = engine::UrlOpener::Requests().back();
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: 0 means the address begins with the text.
    EXPECT_EQ(mail.rfind("mailto:support@cinestory.example?", 0), 0u) << mail;
    std::string const uid = BackendManager::Instance().GetUUID();
    ASSERT_FALSE(uid.empty());
    // The sentence is expected with %20 for its spaces, because text inside a mailto address has
    // to be percent-encoded.
    for (std::string const& part : { uid, std::string("PlayGames"), std::string("Please%20describe%20your%20question.") })
        EXPECT_NE(mail.find(part), std::string::npos) << part << " in " << mail;
}

// How often the effect has sounded since the game started (an effect reaches the device a frame later).
long Sounded(GameHarness& game, std::string const& clip)
{
    // The count runs from the start of the game, so callers interested in a few touches take a
    // reading first and subtract it. Note that asking for the count itself moves the game on by
    // two frames.
    game.Step(2);
    // Needs the game to run on the null audio device, which keeps the list of plays; with another
    // device this cast throws std::bad_cast.
    auto const& plays = dynamic_cast<engine::NullAudioDevice&>(game.Runtime().Audio().Device()).Plays();
    return std::count_if(plays.begin(), plays.end(), [&](auto const& play) { return play.clip == clip; });
}

// Terms and privacy open at once; do-not-sell asks first, and only the question's confirm opens its page
// (again on each confirm, the question staying open). Korean players get the Korean pages, every other
// language the English ones.
TEST(Settings, ThePrivacyPagesOpenInThePlayersLanguage)
{
    struct Case {
        char const* language;
        bool korean;
    };
    for (Case const c : { Case { "Korean", true }, Case { "English", false }, Case { "Japanese", false }, Case { "ChineseSimplified", false } }) {
        SCOPED_TRACE(c.language);
        Settings s(WithLogin(kLOGIN_TYPE::Guest));
        // Changed after the screen has opened, so the pages must follow the language at the time
        // of the touch and not the one the screen started with.
        Varnock::LocalizationSettings::Instance().SetLanguage(c.language);
        ASSERT_EQ(Varnock::LocalizationSettings::Instance().GetCurrentLanguage(), c.language);
        // The expected path comes from the row's flag and not from the language the game reports,
        // so a wrong choice of language in the game is not repeated here.
        auto page = [&](std::string_view korean, std::string_view english) { return Settings::Page(c.korean ? korean : english); };
        long const sounded = Sounded(s.game, "GENERAL_BT");
        s.Screen()->OnTouchToS();
        s.Screen()->OnTouchPrivacyPolicy();
        EXPECT_EQ(Settings::OpenedSince(0), (std::vector<std::string> { page(PrivacyEventSO::kTERMS_PATH, PrivacyEventSO::kTERMS_EN_PATH),
                                                page(PrivacyEventSO::kPRIVACY_PATH, PrivacyEventSO::kPRIVACY_EN_PATH) }));

        s.Screen()->OnTouchDoNotSell();
        s.game.Step();
        // Mark 2 skips the terms and privacy pages opened above, leaving what do-not-sell opens.
        EXPECT_TRUE(Settings::OpenedSince(2).empty()) << "the question comes first";
        UISettingPrivacyPopup* question = s.Question();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(s.QuestionText(), ServerText(PrivacyEventSO::kDO_NOT_SELL_DESC));
        EXPECT_EQ(Sounded(s.game, "GENERAL_BT") - sounded, 4) << "terms, privacy, and the screen's and the question's do-not-sell";
        question->OnTouchConfirm();
        question->OnTouchConfirm();
        std::string const ccpa = page(PrivacyEventSO::kCCPA_PATH, PrivacyEventSO::kCCPA_EN_PATH);
        EXPECT_EQ(Settings::OpenedSince(2), (std::vector<std::string> { ccpa, ccpa }));
        ASSERT_EQ(s.Question(), question) << "confirming leaves the question open";
        s.game.PressBack();
        s.game.Step();
        EXPECT_EQ(s.Question(), nullptr);
    }
}

// A build whose deployment names no page host: terms and privacy say they cannot open, do-not-sell only
// sounds.
TEST(Settings, WithoutAPageHostThePagesSayTheyAreUnavailable)
{
    Settings s(WithLogin(kLOGIN_TYPE::Guest));
    // Dropping the page object puts the screen in the state of a deployment without a usable host,
    // for which PrivacyEventSO::ForHost returns nothing.
    s.Screen()->m_PrivacyEvent.reset();
    auto const& texts = Varnock::TextManager::Instance();
    s.Screen()->OnTouchToS();
    s.Screen()->OnTouchPrivacyPolicy();
    // Counted from the start of the game without an earlier reading, so this also requires that
    // LOCKED has not sounded before. GENERAL_BT below does get a reading to subtract.
    EXPECT_EQ(Sounded(s.game, "LOCKED"), 2);
    EXPECT_TRUE(testing_support::IsToastShown(texts.GetBundleText(UISetting::kTEXT_PAGE_UNAVAILABLE)));
    long const sounded = Sounded(s.game, "GENERAL_BT");
    s.Screen()->OnTouchDoNotSell();
    EXPECT_EQ(Sounded(s.game, "GENERAL_BT") - sounded, 1);
    EXPECT_EQ(s.Question(), nullptr);
    EXPECT_TRUE(engine::UrlOpener::Requests().empty());
}

// The pages are opened only on a web address, whatever the deployment names.
TEST(Settings, PagesAreOpenedOnlyOnAWebHost)
{
    struct Case {
        char const* host;
        char const* privacy;  // the English privacy page, or nothing
    };
    for (Case const c : { Case { "https://pages.example", "https://pages.example/other/privacy_eng.php" },
             Case { "http://127.0.0.1:8080/", "http://127.0.0.1:8080/other/privacy_eng.php" }, Case { "", nullptr },
             Case { "file:///etc", nullptr }, Case { "javascript:alert(1)", nullptr }, Case { "https://", nullptr } }) {
        SCOPED_TRACE(c.host);
        std::optional<PrivacyEventSO> const pages = PrivacyEventSO::ForHost(c.host);
        ASSERT_EQ(pages.has_value(), c.privacy != nullptr);
        if (pages) {
            EXPECT_EQ(pages->kPRIVACY_EN_URL, c.privacy);
        }
    }
    // The scheme is checked again when a page is opened, for addresses that did not come from
    // ForHost. Both arguments are the same, so the result does not hang on the language. Mail
    // addresses are refused here too, so the inquiry mail has to reach the opener by another way.
    testing_support::TestRuntime rt;
    EXPECT_FALSE(PrivacyEventSO::OpenLocalizedUrl("mailto:someone@example.org", "mailto:someone@example.org"));
    EXPECT_FALSE(PrivacyEventSO::OpenLocalizedUrl("file:///etc/passwd", "file:///etc/passwd"));
    EXPECT_TRUE(engine::UrlOpener::Requests().empty());
}

TEST(Settings, ALanguageChangeReachesEveryTextAndTheNextChoiceStillNamesALanguage)
{
    Settings s;
    auto& localization = Varnock::LocalizationSettings::Instance();
    auto& texts = Varnock::TextManager::Instance();
    int changes = 0;
    UISetting::OnChangedLanguageEvent().Add([&] { ++changes; });
    // Picks an entry by its name in the current language, looked up at the time of the call
    // because a language change renames the options. A failed assertion in here leaves the lambda
    // only; the test goes on after it.
    auto const pick = [&](std::string const& language) {
        auto const& options = s.Languages().Options();
        auto it = std::find(options.begin(), options.end(), texts.GetBundleText(std::string_view(language)));
        ASSERT_NE(it, options.end()) << language;
        s.Languages().SetValue(static_cast<int>(it - options.begin()));
    };
    ASSERT_EQ(localization.GetCurrentLanguage(), "English");
    pick("Korean");
    EXPECT_EQ(localization.GetCurrentLanguage(), "Korean");
    EXPECT_EQ(s.At<engine::Label>("Panel/Title/Label").Text(), "설정") << "texts refresh without a touch";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s.Languages().Options()[static_cast<std::size_t>(s.Languages().Value())], texts.GetBundleText(std::string_view("Korean")))
        << "the list names the languages in the new language and shows the current one";
    // The list is in Korean by now, so this works only if a choice is matched to its language
    // without relying on the names the list had when the screen opened.
    pick("English");
    EXPECT_EQ(localization.GetCurrentLanguage(), "English") << "a second change after the first still finds its language";
    EXPECT_EQ(s.At<engine::Label>("Panel/Title/Label").Text(), "Settings");
    EXPECT_EQ(changes, 2);
}

TEST(Settings, TheLanguageListScrollsTheEntryUnderThePointerToTheMiddle)
{
    struct Case {
        float slotY;
        float viewport;
        float content;
        std::optional<float> target;
    };
    // The target is 1 at the top of the list and 0 at the bottom. The scroll range is content
    // minus viewport, 1120 - 280 = 840, and half the viewport, 140, centres the entry: slot -560
    // gives 1 - 420 / 840 = 0.5. Slot 0 would give about 1.17 and slot -1100 about -0.14, so both
    // are held to the ends. Content no taller than the viewport has nothing to scroll and gives no
    // target.
    for (Case const c : { Case { 0, 280, 1120, 1.0f }, Case { -560, 280, 1120, 1 - (560 - 140) / 840.0f }, Case { -1100, 280, 1120, 0.0f },
             Case { -100, 280, 280, std::nullopt }, Case { -100, 280, 200, std::nullopt } }) {
        auto const target = UISettingLanguageSlot::ScrollTarget(c.slotY, c.viewport, c.content);
        ASSERT_EQ(target.has_value(), c.target.has_value()) << c.slotY << " in " << c.content;
        if (target) {
            EXPECT_NEAR(*target, *c.target, 1e-5f) << c.slotY;
        }
    }
}

}

namespace {

TEST(Settings, ScreenshotOfTheSettingsScreen)
{
    Settings s;
    s.game.Step(30);
    auto const frame = testing_support::RenderFrame(s.game);
    ASSERT_TRUE(frame->IsReady());
    // The picture is written only when the variable names a folder; the checks on the frame run
    // either way.
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        frame->SavePng(std::filesystem::path(folder) / "settings.png");
    // The panel covers the middle of the screen with more than one colour.
    std::set<std::tuple<int, int, int>> colours;
    // Samples every 40 pixels, 33 points across by 17 down, 561 in all.
    for (int y = 200; y < 880; y += 40)
        for (int x = 300; x < 1620; x += 40) {
            engine::Color const c = frame->PixelAt(x, y);
            // Each channel is cut to sixteenths, so slight shading does not count as a new colour:
            // 0.50 and 0.55 both become 8.
            colours.emplace(int(c.r * 16), int(c.g * 16), int(c.b * 16));
        }
    // At least four distinct colours are needed, so a blank frame or a plain panel without its
    // controls drawn in other colours fails.
    EXPECT_GT(colours.size(), 3u);
}

}
