/*
 * Keeps a selected index into a list of option strings and builds the open list on demand. Show
 * makes a catcher over the canvas and one row per option, each with a DropdownItem whose click
 * comes back through OnItemChosen or Hide. Hide destroys them again and switches the template off.
 * The catcher's reference doubles as the open flag. The index is clamped before it is stored
 * because ShowCaption uses it to index the options unchecked.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DropdownItem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <algorithm>

namespace engine {

void Dropdown::Awake()
{
    Selectable::Awake();
    if (RectTransform* list = m_Template.Get())
        list->GetSceneObject().SetActive(false);
    // The described value can lie outside the options, so it is clamped before the caption reads
    // it: 7 with three options becomes 2.
    m_Value = m_Options.empty() ? 0 : std::clamp(m_Value, 0, static_cast<int>(m_Options.size()) - 1);
    ShowCaption();
}

void Dropdown::OnDisable()
{
    Selectable::OnDisable();
    // The catcher hangs from the root canvas, not from this object, so it would stay up and take
    // presses if the list were not closed here.
    Hide();
}

void Dropdown::SetOptions(std::vector<std::string> options)
{
    m_Options = std::move(options);
    // Shorter options can move the value, but no listener is told: 4 with three options left
    // becomes 2.
    m_Value = m_Options.empty() ? 0 : std::clamp(m_Value, 0, static_cast<int>(m_Options.size()) - 1);
    ShowCaption();
}

void Dropdown::Set(int value, bool notify)
{
    if (m_Options.empty())
        return;
    value = std::clamp(value, 0, static_cast<int>(m_Options.size()) - 1);
    if (value == m_Value)
        return;
    m_Value = value;
    ShowCaption();
    if (notify) {
        // A listener may destroy this drop-down, so the reference is checked before the second
        // event is raised.
        Ref<Dropdown> self(this);
        m_OnValueChanged.Invoke({ ActionArgument::kKIND::Int, value, value != 0 });
        if (self)
            m_ValueChanged.Raise(value);
    }
}

void Dropdown::ShowCaption()
{
    if (Label* caption = m_CaptionText.Get())
        caption->SetText(m_Options.empty() ? std::string() : m_Options[static_cast<std::size_t>(m_Value)]);
}

void Dropdown::OnPointerClick(PointerEventData&)
{
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Show()
{
    RectTransform* list = m_Template.Get();
    if (IsExpanded() || !list || m_Options.empty())
        return;
    Scene& scene = GetSceneObject().GetScene();
    Canvas* canvas = GetSceneObject().GetComponentInParent<Canvas>();
    Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    if (!root)
        return;

    // The catcher covers the whole canvas, just under the list.
    SceneObject& blocker = scene.CreateObject("Blocker", &root->GetTransform(), true);
    RectTransform* blockerRect = blocker.GetRectTransform();
    blockerRect->SetAnchorMin({ 0, 0 });
    blockerRect->SetAnchorMax({ 1, 1 });
    blockerRect->SetSizeDelta({ 0, 0 });
    blockerRect->SetAnchoredPosition({ 0, 0 });
    auto& blockerCanvas = blocker.AddComponent<Canvas>();
    blockerCanvas.SetOverrideSorting(true);
    // One step below the list, 29999 against 30000 by default, so the rows win where both lie
    // under the pointer.
    blockerCanvas.SetSortingOrder(m_SortingOrder - 1);
    blocker.AddComponent<GraphicRaycaster>();
    blocker.AddComponent<HitGraphic>();
    blocker.AddComponent<DropdownItem>().Bind(*this, -1);
    m_Blocker = Ref<SceneObject>(&blocker);

    SceneObject& listObject = list->GetSceneObject();
    Canvas* listCanvas = listObject.GetComponent<Canvas>();
    // The canvas is added once and stays on the template, so later openings reuse it.
    if (!listCanvas) {
        listCanvas = &listObject.AddComponent<Canvas>();
        listObject.AddComponent<GraphicRaycaster>();
    }
    listCanvas->SetOverrideSorting(true);
    listCanvas->SetSortingOrder(m_SortingOrder);
    listObject.SetActive(true);

    Transform* content = list->Find("Content");
    RectTransform* parent = content ? dynamic_cast<RectTransform*>(content) : list;
    for (std::size_t i = 0; i < m_Options.size(); ++i) {
        SceneObject& item = scene.CreateObject("Item " + std::to_string(i), parent, true);
        RectTransform* rect = item.GetRectTransform();
        // Rows span the parent's width and step down from its top edge: at height 60, row 2 sits
        // at -120.
        rect->SetAnchorMin({ 0, 1 });
        rect->SetAnchorMax({ 1, 1 });
        rect->SetPivot({ 0.5f, 1 });
        rect->SetSizeDelta({ 0, m_ItemHeight });
        rect->SetAnchoredPosition({ 0, -m_ItemHeight * static_cast<float>(i) });
        auto& background = item.AddComponent<Image>();
        background.SetColor(static_cast<int>(i) == m_Value ? Color { m_ItemColor.r * 0.85f, m_ItemColor.g * 0.85f, m_ItemColor.b * 0.9f, m_ItemColor.a } : m_ItemColor);
        item.AddComponent<DropdownItem>().Bind(*this, static_cast<int>(i));

        SceneObject& text = scene.CreateObject("Label", &item.GetTransform(), true);
        RectTransform* textRect = text.GetRectTransform();
        textRect->SetAnchorMin({ 0, 0 });
        textRect->SetAnchorMax({ 1, 1 });
        textRect->SetSizeDelta({ -24, 0 });
        textRect->SetAnchoredPosition({ 0, 0 });
        auto& label = text.AddComponent<Label>();
        label.SetText(m_Options[i]);
        label.SetFontSize(m_ItemFontSize);
        label.SetColor(m_ItemTextColor);
        label.SetAlignment(kALIGNMENT::MiddleLeft);
        label.SetWrapping(false);
        label.SetRaycastTarget(false);
        m_Items.emplace_back(&item);
    }
    // Without a Content child the template itself is sized to its rows: three at 60 make 180.
    if (!content)
        list->SetSizeWithCurrentAnchors(1, m_ItemHeight * static_cast<float>(m_Options.size()));
}

void Dropdown::Hide()
{
    if (SceneObject* blocker = m_Blocker.Get())
        blocker->GetScene().Destroy(*blocker);
    // Clearing the reference makes IsExpanded false at once, whenever the destroyed object
    // actually goes.
    m_Blocker = {};
    for (auto& item : m_Items)
        if (SceneObject* o = item.Get())
            o->GetScene().Destroy(*o);
    m_Items.clear();
    if (RectTransform* list = m_Template.Get())
        list->GetSceneObject().SetActive(false);
}

void Dropdown::OnItemChosen(int index)
{
    // Set runs first, so listeners are called before the list closes. Picking the current value
    // notifies nobody but still closes it.
    Set(index, true);
    Hide();
}

}
