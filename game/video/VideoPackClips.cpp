/*
 * Maps a bundle name and an entry name to the byte range of a clip inside a pack file. AddPack
 * keeps the opened pack under the name the pack itself gives, and HasPack and Find look it up by
 * the lower-cased name they are asked for, so "Chapter01" finds the pack named "chapter01".
 */
#include "game/video/VideoPackClips.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string_view text)
{
    std::string out(text);
    // std::tolower is undefined for a negative value, so the characters go in as unsigned char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}

bool VideoPackClips::AddPack(std::filesystem::path const& file)
{
    auto opened = engine::ContentPack::Open(file);
    if (!opened) {
        engine::Log::Warning("video pack " + file.string() + " cannot be read: " + opened.error);
        return false;
    }
    // Read the name before the move on the next line, which leaves opened.pack null.
    std::string const name = opened.pack->Name();
    m_Packs[name] = std::move(opened.pack);
    return true;
}

bool VideoPackClips::HasPack(std::string_view packName) const
{
    return m_Packs.contains(Lower(packName));
}

std::optional<engine::VideoSource> VideoPackClips::Find(std::string_view bundleName, std::string_view entryName) const
{
    auto const pack = m_Packs.find(Lower(bundleName));
    if (pack == m_Packs.end())
        return std::nullopt;
    engine::ContentPack::Entry const* entry = pack->second->Find(entryName);
    if (!entry || !entry->stored)
        return std::nullopt;
    return engine::VideoSource::PackEntry(pack->second->File(), entry->dataOffset, entry->size);
}
