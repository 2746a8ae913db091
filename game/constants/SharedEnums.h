#pragma once

#include "game/constants/FrameworkConstants.h"

#include "engine/core/EnumNames.h"

#include <array>

// Enumerations shared across the game (the scene tags and text material presets, which the framework
// uses too, are in FrameworkConstants.h). Where a member's name is used as data (scene tags, clip keys,
// atlas and bundle names), the name table next to the enumeration is the one place that spells it.

// The story's characters; Char_Go to Char_Cho are the main characters, who carry favor.
enum class kCHARACTER : int {
    Player = 1,
    Char_Go = 2,
    Char_Park = 3,
    Char_Dong = 4,
    Char_Jang = 5,
    Char_Cho = 6,
    Char_Hide_Park = 99,
};

constexpr auto EnumNameTable(kCHARACTER)
{
    using E = kCHARACTER;
    return std::to_array<engine::EnumEntry<E>>({
        { E::Player, "Player" },
        { E::Char_Go, "Char_Go" },
        { E::Char_Park, "Char_Park" },
        { E::Char_Dong, "Char_Dong" },
        { E::Char_Jang, "Char_Jang" },
        { E::Char_Cho, "Char_Cho" },
        { E::Char_Hide_Park, "Char_Hide_Park" },
    });
}

// Sprite atlases; the atlas name is the member name.
enum class kSPRITE : int {
    Album = 0,
    Background = 1,
    ChapterSelectThumbnail = 2,
    ChapterThumnail = 3,
    CharacterSettlement = 4,
    Common32 = 5,
    Ending = 6,
    EndingCredit = 7,
    LobbyImage = 8,
    Localization = 9,
    Logo = 10,
    Ranking = 11,
    StoryObject = 12,
    Achievement = 13,
};

constexpr auto EnumNameTable(kSPRITE)
{
    using E = kSPRITE;
    return std::to_array<engine::EnumEntry<E>>({
        { E::Album, "Album" },
        { E::Background, "Background" },
        { E::ChapterSelectThumbnail, "ChapterSelectThumbnail" },
        { E::ChapterThumnail, "ChapterThumnail" },
        { E::CharacterSettlement, "CharacterSettlement" },
        { E::Common32, "Common32" },
        { E::Ending, "Ending" },
        { E::EndingCredit, "EndingCredit" },
        { E::LobbyImage, "LobbyImage" },
        { E::Localization, "Localization" },
        { E::Logo, "Logo" },
        { E::Ranking, "Ranking" },
        { E::StoryObject, "StoryObject" },
        { E::Achievement, "Achievement" },
    });
}

enum class kBUTTON_NAME : int {
    Esc = 0,
    Click = 1,
};

constexpr auto EnumNameTable(kBUTTON_NAME)
{
    using E = kBUTTON_NAME;
    return std::to_array<engine::EnumEntry<E>>({ { E::Esc, "Esc" }, { E::Click, "Click" } });
}

// Music; the clip key is the member name.
enum class kBGM : int {
    INTRO = 0,
    CHAT = 1,
    OBJECT = 2,
    HAPPYENDING = 3,
    HIDDENENDING = 4,
    ENDING_SELECT = 5,
};

constexpr auto EnumNameTable(kBGM)
{
    using E = kBGM;
    return std::to_array<engine::EnumEntry<E>>({
        { E::INTRO, "INTRO" },
        { E::CHAT, "CHAT" },
        { E::OBJECT, "OBJECT" },
        { E::HAPPYENDING, "HAPPYENDING" },
        { E::HIDDENENDING, "HIDDENENDING" },
        { E::ENDING_SELECT, "ENDING_SELECT" },
    });
}

// Sound effects; the clip key is the member name.
enum class kSFX : int {
    CANCEL = 0,
    CONFIRM = 1,
    TAB = 2,
    LOCKED = 3,
    SELECT = 4,
    MOUSEOVER = 5,
    CHAT_POPUP = 6,
    POPUP = 7,
    TEXT = 8,
    TOAST = 9,
    VOTE = 10,
    BADENDING = 11,
    GENERAL_BT = 12,
    LOVELETTER = 13,
    UP = 14,
    DOWN = 15,
    TAB_CHANGE = 16,
    EXIT_POPUP = 17,
};

constexpr auto EnumNameTable(kSFX)
{
    using E = kSFX;
    return std::to_array<engine::EnumEntry<E>>({
        { E::CANCEL, "CANCEL" },
        { E::CONFIRM, "CONFIRM" },
        { E::TAB, "TAB" },
        { E::LOCKED, "LOCKED" },
        { E::SELECT, "SELECT" },
        { E::MOUSEOVER, "MOUSEOVER" },
        { E::CHAT_POPUP, "CHAT_POPUP" },
        { E::POPUP, "POPUP" },
        { E::TEXT, "TEXT" },
        { E::TOAST, "TOAST" },
        { E::VOTE, "VOTE" },
        { E::BADENDING, "BADENDING" },
        { E::GENERAL_BT, "GENERAL_BT" },
        { E::LOVELETTER, "LOVELETTER" },
        { E::UP, "UP" },
        { E::DOWN, "DOWN" },
        { E::TAB_CHANGE, "TAB_CHANGE" },
        { E::EXIT_POPUP, "EXIT_POPUP" },
    });
}

// Content bundle kinds; a bundle is named after its member in lower case.
enum class kBUNDLE : int {
    Atlas = 0,
    Scripts = 1,
    BGM = 2,
    SFX = 3,
    Texture = 4,
};

constexpr auto EnumNameTable(kBUNDLE)
{
    using E = kBUNDLE;
    return std::to_array<engine::EnumEntry<E>>({
        { E::Atlas, "Atlas" },
        { E::Scripts, "Scripts" },
        { E::BGM, "BGM" },
        { E::SFX, "SFX" },
        { E::Texture, "Texture" },
    });
}

static_assert(engine::EnumName(kSFX::TOAST) == FrameworkConstants::kSFX_TOAST, "the toast sound is named in two places");
