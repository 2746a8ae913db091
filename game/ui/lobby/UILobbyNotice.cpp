/*
 * Fetches the promotion feed, loads the first entry's banner and plays the notice's opening and
 * closing. Initialization hides the screen and starts InitNoticeData, which picks the entry,
 * awaits UpdateUI, sets the page marks and calls ShowAnimation. Both routines carry a Ref and look
 * the notice up again after each wait. The opening and the closing share m_SequenceOfEscape, so a
 * close request that comes during either one is dropped.
 */
#include "game/ui/lobby/UILobbyNotice.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/ui/UIInstanceManager.h"
#include "framework/util/UtilManager.h"
#include "game/ui/common/UIRewardPopup.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <utility>

namespace {

// A notice that a restart may have destroyed, or be destroying, while the feed or a banner was awaited.
UILobbyNotice* Alive(engine::Ref<UILobbyNotice> const& notice)
{
    // The Ref alone is not enough: a notice already marked for destruction can still be reached
    // through it, so that state counts as gone too.
    UILobbyNotice* screen = notice.Get();
    return screen && !screen->GetSceneObject().IsDestroyPending() ? screen : nullptr;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}

void UILobbyNotice::Initialization()
{
    SUI::Initialization();
    IsEscapeEvent = false;
    Hide();
    PromotionManager::Instance().StartRoutine(InitNoticeData(engine::Ref<UILobbyNotice>(this)));
}

engine::Routine UILobbyNotice::InitNoticeData(engine::Ref<UILobbyNotice> self)
{
    PromotionManager& promotions = PromotionManager::Instance();
    engine::Routine fetch = promotions.FetchPromotionJsonAsync();
    co_await fetch;
    UILobbyNotice* notice = Alive(self);
    if (!notice)
        co_return;
    // The language is read after the fetch, so a change made during the wait still decides which
    // entries are listed.
    notice->m_ListOfPromotionData = PromotionManager::Instance().GetPromotionDataList(Varnock::LocalizationSettings::Instance().GetCurrentLanguage());
    if (notice->m_ListOfPromotionData.empty()) {
        UIInstanceManager::Instance().Destroy<UILobbyNotice>();
        co_return;
    }
    notice->m_CurrentData = notice->m_ListOfPromotionData.front();
    // UpdateUI takes the Ref, not the pointer, because the notice may go while the banner loads;
    // the pointer held here is stale until Alive renews it.
    engine::Routine banner = UpdateUI(self);
    co_await banner;
    notice = Alive(self);
    if (!notice)
        co_return;
    notice->UpdateInfo();
    notice->ShowAnimation();
}

engine::Routine UILobbyNotice::UpdateUI(engine::Ref<UILobbyNotice> self)
{
    UILobbyNotice* notice = Alive(self);
    if (!notice)
        co_return;
    auto result = std::make_shared<PromotionManager::ImageResult>();
    engine::Routine load = PromotionManager::Instance().GetPromotionImageAsync(notice->m_CurrentData.IMAGE_URL, result);
    co_await load;
    notice = Alive(self);
    if (!notice)
        co_return;
    if (engine::RawImage* image = notice->m_Image.Get())
        image->SetTexture(result->texture);
}

void UILobbyNotice::UpdateInfo()
{
    bool const several = m_ListOfPromotionData.size() > 1;
    for (auto const& ref : m_ArrayOfIndicators)
        if (engine::SceneObject* mark = ref.Get())
            mark->SetActive(several);
}

void UILobbyNotice::ShowAnimation()
{
    Show();
    // The last argument picks the direction: false for the opening here, true for the closing in
    // OnEscapeEvent.
    m_SequenceOfEscape = UIRewardPopup::JoinAnimations(*this, m_TweenAnimations, false);
    engine::Ref<UILobbyNotice> self(this);
    // Clearing the member when the opening completes is what lets OnEscapeEvent start the closing.
    m_SequenceOfEscape->OnComplete([self] {
        if (UILobbyNotice* notice = self.Get())
            notice->m_SequenceOfEscape = nullptr;
    });
    m_SequenceOfEscape->Play();
}

bool UILobbyNotice::IsOpenableUrl(std::string_view url)
{
    return (StartsWithNoCase(url, "https://") && url.size() > 8) || (StartsWithNoCase(url, "http://") && url.size() > 7);
}

void UILobbyNotice::OnTouchNotice()
{
    std::string const& url = m_CurrentData.REDIRECTION_URL;
    if (!IsOpenableUrl(url)) {
        // The feed is outside data: only web pages are opened from it.
        engine::Log::Warning("The promotion's address is not a web page and is not opened");
        return;
    }
    Varnock::UtilManager::Instance().OpenURL(url);
}

void UILobbyNotice::OnEscapeEvent()
{
    if (m_SequenceOfEscape)
        return;
    m_SequenceOfEscape = UIRewardPopup::JoinAnimations(*this, m_TweenAnimations, true);
    engine::Ref<UILobbyNotice> self(this);
    m_SequenceOfEscape->OnComplete([self] {
        UILobbyNotice* notice = self.Get();
        if (!notice)
            return;
        UIInstanceManager::Instance().Destroy<UILobbyNotice>();
        notice->m_SequenceOfEscape = nullptr;
    });
    m_SequenceOfEscape->Play();
}

void UILobbyNotice::OnDestroy()
{
    // A notice destroyed in mid-animation stops the sequence here.
    if (auto sequence = std::exchange(m_SequenceOfEscape, nullptr))
        sequence->Kill();
}
