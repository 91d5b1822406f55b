#pragma once
// Display order of MPEG-style streams in AVI, which stores no presentation times: B-pictures
// that directly follow a keyframe in decode order are shown before it (an open GOP), and
// cannot be decoded when decoding starts at that keyframe.

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace zelmor::media {

enum class PictureType { Unknown, Intra, Predicted, Bidirectional };

// The coding type of the first picture in one packet, for codecs whose pictures can be
// reordered (MPEG-1/2 video, MPEG-4 part 2); Unknown for others or unreadable data.
PictureType pictureType(AVCodecID codec, const uint8_t* data, int size);

// How many pictures one packet holds, for the codecs of pictureType() (0 for others): more
// than one in MPEG-4 files of "packed" B-frames, whose packets pair a P-picture with the
// B-picture shown before it and leave that B-picture's own packet empty.
int pictureCount(AVCodecID codec, const uint8_t* data, int size);

// Whether streams of this codec can carry open GOPs that pictureType() can detect.
bool hasDetectableReordering(AVCodecID codec);

}  // namespace zelmor::media
