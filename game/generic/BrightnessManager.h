#pragma once

#include "framework/object/SingletonGameObject.h"
#include "game/constants/SharedEnums.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"

// The screen's brightness, drawn as two full-screen covers over everything: a black one darkens below the
// default, a white one lightens above it.
class BrightnessManager : public Varnock::SingletonGameObject<BrightnessManager> {
public:
    engine::Ref<engine::RawImage> m_ImageOfWhite;
    engine::Ref<engine::RawImage> m_ImageOfBlack;
    kTAG m_TagOfWhiteCover { kTAG::WhiteCover };
    kTAG m_TagOfBlackCover { kTAG::BlackCover };

    // Finds the covers by their tags and applies the stored brightness.
    void Initialization();
    // s from 0 to 2; 1.5 leaves the picture as it is.
    void UpdateBrightness(float s);

};
