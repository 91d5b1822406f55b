#pragma once
// Pixel buffers for converted pictures, recycled. A picture handed out is a QImage over a
// buffer of the pool; when its last copy is dropped (on any thread) the buffer comes back,
// so a player that shows one picture after another writes into memory that is already
// mapped instead of faulting in fresh pages for every picture (a 1080p picture is 2000
// pages, which costs more than converting it). One pool serves the whole process, so the
// next file opened at the same window size starts with mapped buffers too.
//
// While a play goes on, free buffers are kept as long as they and the buffers handed out
// stay within the most the pictures have held since the last settle(): a fast play converts
// ahead on every decoder, and the pictures in flight rise and fall as the window moves, so a
// fixed free list freed the buffers of the fall and faulted in new ones at the next rise
// (untimed reverse of a 640x480 MJPEG file: a picture in eight in fresh pages, more than half
// of the play's page faults).
//
// Thread-safe: pictures are taken on converting threads and come back from any thread.

#include <QImage>
#include <cstddef>
#include <mutex>
#include <vector>

#include "held_peak.h"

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
    // Any thread: the free buffers beyond the floor go back to the heap, and the most held
    // starts anew from the buffers handed out now. For when the player stands still.
    void settle();

    // The floor: free buffers kept whatever was held before, the most recently returned
    // first: at most kMaxFree of them and kMaxFreeBytes in all (but always the last one
    // returned).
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
    static void destroy(const std::vector<Buffer*>& buffers);  // their memory back to the heap
    static std::size_t bytesOf(int width, int height);
    static int strideOf(int width);
    Buffer* takeBuffer(int width, int height);  // from the free list or new; null: no memory
    void put(Buffer* buffer);                   // onto the free list (or freed)
    // Moves the oldest free buffers into `drop` until the rest may stay: within the floor or,
    // with `peak`, within the most held (under mutex_; `drop` is freed outside it).
    void trim(bool peak, std::vector<Buffer*>& drop);

    mutable std::mutex mutex_;
    std::vector<Buffer*> free_;  // most recent last
    std::size_t freeBytes_ = 0;  // of free_
    HeldPeak use_;               // of the buffers handed out
};

}  // namespace zelmor::media
