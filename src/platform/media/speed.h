#pragma once
// A play speed: the rate at which frames are shown, over the file's nominal rate, kept as
// that ratio of two numbers in one unit (thousandths of a frame per second, or thousandths
// of normal over 1000). It is not rounded to thousandths of normal, so a slow rate keeps its
// frame period: one frame every 11 s of a 25 fps file is 0.0036 of normal, which in whole
// thousandths would be 3, a frame every 13.3 s. A plain value, usable on any thread.

#include <cmath>
#include <limits>

namespace zelmor::media {

class Speed {
  public:
    constexpr Speed() = default;  // the nominal rate

    // `rate` over `nominal`, both in one unit. A rate not above 0 (or not a number) is the
    // stopped speed; a nominal below 1 or not finite counts as 1, so the factor is a number.
    static Speed ratio(double rate, double nominal) {
        Speed s;
        s.rate_ = rate > 0 ? rate : 0;
        s.nominal_ = nominal >= 1 && std::isfinite(nominal) ? nominal : 1;
        return s;
    }
    // In thousandths of the nominal rate, the unit of the command "set <alias> speed N":
    // 1000 is the nominal rate, 0 stops.
    static Speed thousandths(int value) { return ratio(value, 1000); }

    // Times the nominal rate: 1 is nominal, 0 stopped, never negative.
    double factor() const { return rate_ / nominal_; }
    bool stopped() const { return rate_ <= 0; }
    // In whole thousandths of the nominal rate, rounded down and at most 2^31 - 1: the form
    // the command "set <alias> speed N" carries.
    int thousandthsRoundedDown() const {
        const double t = std::floor(rate_ * 1000.0 / nominal_);
        constexpr double most = std::numeric_limits<int>::max();
        return t >= most ? std::numeric_limits<int>::max() : static_cast<int>(t);
    }

    // The same speed (the same ratio, whatever its two numbers).
    bool operator==(const Speed& other) const { return factor() == other.factor(); }

  private:
    double rate_ = 1;
    double nominal_ = 1;
};

}  // namespace zelmor::media
