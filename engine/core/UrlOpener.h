#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens an address in the system's browser or mail program. Only http, https and mailto addresses are
// opened, and the desktop handler is started with an argument vector, never through a shell, because the
// addresses come from downloaded data. As a phone does when it switches to another app, the game loses
// focus while the handler takes over and regains it on the next frame. Headless, requests are recorded.
class UrlOpener {
public:
    // False (logged) for an address that is refused or a handler that cannot be started.
    static bool Open(std::string_view url);

    static bool IsAllowed(std::string_view url);

    // The addresses asked for in this run on the headless platform, in order.
    static std::vector<std::string> const& Requests();
};

}
