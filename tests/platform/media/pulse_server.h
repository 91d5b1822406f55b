#pragma once
// Test and benchmark aid: a PulseAudio server of the caller's own with one null sink, whose
// monitor it records. The server runs in a private folder with its own socket, so tests and builds
// that run at the same time never share it; as root it runs in user mode like any other user's.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace zelmor::media::test {

class PulseServer {
  public:
    static constexpr int kRate = 44100;  // the null sink: mono, signed 16-bit

    // Starts the server and points this process's PulseAudio clients (Qt Multimedia) at it.
    // Call before anything has used Qt Multimedia. Returns "" or why there is no server.
    QString start();
    ~PulseServer();

    // Records the sink's monitor until stopRecording(); returns the samples heard. The
    // recording grows while the caller's thread runs its event loop.
    bool startRecording();
    QByteArray stopRecording();
    // When each piece of the recording arrived, and the recording's length then (bytes).
    struct Arrival {
        std::chrono::steady_clock::time_point at;
        qsizetype bytes;
    };
    std::vector<Arrival> arrivals() const { return arrivals_; }
    // Streams now connected to the sink, and the sink's latency in ms (pactl; -1 unknown).
    int streams() const;
    double sinkLatencyMs() const;

  private:
    QString run(const QString& program, const QStringList& args, QByteArray* out = nullptr) const;

    std::unique_ptr<QTemporaryDir> dir_;
    QProcess daemon_;
    QProcess recorder_;
    QString server_;  // "unix:" + socket path
    QByteArray recorded_;
    std::vector<Arrival> arrivals_;
};

// Runs the event loop until pred() or the timeout; returns pred().
bool waitEvents(const std::function<bool()>& pred, std::chrono::milliseconds timeout);

// Sound analysis of recorded mono 16-bit samples.
struct Span {
    qsizetype begin = 0, end = 0;  // sample indexes, end exclusive
    double seconds() const { return double(end - begin) / PulseServer::kRate; }
};
const int16_t* samples(const QByteArray& sound);
qsizetype sampleCount(const QByteArray& sound);
// Stretches of sound (|sample| > threshold) separated by at least `gap` seconds of silence.
std::vector<Span> soundSpans(const QByteArray& sound, int threshold, double gap);
// Frequency by zero crossings, peak level, and the longest run of silence (|s| <= 1) in a span.
double frequency(const QByteArray& sound, Span span);
int peak(const QByteArray& sound, Span span);
double longestSilence(const QByteArray& sound, Span span);

}  // namespace zelmor::media::test
