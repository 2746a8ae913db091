#pragma once

#include "game/data/table/ChapterIndividualSeqData.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"

// A pooled mark on a map node: the lock, the chapter-finish mark or an ending icon.
class UIChapterAdditionalObject : public Varnock::SBehaviour {
public:
    virtual void UpdateUI(ChapterIndividualSeqData const& data)
    {
        (void)data;
        Show();
    }
    void DisposeObject() override { }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        (void)type;
    }
};
