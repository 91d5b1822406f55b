#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>

#include "audio_sink.h"

namespace zelmor::media {

bool NullAudioSink::open(const AudioFormat& requested, AudioFormat* used) {
    std::lock_guard lock(mutex_);
    format_ = requested;
    *used = requested;
    started_ = clock_->now();
    written_.clear();
    return requested.sampleRate > 0 && requested.channels > 0;
}

long long NullAudioSink::elapsedFrames() const {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(clock_->now() - started_);
    return elapsed.count() * format_.sampleRate / 1000000;
}

std::size_t NullAudioSink::bytesFree() {
    std::lock_guard lock(mutex_);
    const long long frameBytes = format_.bytesPerFrame();
    if (frameBytes <= 0) return 0;
    const long long ahead = kBuffer.count() * format_.sampleRate / 1000;
    const long long free = (elapsedFrames() + ahead) * frameBytes - written_.size();
    return free > 0 ? static_cast<std::size_t>(free) : 0;
}

std::size_t NullAudioSink::write(const char* data, std::size_t bytes) {
    const std::size_t n = std::min(bytes, bytesFree());
    std::lock_guard lock(mutex_);
    written_.append(data, static_cast<qsizetype>(n));
    return n;
}

void NullAudioSink::reset() {
    std::lock_guard lock(mutex_);
    written_.clear();
    started_ = clock_->now();
    ++resets_;
}

long long NullAudioSink::framesPlayed() {
    std::lock_guard lock(mutex_);
    const long long frameBytes = format_.bytesPerFrame();
    if (frameBytes <= 0) return 0;
    return std::min<long long>(elapsedFrames(), written_.size() / frameBytes);
}

AudioFormat NullAudioSink::format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

QByteArray NullAudioSink::written() const {
    std::lock_guard lock(mutex_);
    // A copy of its own: an implicitly shared buffer would be freed by whichever thread drops
    // it last, ordered only by Qt's reference count.
    return QByteArray(written_.constData(), written_.size());
}

int NullAudioSink::resets() const {
    std::lock_guard lock(mutex_);
    return resets_;
}

Clock::duration NullAudioSink::started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

namespace {

class QtAudioSink : public AudioSink {
  public:
    // Sound asked for ahead of what is heard, the same at every start (the server grants
    // about two thirds of it).
    static constexpr long long kBufferMs = 200;

    explicit QtAudioSink(QAudioDevice device) : device_(std::move(device)) {}

    bool open(const AudioFormat& requested, AudioFormat* used) override {
        QAudioFormat format;
        format.setSampleRate(requested.sampleRate);
        format.setChannelCount(requested.channels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device_.isFormatSupported(format)) {
            format = device_.preferredFormat();
            if (format.sampleFormat() != QAudioFormat::Int16)
                format.setSampleFormat(QAudioFormat::Float);
        }
        used->sampleRate = format.sampleRate();
        used->channels = format.channelCount();
        used->floatSamples = format.sampleFormat() == QAudioFormat::Float;
        bufferBytes_ =
            static_cast<qsizetype>(kBufferMs) * format.sampleRate() / 1000 * format.bytesPerFrame();
        rate_ = format.sampleRate();
        sink_ = std::make_unique<QAudioSink>(device_, format);
        return start();
    }

    std::size_t bytesFree() override {
        return sink_ && io_ ? static_cast<std::size_t>(std::max<qsizetype>(0, sink_->bytesFree()))
                            : 0;
    }

    std::size_t write(const char* data, std::size_t bytes) override {
        if (!io_) return 0;
        const qint64 n = io_->write(data, static_cast<qint64>(bytes));
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    void reset() override {
        if (!sink_) return;
        sink_->reset();
        start();
    }

    long long framesPlayed() override {
        return sink_ ? sink_->processedUSecs() * rate_ / 1000000 : 0;
    }

  private:
    bool start() {
        // The PulseAudio sink asks each new stream for the buffer its previous stream was
        // granted, which the server grants only in part: unless the size is set before every
        // start, each restart shrinks the buffer until the sound breaks up.
        sink_->setBufferSize(bufferBytes_);
        io_ = sink_->start();
        return io_ != nullptr;
    }

    QAudioDevice device_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* io_ = nullptr;  // owned by sink_
    qsizetype bufferBytes_ = 0;
    long long rate_ = 0;
};

}  // namespace

std::unique_ptr<AudioSink> createQtAudioSink() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return nullptr;
    return std::make_unique<QtAudioSink>(device);
}

}  // namespace zelmor::media
