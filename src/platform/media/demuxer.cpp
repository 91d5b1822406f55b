#include "demuxer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <tuple>

extern "C" {
#include <libavutil/display.h>
}

namespace zelmor::media {

namespace {

OpenResult failure(int code, std::string message) { return OpenResult{code, std::move(message)}; }

// The quarter turns clockwise that show the stream's pictures upright, from its display
// matrix (phones record portrait video as landscape pictures and a matrix that turns them);
// 0 without one. Turns that are no multiple of 90 degrees round to the nearest, and a mirror
// in the matrix is not applied.
int turnsOfStream(const AVStream& stream) {
    const uint8_t* matrix = nullptr;
#if LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100)
    const AVPacketSideData* side =
        av_packet_side_data_get(stream.codecpar->coded_side_data,
                                stream.codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
    if (side && side->size >= 9 * sizeof(int32_t)) matrix = side->data;
#else
    size_t size = 0;
    matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (size < 9 * sizeof(int32_t)) matrix = nullptr;
#endif
    if (!matrix) return 0;
    // The matrix turns the picture counterclockwise by this many degrees.
    const double degrees = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(degrees)) return 0;
    const long turns = std::lround(-degrees / 90.0);
    return static_cast<int>(((turns % 4) + 4) % 4);
}

// libavformat's names of the demuxers the device uses.
constexpr const char* kContainers = "avi,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";

// The message for a video stream whose codec this build has no decoder for: it names the codec
// by its full and its short name, or by the file's four-character code when FFmpeg knows no
// codec for it.
std::string noDecoderText(const std::string& path, const AVCodecParameters& par) {
    std::string what;
    if (const AVCodecDescriptor* desc = avcodec_descriptor_get(par.codec_id)) {
        what = desc->long_name ? std::string(desc->long_name) + " (" + desc->name + ")"
                               : std::string(desc->name);
    } else {
        char tag[AV_FOURCC_MAX_STRING_SIZE] = {};
        av_fourcc_make_string(tag, par.codec_tag);
        what = std::string("an unknown codec (four-character code ") + tag + ")";
    }
    return "The video in \"" + path + "\" is coded as " + what + ", which this build cannot decode";
}

}  // namespace

int64_t Demuxer::steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Demuxer::~Demuxer() = default;

int Demuxer::interruptCallback(void* opaque) {
    auto* d = static_cast<Demuxer*>(opaque);
    return steadyNs() > d->deadlineNs_.load(std::memory_order_relaxed) ? 1 : 0;
}

void Demuxer::armDeadline() {
    deadlineNs_.store(steadyNs() + std::chrono::nanoseconds(kIoDeadline).count(),
                      std::memory_order_relaxed);
}

OpenResult Demuxer::open(const std::string& path, std::unique_ptr<Demuxer>* out,
                         const DemuxerOptions& options) {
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
    d->fileBytes_ = static_cast<int64_t>(st.st_size);
    d->parallelScanFrom_ = options.parallelScanFrom;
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
    // Only the containers the device plays are probed: AVI, ISO base media (MP4, M4V, MOV) and
    // Matroska (MKV, WebM). Anything else is not a video file for the device.
    av_dict_set(&opts, "format_whitelist", kContainers, 0);
    const std::string url = "file:" + path;
    const int rc = avformat_open_input(&raw, url.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (rc < 0) {  // avformat_open_input freed the context
        if (rc == AVERROR(ENOENT)) return failure(kErrFileNotFound, "file not found");
        if (rc == AVERROR_EXIT) return failure(kErrOther, "reading the file timed out");
        if (rc == AVERROR(ENOMEM)) return failure(kErrOther, "out of memory");
        return failure(kErrNotVideo, errorText(rc));
    }
    d->fmt_.reset(raw);
    d->timed_ = std::strcmp(raw->iformat->name, "avi") != 0;

    const int vs = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vs < 0) return failure(kErrNotVideo, "no video stream");
    d->videoStream_ = vs;
    AVStream* video = raw->streams[vs];
    const AVCodecParameters* par = video->codecpar;
    if (d->timed_ && (par->width < 1 || par->height < 1)) {
        // Some sample descriptions (MPEG-4 part 2 in MP4) leave the picture size to the
        // stream's own headers: read the first packets for it, within the usual limits.
        d->armDeadline();
        avformat_find_stream_info(raw, nullptr);
    }
    if (par->width < 1 || par->height < 1 || par->width > kMaxPictureSide ||
        par->height > kMaxPictureSide)
        return failure(kErrNotVideo, "unusable picture size");
    d->shape_.turns = turnsOfStream(*video);
    // The container's ratio where it states one (AVI vprp, MP4 pasp, Matroska's display
    // size), else the stream's headers' as far as they were read.
    const AVRational pixel = av_guess_sample_aspect_ratio(raw, video, nullptr);
    if (pixel.num > 0 && pixel.den > 0) {
        d->shape_.pixelNum = pixel.num;
        d->shape_.pixelDen = pixel.den;
    }
    d->decodedWidth_ = par->width;
    d->decodedHeight_ = par->height;
    std::tie(d->width_, d->height_) = d->shape_.shownSize(par->width, par->height);
    if (!avcodec_find_decoder(par->codec_id)) return failure(kErrOther, noDecoderText(path, *par));
    const int as = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, vs, nullptr, 0);
    d->audioStream_ =
        (as >= 0 && avcodec_find_decoder(raw->streams[as]->codecpar->codec_id)) ? as : -1;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (static_cast<int>(i) != vs) raw->streams[i]->discard = AVDISCARD_ALL;
    }

    // AVI stores the rate exactly as the time base (dwScale / dwRate); the other containers
    // give the average rate (a variable-rate file gets its average once it is indexed).
    AVRational rate =
        d->timed_ ? video->avg_frame_rate : AVRational{video->time_base.den, video->time_base.num};
    if (rate.num <= 0 || rate.den <= 0) rate = video->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = video->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = AVRational{25, 1};
    d->setRate(rate);
    return {};
}

void Demuxer::setRate(AVRational rate) {
    frameRate_ = rate;
    const int64_t milli = av_rescale_rnd(1000, rate.num, rate.den, AV_ROUND_NEAR_INF);
    rateMilli_ = static_cast<int>(std::clamp<int64_t>(milli, 1, 1000 * 1000 * 1000));
}

OpenResult Demuxer::buildIndex() {
    if (timed_) return buildDisplayIndex();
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
    d->setRate(frameRate_);  // a variable-rate file's average comes from the index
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
        if (displayOrdered()) {
            // Edit-list frames before the start are decoded (later frames refer to them) but
            // have no display index.
            if (!(packet->flags & AV_PKT_FLAG_DISCARD) && packet->pts != AV_NOPTS_VALUE)
                *chunk = shownIndex(packet->pts);
        } else if (packet->dts != AV_NOPTS_VALUE) {
            *chunk = chunkForTs(packet->dts);
        }
        if (*chunk >= 0 && *chunk < skipBelow_) continue;  // before the sought keyframe
        // In display order, frames shown before the sought keyframe can still follow it (the
        // leading pictures of an open GOP); they refer to frames before the seek, so they stay
        // dropped until the next seek. In decode order the first later chunk ends the skip.
        if (*chunk >= 0 && !displayOrdered()) skipBelow_ = 0;
        return true;
    }
}

}  // namespace zelmor::media
