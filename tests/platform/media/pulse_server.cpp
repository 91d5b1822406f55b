/*
 * Runs a PulseAudio daemon and a parec recorder as child processes and analyses the sound they
 * yield. start() writes a configuration into a temporary folder, launches the daemon and exports
 * its address to this process only once pactl gets an answer; run() gives the same address to each
 * short-lived tool. Recorded bytes reach recorded_ through a signal handler, so the caller has to
 * keep events running, as waitEvents() does. What stopRecording() returns goes to soundSpans(),
 * whose spans frequency(), peak() and longestSilence() then measure.
 */
#include "pulse_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cstdlib>

namespace zelmor::media::test {

namespace {
// Limits each single wait on a child process, not a whole start: start() may use it once for the
// launch and again for the answer.
constexpr int kStartMs = 10000;
}

// Checks pred() before the clock, so a condition that already holds succeeds even with a zero
// timeout. pred() runs again every few milliseconds and must bear repeating; a slow one can
// overrun the deadline, which is read only between its calls.
bool waitEvents(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

// Returns an empty string on success, otherwise a message with the program's error output. It
// blocks without running the caller's event loop, and `out` is written only on success.
QString PulseServer::run(const QString& program, const QStringList& args, QByteArray* out) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", server_);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(kStartMs) || p.exitCode() != 0)
        return program + " failed: " + QString::fromLocal8Bit(p.readAllStandardError());
    if (out) *out = p.readAllStandardOutput();
    return {};
}

QString PulseServer::start() {
    const QString pulseaudio = QStandardPaths::findExecutable("pulseaudio");
    // All three tools are looked up first, so a missing recorder is reported here and not as a
    // later timeout.
    if (pulseaudio.isEmpty() || QStandardPaths::findExecutable("parec").isEmpty() ||
        QStandardPaths::findExecutable("pactl").isEmpty())
        return "pulseaudio, parec or pactl is not installed";
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zelmor-pulse-XXXXXX");
    if (!dir_->isValid()) return "no temporary folder";
    const QString socket = dir_->filePath("native");
    server_ = "unix:" + socket;
    QFile config(dir_->filePath("server.pa"));
    if (!config.open(QIODevice::WriteOnly)) return "cannot write the server's configuration";
    // The rate must equal kRate and the rate given to parec. Mono s16le makes a sample two bytes,
    // which sampleCount() relies on: one second is 88200 bytes.
    config.write(
        "load-module module-null-sink sink_name=zelmor_test rate=44100 channels=1 "
        "format=s16le\n"
        "set-default-sink zelmor_test\n"
        "load-module module-native-protocol-unix auth-anonymous=1 socket=" +
        socket.toLocal8Bit() + "\n");
    config.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "XDG_CONFIG_HOME"})
        env.insert(name, dir_->path());
    // An address inherited from the surrounding session must not reach the daemon; clients get the
    // new one from server_.
    env.remove("PULSE_SERVER");
    daemon_.setProcessEnvironment(env);
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -n: no default configuration; the server lives until the test ends it.
    daemon_.start(pulseaudio,
                  {"-n", "-F", config.fileName(), "--daemonize=no", "--exit-idle-time=-1",
                   "--use-pid-file=no", "--log-level=error", "--disallow-module-loading=no"});
    if (!daemon_.waitForStarted(kStartMs)) return "pulseaudio did not start";
    // The cheap file check comes first, so no pactl is launched before the socket exists. The
    // socket alone is not enough: pactl shows that the server answers.
    const bool up =
        waitEvents([&] { return QFile::exists(socket) && run("pactl", {"info"}).isEmpty(); },
                   std::chrono::milliseconds(kStartMs));
    if (!up) return "pulseaudio did not answer: " + run("pactl", {"info"});
    // Set last, so a failed start leaves this process's environment as it was.
    qputenv("PULSE_SERVER", server_.toLocal8Bit());
    return {};
}

// Both processes are stopped in the body, before the members are destroyed and dir_ removes the
// folder they use.
PulseServer::~PulseServer() {
    if (recorder_.state() != QProcess::NotRunning) {
        recorder_.kill();
        recorder_.waitForFinished();
    }
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(3000)) {
            daemon_.kill();
            daemon_.waitForFinished();
        }
    }
}

bool PulseServer::startRecording() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", server_);
    recorder_.setProcessEnvironment(env);
    recorded_.clear();
    arrivals_.clear();
    // Drops the handler of an earlier recording; otherwise each signal would run two of them and
    // add two arrivals.
    QObject::disconnect(&recorder_, nullptr, nullptr, nullptr);
    QObject::connect(&recorder_, &QProcess::readyReadStandardOutput, [this] {
        recorded_ += recorder_.readAllStandardOutput();
        // The length is the running total: pieces of 882 and 1764 bytes are noted as 882 and 2646.
        arrivals_.push_back({std::chrono::steady_clock::now(), recorded_.size()});
    });
    recorder_.start("parec", {"--device=zelmor_test.monitor", "--format=s16le", "--rate=44100",
                              "--channels=1", "--raw", "--latency-msec=10"});
    if (!recorder_.waitForStarted(kStartMs)) return false;
    // Recording has begun once the first samples (of silence) arrive.
    return waitEvents([&] { return !recorded_.isEmpty(); }, std::chrono::milliseconds(kStartMs));
}

QByteArray PulseServer::stopRecording() {
    waitEvents([] { return false; }, std::chrono::milliseconds(200));  // the tail
    recorder_.terminate();
    recorder_.waitForFinished(kStartMs);
    // Takes only what the handler has not read yet, so nothing is added twice; these bytes get no
    // entry in arrivals_.
    recorded_ += recorder_.readAllStandardOutput();
    return recorded_;
}

int PulseServer::streams() const {
    QByteArray out;
    if (!run("pactl", {"list", "short", "sink-inputs"}, &out).isEmpty()) return -1;
    return static_cast<int>(out.count('\n'));
}

double PulseServer::sinkLatencyMs() const {
    QByteArray out;
    if (!run("pactl", {"list", "sinks"}, &out).isEmpty()) return -1;
    // "	Latency: 21333 usec, configured 40000 usec"
    const qsizetype at = out.indexOf("Latency: ");
    if (at < 0) return -1;
    bool ok = false;
    // 9 is the length of "Latency: ". In the line above, the match is at 1 and the next space at
    // 15, so 15 - 1 - 9 = 5 digits are read: 21333, or 21.333 ms.
    const double us = out.mid(at + 9, out.indexOf(' ', at + 9) - at - 9).toDouble(&ok);
    return ok ? us / 1000.0 : -1;
}

// The pointer looks into the array's own memory and holds only while `sound` lives unchanged.
const int16_t* samples(const QByteArray& sound) {
    return reinterpret_cast<const int16_t*>(sound.constData());
}

qsizetype sampleCount(const QByteArray& sound) { return sound.size() / 2; }

std::vector<Span> soundSpans(const QByteArray& sound, int threshold, double gap) {
    std::vector<Span> spans;
    const qsizetype n = sampleCount(sound), minGap = qsizetype(gap * PulseServer::kRate);
    const int16_t* s = samples(sound);
    qsizetype lastLoud = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (std::abs(int(s[i])) <= threshold) continue;
        // Neighbouring loud samples are 1 apart, so a distance above minGap means at least minGap
        // quiet ones between. With minGap 441, loud samples at 1000 and 1441 share a span; 1000
        // and 1442 do not.
        if (spans.empty() || i - lastLoud > minGap)
            spans.push_back({i, i + 1});
        else
            spans.back().end = i + 1;
        lastLoud = i;
    }
    return spans;
}

double frequency(const QByteArray& sound, Span span) {
    const int16_t* s = samples(sound);
    int crossings = 0;
    qsizetype first = -1, last = -1;
    for (qsizetype i = span.begin + 1; i < span.end; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) {
            ++crossings;
            if (first < 0) first = i;
            last = i;
        }
    if (crossings < 3) return 0;
    // N crossings enclose N - 1 half periods, and measuring from first to last leaves out the
    // partial periods at the ends. 21 crossings over 1000 samples are 10 periods in 1000 / 44100
    // s: 441 Hz.
    return (crossings - 1) / 2.0 / (double(last - first) / PulseServer::kRate);
}

int peak(const QByteArray& sound, Span span) {
    const int16_t* s = samples(sound);
    int p = 0;
    // Widened to int, -32768 gives 32768, which an int16_t could not hold. An empty span gives 0.
    for (qsizetype i = span.begin; i < span.end; ++i) p = std::max(p, std::abs(int(s[i])));
    return p;
}

double longestSilence(const QByteArray& sound, Span span) {
    const int16_t* s = samples(sound);
    qsizetype run = 0, longest = 0;
    for (qsizetype i = span.begin; i < span.end; ++i) {
        run = std::abs(int(s[i])) <= 1 ? run + 1 : 0;
        // Updated at each sample, so a silence that lasts to the end of the span counts too.
        longest = std::max(longest, run);
    }
    return double(longest) / PulseServer::kRate;
}

}  // namespace zelmor::media::test
