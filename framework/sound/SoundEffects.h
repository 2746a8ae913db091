#pragma once

#include "framework/sound/SoundManager.h"

namespace Varnock {

// A sound effect at full volume, named by its member of the game's effect enumeration: the way buttons,
// tabs and popups play their effects.
template<typename E>
void PlayEffect(E key)
{
    SoundManager::Instance().PlayEffect(key, 1);
}

}
