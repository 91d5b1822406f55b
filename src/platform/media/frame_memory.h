#pragma once
// The memory of the decoded pictures of the decoders of one open file (their get_buffer2()).
//
// FFmpeg's own buffers come from a pool per decoder that clears every block it makes, and
// the frames the cache keeps take a new block each: every frame kept was written twice, once
// with zeros. Here each picture's planes are one block from the C library's heap, not
// cleared (decoders write every pixel they show; a damaged picture may show an older
// picture's pixels rather than green). Measured on 5 cores, untimed reverse at 720p: 1200 ->
// 1430 fps, with the same page faults and CPU time (the cores wait less on one another).
//
// A freed block is kept for the next picture of any of the decoders. Freed to the heap
// instead, it would stay in the arena of the frame thread that made it, where the other
// threads' pictures never find it: a paced play, whose decoders' pictures are all freed soon,
// grew by 55 MiB at 720p and 130 MiB at 1080p that way. Blocks are kept up to the floor
// (kSpareBytes), and beyond it as long as the blocks held and kept stay within the most the
// pictures have held since the last settle(): a play that drops frames from the cache while
// it decodes more (a reverse play of GOPs longer than the budget, 4K) then writes its
// pictures into memory already mapped, never more than it mapped at its peak, instead of
// handing it back to the heap, which gives it to the system and maps it anew (a page fault
// per 4 KiB, the kernel clearing each page).
//
// Thread-safe: the decoders' frame threads take blocks at once, any thread frees them. It
// must outlive the decoders attached to it; blocks outlive it with their frames.

#include <atomic>
#include <cstddef>
#include <mutex>

extern "C" {
struct AVCodecContext;
struct AVFrame;
}

namespace zelmor::media {

class FrameMemory {
  public:
    // Freed blocks kept for reuse whatever the pictures held before (the floor).
    static constexpr std::size_t kSpareBytes = std::size_t(64) << 20;

    // spareFloor: the floor in bytes (kSpareBytes but in tests).
    explicit FrameMemory(std::size_t spareFloor = kSpareBytes);
    ~FrameMemory();
    FrameMemory(const FrameMemory&) = delete;
    FrameMemory& operator=(const FrameMemory&) = delete;

    // Makes `codec`'s pictures come from here; call before avcodec_open2(). Decoders that
    // cannot take outside buffers (no AV_CODEC_CAP_DR1), palette and hardware pictures keep
    // FFmpeg's own.
    void attach(AVCodecContext* codec);

    // Pictures given a block, and blocks made for them (the others were reused).
    long long blocksTaken() const { return taken_.load(std::memory_order_relaxed); }
    long long blocksMade() const { return made_.load(std::memory_order_relaxed); }

    // Any thread: gives the blocks kept beyond the floor back to the heap and starts the
    // high-water mark anew from the blocks held now. For when the player stands still or a
    // play has ended, so that an idle player does not sit on the memory of its last play.
    void settle();
    // Any thread: bytes of the freed blocks kept for reuse.
    std::size_t spareBytes() const;

    // While one lives, the blocks this thread takes for pictures are written over first, so
    // that the decoder writes its picture into this core's caches. For a single-threaded
    // decoder (it takes its blocks on the thread that sends it packets) of intra-only video,
    // which writes its pictures block by block, each row of 8 or 16 pixels in other cache
    // lines: a 640x480 MJPEG picture decodes in 0.30 ms into a block so written and in 0.41 ms
    // into one the caches do not hold (a spare freed by another decoder long ago, or fresh),
    // and writing it over takes about 0.02 ms. Untimed plays of MJPEG files, forward and
    // backward, are 12-22 % faster so (640x480 to 1920x1080), and a seek at 1920x1080 takes
    // 2.1-2.3 ms rather than 3.0-3.5. Not for long-GOP decoders: on frame threads, untimed
    // reverse plays of MPEG-4 and H.264 were 13-20 % slower with every block written over.
    class WarmScope {
      public:
        explicit WarmScope(bool warm);
        ~WarmScope();
        WarmScope(const WarmScope&) = delete;
        WarmScope& operator=(const WarmScope&) = delete;

      private:
        bool previous_;
    };

    struct Layout {
        int format = -1, width = 0, height = 0;
        int linesize[4] = {};
        std::size_t offset[4] = {};
        int planes = 0;
        std::size_t bytes = 0;
    };

  private:
    static int getBuffer(AVCodecContext* codec, AVFrame* frame, int flags);

    struct Spare;
    Spare* spare_;
    std::mutex mutex_;
    Layout layout_;  // of the last picture given a block
    std::atomic<long long> taken_{0}, made_{0};
};

}  // namespace zelmor::media
