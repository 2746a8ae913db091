#pragma once

#include "engine/assets/ContentPack.h"
#include "engine/media/VideoSource.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The downloaded chapter video packs, by pack name ("chapter01"), answering a clip entry with the place its
// bytes sit in the pack file so the player reads it in place. Only stored entries can be played that way.
class VideoPackClips {
public:
    // False (and logged) when the file is not a readable pack; a pack of the same name is replaced.
    bool AddPack(std::filesystem::path const& file);
    bool HasPack(std::string_view packName) const;

    // The entry of the video bundle bundleName ("Chapter01": the pack of its lower-case name).
    std::optional<engine::VideoSource> Find(std::string_view bundleName, std::string_view entryName) const;

private:
    std::map<std::string, std::unique_ptr<engine::ContentPack>, std::less<>> m_Packs;
};
