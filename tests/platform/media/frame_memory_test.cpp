// The decoders' picture memory: a file decoded into it gives the same pixels as FFmpeg's own
// buffers, on one thread and on frame threads, at sizes that need the decoder's alignment,
// with its blocks written over first (a warm scope) or not, and the pictures stay valid after
// the decoder and the FrameMemory are gone; the blocks of pictures dropped are reused.
#include "frame_memory.h"

#include <cstring>

#include "engine_codecs.h"
#include "ffmpeg_ptr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

namespace zelmor::media::test {
namespace {

// Every picture of the file's video, decoded with `threads` threads, into `memory` (null:
// FFmpeg's own buffers); `keep` false: each is dropped as it comes (the vector stays empty).
std::vector<FramePtr> decodeAll(const std::string& path, int threads, FrameMemory* memory,
                                bool keep = true) {
    std::vector<FramePtr> out;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return out;
    avformat_find_stream_info(format, nullptr);
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* decoder =
        stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
    AVCodecContext* codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (codec && avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0) {
        codec->thread_count = threads;
        codec->thread_type = FF_THREAD_FRAME;
        if (memory) memory->attach(codec);
        if (avcodec_open2(codec, decoder, nullptr) >= 0) {
            AVPacket* packet = av_packet_alloc();
            auto receive = [&] {
                while (true) {
                    FramePtr frame = makeFrame();
                    if (avcodec_receive_frame(codec, frame.get()) < 0) return;
                    if (keep) out.push_back(std::move(frame));
                }
            };
            while (av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == stream) {
                    avcodec_send_packet(codec, packet);
                    receive();
                }
                av_packet_unref(packet);
            }
            avcodec_send_packet(codec, nullptr);
            receive();
            av_packet_free(&packet);
        }
    }
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return out;
}

// The visible pixels of a picture, plane after plane, rows packed.
std::vector<std::uint8_t> pixels(const AVFrame& f) {
    const auto format = static_cast<AVPixelFormat>(f.format);
    const int size = av_image_get_buffer_size(format, f.width, f.height, 1);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(0, size)));
    av_image_copy_to_buffer(out.data(), size, f.data, f.linesize, format, f.width, f.height, 1);
    return out;
}

#if defined(__SANITIZE_THREAD__)
// FFmpeg's frame threads hand pictures over through atomics inside the library, which
// ThreadSanitizer does not see (the engine's decoders use one thread in such a build).
constexpr int kThreadCounts[] = {1};
#else
constexpr int kThreadCounts[] = {1, 3};
#endif

TEST(FrameMemory, PicturesMatchFfmpegsOwnBuffersAndOutliveTheirDecoder) {
    using testvideo::Codec;
    struct Case {
        const char* what;
        testvideo::VideoParams params;
    } cases[] = {
        {"mjpeg 174x98", {174, 98, 15, 1, 8, Codec::Mjpeg, 1, 0, false}},
        {"mpeg4 174x98", {174, 98, 25, 1, 30, Codec::Mpeg4, 12, 2, false}},
        {"h264 174x98", {174, 98, 25, 1, 30, Codec::H264, 12, 3, false}},
        {"h264 160x120 mkv",
         {160, 120, 25, 1, 30, Codec::H264, 12, 3, false, testvideo::Container::Mkv}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.params.codec == Codec::H264 && !testvideo::h264Available()) continue;
        const std::string path = testvideo::videoPath(c.params);
        const std::vector<FramePtr> expected = decodeAll(path, 1, nullptr);
        ASSERT_EQ(static_cast<int>(expected.size()), c.params.frames);
        for (int threads : kThreadCounts) {
            SCOPED_TRACE(threads);
            std::vector<FramePtr> got;
            long long taken = 0;
            {
                FrameMemory memory;
                got = decodeAll(path, threads, &memory);
                taken = memory.blocksTaken();
            }  // the decoder and the memory are gone; the pictures are not
            EXPECT_GE(taken, c.params.frames);  // every picture came from the memory
            FrameMemory dropping;
            decodeAll(path, threads, &dropping, false);
            EXPECT_GE(dropping.blocksTaken(), c.params.frames);
            // Only the pictures in flight in the decoder need blocks of their own.
            EXPECT_LE(dropping.blocksMade(), c.params.frames / 2);
            std::vector<FramePtr> warmed;
            {
                // Written over as they are taken, the blocks still hold the decoder's pictures:
                // on one thread before the decoder writes them; frame threads take theirs
                // outside the scope.
                FrameMemory memory;
                const FrameMemory::WarmScope warm(true);
                warmed = decodeAll(path, threads, &memory);
            }
            for (const auto* pictures : {&got, &warmed}) {
                ASSERT_EQ(pictures->size(), expected.size());
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    const AVFrame& picture = *(*pictures)[i];
                    ASSERT_EQ(picture.format, expected[i]->format);
                    ASSERT_EQ(picture.width, c.params.width);
                    ASSERT_EQ(picture.height, c.params.height);
                    EXPECT_TRUE(pixels(picture) == pixels(*expected[i]))
                        << "picture " << i << (pictures == &warmed ? ", warm" : "");
                }
            }
        }
    }
}

// Blocks freed while the pictures hold fewer than they did are kept beyond the floor, up to
// the most held, so that the pictures decoded next need no new memory; settle() gives those
// beyond the floor back and starts the mark anew.
TEST(FrameMemory, KeepsFreedBlocksUpToTheMostHeldUntilSettled) {
    const testvideo::VideoParams params{174, 98, 25, 1, 30, testvideo::Codec::Mpeg4, 12, 2, false};
    const std::string path = testvideo::videoPath(params);
    std::size_t block = 0;
    {
        FrameMemory probe;  // the default floor keeps every block the decoder made
        decodeAll(path, 1, &probe, false);
        ASSERT_GT(probe.blocksMade(), 0);
        block = probe.spareBytes() / static_cast<std::size_t>(probe.blocksMade());
    }
    ASSERT_GT(block, 0u);
    FrameMemory memory(block);  // a floor of one block
    std::vector<FramePtr> held = decodeAll(path, 1, &memory);
    ASSERT_EQ(static_cast<int>(held.size()), params.frames);
    const long long made = memory.blocksMade();
    EXPECT_GE(made, params.frames);
    held.clear();  // the cache drops every frame: all its blocks are kept
    EXPECT_EQ(memory.spareBytes(), static_cast<std::size_t>(made) * block);
    held = decodeAll(path, 1, &memory);  // the same pictures again, in the same blocks
    EXPECT_EQ(memory.blocksMade(), made);
    held.clear();
    memory.settle();
    EXPECT_EQ(memory.spareBytes(), block);
    held = decodeAll(path, 1, &memory);  // what was given back is made anew
    EXPECT_EQ(memory.blocksMade(), 2 * made - 1);
}

}  // namespace
}  // namespace zelmor::media::test
