/*
 * Shows queued item codes one at a time and closes when none is left. A code enters through
 * ShowReward, waits in m_RewardQueue, and is taken out by UpdatePopup, which looks up its album
 * and fills the widgets. Confirm calls UpdatePopup again, and an empty queue leads to
 * OnEscapeEvent. m_SequenceOfEscape holds the opening or closing animation, while m_IsClosing is
 * set for the closing alone and tells ShowReward that the queue is no longer read.
 */
#include "game/ui/common/UIRewardPopup.h"

#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/data/table/AlbumData.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/TableManager.h"

#include "engine/tween/Tweens.h"

#include <utility>

// Joined tweens all start together, and empty references are passed over. The sequence is returned
// without being started: the caller adds its completion callback, keeps the pointer and calls
// Play.
engine::SequencePtr UIRewardPopup::JoinAnimations(Varnock::SUI& owner, std::vector<engine::Ref<engine::TweenAnimation>> const& animations, bool reverse)
{
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(owner);
    for (auto const& ref : animations) {
        engine::TweenAnimation* animation = ref.Get();
        if (!animation)
            continue;
        engine::TweenPtr tween;
        if (reverse) {
            // Finishes the animation first, so the reversed one sets out from the end state even
            // if the opening was cut short.
            animation->DOComplete();
            // The flipped flag stays on the animation: a second reversed call would turn it
            // forward again.
            animation->SetFrom(!animation->IsFrom());
            tween = animation->CreateTween(true);
        } else {
            // The opening may already be playing from the template; its own tween joins as it is.
            tween = animation->CreateTween();
        }
        if (tween)
            sequence->Join(tween);
    }
    return sequence;
}

void UIRewardPopup::ShowReward(int itemCode)
{
    auto& screens = UIInstanceManager::Instance();
    if (UIRewardPopup* open = screens.GetObject<UIRewardPopup>()) {
        // Three cases: a closing popup runs this function again from its dispose callback, an open
        // one queues the code, and with none a popup is created.
        if (open->IsClosing())
            open->AddDisposeCallback([itemCode] { ShowReward(itemCode); });
        else
            open->AddRewardQueue(itemCode);
        return;
    }
    screens.Create<UIRewardPopup>(Constants::kPREFAB_COMMON_UI_REWARD_POPUP, [itemCode](UIRewardPopup* popup) {
        popup->Show();
        popup->UpdatePopup(itemCode);
    }, nullptr);
}

void UIRewardPopup::Initialization()
{
    SUI::Initialization();
    if (m_SequenceOfEscape)
        return;
    m_SequenceOfEscape = JoinAnimations(*this, m_TweenAnimations, false);
    engine::Ref<UIRewardPopup> self(this);
    m_SequenceOfEscape->OnComplete([self] {
        if (UIRewardPopup* popup = self.Get())
            popup->m_SequenceOfEscape = nullptr;
    });
    m_SequenceOfEscape->Play();
}

void UIRewardPopup::UpdatePopup(int itemCode)
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::POPUP, 1);
    // Goes to the back of the queue, so codes already waiting are shown before this one.
    m_RewardQueue.push_back(itemCode);
    UpdatePopup();
}

void UIRewardPopup::UpdatePopup()
{
    // Codes without an album are dropped on the way: if 7 has none and 9 has one, a queue of 7, 9
    // shows 9 at once and is then empty.
    while (!m_RewardQueue.empty()) {
        int const code = m_RewardQueue.front();
        m_RewardQueue.pop_front();
        if (auto album = TableManager::Instance().GetAlbumData(code)) {
            UpdateCutscenePopup(*album);
            return;
        }
    }
    OnEscapeEvent();
}

void UIRewardPopup::UpdateCutscenePopup(AlbumData const& cutsceneData)
{
    auto const& texts = Varnock::TextManager::Instance();
    if (engine::Label* name = m_CutscenePopup.NameLabel.Get())
        name->SetText(texts.GetBundleText(cutsceneData.CUTSCENE_NAME));
    if (engine::Label* desc = m_CutscenePopup.DescLabel.Get())
        desc->SetText(texts.GetBundleText(kTEXT_CUTSCENE_DESC));
    if (engine::Image* image = m_CutscenePopup.Image.Get())
        SpriteManager::Instance().UpdateAlbumCutSceneSlot(*image, cutsceneData.CUTSCENE_IMAGE, false);
    // Picks the overload that takes a PopupProperty, which sets the frame and the title; the queue
    // is not touched.
    UpdatePopup(m_CutscenePopup);
}

void UIRewardPopup::UpdatePopup(PopupProperty const& property)
{
    for (auto const& ref : m_PopupImages)
        if (engine::Image* image = ref.Get())
            SpriteManager::Instance().UpdateImage(*image, kSPRITE::Common32, property.PopupImageName, true);
    if (engine::Label* title = m_PopupTitle.Get())
        title->SetText(Varnock::TextManager::Instance().GetBundleText(property.PopupTitleText));
}

void UIRewardPopup::OnTouchConfirm()
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::CONFIRM, 1);
    UpdatePopup();
}

void UIRewardPopup::OnEscapeEvent()
{
    // Must come before m_IsClosing is set: a request ignored during the opening leaves the popup
    // open and its queue in use.
    if (m_SequenceOfEscape)
        return;
    m_IsClosing = true;
    m_SequenceOfEscape = JoinAnimations(*this, m_TweenAnimations, true);
    engine::Ref<UIRewardPopup> self(this);
    m_SequenceOfEscape->OnComplete([self] {
        UIRewardPopup* popup = self.Get();
        if (!popup)
            return;
        // The sequence has completed and is let go before Destroy, so OnDestroy finds nothing to
        // kill.
        popup->m_SequenceOfEscape = nullptr;
        UIInstanceManager::Instance().Destroy<UIRewardPopup>();
    });
    m_SequenceOfEscape->Play();
}

void UIRewardPopup::AddDisposeCallback(std::function<void()> callback)
{
    // An empty function is refused here, so the chain below can call both parts without testing
    // them.
    if (!callback)
        return;
    if (!m_DisposeCallback) {
        m_DisposeCallback = std::move(callback);
        return;
    }
    // Wraps the earlier callback and the new one in a single function. Adding a, b and c nests
    // them as ((a, b), c), which runs in the order a, b, c.
    m_DisposeCallback = [first = std::move(m_DisposeCallback), then = std::move(callback)] {
        first();
        then();
    };
}

void UIRewardPopup::OnDestroy()
{
    if (auto sequence = std::exchange(m_SequenceOfEscape, nullptr))
        sequence->Kill();
}
