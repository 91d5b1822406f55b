#pragma once
// The bytes a pool of reusable memory has handed out, and the most they have been since the
// last settle(). A pool keeps the memory given back while it and the bytes handed out stay
// within that most (keeps()): a play whose pictures rise and fall then writes the next rise
// into memory already mapped, and never holds more than its peak. Not thread-safe: under the
// pool's own lock.

#include <algorithm>
#include <cstddef>

namespace zelmor::media {

struct HeldPeak {
    std::size_t held = 0;  // bytes handed out and not yet given back
    std::size_t peak = 0;  // the most `held` has been since the last settle()

    void take(std::size_t bytes) {
        held += bytes;
        peak = std::max(peak, held);
    }
    void giveBack(std::size_t bytes) { held -= bytes; }
    // Whether `kept` bytes kept for reuse stay within the peak beside those handed out.
    bool keeps(std::size_t kept) const { return held + kept <= peak; }
    // The peak starts anew from what is held now (the player stands still).
    void settle() { peak = held; }
};

}  // namespace zelmor::media
