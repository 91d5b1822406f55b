#pragma once
// Where the engine's sound goes: interleaved samples pushed as the sink can take them.
// A sink is used from one thread, the engine's sound thread (which has an event loop).

#include <QByteArray>
#include <cstddef>
#include <memory>
#include <mutex>

#include "media_engine.h"

namespace zelmor::media {

struct AudioFormat {
    int sampleRate = 0;         // per second
    int channels = 0;           // interleaved
    bool floatSamples = false;  // 32-bit float, else signed 16-bit
    int bytesPerFrame() const { return channels * (floatSamples ? 4 : 2); }
};

class AudioSink {
  public:
    virtual ~AudioSink() = default;
    // Opens for `requested`, or for a format the sink prefers; *used says which.
    virtual bool open(const AudioFormat& requested, AudioFormat* used) = 0;
    // Bytes that write() takes now without waiting.
    virtual std::size_t bytesFree() = 0;
    virtual std::size_t write(const char* data, std::size_t bytes) = 0;
    // Drops what is queued and stops; the next write() starts anew.
    virtual void reset() = 0;
    // Sample frames heard since the last reset (or open): never more than were written.
    virtual long long framesPlayed() = 0;
};

// The sink of the default output device (Qt Multimedia, push mode), or null when there is no
// output device. Call on the thread that will use the sink.
std::unique_ptr<AudioSink> createQtAudioSink();

// A sink without a device that takes sound at its real rate, measured by `clock`: it holds
// kBuffer of sound and frees room as the clock runs; what it holds is heard as the clock
// runs. Records what it was given, for tests and benchmarks.
class NullAudioSink : public AudioSink {
  public:
    static constexpr std::chrono::milliseconds kBuffer{100};

    explicit NullAudioSink(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}
    bool open(const AudioFormat& requested, AudioFormat* used) override;
    std::size_t bytesFree() override;
    std::size_t write(const char* data, std::size_t bytes) override;
    void reset() override;
    long long framesPlayed() override;

    AudioFormat format() const;
    QByteArray written() const;  // everything since the last reset
    int resets() const;
    // Clock time at which the sink (re)started: sample frame k is heard at started() + k / rate
    // while the writes keep ahead of the clock.
    Clock::duration started() const;

  private:
    long long elapsedFrames() const;  // under mutex_

    std::shared_ptr<Clock> clock_;
    mutable std::mutex mutex_;
    AudioFormat format_;
    Clock::duration started_{0};
    QByteArray written_;
    int resets_ = 0;
};

}  // namespace zelmor::media
