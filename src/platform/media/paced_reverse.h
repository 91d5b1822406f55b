#pragma once
// What a backward play at the video's own rate or slower asks the decoders for, so that it
// holds only the frames it shows next: the rest of the GOP being shown and the part of the GOP
// before it that is being decoded, each frame freed once shown (the presenter drops it).
//
// The first frame below the one shown that is not cached (the hole) is asked for once the
// time left before it is due is no more than kLeadFactor times the time a pass takes to reach
// it from its keyframe, plus kLeadMargin, at the seconds per picture the decoders last
// measured; before that nothing is decoded (with nothing measured yet, at once). Nor while the
// hole lies below the GOP before the one shown, unless the frames held from the one shown down
// to the hole are no more than the GOP shown has: a short GOP before it (a key frame at a scene
// cut) is shown sooner than the GOP below can be decoded.
//
// When the decoder decodes a picture in under a third of the play's period (a GOP and a half
// in half the time the GOP is shown), a pass stores half a GOP, the hole and the frames just
// below it: the top half of a GOP on a first pass, the lower half on a second, so no frame is
// decoded more than twice. While the play's first frame is not shown yet (a cold start), the pass
// toward it stores only the top eighth of its GOP (Want::segmentAnyGop), whose fresh memory is
// all that picture waits on beside the decoding; the passes after it store the rest, in halves
// as above.
#include <chrono>

#include "decoder_pool.h"
#include "frame_cache.h"

namespace zelmor::media {

inline constexpr double kLeadFactor = 2.0;
inline constexpr std::chrono::milliseconds kLeadMargin{250};

// frame: the frame being shown; to: the play's last frame (<= frame); period: of the play.
// *hole (when given) receives the first frame from `frame` down to `to` that is neither cached
// nor bad, or to - 1 when there is none (all the play still shows is there).
// Called on the presenter thread.
Want pacedReverseWant(int frame, int to, std::chrono::nanoseconds period, DecoderPool& decoders,
                      const FrameCache& cache, int* hole = nullptr);

}  // namespace zelmor::media
