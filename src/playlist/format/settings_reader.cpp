// The reader of the settings file: bytes in, actions out, each applied through the sink
// before the next line is looked at.
#include <array>
#include <cstring>
#include <functional>
#include <string_view>

#include "playlist/format/settings_format.h"
#include "playlist/format/settings_text.h"

namespace zelmor::playlist {

namespace {

// Window coordinates beyond this many twips (about 70 000 pixels) are refused.
constexpr double kMaxPositionTwips = 1'000'000;
// Upper limit for both WinWidth and WinHeight; at 1440 twips to the inch it is about 22.75 inches.
constexpr double kMaxClientTwips = 32767;

// Lets a line be compared with a literal by length and content, without copying it.
std::string_view asView(QByteArrayView v) { return {v.data(), size_t(v.size())}; }

// Splits bytes into lines ending at CR LF, CR or LF; a final line needs no ending.
class LineReader {
  public:
    // Only a reference is kept and next() returns views into it, so the bytes must outlive both
    // the reader and the lines it handed out.
    explicit LineReader(const QByteArray& bytes) : bytes_(bytes) {}
    bool atEnd() const { return pos_ >= bytes_.size(); }
    int lineNumber() const { return line_; }
    // Returns the line without its ending and moves past that ending. For "a", CR LF, LF, "b" it
    // gives "a", an empty line and "b". A line break at the very end does not produce a further
    // empty line, as atEnd() is then true.
    QByteArrayView next() {
        const qsizetype start = pos_;
        qsizetype end = start;
        while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n') ++end;
        pos_ = end;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\r') {
            ++pos_;
            // CR LF has to be taken as one ending; otherwise every such line would be followed by
            // an empty one, which would end the file list early.
            if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
        } else if (pos_ < bytes_.size()) {
            ++pos_;  // LF
        }
        ++line_;
        return QByteArrayView(bytes_).sliced(start, end - start);
    }

  private:
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
    int line_ = 0;
};

// Walks the file in one pass: the header line, the entries, a skipped stretch up to [SETTINGS],
// then the key lines. Each helper returns false once it has recorded a failure in failed_, and
// run() hands that back at once, so no later line is read.
class Reader {
  public:
    Reader(const QByteArray& bytes, SettingsSink& sink) : in_(bytes), sink_(sink) {}

    ReadResult run() {
        // The raw bytes must match exactly, before any length check or decoding; even a trailing
        // blank makes the file not a settings file. Nothing has reached the sink at this point.
        if (in_.atEnd() || asView(in_.next()) != "[FILES]") {
            return {ReadStatus::NotSettingsFile, 1, {}};
        }
        if (in_.atEnd()) return fail(QStringLiteral("the file ends after its [FILES] line"));
        QString line;
        if (!readLine(line)) return failed_;
        // Either an empty line or [SETTINGS] itself ends the entries, so the blank line between
        // the sections is optional.
        while (!line.isEmpty() && line != u"[SETTINGS]") {
            if (!applyFileLine(line)) return failed_;
            // A file may end within its entries and still be Ok. Finish is not sent then, as no
            // rate or step text was read.
            if (in_.atEnd()) return {};
            if (!readLine(line)) return failed_;
        }
        // Skipped lines still go through readLine, so an overlong or binary line fails here too.
        while (line != u"[SETTINGS]") {
            if (in_.atEnd()) return {};
            if (!readLine(line)) return failed_;
        }
        while (!in_.atEnd()) {
            if (!readLine(line) || !applyKeyLine(line)) return failed_;
        }
        // Sent once, after all keys, because FPS and Step may come in any order and are passed on
        // as plain text until then.
        if (!apply(act::Finish{})) return failed_;
        return {};
    }

  private:
    ReadResult fail(const QString& message) {
        // The line number is that of the line last read, so a failure must be recorded before the
        // next one is fetched.
        failed_ = {ReadStatus::Error, in_.lineNumber(), message};
        return failed_;
    }

    bool readLine(QString& line) {
        const QByteArrayView raw = in_.next();
        // The length is checked first, so an overlong line is neither scanned nor decoded. Its
        // line ending does not count.
        if (raw.size() > kMaxLineBytes) {
            fail(QStringLiteral("the line is longer than %1 bytes").arg(kMaxLineBytes));
            return false;
        }
        // Only a NUL byte counts as binary; other control bytes go on to the decoder.
        if (std::memchr(raw.data(), 0, raw.size()) != nullptr) {
            fail(QStringLiteral("the line holds binary data"));
            return false;
        }
        line = text::decodeLine(raw);
        return true;
    }

    // Turns a refusal by the sink into an error at the current line. False means the load must
    // stop.
    bool apply(const SettingsAction& action) {
        const QString refused = sink_.apply(action);
        if (refused.isEmpty()) return true;
        fail(refused);
        return false;
    }

    template <typename T>
    bool check(const text::Converted<T>& converted) {
        if (converted) return true;
        fail(converted.error);
        return false;
    }

    // Handles path, ten record fields and a selected flag. "/v/a.avi,25,10,True" adds the path,
    // then stores rate "25" padded to four characters, step 10 and seek mode on, with the other
    // seven fields at their defaults.
    bool applyFileLine(const QString& line) {
        const qsizetype comma = line.indexOf(u',');
        if (comma < 0) return true;  // not an entry
        // The entry is added before its fields are looked at, so it stays in the list even when
        // one of them is bad.
        if (!apply(act::AddEntry{line.left(comma)})) return false;
        const QStringList fields = line.mid(comma + 1).split(u',');
        SettingsRecord r;
        // Fields 2 to 11 in turn; a short line leaves the missing ones at their defaults.
        const std::array<std::function<bool(QStringView)>, 10> store = {
            [&](QStringView f) { return r.frameRate = toRecordRate(f.toString()), true; },
            [&](QStringView f) { return setInt(r.stepSize, f); },
            [&](QStringView f) { return setBool(r.seekMode, f); },
            [&](QStringView f) { return setInt(r.inFrame, f); },
            [&](QStringView f) { return setInt(r.outFrame, f); },
            [&](QStringView f) { return setBool(r.sound, f); },
            [&](QStringView f) { return setInt(r.volume, f); },
            [&](QStringView f) { return setInt(r.videoWidth, f); },
            [&](QStringView f) { return setInt(r.videoHeight, f); },
            [&](QStringView f) { return setBool(r.aspectRatio, f); },
        };
        for (qsizetype i = 0; i < qsizetype(store.size()) && i < fields.size(); ++i) {
            if (!store[i](fields[i])) {
                // Storing the partial record can itself fail and overwrite failed_, so the first
                // message is saved and put back afterwards.
                const QString why = failed_.message;
                apply(act::StoreRecord{r});  // what was read before the bad field stays
                fail(why);
                return false;
            }
        }
        if (!apply(act::StoreRecord{r})) return false;
        // Selection comes after the record is stored, so the sink already has the entry's settings
        // when it selects it. A line without the flag sends no SelectEntry, and fields after the
        // flag are ignored.
        if (fields.size() <= qsizetype(store.size())) return true;
        const auto selected = text::toBool(fields[store.size()]);
        return check(selected) && apply(act::SelectEntry{*selected.value});
    }

    // The field is written only after a successful conversion, so a bad text leaves the default in
    // the record that is still stored.
    bool setInt(int32_t& field, QStringView f) {
        const auto v = text::toInt32(f);
        if (!check(v)) return false;
        field = *v.value;
        return true;
    }
    bool setBool(bool& field, QStringView f) {
        const auto v = text::toBool(f);
        if (!check(v)) return false;
        field = *v.value;
        return true;
    }

    bool applyKeyLine(const QString& line);

    LineReader in_;
    SettingsSink& sink_;
    // Meaningful only after a helper returned false; a later failure replaces an earlier one.
    ReadResult failed_;
    int keyLines_ = 0;
};

// Splits at the first "=", so a value may itself contain one. Keys must match exactly, including
// case and blanks: "Loop =True" is an unknown key and is passed over.
bool Reader::applyKeyLine(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return true;
    // Every line with "=" counts, unknown keys included. The 1000th is still handled and the
    // 1001st stops the load.
    if (++keyLines_ > kMaxKeyLines) {
        fail(QStringLiteral("the settings section holds more than %1 settings").arg(kMaxKeyLines));
        return false;
    }
    const QStringView key = QStringView(line).left(eq);
    const QStringView value = QStringView(line).mid(eq + 1);
    const auto boolean = [&](auto make) {
        const auto v = text::toBool(value);
        return check(v) && apply(make(*v.value));
    };
    // Both limits are inclusive. The value is converted and checked before make builds the action,
    // so the sink never sees one outside them.
    const auto single = [&](double lo, double hi, auto make) {
        const auto v = text::toSingle(value);
        if (!check(v)) return false;
        if (*v.value < lo || *v.value > hi) {
            fail(QStringLiteral("%1 is out of range for %2").arg(value, key));
            return false;
        }
        return apply(make(double(*v.value)));
    };
    const auto mark = [&](SettingsCheck which) {
        return boolean([which](bool on) { return act::SetCheck{which, on}; });
    };
    // Positions share one upper limit and differ in the lower: tops and lefts may be negative, as
    // on a screen left of or above the main one, while ControlHeight starts at 0.
    const auto position = [&](SettingsPosition which, double lo) {
        return single(lo, kMaxPositionTwips, [which](double t) {
            return act::SetPosition{which, t};
        });
    };
    using C = SettingsCheck;
    using P = SettingsPosition;
    if (key == u"Sequence") return mark(C::Sequence);
    if (key == u"Loop") return mark(C::Loop);
    if (key == u"FullScreen") return mark(C::FullScreen);
    if (key == u"ConstantSettings") return mark(C::ConstantSettings);
    if (key == u"ConstantDisplay") return mark(C::ConstantDisplay);
    if (key == u"Seek") return mark(C::Seek);
    if (key == u"AspectRatio") return mark(C::AspectRatio);
    if (key == u"ControlTop") return position(P::ControlTop, -kMaxPositionTwips);
    if (key == u"ControlLeft") return position(P::ControlLeft, -kMaxPositionTwips);
    if (key == u"ControlHeight") return position(P::ControlHeight, 0);
    if (key == u"DisplayTop") return position(P::DisplayTop, -kMaxPositionTwips);
    if (key == u"DisplayLeft") return position(P::DisplayLeft, -kMaxPositionTwips);
    if (key == u"ControlVisible")
        return boolean([](bool on) { return act::SetControlVisible{on}; });
    if (key == u"Sound") return boolean([](bool on) { return act::SetSound{on}; });
    if (key == u"FPS") return apply(act::SetRateText{value.toString()});
    if (key == u"Step") return apply(act::SetStepText{value.toString()});
    if (key == u"ControlState") {
        const auto v = text::toInt16(value);
        if (!check(v)) return false;
        // The conversion only guarantees a 16-bit number, so the three window states are checked
        // separately.
        if (*v.value < 0 || *v.value > 2) {
            fail(QStringLiteral("%1 is not a window state (0, 1 or 2)").arg(value));
            return false;
        }
        return apply(act::SetControlState{*v.value});
    }
    if (key == u"Volume") {  // the slider holds any value inside its range
        const auto v = text::toInt32(value);
        return check(v) && apply(act::SetVolume{*v.value});
    }
    if (key == u"WinWidth")
        return single(0, kMaxClientTwips, [](double t) { return act::SetDisplayClientWidth{t}; });
    if (key == u"WinHeight")
        return single(0, kMaxClientTwips, [](double t) { return act::SetDisplayClientHeight{t}; });
    return true;  // DisplayState and unknown keys
}

}  // namespace

// The reader lives just for this call, so the bytes and the sink need not outlast it.
ReadResult readSettings(const QByteArray& bytes, SettingsSink& sink) {
    return Reader(bytes, sink).run();
}

}  // namespace zelmor::playlist
