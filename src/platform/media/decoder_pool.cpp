#include "decoder_pool.h"

#include <algorithm>
#include <thread>

namespace zelmor::media {

int DecoderPool::automaticDecoders(bool intraOnly, int cores) {
    if (cores <= 2) return 1;
    if (intraOnly) return std::min(cores, kMaxIntraDecoders);
    return std::clamp(cores / kCoresPerDecoder, 1, kMaxGopDecoders);
}

DecoderPool::DecoderPool(Demuxer& demuxer, FrameCache& cache, int decoders, int threads)
    : demuxer_(demuxer), cache_(cache), gops_(demuxer) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int count = decoders > 0 ? decoders : automaticDecoders(gops_.intraOnly(), cores);
    if (!gops_.intraOnly() && count > 1) {
        // GOPs the budget holds beside the one shown.
        const std::size_t gopBytes = static_cast<std::size_t>(demuxer.width()) * demuxer.height() *
                                     3 / 2 * gops_.longestGop();
        const std::size_t held = cache.budget() / std::max<std::size_t>(1, gopBytes);
        count = std::clamp(static_cast<int>(held) - 1, 1, count);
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
}

bool DecoderPool::open(std::string* error) {
    for (auto& w : workers_)
        if (!w->openDecoder(threads_, error)) return false;
    return true;
}

void DecoderPool::start() {
    for (auto& w : workers_) w->start();
}

void DecoderPool::setWant(const Want& want) {
    for (auto& w : workers_) w->setWant(want);
}

int DecoderPool::reverseHorizon() const {
    return (size() + 1) * longestGop() + DecodeWorker::kReverseMargin;
}

long long DecoderPool::decoded() const {
    long long total = 0;
    for (const auto& w : workers_) total += w->decoded();
    return total;
}

double DecoderPool::secondsPerFrame() const {
    double slowest = 0;
    for (const auto& w : workers_) slowest = std::max(slowest, w->secondsPerFrame());
    return slowest;
}

}  // namespace zelmor::media
