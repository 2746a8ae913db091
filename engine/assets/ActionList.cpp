/*
 * Reads a template's event bindings and runs them when a widget's event fires. Reading takes two
 * stages: the JSON is first checked and stored as names, then a deferred step turns those names
 * into a component reference and an action. Invoke uses only what that second stage stored, so a
 * binding it could not resolve does nothing. Bindings run before the listeners added in code, each
 * in the order they were added.
 */
#include "engine/assets/ActionList.h"

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

#include <typeindex>

namespace engine {

void ActionList::Invoke(ActionArgument eventValue) const
{
    // A binding may destroy the widget that owns this list; walk copies so nothing is read from freed memory.
    auto const persistent = m_Persistent;
    // Both lists are copied before the first call, so a listener added or removed by a binding
    // takes effect from the next Invoke.
    auto const listeners = m_Listeners;
    for (auto const& call : persistent) {
        Component* target = call.resolvedTarget.Get();
        // Tested just before each call, because an earlier call in this loop may have destroyed
        // the target. A null action means the binding was not resolved.
        if (!target || !call.action)
            continue;
        // With a fixed argument of 2, a toggle's true is ignored and 2 is passed. Without one the
        // flag itself is passed, and an int operation receives it as 1.
        call.action->invoke(*target, call.argument.kind == ActionArgument::kKIND::None ? eventValue : call.argument);
    }
    for (auto const& listener : listeners)
        listener();
}

namespace {

bool ReadCall(Json const& json, PersistentCall& call, TemplateContext& context)
{
    if (!json.is_object()) {
        context.Error("an event binding is an object with \"target\" and \"method\"");
        return false;
    }
    for (auto const& [key, value] : json.items()) {
        if (key == "target" && value.is_string())
            call.target = value.get<std::string>();
        else if (key == "component" && value.is_string())
            call.component = value.get<std::string>();
        else if (key == "method" && value.is_string())
            call.method = value.get<std::string>();
        else if (key == "argument" && value.is_boolean())
            call.argument = { ActionArgument::kKIND::Bool, 0, value.get<bool>() };
        else if (key == "argument" && value.is_number_integer())
            call.argument = { ActionArgument::kKIND::Int, value.get<int>(), false };
        else {
            // A known key with the wrong type of value also lands here, for example a text or
            // fractional "argument".
            context.Error("event binding key '" + key + "' is unknown or has the wrong kind of value");
            return false;
        }
    }
    if (call.method.empty()) {
        context.Error("an event binding needs a \"method\"");
        return false;
    }
    return true;
}

void Resolve(PersistentCall& call, TemplateContext& context)
{
    SceneObject* object = context.FindObject(call.target);
    if (!object) {
        context.Error("no object at '" + call.target + "' for the binding to '" + call.method + "'");
        return;
    }
    ComponentRegistry const& registry = Runtime::Current().Registry();
    for (auto const& component : object->Components()) {
        Component const& instance = *component;
        ComponentType const* type = registry.Find(std::type_index(typeid(instance)));
        // With no component named, the search goes on past components that lack the operation, so
        // component order decides between two that have it.
        if (!type || (!call.component.empty() && type->description.name != call.component))
            continue;
        ActionInfo const* action = type->description.FindAction(call.method);
        if (!action)
            continue;
        // This ends the search rather than trying later components. Int and bool are not checked
        // against each other, since the action converts between them when called.
        if (call.argument.kind != ActionArgument::kKIND::None && action->parameter == ActionArgument::kKIND::None) {
            context.Error("'" + call.method + "' takes no argument");
            return;
        }
        call.resolvedTarget = Ref<Component>(component.get());
        call.action = action;
        return;
    }
    context.Error("no component " + (call.component.empty() ? std::string() : "'" + call.component + "' ") + "at '" + call.target
        + "' has an operation '" + call.method + "'");
}

}

bool FieldCodec<ActionList>::Read(Json const& json, ActionList& out, TemplateContext& context)
{
    if (!json.is_array()) {
        context.Error("expected a list of event bindings");
        return false;
    }
    out = ActionList {};
    bool ok = true;
    for (std::size_t i = 0; i < json.size(); ++i) {
        PersistentCall call;
        context.PushLocation("[" + std::to_string(i) + "]");
        // A bad entry is dropped but the rest are still read, so one load reports the errors of
        // every entry.
        if (ReadCall(json[i], call, context))
            out.AddPersistentCall(std::move(call));
        else
            ok = false;
        context.PopLocation();
    }
    // The list lives inside its component, which does not move, so its calls can be filled in later.
    auto* list = &out;
    context.Defer([list](TemplateContext& c) {
        for (auto& call : list->m_Persistent)
            Resolve(call, c);
    });
    // Covers only the form of the JSON: a missing object or operation is reported later, through
    // the context given to the deferred step.
    return ok;
}

}
