#pragma once

#include "game/ui/story/UIStoryBaseObject.h"

#include "framework/tween/TweenPreset.h"
#include "game/manager/VideoPlayerManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/media/VideoPlayer.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <array>
#include <memory>
#include <string>

class VideoRenderTexture;

// The story screen that shows the clip, full screen. Its two pictures take turns as the player's render
// target: the next clip is prepared into the hidden one, which comes to the front only once that clip has
// started, so the previous clip's last picture stays up while the next one loads. The layer fades in the
// first time a story shows it and then stays up from episode to episode.
class UIStoryVideo : public UIStoryBaseObject {
public:
    using kVIDEO = VideoPlayerManager::kVIDEO;

    void Initialization() override;

    // Music pauses while story clips play; an empty name is the running node's clip.
    void PrepareVideo(kVIDEO videoType, std::string const& videoName, bool isLooping);
    // A clip that only lends its last picture: never looping, skipped to its end as soon as it starts.
    void SetBackGroundVideo(kVIDEO videoType, std::string const& videoName);
    // Shows the layer with its fade unless it is up already.
    void PlayVideo();
    // Null picture = the next one in turn (flips m_IsSwitch); a picture without a render target gives null.
    std::shared_ptr<VideoRenderTexture> GetRenderTexture(engine::RawImage* picture = nullptr);
    void ShowFade();
    void HideFade();

    void Reset() override;
    void SubscribeToVideoEvent() override;
    void UnsubscribeToVideoEvent() override;

    void OnStartHandler(engine::VideoPlayer& player);
    void OnStartHandlerOfBG(engine::VideoPlayer& player);

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIStoryBaseObject::Describe(type);
        type.Field("m_RawImage1", &UIStoryVideo::m_RawImage1);
        type.Field("m_RawImage2", &UIStoryVideo::m_RawImage2);
        type.Field("m_FadeAnimation", &UIStoryVideo::m_FadeAnimation);
        type.Field("m_RenderTextureWidth", &UIStoryVideo::m_RenderTextureWidth);
        type.Field("m_RenderTextureHeight", &UIStoryVideo::m_RenderTextureHeight);
    }

private:
    void CreateRenderTextures();
    void PlayFade(bool isFrom);
    void StopFade();
    void RemoveBackGroundSkip();

    engine::Ref<engine::RawImage> m_RawImage1;
    engine::Ref<engine::RawImage> m_RawImage2;
    // Its end value is the hidden look: shown, the layer fades from it; hidden, towards it.
    Varnock::TweenPreset<engine::CanvasGroup, float> m_FadeAnimation;
    engine::SequencePtr m_Sequence;
    // True when the last clip went to the first picture.
    bool m_IsSwitch { false };

    int m_RenderTextureWidth { 1920 };
    int m_RenderTextureHeight { 1080 };
    // One per picture, in the pictures' order; the player manager only draws into them.
    std::array<std::shared_ptr<VideoRenderTexture>, 2> m_RenderTextures;
};
