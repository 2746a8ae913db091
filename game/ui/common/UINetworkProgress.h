#pragma once

#include "framework/object/SUI.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/task/Routine.h"

// The loading spinner while a story clip is being prepared. Its image appears only once a show has lasted
// half a second, so a clip that is ready at once never flashes it.
class UINetworkProgress : public Varnock::SUI {
public:
    static constexpr float kSHOW_DELAY = 0.5f;

    engine::Ref<engine::SceneObject> m_Object;

    // The video player's loading indicator: shows the spinner (made on first need) or hides it.
    static void SetLoading(bool shown);

    // Made hidden.
    void Initialization() override;
    void Show() override;
    void Hide() override;
    // Stays for the run; the screen list lets it go with every other screen.
    void DisposeObject() override { }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_Object", &UINetworkProgress::m_Object);
    }

private:
    engine::Routine ShowImage();

    engine::RoutineHandle m_ShowRoutine;
};
