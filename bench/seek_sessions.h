#pragma once
// Exact seeks measured the way a user makes them: within one open file, the engine and the
// naive seeker side by side, each opened and shown frame 0 first, target by target in turn.
// A target whose GOP this open engine has decoded already (a seek fills its GOP and the one
// before it while the player stands on it) would be a cache hit, not a seek: both sides then
// open the file afresh first, so both always see the same opens and the same seeks.
#include <string>
#include <vector>

#include "baseline.h"

namespace zelmor::bench {

struct SeekTimes {
    std::vector<double> engine;  // ms per target, seek() to picture
    std::vector<double> naive;   // ms per target, keyframe to converted frame
    int opens = 0;               // files opened by each side
};

// Seeks to each of `targets` in turn.
SeekTimes seekSessions(const std::string& path, const FileIndex& index,
                       const std::vector<int>& targets);

// For each of `from`: both sides show it (untimed), then step back to from - 1 (timed).
SeekTimes stepBackSessions(const std::string& path, const FileIndex& index,
                           const std::vector<int>& from);

// Targets for cold seeks on an intra-only file: `count` frames drawn by `random` in
// [low, high], none next to another (each seek also decodes the frame before it).
template <class Random>
std::vector<int> spreadTargets(Random& random, int low, int high, int count);

}  // namespace zelmor::bench

#include <random>

namespace zelmor::bench {
template <class Random>
std::vector<int> spreadTargets(Random& random, int low, int high, int count) {
    std::uniform_int_distribution<int> any(low, high);
    std::vector<int> out;
    for (int tries = 0; static_cast<int>(out.size()) < count && tries < 100 * count; ++tries) {
        const int t = any(random);
        bool near = false;
        for (int u : out) near = near || std::abs(u - t) <= 2;
        if (!near) out.push_back(t);
    }
    return out;
}
}  // namespace zelmor::bench
