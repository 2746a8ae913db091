#pragma once

#include "game/ui/map/UIChapterAdditionalObject.h"

#include "framework/objectpool/PoolManager.h"

// The lock on a node the player passed by at a choice.
class UIChapterLockObject : public UIChapterAdditionalObject {
public:
    void DisposeObject() override { Varnock::PoolManager::Instance().Push<UIChapterLockObject>(this); }
};
