#include "demuxer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zelmor::media {

namespace {

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

OpenResult failure(int code, std::string message) { return OpenResult{code, std::move(message)}; }

// Longest a scan of a file without an index may take, in total.
constexpr std::chrono::seconds kScanDeadline{20};

}  // namespace

Demuxer::~Demuxer() = default;

int Demuxer::interruptCallback(void* opaque) {
    auto* d = static_cast<Demuxer*>(opaque);
    return steadyNs() > d->deadlineNs_.load(std::memory_order_relaxed) ? 1 : 0;
}

void Demuxer::armDeadline() {
    deadlineNs_.store(steadyNs() + std::chrono::nanoseconds(kIoDeadline).count(),
                      std::memory_order_relaxed);
}

OpenResult Demuxer::open(const std::string& path, std::unique_ptr<Demuxer>* out) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        const int err = path.empty() ? ENOENT : errno;
        if (err == ENOENT || err == ENOTDIR) return failure(kErrFileNotFound, "file not found");
        return failure(kErrOther, std::strerror(err));
    }
    // FIFOs, device nodes and folders would block or never end: only regular files.
    if (!S_ISREG(st.st_mode)) return failure(kErrNotVideo, "not a regular file");

    std::unique_ptr<Demuxer> d(new Demuxer);
    d->path_ = path;
    OpenResult r = openContext(path, d.get());
    if (r.code != kErrNone) return r;
    r = d->buildIndex();
    if (r.code != kErrNone) return r;
    *out = std::move(d);
    return {};
}

OpenResult Demuxer::openContext(const std::string& path, Demuxer* d) {
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) return failure(kErrOther, "out of memory");
    raw->interrupt_callback.callback = &Demuxer::interruptCallback;
    raw->interrupt_callback.opaque = d;
    d->armDeadline();

    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    // The device plays AVI files only; forcing the demuxer also keeps probing bounded.
    const AVInputFormat* avi = av_find_input_format("avi");
    const std::string url = "file:" + path;
    const int rc = avformat_open_input(&raw, url.c_str(), avi, &opts);
    av_dict_free(&opts);
    if (rc < 0) {  // avformat_open_input freed the context
        if (rc == AVERROR(ENOENT)) return failure(kErrFileNotFound, "file not found");
        if (rc == AVERROR_EXIT) return failure(kErrOther, "reading the file timed out");
        if (rc == AVERROR(ENOMEM)) return failure(kErrOther, "out of memory");
        return failure(kErrNotVideo, errorText(rc));
    }
    d->fmt_.reset(raw);

    const int vs = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vs < 0) return failure(kErrNotVideo, "no video stream");
    d->videoStream_ = vs;
    AVStream* video = raw->streams[vs];
    const AVCodecParameters* par = video->codecpar;
    if (par->width < 1 || par->height < 1 || par->width > kMaxPictureSide ||
        par->height > kMaxPictureSide)
        return failure(kErrNotVideo, "unusable picture size");
    d->width_ = par->width;
    d->height_ = par->height;
    if (!avcodec_find_decoder(par->codec_id)) {
        const char* name = avcodec_get_name(par->codec_id);
        return failure(kErrOther, std::string("no decoder for the video format ") + name);
    }
    const int as = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, vs, nullptr, 0);
    d->audioStream_ =
        (as >= 0 && avcodec_find_decoder(raw->streams[as]->codecpar->codec_id)) ? as : -1;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (static_cast<int>(i) != vs) raw->streams[i]->discard = AVDISCARD_ALL;
    }

    // AVI stores the rate exactly as the time base (dwScale / dwRate).
    AVRational rate{video->time_base.den, video->time_base.num};
    if (rate.num <= 0 || rate.den <= 0) rate = video->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = video->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = AVRational{25, 1};
    d->frameRate_ = rate;
    const int64_t milli = av_rescale_rnd(1000, rate.num, rate.den, AV_ROUND_NEAR_INF);
    d->rateMilli_ = static_cast<int>(std::clamp<int64_t>(milli, 1, 1000 * 1000 * 1000));
    return {};
}

OpenResult Demuxer::buildIndex() {
    AVStream* video = fmt_->streams[videoStream_];
    auto index = std::make_shared<FrameIndex>();
    std::vector<Chunk>& chunks = index->chunks;
    const int n = avformat_index_get_entries_count(video);
    chunks.reserve(static_cast<std::size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i) {
        const AVIndexEntry* e = avformat_index_get_entry(video, i);
        if (!e || e->size <= 0) continue;
        chunks.push_back(Chunk{e->timestamp, e->pos, (e->flags & AVINDEX_KEYFRAME) != 0});
    }
    if (chunks.empty()) {
        // No index (a truncated or streamed file): count the chunks by reading them once.
        index->scanned = true;
        PacketPtr pkt = makePacket();
        const int64_t scanEnd = steadyNs() + std::chrono::nanoseconds(kScanDeadline).count();
        int64_t next = 0;
        while (true) {
            armDeadline();
            const int rc = av_read_frame(fmt_.get(), pkt.get());
            if (rc < 0) break;
            if (pkt->stream_index == videoStream_ && pkt->size > 0) {
                const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : next;
                if (chunks.empty() || ts > chunks.back().ts) {
                    chunks.push_back(Chunk{ts, pkt->pos, (pkt->flags & AV_PKT_FLAG_KEY) != 0});
                    next = ts + 1;
                }
            }
            av_packet_unref(pkt.get());
            if (steadyNs() > scanEnd) return failure(kErrOther, "reading the file timed out");
        }
        // Seeking goes through the stream's index, which holds the position of each chunk's
        // 8-byte header; a packet's position is that of its data (-1: none known).
        for (Chunk& c : chunks) c.pos = c.pos >= 8 ? c.pos - 8 : -1;
    }
    if (chunks.empty()) return failure(kErrNotVideo, "no video frames");
    std::sort(chunks.begin(), chunks.end(),
              [](const Chunk& a, const Chunk& b) { return a.ts < b.ts; });
    chunks.front().key = true;  // decoding can always start at the first chunk
    for (int i = 0; i < static_cast<int>(chunks.size()); ++i) {
        if (chunks[i].key) index->keyframes.push_back(i);
    }
    adoptIndex(std::move(index));
    if (!seekToChunk(0)) return failure(kErrNotVideo, "cannot read the video");
    return {};
}

void Demuxer::adoptIndex(std::shared_ptr<const FrameIndex> index) {
    index_ = std::move(index);
    if (!index_->scanned) return;
    AVStream* video = fmt_->streams[videoStream_];
    for (const Chunk& c : index_->chunks) {
        if (c.pos >= 0) av_add_index_entry(video, c.pos, c.ts, 0, 0, c.key ? AVINDEX_KEYFRAME : 0);
    }
}

std::unique_ptr<Demuxer> Demuxer::reopen() const {
    std::unique_ptr<Demuxer> d(new Demuxer);
    d->path_ = path_;
    if (openContext(path_, d.get()).code != kErrNone) return nullptr;
    d->adoptIndex(index_);
    if (!d->seekToChunk(0)) return nullptr;
    return d;
}

const AVCodecParameters* Demuxer::videoParameters() const {
    return fmt_->streams[videoStream_]->codecpar;
}

AVCodecID Demuxer::videoCodec() const { return videoParameters()->codec_id; }

const AVCodecParameters* Demuxer::audioParameters() const {
    return audioStream_ >= 0 ? fmt_->streams[audioStream_]->codecpar : nullptr;
}

AVRational Demuxer::audioTimeBase() const {
    return audioStream_ >= 0 ? fmt_->streams[audioStream_]->time_base : AVRational{1, 1};
}

void Demuxer::enableAudio(bool on) {
    if (audioStream_ < 0) return;
    fmt_->streams[audioStream_]->discard = on ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    fmt_->streams[videoStream_]->discard = on ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
}

int Demuxer::chunkForTs(int64_t ts) const {
    const std::vector<Chunk>& all = chunks();
    auto it = std::lower_bound(all.begin(), all.end(), ts,
                               [](const Chunk& c, int64_t t) { return c.ts < t; });
    if (it == all.end() || it->ts != ts) return -1;
    return static_cast<int>(it - all.begin());
}

bool Demuxer::seekToChunk(int chunk) {
    if (chunk < 0 || chunk >= frameCount()) return false;
    armDeadline();
    const Chunk& c = chunks()[chunk];
    int rc = av_seek_frame(fmt_.get(), videoStream_, c.ts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0 && c.pos >= 0) rc = av_seek_frame(fmt_.get(), videoStream_, c.pos, AVSEEK_FLAG_BYTE);
    skipBelow_ = chunk;
    return rc >= 0;
}

bool Demuxer::seekToTime(double seconds) {
    if (audioStream_ < 0) return false;
    armDeadline();
    const AVRational tb = audioTimeBase();
    const int64_t ts = static_cast<int64_t>(seconds * tb.den / tb.num);
    return av_seek_frame(fmt_.get(), audioStream_, std::max<int64_t>(0, ts),
                         AVSEEK_FLAG_BACKWARD) >= 0;
}

bool Demuxer::read(AVPacket* packet, int* chunk) {
    while (true) {
        armDeadline();
        av_packet_unref(packet);
        if (av_read_frame(fmt_.get(), packet) < 0) return false;
        *chunk = -1;
        if (packet->stream_index != videoStream_) return true;
        if (packet->dts != AV_NOPTS_VALUE) *chunk = chunkForTs(packet->dts);
        if (*chunk >= 0 && *chunk < skipBelow_) continue;  // before the sought keyframe
        if (*chunk >= 0) skipBelow_ = 0;
        return true;
    }
}

}  // namespace zelmor::media
