#pragma once

#include "engine/core/EnumNames.h"

#include <array>
#include <string_view>

// The few game names the framework works with: the canvas tags its screen stack keys canvases by, the text
// material presets of its labels, the toast's sound and the canvas a layer belongs to. The framework
// includes this header (and DeveloperMode.h for the developer flags) and nothing else of the game's.

// Scene object tags; the tag text is the member name.
enum class kTAG : int {
    UICanvas = 0,
    FrontCanvas = 1,
    PopupCanvas = 2,
    ParticleCanvas = 3,
    MainCamera = 4,
    AudioSourceForBGM = 5,
    AudioSourceForEffect = 6,
    AudioSourceForVideo = 7,
    Initialization = 8,
    BlackCover = 9,
    WhiteCover = 10,
};

constexpr auto EnumNameTable(kTAG)
{
    using E = kTAG;
    return std::to_array<engine::EnumEntry<E>>({
        { E::UICanvas, "UICanvas" },
        { E::FrontCanvas, "FrontCanvas" },
        { E::PopupCanvas, "PopupCanvas" },
        { E::ParticleCanvas, "ParticleCanvas" },
        { E::MainCamera, "MainCamera" },
        { E::AudioSourceForBGM, "AudioSourceForBGM" },
        { E::AudioSourceForEffect, "AudioSourceForEffect" },
        { E::AudioSourceForVideo, "AudioSourceForVideo" },
        { E::Initialization, "Initialization" },
        { E::BlackCover, "BlackCover" },
        { E::WhiteCover, "WhiteCover" },
    });
}

// Text material presets of the rich-text labels.
enum class kTEXT_MATERIAL_PRESET : int {
    Bold_Outline_White = 0,
    Bold_Outline_Black = 1,
    Bold_Normal = 2,
    Medium_Outline_White = 3,
    Medium_Outline_Black = 4,
    Medium_Normal = 5,
    GyeonggiTitleLight = 6,
    GyeonggiTitleLight_PinkOutline = 7,
    GyeonggiTittlBold_Normal = 8,
    GyeonggiTitleBold_Special = 9,
    GyeonggiTitleBold_Happy = 10,
    GyeonggiTitleBold_Bad = 11,
};

constexpr auto EnumNameTable(kTEXT_MATERIAL_PRESET)
{
    using E = kTEXT_MATERIAL_PRESET;
    return std::to_array<engine::EnumEntry<E>>({
        { E::Bold_Outline_White, "Bold_Outline_White" },
        { E::Bold_Outline_Black, "Bold_Outline_Black" },
        { E::Bold_Normal, "Bold_Normal" },
        { E::Medium_Outline_White, "Medium_Outline_White" },
        { E::Medium_Outline_Black, "Medium_Outline_Black" },
        { E::Medium_Normal, "Medium_Normal" },
        { E::GyeonggiTitleLight, "GyeonggiTitleLight" },
        { E::GyeonggiTitleLight_PinkOutline, "GyeonggiTitleLight_PinkOutline" },
        { E::GyeonggiTittlBold_Normal, "GyeonggiTittlBold_Normal" },
        { E::GyeonggiTitleBold_Special, "GyeonggiTitleBold_Special" },
        { E::GyeonggiTitleBold_Happy, "GyeonggiTitleBold_Happy" },
        { E::GyeonggiTitleBold_Bad, "GyeonggiTitleBold_Bad" },
    });
}

class FrameworkConstants {
public:
    // The sound effect a toast plays; the member name of kSFX::TOAST.
    static constexpr std::string_view kSFX_TOAST = "TOAST";

    // The canvas a screen belongs to, from the layer of its object: 6, 7 and 8 are the front, popup and
    // particle canvases; every other layer is the UI canvas.
    static constexpr kTAG GetTagToLayer(int layer)
    {
        switch (layer) {
        case 6:
            return kTAG::FrontCanvas;
        case 7:
            return kTAG::PopupCanvas;
        case 8:
            return kTAG::ParticleCanvas;
        default:
            return kTAG::UICanvas;
        }
    }
};
