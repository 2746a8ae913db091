/*
 * Caches waits by duration; a returned reference survives later insertions but not Clear.
 */
#include "framework/object/YieldManager.h"

namespace Varnock {

engine::WaitSeconds const& YieldManager::GetYield(float time)
{
    auto it = m_YieldDic.find(time);
    if (it == m_YieldDic.end())
        it = m_YieldDic.emplace(time, engine::WaitSeconds { time }).first;
    return it->second;
}

}
