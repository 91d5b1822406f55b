#pragma once
// The volume of the device's sound, applied to the samples before they reach the sink, so
// that a change never touches (and never restarts) the sink.
//
// Curve: the gain of volume v (0 .. 1000) is (v / 1000)^3, the cubic curve of desktop volume
// controls: 1000 is the recorded level, 500 is 1/8 (-18.1 dB), 100 is -60 dB and 0 is digital
// silence. A change of v by the small step (10) near the top is about 0.26 dB.

#include <cstddef>

namespace zelmor::media {

double volumeGain(int volume);  // volume 0 .. 1000 (clamped)

// Scales interleaved samples by a gain that moves to a new target over kRampFrames sample
// frames, so that a change of volume is a short fade and never a click. One thread.
class GainRamp {
  public:
    static constexpr int kRampFrames = 441;  // 10 ms at 44.1 kHz

    void setTarget(double gain) { target_ = gain; }
    // At the start of a sound there is nothing to fade from: the target holds at once.
    void settle() { current_ = target_; }
    // Scales `frames` frames of `channels` samples in place (16-bit or 32-bit float).
    void apply(char* data, std::size_t frames, int channels, bool floatSamples);

  private:
    double current_ = 1.0;
    double target_ = 1.0;
};

}  // namespace zelmor::media
