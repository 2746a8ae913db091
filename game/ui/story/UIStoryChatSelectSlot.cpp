#include "game/ui/story/UIStoryChatSelectSlot.h"

#include "game/constants/SharedEnums.h"
#include "game/manager/ChatManager.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

void UIStoryChatSelectSlot::DisposeObject()
{
    Hide();
    Varnock::PoolManager::Instance().Push<UIStoryChatSelectSlot>(this);
}

void UIStoryChatSelectSlot::UpdateUI(ChatSelectData const& data)
{
    m_ChatSelectData = data;
    UpdateText();
    Show();
}

void UIStoryChatSelectSlot::UpdateText()
{
    engine::Label* label = m_Text.Get();
    if (!label)
        return;
    label->SetText(ChatManager::Instance().GetSelectScript(m_ChatSelectData.BUTTON_INDEX));
    FitHeight(*label);
}

void UIStoryChatSelectSlot::FitHeight(engine::Label& label)
{
    // A long reply wraps, and the button grows with its lines so the text stays inside it. The panel's
    // layout gives the button its final width later: the lines are counted for the width it will have.
    engine::LayoutElement* element = GetSceneObject().GetComponent<engine::LayoutElement>();
    if (!element)
        return;
    float available = label.LocalRect().width;
    if (engine::Transform* parent = GetTransform().Parent())
        if (auto* group = parent->GetSceneObject().GetComponent<engine::LayoutGroup>())
            available -= group->GetPadding().left + group->GetPadding().right;
    float height = kMIN_HEIGHT;
    if (available > 0) {
        // Words move whole to the next line, so a wrapped line holds a little less than the full width.
        float const width = label.PreferredWidth();
        float const lines = width <= available ? 1.0f : std::ceil(width / (available * kLINE_FILL));
        height = std::max(kMIN_HEIGHT, lines * label.LineHeight() + kVERTICAL_PADDING);
    }
    element->SetPreferredHeight(height);
    if (engine::RectTransform* rect = GetRectTransform())
        rect->SetSizeDelta({ rect->SizeDelta().x, height });
}

void UIStoryChatSelectSlot::OnTouch()
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::SELECT, 1);
    ChatManager::Instance().CheckNextSelectAction(m_ChatSelectData);
}

void UIStoryChatSelectSlot::OnPointer(bool isPointer)
{
    if (isPointer)
        Varnock::SoundManager::Instance().PlayEffect(kSFX::MOUSEOVER, 1);
}

void UIStoryChatSelectSlot::OnPointerEnter(engine::PointerEventData&)
{
    OnPointer(true);
}
