/*
 * Forwards messages to the engine log by severity, tells debug from release builds by NDEBUG, and
 * offers an assertion.
 */
#pragma once

#include "engine/core/Log.h"

#include <stdexcept>

namespace Varnock {

// Thin wrapper over the engine log.
class SDebug {
public:
#ifdef NDEBUG
    static constexpr bool isDebugBuild = false;
#else
    static constexpr bool isDebugBuild = true;
#endif

    template<typename M>
    static void Log(M const& message) { engine::Log::Info(message); }
    template<typename M>
    static void LogWarning(M const& message) { engine::Log::Warning(message); }
    template<typename M>
    static void LogError(M const& message) { engine::Log::Error(message); }

    // A false condition is a programming error.
    template<typename M>
    static void Assert(M const&, bool condition)
    {
        // Release builds check this too; the exception carries this fixed text, whatever message
        // was passed.
        if (!condition)
            throw std::logic_error("assertion failed");
    }
};

}
