#include "decoder_pool.h"

#include <algorithm>
#include <thread>

#include "media_engine.h"

namespace zelmor::media {

int DecoderPool::automaticDecoders(bool intraOnly, int cores) {
    if (cores <= 2) return 1;
    if (intraOnly) return std::min(cores, kMaxIntraDecoders);
    return std::clamp(cores / kCoresPerDecoder, 1, kMaxGopDecoders);
}

std::size_t DecoderPool::budgetFor(int decoders, int threads, std::size_t frameBytes, int gopFrames,
                                   int cores) {
    // FFmpeg's automatic frame threads: one per core and one more, at most 16.
    const int perDecoder = threads > 0 ? threads : std::min(cores + 1, 16);
    // Frames in flight in each decoder (decode_worker.cpp), with two for B-picture delay.
    const std::size_t inFlight = static_cast<std::size_t>(
        DecodeWorker::kPicturesPerThread * perDecoder + 2 + DecodeWorker::kPoolSpare);
    const std::size_t gops = static_cast<std::size_t>(std::max(1, decoders) + 1);
    const std::size_t planned = gops * static_cast<std::size_t>(std::max(1, gopFrames)) *
                                DecodeWorker::kPlanDen / DecodeWorker::kPlanNum;
    return frameBytes * (planned + inFlight * static_cast<std::size_t>(std::max(1, decoders)));
}

DecoderPool::DecoderPool(Demuxer& demuxer, FrameCache& cache, int decoders, int threads)
    : gops_(demuxer), ahead_(cache, demuxer.frameCount()) {
    const int cores = usableCores();
    int count = decoders > 0 ? decoders : automaticDecoders(gops_.intraOnly(), cores);
    if (!gops_.intraOnly()) {
        // No more decoders than the budget holds GOPs for beside the one shown.
        const std::size_t frameBytes = demuxer.plannedFrameBytes();
        while (count > 1 &&
               budgetFor(count, threads, frameBytes, gops_.longestGop(), cores) > cache.budget())
            --count;
    }
    if (threads > 0)
        threads_ = threads;
    else if (count > 1 && gops_.intraOnly())
        threads_ = 1;  // no frame delay: a seek decodes its one frame
    for (int i = 0; i < count; ++i) {
        Demuxer* reader = &demuxer;
        if (i > 0) {
            readers_.push_back(demuxer.reopen());
            if (!readers_.back()) break;  // fewer decoders; the file still plays
            reader = readers_.back().get();
        }
        workers_.push_back(std::make_unique<DecodeWorker>(*reader, cache, gops_, i, count));
    }
    if (static_cast<int>(workers_.size()) != count) {
        // Units are dealt by the count: with a reader missing, one worker takes them all.
        workers_.clear();
        readers_.clear();
        threads_ = threads;
        workers_.push_back(std::make_unique<DecodeWorker>(demuxer, cache, gops_, 0, 1));
    }
    ahead_.setDecoders(static_cast<int>(workers_.size()));
    // One idle decoder, taken in turn, is enough for the frame that came into the window; busy
    // ones look for pictures before their next decoding step anyway.
    ahead_.setWake([this] {
        const std::size_t n = workers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            DecodeWorker& w = *workers_[(nudgeNext_ + i) % n];
            if (!w.idle()) continue;
            nudgeNext_ = (nudgeNext_ + i + 1) % n;
            w.nudge();
            return;
        }
    });
    for (auto& w : workers_) w->setAhead(&ahead_);
    if (gops_.intraOnly() && workers_.size() > 1 && threads_ == 1) {
        hereReader_ = demuxer.reopen();
        if (hereReader_) {
            const int n = static_cast<int>(workers_.size());
            here_ = std::make_unique<DecodeWorker>(*hereReader_, cache, gops_, n, n);
            here_->setAhead(&ahead_);
            here_->setWarmFrames(2);
            for (auto& w : workers_) w->setHereWorking(&hereWorking_);
        }
    }
}

SharedFrame DecoderPool::decodeAlone(Demuxer& reader, int frame) {
    if (frame < 0 || frame >= reader.frameCount()) return nullptr;
    FrameCache cache(1);  // the first frame stored is kept whatever the budget: the one asked
    cache.setFocus(frame, 0);
    DecodeWorker worker(reader, cache);
    std::string error;
    if (!worker.openDecoder(0, &error)) return nullptr;
    Want want{frame, 1, 1, false};
    want.keepFrom = frame;
    worker.setWant(want);
    worker.start();
    return cache.waitFor(frame, [] { return false; });  // cached, or marked bad
}

bool DecoderPool::open(std::string* error) {
    for (auto& w : workers_)
        if (!w->openDecoder(threads_, error, &memory_)) return false;
    std::string ignored;  // without it the presenter waits for the decoders
    // It decodes one picture at a time while the presenter waits for it: where the codec has
    // slice threads (ProRes, DNxHD), every core takes part in that picture. A 1080p ProRes
    // picture decodes in 2.5 ms so, and in 10.8 ms on one core.
    if (here_ && !here_->openDecoder(usableCores(), &ignored, &memory_, true)) {
        for (auto& w : workers_) w->setHereWorking(nullptr);
        here_.reset();
        hereReader_.reset();
    }
    return true;
}

bool DecoderPool::decodeHere(int frame) {
    if (!here_ || frame < 0 || frame >= gops_.length()) return false;
    // The frame's decoder may be working on it: this thread says it would, then looks
    // (DecodeWorker::run() does the same the other way round).
    const int unit = intraUnit(frame, step_.load(std::memory_order_relaxed));
    DecodeWorker& owner = *workers_[static_cast<std::size_t>(unit) % workers_.size()];
    hereWorking_.store(frame);
    if (owner.working() == frame) {
        hereWorking_.store(-1);
        owner.nudge();  // it may have given way to this thread meanwhile: it looks again
        return false;
    }
    here_->decodeHere(frame);
    hereWorking_.store(-1);
    return true;
}

bool DecoderPool::warmHere(bool first, const std::function<bool()>& stop) {
    return !here_ || here_->warmHere(first, stop);
}

void DecoderPool::start() {
    for (auto& w : workers_) w->start();
}

void DecoderPool::setSegmentBytes(std::size_t bytes) {
    for (auto& w : workers_) w->setSegmentBytes(bytes);
}

void DecoderPool::setWant(Want want) {
    if (!here_) want.firstHere = want.beforeHere = false;
    step_.store(want.step, std::memory_order_relaxed);
    // The worker of the first frame asked for hears first: on a busy machine the others'
    // wake-ups would otherwise go before it.
    const int n = size();
    int first = 0;
    if (n > 1 && want.start >= 0 && want.start < gops_.length())
        first =
            (gops_.intraOnly() ? intraUnit(want.start, want.step) : gops_.passKey(want.start)) % n;
    const std::uint64_t wake = wakeMask(want);
    for (int i = 0; i < n; ++i) {
        const int w = (first + i) % n;
        workers_[w]->setWant(want, (wake >> w) & 1);
    }
}

std::uint64_t DecoderPool::wakeMask(const Want& want) const {
    const int n = size();
    if (!gops_.intraOnly() || n > 64 || want.start < 0) return ~std::uint64_t{0};
    // The frames findHole() can come to (decode_worker.cpp): the sequence, whose first n
    // frames fall to every decoder that any of it falls to; filling the GOP standing still,
    // the frame and the ones either side of it; the frames a repeat starts with.
    std::uint64_t mask = 0;
    const int length = gops_.length();
    auto add = [&](long long frame) {
        if (frame >= 0 && frame < length)
            mask |= std::uint64_t{1} << (intraUnit(static_cast<int>(frame), want.step) % n);
    };
    // A first picture the presenter decodes itself wakes no decoder; the n frames after it
    // wake theirs.
    const int from = want.firstHere ? 1 : 0;
    for (int i = from; i < want.count && i < n + from; ++i) {
        const long long frame = want.start + static_cast<long long>(i) * want.step;
        if (frame < 0 || frame >= length) break;
        add(frame);
    }
    if (want.fillGop) {
        add(want.start);
        if (!want.beforeHere) add(want.start - 1);
        add(want.start + 1);
    }
    for (int frame = want.alsoFirst; frame < want.alsoEnd && frame - want.alsoFirst < n; ++frame)
        add(frame);
    return mask;
}

int DecoderPool::reverseHorizon() const {
    const int gops = (size() + 1) * longestGop() + DecodeWorker::kReverseMargin;
    // Intra-only: frames enough that each decoder has work queued while the others' frames
    // are shown, and does not wait for every frame the presenter takes.
    return gops_.intraOnly() ? std::max(gops, kIntraAhead * size()) : gops;
}

bool DecoderPool::idle() const {
    for (const auto& w : workers_)
        if (!w->idle()) return false;
    return true;
}

int DecoderPool::timesDecoded(int frame) const {
    int total = here_ ? here_->timesDecoded(frame) : 0;
    for (const auto& w : workers_) total += w->timesDecoded(frame);
    return total;
}

int DecoderPool::timesDecodedHere(int frame) const {
    return here_ ? here_->timesDecoded(frame) : 0;
}

long long DecoderPool::firstDecodedAt(int frame) const {
    long long first = here_ ? here_->firstDecodedAt(frame) : 0;
    for (const auto& w : workers_) {
        const long long at = w->firstDecodedAt(frame);
        if (at != 0 && (first == 0 || at < first)) first = at;
    }
    return first;
}

long long DecoderPool::decoded() const {
    long long total = here_ ? here_->decoded() : 0;
    for (const auto& w : workers_) total += w->decoded();
    return total;
}

double DecoderPool::secondsPerFrame() const {
    double slowest = 0;
    for (const auto& w : workers_) slowest = std::max(slowest, w->secondsPerFrame());
    return slowest;
}

}  // namespace zelmor::media
