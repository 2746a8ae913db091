#pragma once

#include "game/ui/map/ChapterLineDownCurve.h"
#include "game/ui/map/ChapterLineHorizontal.h"
#include "game/ui/map/ChapterLineUpCurve.h"
#include "game/ui/map/ChapterLineVertical.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

#include <array>

// A pooled connector between two nodes of the chapter map (or two points of the chapter selection), drawn
// in the shape its end points call for: solid and above the others when it lies on the current route,
// dotted beneath otherwise.
class UIChapterLine : public Varnock::SBehaviour {
public:
    enum class kTYPE : int { None = 0, Vertical = 1, Horizontal = 2, UpCurve = 3, DownCurve = 4 };

    static constexpr int kORDER_ACTIVE = 4;
    static constexpr int kORDER_UNACTIVE = 3;
    // Closer than this counts as level (or as straight above).
    static constexpr float kSTRAIGHT_TOLERANCE = 15;

    // Between the open map's nodes of the two indexes; the route decides the look.
    void UpdateUI(int currentIndex, int nextIndex, bool isSelect);
    // Between two given points.
    void UpdateUI(engine::Vec2 startPos, engine::Vec2 endPos, bool isActive);

    // A target to the left of its source gets no line at all.
    static kTYPE GetType(engine::Vec2 start, engine::Vec2 end);
    // Shows the shape of the current type and hides the others.
    void ActiveShow();
    IChapterLineStrategy* GetStrategy(kTYPE type) const;

    kTYPE Type() const { return m_Type; }

    void DisposeObject() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_LineOfVertical", &UIChapterLine::m_LineOfVertical);
        type.Field("m_LineOfHorizontal", &UIChapterLine::m_LineOfHorizontal);
        type.Field("m_LineOfDownCurve", &UIChapterLine::m_LineOfDownCurve);
        type.Field("m_LineOfUpCurve", &UIChapterLine::m_LineOfUpCurve);
        type.Field("m_Canvas", &UIChapterLine::m_Canvas);
    }

private:
    void Draw(engine::Vec2 startPos, engine::Vec2 endPos, bool isLeftAligned, bool isActive);

    engine::Ref<ChapterLineVertical> m_LineOfVertical;
    engine::Ref<ChapterLineHorizontal> m_LineOfHorizontal;
    engine::Ref<ChapterLineDownCurve> m_LineOfDownCurve;
    engine::Ref<ChapterLineUpCurve> m_LineOfUpCurve;
    engine::Ref<engine::Canvas> m_Canvas;
    kTYPE m_Type { kTYPE::None };
};

constexpr auto EnumNameTable(UIChapterLine::kTYPE)
{
    using E = UIChapterLine::kTYPE;
    return std::to_array<engine::EnumEntry<E>>({ { E::None, "None" }, { E::Vertical, "Vertical" }, { E::Horizontal, "Horizontal" },
        { E::UpCurve, "UpCurve" }, { E::DownCurve, "DownCurve" } });
}
