#pragma once
// Picture against sound over a long play of a generated file whose frames flash white once a
// second while its sound clicks at the same moment.
#include <string>
#include <vector>

namespace zelmor::bench {

struct SyncFigures {
    std::string error;              // "" when the run happened
    std::vector<double> offsetsMs;  // per flash: picture shown minus click heard
    int pictures = 0;               // pictures delivered
    int dropped = 0;                // frames the play passed over
    // PulseAudio: the null sink's latency during the play; its monitor records each sample
    // that long before the sink reports it heard.
    double sinkLatencyMs = -1;
    // Recordings: seconds of samples recorded, and seconds of the steady clock they took.
    double recordedSeconds = 0, recordingSeconds = 0;
    double sampleClockPpm = 0;  // the sink's sample clock against the steady clock (ppm slower)
};

// Plays `path` (generated with flashes at `rateNum` fps) from start to end with the sound on
// a null sink paced by the steady clock, or through Qt Multimedia into a PulseAudio null sink
// of its own, recorded from its monitor. `stress`: every 20 s the picture is converted to
// 3840 x 2160 for 2 s, so that frames come late.
SyncFigures nullSinkSync(const std::string& path, int frames, bool stress);
SyncFigures pulseSync(const std::string& path, int frames, bool stress);

}  // namespace zelmor::bench
