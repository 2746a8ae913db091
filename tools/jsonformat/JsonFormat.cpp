/*
 * Prints a JSON value in one layout by recursion. Format starts Write at column zero; Write keeps
 * a container on one line when its depth and width allow, and otherwise breaks it by one level and
 * calls itself for each element. Scalar spells the keys and leaves in both forms, and SameJson
 * compares through it too. No state outlives a call.
 */
#include "JsonFormat.h"

#include <algorithm>

namespace jsonformat {

namespace {

using Json = nlohmann::ordered_json;

bool IsContainer(Json const& value)
{
    return value.is_object() || value.is_array();
}

// Levels of containers: a scalar 0, [0, 1] 1, { "a": [0, 1] } 2.
int Depth(Json const& value)
{
    if (!IsContainer(value))
        return 0;
    // Stays 0 for an empty container, which therefore counts as one level.
    int deepest = 0;
    for (auto const& element : value)
        deepest = std::max(deepest, Depth(element));
    return deepest + 1;
}

std::string Scalar(Json const& value)
{
    // Indent -1 gives the compact form, false keeps non-ASCII text as UTF-8, and strict throws on
    // invalid UTF-8 instead of altering it.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

// The value on one line.
std::string Inline(Json const& value)
{
    if (value.is_object()) {
        if (value.empty())
            return "{}";
        std::string out = "{ ";
        bool first = true;
        for (auto const& [key, element] : value.items()) {
            if (!first)
                out += ", ";
            first = false;
            // The key is wrapped as a JSON string so that it gets quotes and escapes.
            out += Scalar(Json(key)) + ": " + Inline(element);
        }
        return out + " }";
    }
    if (value.is_array()) {
        if (value.empty())
            return "[]";
        std::string out = "[";
        bool first = true;
        for (auto const& element : value) {
            if (!first)
                out += ", ";
            first = false;
            out += Inline(element);
        }
        return out + "]";
    }
    return Scalar(value);
}

// Columns a text takes: UTF-8 code points.
int Columns(std::string const& text)
{
    // Continuation bytes have the form 10xxxxxx and are left out: a two-byte letter such as C3 A9
    // counts as one column.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Writes value whose line already holds `used` columns (indent and key); the closing bracket of a broken
// container goes at `indent`.
void Write(std::string& out, Json const& value, int indent, int used)
{
    if (!IsContainer(value) || value.empty()) {
        out += Inline(value);
        return;
    }
    if (Depth(value) <= 2) {
        std::string line = Inline(value);
        // The comma after it counts too.
        if (used + Columns(line) + 1 <= kWidth) {
            out += line;
            return;
        }
    }
    std::string const inner(static_cast<std::size_t>(indent + 2), ' ');
    bool const object = value.is_object();
    out += object ? "{\n" : "[\n";
    bool first = true;
    // For an array, items() gives the index as key, which is used only for objects.
    for (auto const& [key, element] : value.items()) {
        if (!first)
            out += ",\n";
        first = false;
        out += inner;
        int lineUsed = indent + 2;
        if (object) {
            std::string const name = Scalar(Json(key)) + ": ";
            out += name;
            // At indent 0 the key "id" with its quotes, colon and space takes 6 columns, so its
            // value starts with 8 used.
            lineUsed += Columns(name);
        }
        Write(out, element, indent + 2, lineUsed);
    }
    out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + (object ? "}" : "]");
}

}

std::string Format(Json const& value)
{
    std::string out;
    Write(out, value, 0, 0);
    out += "\n";
    return out;
}

std::string FormatText(std::string const& text)
{
    return Format(Json::parse(text));
}

bool SameJson(std::string const& a, std::string const& b)
{
    Json const left = Json::parse(a, nullptr, false);
    Json const right = Json::parse(b, nullptr, false);
    // Parsing without exceptions marks bad text as discarded; two bad texts must not count as the
    // same JSON.
    if (left.is_discarded() || right.is_discarded())
        return false;
    // The compact print tells integers from floating-point values and keeps key order, which == does not.
    return Scalar(left) == Scalar(right);
}

}
