#pragma once

#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoPlayer.h"

#include <memory>
#include <vector>

namespace engine {

class MainThreadDispatcher;

// The video player on FFmpeg. Decoding runs on a worker thread (VideoDecoder); the update presents the
// picture that is due on the player's clock, dropping late ones. The clock follows the sound: while a
// routed track plays, its consumed samples are the time; without sound, or while the sound waits for the
// decoder, the frame time moves it. At a speed other than 1 the sound is dropped for the rest of the clip.
class FfmpegVideoPlayer final : public VideoPlayer {
public:
    FfmpegVideoPlayer() = default;
    ~FfmpegVideoPlayer() override;

    void Prepare() override;
    bool IsPrepared() const override { return m_Prepared; }
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsPlaying() const override { return m_Prepared && m_Playing; }
    bool IsPaused() const override { return m_Prepared && !m_Playing && m_PlayedOnce && !m_Ended; }
    double Time() const override;
    void SetTime(double seconds) override;
    double Length() const override { return m_Info.length; }
    std::int64_t Frame() const override { return m_Current ? m_Current->index : -1; }
    std::uint64_t FrameCount() const override { return m_Info.frameCount; }
    double FrameRate() const override { return m_Info.frameRate; }
    int AudioTrackCount() const override { return m_Opened ? m_Info.audioTracks : 0; }
    VideoFrame const* CurrentFrame() const override { return m_Current.get(); }

    void Update() override;
    void OnDestroy() override;

private:
    void OnOpened(VideoInfo const& info);
    void OnFirstFrame();
    void OnSeekDone();
    void OnFailed(std::string const& message);
    void SetStreamsPaused(bool paused);
    void DetachStreams();
    void DropSound();
    bool SoundClock(double& time) const;
    void PresentDueFrame();

    std::unique_ptr<VideoDecoder> m_Decoder;
    struct Route {
        std::shared_ptr<AudioStream> stream;
        Ref<AudioSource> target;
    };
    std::vector<Route> m_Routes;
    VideoInfo m_Info;
    std::unique_ptr<VideoFrame> m_Current;

    bool m_Opened { false };
    bool m_Prepared { false };
    bool m_PlayRequested { false };
    bool m_Playing { false };
    bool m_PlayedOnce { false };
    bool m_StartRaised { false };
    bool m_Ended { false };
    bool m_Seeking { false };
    bool m_SoundDropped { false };
    double m_Clock { 0 };      // running time: rises across loops
    double m_SoundBase { 0 };  // running time at which the sound streams' consumed count was 0
    int m_Loops { 0 };
};

}
