#pragma once

#include "game/ui/map/IChapterLineStrategy.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

// What every shape of a connector line shares: its object shows and hides with the line, and its main
// piece is placed between the two nodes. The straight and the curved shapes size their own pieces.
class ChapterLineShape : public Varnock::SBehaviour, public IChapterLineStrategy {
public:
    void Show() override { GetSceneObject().SetActive(true); }
    void Hide() override { GetSceneObject().SetActive(false); }
    void DisposeObject() override { }

    engine::RectTransform* Main() const { return m_RectTransOfMain.Get(); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_RectTransOfMain", &ChapterLineShape::m_RectTransOfMain);
    }

private:
    engine::Ref<engine::RectTransform> m_RectTransOfMain;
};
