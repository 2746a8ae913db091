#pragma once

#include "engine/assets/FieldCodec.h"
#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// One settable field of a described type, applied to an object of that type through a type-erased pointer.
struct FieldInfo {
    std::string name;
    std::function<bool(void* object, Json const& value, TemplateContext& context)> apply;
};

// The value a template's event binding hands to the operation it names: nothing, a whole number or a flag.
struct ActionArgument {
    enum class kKIND { None = 0, Int = 1, Bool = 2 };
    kKIND kind { kKIND::None };
    int intValue { 0 };
    bool boolValue { false };
};

// An operation of a component that event bindings in templates may call by name.
struct ActionInfo {
    std::string name;
    ActionArgument::kKIND parameter { ActionArgument::kKIND::None };
    std::function<void(Component& component, ActionArgument const& argument)> invoke;
};

// The fields of a component or record type as templates and settings files name them.
class TypeDescription {
public:
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<ActionInfo> actions;

    ActionInfo const* FindAction(std::string_view action) const
    {
        for (auto const& info : actions)
            if (info.name == action)
                return &info;
        return nullptr;
    }

    FieldInfo const* FindField(std::string_view field) const
    {
        for (auto const& info : fields)
            if (info.name == field)
                return &info;
        return nullptr;
    }

    // Applies every key of a JSON object; unknown keys are errors (a typo must fail, not vanish).
    bool ApplyObject(void* object, Json const& json, TemplateContext& context, std::string_view skipKey = {}) const;
};

// Builds a TypeDescription. A type describes itself with a static member template, so that derived types
// can reuse the fields of their bases:
//
//     template<typename T> static void Describe(engine::TypeBuilder<T>& type)
//     {
//         SUI::Describe(type);
//         type.Field("m_Splash", &UITitle::m_Splash);
//     }
template<typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeDescription& description)
        : m_Description(description)
    {
    }

    template<typename B, typename M>
        requires std::is_base_of_v<B, T>
    TypeBuilder& Field(std::string name, M B::*member)
    {
        m_Description.fields.push_back({ std::move(name), [member](void* object, Json const& json, TemplateContext& context) {
            T& target = *static_cast<T*>(object);
            return FieldCodec<M>::Read(json, static_cast<B&>(target).*member, context);
        } });
        return *this;
    }

    // A field set through code (a property with a setter, or a value that needs converting).
    TypeBuilder& Setter(std::string name, std::function<bool(T&, Json const&, TemplateContext&)> setter)
    {
        m_Description.fields.push_back({ std::move(name), [setter = std::move(setter)](void* object, Json const& json, TemplateContext& context) {
            return setter(*static_cast<T*>(object), json, context);
        } });
        return *this;
    }

    // An operation event bindings may call: no parameter, an int or a bool.
    template<typename B>
        requires std::is_base_of_v<B, T> && std::is_base_of_v<Component, T>
    TypeBuilder& Action(std::string name, void (B::*method)())
    {
        m_Description.actions.push_back({ std::move(name), ActionArgument::kKIND::None, [method](Component& c, ActionArgument const&) {
            if (auto* target = dynamic_cast<T*>(&c))
                (static_cast<B&>(*target).*method)();
        } });
        return *this;
    }

    template<typename B>
        requires std::is_base_of_v<B, T> && std::is_base_of_v<Component, T>
    TypeBuilder& Action(std::string name, void (B::*method)(int))
    {
        m_Description.actions.push_back({ std::move(name), ActionArgument::kKIND::Int, [method](Component& c, ActionArgument const& a) {
            if (auto* target = dynamic_cast<T*>(&c))
                (static_cast<B&>(*target).*method)(a.kind == ActionArgument::kKIND::Bool ? (a.boolValue ? 1 : 0) : a.intValue);
        } });
        return *this;
    }

    template<typename B>
        requires std::is_base_of_v<B, T> && std::is_base_of_v<Component, T>
    TypeBuilder& Action(std::string name, void (B::*method)(bool))
    {
        m_Description.actions.push_back({ std::move(name), ActionArgument::kKIND::Bool, [method](Component& c, ActionArgument const& a) {
            if (auto* target = dynamic_cast<T*>(&c))
                (static_cast<B&>(*target).*method)(a.kind == ActionArgument::kKIND::Int ? a.intValue != 0 : a.boolValue);
        } });
        return *this;
    }

private:
    TypeDescription& m_Description;
};

template<typename T>
concept DescribedType = requires(TypeBuilder<T>& builder) { T::Describe(builder); };

// Plain records with a Describe (tween presets, slot styles, ...) are read from JSON objects field by field.
template<typename T>
struct FieldCodec<T, std::enable_if_t<DescribedType<T> && !std::is_base_of_v<Component, T>>> {
    static TypeDescription const& Description()
    {
        static TypeDescription const description = [] {
            TypeDescription d;
            TypeBuilder<T> builder(d);
            T::Describe(builder);
            return d;
        }();
        return description;
    }

    static bool Read(Json const& json, T& out, TemplateContext& context)
    {
        if (!json.is_object()) {
            context.Error("expected an object");
            return false;
        }
        return Description().ApplyObject(&out, json, context);
    }
};

struct ComponentType {
    TypeDescription description;
    std::type_index type { typeid(void) };
    std::function<std::unique_ptr<Component>()> create;
};

// Maps the component type names used by templates to factories and field descriptions.
class ComponentRegistry {
public:
    template<typename T>
    void Register(std::string name)
    {
        auto type = std::make_unique<ComponentType>();
        type->description.name = name;
        type->type = std::type_index(typeid(T));
        type->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        if constexpr (DescribedType<T>) {
            TypeBuilder<T> builder(type->description);
            T::Describe(builder);
        }
        m_ByType[type->type] = type.get();
        m_ByName[std::move(name)] = std::move(type);
    }

    ComponentType const* Find(std::string_view name) const
    {
        auto it = m_ByName.find(std::string(name));
        return it == m_ByName.end() ? nullptr : it->second.get();
    }

    ComponentType const* Find(std::type_index type) const
    {
        auto it = m_ByType.find(type);
        return it == m_ByType.end() ? nullptr : it->second;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (auto const& [name, type] : m_ByName)
            names.push_back(name);
        return names;
    }

private:
    std::unordered_map<std::string, std::unique_ptr<ComponentType>> m_ByName;
    std::unordered_map<std::type_index, ComponentType*> m_ByType;
};

}
