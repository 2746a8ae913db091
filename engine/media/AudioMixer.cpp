/*
 * Queues playback commands from the main thread and applies them on the mixing thread, where the
 * sounding voices are summed into each output block. The public calls build a Command and hand it
 * to Submit; nothing takes effect until a later Mix runs Exchange and then Apply, in order of
 * submission. The lists of commands and of released objects change places by swapping under
 * m_Mutex, so payloads travel back to the main thread. CollectGarbage has to run regularly: once
 * something was handed back, Exchange passes on no new commands until it has been collected.
 */
#include "engine/media/AudioMixer.h"

#include "engine/media/AudioFormat.h"

#include <algorithm>

namespace engine {

namespace {

// Room kept in the mixing side's lists, so that ordinary use never makes them grow on the audio thread.
constexpr std::size_t kRESERVED_CHANNELS = 64;
constexpr std::size_t kRESERVED_COMMANDS = 256;
constexpr std::size_t kRESERVED_GRAVEYARD = 1024;
// Apply uses this capacity as a limit too: a one-shot that finds the list full is dropped.
constexpr std::size_t kRESERVED_ONE_SHOTS = 32;

}

// The three command lists are reserved alike because Exchange rotates their buffers, so each
// buffer serves in every role in turn.
AudioMixer::AudioMixer()
{
    m_Pending.reserve(kRESERVED_COMMANDS);
    m_Returned.reserve(kRESERVED_COMMANDS);
    m_Inbox.reserve(kRESERVED_COMMANDS);
    m_Channels.reserve(kRESERVED_CHANNELS);
    m_Graveyard.reserve(kRESERVED_GRAVEYARD);
    m_Collected.reserve(kRESERVED_GRAVEYARD);
}

AudioMixer::~AudioMixer() = default;

// Numbering and queueing happen under one lock, so the order of the queue is the order of the
// serials. The count is shared by all channels and starts at 1, which leaves 0 free to mean no
// command.
std::uint32_t AudioMixer::Submit(Command command)
{
    std::lock_guard lock(m_Mutex);
    command.serial = ++m_NextSerial;
    std::uint32_t const serial = command.serial;
    m_Pending.push_back(std::move(command));
    return serial;
}

std::shared_ptr<AudioMixer::Channel> AudioMixer::CreateChannel(std::string name)
{
    auto channel = std::make_shared<Channel>(std::move(name));
    Submit({ .kind = CommandKind::Add, .channel = channel });
    return channel;
}

void AudioMixer::RemoveChannel(std::shared_ptr<Channel> const& channel)
{
    Submit({ .kind = CommandKind::Remove, .channel = channel });
}

std::uint32_t AudioMixer::Play(std::shared_ptr<Channel> const& channel, std::shared_ptr<AudioClip const> clip, std::uint64_t startFrame, bool loop)
{
    return Submit({ .kind = CommandKind::Play, .channel = channel, .clip = std::move(clip), .frame = startFrame, .flag = loop });
}

std::uint32_t AudioMixer::SetPaused(std::shared_ptr<Channel> const& channel, bool paused)
{
    return Submit({ .kind = paused ? CommandKind::Pause : CommandKind::Resume, .channel = channel });
}

std::uint32_t AudioMixer::Stop(std::shared_ptr<Channel> const& channel)
{
    return Submit({ .kind = CommandKind::Stop, .channel = channel });
}

std::uint32_t AudioMixer::SetPosition(std::shared_ptr<Channel> const& channel, std::uint64_t frame)
{
    return Submit({ .kind = CommandKind::Position, .channel = channel, .frame = frame });
}

std::uint32_t AudioMixer::SetLoop(std::shared_ptr<Channel> const& channel, bool loop)
{
    return Submit({ .kind = CommandKind::Loop, .channel = channel, .flag = loop });
}

std::uint32_t AudioMixer::SetGain(std::shared_ptr<Channel> const& channel, float volume, bool mute)
{
    return Submit({ .kind = CommandKind::Gain, .channel = channel, .value = volume, .flag = mute });
}

std::uint32_t AudioMixer::SetPitch(std::shared_ptr<Channel> const& channel, float pitch)
{
    return Submit({ .kind = CommandKind::Pitch, .channel = channel, .value = pitch });
}

std::uint32_t AudioMixer::PlayOneShot(std::shared_ptr<Channel> const& channel, std::shared_ptr<AudioClip const> clip, float scale)
{
    return Submit({ .kind = CommandKind::OneShot, .channel = channel, .clip = std::move(clip), .value = scale });
}

std::uint32_t AudioMixer::AttachStream(std::shared_ptr<Channel> const& channel, std::shared_ptr<AudioStream> stream)
{
    return Submit({ .kind = CommandKind::Attach, .channel = channel, .stream = std::move(stream) });
}

std::uint32_t AudioMixer::DetachStream(std::shared_ptr<Channel> const& channel, std::shared_ptr<AudioStream> const& stream)
{
    return Submit({ .kind = CommandKind::Detach, .channel = channel, .stream = stream });
}

void AudioMixer::CollectGarbage()
{
    std::vector<Command> returned;
    std::vector<std::shared_ptr<void const>> collected;
    {
        std::lock_guard lock(m_Mutex);
        returned.swap(m_Returned);
        collected.swap(m_Collected);
        // The swap leaves lists without capacity behind. Unless it is restored here, Exchange
        // would hand the mixing side a graveyard with no room, and Retire would release its
        // objects on the audio thread.
        m_Returned.reserve(kRESERVED_COMMANDS);
        m_Collected.reserve(kRESERVED_GRAVEYARD);
    }
    // Destroyed here, outside the lock and on the main thread.
}

void AudioMixer::Exchange()
{
    std::unique_lock lock(m_Mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    // Only when the main thread has taken the previous hand-back, so that nothing here allocates or frees.
    if (m_Returned.empty() && m_Collected.empty()) {
        // Mix has applied the whole inbox by now, so it can go back as it is. The order of the
        // swaps matters: the inbox first takes the empty returned list, then trades it for the
        // pending commands, and so Submit gets an empty list that kept its capacity.
        m_Returned.swap(m_Inbox);
        m_Collected.swap(m_Graveyard);
        m_Inbox.swap(m_Pending);
        m_InboxApplied = 0;
    }
}

AudioMixer::ChannelState* AudioMixer::Find(Channel const* channel)
{
    for (auto& state : m_Channels) {
        if (state.shared.get() == channel)
            return &state;
    }
    return nullptr;
}

void AudioMixer::Retire(std::shared_ptr<void const> object)
{
    if (!object)
        return;
    if (m_Graveyard.size() < m_Graveyard.capacity())
        m_Graveyard.push_back(std::move(object));
    // Past the reserve the object is simply released here; that needs hundreds of releases in one frame.
}

// The time is that of the first sample of the block being mixed, since Mix adds the block's frames
// to the clock only at its end: after ten blocks of 480 frames, a voice starting in the next is
// reported at 4800 / 48000 = 0.1 s.
void AudioMixer::Report(ChannelState const& state, std::string const& clip, float volume, bool oneShot) const
{
    if (!m_StartObserver)
        return;
    m_StartObserver({ clip, state.shared->name, state.mute ? 0.0f : volume,
        static_cast<double>(MixedFrames()) / kOUTPUT_SAMPLE_RATE, oneShot });
}

void AudioMixer::Apply(Command& command)
{
    if (command.kind == CommandKind::Add) {
        ChannelState state;
        state.shared = command.channel;
        state.oneShots.reserve(kRESERVED_ONE_SHOTS);
        state.streams.reserve(3);
        m_Channels.push_back(std::move(state));
        return;
    }
    ChannelState* state = Find(command.channel.get());
    if (!state)
        return;
    state->serial = command.serial;
    switch (command.kind) {
    case CommandKind::Add:
        break;
    case CommandKind::Remove: {
        // What the state holds goes to the graveyard before the slot is overwritten; otherwise the
        // assignment could drop a last reference here. The last channel then fills the gap.
        Retire(std::move(state->clip));
        for (auto& shot : state->oneShots)
            Retire(std::move(shot.clip));
        for (auto& stream : state->streams)
            Retire(std::move(stream));
        Retire(std::move(state->shared));
        std::size_t const index = static_cast<std::size_t>(state - m_Channels.data());
        m_Channels[index] = std::move(m_Channels.back());
        m_Channels.pop_back();
        return;
    }
    case CommandKind::Play:
        Retire(std::move(state->clip));
        state->clip = std::move(command.clip);
        // A start past the end is held at the end: frame 60000 in a clip of 48000 frames becomes
        // 48000. Mixing then wraps to the first frame if the clip loops and ends the voice if not.
        state->cursor = { state->clip ? std::min<std::size_t>(command.frame, state->clip->FrameCount()) : 0, 0 };
        state->loop = command.flag;
        state->playing = state->clip != nullptr;
        state->paused = false;
        if (state->clip)
            Report(*state, state->clip->Name(), state->volume, false);
        break;
    case CommandKind::Pause:
        state->paused = true;
        break;
    case CommandKind::Resume:
        state->paused = false;
        break;
    // The clip stays set, but only a new Play starts it again; attached streams are left alone.
    case CommandKind::Stop:
        state->playing = false;
        state->paused = false;
        state->cursor = {};
        for (auto& shot : state->oneShots)
            Retire(std::move(shot.clip));
        state->oneShots.clear();
        break;
    case CommandKind::Position:
        state->cursor = { state->clip ? std::min<std::size_t>(command.frame, state->clip->FrameCount()) : 0, 0 };
        break;
    case CommandKind::Loop:
        state->loop = command.flag;
        break;
    case CommandKind::Gain:
        state->volume = command.value;
        state->mute = command.flag;
        break;
    case CommandKind::Pitch:
        state->pitch = command.value;
        break;
    case CommandKind::OneShot:
        if (command.clip && state->oneShots.size() < state->oneShots.capacity()) {
            Report(*state, command.clip->Name(), state->volume * command.value, true);
            state->oneShots.push_back({ std::move(command.clip), {}, command.value });
        }
        break;
    case CommandKind::Attach:
        if (command.stream && std::find(state->streams.begin(), state->streams.end(), command.stream) == state->streams.end()
            && state->streams.size() < state->streams.capacity())
            state->streams.push_back(command.stream);
        break;
    case CommandKind::Detach:
        for (auto it = state->streams.begin(); it != state->streams.end(); ++it) {
            if (*it == command.stream) {
                Retire(std::move(*it));
                state->streams.erase(it);
                break;
            }
        }
        break;
    }
}

static_assert(kOUTPUT_CHANNELS == 2, "the resampling below mixes a left and a right sample per frame");

bool AudioMixer::MixVoice(AudioClip const& clip, Cursor& cursor, double pitch, bool loop, float gain, float* out, std::size_t frames)
{
    float const* samples = clip.Samples();
    std::size_t const length = clip.FrameCount();
    // A looping clip without frames would keep the copy loop below at runs of 0 for ever, and the
    // modulo further down would divide by zero.
    if (length == 0)
        return false;
    if (pitch == 1.0 && cursor.fraction == 0.0) {
        // The clip's own samples, copied in runs up to its end.
        std::size_t done = 0;
        while (done < frames) {
            if (cursor.frame >= length) {
                if (!loop)
                    return false;
                cursor.frame = 0;
            }
            // Example with a looping clip of 1000 frames, the cursor at 900 and 480 frames wanted:
            // the first run is 100, the cursor wraps to 0, the second run is 380 and the cursor
            // stays at 380. Without loop the voice ends after the first 100, leaving the rest of
            // out as it was.
            std::size_t const run = std::min(frames - done, length - cursor.frame);
            float const* source = samples + cursor.frame * kOUTPUT_CHANNELS;
            float* target = out + done * kOUTPUT_CHANNELS;
            for (std::size_t i = 0; i < run * kOUTPUT_CHANNELS; ++i)
                target[i] += source[i] * gain;
            cursor.frame += run;
            done += run;
        }
        return loop || cursor.frame < length;
    }
    if (pitch <= 0.0)
        return true; // held where it is, silent
    // Resampled: each output frame lies between two frames of the clip, weighed by the distance to each.
    // The cursor carries over from block to block and across a change of pitch, so the wave stays whole.
    // Past the last frame comes the first again when looping, else silence.
    std::size_t frame = cursor.frame;
    double fraction = cursor.fraction;
    for (std::size_t i = 0; i < frames; ++i) {
        if (frame >= length) {
            if (!loop) {
                cursor = { length, 0 };
                return false;
            }
            // A modulo and not a reset to 0, because one step can pass the end of a short clip
            // more than once: frame 9 in a clip of 4 becomes 1.
            frame %= length;
        }
        float const* a = samples + frame * kOUTPUT_CHANNELS;
        float const* b = frame + 1 < length ? a + kOUTPUT_CHANNELS : loop ? samples : nullptr;
        auto const t = static_cast<float>(fraction);
        float const left = b ? a[0] + (b[0] - a[0]) * t : a[0] * (1 - t);
        float const right = b ? a[1] + (b[1] - a[1]) * t : a[1] * (1 - t);
        out[i * kOUTPUT_CHANNELS] += left * gain;
        out[i * kOUTPUT_CHANNELS + 1] += right * gain;
        // With a pitch of 1.5 from frame 10, the clip is read at 10, 11.5 and 13: 0 + 1.5 gives
        // one whole frame with 0.5 left over, then 0.5 + 1.5 gives two whole frames with 0 left.
        fraction += pitch;
        auto const whole = static_cast<std::size_t>(fraction);
        frame += whole;
        fraction -= static_cast<double>(whole);
    }
    cursor = { frame, fraction };
    return loop || frame < length;
}

void AudioMixer::MixChannel(ChannelState& state, float* out, std::size_t frames)
{
    // Mute only zeroes the gain, so voices keep advancing and are in the right place when the
    // sound returns.
    float const gain = state.mute ? 0.0f : state.volume;
    if (state.playing && !state.paused && state.clip)
        state.playing = MixVoice(*state.clip, state.cursor, state.pitch, state.loop, gain, out, frames);
    if (!state.paused) {
        // The last shot takes the place of an ended one, so i advances only when the shot stays;
        // otherwise the moved one would miss this block.
        for (std::size_t i = 0; i < state.oneShots.size();) {
            OneShot& shot = state.oneShots[i];
            if (!MixVoice(*shot.clip, shot.cursor, state.pitch, false, gain * shot.scale, out, frames)) {
                Retire(std::move(shot.clip));
                state.oneShots[i] = std::move(state.oneShots.back());
                state.oneShots.pop_back();
            } else {
                ++i;
            }
        }
    }
    // Streams get the channel's gain but are mixed even while it is paused, and its pitch is not
    // passed to them.
    for (auto const& stream : state.streams)
        stream->MixInto(out, frames, gain);

    state.shared->position.store(state.cursor.frame, std::memory_order_release);
    state.shared->voiceActive.store(state.playing && !state.paused, std::memory_order_release);
    state.shared->oneShots.store(static_cast<int>(state.oneShots.size()), std::memory_order_release);
    // Stored last, with release order: a reader that sees a serial here through an acquire load
    // also sees the position, voice and one-shot count that result from that command.
    state.shared->applied.store(state.serial, std::memory_order_release);
}

void AudioMixer::Mix(float* out, std::size_t frames)
{
    Exchange();
    for (; m_InboxApplied < m_Inbox.size(); ++m_InboxApplied)
        Apply(m_Inbox[m_InboxApplied]);
    // Applied commands keep their payloads until the hand-back, so releasing them frees nothing here.

    std::fill_n(out, frames * kOUTPUT_CHANNELS, 0.0f);
    for (auto& state : m_Channels)
        MixChannel(state, out, frames);
    // Voices that are fine alone can add up beyond the range: 0.8 and 0.7 on the same sample make
    // 1.5, which becomes 1.
    for (std::size_t i = 0; i < frames * kOUTPUT_CHANNELS; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    m_MixedFrames.fetch_add(frames, std::memory_order_acq_rel);
}

}
