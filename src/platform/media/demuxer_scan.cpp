// The frame index of containers that store presentation times (MP4/MOV, Matroska/WebM): one
// pass over the video packets in decode order, numbering the frames shown by the rank of their
// presentation time. The sample tables of MP4 and MOV give decode times only (the presentation
// offsets stay inside libavformat), and Matroska's cues hold keyframes only, so the packets are
// read once either way. A large file is read in parts at once, one reader per part, split at
// keyframes of the container's own index (Matroska's cues, MP4's sample table).
#include <algorithm>
#include <climits>
#include <cstring>
#include <thread>

#include "demuxer.h"
#include "media_engine.h"

namespace zelmor::media {

namespace {

// Parts a large file is read in, at most.
constexpr unsigned kMaxScanParts = 8;

bool hasTime(const AVPacket& pkt) { return pkt.pts != AV_NOPTS_VALUE || pkt.dts != AV_NOPTS_VALUE; }

}  // namespace

// One video packet in decode order.
struct Demuxer::Sample {
    int64_t pts = AV_NOPTS_VALUE;
    int64_t seekTs = 0;  // the timestamp av_seek_frame finds this packet by
    int64_t pos = -1;
    bool key = false;
    bool shown = false;  // has a presentation time and is not cut by an edit list
};

bool Demuxer::scanPart(int64_t from, int64_t to, int64_t endNs, bool seekByPts,
                       std::vector<Sample>* out) {
    AVFormatContext* fmt = fmt_.get();
    if (from != INT64_MIN) {
        armDeadline();
        if (av_seek_frame(fmt, videoStream_, from, AVSEEK_FLAG_BACKWARD) < 0) return false;
    }
    PacketPtr pkt = makePacket();
    bool started = from == INT64_MIN;
    while (true) {
        armDeadline();
        const int rc = av_read_frame(fmt, pkt.get());
        // The whole file ends at its end or at the first unreadable part (a cut file).
        if (rc < 0) return rc != AVERROR_EXIT && started && to == INT64_MAX;
        if (pkt->stream_index == videoStream_ && hasTime(*pkt)) {
            Sample s;
            s.pts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            s.seekTs = seekByPts || pkt->dts == AV_NOPTS_VALUE ? s.pts : pkt->dts;
            s.pos = pkt->pos;
            s.key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
            s.shown = !(pkt->flags & AV_PKT_FLAG_DISCARD);
            if (s.key && s.seekTs >= to) return started;
            if (!started && s.key && s.seekTs > from) return false;  // the keyframe was missed
            if (!started && s.key && s.seekTs == from) started = true;
            if (started) out->push_back(s);
        }
        av_packet_unref(pkt.get());
        if (steadyNs() > endNs) return false;
    }
}

unsigned Demuxer::scanInParallel(int64_t endNs, bool seekByPts, std::vector<Sample>* out) {
    const unsigned parts = std::min(kMaxScanParts, static_cast<unsigned>(usableCores()));
    if (fileBytes_ < parallelScanFrom_ || parts < 2) return 0;
    // The split points come from a reader of their own: Matroska reads its cues at the first
    // seek, and this reader's position must stay at the start.
    Demuxer probe;
    if (openContext(path_, &probe).code != kErrNone) return 0;
    probe.armDeadline();
    av_seek_frame(probe.fmt_.get(), videoStream_, 0, AVSEEK_FLAG_BACKWARD);
    AVStream* video = probe.fmt_->streams[videoStream_];
    std::vector<int64_t> keys;
    const int n = avformat_index_get_entries_count(video);
    for (int i = 0; i < n; ++i) {
        const AVIndexEntry* e = avformat_index_get_entry(video, i);
        if (e && (e->flags & AVINDEX_KEYFRAME) && !(e->flags & AVINDEX_DISCARD_FRAME) &&
            (keys.empty() || e->timestamp > keys.back()))
            keys.push_back(e->timestamp);
    }
    if (keys.size() < 2 * parts) return 0;
    std::vector<int64_t> bounds = {INT64_MIN};
    for (unsigned k = 1; k < parts; ++k) bounds.push_back(keys[keys.size() * k / parts]);
    bounds.push_back(INT64_MAX);

    std::vector<std::vector<Sample>> found(parts);
    std::vector<char> ok(parts, 0);
    std::vector<std::thread> threads;
    for (unsigned k = 0; k < parts; ++k) {
        threads.emplace_back([&, k] {
            Demuxer reader;
            if (openContext(path_, &reader).code != kErrNone) return;
            ok[k] = reader.scanPart(bounds[k], bounds[k + 1], endNs, seekByPts, &found[k]);
        });
    }
    for (std::thread& t : threads) t.join();
    if (std::find(ok.begin(), ok.end(), 0) != ok.end()) return 0;
    for (const auto& part : found) out->insert(out->end(), part.begin(), part.end());
    return parts;
}

int Demuxer::shownIndex(int64_t pts) const {
    const std::vector<int64_t>& all = index_->shownPts;
    auto it = std::lower_bound(all.begin(), all.end(), pts);
    if (it == all.end() || *it != pts) return -1;
    return static_cast<int>(it - all.begin());
}

OpenResult Demuxer::buildDisplayIndex() {
    AVFormatContext* fmt = fmt_.get();
    AVStream* video = fmt->streams[videoStream_];
    // Matroska seeks by presentation time, the others by decode time.
    const bool seekByPts = std::strstr(fmt->iformat->name, "matroska") != nullptr;

    std::vector<Sample> samples;
    // Index entries exist in memory already (MOV's sample table), so reserving for them
    // allocates nothing the file did not pay for.
    samples.reserve(static_cast<std::size_t>(std::max(0, avformat_index_get_entries_count(video))));
    const int64_t scanEnd = steadyNs() + std::chrono::nanoseconds(kScanDeadline).count();
    const unsigned parts = scanInParallel(scanEnd, seekByPts, &samples);
    bool done = parts > 0;
    if (!done) {  // not worth parts, or a part failed: once through the whole file
        samples.clear();
        done = scanPart(INT64_MIN, INT64_MAX, scanEnd, seekByPts, &samples);
    }
    if (!done) return OpenResult{kErrOther, "reading the file timed out"};

    auto index = std::make_shared<FrameIndex>();
    index->displayOrdered = true;
    index->ptsTimeBase = video->time_base;
    index->scanParts = std::max(1, static_cast<int>(parts));
    std::vector<int64_t>& shown = index->shownPts;
    for (const Sample& s : samples)
        if (s.shown) shown.push_back(s.pts);
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    if (shown.empty()) return OpenResult{kErrNotVideo, "no video frames"};
    const auto rank = [&](int64_t pts) {
        return static_cast<int>(std::lower_bound(shown.begin(), shown.end(), pts) - shown.begin());
    };

    // Where decoding can start: each keyframe, at the first frame shown that decoding from it
    // gives (its own, or for a keyframe cut by an edit list the first shown one after it).
    std::vector<Chunk>& chunks = index->chunks;
    chunks.resize(shown.size());
    const int n = static_cast<int>(samples.size());
    for (int i = 0; i < n; ++i) {
        if (samples[i].shown) chunks[rank(samples[i].pts)].pos = samples[i].pos;
        if (!samples[i].key) continue;
        int anchor = -1;
        for (int j = i; j < n && (j == i || !samples[j].key); ++j) {
            if (!samples[j].shown) continue;
            const int r = rank(samples[j].pts);
            if (anchor < 0 || r < anchor) anchor = r;
            if (j == i) break;  // a shown keyframe starts at itself
        }
        if (anchor < 0 || chunks[anchor].key) continue;
        chunks[anchor].key = true;
        chunks[anchor].ts = samples[i].seekTs;
    }
    if (!chunks.front().key) {
        // Decoding can always start at the beginning of the file.
        chunks.front().key = true;
        chunks.front().ts = samples.front().seekTs;
    }
    // Every frame carries the seek timestamp of the keyframe it is decoded from.
    int64_t seekTs = chunks.front().ts;
    for (int i = 0; i < static_cast<int>(chunks.size()); ++i) {
        if (chunks[i].key) {
            seekTs = chunks[i].ts;
            index->keyframes.push_back(i);
        }
        chunks[i].ts = seekTs;
    }

    // A stream without a stated average rate (variable rate in Matroska) gets the average of
    // the frames shown: frames less one over the time from the first to the last.
    if (frameRate_.num <= 0 || video->avg_frame_rate.num <= 0 || video->avg_frame_rate.den <= 0) {
        const int64_t span = shown.back() - shown.front();
        if (shown.size() > 1 && span > 0) {
            const double seconds = static_cast<double>(span) * av_q2d(video->time_base);
            setRate(av_d2q(static_cast<double>(shown.size() - 1) / seconds, 1000 * 1000));
        }
    }
    adoptIndex(std::move(index));
    if (!seekToChunk(0)) return OpenResult{kErrNotVideo, "cannot read the video"};
    return {};
}

}  // namespace zelmor::media
