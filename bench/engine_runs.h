#pragma once
// Measurements of the engine on one file, each on a fresh engine with the steady clock.
#include <string>
#include <vector>

namespace zelmor::bench {

// Untimed plays (no pacing): frames per second from play() to completion.
double engineForwardFps(const std::string& path);
double engineReverseFps(const std::string& path);

// Cold exact seeks: a fresh engine per target, opened and shown its first frame (idle: and
// left to fill that frame's GOP); milliseconds from seek() to the target's picture.
std::vector<double> engineSeekMs(const std::string& path, const std::vector<int>& targets,
                                 bool idle = false);

// Seeks into the GOP of a first seek once it has been decoded; milliseconds each.
std::vector<double> repeatedSeekMs(const std::string& path, int first,
                                   const std::vector<int>& targets);

// Seek play, one second after a first seek to `start` (-1: the last frame): a seek every
// 12.5 ms by `step`; share of ticks whose picture came within its
// period. `ticks` seeks from `start`; *late counts ticks this program itself issued late.
// *trace, when given, receives each counted tick's latency in ms (-1: never shown).
double seekPlayShare(const std::string& path, int start, int step, int ticks, int* late,
                     std::vector<double>* trace = nullptr);

// Device play at 80 fps from `from` to `to`; share of frames shown within their period of the
// ideal schedule.
double realTimePlayShare(const std::string& path, int from, int to);

// Milliseconds from open() to the picture of frame 0 (best of three).
double openToFirstFrameMs(const std::string& path);

// Peak resident memory in MiB while playing the whole file backwards, untimed.
double peakRssReverseMiB(const std::string& path, double* budgetMiB);

}  // namespace zelmor::bench
