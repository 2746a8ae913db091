/*
 * Stores the two sides, derives their ratio and, on request, passes it to the letterbox controller
 * if there is one.
 */
#include "framework/ui/AspectRatioController.h"

void AspectRatioController::SetAspectRatio(float newAspectWidth, float newAspectHeight, bool apply)
{
    aspectRatioWidth = newAspectWidth;
    aspectRatioHeight = newAspectHeight;
    // 16 by 9 gives about 1.78; a height of 0 gives 0 instead of a division by zero.
    aspect = newAspectHeight != 0 ? newAspectWidth / newAspectHeight : 0;
    if (apply)
        if (LetterboxController* letterbox = letterBoxController.Get())
            letterbox->SetAspect(aspect);
}
