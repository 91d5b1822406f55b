// The FFmpeg engine: one open file at a time, with its reader, frame cache, decoder thread,
// presenter thread and sound. All methods run on the controlling thread.
#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "audio_output.h"
#include "decoder_pool.h"
#include "demuxer.h"
#include "frame_cache.h"
#include "media_engine.h"
#include "picture_pool.h"
#include "presenter.h"

namespace zelmor::media {

namespace {

int longestGop(const std::vector<int>& keys, int frames) {
    int longest = 1;
    for (std::size_t i = 0; i < keys.size(); ++i)
        longest = std::max(longest, (i + 1 < keys.size() ? keys[i + 1] : frames) - keys[i]);
    return longest;
}

class FfmpegEngine final : public MediaEngine {
  public:
    explicit FfmpegEngine(EngineOptions options) : options_(std::move(options)) {
        if (!options_.clock) options_.clock = steadyClock();
    }
    ~FfmpegEngine() override { close(); }

    OpenResult open(const std::string& path) override {
        close();
        auto s = std::make_unique<Session>();
        OpenResult r = Demuxer::open(path, &s->demuxer);
        if (r.code != kErrNone) return r;
        s->cache = std::make_unique<FrameCache>(frameBudget(
            s->demuxer->decodedWidth(), s->demuxer->decodedHeight(),
            longestGop(s->demuxer->keyframes(), s->demuxer->frameCount()), options_.cacheBytes));
        s->worker = std::make_unique<DecoderPool>(*s->demuxer, *s->cache, options_.decoders,
                                                  options_.decoderThreads);
        std::string error;
        if (!s->worker->open(&error)) return OpenResult{kErrOther, error};
        s->audio = createAudioPlayer(*s->demuxer, options_);
        if (s->audio) {
            s->audio->setVolume(volume_);
            s->audio->setSilent(silent_);
        }
        s->presenter = std::make_unique<Presenter>(
            *s->demuxer, *s->cache, *s->worker, options_.clock,
            PresenterCallbacks{onPicture, onCompletion}, s->audio.get());
        s->presenter->setSpeed(speed_);
        s->presenter->setDestinationSize(destWidth_, destHeight_);
        s->worker->start();
        s->presenter->start();
        session_ = std::move(s);
        return {};
    }

    void close() override {
        if (!session_) return;
        session_.reset();
        // The picture buffers a play kept free beyond the floor go back to the heap, and the
        // frames of the file go back to the system, not only to the heap (see
        // keepLargeBuffersOnTheHeap()).
        PicturePool::instance().settle();
        malloc_trim(0);
    }
    bool isOpen() const override { return session_ != nullptr; }
    int length() const override { return session_ ? session_->demuxer->frameCount() : 0; }
    int nominalRateMilli() const override { return session_ ? session_->demuxer->rateMilli() : 0; }
    int sourceWidth() const override { return session_ ? session_->demuxer->width() : 0; }
    int sourceHeight() const override { return session_ ? session_->demuxer->height() : 0; }
    int position() const override { return session_ ? session_->presenter->position() : 0; }
    bool playing() const override { return session_ && session_->presenter->playing(); }

    void seek(int frame) override { seekStep(frame, 0); }
    using MediaEngine::seekStep;
    void seekStep(int frame, int stride, int repeat) override {
        if (!session_) return;
        frame = std::clamp(frame, 0, length());
        Command seek{Command::Seek, frame, frame, stride};
        seek.repeat = stride == 0 || repeat < 0 ? -1 : std::min(repeat, length());
        session_->presenter->submit(seek);
    }

    void play(int from, int to, int repeat) override {
        if (!session_) return;
        Command play{Command::Play, std::clamp(from, 0, length()), std::clamp(to, 0, length())};
        play.repeat = repeat < 0 ? -1 : std::min(repeat, length());
        session_->presenter->submit(play);
    }

    void stop() override {
        if (!session_) return;
        session_->presenter->submit(Command{Command::Stop});
    }

    void setSpeed(Speed speed) override {
        speed_ = speed;
        if (session_) session_->presenter->setSpeed(speed_);
    }
    void setVolume(int volume) override {
        volume_ = std::clamp(volume, 0, 1000);
        if (session_ && session_->audio) session_->audio->setVolume(volume_);
    }
    void setSilent(bool silent) override {
        silent_ = silent;
        if (session_ && session_->audio) session_->audio->setSilent(silent_);
    }
    void setDestinationSize(int width, int height) override {
        destWidth_ = std::max(0, width);
        destHeight_ = std::max(0, height);
        if (session_) session_->presenter->setDestinationSize(destWidth_, destHeight_);
    }
    QImage currentPicture() const override {
        return session_ ? session_->presenter->currentPicture() : QImage();
    }
    ShownFrame shownFrameAtSourceSize() const override {
        return session_ ? session_->presenter->shownFrameAtSourceSize() : ShownFrame{};
    }

  private:
    // Destroyed in reverse order: the presenter and the decoder thread stop before the
    // cache and the reader they use.
    struct Session {
        std::unique_ptr<Demuxer> demuxer;
        std::unique_ptr<FrameCache> cache;
        std::unique_ptr<DecoderPool> worker;
        std::unique_ptr<AudioPlayer> audio;
        std::unique_ptr<Presenter> presenter;
    };

    EngineOptions options_;
    std::unique_ptr<Session> session_;
    Speed speed_;
    int volume_ = 1000;
    bool silent_ = false;
    int destWidth_ = 0;
    int destHeight_ = 0;
};

}  // namespace

std::size_t physicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return std::size_t(4) << 30;  // unknown: assume 4 GiB
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(size);
}

int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::size_t frameMemorySetting() {
    const char* text = std::getenv("ZELMOR_FRAME_MEMORY");
    if (!text) return 0;
    char* end = nullptr;
    const unsigned long long mib = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || mib == 0 || mib > (1ULL << 30)) return 0;
    return static_cast<std::size_t>(mib) << 20;
}

std::size_t frameBudget(int width, int height, int longestGop, std::size_t setting) {
    const std::size_t ceiling = physicalMemory() / 4;
    if (setting > 0) return std::min(setting, ceiling);
    const std::size_t frame = plannedFrameBytes(std::max(1, width), std::max(1, height));
    const int cores = usableCores();
    const std::size_t wanted = DecoderPool::budgetFor(DecoderPool::automaticDecoders(false, cores),
                                                      0, frame, longestGop, cores);
    return std::min(std::max(wanted, kMinFrameBudget), ceiling);
}

std::string ffmpegVersion() { return av_version_info(); }

namespace {
// Decoded frames, packets and converted pictures are blocks of 0.1-32 MiB. By default the C
// library maps each such block on its own and unmaps it when freed: every new frame then costs
// a map under the address-space lock, which stalls the other decoder threads' page faults, and
// fresh pages to fault in. Taken from the heap instead (up to 32 MiB, the library's ceiling)
// and kept there while a file is open (64 MiB of free heap before it trims), the memory of
// freed frames and pictures is reused at once; close() hands it back to the system. Measured
// on 5 cores: untimed reverse +10-20 % at 720p and 1080p, up to 2x on uncompressed video.
void keepLargeBuffersOnTheHeap() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
}
}  // namespace

std::unique_ptr<MediaEngine> createFfmpegEngine(EngineOptions options) {
    keepLargeBuffersOnTheHeap();
    if (options.cacheBytes == 0) options.cacheBytes = frameMemorySetting();
    // Damaged files are expected; their decoder complaints are not for the user's terminal.
    av_log_set_level(AV_LOG_FATAL);
    return std::make_unique<FfmpegEngine>(std::move(options));
}

}  // namespace zelmor::media
