// The sound thread: a Qt thread with an event loop (Qt Multimedia sinks need one) that
// decodes the audio stream from a reader of its own, brings it to the sink's format and
// tempo, scales it by the volume and pushes it into the sink on a timer. Each tick publishes
// what the sink has played to the sound's clock, which the presenter follows.
#include "audio_output.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "audio_clock.h"
#include "audio_filter.h"
#include "audio_gain.h"
#include "audio_sink.h"
#include "queued_call.h"

namespace zelmor::media {

namespace {

constexpr int kTickMs = 10;
// The longest silence put before a sound that starts after the time a start asks for, or into
// a gap in the sound's times (seconds); a later sound starts the clock at its first sample
// instead, a longer gap is closed up.
constexpr double kMaxLeadSilence = 10;
// Gaps in the sound's times shorter than this (seconds) are timestamp rounding, not silence.
constexpr double kMinGap = 0.02;
// Compressed sound is read from this long (seconds) before the time a start asks for, and
// what it decodes to before that time is dropped: a frame decoded without the ones before it
// is not yet the file's sound (AAC's and MP3's overlapping transforms: the first AAC frame
// after a seek was off by up to 65 % of the tone's height for 11 ms, a click).
constexpr double kPreroll = 0.1;

class AudioFeeder : public QObject {
  public:
    AudioFeeder(std::unique_ptr<Demuxer> demuxer, const EngineOptions& options,
                AudioClock& audioClock)
        : demuxer_(std::move(demuxer)),
          clock_(options.clock ? options.clock : steadyClock()),
          audioClock_(audioClock),
          useDevice_(options.audio),
          injected_(options.audioSink),
          timer_(new QTimer(this)),
          packet_(makePacket()),
          frame_(makeFrame()) {
        demuxer_->enableAudio(true);
        timer_->setInterval(kTickMs);
        timer_->setTimerType(Qt::PreciseTimer);
        connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    }

    bool openDecoder() {
        const AVCodecParameters* par = demuxer_->audioParameters();
        const AVCodec* decoder = par ? avcodec_find_decoder(par->codec_id) : nullptr;
        if (!decoder) return false;
        codec_.reset(avcodec_alloc_context3(decoder));
        if (!codec_ || avcodec_parameters_to_context(codec_.get(), par) < 0) return false;
        codec_->pkt_timebase = demuxer_->audioTimeBase();
        // PCM (a fixed size per sample) needs none; else the longer of kPreroll and the
        // codec's own (Opus: 80 ms).
        preroll_ = av_get_bits_per_sample(par->codec_id) > 0
                       ? 0
                       : std::max(kPreroll, par->sample_rate > 0
                                                ? double(par->seek_preroll) / par->sample_rate
                                                : 0.0);
        return avcodec_open2(codec_.get(), decoder, nullptr) >= 0 && codec_->sample_rate > 0 &&
               codec_->ch_layout.nb_channels > 0;
    }

    // Starts the sound at `seconds` into the file, at `tempo` times its speed, as start
    // number `start` of the sound's clock.
    void begin(double seconds, double tempo, unsigned long start) {
        if (!sink_ && !openSink()) return;
        avcodec_flush_buffers(codec_.get());
        filter_.close();
        pending_.clear();
        skipUntil_ = seconds;
        ended_ = !demuxer_->seekToTime(std::max(0.0, seconds - preroll_));
        flushed_ = false;
        decodedAll_ = false;
        if (!sinkFresh_) sink_->reset();
        sinkFresh_ = true;
        start_ = start;
        tempo_ = tempo;
        startMedia_ = seconds;
        inputSamples_ = 0;
        writtenFrames_ = 0;
        lastPlayed_ = 0;
        ramp_.settle();
        running_ = true;
        tick();
        timer_->start();
    }

    void end() {
        running_ = false;
        timer_->stop();
        if (sink_ && !sinkFresh_) sink_->reset();
        sinkFresh_ = true;
        audioClock_.end(start_);
    }

    void setGain(double gain) { ramp_.setTarget(gain); }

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
        sinkFresh_ = true;
        return true;
    }

    void tick() {
        if (!running_) return;
        const std::size_t unit = static_cast<std::size_t>(format_.bytesPerFrame());
        while (!decodedAll_) {
            const std::size_t room = sink_->bytesFree() / unit * unit;
            if (room == 0) break;
            if (pending_.isEmpty() && !decodeMore()) {
                decodedAll_ = true;  // the end of the sound
                break;
            }
            const std::size_t n = std::min<std::size_t>(room, pending_.size()) / unit * unit;
            if (n == 0) break;
            // The volume is applied to a copy: what the sink does not take is scaled again
            // when it is written.
            QByteArray chunk(pending_.constData(), static_cast<qsizetype>(n));
            ramp_.apply(chunk.data(), n / unit, format_.channels, format_.floatSamples);
            const std::size_t done = sink_->write(chunk.constData(), n) / unit * unit;
            pending_.remove(0, static_cast<qsizetype>(done));
            writtenFrames_ += static_cast<long long>(done / unit);
            if (done > 0) sinkFresh_ = false;
            if (done < n) break;
        }
        // A sound that did not move since the last tick (not started yet, or starved) is
        // published as standing still, so that the picture never runs ahead of it.
        const long long played = sink_->framesPlayed();
        const double rate = played > lastPlayed_ ? tempo_ : 0.0;
        lastPlayed_ = played;
        audioClock_.publish(start_, startMedia_ + double(played) * tempo_ / format_.sampleRate,
                            clock_->now(), rate);
        if (decodedAll_ && played >= writtenFrames_) {  // everything was heard
            running_ = false;
            timer_->stop();
            audioClock_.end(start_);
        }
    }

    // Decodes until pending_ holds more sound; false at the end.
    bool decodeMore() {
        while (pending_.isEmpty()) {
            const int rc = avcodec_receive_frame(codec_.get(), frame_.get());
            if (rc == 0) {
                convert(*frame_);
                av_frame_unref(frame_.get());
                continue;
            }
            if (rc == AVERROR_EOF || (ended_ && rc != AVERROR(EAGAIN))) {
                if (flushed_) return false;
                flushed_ = true;  // what the tempo filter still holds
                filter_.push(nullptr, &pending_);
                continue;
            }
            if (ended_) {
                avcodec_send_packet(codec_.get(), nullptr);
                continue;
            }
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

    // Sends one decoded frame through the filter; samples before the start time are dropped
    // (a seek lands on a packet boundary). A sound that begins after the start time (its
    // stream starts later than the video) is preceded by silence up to its first sample, and a
    // gap in its times is filled with silence, so that the sound's clock keeps to the file's
    // timeline.
    void convert(AVFrame& frame) {
        if (frame.nb_samples <= 0 || frame.sample_rate <= 0) return;
        int skip = 0;
        int lead = 0;  // sample frames of silence before this one
        if (skipUntil_ >= 0) {
            const int64_t pts = frame.best_effort_timestamp;
            if (pts != AV_NOPTS_VALUE) {
                const double first = pts * av_q2d(demuxer_->audioTimeBase());
                const double gap = (skipUntil_ - first) * frame.sample_rate;  // sample frames
                if (gap >= frame.nb_samples) return;  // wholly before the start
                skip = std::max(0, static_cast<int>(std::lround(gap)));
                startMedia_ = first + double(skip) / frame.sample_rate;
                if (-gap >= 1 && -gap <= kMaxLeadSilence * frame.sample_rate) {
                    lead = static_cast<int>(std::lround(-gap));
                    startMedia_ = first - double(lead) / frame.sample_rate;
                }
            }
            skipUntil_ = -1;
        } else if (demuxer_->displayOrdered() && frame.best_effort_timestamp != AV_NOPTS_VALUE) {
            // Only containers that store each packet's time: AVI's sound times are worked out
            // from byte counts (wrong for variable bit rates declared constant), so its sound
            // is taken as contiguous.
            const double first = frame.best_effort_timestamp * av_q2d(demuxer_->audioTimeBase());
            const double gap =
                first - (startMedia_ + double(inputSamples_) / frame.sample_rate);  // seconds
            if (gap >= kMinGap && gap <= kMaxLeadSilence)
                lead = static_cast<int>(std::lround(gap * frame.sample_rate));
        }
        AVFrame* in = &frame;
        FramePtr part;
        if (skip > 0) {
            part = makeFrame();
            part->format = frame.format;
            part->sample_rate = frame.sample_rate;
            part->nb_samples = frame.nb_samples - skip;
            if (av_channel_layout_copy(&part->ch_layout, &frame.ch_layout) < 0 ||
                av_frame_get_buffer(part.get(), 0) < 0)
                return;
            av_samples_copy(part->extended_data, frame.extended_data, 0, skip, part->nb_samples,
                            frame.ch_layout.nb_channels, static_cast<AVSampleFormat>(frame.format));
            in = part.get();
        }
        if (!filter_.isOpen() && !filter_.open(*in, format_, tempo_)) return;
        if (lead > 0) pushSilence(*in, lead);
        in->pts = inputSamples_;
        inputSamples_ += in->nb_samples;
        filter_.push(in, &pending_);
    }

    // Sends `samples` sample frames of silence in the format of `like` through the filter.
    void pushSilence(const AVFrame& like, int samples) {
        FramePtr silence = makeFrame();
        silence->format = like.format;
        silence->sample_rate = like.sample_rate;
        silence->nb_samples = samples;
        if (av_channel_layout_copy(&silence->ch_layout, &like.ch_layout) < 0 ||
            av_frame_get_buffer(silence.get(), 0) < 0)
            return;
        av_samples_set_silence(silence->extended_data, 0, samples, like.ch_layout.nb_channels,
                               static_cast<AVSampleFormat>(like.format));
        silence->pts = inputSamples_;
        inputSamples_ += samples;
        filter_.push(silence.get(), &pending_);
    }

    std::unique_ptr<Demuxer> demuxer_;
    std::shared_ptr<Clock> clock_;
    AudioClock& audioClock_;
    bool useDevice_;
    std::shared_ptr<AudioSink> injected_;
    std::shared_ptr<AudioSink> sink_;
    AudioFormat format_;
    QTimer* timer_;  // child of this
    CodecPtr codec_;
    AudioFilter filter_;
    GainRamp ramp_;
    PacketPtr packet_;
    FramePtr frame_;
    QByteArray pending_;  // converted sound not yet taken by the sink, before the volume
    double skipUntil_ = -1;
    double preroll_ = 0;     // seconds read before a start (kPreroll)
    double startMedia_ = 0;  // seconds into the file of the first sample of this start
    double tempo_ = 1;
    unsigned long start_ = 0;
    int64_t inputSamples_ = 0;
    long long writtenFrames_ = 0;  // sample frames written since this start
    long long lastPlayed_ = 0;     // sample frames heard at the last tick
    bool sinkFresh_ = true;        // nothing written since the sink was opened or reset
    bool running_ = false;
    bool ended_ = false;       // the reader reached the end of the file
    bool flushed_ = false;     // the filter was told the sound ended
    bool decodedAll_ = false;  // nothing more to write for this start
};

class ThreadedAudioPlayer : public AudioPlayer {
  public:
    ThreadedAudioPlayer(std::unique_ptr<Demuxer> reader, const EngineOptions& options)
        : feeder_(new AudioFeeder(std::move(reader), options, clock_)) {}

    bool open() {
        if (!feeder_->openDecoder()) return false;
        thread_.setObjectName("zelmor-audio");
        feeder_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, feeder_, &QObject::deleteLater);
        QObject::connect(
            &thread_, &QThread::finished, feeder_, [] { markHandover(); }, Qt::DirectConnection);
        thread_.start();
        started_ = true;
        return true;
    }

    ~ThreadedAudioPlayer() override {
        if (!started_) {
            delete feeder_;
            return;
        }
        stop();
        thread_.quit();
        thread_.wait();
        markHandover();
    }

    void start(double seconds, double tempo) override {
        const unsigned long start = ++starts_;
        clock_.begin(start);
        postQueued(feeder_,
                   [f = feeder_, seconds, tempo, start] { f->begin(seconds, tempo, start); });
    }

    void stop() override {
        clock_.endAll();
        postQueued(feeder_, [f = feeder_] { f->end(); });
    }

    std::optional<double> heardAt(Clock::duration now) const override {
        return clock_.heardAt(now);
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
        const double gain = silent_ ? 0.0 : volumeGain(volume_);
        postQueued(feeder_, [f = feeder_, gain] { f->setGain(gain); });
    }

    AudioClock clock_;     // outlives the feeder, which publishes to it
    AudioFeeder* feeder_;  // lives in thread_, deleted there when it finishes
    QThread thread_;
    unsigned long starts_ = 0;  // presenter thread
    int volume_ = 1000;
    bool silent_ = false;
    bool started_ = false;
};

}  // namespace

std::unique_ptr<AudioPlayer> createAudioPlayer(const Demuxer& demuxer,
                                               const EngineOptions& options) {
    // The sound thread's event loop needs the application object.
    if (demuxer.audioStream() < 0 || !QCoreApplication::instance()) return nullptr;
    std::unique_ptr<Demuxer> reader = demuxer.reopen();
    if (!reader || reader->audioStream() < 0) return nullptr;
    auto player = std::make_unique<ThreadedAudioPlayer>(std::move(reader), options);
    if (!player->open()) return nullptr;
    return player;
}

}  // namespace zelmor::media
