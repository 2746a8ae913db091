#pragma once

namespace engine {
class GridLayoutGroup;
class HorizontalLayoutGroup;
class ScrollRect;
class VerticalLayoutGroup;
}

namespace Varnock {

// Sizing and rewinding of scroll lists whose content is laid out by a layout group. A scroll view
// without content is left as it is.
class ScrollRectExtension {
public:
    static void ResetScroll(engine::ScrollRect& scroll);
    static void SetContentSizeHorizontalScroll(engine::ScrollRect& scroll, engine::HorizontalLayoutGroup const& layout,
        float cellWidthSum, int cellCount);
    static void SetContentSizeVeticalScroll(engine::ScrollRect& scroll, engine::VerticalLayoutGroup const& layout,
        float cellheightSum, int cellCount);
    static void SetContentSizeGridScroll(engine::ScrollRect& scroll, engine::GridLayoutGroup const& grid, int cellCount);
};

}
