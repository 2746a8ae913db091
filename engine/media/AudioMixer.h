#pragma once

#include "engine/media/AudioClip.h"
#include "engine/media/AudioStream.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The mixer of all sources. The main thread sends commands; the device's thread mixes. The two meet only
// in a short try-lock exchange at the start of each mixed block, so the audio thread never waits: when the
// lock is busy it mixes with what it has and picks the commands up one block later. Objects the mixing
// side lets go of are handed back and freed on the main thread, so the audio thread never frees memory.
class AudioMixer {
public:
    // What one source looks like from both sides. The name is fixed at creation; the rest is written by
    // the mixing side and read by the main thread.
    struct Channel {
        explicit Channel(std::string channelName) : name(std::move(channelName)) { }
        std::string const name;
        std::atomic<std::uint64_t> position { 0 };   // frame of the main voice in its clip
        std::atomic<std::uint32_t> applied { 0 };    // serial of the last command the mixer applied
        std::atomic<bool> voiceActive { false };     // the main voice is playing (not paused, not ended)
        std::atomic<int> oneShots { 0 };             // one-shots sounding
    };

    // A voice that started sounding, reported to the start observer (the headless device records them).
    struct VoiceStart {
        std::string clip;
        std::string source;
        float volume { 1 };   // the source's volume times the shot's scale; 0 when muted
        double time { 0 };    // device time of its first sample, seconds
        bool oneShot { false };
    };

    AudioMixer();
    ~AudioMixer();

    AudioMixer(AudioMixer const&) = delete;
    AudioMixer& operator=(AudioMixer const&) = delete;

    // Main thread.
    std::shared_ptr<Channel> CreateChannel(std::string name);
    void RemoveChannel(std::shared_ptr<Channel> const& channel);
    // Each returns the command's serial; the channel's `applied` reaches it once the mixer has it.
    std::uint32_t Play(std::shared_ptr<Channel> const& channel, std::shared_ptr<AudioClip const> clip, std::uint64_t startFrame, bool loop);
    std::uint32_t SetPaused(std::shared_ptr<Channel> const& channel, bool paused);
    std::uint32_t Stop(std::shared_ptr<Channel> const& channel);
    std::uint32_t SetPosition(std::shared_ptr<Channel> const& channel, std::uint64_t frame);
    std::uint32_t SetLoop(std::shared_ptr<Channel> const& channel, bool loop);
    std::uint32_t SetGain(std::shared_ptr<Channel> const& channel, float volume, bool mute);
    // Plays the channel's clip and one-shots `pitch` times as fast (and as high), from where they are.
    std::uint32_t SetPitch(std::shared_ptr<Channel> const& channel, float pitch);
    std::uint32_t PlayOneShot(std::shared_ptr<Channel> const& channel, std::shared_ptr<AudioClip const> clip, float scale);
    std::uint32_t AttachStream(std::shared_ptr<Channel> const& channel, std::shared_ptr<AudioStream> stream);
    std::uint32_t DetachStream(std::shared_ptr<Channel> const& channel, std::shared_ptr<AudioStream> const& stream);
    // Frees what the mixing side has let go of. Called once a frame.
    void CollectGarbage();

    // Called on the mixing thread with every voice that starts. Set before the device starts.
    void SetStartObserver(std::function<void(VoiceStart const&)> observer) { m_StartObserver = std::move(observer); }

    // Mixing thread: writes frames of interleaved stereo (overwriting out).
    void Mix(float* out, std::size_t frames);
    // Frames mixed since the mixer was made: the device clock.
    std::uint64_t MixedFrames() const { return m_MixedFrames.load(std::memory_order_acquire); }

private:
    enum class CommandKind : std::uint8_t { Add, Remove, Play, Pause, Resume, Stop, Position, Loop, Gain, Pitch, OneShot, Attach, Detach };
    struct Command {
        CommandKind kind {};
        std::uint32_t serial { 0 };
        std::shared_ptr<Channel> channel {};
        std::shared_ptr<AudioClip const> clip {};
        std::shared_ptr<AudioStream> stream {};
        std::uint64_t frame { 0 };
        float value { 1 };
        bool flag { false };
    };
    // Where a voice is in its clip: a whole frame and, under a pitch other than 1, the way to the next.
    struct Cursor {
        std::size_t frame { 0 };
        double fraction { 0 };
    };
    struct OneShot {
        std::shared_ptr<AudioClip const> clip;
        Cursor cursor;
        float scale { 1 };
    };
    struct ChannelState {
        std::shared_ptr<Channel> shared;
        std::shared_ptr<AudioClip const> clip;
        Cursor cursor;
        bool playing { false };
        bool paused { false };
        bool loop { false };
        float volume { 1 };
        bool mute { false };
        double pitch { 1 };
        std::vector<OneShot> oneShots;
        std::vector<std::shared_ptr<AudioStream>> streams;
        std::uint32_t serial { 0 };
    };

    std::uint32_t Submit(Command command);
    void Exchange();
    void Apply(Command& command);
    ChannelState* Find(Channel const* channel);
    void Retire(std::shared_ptr<void const> object);
    void Report(ChannelState const& state, std::string const& clip, float volume, bool oneShot) const;
    void MixChannel(ChannelState& state, float* out, std::size_t frames);
    // Adds the clip from the cursor on into out; false once a clip that does not loop has ended.
    static bool MixVoice(AudioClip const& clip, Cursor& cursor, double pitch, bool loop, float gain, float* out, std::size_t frames);

    // Shared, under m_Mutex.
    std::mutex m_Mutex;
    std::vector<Command> m_Pending;                        // main -> mixer
    std::vector<Command> m_Returned;                       // applied commands, back to main
    std::vector<std::shared_ptr<void const>> m_Collected;  // released objects, back to main
    std::uint32_t m_NextSerial { 0 };

    // Mixing side only.
    std::vector<Command> m_Inbox;
    std::size_t m_InboxApplied { 0 };
    std::vector<ChannelState> m_Channels;
    std::vector<std::shared_ptr<void const>> m_Graveyard;
    std::atomic<std::uint64_t> m_MixedFrames { 0 };
    std::function<void(VoiceStart const&)> m_StartObserver;
};

}
