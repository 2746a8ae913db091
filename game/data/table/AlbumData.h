#pragma once

#include <string>
#include <vector>

// A character tagged on an album cut scene.
struct CharCodeData {
    int CHAR_CODE { 0 };

    template<typename F>
    static void Fields(F& field)
    {
        field("CHAR_CODE", &CharCodeData::CHAR_CODE);
    }
};

// An album cut scene; INDEX is the item code that unlocks it.
struct AlbumData {
    int INDEX { 0 };
    std::string VIDEO_FILE;
    int TYPE { 0 };
    int CUTSCENE_NAME { 0 };
    std::string CUTSCENE_IMAGE;
    std::vector<CharCodeData> TAP;
    int UNLOCK_INDEX { 0 };

    bool IsTagged(int charCode) const;

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &AlbumData::INDEX);
        field("VIDEO_FILE", &AlbumData::VIDEO_FILE);
        field("TYPE", &AlbumData::TYPE);
        field("CUTSCENE_NAME", &AlbumData::CUTSCENE_NAME);
        field("CUTSCENE_IMAGE", &AlbumData::CUTSCENE_IMAGE);
        field("TAP", &AlbumData::TAP);
        field("UNLOCK_INDEX", &AlbumData::UNLOCK_INDEX);
    }
};
