#pragma once
// Which decoding pass produces each display frame: the GOPs of a file as the decoders see
// them. A pass starts at a keyframe (chunk k, in decode order) and outputs display frames
// k + L(k) up to the next keyframe's k' + L(k'), where L counts the open-GOP B-pictures that
// follow a keyframe in decode order but are shown before it (0 for closed GOPs and intra-only
// codecs). L is counted on first use by reading the packets after the keyframe with a reader
// of its own, so that every decoder of a file agrees on it (H.264: from its GOP's order, read
// as below).
//
// In AVI the map also reads, per GOP on first use, the display order its stream states
// (displayOf()): the picture order counts of H.264, the picture types of MPEG-1/2 and MPEG-4
// part 2 (whose B-pictures are shown before the picture that precedes them in decode order).
// The decoders number their pictures by it, so a pass may leave pictures undecoded.
//
// Thread-safe: the decoder threads share one map.

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "demuxer.h"

namespace zelmor::media {

class GopMap {
  public:
    explicit GopMap(const Demuxer& demuxer);
    ~GopMap();

    const std::vector<int>& keyframes() const { return keyframes_; }  // chunk numbers
    int length() const { return length_; }
    int longestGop() const { return longestGop_; }
    bool intraOnly() const { return intraOnly_; }

    // Open-GOP pictures of keyframe keyIndex (an index into keyframes()).
    int leading(int keyIndex);
    // The keyframe (index into keyframes()) whose pass outputs display frame `frame`.
    int passKey(int frame);
    // [first, end) display indexes of the pass that outputs `frame`.
    std::pair<int, int> gopRange(int frame);
    // AVI: the display index of chunk `chunk`, or -1 where its GOP's order cannot be read
    // (another codec, a GOP that does not read whole or whose order disagrees with
    // leading()). Display-ordered files: -1 (their chunk numbers are display indexes).
    int displayOf(int chunk);

  private:
    int count(int keyIndex);  // reads the packets after a keyframe; under mutex_
    // Reads the display order of the GOP of keyframe keyIndex into display_; under mutex_.
    bool readOrder(int keyIndex);

    const Demuxer& demuxer_;
    const std::vector<int>& keyframes_;
    const int length_;
    int longestGop_ = 1;
    bool intraOnly_ = false;
    std::mutex mutex_;
    std::vector<int> leading_;  // per keyframe, -1 until counted
    const bool byCounts_;       // AVI H.264: its order and leading pictures from its order counts
    const bool ordersGops_;
    std::vector<signed char> ordered_;  // per keyframe: -1 not read yet, 0 unreadable, 1 read
    std::vector<int> display_;          // per chunk, valid where its GOP is read
    std::unique_ptr<Demuxer> reader_;
};

}  // namespace zelmor::media
