#pragma once
// The generator's codecs and containers as the engine tests use them: short files with several
// GOPs, B-frames on the long-GOP codecs (in MP4 and MOV with an edit list), and one file whose
// frame durations vary. And the codecs of today's files as their encoders make them by default:
// HEVC with open GOPs (and H.264 with them), VP9 with hidden alternate reference frames, AV1 with
// key frames of its encoder's own. And files whose display matrix turns their pictures upright,
// files whose pixels are not square, and one with a GOP of two frames (a key frame at a scene
// cut) between two longer ones.
#include <gtest/gtest.h>

#include "test_video.h"

namespace zelmor::media::test {

struct CodecCase {
    const char* name;
    testvideo::VideoParams params;
};

inline std::vector<CodecCase> codecCases() {
    using testvideo::Codec;
    using testvideo::Container;
    // Recorded turned, as phones record portrait video: shown upright at width x height.
    const auto turned = [](testvideo::VideoParams params, int degrees) {
        params.rotation = degrees;
        return params;
    };
    // Stored in pixels that are not square, shown at width x height.
    const auto pixels = [](testvideo::VideoParams params, int num, int den) {
        params.pixelNum = num;
        params.pixelDen = den;
        return params;
    };
    // One more key frame, as an encoder puts at a scene cut.
    const auto cut = [](testvideo::VideoParams params, int key) {
        params.extraKey = key;
        return params;
    };
    // Open GOPs: the B-pictures shown before a key frame refer to the GOP before it.
    const auto open = [](testvideo::VideoParams params) {
        params.openGop = true;
        return params;
    };
    return {
        {"mjpeg", {160, 120, 15, 1, 30, Codec::Mjpeg, 12, 0, false}},
        {"mpeg4", {160, 120, 25, 1, 40, Codec::Mpeg4, 12, 2, false}},
        {"h264", {160, 120, 25, 1, 40, Codec::H264, 12, 3, false}},
        {"h264_open_gop", open({160, 120, 25, 1, 40, Codec::H264, 12, 3, false})},
        {"raw", {160, 120, 15, 1, 12, Codec::Raw, 1, 0, false}},
        {"h264_mp4", {160, 120, 25, 1, 40, Codec::H264, 12, 3, false, Container::Mp4}},
        {"mpeg4_mp4", {160, 120, 25, 1, 40, Codec::Mpeg4, 12, 2, false, Container::Mp4}},
        {"h264_mov", {160, 120, 30000, 1001, 40, Codec::H264, 12, 2, false, Container::Mov}},
        {"h264_mkv", {160, 120, 25, 1, 40, Codec::H264, 12, 3, false, Container::Mkv}},
        {"h264_mkv_open_gop",
         open({160, 120, 25, 1, 40, Codec::H264, 12, 3, false, Container::Mkv})},
        {"mjpeg_mkv", {160, 120, 15, 1, 30, Codec::Mjpeg, 12, 0, false, Container::Mkv}},
        {"mpeg4_mkv_vfr", {160, 120, 25, 1, 39, Codec::Mpeg4, 12, 2, false, Container::Mkv, true}},
        {"hevc_mkv", {160, 120, 25, 1, 40, Codec::Hevc, 12, 3, false, Container::Mkv}},
        {"hevc_mp4", {160, 120, 25, 1, 40, Codec::Hevc, 12, 3, false, Container::Mp4}},
        {"vp9_mkv", {160, 120, 25, 1, 40, Codec::Vp9, 12, 0, false, Container::Mkv}},
        {"av1_mp4", {160, 120, 25, 1, 40, Codec::Av1, 12, 0, false, Container::Mp4}},
        {"h264_mp4_turned90",
         turned({120, 160, 25, 1, 40, Codec::H264, 12, 3, false, Container::Mp4}, 90)},
        {"hevc_mov_turned270",
         turned({120, 160, 25, 1, 40, Codec::Hevc, 12, 3, false, Container::Mov}, 270)},
        {"mpeg4_mp4_turned180",
         turned({160, 120, 25, 1, 40, Codec::Mpeg4, 12, 2, false, Container::Mp4}, 180)},
        {"mpeg4_wide_pixels", pixels({240, 120, 25, 1, 40, Codec::Mpeg4, 12, 2, false}, 3, 2)},
        {"h264_mp4_scene_cut",
         cut({160, 120, 25, 1, 40, Codec::H264, 12, 3, false, Container::Mp4}, 22)},
        {"h264_mkv_narrow_pixels",
         pixels({160, 180, 25, 1, 40, Codec::H264, 12, 3, false, Container::Mkv}, 2, 3)},
    };
}

inline std::string caseName(const ::testing::TestParamInfo<CodecCase>& info) {
    return info.param.name;
}

inline void skipWithoutEncoder(const testvideo::VideoParams& params) {
    if (!testvideo::encoderAvailable(params.codec))
        GTEST_SKIP() << "no " << testvideo::codecName(params.codec) << " encoder";
}

}  // namespace zelmor::media::test
