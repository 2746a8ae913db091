/*
 * Looks canvases up once by tag and then serves them from a map. Initilaization must run before
 * the getters, which otherwise answer null, and it must run again to pick up canvases created
 * later.
 */
#include "framework/ui/CanvasManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Varnock {

void CanvasManager::InitilaizeDictionary()
{
    m_DictOfCanvas.clear();
}

void CanvasManager::Initilaization(std::span<kTAG const> canvasTags)
{
    // Cleared first so that tags from an earlier call do not linger.
    InitilaizeDictionary();
    engine::Scene& scene = engine::Runtime::Current().GetScene();
    for (kTAG tag : canvasTags) {
        engine::SceneObject* object = scene.FindWithTag(engine::EnumName(tag));
        if (!object)
            continue;
        auto* canvas = object->GetComponent<engine::Canvas>();
        if (!canvas)
            continue;
        // Only the canvas is required; the scaler and raycaster may be null. A tag listed twice
        // simply overwrites its entry.
        m_DictOfCanvas[tag] = CanvasSet { canvas, object->GetComponent<engine::CanvasScaler>(), object->GetComponent<engine::GraphicRaycaster>() };
    }
}

CanvasManager::CanvasSet const* CanvasManager::Find(kTAG canvasTag) const
{
    auto it = m_DictOfCanvas.find(canvasTag);
    // Points into the map, so it is valid only until the next clear.
    return it == m_DictOfCanvas.end() ? nullptr : &it->second;
}

engine::Canvas* CanvasManager::GetCanvas(kTAG canvasTag) const
{
    auto const* set = Find(canvasTag);
    // Null covers both an unknown tag and a canvas destroyed since the lookup.
    return set ? set->Canvas.Get() : nullptr;
}

engine::CanvasScaler* CanvasManager::GetCanvasScaler(kTAG canvasTag) const
{
    auto const* set = Find(canvasTag);
    return set ? set->CanvasScaler.Get() : nullptr;
}

engine::GraphicRaycaster* CanvasManager::GetGraphicRaycaster(kTAG canvasTag) const
{
    auto const* set = Find(canvasTag);
    return set ? set->GraphicRaycaster.Get() : nullptr;
}

}
