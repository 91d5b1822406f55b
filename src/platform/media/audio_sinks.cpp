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

std::size_t NullAudioSink::bytesFree() {
    std::lock_guard lock(mutex_);
    const long long frameBytes = format_.bytesPerFrame();
    if (frameBytes <= 0) return 0;
    const auto elapsed = clock_->now() - started_ + kBuffer;
    const long long frames =
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() *
        format_.sampleRate / 1000000;
    const long long free = frames * frameBytes - written_.size();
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

void NullAudioSink::setVolume(double linear) {
    std::lock_guard lock(mutex_);
    volume_ = linear;
}

AudioFormat NullAudioSink::format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

QByteArray NullAudioSink::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

double NullAudioSink::volume() const {
    std::lock_guard lock(mutex_);
    return volume_;
}

int NullAudioSink::resets() const {
    std::lock_guard lock(mutex_);
    return resets_;
}

namespace {

class QtAudioSink : public AudioSink {
  public:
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
        sink_ = std::make_unique<QAudioSink>(device_, format);
        sink_->setVolume(volume_);
        io_ = sink_->start();
        return io_ != nullptr;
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
        io_ = sink_->start();
    }

    void setVolume(double linear) override {
        volume_ = linear;
        if (sink_) sink_->setVolume(linear);
    }

  private:
    QAudioDevice device_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* io_ = nullptr;  // owned by sink_
    double volume_ = 1.0;
};

}  // namespace

std::unique_ptr<AudioSink> createQtAudioSink() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return nullptr;
    return std::make_unique<QtAudioSink>(device);
}

}  // namespace zelmor::media
