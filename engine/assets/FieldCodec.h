/*
 * Turns JSON values into typed fields, with the FieldCodec specialisation picked from the field's
 * type at compile time. The Read methods here share one contract: false means that an error has
 * been reported to the TemplateContext. Containers call the codec of their element type, so types
 * nest freely. References differ in timing: Read queues the lookup, and the field is filled when
 * the context runs its deferred calls.
 */
#pragma once

#include "engine/assets/Json.h"
#include "engine/assets/TemplateContext.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// How a value of type T is read from a template or settings file. Specialise it (or give a record type a
// static Describe, see ComponentRegistry.h) for new field types. Read reports problems to the context and
// answers whether the value was taken.
template<typename T, typename = void>
struct FieldCodec;

namespace detail {

// A JSON number as T, unless it lies beyond T's range (it would become infinity).
template<typename T>
bool ReadFinite(Json const& json, T& out)
{
    double const value = json.get<double>();
    // 1e39 is a finite double but above the float maximum of about 3.4e38, so it is refused for a
    // float and taken for a double. A refusal leaves out untouched.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(value);
    return true;
}

// Elements are written as they are read, so a failure at index 2 leaves 0 and 1 already changed.
// The vector and colour codecs therefore read into a local array and assign it after success.
inline bool ReadFloats(Json const& json, float* out, std::size_t count, TemplateContext& context)
{
    if (!json.is_array() || json.size() != count) {
        context.Error("expected an array of " + std::to_string(count) + " numbers");
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!json[i].is_number() || !ReadFinite(json[i], out[i])) {
            context.Error("expected a number");
            return false;
        }
    }
    return true;
}

}

template<>
struct FieldCodec<bool> {
    static bool Read(Json const& json, bool& out, TemplateContext& context)
    {
        if (!json.is_boolean()) {
            context.Error("expected true or false");
            return false;
        }
        out = json.get<bool>();
        return true;
    }
};

template<typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(Json const& json, T& out, TemplateContext& context)
    {
        // The JSON notation decides: 3 is taken, while 3.0 is a floating-point number and is
        // refused.
        if (!json.is_number_integer()) {
            context.Error("expected a whole number");
            return false;
        }
        out = json.get<T>();
        return true;
    }
};

template<typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(Json const& json, T& out, TemplateContext& context)
    {
        // Whole numbers count as numbers too, so a float field accepts 3 as well as 3.0.
        if (!json.is_number() || !detail::ReadFinite(json, out)) {
            context.Error("expected a number");
            return false;
        }
        return true;
    }
};

template<>
struct FieldCodec<std::string> {
    static bool Read(Json const& json, std::string& out, TemplateContext& context)
    {
        if (!json.is_string()) {
            context.Error("expected a text");
            return false;
        }
        out = json.get<std::string>();
        return true;
    }
};

template<>
struct FieldCodec<Vec2> {
    static bool Read(Json const& json, Vec2& out, TemplateContext& context)
    {
        float v[2];
        if (!detail::ReadFloats(json, v, 2, context))
            return false;
        out = { v[0], v[1] };
        return true;
    }
};

template<>
struct FieldCodec<Vec3> {
    static bool Read(Json const& json, Vec3& out, TemplateContext& context)
    {
        float v[3];
        if (!detail::ReadFloats(json, v, 3, context))
            return false;
        out = { v[0], v[1], v[2] };
        return true;
    }
};

// Colours as [r, g, b, a] in 0..1 or as "#RRGGBB" / "#RRGGBBAA".
template<>
struct FieldCodec<Color> {
    static bool Read(Json const& json, Color& out, TemplateContext& context);
};

// Enumerations by member name (or, for flag sets, a number).
template<typename E>
struct FieldCodec<E, std::enable_if_t<NamedEnum<E>>> {
    static bool Read(Json const& json, E& out, TemplateContext& context)
    {
        if (json.is_number_integer()) {
            // Combined flags need no name of their own: 1 | 4 arrives as 5 and is cast as it
            // stands.
            out = static_cast<E>(json.get<std::int64_t>());
            return true;
        }
        if (json.is_string()) {
            if (auto value = EnumParse<E>(json.get<std::string>())) {
                out = *value;
                return true;
            }
            context.Error("'" + json.get<std::string>() + "' is not a member of the enumeration");
            return false;
        }
        context.Error("expected an enumeration member name");
        return false;
    }
};

template<typename T>
struct FieldCodec<std::vector<T>> {
    static bool Read(Json const& json, std::vector<T>& out, TemplateContext& context)
    {
        if (!json.is_array()) {
            context.Error("expected an array");
            return false;
        }
        out.clear();
        // The vector gets its full size before any element is read. A Ref element's codec keeps
        // the address of its slot for a deferred call, and growing the vector later would leave
        // that address dangling.
        out.resize(json.size());
        bool ok = true;
        for (std::size_t i = 0; i < json.size(); ++i) {
            context.PushLocation("[" + std::to_string(i) + "]");
            // Read stands before "&& ok", so the elements after a failed one are still read and
            // report their own problems. For a vector of int, [1, "x", 2] leaves 1, 0, 2 and
            // answers false.
            ok = FieldCodec<T>::Read(json[i], out[i], context) && ok;
            context.PopLocation();
        }
        return ok;
    }
};

template<typename T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static bool Read(Json const& json, std::array<T, N>& out, TemplateContext& context)
    {
        if (!json.is_array() || json.size() != N) {
            context.Error("expected an array of " + std::to_string(N) + " values");
            return false;
        }
        // Nothing is cleared first: an element that is refused outright keeps the value it had.
        bool ok = true;
        for (std::size_t i = 0; i < N; ++i)
            ok = FieldCodec<T>::Read(json[i], out[i], context) && ok;
        return ok;
    }
};

// A reference to an object or component of the same template, by path from the template's root. It is
// resolved once the whole tree exists. null leaves the reference empty.
template<typename T>
struct FieldCodec<Ref<T>> {
    static bool Read(Json const& json, Ref<T>& out, TemplateContext& context)
    {
        if (json.is_null()) {
            out = {};
            return true;
        }
        if (!json.is_string()) {
            context.Error("expected a path to an object of the template");
            return false;
        }
        std::string path = json.get<std::string>();
        // The deferred call holds the field's bare address and its own copy of the path, so the
        // owner of the field must neither move nor go away before the deferred calls have run.
        Ref<T>* target = &out;
        context.Defer([target, path](TemplateContext& c) {
            SceneObject* object = c.FindObject(path);
            if (!object) {
                c.Error("no object at '" + path + "'");
                return;
            }
            // Decided at compile time, so GetComponent is not instantiated for SceneObject itself.
            if constexpr (std::is_same_v<T, SceneObject>) {
                *target = Ref<T>(object);
            } else {
                T* component = object->GetComponent<T>();
                if (!component) {
                    c.Error("the object at '" + path + "' has no component of the referenced type");
                    return;
                }
                *target = Ref<T>(component);
            }
        });
        // True says no more than that the path was queued; a missing object or component is
        // reported when the deferred call runs.
        return true;
    }
};

}
