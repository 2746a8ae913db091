/*
 * Registers the chapter strip's screen and slot types, each under its class name as the string
 * key.
 */
#include "game/ui/chapter/ChapterSelectComponents.h"

#include "game/ui/chapter/UIChapterSelect.h"
#include "game/ui/chapter/UIChapterSelectSlot.h"

#include "engine/assets/ComponentRegistry.h"

void RegisterChapterSelectComponents(engine::ComponentRegistry& registry)
{
    registry.Register<UIChapterSelect>("UIChapterSelect");
    registry.Register<UIChapterSelectSlot>("UIChapterSelectSlot");
}
