#pragma once

#include "framework/object/SingletonGameObject.h"
#include "framework/ui/UITouchEffect.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"

#include <string_view>
#include <vector>

namespace Varnock {

// Plays a touch effect on the particle canvas wherever the primary pointer is released (every release,
// taps and the ends of drags alike), from a pool of effects that go back once their particles are over.
class MobileScreenManager : public SingletonGameObject<MobileScreenManager> {
public:
    static constexpr int kPOOL_COUNT = 10;

    // Makes the pool of effects from the effect template.
    void Initialization(std::string_view touchEffectTemplate);
    void ScreenTouchEvent();

    // Effects still playing belong to no pool any more (the restart clears the pools first): they are
    // destroyed with the manager rather than pushed anywhere.
    void DisposeObject() override;
    void Update() override;

private:
    engine::Routine PlayTouchEffect(engine::Ref<UITouchEffect> effect);

    std::vector<engine::Ref<UITouchEffect>> m_Playing;
};

}
