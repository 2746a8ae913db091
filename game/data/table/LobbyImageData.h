/*
 * Describes a lobby picture as a plain row tying an image name to a character code and a set type,
 * listed key by key for a visitor.
 */
#pragma once

#include <string>

// A picture of the lobby's image sets.
struct LobbyImageData {
    enum class kTYPE : int { All = 0, Default = 1 };

    int INDEX { 0 };
    kTYPE TYPE { kTYPE::All };
    int CHAR_CODE { 0 };
    std::string IMAGE_NAME;

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &LobbyImageData::INDEX);
        field("TYPE", &LobbyImageData::TYPE);
        field("CHAR_CODE", &LobbyImageData::CHAR_CODE);
        field("IMAGE_NAME", &LobbyImageData::IMAGE_NAME);
    }
};
