#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Names that come from downloaded data and end up in a path or an archive entry name. A path may have
// folders ("Scripts/Story/EPISODE_1_01"); a name is one plain file name ("EPISODE_1_01", "atlas").
class ContentName {
public:
    // No "..", no leading slash, no backslash, no NUL, not empty.
    static bool IsSafePath(std::string_view path);
    // A safe path without any folder part.
    static bool IsSafeName(std::string_view name);
    // A video clip's name, which becomes a file name, an archive entry and part of an address: 1 to
    // kMAX_CLIP_NAME letters, digits and '_'.
    static bool IsClipName(std::string_view name);

    static constexpr std::size_t kMAX_CLIP_NAME = 128;
};

}
