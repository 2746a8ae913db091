#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/ui/LayoutGroup.h"

// A content-size fitter that keeps the fitted size between a minimum and a maximum.
class ContentSizeFitterEx : public engine::ContentSizeFitter {
public:
    engine::Vec2 sizeMin { 0, 0 };
    engine::Vec2 sizeMax { 1920, 1080 };

    void OnAxisFitted(engine::RectTransform& rect, int axis) override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        engine::ContentSizeFitter::Describe(type);
        type.Field("sizeMin", &ContentSizeFitterEx::sizeMin);
        type.Field("sizeMax", &ContentSizeFitterEx::sizeMax);
    }
};
