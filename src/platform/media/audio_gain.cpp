/*
 * Turns a volume into a gain and fades samples towards it in place. GainRamp keeps its current
 * gain between calls, so a fade carries on across chunk boundaries.
 */
#include "audio_gain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zelmor::media {

double volumeGain(int volume) {
    const double v = std::clamp(volume, 0, 1000) / 1000.0;
    return v * v * v;
}

void GainRamp::apply(char* data, std::size_t frames, int channels, bool floatSamples) {
    const double step = 1.0 / kRampFrames;
    for (std::size_t f = 0; f < frames; ++f) {
        if (current_ != target_) {
            // The clamp lands exactly on the target, which the comparisons with target_ and 1.0
            // rely on: 1 to 0.125 takes 386 frames.
            current_ = current_ < target_ ? std::min(target_, current_ + step)
                                          : std::max(target_, current_ - step);
        }
        const double g = current_;
        if (g == 1.0) continue;
        for (int c = 0; c < channels; ++c) {
            const std::size_t i = f * static_cast<std::size_t>(channels) + c;
            if (floatSamples) {
                float s;
                // Copied through memcpy because a char buffer promises no alignment for float or
                // int16_t.
                std::memcpy(&s, data + i * 4, 4);
                s = static_cast<float>(s * g);
                std::memcpy(data + i * 4, &s, 4);
            } else {
                int16_t s;
                std::memcpy(&s, data + i * 2, 2);
                s = static_cast<int16_t>(std::lround(s * g));
                std::memcpy(data + i * 2, &s, 2);
            }
        }
    }
}

}  // namespace zelmor::media
