#pragma once

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Varnock {

class ImageExtension {
public:
    // Keeps the colour and changes only its alpha.
    static void SetAlpha(engine::Graphic& graphic, float alpha) { graphic.SetAlpha(alpha); }
    static void SetAlpha(engine::CanvasGroup& group, float alpha) { group.SetAlpha(alpha); }
};

}
