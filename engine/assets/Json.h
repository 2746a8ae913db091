#pragma once

#include <nlohmann/json.hpp>

namespace engine {

// JSON with keys kept in insertion order, so that records written by the game keep their field order.
using Json = nlohmann::ordered_json;

}
