#pragma once

#include "framework/object/SingletonGameObject.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "game/constants/FrameworkConstants.h"

#include <map>
#include <span>

namespace Varnock {

// Finds the scene's canvases by their tags.
class CanvasManager : public SingletonGameObject<CanvasManager> {
public:
    struct CanvasSet {
        engine::Ref<engine::Canvas> Canvas;
        engine::Ref<engine::CanvasScaler> CanvasScaler;
        engine::Ref<engine::GraphicRaycaster> GraphicRaycaster;
    };

    // For each tag, the active scene object tagged with the member name and its canvas; a tag that no
    // object carries is left out.
    virtual void Initilaization(std::span<kTAG const> canvasTags);
    virtual void InitilaizeDictionary();

    engine::Canvas* GetCanvas(kTAG canvasTag) const;
    engine::CanvasScaler* GetCanvasScaler(kTAG canvasTag) const;
    engine::GraphicRaycaster* GetGraphicRaycaster(kTAG canvasTag) const;

private:
    CanvasSet const* Find(kTAG canvasTag) const;

    std::map<kTAG, CanvasSet> m_DictOfCanvas;
};

}
