#include "paced_reverse.h"

#include <algorithm>

namespace zelmor::media {

Want pacedReverseWant(int frame, int to, std::chrono::nanoseconds period, DecoderPool& decoders,
                      const FrameCache& cache, int* holeOut) {
    Want want{frame, -1, 1, false};
    // Compact copies, each mapped on its own, let memory follow the frames held when decoders
    // alternate GOPs: a decoder's pictures beyond FrameMemory's spare blocks go back to the
    // heap arenas of its frame threads, which keep them. An intra-only play holds a few
    // frames, and copying each cost its first picture as much as decoding it (a 640x480
    // uncompressed frame: 0.5 ms); a decoder alone reuses its own buffers as the play frees
    // them, and copying on its thread would hold back the packets its frame threads wait for.
    want.compact = !decoders.intraOnly() && decoders.size() > 1;
    want.segmentFirst = true;
    int hole = frame;
    while (hole >= to && (cache.contains(hole) || cache.isBad(hole))) --hole;
    if (holeOut) *holeOut = std::max(hole, to - 1);
    want.segmentAnyGop = hole == frame && !decoders.intraOnly();
    if (hole < to) {
        want.count = frame - to + 1;
        return want;
    }
    // Never a GOP below the one before the GOP shown while that would hold more frames than
    // the GOP shown has: a GOP before that is shorter (an encoder's key frame at a scene cut)
    // is shown sooner than the GOP below it can be decoded.
    const auto [shownFirst, shownEnd] = decoders.gopRange(frame);
    const int beforeFirst = shownFirst > 0 ? decoders.gopRange(shownFirst - 1).first : 0;
    if (hole < beforeFirst && frame - hole > shownEnd - shownFirst) {
        want.count = frame - hole;
        return want;
    }
    const double perFrame = decoders.secondsPerFrame();
    const double seconds = std::chrono::duration<double>(period).count();
    const int first = decoders.gopRange(hole).first;
    const double pass = perFrame * (hole - first + 1);
    const double left = seconds * (frame - hole);
    const double margin = std::chrono::duration<double>(kLeadMargin).count();
    if (perFrame > 0 && left > kLeadFactor * pass + margin) {
        want.count = frame - hole;  // the frames cached: nothing to decode yet
        return want;
    }
    want.count = frame - hole + 1;
    want.halfGopBelow = seconds / 3;
    return want;
}

}  // namespace zelmor::media
