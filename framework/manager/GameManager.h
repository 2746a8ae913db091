#pragma once

#include "framework/object/SBehaviour.h"
#include "framework/object/SingletonGameObject.h"

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"

#include <vector>

namespace Varnock {

class SUI;

// The application-level manager: frame rate and screen sleep, design and device screen sizes, play time,
// the back key turned into an escape of the top screen, and the focus and quit notices republished as
// events.
class GameManager : public SingletonGameObject<GameManager> {
public:
    using OnApplicationFocusEventHandler = engine::Event<void(bool hasFocus)>;
    using OnChangeTopLayerHandler = engine::Event<void(SUI* layer)>;
    using OnIgnoreHandler = engine::Event<bool()>;
    using OnApplicationQuitHandler = engine::Event<void()>;

    // Run-wide events; a handler bound to a destroyed object is skipped.
    static OnApplicationFocusEventHandler& OnApplicationFocusEvent();
    static OnChangeTopLayerHandler& OnChangeTopLayer();
    // Any handler answering true keeps the back key away from the screen stack for that frame.
    static OnIgnoreHandler& OnIgnoreEvent();
    static OnApplicationQuitHandler& OnApplicationQuitEvent();

    // Largest stretch allowed between device and design aspect.
    float const kMAXRate { 1.21875f };

    engine::Vec2 Ratio { 1, 1 };
    engine::Vec2 FixPixel {};
    engine::Vec2 DeviceScreenSize {};
    engine::Vec2 GameScreenSize {};

    void Initialization(float width, float height, engine::ScreenOrientation orientation);
    void InitDefaultScreenSize(float width, float height, engine::ScreenOrientation orientation);

    void ClearTick() { m_Tick = 0; }
    float GetTick() const { return m_Tick; }
    void ClearPlayTime() { m_PlayTime = 0; }
    float GetPlayTime() const { return m_PlayTime; }
    engine::ScreenOrientation ScreenOrientation() const { return m_ScreenOrientation; }

    // Disposes every element in order, then empties the list. A missing list is ignored.
    template<typename List>
    static void DisposeObjectList(List* list)
    {
        if (!list)
            return;
        auto const snapshot = *list;
        for (auto const& element : snapshot)
            if (auto* behaviour = Raw(element))
                behaviour->DisposeObject();
        list->clear();
    }

    // Clears the focus and top-layer subscriptions; the manager itself stays.
    void DisposeObject() override;

    // Calls every ignore handler (all of them, also after one said true) and ORs their answers.
    bool IsAnyReturnTrue() const;

    // The back key must reach the ignore handlers before anything else reads it in the frame.
    int ExecutionOrder() const override { return -1000; }
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;

private:
    template<typename P>
    static auto* Raw(P const& element)
    {
        if constexpr (std::is_pointer_v<P>)
            return element;
        else
            return element.Get();
    }

    float m_Tick { 0 };
    float m_PlayTime { 0 };
    float m_PauseTime { 0 };
    engine::ScreenOrientation m_ScreenOrientation { engine::ScreenOrientation::LandscapeLeft };
};

}
