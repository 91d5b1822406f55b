#include "baseline.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "ffmpeg_ptr.h"

namespace zelmor::bench {

using namespace zelmor::media;
using Clock = std::chrono::steady_clock;

namespace {

struct Reader {
    FormatPtr fmt;
    CodecPtr codec;
    int stream = -1;

    bool open(const std::string& path) {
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
        codec->thread_count = 0;
        codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        return avcodec_open2(codec.get(), dec, nullptr) >= 0;
    }

    FramePtr last = makeFrame();  // the last frame decoded

    // Feeds packets until `want` more frames came out (or the end); returns frames seen.
    int decode(int want) {
        PacketPtr pkt = makePacket();
        FramePtr& frame = last;
        int got = 0;
        bool draining = false;
        while (got < want) {
            while (got < want && avcodec_receive_frame(codec.get(), frame.get()) == 0) ++got;
            if (got >= want) break;
            if (draining) break;
            int rc = av_read_frame(fmt.get(), pkt.get());
            if (rc < 0) {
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

}  // namespace

double plainForwardFps(const std::string& path, int* frames) {
    Reader r;
    if (!r.open(path)) return 0;
    const auto start = Clock::now();
    *frames = r.decode(1 << 30);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    return *frames / s;
}

struct NaiveSeeker::Impl {
    Reader reader;
    SwsContext* sws = nullptr;  // owned by swsHolder
    SwsPtr swsHolder;
    std::vector<uint8_t> rgb;

    // Shows the frame: RGB32 at its own size, as a player must before it can display it.
    void convert(const AVFrame& f) {
        sws =
            sws_getCachedContext(sws, f.width, f.height, AVPixelFormat(f.format), f.width, f.height,
                                 AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
        swsHolder.release();
        swsHolder.reset(sws);
        if (!sws) return;
        rgb.resize(std::size_t(f.width) * f.height * 4);
        uint8_t* dst[4] = {rgb.data(), nullptr, nullptr, nullptr};
        const int stride[4] = {f.width * 4, 0, 0, 0};
        sws_scale(sws, f.data, f.linesize, 0, f.height, dst, stride);
    }
    std::vector<int64_t> keyTs;  // timestamps of keyframes, as frame numbers in AVI
    bool ok = false;
};

NaiveSeeker::NaiveSeeker(const std::string& path) : impl_(new Impl) {
    impl_->ok = impl_->reader.open(path);
    if (!impl_->ok) return;
    AVStream* st = impl_->reader.fmt->streams[impl_->reader.stream];
    for (int i = 0; i < avformat_index_get_entries_count(st); ++i) {
        const AVIndexEntry* e = avformat_index_get_entry(st, i);
        if (e->flags & AVINDEX_KEYFRAME) impl_->keyTs.push_back(e->timestamp);
    }
    impl_->ok = !impl_->keyTs.empty();
}

NaiveSeeker::~NaiveSeeker() { delete impl_; }
bool NaiveSeeker::ok() const { return impl_->ok; }

double NaiveSeeker::seekMs(int target) {
    Reader& r = impl_->reader;
    const auto start = Clock::now();
    auto it = std::upper_bound(impl_->keyTs.begin(), impl_->keyTs.end(), int64_t(target));
    const int64_t key = it == impl_->keyTs.begin() ? 0 : *(it - 1);
    av_seek_frame(r.fmt.get(), r.stream, key, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(r.codec.get());
    r.decode(int(target - key) + 1);
    impl_->convert(*r.last);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace zelmor::bench
