#pragma once

#include "framework/object/SUI.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/data/table/LobbyImageData.h"
#include "game/data/user/SettingData.h"
#include "game/manager/SpriteManager.h"
#include "game/ui/lobby/UILobbyImageSet.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

// The main menu. The title makes it with its buttons hidden; the content, the server texts and tables,
// the consent and the sign-in follow as notices (CompleteBundle, then SignInSuccess or SignInFailure),
// after which the buttons appear. Behind the buttons the character pictures take turns.
class UILobby : public Varnock::SUI {
public:
    enum class kNOTIFY { UpdateLocalization = 0, CompleteBundle = 1, SignInSuccess = 3, SignInFailure = 4, UpdateEmailPromotion = 5 };

    // One entrance animation step: its animations start together after the delay (seconds).
    struct TweenAnimationSequence {
        float Delay { 0 };
        std::vector<engine::Ref<engine::TweenAnimation>> Animations;

        template<typename T>
        static void Describe(engine::TypeBuilder<T>& type)
        {
            type.Field("Delay", &TweenAnimationSequence::Delay);
            type.Field("Animations", &TweenAnimationSequence::Animations);
        }
    };

    static constexpr std::string_view kPATH_LOBBY_IMAGE = "Scripts/LOBBY_IMAGE";
    static constexpr std::string_view kPATH_SERVER_TEXT = "Scripts/STRING_SERVER";
    // No interstitial is asked for again within this many seconds of real time.
    static constexpr double kAD_COOLDOWN_SECONDS = 120;
    static constexpr int kINDEX_EXIT_TITLE = 5505;
    static constexpr int kINDEX_EXIT_BODY = 5506;
    // Toast of a link this device could not open (server text).
    static constexpr int kTEXT_LINK_UNAVAILABLE = 9201;
    // A failed sign-in is followed by a guest sign-in: the first at once, each later one after a wait that
    // doubles from the first up to the last, so an offline start neither spins nor floods the backend.
    static constexpr double kSIGN_IN_RETRY_FIRST_SECONDS = 0.5;
    static constexpr double kSIGN_IN_RETRY_MAX_SECONDS = 4;
    // The wait before the guest sign-in that answers the failures-th failed sign-in in a row.
    static double SignInRetryDelay(int failures);

    void Initialization() override;
    void Show() override;
    void Hide() override;
    void DisposeObject() override;
    void OnEscapeEvent() override;
    void Notify(engine::EnumValue notice) override;

    void UpdateLocalization();
    void UpdatePlayButtonUI();
    void UpdateRedDot();
    void UpdatePromotionEmailButton();
    void UpdateMainImage(UILobbyImageSet& imageSet, std::string_view fileName) { imageSet.UpdateMainImage(fileName); }
    bool IsPossibleAd() const;
    void NextNumber();

    // Buttons.
    void OnTouchStory();
    void OnTouchRanking();
    void OnTouchAlbum();
    void OnTouchAchievement();
    void OnTouchSetting();
    void OnTouchDiscord();
    void OnTouchCrossPromotion();
    void OnTouchEmailPromotion();
    void OnTouchExit();
    void OnTouchContinue();
    // The locked sound and a toast for a link with no handler on this device.
    static void ShowLinkUnavailable();

    // The image set now in front.
    int ImageNumber() const { return m_ImageNumber; }
    std::vector<LobbyImageData> GetLobbyImageDatas(LobbyImageData::kTYPE type) const;

    void OnDestroy() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_RootOfButtons", &UILobby::m_RootOfButtons);
        type.Field("m_RootOfSetting", &UILobby::m_RootOfSetting);
        type.Field("m_TextOfPlayButton", &UILobby::m_TextOfPlayButton);
        type.Field("m_LobbyLogo", &UILobby::m_LobbyLogo);
        type.Field("m_LobbyLogoName", &UILobby::m_LobbyLogoName);
        type.Field("m_ImageOfBanner", &UILobby::m_ImageOfBanner);
        type.Field("m_ImageHolding", &UILobby::m_ImageHolding);
        type.Field("m_ArrayOfImageSet", &UILobby::m_ArrayOfImageSet);
        type.Field("m_ObjectOfRedDot", &UILobby::m_ObjectOfRedDot);
        type.Field("m_ObjectOfEmailPromotion", &UILobby::m_ObjectOfEmailPromotion);
        type.Field("m_TweenAnimations", &UILobby::m_TweenAnimations);
        type.Action("OnTouchStory", &UILobby::OnTouchStory);
        type.Action("OnTouchRanking", &UILobby::OnTouchRanking);
        type.Action("OnTouchAlbum", &UILobby::OnTouchAlbum);
        type.Action("OnTouchAchievement", &UILobby::OnTouchAchievement);
        type.Action("OnTouchSetting", &UILobby::OnTouchSetting);
        type.Action("OnTouchDiscord", &UILobby::OnTouchDiscord);
        type.Action("OnTouchCrossPromotion", &UILobby::OnTouchCrossPromotion);
        type.Action("OnTouchEmailPromotion", &UILobby::OnTouchEmailPromotion);
        type.Action("OnTouchExit", &UILobby::OnTouchExit);
        type.Action("OnTouchContinue", &UILobby::OnTouchContinue);
    }

private:
    void CompleteBundle();
    void CheckPrivacyConsent(std::function<void()> callback);
    void AutoSignIn();
    void AutoPlatformSignIn();
    void SignInSuccess();
    void SignInFailure();
    engine::Routine RetrySignIn(double delay);
    void ShowPromotionPopup();
    void AdCooldown();
    void SetButtonsShown(bool shown);
    void BuildEntranceSequence();
    void RefreshTexts();

    // The sheets the menu screens show in their first frames (the chapter select's are its own).
    static constexpr SpriteManager::AtlasRequest kALBUM_ATLASES[] = { { SpriteManager::kSOURCE::Bundle, kSPRITE::Album, false } };
    static constexpr SpriteManager::AtlasRequest kRANKING_ATLASES[] = { { SpriteManager::kSOURCE::Bundle, kSPRITE::Ranking, false },
        { SpriteManager::kSOURCE::Bundle, kSPRITE::Common32, false } };
    static constexpr SpriteManager::AtlasRequest kREWARD_ATLASES[] = { { SpriteManager::kSOURCE::Bundle, kSPRITE::Achievement, false } };

    // OnEnter once the screen's sheets have decoded on the thread pool (at once when they are cached), so
    // that its first frame decodes none. A second touch of the same button meanwhile adds nothing, another
    // button's takes its place, and a lobby hidden or gone by then opens nothing.
    template<typename T>
    void OnEnterWhenReady(std::string_view path, std::span<SpriteManager::AtlasRequest const> atlases)
    {
        std::type_index const screen(typeid(T));
        if (m_PendingScreen == screen)
            return;
        std::uint64_t const ticket = ++m_EnterTicket;
        m_PendingScreen = screen;
        engine::Ref<UILobby> self(this);
        SpriteManager::Instance().PreloadAtlases(atlases, [self, ticket, path = std::string(path)] {
            UILobby* lobby = self.Get();
            if (!lobby || lobby->GetSceneObject().IsDestroyPending() || lobby->m_EnterTicket != ticket)
                return;
            lobby->m_PendingScreen.reset();
            lobby->OnEnter<T>(path);
        });
    }

    // A menu screen over the lobby: the lobby hides and comes back, refreshed, when the screen closes.
    template<typename T>
    void OnEnter(std::string_view path, std::function<void(T*)> callback = {})
    {
        Hide();
        engine::Ref<UILobby> self(this);
        UIInstanceManager::Instance().Create<T>(
            [self, callback = std::move(callback)](T* screen) {
                screen->SetDisposeCallback([self] {
                    if (UILobby* lobby = self.Get())
                        lobby->Show();
                });
                if (callback)
                    callback(screen);
            },
            path);
    }

    // The continuation of the continue button once the chapter's video group is ready.
    void PlayCurrentEpisode(int chapterIndex);

    void StartImageRoutine();
    engine::Routine DirectionRoutine(double firstWait);
    void ShowNextImage();

    engine::Ref<engine::SceneObject> m_RootOfButtons;
    engine::Ref<engine::SceneObject> m_RootOfSetting;
    engine::Ref<engine::Label> m_TextOfPlayButton;
    engine::Ref<engine::Image> m_LobbyLogo;
    std::string m_LobbyLogoName;
    engine::Ref<engine::Image> m_ImageOfBanner;
    float m_ImageHolding { 5 };
    std::vector<engine::Ref<UILobbyImageSet>> m_ArrayOfImageSet;
    engine::Ref<engine::SceneObject> m_ObjectOfRedDot;
    engine::Ref<engine::SceneObject> m_ObjectOfEmailPromotion;
    std::vector<TweenAnimationSequence> m_TweenAnimations;

    std::vector<LobbyImageData> m_ListOfLobbyImageData;
    std::deque<LobbyImageData> m_QueueOfChracter;
    engine::RoutineHandle m_IEumeratorOfDirection;
    // Game time at which the next picture is due, and what was left of the wait when the lobby hid.
    double m_NextImageTime { 0 };
    double m_RemainingHolding { 0 };
    bool m_IsImageRoutineStarted { false };
    int m_ImageNumber { 0 };
    LobbyImageData m_CurrentCharacter;
    std::default_random_engine m_Random;
    engine::SequencePtr m_EntranceSequence;
    double m_NextAdAvailableTime { 0 };
    // Notices and sign-ins of the start-up hand-shake are taken once the content is there.
    bool m_IsCompleteBundle { false };
    bool m_IsSignedIn { false };
    // Failed sign-ins since the last success, and the wait before the next guest sign-in.
    int m_SignInFailures { 0 };
    engine::RoutineHandle m_SignInRetry;
    // The screen waiting for its pictures, and the count that a hide, a dispose or another wait moves on, so
    // that a wait begun before it opens nothing.
    std::optional<std::type_index> m_PendingScreen;
    std::uint64_t m_EnterTicket { 0 };
};

constexpr auto EnumNameTable(UILobby::kNOTIFY)
{
    using E = UILobby::kNOTIFY;
    return std::to_array<engine::EnumEntry<E>>({ { E::UpdateLocalization, "UpdateLocalization" }, { E::CompleteBundle, "CompleteBundle" },
        { E::SignInSuccess, "SignInSuccess" }, { E::SignInFailure, "SignInFailure" }, { E::UpdateEmailPromotion, "UpdateEmailPromotion" } });
}
