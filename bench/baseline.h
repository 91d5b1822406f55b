#pragma once
// The baselines: plain libavformat/libavcodec with no cache, measured in the same run as the
// engine. Every decoded frame is converted to RGB32 at source size, as a player must before it
// can show it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelmor::bench {

// What the whole process used from one moment to another, all its threads (ended ones too).
struct ProcessUse {
    double userSeconds = 0;
    double kernelSeconds = 0;
    long long minorFaults = 0;  // pages mapped on first touch, most of them memory never used

    double seconds() const { return userSeconds + kernelSeconds; }  // on a CPU, all threads
    double kernelPercent() const { return seconds() > 0 ? 100 * kernelSeconds / seconds() : 0; }
};
ProcessUse processUse();                        // from the process's start to now
ProcessUse useSince(const ProcessUse& before);  // from `before` to now

// Key frames (display indexes) and frame count of a file: from an AVI file's index, and from
// the presentation times of all the packets of an MP4/MOV or Matroska file.
struct FileIndex {
    std::vector<int> keys;
    std::vector<std::int64_t> keyTimes;  // per key, the timestamp av_seek_frame() takes
    int frames = 0;
};
FileIndex readIndex(const std::string& path);

// One decoder with `threads` threads (0: FFmpeg's choice, all cores) decodes every frame in
// order; conversion uses slice threads on every core. Frames per second.
double plainForwardFps(const std::string& path, int threads = 0);

// `decoders` decoders of `threadsEach` threads take GOPs from a shared queue (the last GOP
// first, as a reverse play would) and decode and convert each whole; frames per second.
double plainGopsFps(const std::string& path, int decoders, int threadsEach);

// The fastest plain strategy on this machine: one frame-threaded decoder forward, one
// single-threaded decoder per core on separate GOPs, or two decoders of three threads each.
// Within `memoryBytes` (0: any), a strategy on GOPs runs no more decoders than that memory
// holds GOPs of decoded frames (planar YUV 4:2:0, as a reverse play must hold them), at least
// one, and shares the cores among them.
struct BestPlain {
    double fps = 0;
    std::string name;
    int decoders = 0;  // of the strategy on GOPs
    ProcessUse use;    // of its run
};
BestPlain bestPlainFps(const std::string& path, std::size_t memoryBytes = 0);

// Cores this process may run on (its affinity), the count every baseline sizes itself by.
int usableCores();

// Exact seek the naive way: seek to the keyframe at or before the target, decode forward until
// the target comes out (all threads), convert it. One instance per file.
class NaiveSeeker {
  public:
    explicit NaiveSeeker(const std::string& path);
    ~NaiveSeeker();
    bool ok() const;
    // Milliseconds to decode frame `target` from scratch.
    double seekMs(int target);

  private:
    struct Impl;
    Impl* impl_;
};

}  // namespace zelmor::bench
