#pragma once

namespace engine {

// The one format that flows through the mixer: interleaved 32-bit float stereo at 48 kHz. Clips and
// streams are converted to it once, when decoded, so the mixing loop resamples only for a source's pitch.
inline constexpr int kOUTPUT_SAMPLE_RATE = 48000;
inline constexpr int kOUTPUT_CHANNELS = 2;

}
