#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <vector>

// Gathers the rectangles of its object and all its children each time it is enabled; fitting them is not
// done yet (ResetFit does nothing).
class ObjectSizeFitter : public Varnock::SBehaviour {
public:
    void ResetFit() { }
    std::vector<engine::Ref<engine::RectTransform>> const& Rectangles() const { return m_ArrayOfRectTransform; }

    void OnEnable() override;
    void DisposeObject() override { }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>&)
    {
    }

private:
    std::vector<engine::Ref<engine::RectTransform>> m_ArrayOfRectTransform;
};
