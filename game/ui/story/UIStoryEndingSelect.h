#pragma once

#include "game/ui/story/UIStoryBaseObject.h"
#include "game/ui/story/UIStoryEndingSelectSlot.h"

#include "framework/tween/TweenAnimSeq.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <vector>

// The ending routes offered after the main story's last episode: one button per listed character that has an
// ending chapter, in the listed order. Choosing a route the affection allows opens that ending chapter and
// leaves the story for the chapter map.
class UIStoryEndingSelect : public UIStoryBaseObject {
public:
    using ButtonTextProperty = UIStoryEndingSelectSlot::ButtonTextProperty;

    // Pooled up front; the demo offers five routes.
    static constexpr int kSLOT_POOL_COUNT = 5;
    // "The route \"{0}\" is open...": told when the story is left, since the choice itself shows nothing more.
    static constexpr int kTEXT_ROUTE_OPEN = 9100;
    static constexpr float kROUTE_TOAST_SECONDS = 4;

    void Initialization() override;
    using UIStoryBaseObject::UpdateUI;
    void UpdateUI();
    // A selectable ending chapter was chosen.
    void OnTouchSlot(int chapterIndex);
    // The on-screen back button: the pause menu, as every way back during a story.
    void OnTouchBack();
    void OnEscapeEvent() override;
    void Reset() override;


    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIStoryBaseObject::Describe(type);
        type.Field("m_TransOfGrid", &UIStoryEndingSelect::m_TransOfGrid);
        type.Field("m_ListOfSelectButtonProperty", &UIStoryEndingSelect::m_ListOfSelectButtonProperty);
        type.Field("m_TweenAnimSeq", &UIStoryEndingSelect::m_TweenAnimSeq);
        type.Action("OnTouchBack", &UIStoryEndingSelect::OnTouchBack);
    }

private:
    void ClearSlots();

    engine::Ref<engine::Transform> m_TransOfGrid;
    std::vector<ButtonTextProperty> m_ListOfSelectButtonProperty;
    engine::Ref<Varnock::TweenAnimSeq> m_TweenAnimSeq;
    // Pooled buttons, only ever held while shown under the grid.
    std::vector<engine::Ref<UIStoryEndingSelectSlot>> m_ListOfEndingSelectSlot;
};
