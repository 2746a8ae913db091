#pragma once

#include "framework/object/SUI.h"

#include "engine/assets/ComponentRegistry.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
}

namespace testing_support {

// A screen that records what the screen stack does to it.
class RecordingScreen : public Varnock::SUI {
public:
    int escapes { 0 };
    int disposes { 0 };
    std::vector<std::string> notices;
    // Runs inside DisposeObject, before the base (to touch other screens from a dispose).
    std::function<void()> onDispose;

    void OnEscapeEvent() override { ++escapes; }
    void Notify(engine::EnumValue notice) override { notices.emplace_back(notice.Name()); }
    bool IsValidCheck(engine::EnumValue request) override { return request.Name() == "Ready"; }
    void DisposeObject() override
    {
        ++disposes;
        if (onDispose)
            onDispose();
        SUI::DisposeObject();
    }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
    }
};

// Distinct types, because the screen stack keeps one screen per type. Templates under Prefabs/Test/.
struct ScreenA : RecordingScreen { };  // UI canvas, order 10
struct ScreenB : RecordingScreen { };  // UI canvas, order 30
struct ScreenC : RecordingScreen { };  // UI canvas, order 20
struct ScreenD : RecordingScreen { };  // UI canvas, order 10
struct PopupP : RecordingScreen { };   // popup canvas, order 100
struct PopupQ : RecordingScreen { };   // popup canvas, order 50

void RegisterTestScreens(engine::ComponentRegistry& registry);

}
