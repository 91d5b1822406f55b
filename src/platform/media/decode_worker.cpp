#include "decode_worker.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <tuple>

#include "frame_memory.h"
#include "picture_order.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace zelmor::media {

namespace {
// Fewest frames a pass plans for, whatever the budget.
constexpr std::size_t kMinPlan = 8;
// A frame that is not needed at once is decoded only while at least 1/kReclaimShare of the
// budget can be reclaimed, so that each pass yields a segment rather than a frame.
constexpr std::size_t kReclaimShare = 4;
// Damaged frames remembered per pass (a bound on what a hostile file can make it hold).
constexpr std::size_t kMaxSkipped = 4096;
// How often background work that gave way looks again whether the awaited frame came.
constexpr std::chrono::milliseconds kYieldPoll{2};
// How long an idle decoder waits before warmHeap(): the presenter converts and hands out the
// frame stored last meanwhile, undisturbed.
constexpr std::chrono::milliseconds kWarmAfter{10};
// How much warmHeap() maps before it looks whether to leave off: 16 pages, 20-40 us.
constexpr std::size_t kWarmChunk = std::size_t{64} << 10;
// Longest time the GOP shown waits for the GOP before it (standing on its first frame).
constexpr std::chrono::seconds kDeferLimit{10};
}  // namespace

DecodeWorker::DecodeWorker(Demuxer& demuxer, FrameCache& cache)
    : DecodeWorker(demuxer, cache, std::make_unique<GopMap>(demuxer), nullptr, 0, 1) {}

DecodeWorker::DecodeWorker(Demuxer& demuxer, FrameCache& cache, GopMap& gops, int index, int count)
    : DecodeWorker(demuxer, cache, nullptr, &gops, index, count) {}

DecodeWorker::DecodeWorker(Demuxer& demuxer, FrameCache& cache, std::unique_ptr<GopMap> own,
                           GopMap* shared, int index, int count)
    : demuxer_(demuxer),
      cache_(cache),
      ownGops_(std::move(own)),
      gops_(shared ? *shared : *ownGops_),
      index_(index),
      count_(std::max(1, count)),
      length_(demuxer.frameCount()),
      keyframes_(demuxer.keyframes()),
      packet_(makePacket()),
      times_(std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(std::max(1, length_)))),
      firstAt_(std::make_unique<std::atomic<long long>[]>(
          static_cast<std::size_t>(std::max(1, length_)))),
      converter_(demuxer.shape()) {
    frameBytes_ = demuxer.plannedFrameBytes();
    storedBytes_ = frameBytes_;
    droppable_.assign(static_cast<std::size_t>(length_), false);
}

DecodeWorker::~DecodeWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool DecodeWorker::openDecoder(int threads, std::string* error, FrameMemory* memory,
                               bool slicesOnly) {
    const AVCodecParameters* par = demuxer_.videoParameters();
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    codec_.reset(avcodec_alloc_context3(decoder));
    if (!decoder || !codec_ || avcodec_parameters_to_context(codec_.get(), par) < 0) {
        *error = "cannot set up the video decoder";
        return false;
    }
#if defined(__SANITIZE_THREAD__)
    // FFmpeg's frame threads hand frames over through C11 atomics inside the library, which is
    // not instrumented, so ThreadSanitizer would see races that are none: a TSan build decodes
    // on this worker thread alone.
    threads = 1;
#endif
    codec_->thread_count = threads;
    codec_->thread_type = slicesOnly ? FF_THREAD_SLICE : FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (memory) memory->attach(codec_.get());
    const int rc = avcodec_open2(codec_.get(), decoder, nullptr);
    if (rc < 0) {
        *error = "cannot open the video decoder: " + errorText(rc);
        return false;
    }
    warm_ = gops_.intraOnly() && codec_->active_thread_type == 0;
    // Until a frame is decoded, an uncompressed file's first warmHeap() covers its packet and
    // a frame copied out of it, both an uncompressed picture's size.
    if (par->codec_id == AV_CODEC_ID_RAWVIDEO && par->format >= 0) {
        const int raw = av_image_get_buffer_size(static_cast<AVPixelFormat>(par->format),
                                                 par->width, par->height, 1);
        packetBytes_ = 2 * static_cast<std::size_t>(std::max(0, raw));
    }
    return true;
}

void DecodeWorker::start() {
    thread_ = std::thread([this] {
        // Named for profilers and per-thread counters ("top -H", perf).
        const std::string name = "zelmor-dec" + std::to_string(index_);
        pthread_setname_np(pthread_self(), name.c_str());
        // A new thread's heap is fresh: mapped before the first frame of a seek or play comes
        // to this decoder (the first decoder is about to decode the frame shown on opening).
        if (warm_ && index_ > 0) {
            warmDecoder();
            warmHeap();
        }
        run();
    });
}

void DecodeWorker::setWant(Want want, bool wake) {
    {
        std::lock_guard lock(mutex_);
        want_ = std::move(want);
        ++generation_;
        // A decoder not woken has nothing to do for this want (DecoderPool::wakeMask()).
        if (wake) idle_ = false;
    }
    if (wake) cv_.notify_all();
}

void DecodeWorker::nudge() {
    {
        std::lock_guard lock(mutex_);
        nudged_ = true;
    }
    cv_.notify_all();
}

bool DecodeWorker::owns(int frame) {
    if (count_ == 1) return true;
    const int unit = gops_.intraOnly() ? intraUnit(frame, current_.step) : gops_.passKey(frame);
    return unit % count_ == index_;
}

bool DecodeWorker::passed(int frame) const {
    const auto [focus, direction] = cache_.focus();
    return direction != 0 && (frame - focus) * direction < 0;
}

bool DecodeWorker::missing(int frame) const { return !cache_.settled(frame); }

std::size_t DecodeWorker::storedBytes(int pictureWidth, int pictureHeight,
                                      std::size_t decodedBytes) {
    if (pictureWidth < 1 || pictureHeight < 1) return decodedBytes;
    return std::min(decodedBytes, windowPictureBytes(pictureWidth, pictureHeight));
}

bool DecodeWorker::worthStoring(int frame) const {
    if (frame < floor_) return false;
    if (!keepRule_) return true;
    if (current_.step < 0 && frame > current_.start) return false;
    if (frame < current_.keepFrom) return false;
    return current_.keepEvery <= 1 || (frame - current_.start) % current_.keepEvery == 0;
}

int DecodeWorker::capacity() const {
    const std::size_t frames = cache_.budget() / std::max<std::size_t>(1, storedBytes_);
    return static_cast<int>(std::max<std::size_t>(kMinPlan, frames * kPlanNum / kPlanDen));
}

int DecodeWorker::backwardFloor(int hole) {
    const int first = gopRange(hole).first;
    const int span = hole - first + 1;  // frames of the pass up to the hole
    const int cap = capacity();
    if (span <= cap) return first;  // the pass stores all it decodes
    // The GOP does not fit: the top half now, the rest by one more pass once these are shown,
    // so each frame is decoded at most twice. A GOP above twice the budget cannot be: frames
    // near its keyframe are decoded once for each segment of the budget's size.
    if (span <= 2 * cap) return first + span / 2;
    return hole - cap + 1;
}

int DecodeWorker::firstPassFloor(int hole, bool anySize, bool unfit) {
    const auto [first, end] = gopRange(hole);
    const int length = end - first;
    if (!anySize && !unfit && segmentedFirst_ != first &&
        frameBytes_ * static_cast<std::size_t>(length) <= segmentBytes_)
        return INT_MIN;
    // The pass that works toward the hole: the decoder's own when it reaches it, else the next.
    const bool continues = valid_ && passStart_ == first && next_ <= hole;
    const unsigned long pass = continues ? passes_ : passes_ + 1;
    if (segmentedFirst_ != first) {
        segmentedFirst_ = first;
        segmentedPass_ = pass;
        segmentedCold_ = anySize;
        const int share = anySize ? kColdTopShare : kTopShare;
        // At least the hole itself: a GOP shorter than the share still stores it.
        segmentFloor_ = std::max(first, hole - std::max(1, length / share) + 1);
    }
    return segmentedPass_ == pass ? segmentFloor_ : INT_MIN;
}

bool DecodeWorker::restOfSegmented(int hole) {
    const int first = gopRange(hole).first;
    if (segmentedFirst_ != first) return false;
    const bool continues = valid_ && passStart_ == first && next_ <= hole;
    return segmentedPass_ != (continues ? passes_ : passes_ + 1);
}

int DecodeWorker::findHole(const Want& want, bool* inSequence) {
    *inSequence = false;
    floor_ = INT_MIN;
    deferred_ = false;
    if (want.start < 0) return -1;
    const auto [pictureWidth, pictureHeight] = cache_.pictureSize();
    storedBytes_ = storedBytes(pictureWidth, pictureHeight, frameBytes_);
    const std::size_t budget = cache_.budget();
    // A frame that is not needed at once waits while the cache is full and little of it can
    // be reclaimed, so that each pass over a GOP yields a segment rather than one frame.
    auto worthIt = [&](int frame) {
        if (!cache_.wouldKeep(frame, storedBytes_)) return false;
        if (cache_.bytes() + storedBytes_ > budget && cache_.reclaimable() < budget / kReclaimShare)
            return false;
        return true;
    };
    // The presenter moves the want on only every few frames (presenter.cpp): frames the play
    // has passed since are no holes.
    const auto [focus, direction] = cache_.focus();
    const int awaited = cache_.awaited();
    bool first = true;  // the first frame not passed: needed at once
    // The pass (unit) of the last frame looked at, so that owns() is asked once per pass.
    int unitFirst = 0, unitEnd = 0;
    bool unitOwned = false;
    for (int i = 0; i < want.count; ++i) {
        const long long f = want.start + static_cast<long long>(i) * want.step;
        if (f < 0 || f >= length_) break;
        const int frame = static_cast<int>(f);
        // A frame the play has passed is not needed (a want can be older than the focus);
        // missing() asks again, under the cache's lock, as the play moves on meanwhile.
        if (direction != 0 && (frame - focus) * direction < 0) continue;
        const bool needed = first || awaited == frame;
        first = false;
        if (frame < unitFirst || frame >= unitEnd) {
            unitOwned = owns(frame);
            if (gops_.intraOnly() || count_ == 1) {
                unitFirst = frame;
                unitEnd = frame + 1;
            } else {
                std::tie(unitFirst, unitEnd) = gopRange(frame);
            }
        }
        if (!unitOwned || !missing(frame)) continue;
        *inSequence = true;
        if (want.step < 0) {
            // Backwards frame by frame: the pass stores the frames from floor_ up to the hole
            // (backwardFloor()). With a stride, it stores only the frames below the hole that
            // the budget holds: storing more would only evict them again.
            floor_ = want.step == -1 ? backwardFloor(frame) : frame + capacity() * want.step;
            // The second pass over a GOP started in segments stores all the rest of it.
            const bool segmented = want.step == -1 && want.segmentFirst;
            const bool rest = segmented && restOfSegmented(frame);
            const double perFrame = secondsPerFrame_;
            // The rest of a GOP a cold play started in segments is held in halves too (its
            // frames below the top are then decoded up to three times, by a fast decoder).
            const bool halves = !rest || segmentedCold_;
            if (halves && perFrame > 0 && perFrame < want.halfGopBelow) {
                const auto [gopFirst, end] = gopRange(frame);
                floor_ = std::max(floor_, frame - (end - gopFirst + 1) / 2 + 1);
            }
            if (segmented && !rest)
                floor_ = std::max(floor_, firstPassFloor(frame, want.segmentAnyGop));
        }
        if (want.step == -1) {
            // The pass starts (unless its frame is needed at once) only once the cache has
            // room for all it stores, so that none is decoded only to be evicted again.
            const std::size_t room = cache_.reclaimable() / std::max<std::size_t>(1, storedBytes_);
            if (!needed && room < static_cast<std::size_t>(frame - floor_ + 1)) return -1;
            return frame;
        }
        if (!needed && !worthIt(frame)) return -1;
        return frame;
    }
    if (want.fillGop && gops_.intraOnly()) {
        // Every frame a unit of its own: the frame shown, then the frames a step back and a
        // step forward show, each by the decoder that owns it.
        for (const int frame : {want.start, want.start - 1, want.start + 1}) {
            if (frame < 0 || frame >= length_ || !owns(frame) || !missing(frame)) continue;
            if (!worthIt(frame)) return -1;
            floor_ = frame;
            return frame;
        }
    } else if (want.fillGop) {
        // The whole GOP, or the part of it around the frame shown that the budget holds.
        // Plain names, not a structured binding: the lambdas below use them.
        const std::pair<int, int> gop = gopRange(want.start);
        const int gopFirst = gop.first, end = gop.second;
        const int cap = capacity();
        const int first =
            end - gopFirst <= cap ? gopFirst : std::max(gopFirst, want.start - cap / 2);
        auto fill = [&](int from, int to) {
            for (int frame = from; frame < to && frame < length_; ++frame) {
                if (!owns(frame) || !missing(frame)) continue;
                if (!worthIt(frame)) return -2;
                floor_ = from;
                return frame;
            }
            return -1;
        };
        // The GOP before it too, as far as the budget holds it (below): a first step back or
        // reverse frame from the first frame of this GOP needs its last frame, which only a pass
        // over it gives. It comes first standing on the first frame of this GOP (a step forward
        // needs just the next frame), and the rest of this GOP waits for its last frame on every
        // decoder, so the GOP before has the cores; with several decoders elsewhere in this GOP,
        // once the decoder of this GOP has decoded kStillAhead frames past the one shown (a step
        // forward, from where its pass already is), each decoder fills its own at once.
        const int before = gopFirst > 0 ? gopRange(gopFirst - 1).first : gopFirst;
        // On the first frame, the GOP before beside that frame is enough: this GOP then takes
        // what the budget still holds.
        const bool onFirst = want.start == gopFirst && gopFirst > 0 && gopFirst - before < cap;
        // Elsewhere in this GOP, the GOP before when the budget holds both, or else this GOP
        // and the top segment of the GOP before: mid-GOP on a 4K file with GOPs of 250 frames,
        // a budget of 6 GB holds 423 frames as decoded, not the 500 of both GOPs, and a
        // reverse or seek play from there at 80/s reaches the GOP before too soon for a pass
        // over all of it to begin only then.
        const bool bothFit = end - before <= cap;
        const bool topOnly = !bothFit && !onFirst;
        const int topOfBefore = std::max(1, (gopFirst - before) / kTopShare);
        const bool withBefore =
            first == gopFirst && gopFirst > 0 && (bothFit || end - gopFirst + topOfBefore <= cap);
        // A large GOP before, or (topOnly) one the budget does not hold beside this GOP, is
        // started in segments: its last frames, shown first by a step back or a reverse play,
        // come with a first pass that stores only them (firstPassFloor()); a second pass fills
        // the rest. With topOnly that pass is the play's, once it has freed the room: one now
        // would store only the frames the budget still holds, those shown last, and the play
        // would decode them again.
        auto fillBefore = [&] {
            const int top = gopFirst - 1;
            if (top >= 0 && owns(top) && missing(top)) {
                const int low = firstPassFloor(top, false, topOnly);
                if (low != INT_MIN) {
                    if (!worthIt(top)) return -2;
                    floor_ = low;
                    return top;
                }
            }
            if (topOnly && top >= 0 && !missing(top)) return -1;
            return fill(before, gopFirst);
        };
        if ((onFirst || (withBefore && count_ > 1)) && !deferLapsed_) {
            if (!onFirst) {
                const int hole = fill(want.start, std::min(end, want.start + kStillAhead + 1));
                if (hole != -1) return std::max(-1, hole);
            }
            const int hole = fillBefore();
            if (hole != -1) return std::max(-1, hole);
            // Standing on the first frame, the rest of this GOP waits until the last frame of
            // the GOP before is there (another decoder's; the first frame a step back or a
            // reverse play needs). Elsewhere in the GOP it does not wait: a step back or a
            // backward seek play from there needs the frames below the one shown first.
            if (onFirst && missing(gopFirst - 1)) {
                deferred_ = true;
                return -1;
            }
        }
        const int hole = fill(first, end);
        if (hole != -1) return std::max(-1, hole);
        if (withBefore) {
            const int hole = fillBefore();
            if (hole != -1) return std::max(-1, hole);
            // Below a GOP before that is shorter than this one (a key frame at a scene cut),
            // the GOPs under it too, until as many frames as this GOP has lie below it, when
            // the budget holds them all: a backward seek play or reverse play from here
            // crosses the short GOP sooner than a pass over the one below it could end.
            int below = before;
            while (below > 0 && gopFirst - below < end - gopFirst)
                below = gopRange(below - 1).first;
            if (below < before && end - below <= cap) {
                const int hole = fill(below, before);
                if (hole != -1) return std::max(-1, hole);
            }
        }
    }
    if (want.alsoEnd > want.alsoFirst) {
        // The first frames of a repeat of the play, when the budget holds them beside what is
        // cached (the presenter pins them, so the play does not drop them as passed).
        const int first = std::max(0, want.alsoFirst);
        const int end = std::min(length_, want.alsoEnd);
        std::size_t absent = 0;
        for (int frame = first; frame < end; ++frame) absent += missing(frame);
        if (absent > 0 && cache_.bytes() + absent * storedBytes_ <= budget) {
            for (int frame = first; frame < end; ++frame) {
                if (!owns(frame) || !missing(frame)) continue;
                floor_ = first;
                return frame;
            }
        }
    }
    return -1;
}

void DecodeWorker::run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        current_ = want_;
        const unsigned long generation = generation_;
        nudged_ = false;
        lock.unlock();
        if (generation != deferGeneration_) {
            deferGeneration_ = generation;
            deferLapsed_ = false;
            deferSince_ = std::chrono::steady_clock::now();
        }
        const int hole = findHole(current_, &keepRule_);
        // This worker says which frame it works toward, then looks whether the presenter's
        // decoder does (DecoderPool::decodeHere(), which does the same the other way round):
        // of two that do so at once, at least one sees the other, so none is decoded twice.
        bool presenterHas = false;
        if (hereWorking_) {
            working_.store(hole);
            if (hole >= 0 && hereWorking_->load() == hole) {
                working_.store(-1);
                presenterHas = true;
            }
        }
        // A GOP before that never completes (frames the budget refuses) does not hold back the
        // rest of this one for ever.
        if (deferred_ && std::chrono::steady_clock::now() - deferSince_ > kDeferLimit)
            deferLapsed_ = true;
        // Work in the background (filling GOPs) gives way while the presenter waits
        // for a frame another decoder owns, so that frame gets the cores; so does all other
        // work while the first frame of a play is missing; and a frame the presenter's decoder
        // has, until it is cached.
        const int awaited = cache_.awaited();
        const bool yield =
            presenterHas || (hole >= 0 && count_ > 1 &&
                             ((!keepRule_ && awaited >= 0 && awaited != hole && !owns(awaited) &&
                               missing(awaited)) ||
                              (current_.alone && hole != current_.start && !owns(current_.start) &&
                               missing(current_.start) && !passed(current_.start))));
        // Pictures of a fast play (the presenter is about to show them): a single-threaded
        // decoder converts them before it decodes, unless the presenter waits for a frame it is
        // to decode; a frame-threaded one only when it has nothing to decode, since while this
        // thread converts, no packets reach its frame threads. The picture of a step from
        // where the player stands comes before the fill, whichever decoder this is.
        if (ahead_ && (hole < 0 || yield || codec_->thread_count <= 1 || ahead_->stillWaiting())) {
            if ((awaited < 0 || !owns(awaited) || !missing(awaited)) &&
                ahead_->convertOne(converter_)) {
                lock.lock();
                continue;
            }
        }
        if (hole >= 0 && !yield) {
            const auto began = std::chrono::steady_clock::now();
            const long long before = decoded_.load();
            workToward(hole);
            busySeconds_ +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            busyFrames_ += decoded_.load() - before;
            if (busyFrames_ >= kRateSample) {
                secondsPerFrame_ = busySeconds_ / static_cast<double>(busyFrames_);
                busySeconds_ = 0;
                busyFrames_ = 0;
            }
        }
        lock.lock();
        auto changed = [&] { return quit_ || nudged_ || generation_ != generation; };
        if (yield || deferred_) {
            cv_.wait_for(lock, kYieldPoll, changed);
        } else if (hole < 0) {
            // Only for the latest want: one set meanwhile is still to be looked at.
            if (!changed()) idle_ = true;
            // Idle: once the frame just stored has been shown, the next one's memory is mapped.
            if (stored_ && !cv_.wait_for(lock, kWarmAfter, changed)) {
                lock.unlock();
                // A want or a nudge that comes meanwhile is taken at once.
                warmHeap([&] {
                    std::lock_guard relock(mutex_);
                    return changed();
                });
                lock.lock();
            }
            cv_.wait(lock, changed);
            idle_ = false;
        }
    }
}

void DecodeWorker::workToward(int hole) {
    const int ki = gops_.passKey(hole);
    const int first = keyframes_[ki] + gops_.leading(ki);
    if (valid_ && first <= next_ && next_ <= hole) {
        step(hole);
        if (!valid_ && next_ <= hole && missing(hole)) cache_.markBad(hole);  // file ended
        return;
    }
    // The decoder cannot reach the hole from where it is: it passed it without producing it
    // (a damaged frame), or it must start at the hole's keyframe.
    if (passStart_ >= 0 && passStart_ <= hole && hole < next_ && skipped_.count(hole)) {
        cache_.markBad(hole);
        return;
    }
    if (!reposition(ki)) cache_.markBad(hole);
}

bool DecodeWorker::reposition(int keyIndex) {
    avcodec_flush_buffers(codec_.get());
    codec_->flags2 &= ~AV_CODEC_FLAG2_SHOW_ALL;
    skipped_.clear();
    std::fill(droppable_.begin(), droppable_.end(), false);
    valid_ = false;
    ++passes_;
    const int lead = gops_.leading(keyIndex);
    if (!demuxer_.seekToChunk(keyframes_[keyIndex])) return false;
    next_ = keyframes_[keyIndex] + lead;
    passStart_ = next_;
    valid_ = true;
    return true;
}

bool DecodeWorker::referenceOnly(int frame, int hole) const {
    if (frame == hole) return false;
    return frame < 0 || frame >= length_ || !worthStoring(frame);
}

bool DecodeWorker::mayHaveDropped(int frame) const {
    return frame >= 0 && static_cast<std::size_t>(frame) < droppable_.size() &&
           droppable_[static_cast<std::size_t>(frame)];
}

AVPacket* DecodeWorker::readVideoPacket(int* chunk) {
    while (demuxer_.read(packet_.get(), chunk))
        if (packet_->stream_index == demuxer_.videoStream()) return packet_.get();
    return nullptr;
}

void DecodeWorker::step(int hole) {
    int chunk = -1;
    AVPacket* pkt = readVideoPacket(&chunk);
    if (!pkt) {
        // Drained, the decoder gives out every picture it holds. FFmpeg's H.264 decoder would
        // keep back one decoded before the open-GOP keyframe it refers to was given out (the
        // last P-picture of a file whose last pass began at such a keyframe), whole as it is.
        // Where pictures are not counted: a leading picture that came out so would not be
        // taken for a frame of this pass.
        if (demuxer_.displayOrdered() || gops_.displayOf(keyframes_.back()) >= 0)
            codec_->flags2 |= AV_CODEC_FLAG2_SHOW_ALL;
        avcodec_send_packet(codec_.get(), nullptr);  // drain what the decoder holds
        receiveFrames();
        valid_ = false;
        return;
    }
    packetBytes_ = static_cast<std::size_t>(std::max(0, pkt->size));
    pkt->pts = chunk;  // carried to the decoded picture
    pkt->dts = AV_NOPTS_VALUE;
    // A picture this pass does not store matters only as a reference for those it does, so
    // the decoder may drop it when no picture refers to it (a non-reference B-picture): its
    // decode is spared, a third of an H.264 GOP's with B-frames, two thirds of an MPEG-4
    // one's. Only where the packet's display index is known: in AVI, where its GOP's order
    // could be read (GopMap::displayOf()); else pictures are counted as they come out, and
    // every one must.
    const bool ordered = demuxer_.displayOrdered();
    const int shownAt = ordered ? chunk : gops_.displayOf(chunk);
    // In AVI, an open GOP's leading picture of the keyframe this pass started at refers to
    // frames before the pass: not stored (receiveFrames()), and not decoded unless a
    // reference. (Display-ordered files do not send it at all: Demuxer::read().)
    const bool leading = !ordered && shownAt >= 0 && shownAt < passStart_;
    const bool droppable = leading || ((ordered || shownAt >= 0) && referenceOnly(shownAt, hole));
    if (droppable && shownAt >= 0 && shownAt < length_)
        droppable_[static_cast<std::size_t>(shownAt)] = true;
    // The MPEG codecs' B-pictures are never references: such a packet need not reach the
    // decoder at all (handing it to a frame thread to be dropped costs about as much as
    // decoding a small one).
    if (droppable &&
        pictureType(demuxer_.videoCodec(), pkt->data, pkt->size) == PictureType::Bidirectional) {
        av_packet_unref(pkt);
        return;
    }
    codec_->skip_frame = droppable ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    // A single-threaded intra-only decoder writes its picture into a block in this core's
    // caches (FrameMemory::WarmScope).
    const FrameMemory::WarmScope warm(warm_);
    const int rc = avcodec_send_packet(codec_.get(), pkt);
    av_packet_unref(pkt);
    if (rc < 0 && rc != AVERROR(EAGAIN)) return;  // a damaged packet: go on with the next
    receiveFrames();
}

void DecodeWorker::receiveFrames() {
    while (true) {
        FramePtr frame = makeFrame();
        const int rc = avcodec_receive_frame(codec_.get(), frame.get());
        if (rc < 0) return;
        ++decoded_;
        int index = next_;
        if (demuxer_.displayOrdered()) {
            // The packet's display index came through the decoder's reordering as its pts.
            if (frame->pts == AV_NOPTS_VALUE || frame->pts < 0) continue;  // not shown
            index = static_cast<int>(std::min<int64_t>(frame->pts, length_));
        } else if (frame->pts >= 0 && frame->pts < length_) {
            // The picture's chunk came through the reordering as its pts: where its GOP's
            // order is read, that gives its display index. Else it is counted, never below
            // its GOP's first display frame (after pictures dropped in the GOP before), and a
            // keyframe's re-anchors the count.
            const int chunk = static_cast<int>(frame->pts);
            const int shownAt = gops_.displayOf(chunk);
            if (shownAt >= 0) {
                // Shown before the keyframe this pass started at (an open GOP's leading
                // picture): it refers to frames before the pass, and comes from the pass before.
                if (shownAt < passStart_) continue;
                index = shownAt;
            } else if (auto it = std::upper_bound(keyframes_.begin(), keyframes_.end(), chunk);
                       it != keyframes_.begin()) {
                const int key = *--it;
                const int lead =
                    key == chunk ? gops_.leading(static_cast<int>(it - keyframes_.begin())) : 0;
                index = std::max(index, key + lead);
            }
        }
        for (int gap = next_; gap < index && skipped_.size() < kMaxSkipped; ++gap)
            if (!mayHaveDropped(gap)) skipped_.insert(gap);
        // Never backwards: a damaged file's picture with an earlier index is still stored, but
        // the pass goes on, so a hole it passed is marked bad instead of sought again for ever.
        next_ = std::max(next_, index + 1);
        if (index < 0 || index >= length_) continue;
        if (times_[static_cast<std::size_t>(index)]++ == 0) {
            firstAt_[static_cast<std::size_t>(index)] =
                std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count();
        }
        const std::size_t bytes = std::max<std::size_t>(1, media::frameBytes(*frame));
        if (bytes != frameBytes_) {
            const int inFlight = kPicturesPerThread * std::max(1, codec_->thread_count) +
                                 codec_->has_b_frames + kPoolSpare;
            cache_.setReserve(index_, bytes * static_cast<std::size_t>(inFlight));
            frameBytes_ = bytes;
        }
        if (!worthStoring(index)) continue;
        const auto [pictureWidth, pictureHeight] = cache_.pictureSize();
        // While the presenter waits for the first picture of a seek or a play and this decoder
        // outputs it later, the frames before it are stored as decoded: converting them first
        // would hold it back (a 4K frame to 720p: 4 ms of this thread, while the decoder's
        // threads wait for packets).
        const int first = current_.firstPicture ? current_.start : -1;
        const bool hurry =
            first > index && cache_.awaited() == first && owns(first) && missing(first);
        if (!hurry && storedBytes(pictureWidth, pictureHeight, bytes) < bytes) {
            // Kept as the window's picture: the decoded frame goes back to the decoder at once.
            if (FramePtr picture = converter_.toWindowPicture(*frame, pictureWidth, pictureHeight,
                                                              current_.compact))
                frame = std::move(picture);
            picture_ = true;
        } else if (current_.compact) {
            if (FramePtr copy = compactCopy(*frame)) frame = std::move(copy);
        }
        stored_ = warm_;
        if (cache_.put(index, shareFrame(std::move(frame))) && ahead_) ahead_->noteCached(index);
    }
}

void DecodeWorker::decodeHere(int frame) {
    if (frame < 0 || frame >= length_) return;
    current_ = Want{frame, 1, 1, false};
    keepRule_ = false;
    floor_ = frame;
    // A pass from the frame's keyframe (itself, intra-only) to the frame; each step ends in
    // a picture, a damaged packet passed, or the frame marked bad (workToward()).
    const int steps = 2 * std::max(1, gops_.longestGop()) + 2;
    for (int i = 0; i < steps && missing(frame); ++i) workToward(frame);
    if (missing(frame)) cache_.markBad(frame);
}

bool DecodeWorker::warmHere(bool first, const std::function<bool()>& stop) {
    if (!warm_) return true;
    if (first) warmDecoder();
    return !(first || stored_) || warmHeap(stop);
}

void DecodeWorker::warmDecoder() {
    // A decoder's first picture takes half as long again as the next ones (a 640x480 MJPEG
    // picture: 0.44 ms, then 0.30): its tables, its reader's buffers and the memory of its
    // picture are all new. Decoded once here and dropped, the first frame of a seek or a play
    // that comes to this decoder is not. Not counted as a frame decoded: nothing is stored.
    const int frame = std::min(index_, length_ - 1);
    if (frame < 0 || !reposition(gops_.passKey(frame))) return;
    int chunk = -1;
    if (AVPacket* pkt = readVideoPacket(&chunk)) {
        if (avcodec_send_packet(codec_.get(), pkt) >= 0) {
            FramePtr picture = makeFrame();
            avcodec_receive_frame(codec_.get(), picture.get());
        }
        av_packet_unref(pkt);
    }
    avcodec_flush_buffers(codec_.get());
    valid_ = false;  // the first work repositions
}

bool DecodeWorker::warmHeap(const std::function<bool()>& stop) {
    // An intra-only seek decodes one frame, into memory the frames kept in the cache leave
    // fresh: its packet and its planes come from this thread's heap (single-threaded
    // decoders; ffmpeg_engine.cpp keeps such blocks in the heap), and mapping them is a page
    // fault per page (a 640x480 MJPEG frame: about 120, 0.25-0.3 ms of its 0.6-0.9 ms on a
    // busy machine). Touched and freed here while the decoder is idle, the blocks of the next
    // frames it decodes (warmFrames_) are mapped already: that many frames and packets more per
    // decoder.
    constexpr std::size_t kPage = 4096;
    // With each frame, the window picture it is converted to.
    const std::size_t bytes = static_cast<std::size_t>(warmFrames_) *
                                  (frameBytes_ + packetBytes_ + (picture_ ? storedBytes_ : 0)) +
                              16 * kPage;
    auto* block = static_cast<volatile char*>(std::malloc(bytes));
    if (!block) return true;  // nothing to map now: the next frame's own decode maps it
    bool done = true;
    for (std::size_t i = 0; i < bytes; i += kPage) {
        if (stop && i % kWarmChunk == 0 && i > 0 && stop()) {
            done = false;
            break;
        }
        block[i] = 0;
    }
    std::free(const_cast<char*>(block));
    if (done) stored_ = false;
    return done;
}

}  // namespace zelmor::media
