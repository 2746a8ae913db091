/*
 * Filters messages by level and passes them to one replaceable sink. A single mutex covers the
 * level, the sink and the sink call itself, so messages from several threads reach the sink one at
 * a time. The mutex is not recursive: a sink must not call Log.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {

std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

void DefaultSink(LogLevel level, std::string_view message)
{
    char const* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A string view need not end in a null character, so the precision bounds the read.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

Log::Sink& CurrentSink()
{
    static Log::Sink sink = DefaultSink;
    return sink;
}

LogLevel& MinimumLevel()
{
    static LogLevel level = LogLevel::Info;
    return level;
}

}

void Log::Write(LogLevel level, std::string_view message)
{
    std::scoped_lock lock(SinkMutex());
    if (level < MinimumLevel())
        return;
    // An empty sink drops the message.
    if (CurrentSink())
        CurrentSink()(level, message);
}

Log::Sink Log::SetSink(Sink sink)
{
    std::scoped_lock lock(SinkMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetMinimumLevel(LogLevel level)
{
    std::scoped_lock lock(SinkMutex());
    MinimumLevel() = level;
}

}
