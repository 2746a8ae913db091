#include "game/ui/title/UITitle.h"

#include "framework/extension/EnumExtension.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/constants/Constants.h"
#include "game/manager/SpriteManager.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/ui/lobby/UILobby.h"

#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"

void UITitle::Initialization()
{
    SUI::Initialization();
    // The lobby comes next and shows its pictures in its first frame: its sheets decode on the thread pool
    // while the logos play, so that the frame that makes the lobby finds them in the cache.
    static constexpr SpriteManager::AtlasRequest kLOBBY_ATLASES[] = { { SpriteManager::kSOURCE::Resources, kSPRITE::LobbyImage, false },
        { SpriteManager::kSOURCE::Resources, kSPRITE::Localization, true } };
    SpriteManager::Instance().PreloadAtlases(kLOBBY_ATLASES, nullptr);
    m_CurrentState = kSTATE::Splash;
    UpdateUI();
}

void UITitle::OnEscapeEvent()
{
    // During the splash the back key waits; the start-up alone moves the title on.
    if (m_CurrentState == kSTATE::Lobby)
        OnTouchStart();
}

void UITitle::MoveNext()
{
    m_CurrentState = Varnock::EnumExtension::Next(m_CurrentState);
    UpdateUI();
}

void UITitle::UpdateUI()
{
    for (auto const& entry : m_ListOfStateObject)
        if (auto* root = entry.rootObject.Get())
            root->SetActive(entry.state == m_CurrentState);
    if (m_CurrentState == kSTATE::Lobby) {
        OnTouchStart();
        return;
    }
    m_IsFinishSplash = false;
    UpdateSplash();
}

void UITitle::UpdateSplash()
{
    if (m_NumOfLogo >= static_cast<int>(m_ListOfSplashLogo.size())) {
        m_IsFinishSplash = true;
        return;
    }
    LogoProperty const entry = m_ListOfSplashLogo[static_cast<std::size_t>(m_NumOfLogo)];
    ++m_NumOfLogo;
    if (auto* icon = m_ImageOfIcon.Get())
        SpriteManager::Instance().UpdateSplashImage(*icon, engine::EnumName(entry.logo), entry.sizeRate);
    engine::Ref<UITitle> self(this);
    ShowSplash([self] {
        if (auto* title = self.Get())
            title->UpdateSplash();
    });
}

void UITitle::ShowSplash(std::function<void()> callback)
{
    engine::Image* icon = m_ImageOfIcon.Get();
    if (!icon) {
        if (callback)
            callback();
        return;
    }
    engine::Ref<engine::Image> image(icon);
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*icon);
    sequence->OnStart([image] {
        if (auto* i = image.Get())
            i->SetAlpha(0);
    });
    auto fadeIn = engine::DOFade(*icon, 1, kFADE_SECONDS);
    fadeIn->SetEase(engine::Ease::InOutQuad);
    auto fadeOut = engine::DOFade(*icon, 0, kFADE_SECONDS);
    fadeOut->SetEase(engine::Ease::InOutQuad);
    sequence->Append(fadeIn);
    sequence->AppendInterval(kHOLD_SECONDS);
    sequence->Append(fadeOut);
    sequence->OnComplete([callback = std::move(callback)] {
        if (callback)
            callback();
    });
}

void UITitle::OnTouchStart()
{
    // The download screen lies over the lobby, whose buttons stay hidden until the content is ready.
    UIInstanceManager::Instance().Create<UILobby>(
        [](UILobby*) {
            UIInstanceManager::Instance().Create<UIBundle>(
                [](UIBundle* bundle) {
                    bundle->SetDisposeCallback([] { UIInstanceManager::Instance().Notify<UILobby>(UILobby::kNOTIFY::CompleteBundle); });
                    bundle->DownloadDefaultBundle();
                },
                Constants::kPREFAB_BUNDLE_UI_BUNDLE);
        },
        Constants::kPREFAB_LOBBY_UI_LOBBY);
    UIInstanceManager::Instance().Destroy<UITitle>();
}
