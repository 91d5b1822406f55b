#pragma once
// Measurements of the engine on one file, each on a fresh engine with the steady clock.
#include <memory>
#include <string>
#include <vector>

#include "baseline.h"

namespace zelmor::bench {

// CPU seconds a group of this process's threads (by name) spent during a measure, and the
// pages they mapped on first touch. FFmpeg's frame threads take the name of the thread that
// opened their decoder.
struct ThreadCpu {
    std::string name;
    int threads = 0;
    double seconds = 0;
    long long minorFaults = 0;
};

// Untimed plays (no pacing): frames per second from play() to completion. *cpu, when given,
// receives the CPU time of each group of threads during the play, *wallSeconds its length and
// *use what the whole process used during it.
double engineForwardFps(const std::string& path, std::vector<ThreadCpu>* cpu = nullptr,
                        double* wallSeconds = nullptr, ProcessUse* use = nullptr);
double engineReverseFps(const std::string& path, std::vector<ThreadCpu>* cpu = nullptr,
                        double* wallSeconds = nullptr, ProcessUse* use = nullptr);

// The engine's frame budget for a file, in bytes, as this process would size it.
std::size_t engineFrameBudget(const std::string& path);

// One engine with a file open, as a user has it: opened and shown frame `first` (0: as the
// player does on opening) on construction, then seek after seek.
class EngineSeeker {
  public:
    explicit EngineSeeker(const std::string& path, int first = 0);
    ~EngineSeeker();
    bool ok() const;
    // Milliseconds from seek(target) to the target's picture.
    double seekMs(int target);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Seeks into the GOP of a first seek once it has been decoded; milliseconds each.
std::vector<double> repeatedSeekMs(const std::string& path, int first,
                                   const std::vector<int>& targets);

// Steps by `by` frames from each frame of `from` (a fresh engine each, shown `from` first, then
// left alone for pauseMs): milliseconds from seek(from + by) to its picture.
std::vector<double> stepMs(const std::string& path, const std::vector<int>& from, int by,
                           int pauseMs);

// Seek play: one second after a first seek to `start`, a seek every 12.5 ms by `step`; share
// of ticks whose picture came within its period. *late counts ticks this program itself
// issued late. *trace, when given, receives each counted tick's latency in ms (-1: never
// shown).
double seekPlayShare(const std::string& path, int start, int step, int ticks, int* late,
                     std::vector<double>* trace = nullptr);

// A device play from `from` to `to` at `fps`, started pauseMs after `from` was shown, timed
// from play().
//
// Two counts of the frames on time. `firstSchedule`: frame n is on time when it is shown within
// n + 1 periods of play(), so one stall makes every later frame late, however smoothly the play
// goes on after it. `share` counts what a viewer sees: the schedule starts at play() the same
// way, but a picture that comes late moves it on (frame n + 1 is then due within two periods
// of it, as frame 1 is from play()), and a picture late by k periods counts as k frames late:
// the periods the picture stood still when it should have moved. Frames never shown are late.
struct PacedPlay {
    double firstMs = 0;        // play() to the first picture that changes the screen
    double share = 0;          // as a viewer sees it, of all the play's frames
    double firstSchedule = 0;  // on the schedule fixed at play(), of all the play's frames
    double maxGapMs = 0;       // longest time between two successive pictures (play() first)
    struct Stall {
        int index;     // the frame that came late
        double gapMs;  // since the picture before it (or play())
    };
    std::vector<Stall> stalls;  // gaps over two periods
};
PacedPlay pacedPlay(const std::string& path, int from, int to, double fps, int pauseMs);

// Milliseconds from open() to the picture of frame 0, in this process.
double openToFirstFrameMs(const std::string& path);

// Peak resident memory in MiB of this process while playing from `from` to `to` (fps 0:
// untimed); *budgetMiB receives the engine's frame budget for the file.
double peakRssPlayMiB(const std::string& path, int from, int to, double fps, double* budgetMiB);

// A loop: a paced play from `from` to `to` at `fps`, played again from `from` the moment it
// completes. `tell`: the first play says where its repeat starts (MediaEngine::play's repeat).
struct LoopWrap {
    double wrapMs = 0;    // from the first play's last picture to the repeat's first
    double maxGapMs = 0;  // longest time between two pictures from there to a second in
    double peakMiB = 0;   // peak resident memory of the process during the plays
};
LoopWrap loopWrap(const std::string& path, int from, int to, double fps, bool tell);
// A looping seek play's wrap, as the player does it: after a 1 s stand on `from`, ticks of
// `step` frames at 80 a second until past `to`, then a plain seek back to `from` on the next
// tick. Returns the ms from that seek to its picture. `tell`: each tick names `from` as where
// the play wraps to (MediaEngine::seekStep()).
double seekPlayWrapMs(const std::string& path, int from, int to, int step, bool tell);

}  // namespace zelmor::bench
