#pragma once

#include "engine/assets/AssetCodecs.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "game/constants/FrameworkConstants.h"

#include <memory>
#include <string>

// One look of the popup button, chosen by its place in the button's list: by convention 0 is the cancel
// look and 1 the confirm look.
struct UIPopupSpriteButtonData {
    bool IsSpriteMode { true };
    std::shared_ptr<engine::Sprite const> ButtonSprite;
    int SpriteIndex { 0 };
    std::string Explain;
    // The label's horizontal offset.
    float PosX { 0 };
    engine::Color FontColor { 1, 1, 1, 1 };
    kTEXT_MATERIAL_PRESET FontEffect { kTEXT_MATERIAL_PRESET::Bold_Normal };

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("IsSpriteMode", &UIPopupSpriteButtonData::IsSpriteMode);
        type.Field("ButtonSprite", &UIPopupSpriteButtonData::ButtonSprite);
        type.Field("SpriteIndex", &UIPopupSpriteButtonData::SpriteIndex);
        type.Field("Explain", &UIPopupSpriteButtonData::Explain);
        type.Field("PosX", &UIPopupSpriteButtonData::PosX);
        type.Field("FontColor", &UIPopupSpriteButtonData::FontColor);
        type.Field("FontEffect", &UIPopupSpriteButtonData::FontEffect);
    }
};
