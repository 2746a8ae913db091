/*
 * Answers with the override kept in the current run's locals if one is set, or else with a
 * rectangle from 0, 0 to the full screen size.
 */
#include "framework/ui/SafeArea.h"

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"

namespace Varnock {

namespace {

struct SafeAreaOverride {
    std::optional<engine::Rect> area;
};

}

engine::Rect SafeArea::Current()
{
    if (auto const& area = engine::Runtime::Current().Locals().Get<SafeAreaOverride>().area)
        return *area;
    engine::Vec2 const screen = engine::Screen::Size();
    return { 0, 0, screen.x, screen.y };
}

void SafeArea::SetOverride(std::optional<engine::Rect> area)
{
    engine::Runtime::Current().Locals().Get<SafeAreaOverride>().area = area;
}

}
