/*
 * Scans a packet's raw bytes for picture start codes and reads the coding type from the bits
 * behind the first one. Both scans ask hasDetectableReordering() first, so other codecs give 0 or
 * Unknown, and share one matcher that reads four bytes and leaves the bounds to its caller.
 * Nothing is kept between calls.
 */
#include "picture_order.h"

namespace zelmor::media {

namespace {
// The start code that opens a picture: MPEG-4's VOP, MPEG-1/2's picture header.
uint8_t pictureStartCode(AVCodecID codec) { return codec == AV_CODEC_ID_MPEG4 ? 0xB6 : 0x00; }

// Whether data[i..i+3] is the start code `code`.
bool startCodeAt(const uint8_t* data, int i, uint8_t code) {
    return data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == code;
}
}  // namespace

bool hasDetectableReordering(AVCodecID codec) {
    return codec == AV_CODEC_ID_MPEG4 || codec == AV_CODEC_ID_MPEG1VIDEO ||
           codec == AV_CODEC_ID_MPEG2VIDEO;
}

int pictureCount(AVCodecID codec, const uint8_t* data, int size) {
    if (!data || !hasDetectableReordering(codec)) return 0;
    const uint8_t startCode = pictureStartCode(codec);
    int n = 0;
    // The bound keeps the four bytes startCodeAt() reads inside the packet; sizes below 4 count 0.
    for (int i = 0; i + 3 < size; ++i)
        if (startCodeAt(data, i, startCode)) ++n;
    return n;
}

PictureType pictureType(AVCodecID codec, const uint8_t* data, int size) {
    if (!data || size < 6 || !hasDetectableReordering(codec)) return PictureType::Unknown;
    const uint8_t startCode = pictureStartCode(codec);
    // Two bytes must follow the start code, as the MPEG-1/2 type sits in the second: 0x5A there
    // gives (0x5A >> 3) & 7 = 3, a B-picture.
    for (int i = 0; i + 5 < size; ++i) {
        if (!startCodeAt(data, i, startCode)) continue;
        if (codec == AV_CODEC_ID_MPEG4) {
            // The top two bits: 0x96 >> 6 is 2.
            switch (data[i + 4] >> 6) {  // vop_coding_type
                case 0:
                    return PictureType::Intra;
                case 2:
                    return PictureType::Bidirectional;
                default:
                    return PictureType::Predicted;  // P and sprite VOPs
            }
        }
        // MPEG-1/2 picture header: 10 bits temporal_reference, 3 bits picture_coding_type.
        switch ((data[i + 5] >> 3) & 7) {
            case 1:
                return PictureType::Intra;
            case 2:
                return PictureType::Predicted;
            case 3:
                return PictureType::Bidirectional;
            default:
                return PictureType::Unknown;
        }
    }
    return PictureType::Unknown;
}

}  // namespace zelmor::media
