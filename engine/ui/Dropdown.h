#pragma once

#include "engine/assets/ActionList.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <vector>

namespace engine {

class Label;
class RectTransform;
class SceneObject;

// Shows the chosen option in its caption; a click opens the list (the template object, kept inactive until
// then) with one item per option, drawn above everything else. Choosing an item sets the value and closes
// the list; a press outside closes it unchanged.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    std::vector<std::string> const& Options() const { return m_Options; }
    void SetOptions(std::vector<std::string> options);
    int Value() const { return m_Value; }
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    bool IsExpanded() const { return m_Blocker.IsAlive(); }
    void Show();
    void Hide();

    Event<void(int)>& OnValueChanged() { return m_ValueChanged; }

    void Awake() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& data) override;

    // Called by the list's items.
    void OnItemChosen(int index);

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        Selectable::Describe(type);
        type.Field("options", &Dropdown::m_Options);
        type.Field("value", &Dropdown::m_Value);
        type.Field("captionText", &Dropdown::m_CaptionText);
        type.Field("template", &Dropdown::m_Template);
        type.Field("itemHeight", &Dropdown::m_ItemHeight);
        type.Field("itemFontSize", &Dropdown::m_ItemFontSize);
        type.Field("itemColor", &Dropdown::m_ItemColor);
        type.Field("itemTextColor", &Dropdown::m_ItemTextColor);
        type.Field("sortingOrder", &Dropdown::m_SortingOrder);
        type.Field("onValueChanged", &Dropdown::m_OnValueChanged);
        type.Action("SetValue", &Dropdown::SetValue);
        type.Action("Show", &Dropdown::Show);
        type.Action("Hide", &Dropdown::Hide);
    }

private:
    void Set(int value, bool notify);
    void ShowCaption();

    std::vector<std::string> m_Options;
    int m_Value { 0 };
    Ref<Label> m_CaptionText;
    Ref<RectTransform> m_Template;
    float m_ItemHeight { 60 };
    float m_ItemFontSize { 30 };
    Color m_ItemColor { 1, 1, 1, 1 };
    Color m_ItemTextColor { 0.1f, 0.1f, 0.1f, 1 };
    int m_SortingOrder { 30000 };
    ActionList m_OnValueChanged;
    Event<void(int)> m_ValueChanged;

    Ref<SceneObject> m_Blocker;
    std::vector<Ref<SceneObject>> m_Items;
};

}
