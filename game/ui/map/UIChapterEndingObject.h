/*
 * Adds one authored image to the pooled node mark, filled from the node's data on each update.
 */
#pragma once

#include "game/ui/map/UIChapterAdditionalObject.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"

// The icon of the ending an ending node reaches.
class UIChapterEndingObject : public UIChapterAdditionalObject {
public:
    void UpdateUI(ChapterIndividualSeqData const& data) override;
    void DisposeObject() override;

    engine::Image* Icon() const { return m_Image.Get(); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIChapterAdditionalObject::Describe(type);
        type.Field("m_Image", &UIChapterEndingObject::m_Image);
    }

private:
    // May be unset in the template: UpdateUI then shows the mark without touching an icon.
    engine::Ref<engine::Image> m_Image;
};
