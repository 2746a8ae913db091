/*
 * Stops the notice's routines and hides it before handing it back to its pool.
 */
#include "game/ui/story/UIStoryChatSystemMsgSlot.h"

#include "framework/objectpool/PoolManager.h"

void UIStoryChatSystemMsgSlot::DisposeObject()
{
    StopAllRoutines();
    Hide();
    Varnock::PoolManager::Instance().Push<UIStoryChatSystemMsgSlot>(this);
}
