/*
 * Switches both flags off after the base initialization, so these values win.
 */
#include "game/ui/story/UIStoryBaseObject.h"

void UIStoryBaseObject::Initialization()
{
    SUI::Initialization();
    IsEscapeEvent = false;
    IsTopCheckable = false;
}
