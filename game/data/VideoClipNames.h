#pragma once

#include "engine/core/EnumNames.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// How a clip's name tells which video group (chapter pack or folder) holds it, and which file extension
// the clip has. Clip names come from the tables; these rules only read them.
struct VideoClipNames {
    enum class kVIDEO {
        None = 0,
        Title = 1,
        Episode = 2,
        Object = 3,
        Album = 4,
        ETC = 5,
        Chapter01 = 6,
        Chapter02 = 7,
        Chapter03 = 8,
        Chapter04 = 9,
        Chapter05 = 10,
        Chapter06 = 11,
        Chapter07 = 12,
        Chapter08 = 13,
        Chapter09 = 14,
        Chapter10 = 15,
        Chapter11 = 16,
    };

    static constexpr std::string_view kEXTENSION_MP4 = ".mp4";
    static constexpr std::string_view kEXTENSION_MOV = ".mov";

    // The chapter's video group: "Chapter01" for chapter 1. The name of its video pack, and of the
    // kVIDEO member its clips fall into.
    static std::string ChapterGroupName(int chapterIndex);

    // Object and album clips whose group their number does not tell.
    static std::map<std::string, kVIDEO, std::less<>> const& kOBJECT_VIDEO_TYPE();
    static std::map<std::string, kVIDEO, std::less<>> const& kALBUM_VIDEO_TYPE();
    // Album clips stored as .mp4; the others are .mov.
    static std::vector<std::string> const& kMP4_VIDEO_LIST();

    // "ALBUM_n" and "OBJECT_n" by their tables, any other "<HEAD>_<chapter>[_...]" by its chapter number;
    // None for a name that fits no group.
    static kVIDEO GetVideoType(std::string_view videoName);
    static std::string GetExtension(kVIDEO video, std::string_view videoName);
};

constexpr auto EnumNameTable(VideoClipNames::kVIDEO)
{
    using E = VideoClipNames::kVIDEO;
    return std::to_array<engine::EnumEntry<E>>({
        { E::None, "None" },
        { E::Title, "Title" },
        { E::Episode, "Episode" },
        { E::Object, "Object" },
        { E::Album, "Album" },
        { E::ETC, "ETC" },
        { E::Chapter01, "Chapter01" },
        { E::Chapter02, "Chapter02" },
        { E::Chapter03, "Chapter03" },
        { E::Chapter04, "Chapter04" },
        { E::Chapter05, "Chapter05" },
        { E::Chapter06, "Chapter06" },
        { E::Chapter07, "Chapter07" },
        { E::Chapter08, "Chapter08" },
        { E::Chapter09, "Chapter09" },
        { E::Chapter10, "Chapter10" },
        { E::Chapter11, "Chapter11" },
    });
}
