/*
 * Holds one list of screens per canvas tag, back to front, and keeps the transforms' sibling order
 * in step. RegisterSUI and UpdateSortingOrder take the screen and any dead entries out of the
 * list, then have PlaceSUIInRightOrder insert it afresh; GetTopSUI reads from the end. Changing
 * the SortingOrder of a listed screen directly leaves its list unsorted until one of those two
 * runs.
 */
#include "framework/ui/UIOrderManager.h"

#include "framework/ui/UIInstanceManager.h"

#include <typeindex>

using Varnock::SUI;

void UIOrderManager::InitilaizeDictionary()
{
    m_DictOfCanvasSUI.clear();
}

void UIOrderManager::Initilaization(std::span<kTAG const> canvasTags)
{
    InitilaizeDictionary();
    // Indexing creates an empty list, so GetList finds one for each given canvas before any screen
    // registers.
    for (kTAG tag : canvasTags)
        m_DictOfCanvasSUI[tag];
}

// PlaceSUIInRightOrder dereferences the last entry, so its callers here prune first.
void UIOrderManager::Prune(ScreenList& list)
{
    list.remove_if([](engine::Ref<SUI> const& entry) { return !entry; });
}

UIOrderManager::ScreenList const* UIOrderManager::GetList(kTAG canvasTag) const
{
    auto it = m_DictOfCanvasSUI.find(canvasTag);
    return it == m_DictOfCanvasSUI.end() ? nullptr : &it->second;
}

void UIOrderManager::RegisterSUI(SUI* instance)
{
    // typeid of the dereferenced pointer yields the concrete class rather than SUI, to match the
    // registry's keys.
    if (!instance || !UIInstanceManager::Instance().IsCreated(std::type_index(typeid(*instance))))
        return;
    ScreenList& list = m_DictOfCanvasSUI[instance->ParentCanvasTag];
    Prune(list);
    if (!list.empty()) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto const& entry) { return entry.Get() == instance; });
        if (it != list.end())
            list.erase(it);
    }
    if (list.empty()) {
        list.emplace_back(instance);
        instance->CacheTransform().SetAsFirstSibling();
        return;
    }
    PlaceSUIInRightOrder(instance, list, list.begin());
}

void UIOrderManager::UnRegisterSUI(SUI* instance)
{
    // Searches only the list of the current ParentCanvasTag, so the tag must not change while the
    // screen is listed.
    auto it = m_DictOfCanvasSUI.find(instance->ParentCanvasTag);
    if (it == m_DictOfCanvasSUI.end() || it->second.empty())
        return;
    ScreenList& list = it->second;
    auto entry = std::find_if(list.begin(), list.end(), [&](auto const& e) { return e.Get() == instance; });
    if (entry != list.end())
        list.erase(entry);
}

void UIOrderManager::UpdateSortingOrder(SUI* instance, int newSortingOrder)
{
    ScreenList& list = m_DictOfCanvasSUI[instance->ParentCanvasTag];
    // Removed first, so the screen is never compared with its own entry. One that was not listed
    // is added below, without the registry check of RegisterSUI.
    list.remove_if([&](auto const& e) { return e.Get() == instance; });
    instance->SortingOrder = newSortingOrder;
    Prune(list);
    if (list.empty()) {
        list.emplace_back(instance);
        instance->CacheTransform().SetAsFirstSibling();
        return;
    }
    PlaceSUIInRightOrder(instance, list, list.begin());
}

void UIOrderManager::PlaceSUIInRightOrder(SUI* instance, ScreenList& list, ScreenList::iterator beginIndexNode)
{
    auto appendLast = [&] {
        instance->CacheTransform().SetAsLastSibling();
        list.emplace_back(instance);
    };
    // Equal orders append: with 1, 3, 3 listed, a new 3 goes after both.
    if (list.empty() || instance->SortingOrder >= list.back()->SortingOrder) {
        appendLast();
        return;
    }
    for (auto it = beginIndexNode; it != list.end(); ++it) {
        SUI* successor = it->Get();
        // Looks for the first strictly greater order: in 1, 2, 2, 5 a new 2 passes three entries
        // and goes before the 5.
        if (!successor || successor->SortingOrder <= instance->SortingOrder)
            continue;
        list.insert(it, engine::Ref<SUI>(instance));
        engine::Transform& transform = instance->CacheTransform();
        int const target = successor->CacheTransform().GetSiblingIndex();
        int const current = transform.GetSiblingIndex();
        // With the successor at index 5, a screen at 4 stays put, one at 2 moves to 4, and one at
        // 8 moves to 5 and pushes the successor to 6.
        if (target != current + kNOT_NEED_PLACE_BEFORE) {
            // Standing earlier, the screen leaves a gap when it moves, so "directly before" is one less.
            transform.SetSiblingIndex(current < target ? target - 1 : target);
        }
        return;
    }
    // Starting from the list's beginning, the loop stops at the last entry at the latest, as its
    // order is greater; this covers a start beyond the larger entries.
    appendLast();
}

SUI* UIOrderManager::GetTopSUI(kTAG canvasTag)
{
    auto it = m_DictOfCanvasSUI.find(canvasTag);
    if (it == m_DictOfCanvasSUI.end())
        return nullptr;
    for (auto entry = it->second.rbegin(); entry != it->second.rend(); ++entry) {
        SUI* screen = entry->Get();
        if (screen && screen->IsTopCheckable && screen->GetSceneObject().ActiveInHierarchy())
            return screen;
    }
    return nullptr;
}

void UIOrderManager::DisposeObject()
{
    // The tags keep their empty lists, so GetList still returns a list for them, not null.
    for (auto& [tag, list] : m_DictOfCanvasSUI)
        list.clear();
}
