#pragma once

#include "game/ui/story/UIStoryBaseObject.h"

#include "framework/tween/TweenPreset.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/media/VideoPlayer.h"
#include "engine/task/Routine.h"
#include "engine/tween/Sequence.h"

#include <string>
#include <vector>

// The bar over a playing clip. A tap on its touch area slides it in for a few seconds: the back button
// (which opens the story menu) and, where the player may control the clip, play or pause, seeking, skip
// and the main character's voice. Any use keeps it up longer; the story menu freezes it while open.
class UIStoryOption : public UIStoryBaseObject {
public:
    enum class kNOTIFY { TweenPause = 0, TweenResume = 1 };

    // Keyboard shortcuts, each a set of typed characters (one of them triggers the action).
    struct HotKeys {
        std::string play { " k" };
        std::string rewind { "j" };
        std::string fastForward { "l" };
        std::string skip { "s" };
        std::string voice { "v" };

        template<typename T>
        static void Describe(engine::TypeBuilder<T>& type)
        {
            type.Field("play", &HotKeys::play);
            type.Field("rewind", &HotKeys::rewind);
            type.Field("fastForward", &HotKeys::fastForward);
            type.Field("skip", &HotKeys::skip);
            type.Field("voice", &HotKeys::voice);
        }
    };

    // Seconds the bar stays up after its last use.
    static constexpr float kSHOW_TIME = 3.5f;
    // Seconds one rewind or fast-forward moves the clip.
    static constexpr float kSEEK_TIME = 5.0f;

    void Initialization() override;
    void DisposeObject() override;
    void Reset() override;
    void Hide() override;
    void Notify(engine::EnumValue notice) override;
    void OnEscapeEvent() override;
    void SubscribeToVideoEvent() override;
    void UnsubscribeToVideoEvent() override;

    // A clip with options has started; the album's replays always allow the playback controls.
    void PlayOption(bool isAlbum);
    void UpdatePlayAndPause();
    void UpdateVoiceOnOff();
    void OnFinishHandler(engine::VideoPlayer& player);

    void OnTouchRoot();
    void OnTouchPlay();
    void OnTouchPause();
    void OnTouchSeekRewind();
    void OnTouchSeekFastForward();
    void OnTouchSkip();
    void OnTouchVoice();
    void OnTouchHomeButton();

    void OnPlayPressedHandler();
    void OnRewindPressedHandler();
    void OnFastForwardPressedHandler();
    void OnSkipPressedHandler();
    void OnVoiceOnOffPressedHandler();

    void Update() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIStoryBaseObject::Describe(type);
        type.Field("m_ObjectOfRoot", &UIStoryOption::m_ObjectOfRoot);
        type.Field("m_ListOfUnlockedInterfaces", &UIStoryOption::m_ListOfUnlockedInterfaces);
        type.Field("m_ObjectOfInterface", &UIStoryOption::m_ObjectOfInterface);
        type.Field("m_ObjectOfPlayButton", &UIStoryOption::m_ObjectOfPlayButton);
        type.Field("m_ObjectOfPauseButton", &UIStoryOption::m_ObjectOfPauseButton);
        type.Field("m_ObjectOfVoiceOn", &UIStoryOption::m_ObjectOfVoiceOn);
        type.Field("m_ObjectOfVoiceOff", &UIStoryOption::m_ObjectOfVoiceOff);
        type.Field("m_TweenInterface", &UIStoryOption::m_TweenInterface);
        type.Field("m_TweenBackButton", &UIStoryOption::m_TweenBackButton);
        type.Field("m_HotKeys", &UIStoryOption::m_HotKeys);
        type.Action("OnTouchRoot", &UIStoryOption::OnTouchRoot);
        type.Action("OnTouchPlay", &UIStoryOption::OnTouchPlay);
        type.Action("OnTouchPause", &UIStoryOption::OnTouchPause);
        type.Action("OnTouchSeekRewind", &UIStoryOption::OnTouchSeekRewind);
        type.Action("OnTouchSeekFastForward", &UIStoryOption::OnTouchSeekFastForward);
        type.Action("OnTouchSkip", &UIStoryOption::OnTouchSkip);
        type.Action("OnTouchVoice", &UIStoryOption::OnTouchVoice);
        type.Action("OnTouchHomeButton", &UIStoryOption::OnTouchHomeButton);
    }

private:
    using Slide = Varnock::TweenPreset<engine::RectTransform, engine::Vec2>;

    engine::Routine ShowingRoutine();
    // Starts the showing routine unless it runs already.
    void OnTouchAction();
    bool IsPossibleHotKey() const;
    void UnlockInterface(bool isUnlock);
    void SetActiveRoot(bool isActive);
    void TellSubtitles(bool isShowing) const;
    void SetActiveRootImmediately(bool isActive);
    void ClearOption(bool isImmediately);
    void StopShowing();
    void KillSlide();
    bool IsInterfaceActive() const;

    engine::Ref<engine::SceneObject> m_ObjectOfRoot;
    std::vector<engine::Ref<engine::SceneObject>> m_ListOfUnlockedInterfaces;
    engine::Ref<engine::SceneObject> m_ObjectOfInterface;
    engine::Ref<engine::SceneObject> m_ObjectOfPlayButton;
    engine::Ref<engine::SceneObject> m_ObjectOfPauseButton;
    engine::Ref<engine::SceneObject> m_ObjectOfVoiceOn;
    engine::Ref<engine::SceneObject> m_ObjectOfVoiceOff;
    // Begin is the hidden place, End the shown one.
    Slide m_TweenInterface;
    Slide m_TweenBackButton;
    HotKeys m_HotKeys;

    engine::RoutineHandle m_CoroutineOfShowing;
    engine::SequencePtr m_TweenSequence;
    bool m_IsTweenPause { false };
    bool m_IsPlay { false };
    bool m_IsUnLock { false };
    float m_ShowTick { 0 };
};

constexpr auto EnumNameTable(UIStoryOption::kNOTIFY)
{
    using E = UIStoryOption::kNOTIFY;
    return std::to_array<engine::EnumEntry<E>>({ { E::TweenPause, "TweenPause" }, { E::TweenResume, "TweenResume" } });
}
