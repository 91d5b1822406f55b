// A second reader of a file (the sound's) shares the first reader's frame index instead of
// indexing or scanning the file again, and seeks by it as exactly as the first.
#include "platform/media/demuxer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <fstream>
#include <thread>

#include "engine_probe.h"
#include "platform/media/picture_order.h"
#include "test_env.h"

namespace zelmor::media::test {
namespace {

// The chunk number of the next video packet, or -1 at the end of the file.
int nextVideoChunk(Demuxer& reader) {
    PacketPtr packet = makePacket();
    int chunk = -1;
    while (reader.read(packet.get(), &chunk)) {
        if (packet->stream_index == reader.videoStream() && chunk >= 0) return chunk;
    }
    return -1;
}

TEST(DemuxerReopen, SharesTheIndexAndSeeksByIt) {
    const testvideo::VideoParams params{160, 120, 25, 1, 40, testvideo::Codec::Mpeg4, 12, 2, true};
    const std::string indexed = fixture(params);
    // Cut short, the file has lost its index: its chunks are counted by reading them.
    const long size =
        static_cast<long>(std::ifstream(indexed, std::ios::binary | std::ios::ate).tellg());
    const std::string cut =
        QDir(zelmor::test::scratchDir()).filePath("reopen_cut.avi").toStdString();
    ASSERT_EQ(testvideo::writeTruncatedCopy(indexed, cut, size / 2), "");

    for (const std::string& path : {indexed, cut}) {
        std::unique_ptr<Demuxer> first;
        ASSERT_EQ(Demuxer::open(path, &first).code, kErrNone) << path;
        const std::unique_ptr<Demuxer> second = first->reopen();
        ASSERT_TRUE(second) << path;
        EXPECT_EQ(&second->chunks(), &first->chunks()) << path << ": the index was built again";
        EXPECT_EQ(second->width(), params.width);
        EXPECT_EQ(second->height(), params.height);
        const int last = second->frameCount() - 1;
        ASSERT_GT(last, params.gop) << path;
        for (const int chunk : {last, 0, params.gop + 1, last - 1, params.gop}) {
            ASSERT_TRUE(second->seekToChunk(chunk)) << path << " " << chunk;
            EXPECT_EQ(nextVideoChunk(*second), chunk) << path;
        }
    }
}

// A large display-ordered file is indexed by several readers at once, split at keyframes of
// the file's own index; the parts give exactly the index one pass gives.
TEST(DemuxerScan, PartsGiveTheIndexOfOnePass) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core";
    using testvideo::Codec;
    using testvideo::Container;
    std::vector<testvideo::VideoParams> files = {
        {160, 120, 25, 1, 200, Codec::Mpeg4, 12, 2, false, Container::Mp4},
        {160, 120, 25, 1, 200, Codec::Mpeg4, 12, 2, false, Container::Mkv, true}};
    if (testvideo::h264Available())
        files.push_back({160, 120, 25, 1, 200, Codec::H264, 12, 3, false, Container::Mkv});
    for (const testvideo::VideoParams& params : files) {
        const std::string path = fixture(params);
        std::unique_ptr<Demuxer> whole, parts;
        ASSERT_EQ(Demuxer::open(path, &whole, {INT64_MAX}).code, kErrNone) << path;
        ASSERT_EQ(Demuxer::open(path, &parts, {0}).code, kErrNone) << path;
        EXPECT_EQ(whole->index()->scanParts, 1) << path;
        EXPECT_GT(parts->index()->scanParts, 1) << path;
        EXPECT_EQ(parts->frameCount(), params.frames) << path;
        EXPECT_EQ(parts->index()->shownPts, whole->index()->shownPts) << path;
        EXPECT_EQ(parts->keyframes(), whole->keyframes()) << path;
        ASSERT_EQ(parts->chunks().size(), whole->chunks().size()) << path;
        for (std::size_t i = 0; i < whole->chunks().size(); ++i) {
            const Chunk& a = whole->chunks()[i];
            const Chunk& b = parts->chunks()[i];
            EXPECT_TRUE(a.ts == b.ts && a.pos == b.pos && a.key == b.key) << path << " frame " << i;
        }
    }
}

// The pictures one packet holds, as the AVI order reading counts them: an MPEG-4 packet of
// packed B-frames holds two (its order is then left to counting), H.264 is not read so.
TEST(PictureOrder, PacketsOfPackedBFramesHoldTwoPictures) {
    // VOP start codes; the next byte's top two bits are the coding type (0 I, 1 P, 2 B).
    const std::vector<uint8_t> intra = {0, 0, 1, 0xB6, 0x10, 0x55, 0x55};
    const std::vector<uint8_t> packed = {0, 0, 1, 0xB6, 0x50, 0x55, 0, 0, 1, 0xB6, 0x90, 0x55};
    const std::vector<uint8_t> mpeg2 = {0, 0, 1, 0x00, 0x00, 0x18, 0, 0, 1, 0x01, 0x22};
    struct Case {
        AVCodecID codec;
        const std::vector<uint8_t>& data;
        int pictures;
        PictureType type;
    };
    const Case cases[] = {
        {AV_CODEC_ID_MPEG4, intra, 1, PictureType::Intra},
        {AV_CODEC_ID_MPEG4, packed, 2, PictureType::Predicted},
        {AV_CODEC_ID_MPEG2VIDEO, mpeg2, 1, PictureType::Bidirectional},
        {AV_CODEC_ID_H264, intra, 0, PictureType::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(avcodec_get_name(c.codec));
        const int size = static_cast<int>(c.data.size());
        EXPECT_EQ(pictureCount(c.codec, c.data.data(), size), c.pictures);
        EXPECT_EQ(pictureType(c.codec, c.data.data(), size), c.type);
    }
}

}  // namespace
}  // namespace zelmor::media::test
