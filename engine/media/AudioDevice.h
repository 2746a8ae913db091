#pragma once

namespace engine {

class AudioMixer;

// An audio output that pulls mixed blocks from the mixer: the sound card on the desktop, or the headless
// device that mixes in step with the engine clock.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual char const* Name() const = 0;
    // Begins pulling from mixer; false when the output cannot be opened (the reason is logged).
    virtual bool Start(AudioMixer& mixer) = 0;
    virtual void Stop() = 0;
    // Once per frame with the frame's unscaled seconds; devices without their own clock mix here.
    virtual void Advance(double seconds) { (void)seconds; }
    // Seconds between a sample being mixed and being heard.
    virtual double Latency() const { return 0; }
};

}
