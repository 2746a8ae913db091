#pragma once

#include "framework/object/SUI.h"

#include "engine/assets/ComponentRegistry.h"

#include <functional>

// The base of every story screen. The story director creates them once, shows, hides and resets them
// between episodes and lets them listen to the video only while a story plays. They stay out of the
// back-key and top-screen handling of the screen stack: the director owns the back key during a story.
class UIStoryBaseObject : public Varnock::SUI {
public:
    void Initialization() override;
    void SetDisposeCallback(std::function<void()> callback) override { m_DisposeCallback = std::move(callback); }

    // Back to the state between stories. Overrides end with this one, so every reset hides the screen.
    virtual void Reset() { Hide(); }
    virtual void SubscribeToVideoEvent() { }
    virtual void UnsubscribeToVideoEvent() { }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
    }
};
