#pragma once
// The baseline: plain libavformat/libavcodec with the engine's decoder threading, no cache.
#include <string>

namespace zelmor::bench {

// Decodes every frame in order; frames per second.
double plainForwardFps(const std::string& path, int* frames);

// Exact seek the naive way: seek to the keyframe at or before the target, decode forward until
// the target comes out. One instance per file.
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
