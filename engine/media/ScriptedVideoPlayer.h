#pragma once

#include "engine/media/VideoPlayer.h"

namespace engine {

// A video player without media, for tests that need exact timing: its clip has a set length, frame rate
// and track count, preparing and seeking take a set number of frames, and its clock moves by the frame's
// unscaled time times the playback speed. Events are raised from its update, one frame after the cause
// at the earliest, as the real player's are.
class ScriptedVideoPlayer final : public VideoPlayer {
public:
    struct Script {
        double length { 10 };
        double frameRate { 30 };
        int audioTracks { 3 };
        int prepareFrames { 1 };  // updates from Prepare to prepareCompleted
        int seekFrames { 1 };     // updates from SetTime to seekCompleted
        bool failPrepare { false };
    };

    void SetScript(Script script) { m_Script = script; }
    Script const& GetScript() const { return m_Script; }
    // Prepares that were begun (a new source needs a new one).
    int PrepareCount() const { return m_PrepareCount; }

    void Prepare() override;
    bool IsPrepared() const override { return m_Prepared; }
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsPlaying() const override { return m_Playing; }
    bool IsPaused() const override { return m_Prepared && !m_Playing && m_PlayedOnce; }
    double Time() const override { return m_Time; }
    void SetTime(double seconds) override;
    double Length() const override { return m_Prepared ? m_Script.length : 0; }
    std::int64_t Frame() const override;
    std::uint64_t FrameCount() const override;
    double FrameRate() const override { return m_Prepared ? m_Script.frameRate : 0; }
    int AudioTrackCount() const override { return m_Prepared ? m_Script.audioTracks : 0; }

    void Update() override;

private:
    Script m_Script;
    bool m_Preparing { false };
    bool m_Prepared { false };
    bool m_PlayRequested { false };
    bool m_Playing { false };
    bool m_PlayedOnce { false };
    bool m_StartRaised { false };
    int m_FramesLeft { 0 };
    int m_SeekFramesLeft { -1 };
    double m_Time { 0 };
    int m_PrepareCount { 0 };
};

}
