#include "frame_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "held_peak.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace zelmor::media {

namespace {
// Planes start on this boundary (the widest vector registers FFmpeg uses), and each has
// slack behind it for vector code that reads or writes past its last row, as FFmpeg's own
// buffers have.
constexpr std::size_t kAlign = 64;
constexpr std::size_t kSlack = 16 + kAlign;

std::size_t roundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

bool fits(const FrameMemory::Layout& layout, const AVFrame& f) {
    return f.format == layout.format && f.width == layout.width && f.height == layout.height;
}

// The plane layout FFmpeg's default buffers have for this picture: dimensions aligned as the
// decoder needs, rows aligned as its vector code needs.
bool planLayout(AVCodecContext* codec, const AVFrame& frame, FrameMemory::Layout* layout) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    int w = frame.width, h = frame.height;
    int align[AV_NUM_DATA_POINTERS] = {};
    avcodec_align_dimensions2(codec, &w, &h, align);
    int linesize[4] = {};
    for (int attempt = 0;; ++attempt) {
        if (attempt > 16 || av_image_fill_linesizes(linesize, format, w) < 0) return false;
        bool unaligned = false;
        for (int i = 0; i < 4; ++i)
            if (align[i] > 0 && linesize[i] % align[i] != 0) unaligned = true;
        if (!unaligned) break;
        w += w & ~(w - 1);  // the lowest bit set in w: the next wider alignment
    }
    ptrdiff_t lines[4];
    for (int i = 0; i < 4; ++i) lines[i] = linesize[i];
    std::size_t sizes[4] = {};
    if (av_image_fill_plane_sizes(sizes, format, h, lines) < 0) return false;
    FrameMemory::Layout out;
    out.format = frame.format;
    out.width = frame.width;
    out.height = frame.height;
    std::size_t at = 0;
    for (int i = 0; i < 4 && sizes[i] > 0; ++i) {
        out.linesize[i] = linesize[i];
        out.offset[i] = at;
        at += roundUp(sizes[i] + kSlack);
        out.planes = i + 1;
    }
    if (out.planes == 0) return false;
    out.bytes = at;
    *layout = out;
    return true;
}

// Set by FrameMemory::WarmScope on the thread that takes blocks.
thread_local bool warmBlocks = false;

// A block's first kAlign bytes hold its size; the planes follow.
constexpr std::size_t kHeader = kAlign;

std::uint8_t* newBlock(std::size_t bytes) {
    void* block = nullptr;
    if (posix_memalign(&block, kAlign, kHeader + bytes) != 0) return nullptr;
    std::memcpy(block, &bytes, sizeof bytes);
    return static_cast<std::uint8_t*>(block) + kHeader;
}

std::size_t sizeOf(const std::uint8_t* data) {
    std::size_t bytes = 0;
    std::memcpy(&bytes, data - kHeader, sizeof bytes);
    return bytes;
}

void freeBlock(std::uint8_t* data) { std::free(data - kHeader); }
}  // namespace

// Blocks freed by the frames, kept for the next pictures of the same size. Shared with the
// blocks handed out, so that a block freed after the FrameMemory is gone finds it still.
struct FrameMemory::Spare {
    explicit Spare(std::size_t floor) : floor(floor) {}

    std::mutex mutex;
    std::vector<std::uint8_t*> blocks;  // oldest first
    std::size_t bytes = 0;              // of each block kept: the current layout's
    const std::size_t floor;            // blocks kept whatever was held before, in bytes
    HeldPeak use;                       // of the blocks handed out
    int refs = 1;                       // the FrameMemory's own, and one per block handed out
    bool closed = false;

    // Drops one reference, the lock held; the last one deletes the spares.
    static void unref(Spare* s, std::unique_lock<std::mutex>& lock) {
        const bool last = --s->refs == 0;
        lock.unlock();
        if (last) delete s;
    }
    void clear() {
        for (std::uint8_t* block : blocks) freeBlock(block);
        blocks.clear();
    }
    std::size_t kept() const { return blocks.size() * bytes; }
    static void release(void* opaque, std::uint8_t* data) {
        auto* s = static_cast<Spare*>(opaque);
        std::unique_lock lock(s->mutex);
        const std::size_t size = sizeOf(data);
        s->use.giveBack(size);
        const std::size_t kept = s->kept() + size;
        if (!s->closed && size == s->bytes && (kept <= s->floor || s->use.keeps(kept)))
            s->blocks.push_back(data);
        else
            freeBlock(data);
        unref(s, lock);
    }
};

FrameMemory::FrameMemory(std::size_t spareFloor) : spare_(new Spare(spareFloor)) {}

FrameMemory::WarmScope::WarmScope(bool warm) : previous_(warmBlocks) { warmBlocks = warm; }
FrameMemory::WarmScope::~WarmScope() { warmBlocks = previous_; }

void FrameMemory::settle() {
    std::vector<std::uint8_t*> surplus;
    {
        std::lock_guard lock(spare_->mutex);
        std::vector<std::uint8_t*>& blocks = spare_->blocks;
        std::size_t drop = 0;
        while (drop < blocks.size() && (blocks.size() - drop) * spare_->bytes > spare_->floor)
            ++drop;
        // The oldest go: the blocks freed last are the likeliest still in the caches.
        surplus.assign(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(drop));
        blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(drop));
        spare_->use.settle();
    }
    for (std::uint8_t* block : surplus) freeBlock(block);  // unlocked: the decoders go on
}

std::size_t FrameMemory::spareBytes() const {
    std::lock_guard lock(spare_->mutex);
    return spare_->kept();
}

FrameMemory::~FrameMemory() {
    std::unique_lock lock(spare_->mutex);
    spare_->closed = true;
    spare_->clear();
    Spare::unref(spare_, lock);
}

int FrameMemory::getBuffer(AVCodecContext* codec, AVFrame* frame, int flags) {
    auto* self = static_cast<FrameMemory*>(codec->opaque);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    if (!self || !desc || codec->hw_frames_ctx ||
        (desc->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)) || frame->width <= 0 ||
        frame->height <= 0)
        return avcodec_default_get_buffer2(codec, frame, flags);
    Layout layout;
    {
        std::lock_guard lock(self->mutex_);
        if (!fits(self->layout_, *frame) && !planLayout(codec, *frame, &self->layout_))
            self->layout_ = Layout{};
        layout = self->layout_;
    }
    if (layout.planes == 0) return avcodec_default_get_buffer2(codec, frame, flags);
    Spare* spare = self->spare_;
    std::uint8_t* data = nullptr;
    {
        std::lock_guard lock(spare->mutex);
        if (spare->bytes != layout.bytes) {
            spare->clear();
            spare->bytes = layout.bytes;
        }
        if (!spare->blocks.empty()) {
            data = spare->blocks.back();  // the block freed last: likeliest still in the caches
            spare->blocks.pop_back();
        }
        spare->use.take(layout.bytes);
        ++spare->refs;
    }
    if (!data) {
        data = newBlock(layout.bytes);
        self->made_.fetch_add(1, std::memory_order_relaxed);
    }
    if (data && warmBlocks) std::memset(data, 0, layout.bytes);
    AVBufferRef* buffer =
        data ? av_buffer_create(data, layout.bytes, &Spare::release, spare, 0) : nullptr;
    if (!buffer) {
        std::unique_lock lock(spare->mutex);
        spare->use.giveBack(layout.bytes);
        if (data) freeBlock(data);
        Spare::unref(spare, lock);
        return AVERROR(ENOMEM);
    }
    self->taken_.fetch_add(1, std::memory_order_relaxed);
    frame->buf[0] = buffer;
    for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
        frame->data[i] = i < layout.planes ? data + layout.offset[i] : nullptr;
        frame->linesize[i] = i < layout.planes ? layout.linesize[i] : 0;
    }
    frame->extended_data = frame->data;
    return 0;
}

void FrameMemory::attach(AVCodecContext* codec) {
    if (!codec->codec || !(codec->codec->capabilities & AV_CODEC_CAP_DR1)) return;
    codec->opaque = this;
    codec->get_buffer2 = getBuffer;
#if LIBAVCODEC_VERSION_MAJOR < 60
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    codec->thread_safe_callbacks = 1;  // getBuffer() may be called from any frame thread
#pragma GCC diagnostic pop
#endif
}

}  // namespace zelmor::media
