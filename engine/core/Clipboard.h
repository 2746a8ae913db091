#pragma once

#include <string>

namespace engine {

// The system clipboard's text through the platform. On a platform without one (headless), the text stays
// with the running game, so tests can read back what was copied.
class Clipboard {
public:
    static std::string Text();
    static void SetText(std::string const& text);
};

}
