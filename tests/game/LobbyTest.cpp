#include "tests/game/PlayerSettings.h"
#include "tests/game/ScreenPictures.h"
#include "tests/game/ServiceTestSupport.h"
#include "tests/game/network/OnlineFixture.h"
#include "tests/devserver/ServerFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/DownloadScreen.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/popup/PopupManager.h"
#include "framework/popup/UITitlePopup.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/resource/ResourceManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/constants/Constants.h"
#include "game/generic/Initialization.h"
#include "game/manager/DataManager.h"
#include "game/manager/LocalContentBundleSource.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/network/BackendManager.h"
#include "game/services/MobileNotificationManager.h"
#include "game/ui/common/UINetworkProgress.h"
#include "game/ui/common/UIPrivacyAgeAgreePopup.h"
#include "game/ui/chapter/UIChapterSelect.h"
#include "framework/network/DeploymentSettings.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/services/AdManager.h"
#include "game/services/EventManager.h"
#include "game/ui/achievement/UIReward.h"
#include "game/ui/album/UIAlbum.h"
#include "game/ui/lobby/UILobby.h"
#include "game/ui/ranking/UIRanking.h"
#include "game/ui/setting/UISetting.h"
#include "game/ui/title/UITitle.h"

#include "engine/core/Application.h"
#include "engine/core/UrlOpener.h"
#include "engine/core/SceneObject.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/headless/NullAudioDevice.h"

#include "engine/task/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::DevBackend;

// The lobby's buttons come up once it has signed in.
bool ButtonsShown(UILobby const* lobby) { return lobby && testing_support::ScreenProbe(*lobby).Object("Buttons")->ActiveSelf(); }

using kLOGIN_TYPE = SettingData::kLOGIN_TYPE;

// Two logos of 2.4 s and a little more: the title has handed over.
constexpr int kFramesToLobby = 300;

// Settings of a player who gave the consent on an earlier start.
SettingData Returning(kLOGIN_TYPE loginType = kLOGIN_TYPE::Guest)
{
    return testing_support::ReturningPlayerSettings(loginType);
}

// The game booted headless over the demo content and the development backend on loopback, with the settings
// given, its analytics, attribution and advertisement requests recorded, stepped until the title has handed over to the lobby; a
// returning player (consent given) until the sign-in has shown the buttons too.
class LobbyGame {
public:
    struct Options {
        // The backend the game talks to instead of its own server ("http://127.0.0.1:PORT/api").
        std::string backendUrl;
        BackendManager::kPLAY_GAMES_MODE playGames { BackendManager::kPLAY_GAMES_MODE::Succeed };
        bool waitForSignIn { true };
        // How the device answers the notification permission the game asks for at start-up.
        NotificationCenter::kPERMISSION_ANSWER permission { NotificationCenter::kPERMISSION_ANSWER::Grant };
        // Called after each frame of the start-up.
        std::function<void()> onFrame;
    };

    explicit LobbyGame(SettingData const& settings = {})
        : LobbyGame(settings, Options {})
    {
    }

    LobbyGame(SettingData const& settings, Options const& options)
    {
        Varnock::PreferenceManager::Instance().Save(settings);
        m_SentAttribution = service_testing::RecordAttribution();
        EventManager::Instance().SetObserver([log = m_Log](std::string const& name) { log->push_back("AppEvent " + name); });
        AdManager::Instance().SetRequestObserver([log = m_Log](AdManager::kREQUEST request) {
            log->push_back(request == AdManager::kREQUEST::Interstitial ? "Interstitial" : "RewardedVideo");
        });
        testing_support::UseBackend(options.backendUrl.empty() ? server.BackendUrl() : options.backendUrl);
        BackendManager::Instance().SetPlayGamesMode(options.playGames);
        MobileNotificationManager::Instance().Center().SetPermissionAnswer(options.permission);
        Varnock::ResourceManager::Instance().SetBundleSource(LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR));
        for (int frame = 0; frame < kFramesToLobby; ++frame) {
            game.Step();
            if (options.onFrame)
                options.onFrame();
        }
        // The download screen checks the (cached) content over loopback before the lobby hears of it.
        EXPECT_TRUE(game.StepUntil([] {
            auto& screens = UIInstanceManager::Instance();
            return screens.IsCreated<UILobby>() && !screens.IsCreated<UIBundle>() && screens.IsCreated<UINetworkProgress>();
        }));
        game.Step();
        if (settings.IS_CHECK_POLICY && options.waitForSignIn) {
            EXPECT_TRUE(game.StepUntil([] { return ButtonsShown(Lobby()); })) << "the lobby signs in";
        }
    }

    DevBackend server { FixtureFiles("sqlite") };
    testing_support::GameHarness game;

    static UILobby* Lobby() { return UIInstanceManager::Instance().GetObject<UILobby>(); }
    static SettingData const& Settings() { return DataManager::Instance().GetSettingData(); }

    // What the event and advertising managers were asked, one line each in order: "AppEvent PROMO_CROSS",
    // "Interstitial".
    std::vector<std::string> Logged(std::string const& kind) const
    {
        std::vector<std::string> lines;
        for (auto const& line : *m_Log)
            if (line.rfind(kind, 0) == 0)
                lines.push_back(line);
        return lines;
    }
    void ClearLog() { m_Log->clear(); }

    // The ENTER_GAME attribution events sent or still queued.
    long EnterGameEvents() const
    {
        auto const events = service_testing::AttributionEvents(*m_SentAttribution);
        return std::count(events.begin(), events.end(), "ENTER_GAME");
    }

    // Agrees on the consent popup and waits until it has closed.
    void Agree()
    {
        auto* popup = UIInstanceManager::Instance().GetObject<UIPrivacyAgeAgreePopup>();
        ASSERT_NE(popup, nullptr);
        popup->OnTouchAgree();
        game.Step(60);
        EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UIPrivacyAgeAgreePopup>());
    }

    engine::SceneObject& Object(std::string const& path) { return *game.Find("UICanvas/UILobby/" + path); }

    void Screenshot(std::string const& name)
    {
        auto const file = game.DataFolder() / name;
        ASSERT_TRUE(testing_support::SaveScreenshot(game, file));
        if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
            std::filesystem::copy_file(file, std::filesystem::path(folder) / name, std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::shared_ptr<std::vector<std::string>> m_Log { std::make_shared<std::vector<std::string>>() };
    std::shared_ptr<std::vector<std::string>> m_SentAttribution;
};

TEST(Lobby, FirstStartTakesConsentThenFallsBackToAGuestSignInAndShowsTheButtons)
{
    // A desktop has no game-services account: that sign-in is refused, and the lobby falls back to a guest.
    LobbyGame::Options options;
    options.playGames = BackendManager::kPLAY_GAMES_MODE::Refuse;
    LobbyGame g({}, options);
    UILobby* lobby = g.Lobby();
    ASSERT_NE(lobby, nullptr) << "the title hands over to the lobby";
    EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UITitle>());
    EXPECT_TRUE(UIInstanceManager::Instance().IsCreated<UINetworkProgress>());
    std::string const start = Varnock::TextManager::Instance().GetBundleText(Constants::kINDEX_START_GAME);
    EXPECT_FALSE(start.empty()) << "the server texts are read";
    ASSERT_TRUE(UIInstanceManager::Instance().IsCreated<UIPrivacyAgeAgreePopup>()) << "a first start asks for consent";
    g.game.Step(30);
    EXPECT_FALSE(ButtonsShown(lobby));
    EXPECT_FALSE(g.Object("Setting").ActiveSelf());
    EXPECT_EQ(BackendManager::Instance().GetUUID(), "") << "no sign-in before the consent";

    g.Agree();
    ASSERT_TRUE(g.game.StepUntil([&] { return ButtonsShown(lobby); }));
    auto const user = g.server.Get("/api/auth/user", BackendManager::Instance().Token());
    EXPECT_EQ(user.json.value("uid", ""), BackendManager::Instance().GetUUID()) << "the server knows the guest";
    EXPECT_TRUE(user.json.value("anonymous", false));
    EXPECT_TRUE(g.Object("Setting").ActiveSelf());
    SettingData const& settings = g.Settings();
    EXPECT_FALSE(settings.IS_FIRST_CONNECTION);
    EXPECT_EQ(settings.LOGIN_TYPE, kLOGIN_TYPE::Guest);
    EXPECT_TRUE(settings.IS_CHECK_POLICY);
    EXPECT_FALSE(settings.IS_AGE_RESTRICTED_USER);
    EXPECT_TRUE(settings.IS_PERSONAL_AD) << "the consent step recorded its answers before the sign-in";
    EXPECT_FALSE(settings.IS_DO_NOT_SELL);
    EXPECT_EQ(g.EnterGameEvents(), 1);
    // Queued, then sent to the backend's analytics route under its token, where it is stored for the guest.
    std::string const* token = AttributionManager::Instance().Token(AttributionManager::kEVENT_NAME::ENTER_GAME);
    ASSERT_NE(token, nullptr);
    EXPECT_TRUE(g.game.StepUntil([&] {
        auto const events = g.server.Db().Events(user.json.value("uid", ""));
        return std::ranges::any_of(events, [&](auto const& event) { return event.first == *token; });
    })) << "the attribution event reaches the backend's store";
    EXPECT_EQ(g.Object("Buttons/Continue/Label").GetComponent<engine::Label>()->Text(), start) << "a fresh save starts the story";
    g.Screenshot("lobby.png");
    for (auto const& problem : g.game.Problems())
        ADD_FAILURE() << problem;
}

TEST(Lobby, TheSignInTypeFollowsTheFirstConnectionAndTheSavedType)
{
    // The game-services stand-in gives its account to whoever asks, so the account tells the sign-in used.
    struct Case {
        bool firstConnection;
        kLOGIN_TYPE saved;
        kLOGIN_TYPE after;
    };
    for (Case const c : { Case { true, kLOGIN_TYPE::Guest, kLOGIN_TYPE::PlayGames }, Case { false, kLOGIN_TYPE::None, kLOGIN_TYPE::PlayGames },
             Case { false, kLOGIN_TYPE::Guest, kLOGIN_TYPE::Guest }, Case { false, kLOGIN_TYPE::PlayGames, kLOGIN_TYPE::PlayGames },
             Case { false, kLOGIN_TYPE::Apple, kLOGIN_TYPE::Guest } }) {
        SCOPED_TRACE(testing::Message() << c.firstConnection << " " << static_cast<int>(c.saved));
        SettingData settings = Returning(c.saved);
        settings.IS_FIRST_CONNECTION = c.firstConnection;
        LobbyGame g(settings);
        EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UIPrivacyAgeAgreePopup>()) << "consent was given before";
        ASSERT_NE(g.Lobby(), nullptr);
        EXPECT_TRUE(ButtonsShown(g.Lobby()));
        EXPECT_EQ(g.Settings().LOGIN_TYPE, c.after);
        EXPECT_EQ(g.server.Get("/api/auth/user", BackendManager::Instance().Token()).status, 200);
    }
}

TEST(Lobby, SignInRetriesWaitLongerEachTime)
{
    for (auto const& [failures, delay] : { std::pair { 1, 0.0 }, { 2, 0.5 }, { 3, 1.0 }, { 4, 2.0 }, { 5, 4.0 }, { 6, 4.0 }, { 50, 4.0 } })
        EXPECT_DOUBLE_EQ(UILobby::SignInRetryDelay(failures), delay) << failures;
}

// A backend that refuses the first guest sign-ins (the game-services code route does not exist, so that
// sign-in fails too): the lobby keeps the buttons hidden, answers each failure with a guest sign-in after a
// longer wait, and shows the buttons once one succeeds.
TEST(Lobby, FailedSignInsAreRetriedAsAGuestWithAGrowingWaitUntilOneSucceeds)
{
    constexpr int kRefusals = 4;
    testing_support::LoopbackHttpServer fake;
    auto calls = std::make_shared<std::atomic<int>>(0);
    fake.server.Post("/api/auth/guest", [calls](httplib::Request const&, httplib::Response& response) {
        if (++*calls <= kRefusals) {
            response.status = 503;
            response.set_content(R"({"error":{"code":"unavailable","message":"try again"}})", "application/json");
            return;
        }
        response.set_content(R"({"uid":"u-guest","token":"t-guest","anonymous":true,"providers":[]})", "application/json");
    });
    // The server configuration comes from the test program's development backend, as in play, so the
    // download screen hands over to the lobby.
    fake.server.Post("/api/functions/onGetServerData", [](httplib::Request const&, httplib::Response& response) {
        httplib::Client backend(testing_support::DevBackend::Shared().BaseUrl());
        auto const reply = backend.Post("/api/functions/onGetServerData", "", "application/json");
        response.status = reply ? reply->status : 503;
        response.set_content(reply ? reply->body : std::string(), "application/json");
    });
    std::string const url = fake.Start() + "/api";
    // The frame of each guest sign-in the backend heard, from the first frame on.
    std::vector<long> frames;
    long frame = 0;
    auto const count = [&] {
        ++frame;
        while (static_cast<int>(frames.size()) < calls->load())
            frames.push_back(frame);
    };
    LobbyGame::Options options;
    options.backendUrl = url;
    options.waitForSignIn = false;
    options.onFrame = count;
    LobbyGame g(Returning(kLOGIN_TYPE::PlayGames), options);
    ASSERT_NE(g.Lobby(), nullptr);
    ASSERT_TRUE(g.game.StepUntil([&] {
        count();
        if (frames.size() == 2) {
            EXPECT_FALSE(ButtonsShown(g.Lobby())) << "still failing";
        }
        return ButtonsShown(g.Lobby());
    }));
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kRefusals + 1)) << "one guest sign-in per failure";
    // After the game-services failure the first guest sign-in comes at once; then 0.5, 1, 2 and 4 s.
    for (int i = 1; i <= kRefusals; ++i)
        EXPECT_GE(frames[static_cast<std::size_t>(i)] - frames[static_cast<std::size_t>(i - 1)], static_cast<long>(60 * UILobby::SignInRetryDelay(i + 1)) - 2) << i;
    EXPECT_EQ(g.Settings().LOGIN_TYPE, kLOGIN_TYPE::Guest);
    EXPECT_EQ(g.EnterGameEvents(), 1);
    g.game.PressBack();
    g.game.Step();
    EXPECT_TRUE(PopupManager::Instance().IsActivePopup()) << "the back key still offers to quit";
}

// The permission decides the notification setting on the first start only: a returning player keeps the
// choice made in the settings whatever the device answers. A permission still being asked for when the
// first sign-in ends counts as refused.
TEST(Lobby, TheNotificationSettingIsTakenFromThePermissionOnlyOnTheFirstStart)
{
    using kANSWER = NotificationCenter::kPERMISSION_ANSWER;
    struct Case {
        bool firstConnection;
        bool stored;
        kANSWER permission;
        bool storedAfter;
        bool pushable;
    };
    for (Case const c : { Case { true, false, kANSWER::Grant, true, true }, Case { true, true, kANSWER::Deny, false, false },
             Case { true, true, kANSWER::Hold, false, false }, Case { false, false, kANSWER::Grant, false, false },
             Case { false, true, kANSWER::Grant, true, true }, Case { false, true, kANSWER::Deny, true, false } }) {
        SCOPED_TRACE(testing::Message() << c.firstConnection << c.stored << static_cast<int>(c.permission));
        SettingData settings = Returning();
        settings.IS_FIRST_CONNECTION = c.firstConnection;
        settings.IS_ENABLED_PUSH_NOTIFICATION = c.stored;
        LobbyGame::Options options;
        options.permission = c.permission;
        LobbyGame g(settings, options);
        EXPECT_EQ(g.Settings().IS_ENABLED_PUSH_NOTIFICATION, c.storedAfter);
        EXPECT_EQ(BackendManager::Instance().IsPush(), c.pushable);
        std::string const uid = BackendManager::Instance().GetUUID();
        std::vector<std::string> const topic { Varnock::LocalizationSettings::Instance().GetCurrentLanguage() };
        if (c.pushable) {
            EXPECT_TRUE(g.game.StepUntil([&] { return g.server.Db().Topics(uid) == topic; })) << "subscribed on the server";
        } else {
            g.game.Step(3);
            EXPECT_TRUE(g.server.Db().Topics(uid).empty());
        }
        if (c.permission == kANSWER::Hold) {
            MobileNotificationManager::Instance().Center().Answer(true);
            g.game.Step(2);
            EXPECT_TRUE(MobileNotificationManager::Instance().IsEnabledNotification());
            EXPECT_FALSE(g.Settings().IS_ENABLED_PUSH_NOTIFICATION) << "a late answer changes no setting";
        }
        // A second sign-in of the same run (after a restart, say) never overwrites the player's choice.
        SettingData chosen = g.Settings();
        chosen.IS_ENABLED_PUSH_NOTIFICATION = !c.storedAfter;
        DataManager::Instance().SetSettingData(chosen);
        UIInstanceManager::Instance().Notify<UILobby>(UILobby::kNOTIFY::SignInSuccess);
        EXPECT_EQ(g.Settings().IS_ENABLED_PUSH_NOTIFICATION, !c.storedAfter);
    }
}

TEST(Lobby, ARestartDuringTheConsentNeverSignsTheOldLobbyIn)
{
    LobbyGame g;
    ASSERT_TRUE(UIInstanceManager::Instance().IsCreated<UIPrivacyAgeAgreePopup>());
    g.game.Scene().FindWithTag("Initialization")->GetComponent<Initialization>()->ReStart();
    g.game.Step(5);
    EXPECT_EQ(BackendManager::Instance().GetUUID(), "");
    EXPECT_TRUE(UIInstanceManager::Instance().IsCreated<UITitle>()) << "the game starts again from the title";
    EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UILobby>());
}

TEST(Lobby, ThePlayLabelRedDotAndMailButtonFollowTheSave)
{
    LobbyGame g(Returning());
    g.game.Step(2);
    UILobby& lobby = *g.Lobby();
    auto const& texts = Varnock::TextManager::Instance();
    auto label = [&] { return g.Object("Buttons/Continue/Label").GetComponent<engine::Label>()->Text(); };
    EXPECT_EQ(label(), texts.GetBundleText(Constants::kINDEX_START_GAME)) << "one episode record";
    DataManager& data = DataManager::Instance();
    data.SetEnterStory(10000, DataManager::kSTORY_ENTER_TYPE::Target);
    data.SetClearStory(10000, 10001);
    data.SetEnterStory(10001, DataManager::kSTORY_ENTER_TYPE::Auto);
    ASSERT_GT(data.GetStoryEpisodeDataList().size(), 1u);
    lobby.Hide();
    lobby.Show();
    EXPECT_EQ(label(), texts.GetLocalText(Constants::kINDEX_CONTINUE_GAME));
    EXPECT_FALSE(label().empty());

    EXPECT_EQ(g.Object("Buttons/Album/RedDot").ActiveSelf(), TableManager::Instance().IsNewAlbume());
    EXPECT_TRUE(g.Object("Buttons/EmailPromotion").ActiveSelf());
    data.SetIsPromotionEmailRegistered(true);
    lobby.Notify(UILobby::kNOTIFY::UpdateEmailPromotion);
    EXPECT_FALSE(g.Object("Buttons/EmailPromotion").ActiveSelf()) << "gone at once after the registration";
    // A notice of another enumeration whose name the lobby does not know changes nothing.
    lobby.Notify(kTAG::UICanvas);
    EXPECT_TRUE(ButtonsShown(&lobby));
}

// Steps until the lobby's pictures change layers; false when they do not within the frames given.
bool StepToNextPicture(LobbyGame& g, int frames)
{
    int const number = g.Lobby()->ImageNumber();
    for (int i = 0; i < frames; ++i) {
        g.game.Step();
        if (g.Lobby()->ImageNumber() != number)
            return true;
    }
    return false;
}

constexpr int kHoldingFrames = 6 * 60;

// The picture the image set in front shows.
std::string FrontPicture(UILobby const& lobby)
{
    return testing_support::ScreenProbe(lobby).Sprite("Characters/Main" + std::to_string(lobby.ImageNumber()));
}

TEST(Lobby, EachRoundShowsEveryDefaultPictureOnceAndTheTwoLayersTakeTurns)
{
    LobbyGame g(Returning());
    UILobby& lobby = *g.Lobby();
    auto const defaults = lobby.GetLobbyImageDatas(LobbyImageData::kTYPE::Default);
    ASSERT_EQ(defaults.size(), 5u);
    EXPECT_EQ(lobby.GetLobbyImageDatas(LobbyImageData::kTYPE::All).size(), 6u);
    std::set<std::string> names;
    for (auto const& row : defaults)
        names.insert(row.IMAGE_NAME);
    // The lobby's first picture opens the first round.
    std::vector<std::string> shown { FrontPicture(lobby) };
    std::vector<int> layers { lobby.ImageNumber() };
    while (shown.size() < 10) {
        ASSERT_TRUE(StepToNextPicture(g, kHoldingFrames + 2));
        shown.push_back(FrontPicture(lobby));
        layers.push_back(lobby.ImageNumber());
    }
    for (std::size_t round = 0; round < 2; ++round) {
        std::set<std::string> const once(shown.begin() + static_cast<long>(round * 5), shown.begin() + static_cast<long>(round * 5 + 5));
        EXPECT_EQ(once, names) << "every default picture of a round once";
    }
    for (std::size_t i = 1; i < layers.size(); ++i)
        EXPECT_NE(layers[i], layers[i - 1]) << "the layers alternate";
    g.game.Step(3 * 60);
    // The layer now in front is drawn above the other, fully faded in; the other is gone.
    std::string const front = "Characters/Main" + std::to_string(lobby.ImageNumber());
    std::string const back = "Characters/Main" + std::to_string(1 - lobby.ImageNumber());
    EXPECT_GT(g.Object(front).GetTransform().GetSiblingIndex(), g.Object(back).GetTransform().GetSiblingIndex());
    EXPECT_GT(g.Object(front).GetComponent<engine::Image>()->Alpha(), 0.99f);
    EXPECT_LT(g.Object(back).GetComponent<engine::Image>()->Alpha(), 0.01f);
}

TEST(Lobby, HiddenThePicturesStandStillAndGoOnFromWhereTheyStood)
{
    LobbyGame g(Returning());
    UILobby& lobby = *g.Lobby();
    ASSERT_TRUE(StepToNextPicture(g, kHoldingFrames + 2));
    // Two seconds into a picture's time.
    g.game.Step(2 * 60);
    std::string const before = FrontPicture(lobby);
    int const layer = lobby.ImageNumber();
    lobby.Hide();
    g.game.Step(3 * kHoldingFrames);
    EXPECT_EQ(lobby.ImageNumber(), layer);
    lobby.Show();
    lobby.Show();
    g.game.Step(3 * 60);
    EXPECT_EQ(lobby.ImageNumber(), layer) << "the four seconds left are waited out";
    g.game.Step(70);
    EXPECT_NE(lobby.ImageNumber(), layer);
    EXPECT_NE(FrontPicture(lobby), before);
    EXPECT_FALSE(StepToNextPicture(g, kHoldingFrames - 20)) << "a second Show does not drive the pictures twice";
    EXPECT_TRUE(StepToNextPicture(g, 40));
}

TEST(Lobby, NoInterstitialIsAskedForWithinTwoMinutesOfTheLast)
{
    LobbyGame g(Returning());
    UILobby& lobby = *g.Lobby();
    EXPECT_TRUE(g.Logged("Interstitial").empty()) << "only a Show asks";
    lobby.Hide();
    lobby.Show();
    EXPECT_EQ(g.Logged("Interstitial").size(), 1u);
    g.game.Platform().AdvanceClock(100);
    g.game.Step();
    lobby.Hide();
    lobby.Show();
    EXPECT_EQ(g.Logged("Interstitial").size(), 1u);
    g.game.Platform().AdvanceClock(30);
    g.game.Step();
    lobby.Hide();
    lobby.Show();
    EXPECT_EQ(g.Logged("Interstitial").size(), 2u);
}

TEST(Lobby, TheBackKeyAsksBeforeQuitting)
{
    LobbyGame g(Returning());
    g.game.Step(2);
    g.game.PressBack();
    g.game.Step();
    auto& popups = PopupManager::Instance();
    ASSERT_TRUE(popups.IsActivePopup());
    UITitlePopup& popup = *g.game.Scene().FindObjectOfType<UITitlePopup>(true);
    auto const& texts = Varnock::TextManager::Instance();
    EXPECT_EQ(popup.m_LabelText->Text(), texts.GetLocalText(UILobby::kINDEX_EXIT_BODY));
    EXPECT_EQ(popup.m_LabelTextTitle->Text(), texts.GetLocalText(UILobby::kINDEX_EXIT_TITLE));
    g.game.PressBack();
    g.game.Step(60);
    EXPECT_FALSE(popups.IsActivePopup()) << "no: the popup just closes";
    EXPECT_FALSE(engine::Application::IsQuitRequested());

    g.game.PressBack();
    g.game.Step();
    UIPopupButton* yes = nullptr;
    for (auto* button : popup.m_ButtonList)
        if (button->GetSceneObject().ActiveInHierarchy())
            yes = button;
    ASSERT_NE(yes, nullptr);
    yes->OnTouchButton();
    g.game.Step(60);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST(Lobby, TheMenuButtonsSoundAndTheLinksOpenWithTheirEvents)
{
    // A button whose screen exists opens it over the hidden lobby, which comes back when the screen closes.
    struct Case {
        char const* name;
        void (UILobby::*touch)();
        char const* sound;
        char const* event;
        std::string_view url;
        std::function<Varnock::SUI*()> opened;
    };
    LobbyGame g(Returning());
    g.game.Step(2);
    UILobby& lobby = *g.Lobby();
    auto& device = dynamic_cast<engine::NullAudioDevice&>(g.game.Runtime().Audio().Device());
    auto const album = [] { return static_cast<Varnock::SUI*>(UIInstanceManager::Instance().GetObject<UIAlbum>()); };
    auto const achievements = [] { return static_cast<Varnock::SUI*>(UIInstanceManager::Instance().GetObject<UIReward>()); };
    auto const settings = [] { return static_cast<Varnock::SUI*>(UIInstanceManager::Instance().GetObject<UISetting>()); };
    auto const chapters = [] { return static_cast<Varnock::SUI*>(UIInstanceManager::Instance().GetObject<UIChapterSelect>()); };
    auto const ranking = [] { return static_cast<Varnock::SUI*>(UIInstanceManager::Instance().GetObject<UIRanking>()); };
    for (Case const& c : { Case { "story", &UILobby::OnTouchStory, "TAB", nullptr, {}, chapters },
             Case { "ranking", &UILobby::OnTouchRanking, "TAB", nullptr, {}, ranking },
             Case { "album", &UILobby::OnTouchAlbum, "TAB", nullptr, {}, album },
             Case { "achievements", &UILobby::OnTouchAchievement, "TAB", nullptr, {}, achievements },
             Case { "settings", &UILobby::OnTouchSetting, "TAB", nullptr, {}, settings },
             Case { "community", &UILobby::OnTouchDiscord, "TAB", "AppEvent PROMO_DISCORD", Constants::kLINK_DISCORD, {} },
             Case { "cross promotion", &UILobby::OnTouchCrossPromotion, "TAB", "AppEvent PROMO_CROSS", Constants::kURL_QRLVN5, {} },
             Case { "e-mail", &UILobby::OnTouchEmailPromotion, "TAB", nullptr, {}, {} } }) {
        SCOPED_TRACE(c.name);
        g.game.Step();
        device.ClearPlays();
        g.ClearLog();
        auto const opened = engine::UrlOpener::Requests().size();
        (lobby.*c.touch)();
        g.game.Step();
        std::vector<std::string> sounds;
        for (auto const& play : device.Plays())
            sounds.push_back(play.clip);
        if (c.sound) {
            ASSERT_FALSE(sounds.empty());
            EXPECT_EQ(sounds.front(), c.sound);
        } else {
            EXPECT_TRUE(sounds.empty());
        }
        EXPECT_EQ(g.Logged("AppEvent"), c.event ? std::vector<std::string> { c.event } : std::vector<std::string> {});
        ASSERT_EQ(engine::UrlOpener::Requests().size(), opened + (c.url.empty() ? 0 : 1));
        if (!c.url.empty()) {
            EXPECT_EQ(engine::UrlOpener::Requests().back(), c.url);
        }
        if (c.opened) {
            // The chapter select opens once its pictures have decoded, a few frames after the touch.
            ASSERT_TRUE(g.game.StepUntil([&] { return c.opened() != nullptr; }));
            Varnock::SUI* screen = c.opened();
            ASSERT_NE(screen, nullptr);
            EXPECT_FALSE(lobby.GetSceneObject().ActiveSelf());
            screen->OnEscapeEvent();
            ASSERT_TRUE(g.game.StepUntil([&] { return !c.opened(); }));
        }
        EXPECT_TRUE(lobby.GetSceneObject().ActiveSelf());
    }
    lobby.OnTouchExit();
    g.game.Step();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

// The chapter select's sheet decodes off the main thread after the touch and the strip opens once it is in:
// with the pictures of a strip opened over a cached sheet, once for a double touch, and not at all after a
// restart, or when the lobby made way for another screen meanwhile.
TEST(Lobby, TheChapterSelectWaitsForItsPicturesAndOpensOnce)
{
    LobbyGame g(Returning());
    g.game.Step(2);
    UILobby& lobby = *g.Lobby();
    SpriteManager& sprites = SpriteManager::Instance();
    auto const select = [] { return UIInstanceManager::Instance().GetObject<UIChapterSelect>(); };
    auto const close = [&] {
        select()->OnEscapeEvent();
        ASSERT_TRUE(g.game.StepUntil([&] { return select() == nullptr; }));
        g.game.Step(30);
    };
    ASSERT_FALSE(sprites.IsAtlasCached(kSPRITE::ChapterSelectThumbnail));

    lobby.OnTouchStory();
    lobby.OnTouchStory();
    EXPECT_EQ(select(), nullptr) << "not before the sheet is in";
    auto& pools = Varnock::PoolManager::Instance();
    EXPECT_TRUE(pools.HasKey<UIChapterSelectSlot>() && pools.HasKey<UIChapterLine>() && pools.HasKey<UIChapterEndingSelectSlot>())
        << "the strip's pools are made in the touch, not in the frame that opens it";
    EXPECT_TRUE(lobby.GetSceneObject().ActiveSelf());
    ASSERT_TRUE(g.game.StepUntil([&] { return select() != nullptr; }));
    g.game.Step();
    auto const waited = screen_pictures::Of(select()->GetSceneObject());
    EXPECT_FALSE(lobby.GetSceneObject().ActiveSelf());
    close();
    EXPECT_EQ(select(), nullptr) << "the second touch opens no second strip";
    EXPECT_TRUE(lobby.GetSceneObject().ActiveSelf());

    // Over a sheet decoded on the main thread the strip opens in the touch itself, with the same pictures.
    sprites.Clear();
    sprites.LoadSpriteFromAtlas(kSPRITE::ChapterSelectThumbnail, "", false);
    lobby.OnTouchStory();
    ASSERT_NE(select(), nullptr);
    g.game.Step();
    EXPECT_EQ(screen_pictures::Of(select()->GetSceneObject()), waited);
    close();

    // Another button touched meanwhile: its screen opens (once its own sheet is in) and the strip never does.
    sprites.Clear();
    lobby.OnTouchStory();
    lobby.OnTouchAlbum();
    g.game.Runtime().Pool().WaitIdle();
    g.game.Step(30);
    EXPECT_EQ(select(), nullptr);
    ASSERT_TRUE(UIInstanceManager::Instance().IsCreated<UIAlbum>());
    UIInstanceManager::Instance().GetObject<UIAlbum>()->OnEscapeEvent();
    ASSERT_TRUE(g.game.StepUntil([] { return !UIInstanceManager::Instance().IsCreated<UIAlbum>(); }));

    // A restart before the sheet is in: the game starts again from the title and no strip opens.
    sprites.Clear();
    lobby.OnTouchStory();
    g.game.Scene().FindWithTag("Initialization")->GetComponent<Initialization>()->ReStart();
    g.game.Runtime().Pool().WaitIdle();
    g.game.Step(30);
    EXPECT_TRUE(UIInstanceManager::Instance().IsCreated<UITitle>());
    EXPECT_EQ(select(), nullptr);
}

TEST(Lobby, ContinuePlaysTheCurrentEpisodeOnceItsVideoGroupIsReadyAndComesBackAfterwards)
{
    struct Case {
        char const* name;
        bool videoReady;
        int currentEpisode;
        bool plays;
    };
    for (Case const c : { Case { "ready", true, 10000, true }, Case { "video group failed", false, 10000, false },
             Case { "no node for the current episode", true, 0, false } }) {
        SCOPED_TRACE(c.name);
        LobbyGame g(Returning());
        g.game.Step(2);
        // No content host: the video group cannot be checked.
        if (!c.videoReady)
            DeploymentSettings::Set({});
        DataManager::Instance().GetUserData()->STORY_DATA.CURRENT_EPISODE.INDEX = c.currentEpisode;
        UILobby& lobby = *g.Lobby();
        lobby.OnTouchContinue();
        EXPECT_TRUE(UIInstanceManager::Instance().IsCreated<UIBundle>()) << "the video group is checked first";
        ASSERT_TRUE(g.game.StepUntil([] { return !UIInstanceManager::Instance().IsCreated<UIBundle>(); }));
        EXPECT_EQ(StoryManager::Instance().IsPlay(), c.plays);
        EXPECT_EQ(lobby.GetSceneObject().ActiveSelf(), !c.plays) << "the lobby makes way for the episode, and only for it";
        if (c.plays) {
            StoryManager::Instance().ExitEpisode();
            g.game.Step();
            EXPECT_TRUE(lobby.GetSceneObject().ActiveSelf()) << "back in the lobby when the story is left";
            EXPECT_TRUE(ButtonsShown(&lobby));
        }
    }
}

// The whole road as a player takes it: the title, the lobby with the local content and the guest sign-in,
// then continue into the demo story's first episode, played from the chapter's video pack.
TEST(Lobby, FromTheTitleThroughTheLobbyIntoAPlayingEpisode)
{
    LobbyGame g(Returning(kLOGIN_TYPE::None));
    g.game.Step(3);
    UILobby* lobby = g.Lobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(ButtonsShown(lobby));
    EXPECT_EQ(g.Settings().LOGIN_TYPE, kLOGIN_TYPE::PlayGames) << "signed in with the development provider's game-services account";
    g.game.Step(120);
    g.Screenshot("lobby_signed_in.png");

    int starts = 0;
    VideoPlayerManager::OnStartHandler().Add([&](engine::VideoPlayer&) { ++starts; });
    lobby->OnTouchContinue();
    ASSERT_TRUE(testing_support::FinishDownloads(g.game));
    ASSERT_TRUE(StoryManager::Instance().IsPlay());
    EXPECT_FALSE(lobby->GetSceneObject().ActiveSelf());
    ASSERT_TRUE(g.game.StepUntil([&] { return starts > 0 || !StoryManager::Instance().IsPlay(); }));
    ASSERT_TRUE(StoryManager::Instance().IsPlay()) << "the clip started from the chapter's pack";
    EXPECT_EQ(DataManager::Instance().GetCurrentEpisodeData().INDEX, 10000);
    g.game.Step(90);
    ASSERT_NE(VideoPlayerManager::Instance().Player(), nullptr);
    EXPECT_TRUE(VideoPlayerManager::Instance().Player()->IsPlaying());
    g.Screenshot("episode_playing.png");
    for (auto const& problem : g.game.Problems())
        ADD_FAILURE() << problem;
}

}
