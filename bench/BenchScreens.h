#pragma once

// Screens the UI benchmarks build, shared so that every benchmark measures the same ones.

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"

#include <functional>
#include <string>

namespace bench {

inline engine::SceneObject& MakeCanvas(engine::Scene& scene)
{
    auto& canvasObject = scene.CreateObject("Canvas", nullptr, true);
    canvasObject.AddComponent<engine::Canvas>();
    canvasObject.AddComponent<engine::CanvasScaler>();
    canvasObject.AddComponent<engine::GraphicRaycaster>();
    return canvasObject;
}

inline void AddEventSystem(engine::Scene& scene)
{
    scene.CreateObject("EventSystem", nullptr, false).AddComponent<engine::EventSystem>();
}

// A still screen of 250 labels and 250 images in a 25 x 20 grid over the 1920x1080 canvas.
inline void BuildGrid(engine::Scene& scene)
{
    auto& canvasObject = MakeCanvas(scene);
    for (int i = 0; i < 500; ++i) {
        auto& cell = scene.CreateObject("Cell" + std::to_string(i), &canvasObject.GetTransform(), true);
        auto* rect = cell.GetRectTransform();
        rect->SetAnchorMin({ 0, 0 });
        rect->SetAnchorMax({ 0, 0 });
        rect->SetSizeDelta({ 70, 48 });
        rect->SetAnchoredPosition({ 40.f + static_cast<float>(i % 25) * 75.f, 30.f + static_cast<float>(i / 25) * 52.f });
        if (i % 2 == 0) {
            cell.AddComponent<engine::Image>().SetColor({ 0.2f, 0.4f, 0.8f, 1 });
        } else {
            auto& label = cell.AddComponent<engine::Label>();
            label.SetText("Item <b>" + std::to_string(i) + "</b>");
            label.SetFontSize(18);
        }
    }
}

inline std::string DefaultChatLine(int i)
{
    return "Line " + std::to_string(i) + ": see you at the <b>station</b> at eight?";
}

// A chat as the story shows it: a masked viewport over a column of message bubbles (an image with a wrapped
// label on it) anchored to the viewport's bottom, so the newest lines are in view and the older ones lie
// above it, out of view. A longer chat must not cost more to draw.
inline void BuildChat(engine::Scene& scene, int lines, std::function<std::string(int)> const& textOf = DefaultChatLine)
{
    AddEventSystem(scene);
    auto& canvasObject = MakeCanvas(scene);

    auto& viewport = scene.CreateObject("Viewport", &canvasObject.GetTransform(), true);
    auto* viewportRect = viewport.GetRectTransform();
    viewportRect->SetAnchorMin({ 0.25f, 0.1f });
    viewportRect->SetAnchorMax({ 0.75f, 0.9f });
    viewportRect->SetSizeDelta({ 0, 0 });
    viewport.AddComponent<engine::Image>().SetColor({ 0.1f, 0.1f, 0.12f, 1 });
    viewport.AddComponent<engine::Mask>();

    auto& content = scene.CreateObject("Content", viewportRect, true);
    auto* contentRect = content.GetRectTransform();
    contentRect->SetAnchorMin({ 0, 0 });
    contentRect->SetAnchorMax({ 1, 0 });
    contentRect->SetPivot({ 0.5f, 0 });
    contentRect->SetSizeDelta({ 0, 0 });
    auto& column = content.AddComponent<engine::VerticalLayoutGroup>();
    column.SetSpacing(12);
    column.SetChildControl(true, true);
    column.SetChildForceExpand(true, false);
    content.AddComponent<engine::ContentSizeFitter>().SetVerticalFit(engine::ContentSizeFitter::kFIT::PreferredSize);

    for (int i = 0; i < lines; ++i) {
        auto& line = scene.CreateObject("Line" + std::to_string(i), contentRect, true);
        line.AddComponent<engine::Image>().SetColor(i % 2 ? engine::Color { 0.3f, 0.5f, 0.9f, 1 } : engine::Color { 0.9f, 0.9f, 0.9f, 1 });
        line.AddComponent<engine::LayoutElement>().SetPreferredHeight(64);
        auto& text = scene.CreateObject("Text", line.GetRectTransform(), true);
        auto* textRect = text.GetRectTransform();
        textRect->SetAnchorMin({ 0, 0 });
        textRect->SetAnchorMax({ 1, 1 });
        textRect->SetSizeDelta({ -24, -12 });
        auto& label = text.AddComponent<engine::Label>();
        label.SetText(textOf(i));
        label.SetFontSize(26);
        label.SetColor({ 0.05f, 0.05f, 0.05f, 1 });
    }
}

}
