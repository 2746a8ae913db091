#pragma once

#include "engine/assets/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Data records (save data, settings, table rows) read from and written to JSON by field name. A record
// lists its fields in order with a static member template:
//
//     template<typename F> static void Fields(F& field)
//     {
//         field("INDEX", &ChapterSeqData::INDEX);
//         field("NEXT", &ChapterSeqData::NEXT);
//     }
//
// Reading is forgiving in the way stored and downloaded data needs: a missing key keeps the field's
// default, an unknown key is ignored, and a value of the wrong kind keeps the default and is reported.
// Enumerations travel as their numbers; writing follows the declared field order.
template<typename T, typename = void>
struct JsonValueCodec;

namespace detail {

template<typename T>
struct RecordFieldProbe {
    template<typename M>
    void operator()(char const*, M T::*) { }
};

}

template<typename T>
concept JsonRecord = std::is_class_v<T> && requires(detail::RecordFieldProbe<T>& probe) { T::Fields(probe); };

// Collects what did not fit while reading, as "FIELD: reason" lines.
struct JsonReadReport {
    std::vector<std::string> problems;
    bool Ok() const { return problems.empty(); }
};

template<>
struct JsonValueCodec<bool> {
    static bool Read(Json const& json, bool& out)
    {
        if (!json.is_boolean())
            return false;
        out = json.get<bool>();
        return true;
    }
    static Json Write(bool value) { return value; }
};

template<typename T>
struct JsonValueCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(Json const& json, T& out)
    {
        if (json.is_number_unsigned()) {
            auto const value = json.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return false;
            out = static_cast<T>(value);
            return true;
        }
        if (json.is_number_integer()) {
            auto const value = json.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<T>::max())
                    return false;
            } else {
                if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
                    return false;
            }
            out = static_cast<T>(value);
            return true;
        }
        if (json.is_number_float()) {
            // Tables edited by hand sometimes hold 3.0 where 3 is meant.
            // The range is [min, 2^digits): T's max itself is often not a double (INT64_MAX rounds up to
            // 2^63), so the upper end is compared as the exact power of two above it.
            double const value = json.get<double>();
            double const upper = std::ldexp(1.0, std::numeric_limits<T>::digits);
            if (std::trunc(value) != value || value < static_cast<double>(std::numeric_limits<T>::min()) || value >= upper)
                return false;
            out = static_cast<T>(value);
            return true;
        }
        return false;
    }
    static Json Write(T value) { return value; }
};

template<typename T>
struct JsonValueCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(Json const& json, T& out)
    {
        if (!json.is_number())
            return false;
        // A number beyond T's range would become infinity, which JSON cannot hold: it is refused like any
        // other value that does not fit.
        double const value = json.get<double>();
        if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max()))
            return false;
        out = static_cast<T>(value);
        return true;
    }
    static Json Write(T value)
    {
        if constexpr (std::is_same_v<T, float>) {
            // The shortest text that reads back as the same float, so 0.1f is written as 0.1.
            char buffer[32];
            auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
            if (error == std::errc() && std::isfinite(value))
                return std::strtod(std::string(buffer, end).c_str(), nullptr);
        }
        return static_cast<double>(value);
    }
};

template<>
struct JsonValueCodec<std::string> {
    static bool Read(Json const& json, std::string& out)
    {
        if (!json.is_string())
            return false;
        out = json.get<std::string>();
        return true;
    }
    static Json Write(std::string const& value) { return value; }
};

template<typename E>
struct JsonValueCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using Underlying = std::underlying_type_t<E>;
    static bool Read(Json const& json, E& out)
    {
        Underlying raw {};
        if (!JsonValueCodec<Underlying>::Read(json, raw))
            return false;
        out = static_cast<E>(raw);
        return true;
    }
    static Json Write(E value) { return static_cast<Underlying>(value); }
};

template<>
struct JsonValueCodec<Json> {
    static bool Read(Json const& json, Json& out)
    {
        out = json;
        return true;
    }
    static Json Write(Json const& value) { return value; }
};

template<typename T>
struct JsonValueCodec<std::vector<T>> {
    static bool Read(Json const& json, std::vector<T>& out)
    {
        if (!json.is_array())
            return false;
        std::vector<T> values;
        values.reserve(json.size());
        bool ok = true;
        for (auto const& element : json) {
            T value {};
            ok = JsonValueCodec<T>::Read(element, value) && ok;
            values.push_back(std::move(value));
        }
        out = std::move(values);
        return ok;
    }
    static Json Write(std::vector<T> const& values)
    {
        Json array = Json::array();
        for (auto const& value : values)
            array.push_back(JsonValueCodec<T>::Write(value));
        return array;
    }
};

template<JsonRecord T>
struct JsonValueCodec<T> {
    static bool Read(Json const& json, T& out, JsonReadReport* report = nullptr)
    {
        if (!json.is_object())
            return false;
        Reader reader { json, out, report, true };
        T::Fields(reader);
        return reader.ok;
    }

    static Json Write(T const& record)
    {
        Writer writer { record, Json::object() };
        T::Fields(writer);
        return std::move(writer.json);
    }

private:
    struct Reader {
        Json const& json;
        T& record;
        JsonReadReport* report;
        bool ok;

        template<typename M>
        void operator()(char const* name, M T::*member)
        {
            auto it = json.find(name);
            // null is how other writers spell "no value"; the field keeps its default.
            if (it == json.end() || it->is_null())
                return;
            M value = record.*member;
            if (JsonValueCodec<M>::Read(*it, value)) {
                record.*member = std::move(value);
                return;
            }
            ok = false;
            if (report)
                report->problems.push_back(std::string(name) + ": unexpected " + it->type_name());
        }
    };

    struct Writer {
        T const& record;
        Json json;

        template<typename M>
        void operator()(char const* name, M T::*member)
        {
            json[name] = JsonValueCodec<M>::Write(record.*member);
        }
    };
};

template<JsonRecord T>
Json ToJson(T const& record)
{
    return JsonValueCodec<T>::Write(record);
}

// Fills record from json (an object); fields that are missing or do not fit keep their values.
template<JsonRecord T>
bool FromJson(Json const& json, T& record, JsonReadReport* report = nullptr)
{
    return JsonValueCodec<T>::Read(json, record, report);
}

// A record from JSON text; nothing when the text is not a JSON object.
template<JsonRecord T>
std::optional<T> ParseRecord(std::string_view text, JsonReadReport* report = nullptr)
{
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    T record {};
    FromJson(json, record, report);
    return record;
}

template<typename T>
struct JsonRecordList {
    std::vector<T> records;
    // Empty when the text was read; otherwise what was wrong with it (the records are then empty).
    std::string error;
    bool Ok() const { return error.empty(); }
};

// A JSON array of objects, each decoded into a new T in order. Empty text gives an empty list; text that is
// not JSON, a root that is not an array or an element that is not an object is an error of the data.
template<JsonRecord T>
JsonRecordList<T> ParseRecordArray(std::string_view text)
{
    JsonRecordList<T> result;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return result;
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        result.error = "the text is not valid JSON";
        return result;
    }
    if (!json.is_array()) {
        result.error = "the root is not an array";
        return result;
    }
    result.records.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (!json[i].is_object()) {
            result.records.clear();
            result.error = "element " + std::to_string(i) + " is not an object";
            return result;
        }
        T record {};
        FromJson(json[i], record);
        result.records.push_back(std::move(record));
    }
    return result;
}

}
