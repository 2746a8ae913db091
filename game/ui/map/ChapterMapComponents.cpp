/*
 * Binds the chapter map's component classes to the names under which the component registry knows
 * them. It fills the registry it is given and keeps no state of its own.
 */
#include "game/ui/map/ChapterMapComponents.h"

#include "game/ui/map/ResizeContentToFitChildren.h"
#include "game/ui/map/UIChapterEndingObject.h"
#include "game/ui/map/UIChapterEndingSelectSlot.h"
#include "game/ui/map/UIChapterFinishObject.h"
#include "game/ui/map/UIChapterLine.h"
#include "game/ui/map/UIChapterLockObject.h"
#include "game/ui/map/UIChapterMap.h"
#include "game/ui/map/UIChapterNomalSlot.h"
#include "game/ui/map/UIChapterStartSlot.h"
#include "game/ui/map/UIChapterVideoSlot.h"
#include "game/ui/map/UIPointerHover.h"

#include "engine/assets/ComponentRegistry.h"

void RegisterChapterMapComponents(engine::ComponentRegistry& registry)
{
    // The names are plain strings, so renaming a class does not change its key and the compiler
    // cannot catch a mismatch.
    registry.Register<UIChapterMap>("UIChapterMap");
    registry.Register<UIChapterMapPointSlot>("UIChapterMapPointSlot");
    registry.Register<UIChapterMapProgressBubble>("UIChapterMapProgressBubble");
    registry.Register<ResizeContentToFitChildren>("ResizeContentToFitChildren");
    registry.Register<UIChapterStartSlot>("UIChapterStartSlot");
    // The spelling is part of the key and has to stay the same wherever the name is looked up.
    registry.Register<UIChapterNomalSlot>("UIChapterNomalSlot");
    registry.Register<UIChapterVideoSlot>("UIChapterVideoSlot");
    registry.Register<UIChapterLockObject>("UIChapterLockObject");
    registry.Register<UIChapterFinishObject>("UIChapterFinishObject");
    registry.Register<UIChapterEndingObject>("UIChapterEndingObject");
    registry.Register<UIChapterEndingSelectSlot>("UIChapterEndingSelectSlot");
    registry.Register<UIChapterLine>("UIChapterLine");
    // Just the concrete shapes are listed: ChapterLineShape and ChapterLineStraight still have
    // pure virtual functions, so no object of either can be made.
    registry.Register<ChapterLineHorizontal>("ChapterLineHorizontal");
    registry.Register<ChapterLineVertical>("ChapterLineVertical");
    registry.Register<ChapterLineUpCurve>("ChapterLineUpCurve");
    registry.Register<ChapterLineDownCurve>("ChapterLineDownCurve");
    registry.Register<UIPointerHover>("UIPointerHover");
}
