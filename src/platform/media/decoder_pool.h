#pragma once
// The decoders of one open file: one or more DecodeWorkers, each with its own reader and
// decoder, sharing the frame cache and the GOP map. Every worker receives the same want and
// decodes only its own units (decode_worker.h), so several GOPs of a backward play, or
// several frames of an intra-only file, are decoded at once, and none twice.
//
// How many: intra-only files get one single-threaded decoder per core (up to
// kMaxIntraDecoders), long-GOP files one decoder per kCoresPerDecoder cores (up to
// kMaxGopDecoders), each with threads on every core (one that works alone, as for the frame
// the presenter waits for, gets them all), and no more than the frame budget holds GOPs
// beside the one shown (budgetFor()). One core or two: a single decoder on all of them.
// Cores are those the process may run on (usableCores()). Intra-only with several decoders,
// the presenter has one more of its own, on its thread, for the first picture of a seek or of
// a watched play that no decoder has begun, and for the frame before a seek's once it is shown
// (decodeHere()).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "decode_worker.h"
#include "frame_memory.h"
#include "gop_map.h"
#include "picture_ahead.h"
#include "picture_pool.h"

namespace zelmor::media {

class DecoderPool {
  public:
    static constexpr int kMaxIntraDecoders = 8;
    static constexpr int kMaxGopDecoders = 4;
    static constexpr int kCoresPerDecoder = 2;
    // Frames each decoder of an intra-only file may work ahead of a backward play.
    static constexpr int kIntraAhead = 32;

    // decoders: 0 for the automatic count above; threads: per decoder, 0 for automatic.
    DecoderPool(Demuxer& demuxer, FrameCache& cache, int decoders, int threads);
    bool open(std::string* error);  // call once, before start()
    void start();
    // See DecodeWorker::setSegmentBytes(); before start().
    void setSegmentBytes(std::size_t bytes);

    // Any thread. On an intra-only file only the decoders of the frames it names are woken:
    // a seek or the first frame of a play names one, and the others, woken for nothing,
    // would take cores from it and from the presenter.
    void setWant(Want want);
    // Presenter thread: decodes frame `frame` there (DecodeWorker::decodeHere()) unless its
    // decoder works on it; false then, or when there is no decoder for the presenter (a file
    // with one decoder): wait for it in the cache. No thread then hands the picture to
    // another on its way (5 cores, seeks on the bench files, p50 against a naive seek's:
    // uncompressed 640x480 1.04-1.08x, from 1.37-1.38x through a decoder thread).
    bool decodeHere(int frame);
    // Whether decodeHere() can decode at all: intra-only with several decoders.
    bool decodesHere() const { return here_ != nullptr; }
    // Presenter thread: readies the presenter's decoder once at its start (`first`), and the
    // memory of its next frame after it stored one (DecodeWorker::warmHere()); false when it
    // left off for `stop`.
    bool warmHere(bool first, const std::function<bool()>& stop = {});
    // Any thread: the memory of decoded and of converted pictures kept beyond its floor goes
    // back to the heap (FrameMemory::settle(), PicturePool::settle()); for when the player
    // stands still.
    void settleMemory() {
        memory_.settle();
        PicturePool::instance().settle();
    }
    // Pictures the decoders convert ahead of a fast play (picture_ahead.h).
    PictureAhead& ahead() { return ahead_; }
    std::pair<int, int> gopRange(int frame) { return gops_.gopRange(frame); }
    int longestGop() const { return gops_.longestGop(); }
    bool intraOnly() const { return gops_.intraOnly(); }
    // Frames a backward play asks for ahead of the frame shown: the GOP shown and one more for
    // each decoder, and a margin for open-GOP pictures; intra-only, kIntraAhead per decoder.
    int reverseHorizon() const;
    int size() const { return static_cast<int>(workers_.size()); }
    // Any thread: whether every decoder waits with nothing to do for the latest want
    // (DecodeWorker::idle()).
    bool idle() const;
    long long decoded() const;  // pictures output by all decoders so far
    long long decodedBy(int decoder) const { return workers_.at(decoder)->decoded(); }
    // Seconds a decoder takes per picture as last measured (the slowest of them, for a margin);
    // 0 before any has been measured.
    double secondsPerFrame() const;
    int timesDecoded(int frame) const;  // times frame `frame` was output by all decoders
    int timesDecodedHere(int frame) const;  // of those, by the presenter's (decodeHere())
    // Steady-clock nanoseconds when frame `frame` first came out of any decoder; 0 if never.
    long long firstDecodedAt(int frame) const;

    // Display frame `frame` as decoded from `reader` (which nothing else may use meanwhile)
    // by a decoder of its own, on the calling thread's time (it is gone when this returns);
    // null when it cannot be.
    static SharedFrame decodeAlone(Demuxer& reader, int frame);

    // The automatic decoder count for a file (before the budget's limit).
    static int automaticDecoders(bool intraOnly, int cores);
    // Frame budget in bytes that lets `decoders` decoders of `threads` threads each (0: one
    // per core and one more, FFmpeg's automatic count) hold a GOP of `gopFrames` frames of
    // `frameBytes` each beside the GOP shown: what a pass may plan to store, and the frames in
    // flight in the decoders.
    static std::size_t budgetFor(int decoders, int threads, std::size_t frameBytes, int gopFrames,
                                 int cores);

  private:
    // Bit i: decoder i may find a frame of `want` to decode (all bits when that is not worked
    // out: long GOPs, more than 64 decoders).
    std::uint64_t wakeMask(const Want& want) const;

    GopMap gops_;
    int threads_ = 0;
    FrameMemory memory_;         // outlives the workers' decoders, which take from it
    PictureAhead ahead_;         // outlives the workers, which use it
    std::size_t nudgeNext_ = 0;  // the decoder ahead_ wakes next (presenter thread only)
    std::vector<std::unique_ptr<Demuxer>> readers_;  // of the workers after the first
    std::vector<std::unique_ptr<DecodeWorker>> workers_;
    // The presenter's own decoder (decodeHere()), on a reader of its own; null but for
    // intra-only files with several single-threaded decoders.
    std::unique_ptr<Demuxer> hereReader_;
    std::unique_ptr<DecodeWorker> here_;
    std::atomic<int> hereWorking_{-1};  // the frame here_ decodes, -1 for none
    // The step of the last want set, by which its frames are dealt out (setWant() runs on the
    // caller's thread too).
    std::atomic<int> step_{1};
};

}  // namespace zelmor::media
