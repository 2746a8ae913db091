#include "game/ui/story/UIStorySelectSlot.h"

#include "game/constants/SharedEnums.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/StoryNodes.h"
#include "game/services/EventManager.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ParticleSystem.h"

namespace {

// Shared by every choice button of one running game, so a finished test never leaves a pick behind.
struct SelectSlotShared {
    bool isSelected { false };
};

SelectSlotShared& Shared()
{
    return engine::Runtime::Current().Locals().Get<SelectSlotShared>();
}

}

bool UIStorySelectSlot::IsSelected()
{
    return Shared().isSelected;
}

void UIStorySelectSlot::SetIsSelected(bool isSelected)
{
    Shared().isSelected = isSelected;
}

void UIStorySelectSlot::UpdateUI(SelectData const& selectData, std::function<void()> actionSelect)
{
    m_SelectData = selectData;
    m_ActionSelect = std::move(actionSelect);
    UpdateTextLanguage();
    SetParticleEmission(false);
    if (m_SelectData.BUTTON_STRING != 0)
        Show();
    else
        Hide();
    if (engine::SceneObject* ads = m_ObjectOfAds.Get())
        ads->SetActive(m_SelectData.AD_TYPE);
}

void UIStorySelectSlot::SetParticleEmission(bool isEmission)
{
    engine::SceneObject* root = m_HoverParticle.Get();
    if (!root)
        return;
    for (engine::ParticleSystem* particles : root->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        if (isEmission)
            particles->Play();
        else
            particles->Stop();
    }
}

void UIStorySelectSlot::UpdateTextLanguage()
{
    if (engine::Label* text = m_Text.Get())
        text->SetText(Varnock::TextManager::Instance().GetBundleText(m_SelectData.BUTTON_STRING));
}

bool UIStorySelectSlot::IsDoubleLine() const
{
    engine::Label* text = m_Text.Get();
    return text && text->LineCount() > 1;
}

void UIStorySelectSlot::SetWidth(int selectCount)
{
    float const width = selectCount < 5 ? m_WidthFourOrLess : (selectCount == 5 ? m_WidthFive : m_WidthSix);
    m_DoubleLineSize.x = width;
    m_SingleLineSize.x = width;
}

void UIStorySelectSlot::SetDoubleLineScale(bool isDoubleLine)
{
    if (engine::RectTransform* root = m_RootTransform.Get())
        root->SetSizeDelta(isDoubleLine ? m_DoubleLineSize : m_SingleLineSize);
}

void UIStorySelectSlot::SetHoverAlpha(float alpha)
{
    if (engine::Image* hover = m_HoverImage.Get())
        hover->SetAlpha(alpha);
}

void UIStorySelectSlot::OnTouch()
{
    // A second touch, or the countdown running out during the highlight, must not pick again.
    if (IsSelected())
        return;
    SetIsSelected(true);
    Varnock::SoundManager::Instance().PlayEffect(kSFX::SELECT, 1);

    StoryDataManager& story = StoryDataManager::Instance();
    // A row naming a node that is not in the chapter still goes on: the empty node ends the episode.
    story.EnqueueIndividualSeqQueue(StoryNodes::Get(story.ChapterIndex(), m_SelectData.GetNextEpisodeIndex()));
    // Marked rows go on at once like any other: this build shows no advertisement.
    EventManager::Instance().SelectChoice(&m_SelectData);

    if (GetSceneObject().ActiveInHierarchy())
        StartRoutine(Feedback());
    else
        FinishSelect();
}

engine::Routine UIStorySelectSlot::Feedback()
{
    SetHoverAlpha(1);
    co_await engine::WaitSeconds { kFEEDBACK_TIME };
    FinishSelect();
}

void UIStorySelectSlot::FinishSelect()
{
    StoryDataManager::Instance().GetStoryFinishStrategy().FinishVideo();
    // Empty when the finish already left the story, whose reset handed this button back.
    if (auto action = m_ActionSelect)
        action();
    SetHoverAlpha(0);
    SetIsSelected(false);
}

void UIStorySelectSlot::DisposeObject()
{
    SetIsSelected(false);
    SetHoverAlpha(0);
    m_SelectData = {};
    m_ActionSelect = nullptr;
    Varnock::PoolManager::Instance().Push<UIStorySelectSlot>(this);
}
