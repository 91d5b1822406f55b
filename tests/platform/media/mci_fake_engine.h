#pragma once
// A scripted MediaEngine for the command-layer tests (a test aid, not a device): it records
// every call and raises its events from a worker thread, as the real engine does, when the
// test says so.
#include <QColor>
#include <QImage>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/media_engine.h"

namespace zelmor::test {

struct FakeScript {
    media::OpenResult openResult;
    int length = 100;               // frames
    int rateMilli = 15000;          // thousandths of a frame per second
    int width = 160, height = 120;  // pixels
};

class FakeEngine : public media::MediaEngine {
  public:
    using Script = FakeScript;
    // The most recently created fake, while it lives. UI thread only.
    static inline FakeEngine* current = nullptr;
    static inline Script nextScript;

    FakeEngine() : script_(nextScript) { current = this; }
    ~FakeEngine() override {
        if (current == this) current = nullptr;
    }

    std::vector<std::string> calls;  // "open /p", "play 2 9", "seek 5", "stop", "speed 16" ...
    int playFrom = -1, playTo = -1;

    media::OpenResult open(const std::string& path) override {
        calls.push_back("open " + path);
        open_ = script_.openResult.code == media::kErrNone;
        return script_.openResult;
    }
    void close() override {
        calls.push_back("close");
        open_ = false;
    }
    bool isOpen() const override { return open_; }
    int length() const override { return script_.length; }
    int nominalRateMilli() const override { return script_.rateMilli; }
    int sourceWidth() const override { return script_.width; }
    int sourceHeight() const override { return script_.height; }
    int position() const override { return position_; }
    bool playing() const override { return playing_; }

    void seek(int frame) override {
        calls.push_back("seek " + std::to_string(frame));
        endPlay(media::kDoneSuperseded);
        position_ = frame;
        emitPicture(frame);
    }
    using media::MediaEngine::play;
    void play(int from, int to, int repeat) override {
        calls.push_back("play " + std::to_string(from) + " " + std::to_string(to) +
                        (repeat >= 0 ? " repeat " + std::to_string(repeat) : ""));
        endPlay(media::kDoneSuperseded);
        playFrom = from;
        playTo = to;
        position_ = from;
        playing_ = true;
    }
    void stop() override {
        calls.push_back("stop");
        endPlay(media::kDoneAborted);
    }
    void setSpeed(media::Speed s) override {
        calls.push_back("speed " + std::to_string(s.thousandthsRoundedDown()));
    }
    void setVolume(int v) override { calls.push_back("volume " + std::to_string(v)); }
    void setSilent(bool s) override { calls.push_back(s ? "silent on" : "silent off"); }
    void setDestinationSize(int w, int h) override {
        calls.push_back("destination " + std::to_string(w) + " " + std::to_string(h));
    }
    using media::MediaEngine::seekStep;
    void seekStep(int frame, int stride, int repeat) override {
        seek(frame);
        calls.back() += " by " + std::to_string(stride) +
                        (repeat >= 0 ? " repeat " + std::to_string(repeat) : "");
    }
    QImage currentPicture() const override { return {}; }
    media::ShownFrame shownFrameAtSourceSize() const override { return {}; }

    // The running play reaches its end: position To, completion 1 from a worker.
    void finishPlay() {
        position_ = playTo;
        playing_ = false;
        emitPicture(playTo);
        onWorker([this] { onCompletion(media::kDoneSuccessful); });
    }
    // A picture of frame index from a worker: 16 x 12 pixels, red channel = index % 256.
    void emitPicture(int index) {
        onWorker([this, index] { onPicture(index, picture(index)); });
    }
    static QImage picture(int index) {
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(QColor(index % 256, 200, 50));
        return image;
    }

    bool hasCall(const std::string& call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }

  private:
    void endPlay(int code) {
        if (!playing_) return;
        playing_ = false;
        onWorker([this, code] { onCompletion(code); });
    }
    template <class F>
    void onWorker(F f) {
        std::thread worker(f);
        worker.join();
    }

    Script script_;
    bool open_ = false;
    int position_ = 0;
    bool playing_ = false;
};

}  // namespace zelmor::test
