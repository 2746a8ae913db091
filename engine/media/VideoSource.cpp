/*
 * Cuts a short label out of a source's text, without touching the disk or the network.
 */
#include "engine/media/VideoSource.h"

namespace engine {

std::string VideoSource::Name() const
{
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::File:
        return std::filesystem::path(location).stem().string();
    case Kind::Url: {
        // The query goes first so its slashes and dots cannot mislead: "v/clip.mp4?t=1.5" gives
        // "clip".
        std::string path = location.substr(0, location.find_first_of("?#"));
        std::size_t const slash = path.find_last_of('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        return name.substr(0, name.find_last_of('.'));
    }
    case Kind::PackEntry:
        return archive.stem().string() + "@" + std::to_string(offset);
    }
    return {};
}

}
