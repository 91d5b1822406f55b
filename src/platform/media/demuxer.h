#pragma once
// One reader of a video file (AVI, MP4/MOV, Matroska/WebM): opening with the checks a hostile
// file needs, the frame index (from the file's index or a packet scan, never from header
// counts), and packet reading.
//
// Chunk numbers: in AVI, which stores no presentation times, a chunk number is the frame's
// position in decode order. In MP4/MOV and Matroska, which do, it is the frame's display index:
// the rank of its presentation time among all frames shown (edit-list frames that are decoded
// but not shown have none), so frames are numbered in display order from 0 whatever the
// B-frames and the frame durations.
// A Demuxer is used by one thread at a time, except for its constant properties (index, frame
// count, rate, picture size), which are fixed at open and may be read from any thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ffmpeg_ptr.h"
#include "media_engine.h"
#include "picture_shape.h"

namespace zelmor::media {

// One video chunk of the file, in decode order.
struct Chunk {
    // AVI: the timestamp in the stream's time base (the chunk number). Display-ordered files:
    // the seek timestamp of the keyframe that decoding this frame starts from.
    int64_t ts = 0;
    int64_t pos = -1;  // byte position in the file as the index gives it
    bool key = false;
};

// The frame index of one file, built once at open and shared, read-only, by every reader of
// that file.
struct FrameIndex {
    std::vector<Chunk> chunks;   // sorted by chunk number
    std::vector<int> keyframes;  // chunk numbers where decoding can start, ascending
    // Chunk numbers are display indexes; shownPts[i] is the presentation time of frame i, in
    // ptsTimeBase units (seconds on the file's timeline, the one its audio times share).
    bool displayOrdered = false;
    std::vector<int64_t> shownPts;
    AVRational ptsTimeBase{0, 1};
    int scanParts = 0;  // parts the file was read in at once to index it (0: not read)
    // Counted by reading the file (it has no usable index): each reader gives these positions
    // to its own format context, which seeks by them.
    bool scanned = false;
};

struct DemuxerOptions {
    // Display-ordered files from this size on (bytes) are indexed by several readers at once.
    int64_t parallelScanFrom = int64_t(64) << 20;
};

class Demuxer {
  public:
    // Gives up on any single open, probe or read that takes longer than this.
    static constexpr std::chrono::seconds kIoDeadline{5};

    ~Demuxer();

    // Opens `path`. Codes: kErrFileNotFound, kErrNotVideo (not a regular file, not a video file
    // of a supported container, no video frames) or kErrOther with a message (among them a
    // video codec this build cannot decode, named in the message).
    static OpenResult open(const std::string& path, std::unique_ptr<Demuxer>* out,
                           const DemuxerOptions& options = {});
    // A second, independent reader of the same file. It shares this reader's index (the file
    // is not indexed or scanned again); null if the file can no longer be opened.
    std::unique_ptr<Demuxer> reopen() const;

    const std::shared_ptr<const FrameIndex>& index() const { return index_; }
    const std::vector<Chunk>& chunks() const { return index_->chunks; }
    const std::vector<int>& keyframes() const { return index_->keyframes; }  // chunk numbers
    int frameCount() const { return static_cast<int>(index_->chunks.size()); }
    // Whether chunk numbers are display indexes (see above).
    bool displayOrdered() const { return index_->displayOrdered; }
    int rateMilli() const { return rateMilli_; }
    AVRational frameRate() const { return frameRate_; }  // frames per second
    // The picture size as shown, in square pixels: the decoded pictures' size in the file's
    // shape().
    int width() const { return width_; }  // pixels
    int height() const { return height_; }
    // How the decoded pictures are shown: the pixel aspect ratio and quarter turns the file
    // states.
    const PictureShape& shape() const { return shape_; }
    // The decoded pictures' size, before shape(): what a frame takes in memory.
    int decodedWidth() const { return decodedWidth_; }
    int decodedHeight() const { return decodedHeight_; }
    // What a decoder plans one frame at before it has given a real one (plannedFrameBytes() at
    // the decoded size).
    std::size_t plannedFrameBytes() const {
        return media::plannedFrameBytes(decodedWidth_, decodedHeight_);
    }
    const AVCodecParameters* videoParameters() const;
    AVCodecID videoCodec() const;

    // The audio stream, or -1; its parameters.
    int audioStream() const { return audioStream_; }
    const AVCodecParameters* audioParameters() const;
    AVRational audioTimeBase() const;
    // Turns reading of the audio stream on or off (off by default: video readers skip it).
    void enableAudio(bool on);

    // Positions reading so that the next video packet is chunk `chunk`.
    bool seekToChunk(int chunk);
    // Positions reading at the time `seconds` for audio (video is skipped).
    bool seekToTime(double seconds);
    // Reads the next packet of an enabled stream. For video, *chunk is its chunk number
    // (decode order), or -1 for a packet the index does not know. Returns false at the end
    // of the file or on a read error.
    bool read(AVPacket* packet, int* chunk);
    int videoStream() const { return videoStream_; }

  private:
    // Longest an indexing pass over the packets (the scan of a file without an index, or the
    // display-order pass) may take, in total.
    static constexpr std::chrono::seconds kScanDeadline{20};
    static int64_t steadyNs();  // steady clock, nanoseconds

    Demuxer() = default;
    static OpenResult openContext(const std::string& path, Demuxer* d);
    void setRate(AVRational rate);  // frames per second
    OpenResult buildIndex();
    // demuxer_scan.cpp
    struct Sample;
    OpenResult buildDisplayIndex();
    bool scanPart(int64_t from, int64_t to, int64_t endNs, bool seekByPts,
                  std::vector<Sample>* out);
    unsigned scanInParallel(int64_t endNs, bool seekByPts, std::vector<Sample>* out);
    int shownIndex(int64_t pts) const;
    void adoptIndex(std::shared_ptr<const FrameIndex> index);
    int chunkForTs(int64_t ts) const;
    static int interruptCallback(void* opaque);
    void armDeadline();

    std::string path_;
    FormatPtr fmt_;
    int videoStream_ = -1;
    int audioStream_ = -1;
    int rateMilli_ = 0;
    AVRational frameRate_{0, 1};
    int64_t fileBytes_ = 0;
    int64_t parallelScanFrom_ = 0;
    bool timed_ = false;  // the container stores presentation times (MP4/MOV, Matroska)
    int width_ = 0;
    int height_ = 0;
    PictureShape shape_;
    int decodedWidth_ = 0;
    int decodedHeight_ = 0;
    std::shared_ptr<const FrameIndex> index_;
    std::atomic<int64_t> deadlineNs_{0};
    int skipBelow_ = 0;  // video packets of earlier chunks are dropped after a seek
};

}  // namespace zelmor::media
