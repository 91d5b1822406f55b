#include "seek_sessions.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <set>
#include <thread>

#include "engine_runs.h"

namespace zelmor::bench {

namespace {

// Before each timed seek that follows another: the quickest a user clicks again, and time for
// the engine's standing-still work after the last seek (the frame before, on intra-only
// files) to end, so that neither side's seek shares the cores with it.
constexpr std::chrono::milliseconds kBetweenSeeks{30};

// Both sides with the file open, and the GOPs the engine has decoded since it opened. Each
// side is opened right before its own first seek, so that neither has the other's work in the
// background (standing on its first frame, the engine fills that frame's GOP).
class Sessions {
  public:
    Sessions(const std::string& path, const FileIndex& index) : path_(path), index_(index) {}

    // Unless this open file is still cold at every one of `frames` (their GOPs not decoded
    // yet), both sides close it, to open it afresh before their next seek; true then.
    bool coldAt(std::initializer_list<int> frames) {
        bool cold = engine_ != nullptr;
        for (int f : frames) cold = cold && !touched_.count(gopOf(f));
        if (cold) return false;
        engine_.reset();
        naive_.reset();
        touched_.clear();
        ++opens_;
        return true;
    }
    // Opens the naive side, frame `first` decoded (untimed), as the engine shows it.
    void openNaive(int first) {
        naive_ = std::make_unique<NaiveSeeker>(path_);
        naive_->seekMs(first);
    }
    void openEngine(int first) {
        engine_ = std::make_unique<EngineSeeker>(path_, first);
        touch(first);
    }
    // A timed seek. `pause`: it follows an earlier one as a user's next click does (else at
    // once, as a step right after arriving).
    double naive(int frame, bool pause) {
        if (pause) std::this_thread::sleep_for(kBetweenSeeks);
        return naive_->seekMs(frame);
    }
    double engine(int frame, bool pause) {
        if (pause) std::this_thread::sleep_for(kBetweenSeeks);
        const double ms = engine_->seekMs(frame);
        touch(frame);
        return ms;
    }
    int opens() const { return opens_; }

  private:
    int gopOf(int frame) const {
        const auto it = std::upper_bound(index_.keys.begin(), index_.keys.end(), frame);
        return static_cast<int>(it - index_.keys.begin()) - 1;
    }
    // Standing on `frame`, the engine fills its GOP and the GOP before it.
    void touch(int frame) {
        touched_.insert(gopOf(frame));
        touched_.insert(gopOf(frame) - 1);
    }

    const std::string path_;
    const FileIndex& index_;
    std::unique_ptr<NaiveSeeker> naive_;
    std::unique_ptr<EngineSeeker> engine_;
    std::set<int> touched_;
    int opens_ = 0;
};

}  // namespace

SeekTimes seekSessions(const std::string& path, const FileIndex& index,
                       const std::vector<int>& targets) {
    SeekTimes out;
    Sessions s(path, index);
    for (int t : targets) {
        const bool fresh = s.coldAt({t});
        if (fresh) s.openNaive(0);
        out.naive.push_back(s.naive(t, !fresh));
        if (fresh) s.openEngine(0);
        out.engine.push_back(s.engine(t, !fresh));
    }
    out.opens = s.opens();
    return out;
}

SeekTimes stepBackSessions(const std::string& path, const FileIndex& index,
                           const std::vector<int>& from) {
    SeekTimes out;
    Sessions s(path, index);
    for (int f : from) {
        // Opened on f itself when its GOP or the one before was decoded: a fresh file at f.
        const bool fresh = s.coldAt({f, f - 1});
        if (fresh)
            s.openNaive(f);
        else
            s.naive(f, true);
        out.naive.push_back(s.naive(f - 1, false));
        if (fresh)
            s.openEngine(f);
        else
            s.engine(f, true);
        out.engine.push_back(s.engine(f - 1, false));
    }
    out.opens = s.opens();
    return out;
}

}  // namespace zelmor::bench
