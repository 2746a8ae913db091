#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/ScrollRect.h"

// Sizes a scroll view's content to the box of its shown children plus paddings, at least one screen
// tall (a short block is centred in that height), and moves every child into it.
class ResizeContentToFitChildren : public Varnock::SBehaviour {
public:
    void ResizeContent(engine::ScrollRect* scrollRect);
    void DisposeObject() override { }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_ScrollRect", &ResizeContentToFitChildren::m_ScrollRect);
        type.Field("m_Content", &ResizeContentToFitChildren::m_Content);
        type.Field("m_PaddingLeft", &ResizeContentToFitChildren::m_PaddingLeft);
        type.Field("m_PaddingRight", &ResizeContentToFitChildren::m_PaddingRight);
        type.Field("m_PaddingTop", &ResizeContentToFitChildren::m_PaddingTop);
        type.Field("m_PaddingBottom", &ResizeContentToFitChildren::m_PaddingBottom);
    }

private:
    engine::Ref<engine::ScrollRect> m_ScrollRect;
    engine::Ref<engine::RectTransform> m_Content;
    float m_PaddingLeft { 0 };
    float m_PaddingRight { 0 };
    float m_PaddingTop { 0 };
    float m_PaddingBottom { 0 };
};
