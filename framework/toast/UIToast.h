#pragma once

#include "framework/object/SUI.h"
#include "framework/tween/TweenAnimSeq.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"

#include <cstdint>
#include <string>

namespace Varnock {

// One short message over everything. A pooled copy: popped under the toast canvas for each message and
// pushed back when its animation ends or its fixed time is up.
class UIToast : public SUI {
public:
    enum class kLOCATION : std::int32_t { Top = 0, Middle = 1 };

    static constexpr engine::Vec2 kTOP_LOCATION { 0, 465 };

    engine::Ref<engine::Label> m_Text;
    // Shows, holds and hides the toast; its end hands the toast back.
    engine::Ref<TweenAnimSeq> m_Animation;
    // The look the animation fades; a still toast is shown fully.
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;

    using SUI::Show;
    virtual void Show(int toastTextCode, bool isLocalText);
    virtual void Show(std::string const& toastMessage);
    // Stands still at the top for duration seconds of game time.
    virtual void Show(float duration, std::string const& toastMessage);
    virtual void EndCallback();
    virtual void UpdateLocation(kLOCATION location);

    // Back to the pool, ready to animate again; the screen list never held a toast.
    void DisposeObject() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_Text", &UIToast::m_Text);
        type.Field("m_Animation", &UIToast::m_Animation);
        type.Field("m_CanvasGroup", &UIToast::m_CanvasGroup);
        type.Action("EndCallback", &UIToast::EndCallback);
    }

private:
    void PlayToastEffect();

    engine::RoutineHandle m_Coroutine;
    // The fixed-time toast's end, on game time; dies with the toast.
    engine::TweenPtr m_Timer;
};

constexpr auto EnumNameTable(UIToast::kLOCATION)
{
    using E = UIToast::kLOCATION;
    return std::to_array<engine::EnumEntry<E>>({ { E::Top, "Top" }, { E::Middle, "Middle" } });
}

}
