#pragma once

#include "framework/object/SingletonGameObject.h"

#include "engine/task/Routine.h"

#include <unordered_map>

namespace Varnock {

// One reusable wait per duration, so frame-stepped routines do not make a new one for every wait.
class YieldManager : public SingletonObject<YieldManager> {
public:
    // The same instruction for exactly the same duration; 0.5 and 0.50001 are two different ones.
    engine::WaitSeconds const& GetYield(float time);
    engine::EndOfFrame const& EndOfFrame() const { return m_EndOfFrame; }
    void Clear() { m_YieldDic.clear(); }

private:
    std::unordered_map<float, engine::WaitSeconds> m_YieldDic;
    engine::EndOfFrame m_EndOfFrame;
};

}
