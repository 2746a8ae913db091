#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeName.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Label;
}

namespace testing_support {

class TestRuntime;

// Reads a screen (or any object) the way its template names it: "Panel/Tabs/Tab3" is the child "Tab3" of
// "Tabs" of "Panel" below the root, so a test checks the template's wiring together with what the code did.
// A path that does not lead anywhere, or an object without the component asked for, is a test failure that
// names the path, the segment that is missing and what is there instead; the read then gives a plain value
// ("", false, 0) so the test goes on and reports everything else too.
class ScreenProbe {
public:
    explicit ScreenProbe(engine::SceneObject const& root)
        : m_Root(&root)
    {
    }
    // The object a component (a screen, a slot) sits on.
    explicit ScreenProbe(engine::Component const& component)
        : m_Root(&component.GetSceneObject())
    {
    }

    // The object at the path ("" is the root itself), or null after a failure that says why.
    engine::SceneObject* Object(std::string_view path) const;
    // Whether the path leads to an object, without failing when it does not.
    bool Has(std::string_view path) const { return Walk(path).found != nullptr; }
    // A probe rooted at the object at the path: for slots and pooled items, read by their own template's names.
    ScreenProbe At(std::string_view path) const;

    // The component of the type on the object at the path, or null after a failure.
    template<typename T>
    T* Get(std::string_view path) const
    {
        engine::SceneObject* object = Object(path);
        if (!object)
            return nullptr;
        T* component = object->GetComponent<T>();
        if (!component)
            ADD_FAILURE() << Quoted(path) << " has no " << engine::TypeName<T>() << " (" << ComponentsOf(*object) << ")";
        return component;
    }

    // The components of the type on the children of the object at the path, in their order: the slots a
    // screen lays out under one parent. Children without one are left out.
    template<typename T>
    std::vector<T*> Children(std::string_view path) const
    {
        std::vector<T*> found;
        if (engine::SceneObject* object = Object(path))
            for (auto const& child : object->Children())
                if (T* component = child->GetComponent<T>())
                    found.push_back(component);
        return found;
    }

    // A label's text.
    std::string Text(std::string_view path) const;
    // Whether the object is shown: active itself and every object above it.
    bool Shown(std::string_view path) const;
    // The name of the sprite an image shows; "" when it shows none.
    std::string Sprite(std::string_view path) const;
    // A toggle's state.
    bool IsOn(std::string_view path) const;
    // A slider's value.
    float Value(std::string_view path) const;

    // What a player sees of a button or any other widget: interactable (itself and no canvas group above
    // saying otherwise) and the state it shows (normal, highlighted, pressed, disabled).
    struct WidgetState {
        bool interactable { false };
        engine::Selectable::kSTATE state { engine::Selectable::kSTATE::Normal };
    };
    WidgetState Widget(std::string_view path) const;
    bool Interactable(std::string_view path) const { return Widget(path).interactable; }

    // Presses the button at the path as a click does; true when its bindings ran (the button is shown,
    // enabled and interactable), false when the press was refused.
    [[nodiscard]] bool Press(std::string_view path) const;
    // Taps the middle of the object at the path through the pointer, as a finger does, and steps the frames
    // of the press and the release: what is drawn over it, or a canvas group that blocks it, takes the tap.
    void Tap(std::string_view path, TestRuntime& runtime) const;

    // The size of the rect at the path, as laid out now.
    engine::Vec2 Size(std::string_view path) const;
    // The lines a label's text takes, wrapped to its rect.
    int LineCount(std::string_view path) const;

private:
    struct Walked {
        engine::SceneObject* found { nullptr };
        std::string problem;
    };
    Walked Walk(std::string_view path) const;
    std::string Quoted(std::string_view path) const;
    static std::string ComponentsOf(engine::SceneObject const& object);

    engine::SceneObject const* m_Root;

public:
    // How far an image is filled (a progress bar), from 0 to 1.
    float Fill(std::string_view path) const;
};

}
