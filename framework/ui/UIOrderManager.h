#pragma once

#include "framework/object/SUI.h"
#include "framework/object/SingletonGameObject.h"

#include "game/constants/FrameworkConstants.h"

#include <list>
#include <map>
#include <span>

// Keeps, per canvas, the registered screens in ascending SortingOrder (equal orders in registration order),
// mirrors that order in the screens' sibling order under the canvas, and answers which screen is on top.
class UIOrderManager : public Varnock::SingletonGameObject<UIOrderManager> {
public:
    using ScreenList = std::list<engine::Ref<Varnock::SUI>>;

    // Sibling-index distance at which a screen already stands directly before its successor.
    static constexpr int kNOT_NEED_PLACE_BEFORE = 1;

    virtual void Initilaization(std::span<kTAG const> canvasTags);
    virtual void InitilaizeDictionary();
    virtual void UpdateSortingOrder(Varnock::SUI* instance, int newSortingOrder);
    // Only screens registered in UIInstanceManager under their own type are ordered; registering a listed
    // screen again moves it to its place by its current order.
    virtual void RegisterSUI(Varnock::SUI* instance);
    virtual void UnRegisterSUI(Varnock::SUI* instance);
    virtual void PlaceSUIInRightOrder(Varnock::SUI* instance, ScreenList& list, ScreenList::iterator beginIndexNode);

    // The highest screen of the canvas that is top-checkable and active in the hierarchy.
    Varnock::SUI* GetTopSUI(kTAG canvasTag);
    template<typename T>
    bool IsTopSUI();

    // Empties every canvas list; the manager stays.
    void DisposeObject() override;
    void DebugSUI() { }

    ScreenList const* GetList(kTAG canvasTag) const;

private:
    static void Prune(ScreenList& list);

    std::map<kTAG, ScreenList> m_DictOfCanvasSUI;
};

#include "framework/ui/UIInstanceManager.h"

template<typename T>
bool UIOrderManager::IsTopSUI()
{
    T* screen = UIInstanceManager::Instance().GetObject<T>();
    return screen && GetTopSUI(screen->ParentCanvasTag) == screen;
}
