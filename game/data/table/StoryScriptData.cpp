/*
 * Places a time before, within or after a display span, both ends inclusive.
 */
#include "game/data/table/StoryScriptData.h"

ScriptTimeData::kSTATE ScriptTimeData::GetState(float time) const
{
    if (time < SHOW)
        return kSTATE::Before;
    if (time <= HIDE)
        return kSTATE::Between;
    return kSTATE::After;
}
