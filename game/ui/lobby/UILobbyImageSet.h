#pragma once

#include "framework/object/SBehaviour.h"
#include "framework/tween/TweenPreset.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"

#include <string_view>

// One layer of the lobby's character pictures: the character and the blurred scene behind it, which fade
// in on top of the other layers and fade out beneath them. A preset's Begin is the hidden alpha, its End
// the shown one.
class UILobbyImageSet : public Varnock::SBehaviour {
public:
    engine::Ref<engine::Image> MainImage;
    engine::Ref<engine::Image> SamplingBG;
    Varnock::TweenPreset<engine::Image, float> m_MainImageTween;
    Varnock::TweenPreset<engine::Image, float> m_SamplingBGTween;

    void DisposeObject() override;

    // The character picture fileName and the scene behind it (the sprite manager names it after the picture).
    void UpdateMainImage(std::string_view fileName);
    void DOShow();
    void DOHide();

    void OnDestroy() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("MainImage", &UILobbyImageSet::MainImage);
        type.Field("SamplingBG", &UILobbyImageSet::SamplingBG);
        type.Field("m_MainImageTween", &UILobbyImageSet::m_MainImageTween);
        type.Field("m_SamplingBGTween", &UILobbyImageSet::m_SamplingBGTween);
    }

private:
    // A fade still running is finished before the next one starts, so a layer never stays half shown.
    engine::SequencePtr NewSequence();

    engine::SequencePtr m_Sequence;
};
