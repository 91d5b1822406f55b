#pragma once
// The generator's codecs as the engine tests use them: short files with several GOPs,
// B-frames on the long-GOP codecs.
#include <gtest/gtest.h>

#include "test_video.h"

namespace zelmor::media::test {

struct CodecCase {
    const char* name;
    testvideo::VideoParams params;
};

inline std::vector<CodecCase> codecCases() {
    using testvideo::Codec;
    return {
        {"mjpeg", {160, 120, 15, 1, 30, Codec::Mjpeg, 12, 0, false}},
        {"mpeg4", {160, 120, 25, 1, 40, Codec::Mpeg4, 12, 2, false}},
        {"h264", {160, 120, 25, 1, 40, Codec::H264, 12, 3, false}},
        {"raw", {160, 120, 15, 1, 12, Codec::Raw, 1, 0, false}},
    };
}

inline std::string caseName(const ::testing::TestParamInfo<CodecCase>& info) {
    return info.param.name;
}

inline void skipWithoutEncoder(const testvideo::VideoParams& params) {
    if (params.codec == testvideo::Codec::H264 && !testvideo::h264Available())
        GTEST_SKIP() << "no H.264 encoder";
}

}  // namespace zelmor::media::test
