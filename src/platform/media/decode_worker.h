#pragma once
// The decoder thread: reads and decodes the video into the frame cache, always working
// toward the first frame the presenter will need that is not cached yet (the hole).
//
// Display indexes: AVI stores frames in decode order with no presentation times. Decoding
// from a keyframe at chunk k, the n-th picture the decoder outputs is display frame
// k + L + n, where L is the number of open-GOP B-pictures right after the keyframe (they
// belong before it and cannot be decoded from it; 0 for closed GOPs and intra-only codecs;
// see gop_map.h). Each packet carries its chunk number as pts, so a keyframe's output
// re-anchors the count. Where the GOP's display order can be read from its stream (H.264,
// MPEG-1/2/4; GopMap::displayOf()), a picture's chunk gives its display index instead, and
// nothing is counted.
//
// Several workers share a file (decoder_pool.h): each has its own reader and decoder and
// works only on the frames of its own units (a pass for long-GOP files, a frame for
// intra-only ones), unit u belonging to worker u mod count. So no two decode the same frame.
//
// In display-ordered files (MP4/MOV, Matroska) the chunk number is the display index itself,
// so each decoded picture's pts is its index. There, and in AVI where the order is read, a
// picture the pass does not store and no picture refers to can be left undecoded (step()).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "demuxer.h"
#include "frame_cache.h"
#include "gop_map.h"
#include "picture_ahead.h"
#include "picture_converter.h"

namespace zelmor::media {

class FrameMemory;

// What the presenter will ask for, in order: start, start + step, ... (count frames), then
// (fillGop, standing still) the rest of the GOP holding `start` and, when the budget holds
// both, the GOP before it; the GOP before comes first standing on a keyframe, and with
// several decoders after kStillAhead frames past `start` (a step back needs its last frame).
// Intra-only, fillGop is the frames either side of `start`: a step back's, then a step
// forward's.
struct Want {
    int start = -1;  // -1: nothing
    int step = 1;    // signed frames between successive requests
    int count = 1;
    bool fillGop = false;
    // While decoding toward the sequence, only frames at or after keepFrom whose distance
    // from start is a multiple of keepEvery are stored: the others would only churn memory.
    int keepFrom = INT_MIN;
    int keepEvery = 1;
    // Backwards (step < 0), frames above start, which the play has left behind, are not
    // stored. And once this worker decodes faster than halfGopBelow seconds per picture (0:
    // never), a pass toward a hole in the sequence stores only half a GOP: the hole and the
    // frames just below it, so that a GOP is held in two parts, one at a time.
    double halfGopBelow = 0;
    // Frames are stored as compactCopy()s rather than in the decoder's own buffers (window
    // pictures each in a mapping of its own), so that memory follows the frames held (a paced
    // play at the video's rate).
    bool compact = false;
    // Until `start` is cached only its decoder works (the first frame of a play): the others
    // would share the cores with it.
    bool alone = false;
    // `start` is the first picture of a seek or of a watched play (not of a fast one, which is
    // about throughput): while the presenter waits for it, the frames its decoder outputs
    // before it are stored as decoded, not converted to window pictures
    // (FrameCache::setPictureSize()), which would hold it back.
    bool firstPicture = false;
    // Backwards frame by frame, a first pass over a large GOP stores only the frames shown
    // first (DecodeWorker::firstPassFloor()).
    bool segmentFirst = false;
    // With segmentFirst: the play's first frame is not shown yet, so its GOP is started in
    // segments whatever its size, its first picture waiting on no fresh memory but the top
    // segment's.
    bool segmentAnyGop = false;
    // After the frames above (the sequence, then fillGop's GOPs), the frames of
    // [alsoFirst, alsoEnd), when the budget holds them beside the frames cached: the first
    // frames of a repeat of the play (the presenter pins them); an empty range: none.
    int alsoFirst = 0;
    int alsoEnd = 0;
    // The first picture of a seek or a watched play on an intra-only file with several
    // decoders: the presenter decodes `start` on its own thread unless its decoder is working
    // on it already (DecoderPool::decodeHere()), so its decoder is not woken for it.
    bool firstHere = false;
    // Standing still after a plain seek on such a file (fillGop): the presenter decodes
    // start - 1, the picture of a step back, on its own thread next, with the decoder that has
    // just decoded `start`; the decoder of that frame is not woken for it (it still gives way
    // or takes it, as for firstHere).
    bool beforeHere = false;
};

// Intra-only: the unit of decoding of `frame` in a want by `step` (Want::step). Frames are
// dealt out to the decoders by unit mod their count. A frame is its own unit, and in a want by
// several frames (a seek play) a step is, so that the frames of its sequence fall to every
// decoder in turn, whatever the step: by frame, a step of as many frames as there are
// decoders gave them all to one.
inline int intraUnit(int frame, int step) { return frame / std::max(1, std::abs(step)); }

class DecodeWorker {
  public:
    // A worker alone on the file.
    DecodeWorker(Demuxer& demuxer, FrameCache& cache);
    // Worker `index` of `count` sharing `gops`; `demuxer` is its own reader.
    DecodeWorker(Demuxer& demuxer, FrameCache& cache, GopMap& gops, int index, int count);
    ~DecodeWorker();

    // Opens the decoder (threads: 0 = FFmpeg's choice). Call once before start().
    // memory: where the decoder's pictures come from (frame_memory.h); null: FFmpeg's own.
    // slicesOnly: its threads share out the slices of each picture, and none decodes a
    // picture ahead (no frame delay); a codec without slice threads decodes on one.
    bool openDecoder(int threads, std::string* error, FrameMemory* memory = nullptr,
                     bool slicesOnly = false);
    // Bytes of a GOP's frames above which it is started backwards in segments (default
    // kSegmentBytes). Call before start().
    void setSegmentBytes(std::size_t bytes) { segmentBytes_ = bytes; }
    void start();
    // For a worker that is never start()ed, on the one thread that uses it (the presenter's):
    // decodes display frame `frame` into the cache on the calling thread, unless it is settled
    // (cached, bad or passed); marks it bad when it cannot be decoded. The picture is then
    // converted on the core that decoded it, and no thread hands it to another.
    void decodeHere(int frame);
    // The same thread, intra-only: with `first` (before its first decodeHere()), decodes a
    // picture and drops it, as a started worker's thread does first; then, first or when
    // decodeHere() has stored a frame since, maps the heap memory the next frame takes. It
    // leaves off when `stop` (if given) says so, and then returns false: the memory is still
    // to be mapped.
    bool warmHere(bool first, const std::function<bool()>& stop = {});
    // The frame the presenter's own decoder works on (-1: none), when there is one
    // (DecoderPool::decodeHere()): this worker gives way to it. Before start().
    void setHereWorking(const std::atomic<int>* frame) { hereWorking_ = frame; }
    // Frames whose memory warmHeap() maps ahead (default 1): the presenter's decoder decodes
    // two after each seek, its frame and the one before (Want::beforeHere). Before start().
    void setWarmFrames(int frames) { warmFrames_ = std::max(1, frames); }
    // Any thread: the frame this worker works toward, -1 for none; kept only with
    // setHereWorking().
    int working() const { return working_.load(); }
    // Any thread. `wake`: false when the want holds nothing for this worker to decode (the
    // caller knows whose frames it names): it takes the want when it next looks, without a
    // wake-up now.
    void setWant(Want want, bool wake = true);
    // Pictures to convert ahead of a fast play, when the decoder has them in its cache
    // (picture_ahead.h); they come before decoding. Set before start(); null: none.
    void setAhead(PictureAhead* ahead) { ahead_ = ahead; }
    // Any thread: look again for pictures to convert (an idle decoder waits for a new want).
    void nudge();
    // Any thread: whether the decoder waits with nothing to do for the latest want (a moment's
    // view: false from a setWant() that wakes it until the decoder has looked at that want).
    bool idle() const { return idle_.load(); }

    // [first, end) display indexes of the pass that outputs `frame`.
    std::pair<int, int> gopRange(int frame) { return gops_.gopRange(frame); }
    int longestGop() const { return gops_.longestGop(); }
    // Pictures the decoder has output since it was opened (any thread).
    long long decoded() const { return decoded_.load(); }
    // Seconds of the worker's busy time per picture output, measured over its last
    // kRateSample pictures of continuous work; 0 until measured (any thread).
    double secondsPerFrame() const { return secondsPerFrame_.load(); }
    static constexpr int kRateSample = 16;
    // Times display frame `frame` came out of this decoder (any thread).
    int timesDecoded(int frame) const {
        return frame >= 0 && frame < length_ ? times_[static_cast<std::size_t>(frame)].load() : 0;
    }
    // When display frame `frame` first came out of this decoder, in steady-clock nanoseconds;
    // 0 if never (any thread). Lets a caller see in which order frames were decoded.
    long long firstDecodedAt(int frame) const {
        return frame >= 0 && frame < length_ ? firstAt_[static_cast<std::size_t>(frame)].load() : 0;
    }
    // Frames a backward play or run of back-steps asks for ahead of the frame shown: two GOPs
    // (the one shown and the one before it) and a margin for open-GOP pictures.
    int reverseHorizon() const { return 2 * longestGop() + kReverseMargin; }
    static constexpr int kReverseMargin = 16;
    // Share of the cache's budget a pass may plan to store (kPlanNum / kPlanDen): the rest is
    // slack for the frames the presenter holds and for rounding.
    static constexpr std::size_t kPlanNum = 7, kPlanDen = 8;
    // Pictures each frame thread holds beyond the output delay, and the spare pictures of the
    // decoder's own pool: together the frames in flight outside the cache.
    static constexpr int kPicturesPerThread = 2;
    static constexpr int kPoolSpare = 4;
    // Frames after the one shown that standing still decodes before the GOP before it.
    static constexpr int kStillAhead = 16;
    // A GOP whose frames take more than kSegmentBytes as decoded is started backwards in two
    // passes: the first stores only its top 1/kTopShare, the frames shown first
    // (firstPassFloor()). As decoded even when the cache keeps window pictures, which cost a
    // conversion each (a 4K GOP of 250 frames to 720p: a second of the decoder's thread).
    static constexpr std::size_t kSegmentBytes = std::size_t{1} << 30;
    static constexpr int kTopShare = 4;
    // The first pass toward the first picture of a cold backward play stores the top
    // 1/kColdTopShare of its GOP (of any size): at 25 fps the top eighth of a 250-frame GOP
    // lasts 1.2 s, against about 60 ms for the pass that stores the rest at 720p.
    static constexpr int kColdTopShare = 8;

  private:
    DecodeWorker(Demuxer& demuxer, FrameCache& cache, std::unique_ptr<GopMap> own, GopMap* shared,
                 int index, int count);
    void run();
    // The hole, and whether it belongs to the want's sequence (its keep rule applies).
    int findHole(const Want& want, bool* inSequence);
    bool worthStoring(int frame) const;
    // Bytes a decoded frame of decodedBytes takes in the cache: as a window picture when the
    // cache keeps frames as pictures of that size (FrameCache::setPictureSize()) and one takes
    // fewer bytes, else as decoded.
    static std::size_t storedBytes(int pictureWidth, int pictureHeight, std::size_t decodedBytes);
    // The lowest frame a backward pass toward `hole` stores.
    int backwardFloor(int hole);
    // The lowest frame a first backward pass toward `hole` stores when its GOP is large: the
    // top 1/kTopShare of the GOP, up to the hole; INT_MIN when the pass stores all (a small
    // GOP, or a second pass, which stores the rest: no frame is decoded more than twice).
    // Holding frames costs fresh memory (page faults), which doubles the time a pass over a
    // 4K GOP takes; frames not stored go back to the decoder's pool and are reused, so the
    // frames shown first come about twice as soon. `anySize`: a GOP of any size is started
    // so, its top 1/kColdTopShare first (the first picture of a cold play: at 720p, storing
    // all of its GOP made it wait 1.5x as long as a plain decode to it). `unfit`: a GOP of
    // any size is started so, its top 1/kTopShare first (standing still, the GOP before the
    // one shown when the budget does not hold both).
    int firstPassFloor(int hole, bool anySize = false, bool unfit = false);
    // Whether the GOP of `hole` was started in segments and a pass toward `hole` would store
    // the rest of it (the second pass).
    bool restOfSegmented(int hole);
    int capacity() const;  // frames the cache budget holds
    void workToward(int hole);
    bool owns(int frame);  // the frame belongs to one of this worker's units
    bool reposition(int keyIndex);
    // Sends the pass's next packet toward `hole` to the decoder and stores what comes out.
    void step(int hole);
    // Whether the picture of the packet of display index `frame` serves the pass toward
    // `hole` only as a reference for the pictures it stores: one the decoder may drop
    // (step()).
    bool referenceOnly(int frame, int hole) const;
    // Whether this pass let the decoder drop the picture of display index `frame`: a frame it
    // did not output then is not damaged.
    bool mayHaveDropped(int frame) const;
    void receiveFrames();
    // The next video packet, in packet_ (its chunk in *chunk); null at the end of the file.
    AVPacket* readVideoPacket(int* chunk);
    bool missing(int frame) const;
    bool passed(int frame) const;  // the play has left it behind (the cache's focus)
    // Intra-only, on a new decoder's thread before its first work: decodes a picture and drops
    // it, so that the first one asked for does not take a new decoder's time.
    void warmDecoder();
    // Intra-only, once idle after storing frames: maps the heap memory the next frame takes
    // (decoder thread), up to a page fault per 4 KiB (an uncompressed 640x480 frame, its
    // packet and its picture: 0.6-0.9 ms). It looks at `stop` (if given) every
    // kWarmChunk bytes and leaves off when it says so; false then, and the memory is still to be
    // mapped (the pages mapped so far stay so).
    bool warmHeap(const std::function<bool()>& stop = {});

    Demuxer& demuxer_;
    FrameCache& cache_;
    std::unique_ptr<GopMap> ownGops_;  // a worker alone has a map of its own
    GopMap& gops_;
    const int index_;
    const int count_;
    const int length_;
    const std::vector<int>& keyframes_;
    CodecPtr codec_;
    PacketPtr packet_;
    bool valid_ = false;               // the decoder continues a pass
    int passStart_ = -1;               // first display index of the current (or last) pass
    int next_ = 0;                     // display index of the next picture the decoder outputs
    std::set<int> skipped_;            // frames this pass did not produce (damaged)
    // Per display index, whether this pass let the decoder drop its picture (step()); empty
    // where pictures are counted (AVI).
    std::vector<bool> droppable_;
    unsigned long passes_ = 0;         // passes begun (reposition())
    int segmentedFirst_ = -1;          // first frame of the GOP last started in segments
    unsigned long segmentedPass_ = 0;  // ... the pass that stores only its top
    int segmentFloor_ = 0;             // ... and the lowest frame that pass stores
    bool segmentedCold_ = false;       // ... started so by a cold play, whatever its size
    std::size_t frameBytes_ = 0;       // of the last picture decoded
    std::size_t storedBytes_ = 0;      // ... as the cache keeps it (storedBytes(); findHole())
    bool picture_ = false;             // frames were kept as window pictures (decoder thread)
    std::size_t packetBytes_ = 0;      // of the last packet read
    // Intra-only, decoding on this thread (no frame threads): warmDecoder() and warmHeap()
    // apply, and pictures are written into warm blocks (step()).
    bool warm_ = false;
    bool stored_ = false;              // frames were stored since the last warmHeap()
    int warmFrames_ = 1;               // setWarmFrames()
    std::size_t segmentBytes_ = kSegmentBytes;
    std::atomic<long long> decoded_{0};
    std::atomic<double> secondsPerFrame_{0};
    double busySeconds_ = 0;  // of the sample being measured (decoder thread only)
    long long busyFrames_ = 0;
    std::unique_ptr<std::atomic<int>[]> times_;          // per display frame, pictures output
    std::unique_ptr<std::atomic<long long>[]> firstAt_;  // per display frame, see firstDecodedAt
    Want current_;              // the want the decoder works for now (decoder thread only)
    bool keepRule_ = false;     // current_'s keep rule applies to the frames decoded now
    int floor_ = INT_MIN;       // frames below it are not stored while working for this hole
    bool deferred_ = false;     // findHole() left work waiting for another decoder's
    bool deferLapsed_ = false;  // ... for too long, for the want of deferGeneration_
    unsigned long deferGeneration_ = 0;
    std::chrono::steady_clock::time_point deferSince_;
    PictureAhead* ahead_ = nullptr;
    const std::atomic<int>* hereWorking_ = nullptr;
    std::atomic<int> working_{-1};
    // For ahead_'s pictures and the window pictures kept (decoder thread only).
    PictureConverter converter_;

    std::mutex mutex_;
    std::condition_variable cv_;
    Want want_;
    unsigned long generation_ = 0;
    bool nudged_ = false;
    std::atomic<bool> idle_{false};
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace zelmor::media
