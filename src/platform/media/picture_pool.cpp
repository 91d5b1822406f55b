/*
 * Lends out pixel buffers as images and takes them back for reuse by exact size. take() wraps a
 * buffer in a QImage whose cleanup, giveBack(), leads to put(), which appends it to the free list
 * and trims the oldest. The mutex guards the list and its byte counts, while allocating and
 * freeing happen outside it.
 */
#include "picture_pool.h"

#include <cstdlib>
#include <cstring>

namespace zelmor::media {

namespace {
constexpr std::size_t kAlign = 64;  // rows start on a cache line, for the scaler's SIMD stores
}

PicturePool& PicturePool::instance() {
    // Never destroyed: pictures may outlive every static object's destructor.
    static PicturePool* pool = new PicturePool;
    return *pool;
}

PicturePool::~PicturePool() { destroy(free_); }

void PicturePool::destroy(const std::vector<Buffer*>& buffers) {
    for (Buffer* b : buffers) {
        std::free(b->data);
        delete b;
    }
}

int PicturePool::strideOf(int width) {
    const std::size_t bytes = static_cast<std::size_t>(width) * 4;
    // Rounds up to whole kAlign units: 100 pixels are 400 bytes, (400 + 63) / 64 = 7, so the
    // stride is 448. That makes bytesOf() a multiple of kAlign too, as std::aligned_alloc() asks
    // of its size.
    return static_cast<int>((bytes + kAlign - 1) / kAlign * kAlign);
}

std::size_t PicturePool::bytesOf(int width, int height) {
    return static_cast<std::size_t>(strideOf(width)) * static_cast<std::size_t>(height);
}

PicturePool::Buffer* PicturePool::takeBuffer(int width, int height) {
    const std::size_t bytes = bytesOf(width, height);
    Buffer* b = nullptr;
    {
        std::lock_guard lock(mutex_);
        for (auto it = free_.rbegin(); it != free_.rend(); ++it) {
            if ((*it)->width == width && (*it)->height == height) {
                b = *it;
                // A reverse iterator's base() lies one element past it, hence the step on first.
                free_.erase(std::next(it).base());
                freeBytes_ -= bytes;
                break;
            }
        }
    }
    if (!b) {
        auto* data = static_cast<unsigned char*>(std::aligned_alloc(kAlign, bytes));
        if (!data) return nullptr;
        b = new Buffer{data, width, height};
    }
    std::lock_guard lock(mutex_);
    use_.take(bytes);
    return b;
}

void PicturePool::trim(bool peak, std::vector<Buffer*>& drop) {
    // Stops at one buffer, so the one put() just appended stays. Without `peak`, three free 3840 x
    // 2160 buffers of 33177600 bytes exceed kMaxFreeBytes and the oldest goes; the remaining two
    // fit.
    while (free_.size() > 1) {
        const bool floor = free_.size() <= kMaxFree && freeBytes_ <= kMaxFreeBytes;
        if (floor || (peak && use_.keeps(freeBytes_))) break;
        freeBytes_ -= bytesOf(free_.front()->width, free_.front()->height);
        drop.push_back(free_.front());
        free_.erase(free_.begin());
    }
}

void PicturePool::put(Buffer* buffer) {
    std::vector<Buffer*> drop;
    {
        std::lock_guard lock(mutex_);
        const std::size_t bytes = bytesOf(buffer->width, buffer->height);
        use_.giveBack(bytes);
        free_.push_back(buffer);
        freeBytes_ += bytes;
        trim(true, drop);
    }
    destroy(drop);
}

void PicturePool::settle() {
    std::vector<Buffer*> drop;
    {
        std::lock_guard lock(mutex_);
        use_.settle();
        trim(false, drop);
    }
    destroy(drop);
}

QImage PicturePool::take(int width, int height) {
    if (width < 1 || height < 1) return {};
    Buffer* b = takeBuffer(width, height);
    if (!b) return {};
    QImage image(b->data, width, height, strideOf(width), QImage::Format_RGB32, &giveBack, b);
    // A null image never calls giveBack(), so the buffer is returned here, or it would stay
    // counted as handed out.
    if (image.isNull()) put(b);
    return image;
}

void PicturePool::reserve(int width, int height) {
    // The mutex must not be held here: freeCount(), takeBuffer() and put() each lock it
    // themselves.
    if (width < 1 || height < 1 || freeCount(width, height) > 0) return;
    Buffer* b = takeBuffer(width, height);
    if (!b) return;
    std::memset(b->data, 0, bytesOf(width, height));  // maps every page now
    put(b);
}

void PicturePool::giveBack(void* info) { instance().put(static_cast<Buffer*>(info)); }

std::size_t PicturePool::freeCount(int width, int height) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const Buffer* b : free_) n += b->width == width && b->height == height;
    return n;
}

}  // namespace zelmor::media
