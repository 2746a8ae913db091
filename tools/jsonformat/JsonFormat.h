#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace jsonformat {

// The one layout of the JSON files under resources/ and content/, so that templates and tables read alike
// and diff cleanly:
//
// - two spaces of indent per level, one key or element per line;
// - a value stays on one line when that line fits in kWidth columns and the value nests at most two
//   levels (a vector such as [0, 0.5, 1], or a small object of scalars and vectors);
// - inline objects read { "key": value, ... }, inline arrays [a, b, c]; empty ones {} and [];
// - keys keep the order they are written in; text is written as UTF-8, escaping only what JSON requires;
// - numbers are printed as the parser read them: integers as integers, and floating-point values in the
//   shortest form that reads back as the same double (1.0 stays 1.0, 0.1 stays 0.1);
// - the file ends with one newline.
inline constexpr int kWidth = 100;

// The canonical text of a value.
std::string Format(nlohmann::ordered_json const& value);

// Parses text and returns its canonical form; throws nlohmann::json::exception on text that is not JSON.
std::string FormatText(std::string const& text);

// Whether two texts parse to the same JSON: the same keys in the same order, the same kinds of number and
// the same values.
bool SameJson(std::string const& a, std::string const& b);

}
