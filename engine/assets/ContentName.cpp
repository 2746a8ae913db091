/*
 * Predicates over names: the path rule comes from Resources, the file-name rule narrows it, and
 * the clip rule stands alone.
 */
#include "engine/assets/ContentName.h"

#include "engine/assets/Resources.h"

namespace engine {

bool ContentName::IsSafePath(std::string_view path)
{
    return Resources::IsSafePath(path);
}

bool ContentName::IsSafeName(std::string_view name)
{
    return IsSafePath(name) && name.find('/') == std::string_view::npos && name != ".";
}

bool ContentName::IsClipName(std::string_view name)
{
    if (name.empty() || name.size() > kMAX_CLIP_NAME)
        return false;
    for (char const c : name) {
        // Plain ASCII ranges keep the locale out of it; UTF-8 bytes above 0x7F are refused.
        bool const ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

}
