#pragma once

#include "game/ui/map/IChapterLineStrategy.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

// A line straight down (or up) to the target; its piece is turned upright in the template, so its width is the length.
class ChapterLineVertical : public Varnock::SBehaviour, public IChapterLineStrategy {
public:
    void UpdateLine(engine::Vec2 startPos, engine::Vec2 endPos, bool isLeftAligned) override;
    void UpdateActive(bool isActive) override;
    void Show() override { GetSceneObject().SetActive(true); }
    void Hide() override { GetSceneObject().SetActive(false); }
    void DisposeObject() override { }

    engine::RectTransform* Main() const { return m_RectTransOfMain.Get(); }
    engine::RectTransform* Line() const { return m_RectTransOfLine.Get(); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_RectTransOfMain", &ChapterLineVertical::m_RectTransOfMain);
        type.Field("m_RectTransOfLine", &ChapterLineVertical::m_RectTransOfLine);
    }

private:
    engine::Ref<engine::RectTransform> m_RectTransOfMain;
    engine::Ref<engine::RectTransform> m_RectTransOfLine;
};
