#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

// One event binding written in a template: an operation of a component on an object of the template,
// with an optional fixed argument. Without a fixed argument, an operation that takes a value gets the
// event's own value (a toggle's state, a drop-down's index).
struct PersistentCall {
    std::string target;     // path from the template's root; "" is the root
    std::string component;  // registered type name; empty: the first component that has the operation
    std::string method;
    ActionArgument argument;

    Ref<Component> resolvedTarget;
    ActionInfo const* action { nullptr };
};

// What a widget calls when something happens to it: the template's bindings, then listeners added in
// code. Bindings whose component has died are skipped.
class ActionList {
public:
    void AddListener(std::function<void()> listener) { m_Listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { m_Listeners.clear(); }
    void AddPersistentCall(PersistentCall call) { m_Persistent.push_back(std::move(call)); }
    std::vector<PersistentCall> const& PersistentCalls() const { return m_Persistent; }
    std::size_t ListenerCount() const { return m_Listeners.size(); }

    void Invoke(ActionArgument eventValue = {}) const;

private:
    friend struct FieldCodec<ActionList, void>;

    std::vector<PersistentCall> m_Persistent;
    std::vector<std::function<void()>> m_Listeners;
};

// A template writes a list of bindings:
//   [ { "target": "", "component": "UITitle", "method": "OnClickStart" },
//     { "target": "Panel", "method": "SetPage", "argument": 2 } ]
template<>
struct FieldCodec<ActionList> {
    static bool Read(Json const& json, ActionList& out, TemplateContext& context);
};

}
