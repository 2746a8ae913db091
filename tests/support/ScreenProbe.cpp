/*
 * Resolves slash-separated paths below a root object and reads or drives the widgets found there.
 * Walk does the search and returns either the object or a description of the problem; Object turns
 * that problem into a gtest failure, and the typed readers reach it through Get. Failures are
 * non-fatal, so each reader must still cope with null and give a plain value. Press calls the
 * button directly, while Tap goes through the platform's pointer and needs frames to run.
 */
#include "tests/support/ScreenProbe.h"

#include "tests/support/TestRuntime.h"

#include "engine/assets/Sprite.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <typeinfo>

namespace testing_support {

namespace {

std::string ChildrenOf(engine::SceneObject const& object)
{
    if (object.Children().empty())
        return "it has no children";
    std::string names = "its children: ";
    for (std::size_t i = 0; i < object.Children().size(); ++i) {
        if (i > 0)
            names += ", ";
        names += '"' + object.Children()[i]->Name() + '"';
    }
    return names;
}

}

ScreenProbe::Walked ScreenProbe::Walk(std::string_view path) const
{
    // The root is kept const, but callers get a mutable object, since tests press and change what
    // they find.
    auto* node = const_cast<engine::SceneObject*>(m_Root);
    std::string_view rest = path;
    std::size_t walked = 0;
    while (!rest.empty()) {
        auto const slash = rest.find('/');
        std::string_view const name = rest.substr(0, slash);
        engine::SceneObject* next = nullptr;
        for (auto const& child : node->Children())
            if (child->Name() == name) {
                // Among siblings with the same name the first one wins; later ones cannot be
                // reached by path.
                next = child.get();
                break;
            }
        if (!next) {
            // walked counts the characters consumed, including the slash after the last matched
            // name. For "Panel/Tab3" with Tab3 missing it is 6, so the first 5 characters,
            // "Panel", are named as the parent.
            std::string const above = walked == 0 ? "the root \"" + m_Root->Name() + "\"" : '"' + std::string(path.substr(0, walked - 1)) + '"';
            return { nullptr, Quoted(path) + ": no \"" + std::string(name) + "\" under " + above + " (" + ChildrenOf(*node) + ")" };
        }
        node = next;
        if (slash == std::string_view::npos)
            break;
        walked += slash + 1;
        // A trailing slash leaves nothing to look up, so "Panel/" ends the loop and resolves to
        // Panel itself.
        rest = rest.substr(slash + 1);
    }
    return { node, {} };
}

std::string ScreenProbe::Quoted(std::string_view path) const
{
    return '"' + std::string(path) + "\" of \"" + m_Root->Name() + '"';
}

std::string ScreenProbe::ComponentsOf(engine::SceneObject const& object)
{
    std::string names = "its components: ";
    bool first = true;
    for (auto* component : object.GetComponents<engine::Component>()) {
        if (!first)
            names += ", ";
        first = false;
        names += engine::QualifiedTypeName(typeid(*component));
    }
    return names;
}

engine::SceneObject* ScreenProbe::Object(std::string_view path) const
{
    Walked walked = Walk(path);
    if (!walked.found)
        ADD_FAILURE() << walked.problem;
    return walked.found;
}

ScreenProbe ScreenProbe::At(std::string_view path) const
{
    engine::SceneObject* object = Object(path);
    // A probe needs a root, so after a failed lookup it keeps this one's. Later reads then resolve
    // against the old root and may report further failures.
    return ScreenProbe(object ? *object : *m_Root);
}

std::string ScreenProbe::Text(std::string_view path) const
{
    auto* label = Get<engine::Label>(path);
    return label ? label->Text() : std::string {};
}

bool ScreenProbe::Shown(std::string_view path) const
{
    engine::SceneObject* object = Object(path);
    return object && object->ActiveInHierarchy();
}

std::string ScreenProbe::Sprite(std::string_view path) const
{
    auto* image = Get<engine::Image>(path);
    // An image without a sprite is a valid answer and gives "" with no failure; only a missing
    // object or image is reported.
    return image && image->GetSprite() ? image->GetSprite()->name : std::string {};
}

bool ScreenProbe::IsOn(std::string_view path) const
{
    auto* toggle = Get<engine::Toggle>(path);
    return toggle && toggle->IsOn();
}

float ScreenProbe::Value(std::string_view path) const
{
    auto* slider = Get<engine::Slider>(path);
    return slider ? slider->Value() : 0.f;
}

float ScreenProbe::Fill(std::string_view path) const
{
    auto* image = Get<engine::Image>(path);
    return image ? image->FillAmount() : 0.f;
}

ScreenProbe::WidgetState ScreenProbe::Widget(std::string_view path) const
{
    auto* widget = Get<engine::Selectable>(path);
    if (!widget)
        return {};
    return { widget->IsInteractable(), widget->State() };
}

bool ScreenProbe::Press(std::string_view path) const
{
    auto* button = Get<engine::Button>(path);
    // A missing object or button has already been reported by Get. A hidden, disabled or
    // non-interactable button is refused without a failure, so the caller must check the result.
    if (!button || !button->IsActiveAndEnabled() || !button->IsInteractable())
        return false;
    button->Press();
    return true;
}

void ScreenProbe::Tap(std::string_view path, TestRuntime& runtime) const
{
    engine::SceneObject* object = Object(path);
    if (!object)
        return;
    auto* rect = object->GetRectTransform();
    if (!rect) {
        ADD_FAILURE() << Quoted(path) << " has no rect to tap";
        return;
    }
    auto const corners = rect->GetWorldCorners();
    // Corners 0 and 2 are diagonal opposites, so their average is the centre: (100, 40) and (300,
    // 120) give (200, 80).
    engine::Vec2 const middle { (corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2 };
    runtime.Platform().PointerDown(middle);
    // The press gets a frame of its own before the release, so the two reach the game as separate
    // input states.
    runtime.Step();
    runtime.Platform().PointerUp(middle);
    runtime.Step();
}

engine::Vec2 ScreenProbe::Size(std::string_view path) const
{
    auto* rect = Get<engine::RectTransform>(path);
    return rect ? rect->GetRect().Size() : engine::Vec2 {};
}

int ScreenProbe::LineCount(std::string_view path) const
{
    auto* label = Get<engine::Label>(path);
    return label ? label->LineCount() : 0;
}

}
