#pragma once

#include "game/ui/map/UIChapterAdditionalObject.h"

#include "framework/objectpool/PoolManager.h"

// The mark of a chapter's last node.
class UIChapterFinishObject : public UIChapterAdditionalObject {
public:
    void DisposeObject() override { Varnock::PoolManager::Instance().Push<UIChapterFinishObject>(this); }
};
