#pragma once

#include "framework/object/SUI.h"

#include "engine/core/Object.h"

#include <string>

// The scene's host of toasts: every toast is popped under it, so toasts stand over every other canvas.
class UIToastCanvas : public Varnock::SUI {
public:
    // The cached canvas, or the first one of the scene when none is cached or it was destroyed.
    static UIToastCanvas* Instance();

    void ShowToast(int toastTextCode, bool isLocalText);
    void ShowToast(std::string const& toastMessage);
    void ShowToast(float duration, std::string const& toastMessage);

    // Never takes the back key nor counts as a top screen.
    void Initialization() override;
    void Start() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
    }
};
