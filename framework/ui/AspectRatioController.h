#pragma once

#include "framework/ui/LetterboxController.h"

#include "engine/assets/ActionList.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Hands the game's aspect (16:9 unless authored otherwise) to the letterbox controller when it is made.
class AspectRatioController : public engine::Component {
public:
    void SetAspectRatio(float newAspectWidth, float newAspectHeight, bool apply);
    float Aspect() const { return aspect; }

    void Awake() override { SetAspectRatio(aspectRatioWidth, aspectRatioHeight, true); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("resolutionChangedEvent", &AspectRatioController::resolutionChangedEvent);
        type.Field("letterBoxController", &AspectRatioController::letterBoxController);
        type.Field("allowFullscreen", &AspectRatioController::allowFullscreen);
        type.Field("aspectRatioWidth", &AspectRatioController::aspectRatioWidth);
        type.Field("aspectRatioHeight", &AspectRatioController::aspectRatioHeight);
        type.Field("minWidthPixel", &AspectRatioController::minWidthPixel);
        type.Field("minHeightPixel", &AspectRatioController::minHeightPixel);
        type.Field("maxWidthPixel", &AspectRatioController::maxWidthPixel);
        type.Field("maxHeightPixel", &AspectRatioController::maxHeightPixel);
    }

    engine::ActionList resolutionChangedEvent;
    engine::Ref<LetterboxController> letterBoxController;
    bool allowFullscreen { true };
    float aspectRatioWidth { 16 };
    float aspectRatioHeight { 9 };
    float minWidthPixel { 512 };
    float minHeightPixel { 512 };
    float maxWidthPixel { 2048 };
    float maxHeightPixel { 2048 };

private:
    // The window-size bookkeeping of a resizable desktop window is the platform's: its window keeps the
    // 16:9 area letter-boxed already, so only the aspect is kept here.
    float aspect { 0 };
};
