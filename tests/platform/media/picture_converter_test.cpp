// The RGB a decoded picture converts to: the colour matrix it states, or the one its size
// suggests when it states none.
#include "picture_converter.h"

#include <gtest/gtest.h>

#include <QColor>
#include <cstring>

namespace zelmor::media::test {
namespace {

// A limited-range 4:2:0 picture of one colour, its colour matrix `space` as the stream gave it
// (any number, as a decoder copies it).
FramePtr flatPicture(int width, int height, int y, int cb, int cr, int space) {
    FramePtr frame = makeFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
    const int values[3] = {y, cb, cr};
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? height : (height + 1) / 2;
        std::memset(frame->data[plane], values[plane],
                    static_cast<std::size_t>(frame->linesize[plane]) * rows);
    }
    frame->color_range = AVCOL_RANGE_MPEG;
    static_assert(sizeof space == sizeof frame->colorspace);
    std::memcpy(&frame->colorspace, &space, sizeof space);
    return frame;
}

TEST(PictureConverterColour, EachPictureIsReadWithTheMatrixItStatesOrItsSizeSuggests) {
    // BT.709's pure red: read as BT.709 it is red; read as BT.601 it comes out darker, with
    // a little blue (R 233, B 2).
    const QColor red(255, 0, 0), red601(233, 0, 2);
    struct Case {
        int width, height;
        int space;  // an AVColorSpace, or a number none names: as if unstated
        QColor expected;
    };
    for (const Case c :
         {Case{160, 120, AVCOL_SPC_BT709, red}, Case{1280, 720, AVCOL_SPC_BT709, red},
          Case{1280, 720, AVCOL_SPC_SMPTE170M, red601}, Case{160, 120, AVCOL_SPC_BT470BG, red601},
          Case{160, 120, AVCOL_SPC_UNSPECIFIED, red601},
          Case{1280, 720, AVCOL_SPC_UNSPECIFIED, red}, Case{1920, 1080, AVCOL_SPC_UNSPECIFIED, red},
          Case{160, 120, 249, red601}, Case{1280, 720, 249, red}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " colour space " << c.space);
        const FramePtr frame = flatPicture(c.width, c.height, 63, 102, 240, c.space);
        ASSERT_NE(frame, nullptr);
        PictureConverter converter;
        const QImage image = converter.convert(*frame, 0, 0);
        ASSERT_FALSE(image.isNull());
        const QColor got = image.pixelColor(c.width / 2, c.height / 2);
        EXPECT_NEAR(got.red(), c.expected.red(), 3);
        EXPECT_NEAR(got.green(), c.expected.green(), 3);
        EXPECT_NEAR(got.blue(), c.expected.blue(), 3);
    }
}

}  // namespace
}  // namespace zelmor::media::test
