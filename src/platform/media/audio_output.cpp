// The sound thread: a Qt thread with an event loop (Qt Multimedia sinks need one) that
// decodes the audio stream from a reader of its own and pushes it into the sink on a timer.
#include "audio_output.h"

#include <QAudio>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "audio_sink.h"

namespace zelmor::media {

namespace {

constexpr int kTickMs = 10;

class AudioFeeder : public QObject {
  public:
    AudioFeeder(std::unique_ptr<Demuxer> demuxer, const EngineOptions& options)
        : demuxer_(std::move(demuxer)),
          clock_(options.clock ? options.clock : steadyClock()),
          useDevice_(options.audio),
          injected_(options.audioSink),
          timer_(new QTimer(this)),
          packet_(makePacket()),
          frame_(makeFrame()) {
        demuxer_->enableAudio(true);
        timer_->setInterval(kTickMs);
        connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    }

    bool openDecoder() {
        const AVCodecParameters* par = demuxer_->audioParameters();
        const AVCodec* decoder = par ? avcodec_find_decoder(par->codec_id) : nullptr;
        if (!decoder) return false;
        codec_.reset(avcodec_alloc_context3(decoder));
        if (!codec_ || avcodec_parameters_to_context(codec_.get(), par) < 0) return false;
        codec_->pkt_timebase = demuxer_->audioTimeBase();
        return avcodec_open2(codec_.get(), decoder, nullptr) >= 0 && codec_->sample_rate > 0 &&
               codec_->ch_layout.nb_channels > 0;
    }

    // Starts the sound at `seconds` into the file.
    void begin(double seconds) {
        if (!sink_ && !openSink()) return;
        avcodec_flush_buffers(codec_.get());
        swr_.reset();
        pending_.clear();
        skipUntil_ = seconds;
        ended_ = !demuxer_->seekToTime(seconds);
        sink_->reset();
        running_ = true;
        tick();
        timer_->start();
    }

    void end() {
        running_ = false;
        timer_->stop();
        if (sink_) sink_->reset();
    }

    void setVolume(double linear) {
        volume_ = linear;
        if (sink_) sink_->setVolume(linear);
    }

  private:
    bool openSink() {
        if (injected_)
            sink_ = injected_;
        else if (useDevice_)
            sink_ = createQtAudioSink();
        if (!sink_) sink_ = std::make_shared<NullAudioSink>(clock_);
        const AudioFormat wanted{codec_->sample_rate, std::min(2, codec_->ch_layout.nb_channels),
                                 false};
        if (!sink_->open(wanted, &format_) || format_.bytesPerFrame() <= 0) {
            sink_.reset();
            return false;
        }
        sink_->setVolume(volume_);
        return true;
    }

    void tick() {
        while (running_) {
            const std::size_t unit = static_cast<std::size_t>(format_.bytesPerFrame());
            std::size_t room = sink_->bytesFree() / unit * unit;
            if (room == 0) return;
            if (pending_.isEmpty() && !decodeMore()) {
                running_ = false;  // the end of the sound
                timer_->stop();
                return;
            }
            const std::size_t n = std::min<std::size_t>(room, pending_.size());
            const std::size_t done = sink_->write(pending_.constData(), n);
            pending_.remove(0, static_cast<qsizetype>(done));
            if (done < n) return;
        }
    }

    // Decodes at least one more frame of sound into pending_; false at the end.
    bool decodeMore() {
        while (pending_.isEmpty()) {
            const int rc = avcodec_receive_frame(codec_.get(), frame_.get());
            if (rc == 0) {
                convert(*frame_);
                av_frame_unref(frame_.get());
                continue;
            }
            if (rc == AVERROR_EOF || ended_) return false;
            int chunk = -1;
            if (!demuxer_->read(packet_.get(), &chunk)) {
                ended_ = true;
                avcodec_send_packet(codec_.get(), nullptr);
                continue;
            }
            if (packet_->stream_index != demuxer_->audioStream()) continue;
            avcodec_send_packet(codec_.get(), packet_.get());  // damaged packets are skipped
        }
        return true;
    }

    void convert(const AVFrame& frame) {
        if (!swr_) {
            AVChannelLayout out{};
            av_channel_layout_default(&out, format_.channels);
            SwrContext* raw = nullptr;
            const AVSampleFormat outFormat =
                format_.floatSamples ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
            AVChannelLayout in{};
            if (av_channel_layout_copy(&in, &frame.ch_layout) < 0) return;
            const int rc = swr_alloc_set_opts2(&raw, &out, outFormat, format_.sampleRate, &in,
                                               static_cast<AVSampleFormat>(frame.format),
                                               frame.sample_rate, 0, nullptr);
            av_channel_layout_uninit(&in);
            av_channel_layout_uninit(&out);
            if (rc < 0) return;
            swr_.reset(raw);
            if (swr_init(raw) < 0) {
                swr_.reset();
                return;
            }
        }
        // Samples before the start time are dropped (the seek lands on a packet boundary).
        int skip = 0;
        const int64_t pts = frame.best_effort_timestamp;
        if (skipUntil_ >= 0 && pts != AV_NOPTS_VALUE) {
            const double start = pts * av_q2d(demuxer_->audioTimeBase());
            skip = static_cast<int>(std::lround((skipUntil_ - start) * frame.sample_rate));
            skip = std::clamp(skip, 0, frame.nb_samples);
        }
        skipUntil_ = -1;
        const int capacity = swr_get_out_samples(swr_.get(), frame.nb_samples);
        if (capacity <= 0) return;
        QByteArray out(static_cast<qsizetype>(capacity) * format_.bytesPerFrame(),
                       Qt::Uninitialized);
        uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(out.data())};
        const int n =
            swr_convert(swr_.get(), dst, capacity, const_cast<const uint8_t**>(frame.extended_data),
                        frame.nb_samples);
        if (n <= 0) return;
        const long long dropped =
            static_cast<long long>(skip) * format_.sampleRate / frame.sample_rate;
        const long long keep = std::max<long long>(0, n - dropped);
        pending_.append(out.constData() + (n - keep) * format_.bytesPerFrame(),
                        static_cast<qsizetype>(keep * format_.bytesPerFrame()));
    }

    std::unique_ptr<Demuxer> demuxer_;
    std::shared_ptr<Clock> clock_;
    bool useDevice_;
    std::shared_ptr<AudioSink> injected_;
    std::shared_ptr<AudioSink> sink_;
    AudioFormat format_;
    QTimer* timer_;  // child of this
    CodecPtr codec_;
    SwrPtr swr_;
    PacketPtr packet_;
    FramePtr frame_;
    QByteArray pending_;  // converted sound not yet taken by the sink
    double skipUntil_ = -1;
    double volume_ = 1.0;
    bool running_ = false;
    bool ended_ = false;
};

class ThreadedAudioPlayer : public AudioPlayer {
  public:
    ThreadedAudioPlayer(AudioFeeder* feeder, AVRational frameRate)
        : feeder_(feeder), frameRate_(frameRate) {
        thread_.setObjectName("zelmor-audio");
        feeder_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, feeder_, &QObject::deleteLater);
        thread_.start();
    }

    ~ThreadedAudioPlayer() override {
        stop();
        thread_.quit();
        thread_.wait();
    }

    void start(int frame) override {
        const double seconds = frame * av_q2d(av_inv_q(frameRate_));
        QMetaObject::invokeMethod(
            feeder_, [f = feeder_, seconds] { f->begin(seconds); }, Qt::QueuedConnection);
    }

    void stop() override {
        QMetaObject::invokeMethod(
            feeder_, [f = feeder_] { f->end(); }, Qt::QueuedConnection);
    }

    void setVolume(int volume) override {
        volume_ = volume;
        apply();
    }

    void setSilent(bool silent) override {
        silent_ = silent;
        apply();
    }

  private:
    void apply() {
        // Device volume 0 .. 1000 is perceived loudness; sinks take a linear factor.
        const double linear =
            silent_ ? 0.0
                    : QAudio::convertVolume(volume_ / 1000.0, QAudio::LogarithmicVolumeScale,
                                            QAudio::LinearVolumeScale);
        QMetaObject::invokeMethod(
            feeder_, [f = feeder_, linear] { f->setVolume(linear); }, Qt::QueuedConnection);
    }

    AudioFeeder* feeder_;  // lives in thread_, deleted there when it finishes
    AVRational frameRate_;
    QThread thread_;
    int volume_ = 1000;
    bool silent_ = false;
};

}  // namespace

std::unique_ptr<AudioPlayer> createAudioPlayer(const Demuxer& demuxer,
                                               const EngineOptions& options) {
    // The sound thread's event loop needs the application object.
    if (demuxer.audioStream() < 0 || !QCoreApplication::instance()) return nullptr;
    std::unique_ptr<Demuxer> reader = demuxer.reopen();
    if (!reader || reader->audioStream() < 0) return nullptr;
    const AVRational rate = reader->frameRate();
    auto feeder = std::make_unique<AudioFeeder>(std::move(reader), options);
    if (!feeder->openDecoder()) return nullptr;
    return std::make_unique<ThreadedAudioPlayer>(feeder.release(), rate);
}

}  // namespace zelmor::media
