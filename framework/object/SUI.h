#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumValue.h"
#include "game/constants/FrameworkConstants.h"

#include <functional>

namespace Varnock {

// Base of every screen and popup. A screen belongs to the canvas its layer names, stands among that
// canvas's screens by SortingOrder, may take the back key when it is on top, and hears notices from
// other screens as values of any enumeration.
class SUI : public SBehaviour {
public:
    // Takes the back key when it is the top screen of its canvas.
    bool IsEscapeEvent { false };
    // Can count as the top screen of its canvas.
    bool IsTopCheckable { false };
    kTAG ParentCanvasTag { kTAG::UICanvas };
    int SortingOrder { 0 };

    // Runs the dispose callback once, then leaves the canvas order.
    void DisposeObject() override;
    virtual void UpdateUI(bool isEscapeEvent, bool isTopCheckable);
    virtual void OnEscapeEvent() { }
    virtual void Notify(engine::EnumValue notice) { (void)notice; }
    virtual bool IsValidCheck(engine::EnumValue request)
    {
        (void)request;
        return false;
    }
    virtual void ReceiveObject(engine::EnumValue message, SBehaviour* obj)
    {
        (void)message;
        (void)obj;
    }
    // Escapable and top-checkable, then ordered on its canvas. Overrides call this first.
    virtual void Initialization();
    virtual void SetDisposeCallback(std::function<void()> callback) { m_DisposeCallback = std::move(callback); }

    // The canvas comes from the layer before anything else runs; subclasses use OnAwake.
    void Awake() final;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("SortingOrder", &SUI::SortingOrder);
    }

protected:
    virtual void OnAwake() { }

    std::function<void()> m_DisposeCallback;
};

}
