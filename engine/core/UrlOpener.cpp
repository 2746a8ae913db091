/*
 * Checks an address, then records it when headless or starts xdg-open for it. Focus is taken away
 * only after a successful start, and a posted call gives it back. The recorded addresses live in
 * the current runtime's locals, so each runtime has its own list.
 */
#include "engine/core/UrlOpener.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/task/MainThreadDispatcher.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace engine {

namespace {

struct UrlRequests {
    std::vector<std::string> urls;
};

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

bool Launch(std::string const& url)
{
    char const* argv[] = { "xdg-open", url.c_str(), nullptr };
    pid_t pid = 0;
    int const error = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (error != 0) {
        Log::Error("Cannot start the address handler: ", std::strerror(error));
        return false;
    }
    // The handler hands the address on and exits; reap it without holding up the frame.
    std::thread([pid] {
        int status = 0;
        // Only a wait interrupted by a signal is repeated; another failure ends the thread.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }).detach();
    return true;
}

}

bool UrlOpener::IsAllowed(std::string_view url)
{
    // Control characters are refused anywhere in the address; bytes from 0x80 up pass.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F)
            return false;
    if (StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "http://"))
        return url.size() > (StartsWithNoCase(url, "https://") ? 8u : 7u);
    return StartsWithNoCase(url, "mailto:") && url.size() > 7;
}

bool UrlOpener::Open(std::string_view url)
{
    if (!IsAllowed(url)) {
        Log::Warning("Refused to open an address that is not http, https or mailto");
        return false;
    }
    // A string view need not end in a null character, which the argument vector needs.
    std::string const address(url);
    Runtime& runtime = Runtime::Current();
    if (Application::IsHeadless()) {
        runtime.Locals().Get<UrlRequests>().urls.push_back(address);
        return true;
    }
    if (!Launch(address))
        return false;
    runtime.SendFocus(false);
    runtime.Dispatcher().Post([] {
        // The runtime may be gone by the time the posted call runs.
        if (Runtime::HasCurrent())
            Runtime::Current().SendFocus(true);
    });
    return true;
}

std::vector<std::string> const& UrlOpener::Requests()
{
    return Runtime::Current().Locals().Get<UrlRequests>().urls;
}

}
