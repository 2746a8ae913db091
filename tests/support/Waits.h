#pragma once

#include <chrono>

namespace testing_support {

// How long a test waits for work on another thread (a decoder, a save, a loopback server) before it fails.
// Generous, so a loaded machine never fails a sound test; a broken one still fails well before ctest's
// time-out.
inline constexpr std::chrono::seconds kTHREAD_WAIT { 30 };

}
