#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine log. Messages are built by streaming every argument, so callers never format by hand.
// Secrets must never be passed here.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    template<typename... Args>
    static void Info(Args const&... args) { Write(LogLevel::Info, Join(args...)); }
    template<typename... Args>
    static void Warning(Args const&... args) { Write(LogLevel::Warning, Join(args...)); }
    template<typename... Args>
    static void Error(Args const&... args) { Write(LogLevel::Error, Join(args...)); }

    static void Write(LogLevel level, std::string_view message);

    // Replaces the sink (the default writes to stderr); returns the previous one so tests can restore it.
    static Sink SetSink(Sink sink);

    // Only messages at or above this level reach the sink.
    static void SetMinimumLevel(LogLevel level);

private:
    template<typename... Args>
    static std::string Join(Args const&... args)
    {
        std::ostringstream out;
        (out << ... << args);
        return out.str();
    }
};

}
