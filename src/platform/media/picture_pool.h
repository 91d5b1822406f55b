#pragma once
// Pixel buffers for converted pictures, recycled. A picture handed out is a QImage over a
// buffer of the pool; when its last copy is dropped (on any thread) the buffer comes back,
// so a player that shows one picture after another writes into memory that is already
// mapped instead of faulting in fresh pages for every picture (a 1080p picture is 2000
// pages, which costs more than converting it). One pool serves the whole process, so the
// next file opened at the same window size starts with mapped buffers too.
//
// Thread-safe: pictures are taken on converting threads and come back from any thread.

#include <QImage>
#include <cstddef>
#include <mutex>
#include <vector>

namespace zelmor::media {

class PicturePool {
  public:
    static PicturePool& instance();

    // An RGB32 image of width x height (each >= 1) over a pooled buffer, its pixels
    // undefined; a null image when out of memory.
    QImage take(int width, int height);
    // Makes sure a free buffer of that size is ready, its pages written once, so the next
    // take() of that size maps no memory. For idle moments (while a frame decodes).
    void reserve(int width, int height);
    // Free buffers of that size (for tests).
    std::size_t freeCount(int width, int height) const;

    // Free buffers kept, the most recently returned first: at most kMaxFree of them and
    // kMaxFreeBytes in all (but always the last one returned).
    static constexpr std::size_t kMaxFree = 4;
    static constexpr std::size_t kMaxFreeBytes = std::size_t{64} << 20;

  private:
    PicturePool() = default;
    ~PicturePool();
    struct Buffer {
        unsigned char* data = nullptr;
        int width = 0, height = 0;
    };
    static void giveBack(void* info);  // the QImage cleanup: info is a Buffer*
    static std::size_t bytesOf(int width, int height);
    static int strideOf(int width);
    Buffer* takeBuffer(int width, int height);  // from the free list or new; null: no memory
    void put(Buffer* buffer);                   // onto the free list (or freed)

    mutable std::mutex mutex_;
    std::vector<Buffer*> free_;  // most recent last
};

}  // namespace zelmor::media
