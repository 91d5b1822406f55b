/*
 * Times playback and seeking done with bare FFmpeg calls, for figures to set beside the engine's.
 * A Reader demuxes and decodes one file and can hand its frames to a Converter, which turns them
 * into RGB32 in a buffer it reuses. The GOP strategy and the seeker first need readIndex(), which
 * gives them the seek times and frame counts of the GOPs. bestPlainFps() runs its strategies one
 * after another, each between two snapshots of process usage, and keeps the fastest. Worker
 * threads have a Reader and a Converter each and share atomic counters and an index they only
 * read.
 */
#include "baseline.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "ffmpeg_ptr.h"
#include "platform/media/media_engine.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace zelmor::bench {

using namespace zelmor::media;
using Clock = std::chrono::steady_clock;

namespace {

// The media:: qualifier matters: a bare usableCores() would find this namespace's own, which calls
// cores() back without end.
int cores() { return media::usableCores(); }

// RGB32 at source size, with `threads` slice threads.
class Converter {
  public:
    explicit Converter(int threads) : threads_(threads) {}
    void convert(const AVFrame& f) {
        // The context is rebuilt when the size or pixel format changes, so a steady stream pays
        // for set-up once. After a failed set-up ctx_ is null, which makes the next frame try
        // again.
        if (!ctx_ || f.width != w_ || f.height != h_ || f.format != format_) {
            ctx_.reset(sws_alloc_context());
            w_ = f.width;
            h_ = f.height;
            format_ = f.format;
            SwsContext* c = ctx_.get();
            av_opt_set_int(c, "srcw", w_, 0);
            av_opt_set_int(c, "srch", h_, 0);
            av_opt_set_int(c, "src_format", format_, 0);
            av_opt_set_int(c, "dstw", w_, 0);
            av_opt_set_int(c, "dsth", h_, 0);
            av_opt_set_int(c, "dst_format", AV_PIX_FMT_RGB32, 0);
            av_opt_set_int(c, "sws_flags", SWS_POINT, 0);
            av_opt_set_int(c, "threads", threads_, 0);
            if (sws_init_context(c, nullptr, nullptr) < 0) ctx_.reset();
        }
        if (!ctx_) return;
        // At 4 bytes a pixel, 1920x1080 needs 8294400 bytes in rows of 7680. Resizing to the same
        // size allocates nothing.
        rgb_.resize(std::size_t(w_) * h_ * 4);
        uint8_t* dst[4] = {rgb_.data(), nullptr, nullptr, nullptr};
        const int stride[4] = {w_ * 4, 0, 0, 0};
        sws_scale(ctx_.get(), f.data, f.linesize, 0, f.height, dst, stride);
    }

  private:
    int threads_;
    SwsPtr ctx_;
    int w_ = 0, h_ = 0, format_ = -1;
    std::vector<uint8_t> rgb_;
};

struct Reader {
    FormatPtr fmt;
    CodecPtr codec;
    int stream = -1;
    FramePtr last = makeFrame();  // the last frame decoded

    bool open(const std::string& path, int threads) {
        AVFormatContext* raw = nullptr;
        if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return false;
        fmt.reset(raw);
        stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0) return false;
        for (unsigned i = 0; i < raw->nb_streams; ++i)
            if (int(i) != stream) raw->streams[i]->discard = AVDISCARD_ALL;
        const AVCodecParameters* par = raw->streams[stream]->codecpar;
        const AVCodec* dec = avcodec_find_decoder(par->codec_id);
        codec.reset(avcodec_alloc_context3(dec));
        avcodec_parameters_to_context(codec.get(), par);
        // Has to be set before avcodec_open2(), which creates the threads.
        codec->thread_count = threads;
        codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        return avcodec_open2(codec.get(), dec, nullptr) >= 0;
    }

    // keyTime is in the stream's time base, as FileIndex::keyTimes holds it. The flush drops
    // frames of the old position and also ends draining, so a decoder that reached the end of the
    // file can take packets again.
    void seekKey(std::int64_t keyTime) {
        av_seek_frame(fmt.get(), stream, keyTime, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec.get());
    }

    // Feeds packets until `want` more frames came out (or the end); returns frames seen.
    // Each frame goes to `convert` when given.
    int decode(int want, Converter* convert = nullptr) {
        PacketPtr pkt = makePacket();
        int got = 0;
        bool draining = false;
        while (got < want) {
            // got < want is tested first because avcodec_receive_frame() unreferences its frame
            // before anything else: one call too many would lose the frame in `last` that
            // NaiveSeeker converts. Emptying the decoder before the next packet also makes room
            // for that packet.
            while (got < want && avcodec_receive_frame(codec.get(), last.get()) == 0) {
                ++got;
                if (convert) convert->convert(*last);
            }
            if (got >= want || draining) break;
            if (av_read_frame(fmt.get(), pkt.get()) < 0) {
                // A null packet starts draining: the decoder gives out the frames it held back for
                // reordering or threading, and the loop ends once they are out.
                avcodec_send_packet(codec.get(), nullptr);
                draining = true;
                continue;
            }
            if (pkt->stream_index == stream) avcodec_send_packet(codec.get(), pkt.get());
            av_packet_unref(pkt.get());
        }
        return got;
    }
};

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

ProcessUse processUse() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return {seconds(u.ru_utime), seconds(u.ru_stime), u.ru_minflt};
}

ProcessUse useSince(const ProcessUse& before) {
    const ProcessUse now = processUse();
    return {now.userSeconds - before.userSeconds, now.kernelSeconds - before.kernelSeconds,
            now.minorFaults - before.minorFaults};
}

FileIndex readIndex(const std::string& path) {
    FileIndex index;
    Reader r;
    // An index with no keys stands for failure; plainGopsFps() and NaiveSeeker test for it.
    if (!r.open(path, 1)) return index;
    AVStream* st = r.fmt->streams[r.stream];
    if (std::strcmp(r.fmt->iformat->name, "avi") == 0) {
        // Its timestamps are the frames' numbers, which are display indexes.
        const int entries = avformat_index_get_entries_count(st);
        for (int i = 0; i < entries; ++i) {
            const AVIndexEntry* e = avformat_index_get_entry(st, i);
            if (!(e->flags & AVINDEX_KEYFRAME)) continue;
            index.keys.push_back(static_cast<int>(e->timestamp));
            index.keyTimes.push_back(e->timestamp);
        }
        index.frames = entries;
        return index;
    }
    // A frame's display index is the rank of its presentation time (frames an edit list cuts
    // have none).
    std::vector<std::pair<std::int64_t, bool>> shown;  // presentation time, key
    PacketPtr pkt = makePacket();
    while (av_read_frame(r.fmt.get(), pkt.get()) >= 0) {
        if (pkt->stream_index == r.stream && pkt->pts != AV_NOPTS_VALUE &&
            !(pkt->flags & AV_PKT_FLAG_DISCARD))
            shown.emplace_back(pkt->pts, (pkt->flags & AV_PKT_FLAG_KEY) != 0);
        av_packet_unref(pkt.get());
    }
    // Packets come in decode order, so times 0, 3, 1, 2 become 0, 1, 2, 3 here, and a position in
    // the sorted list is a display index.
    std::sort(shown.begin(), shown.end());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!shown[i].second) continue;
        index.keys.push_back(static_cast<int>(i));
        index.keyTimes.push_back(shown[i].first);
    }
    index.frames = static_cast<int>(shown.size());
    return index;
}

double plainForwardFps(const std::string& path, int threads) {
    Reader r;
    if (!r.open(path, threads)) return 0;
    Converter convert(cores());
    const auto start = Clock::now();
    const int frames = r.decode(1 << 30, &convert);
    return frames / seconds(start);
}

double plainGopsFps(const std::string& path, int decoders, int threadsEach) {
    const FileIndex index = readIndex(path);
    if (index.keys.empty()) return 0;
    // Counts down from the last GOP. Each worker stops at its first negative index, so the counter
    // ends several below zero.
    std::atomic<int> next{static_cast<int>(index.keys.size()) - 1};
    std::atomic<int> total{0};
    // Opened before the clock starts, as the engine's decoders are before its play.
    std::vector<Reader> readers(static_cast<std::size_t>(decoders));
    for (Reader& r : readers)
        if (!r.open(path, threadsEach)) return 0;
    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int d = 0; d < decoders; ++d) {
        workers.emplace_back([&, d] {
            Reader& r = readers[static_cast<std::size_t>(d)];
            Converter convert(1);
            for (int g = next--; g >= 0; g = next--) {
                const int key = index.keys[g];
                // A GOP runs up to the next key, the last one up to the frame count: with keys {0,
                // 250, 500} and 600 frames, g = 2 decodes 100.
                const int end = g + 1 < int(index.keys.size()) ? index.keys[g + 1] : index.frames;
                r.seekKey(index.keyTimes[g]);
                total += r.decode(end - key, &convert);
            }
        });
    }
    for (auto& w : workers) w.join();
    return total / seconds(start);
}

int usableCores() { return cores(); }

BestPlain bestPlainFps(const std::string& path, std::size_t memoryBytes) {
    int held = cores();
    if (memoryBytes > 0) {
        const FileIndex index = readIndex(path);
        int longest = 1;
        for (std::size_t i = 0; i < index.keys.size(); ++i) {
            const int end = i + 1 < index.keys.size() ? index.keys[i + 1] : index.frames;
            longest = std::max(longest, end - index.keys[i]);
        }
        Reader r;
        if (!r.open(path, 1)) return {};
        const AVCodecParameters* par = r.fmt->streams[r.stream]->codecpar;
        // Bytes of the longest GOP at 1.5 bytes a pixel. For 1920x1080 and 250 frames that is
        // 777600000, so 2 GiB hold two and held becomes 2, given at least two cores. The clamp
        // keeps it between one and the number of cores.
        const std::size_t gop = std::size_t(par->width) * par->height * 3 / 2 * longest;
        held = static_cast<int>(
            std::clamp<std::size_t>(memoryBytes / std::max<std::size_t>(1, gop), 1, cores()));
    }
    ProcessUse before = processUse();
    // Braced initialisers are evaluated left to right, so useSince() reads the usage after the
    // play has ended.
    BestPlain best{plainForwardFps(path, 0), "one decoder forward", 1, useSince(before)};
    // Each decoder gets its share of the cores (one each when there are as many as cores).
    const int threads = held >= cores() ? 1 : held == 1 ? 0 : std::max(1, cores() / held);
    // A new snapshot for each strategy keeps the cost of the earlier ones out of its figures.
    before = processUse();
    const double gops = plainGopsFps(path, held, threads);
    if (gops > best.fps) {
        best = {gops,
                std::to_string(held) + " decoder(s) x " +
                    (threads ? std::to_string(threads) : std::string("all")) + " threads on GOPs",
                held, useSince(before)};
    }
    if (held >= 2) {
        before = processUse();
        const double twoByThree = plainGopsFps(path, 2, 3);
        if (twoByThree > best.fps)
            best = {twoByThree, "two decoders x 3 threads", 2, useSince(before)};
    }
    return best;
}

struct NaiveSeeker::Impl {
    Reader reader;
    Converter convert{cores()};
    FileIndex index;
    bool ok = false;
};

NaiveSeeker::NaiveSeeker(const std::string& path) : impl_(new Impl) {
    impl_->ok = impl_->reader.open(path, 0);
    // readIndex() opens the file with a Reader of its own, so this one's position is untouched.
    // ok() also asks for a key, since seekMs() indexes keyTimes without a test.
    impl_->index = readIndex(path);
    impl_->ok = impl_->ok && !impl_->index.keys.empty();
}

NaiveSeeker::~NaiveSeeker() { delete impl_; }
bool NaiveSeeker::ok() const { return impl_->ok; }

double NaiveSeeker::seekMs(int target) {
    Reader& r = impl_->reader;
    const auto start = Clock::now();
    const std::vector<int>& keys = impl_->index.keys;
    // upper_bound() finds the first key past the target; the one before it starts the GOP. With
    // keys {0, 250, 500}, target 300 gives k = 1 and decodes 300 - 250 + 1 = 51 frames, while
    // target 250 decodes one.
    const auto it = std::upper_bound(keys.begin(), keys.end(), target);
    const std::size_t k = it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
    r.seekKey(impl_->index.keyTimes[k]);
    r.decode(target - keys[k] + 1);
    impl_->convert.convert(*r.last);
    return seconds(start) * 1000;
}

}  // namespace zelmor::bench
