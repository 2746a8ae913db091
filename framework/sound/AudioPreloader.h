#pragma once

#include "framework/object/SingletonGameObject.h"

#include "engine/assets/ComponentRegistry.h"

#include <string>
#include <vector>

namespace Varnock {

// A clip at hand under a key: the resource path of the clip.
struct AudioClipSet {
    std::string key;
    std::string clip;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("key", &AudioClipSet::key);
        type.Field("clip", &AudioClipSet::clip);
    }
};

// The scene's lists of clips that the sound manager's caches start with (the first set of a key wins).
// Without one in the scene an empty one is made and nothing is seeded.
class AudioPreloader : public SingletonGameObject<AudioPreloader> {
public:
    std::vector<AudioClipSet> const& BGM_CLIP() const { return m_BGM_Clip; }
    std::vector<AudioClipSet> const& SFX_CLIP() const { return m_SFX_Clip; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_BGM_Clip", &AudioPreloader::m_BGM_Clip);
        type.Field("m_SFX_Clip", &AudioPreloader::m_SFX_Clip);
    }

private:
    std::vector<AudioClipSet> m_BGM_Clip;
    std::vector<AudioClipSet> m_SFX_Clip;
};

}
