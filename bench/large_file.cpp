// The open of a 2 GiB Matroska file: a generated 1080p H.264 clip (GOP 48, B-frames, 24 fps)
// repeated, with its timestamps moved on, until the file holds 2 GiB (some 450 000 frames,
// five hours; the cues name the keyframes only). Written once into the corpus folder.
#include "large_file.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "demuxer.h"
#include "ffmpeg_ptr.h"
#include "test_video.h"

namespace zelmor::bench {

using namespace zelmor::media;

namespace {

// Builds the large test file and times three ways into it. ensureLargeMkv supplies the path; on
// first use it has repeatUntilLarge remux a short clip without re-encoding, so the cost is mostly
// disk writing. indexLargeFile and plainFirstFrameMs then take that path and time the engine's
// Demuxer and bare libavformat with libavcodec. Both timers report 0 ms on failure, so a zero is
// not a fast result.
constexpr int64_t kTargetBytes = int64_t(2) << 30;

std::string repeatUntilLarge(const std::string& source, const std::string& path) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, source.c_str(), nullptr, nullptr) < 0) return "cannot read";
    FormatPtr in(raw);
    std::vector<PacketPtr> packets;
    std::vector<int64_t> times;  // presentation times, ascending
    // Starts at 1 so that packets without a duration still leave span larger than the clip's time
    // range, and no two copies share a timestamp.
    int64_t step = 1;
    for (PacketPtr p = makePacket(); av_read_frame(in.get(), p.get()) >= 0; p = makePacket()) {
        if (p->stream_index != 0 || p->pts == AV_NOPTS_VALUE) continue;
        times.push_back(p->pts);
        step = std::max<int64_t>(step, p->duration);
        packets.push_back(std::move(p));
    }
    if (packets.empty()) return "no packets";
    std::sort(times.begin(), times.end());
    // Each copy starts after the one before. Matroska stores presentation times only; the
    // muxer wants rising decode times, here the presentation times in order, three frames early
    // (more than the B-frame delay).
    const int64_t span = times.back() - times.front() + step;
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "matroska", path.c_str()) < 0) return "muxer";
    // Covers every early return below; on success the trailer is written while the return value is
    // evaluated, before this closes the file.
    struct Closer {
        AVFormatContext* c;
        ~Closer() {
            if (c->pb) avio_closep(&c->pb);
            avformat_free_context(c);
        }
    } closer{oc};
    AVStream* st = avformat_new_stream(oc, nullptr);
    avcodec_parameters_copy(st->codecpar, in->streams[0]->codecpar);
    // A tag belongs to its container; zero lets the Matroska muxer choose its own.
    st->codecpar->codec_tag = 0;
    st->time_base = in->streams[0]->time_base;
    st->avg_frame_rate = in->streams[0]->avg_frame_rate;
    if (avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return "cannot create";
    if (avformat_write_header(oc, nullptr) < 0) return "cannot write";
    // The size is checked between copies only, so the file ends on a whole clip, somewhat past the
    // target.
    for (int64_t copy = 0; avio_tell(oc->pb) < kTargetBytes; ++copy) {
        for (std::size_t i = 0; i < packets.size(); ++i) {
            // The muxer takes over the reference it is given, so each pass writes a clone and
            // keeps the original for the next copy.
            PacketPtr q(av_packet_clone(packets[i].get()));
            q->pts += copy * span;
            q->dts = times[i] - 3 * step + copy * span;
            q->stream_index = 0;
            // Writing the header may change the stream's time base, so the conversion has to come
            // after it.
            av_packet_rescale_ts(q.get(), in->streams[0]->time_base, st->time_base);
            if (av_interleaved_write_frame(oc, q.get()) < 0) return "cannot write a packet";
        }
    }
    return av_write_trailer(oc) < 0 ? "cannot finish" : "";
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

std::string ensureLargeMkv(const std::string& dir) {
    const std::string path = dir + "/large-2GiB-h264-1080p-24fps.mkv";
    // An existing file is accepted by name alone; changed clip settings or size need a new name or
    // a deleted file.
    if (QFile::exists(QString::fromStdString(path))) return path;
    // 240 frames at 24 fps make ten seconds, or five GOPs of 48.
    testvideo::VideoParams clip{1920, 1080, 24, 1, 240, testvideo::Codec::H264, 48, 2, false};
    clip.container = testvideo::Container::Mkv;
    const std::string source = dir + "/" + testvideo::videoFileName(clip);
    std::printf("generating %s (2 GiB) ...\n", path.c_str());
    std::fflush(stdout);
    if (!QFile::exists(QString::fromStdString(source)) &&
        !testvideo::writeVideo(source, clip).empty())
        return {};
    // Written under another name and renamed when complete, so an interrupted run leaves nothing
    // the check above would accept.
    const std::string tmp = path + ".tmp";
    const std::string error = repeatUntilLarge(source, tmp);
    if (!error.empty() ||
        !QFile::rename(QString::fromStdString(tmp), QString::fromStdString(path))) {
        std::printf("cannot generate the large file: %s\n", error.c_str());
        QFile::remove(QString::fromStdString(tmp));
        return {};
    }
    return path;
}

LargeOpen indexLargeFile(const std::string& path, bool parts) {
    LargeOpen out;
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<Demuxer> d;
    DemuxerOptions options;
    if (!parts) options.parallelScanFrom = INT64_MAX;
    if (Demuxer::open(path, &d, options).code != kErrNone) return out;
    // Read before the frame count and parts are fetched, so only the open is timed.
    out.ms = msSince(start);
    out.frames = d->frameCount();
    out.parts = d->index()->scanParts;
    return out;
}

double plainFirstFrameMs(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return 0;
    FormatPtr fmt(raw);
    const AVCodecParameters* par = fmt->streams[0]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    CodecPtr dec(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(dec.get(), par);
    if (avcodec_open2(dec.get(), codec, nullptr) < 0) return 0;
    PacketPtr p = makePacket();
    FramePtr f = makeFrame();
    while (av_read_frame(fmt.get(), p.get()) >= 0) {
        avcodec_send_packet(dec.get(), p.get());
        av_packet_unref(p.get());
        // B-frame reordering and decoder threads delay output, so several packets may go in before
        // the first picture comes out.
        if (avcodec_receive_frame(dec.get(), f.get()) == 0) return msSince(start);
    }
    return 0;
}

}  // namespace zelmor::bench
