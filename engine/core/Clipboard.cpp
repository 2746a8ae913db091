/*
 * Reads and writes text through the platform's clipboard if it has one, and otherwise through a
 * string in the current Runtime's locals; both methods make the same test, so they agree on the
 * place.
 */
#include "engine/core/Clipboard.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {

struct LocalClipboard {
    std::string text;
};

}

std::string Clipboard::Text()
{
    Runtime& runtime = Runtime::Current();
    if (Platform* platform = runtime.GetPlatform(); platform && platform->HasSystemClipboard())
        return platform->ClipboardText();
    return runtime.Locals().Get<LocalClipboard>().text;
}

void Clipboard::SetText(std::string const& text)
{
    Runtime& runtime = Runtime::Current();
    if (Platform* platform = runtime.GetPlatform(); platform && platform->HasSystemClipboard())
        platform->SetClipboardText(text);
    else
        runtime.Locals().Get<LocalClipboard>().text = text;
}

}
