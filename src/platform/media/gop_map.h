#pragma once
// Which decoding pass produces each display frame: the GOPs of a file as the decoders see
// them. A pass starts at a keyframe (chunk k, in decode order) and outputs display frames
// k + L(k) up to the next keyframe's k' + L(k'), where L counts the open-GOP B-pictures that
// follow a keyframe in decode order but are shown before it (0 for closed GOPs and intra-only
// codecs). L is counted on first use by reading the packets after the keyframe with a reader
// of its own, so that every decoder of a file agrees on it.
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

  private:
    int count(int keyIndex);  // reads the packets after a keyframe; under mutex_

    const Demuxer& demuxer_;
    const std::vector<int>& keyframes_;
    const int length_;
    int longestGop_ = 1;
    bool intraOnly_ = false;
    std::mutex mutex_;
    std::vector<int> leading_;  // per keyframe, -1 until counted
    std::unique_ptr<Demuxer> reader_;
};

}  // namespace zelmor::media
