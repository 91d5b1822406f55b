/*
 * Runs one text command against the device. The verb selects rows of a constant table, the device
 * name is read next, and the remaining words are matched against the pattern of each selected row;
 * the handler of the matching row gets the numbers found at the "#" places. Handlers narrow those
 * 64-bit numbers to what the device takes, call it and return its code or their own, with any
 * answer in `reply`. Nothing is kept here between commands: all lasting state is in the device.
 */
#include "command_table.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "mci.h"
#include "mci_device.h"
#include "video_surface.h"

namespace zelmor::media {

namespace {

using Numbers = std::vector<qint64>;
using Handler = int (*)(MciDevice& device, const Numbers& numbers, QString& reply);

struct Row {
    // Written in lower case: the typed verb is lowered before an exact comparison with this.
    const char* verb;
    const char* words;  // after the device name; "#" stands for a number
    // Gets one number for each "#" of `words`, in their order, and indexes them without a size
    // check.
    Handler handler;
    bool whenClosed = false;  // also runs while no device is open (any device name)
};

// Other white space, such as a line break, counts as part of a word.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Refuses a value that int cannot hold instead of wrapping it: 2147483648 gives nullopt.
std::optional<int> toInt(qint64 value) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// --- handlers -------------------------------------------------------------------------------

int replyNumber(qint64 value, QString& reply) {
    reply = QString::number(value);
    return kMciOk;
}

// Uses engine() without a test, as the where handlers do: their rows leave whenClosed false, so
// runCommandString() turns them away while no device is open.
int statusRate(MciDevice& d, const Numbers&, QString& reply) {
    return replyNumber(d.engine()->nominalRateMilli(), reply);
}
int statusLength(MciDevice& d, const Numbers&, QString& reply) {
    return replyNumber(d.length(), reply);
}
int statusPosition(MciDevice& d, const Numbers&, QString& reply) {
    return replyNumber(d.position(), reply);
}
int statusMode(MciDevice& d, const Numbers&, QString& reply) {
    reply = d.playing() ? QStringLiteral("playing") : QStringLiteral("stopped");
    return kMciOk;
}

int whereSource(MciDevice& d, const Numbers&, QString& reply) {
    reply =
        QStringLiteral("0 0 %1 %2").arg(d.engine()->sourceWidth()).arg(d.engine()->sourceHeight());
    return kMciOk;
}
int whereDestination(MciDevice& d, const Numbers& n, QString& reply) {
    // While no destination is set, the answer is the whole source picture.
    if (!d.destination()) return whereSource(d, n, reply);
    const QRect r = *d.destination();
    reply = QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return kMciOk;
}

// For commands that are recognised and answered with success but change nothing.
int accept(MciDevice&, const Numbers&, QString&) { return kMciOk; }

// Thousandths of the nominal rate, 0 or more.
int setSpeed(MciDevice& d, const Numbers& n, QString&) {
    const auto speed = toInt(n[0]);
    if (!speed || *speed < 0) return kMciErrOutOfRange;
    return d.setSpeed(Speed::thousandths(*speed));
}
int setVolume(MciDevice& d, const Numbers& n, QString&) {
    const auto volume = toInt(n[0]);
    return volume ? d.setVolume(*volume) : kMciErrOutOfRange;
}
int putDestination(MciDevice& d, const Numbers& n, QString&) {
    std::array<int, 4> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const auto value = toInt(n[i]);
        // The device is called only after all four values have passed, so one that is out of range
        // leaves the destination as it was.
        if (!value) return kMciErrOutOfRange;
        v[i] = *value;
    }
    return d.setDestination(v[0], v[1], v[2], v[3]);
}

int update(MciDevice& d, const Numbers& n, QString&) {
    VideoSurface* surface = VideoSurface::fromHandle(static_cast<qintptr>(n[0]));
    if (!surface) return kMciErrBadHandle;
    d.repaint(surface);
    return kMciOk;
}

// Negative frames mean the first one, while frames too large for int are an error: -5 gives 0,
// 3000000000 gives nullopt. The length of the file is not looked at here.
std::optional<int> frame(qint64 value) {
    if (value < 0) return 0;
    return toInt(value);
}
int playRange(MciDevice& d, std::optional<qint64> from, std::optional<qint64> to) {
    std::optional<int> first, last;
    // An end that was not given stays nullopt and goes to play() as such; only one that was given
    // and does not fit is an error.
    if (from && !(first = frame(*from))) return kMciErrOutOfRange;
    if (to && !(last = frame(*to))) return kMciErrOutOfRange;
    return d.play(first, last, nullptr);
}
int play(MciDevice& d, const Numbers&, QString&) { return playRange(d, {}, {}); }
int playFrom(MciDevice& d, const Numbers& n, QString&) { return playRange(d, n[0], {}); }
int playTo(MciDevice& d, const Numbers& n, QString&) { return playRange(d, {}, n[0]); }
int playFromTo(MciDevice& d, const Numbers& n, QString&) { return playRange(d, n[0], n[1]); }

int seekTo(MciDevice& d, const Numbers& n, QString&) {
    const auto target = frame(n[0]);
    return target ? d.seek(*target) : kMciErrOutOfRange;
}
int seekStart(MciDevice& d, const Numbers&, QString&) { return d.seek(0); }
int seekEnd(MciDevice& d, const Numbers&, QString&) { return d.seek(d.length()); }
int stepBy(MciDevice& d, const Numbers& n, QString&) {
    // A step past either end stops there: at position 95 of length 100, "by 10" seeks to 100 and
    // "by -200" to 0.
    const qint64 target = std::clamp<qint64>(d.position() + n[0], 0, d.length());
    return d.seek(static_cast<int>(target));
}
// The pattern of this row has no "#", so the numbers passed in are empty and the step of 1 is
// supplied here.
int stepOne(MciDevice& d, const Numbers&, QString& reply) { return stepBy(d, {1}, reply); }
int stop(MciDevice& d, const Numbers&, QString&) { return d.stop(); }
int close(MciDevice& d, const Numbers&, QString&) {
    d.close();
    return kMciOk;
}

// A row matches only when all words are used up, so each longer form ("source max" beside
// "source") needs a row of its own. A new row needs as many "#" as its handler reads, and
// whenClosed only if the handler can do without an open device.
const Row kRows[] = {
    {"status", "nominal frame rate", statusRate},
    {"status", "length", statusLength},
    {"status", "position", statusPosition},
    {"status", "mode", statusMode},
    {"where", "source max", whereSource},
    {"where", "source", whereSource},
    {"where", "destination max", whereDestination},
    {"where", "destination", whereDestination},
    {"realize", "normal", accept},
    {"realize", "background", accept},
    {"set", "speed #", setSpeed},
    {"set", "time format frames", accept},
    {"setaudio", "volume to #", setVolume},
    {"put", "destination at # # # #", putDestination},
    {"update", "hdc #", update, true},
    {"play", "", play},
    {"play", "from #", playFrom},
    {"play", "to #", playTo},
    {"play", "from # to #", playFromTo},
    {"seek", "to start", seekStart},
    {"seek", "to end", seekEnd},
    {"seek", "to #", seekTo},
    {"step", "", stepOne},
    {"step", "by #", stepBy},
    {"stop", "", stop},
    {"pause", "", stop},
    {"close", "", close, true},
};

// --- parsing --------------------------------------------------------------------------------

// A whole decimal number with an optional sign; nullopt when malformed or beyond 63 bits.
std::optional<qint64> parseNumber(QStringView word) {
    bool ok = false;
    // 20 characters hold a sign and the 19 digits of the largest 63-bit value,
    // 9223372036854775807. Longer words are refused, even if they only have leading zeros.
    if (word.isEmpty() || word.size() > 20) return std::nullopt;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word[i];
        // isDigit() also accepts the digits of other scripts, hence the ASCII test. A lone sign
        // gets through this loop and fails in toLongLong().
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == u'-' || c == u'+')))
            return std::nullopt;
    }
    const qint64 value = word.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Runs of blanks give no empty words, and empty text gives an empty list; so the pattern ""
// matches only a command with nothing after the device name.
QStringList splitWords(QStringView text) {
    QStringList words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const qsizetype start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i > start) words.append(text.mid(start, i - start).toString());
    }
    return words;
}

// Matches words against a row's pattern. Returns 0 and fills numbers, or the error it met.
int matchRow(const Row& row, const QStringList& words, Numbers& numbers) {
    const QStringList pattern = splitWords(QString::fromLatin1(row.words));
    numbers.clear();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // The words fitted so far but ran out: "from" alone against "from #" ends here, while "by"
        // against it is an unknown word.
        if (i >= words.size()) return kMciErrMissingParameter;
        if (pattern[i] == u"#") {
            const auto n = parseNumber(words[i]);
            if (!n) return kMciErrBadNumber;
            numbers.push_back(*n);
        } else if (pattern[i].compare(words[i], Qt::CaseInsensitive) != 0) {
            return kMciErrUnknownWord;
        }
    }
    return words.size() > pattern.size() ? kMciErrUnknownWord : kMciOk;
}

// Reads the device name at position pos of text. Sets `named` when it names the open device.
int readDeviceName(const MciDevice& device, QStringView text, qsizetype& pos, bool& named) {
    named = false;
    const QString& alias = device.alias();
    // The alias is tried first and must end at a blank or at the end of the text, so a longer name
    // that merely begins with it is not taken for it.
    if (device.isOpen() && text.mid(pos).startsWith(alias) &&
        (pos + alias.size() == text.size() || isBlank(text[pos + alias.size()]))) {
        pos += alias.size();
        named = true;
        return kMciOk;
    }
    if (text[pos] == u'"') {
        const qsizetype closing = text.indexOf(u'"', pos + 1);
        if (closing < 0) return kMciErrNoClosingQuote;
        pos = closing + 1;
        return kMciOk;
    }
    const qsizetype start = pos;
    while (pos < text.size() && !isBlank(text[pos])) ++pos;
    // A bare name ends at the first blank, so a path with blanks in it can be named only by the
    // alias.
    named = device.isOpen() && text.mid(start, pos - start) == device.path();
    return kMciOk;
}

}  // namespace

CommandResult runCommandString(MciDevice& device, const QString& command) {
    const QStringView text(command);
    qsizetype pos = 0;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    if (pos == text.size()) return {kMciErrEmptyCommand, {}};
    const qsizetype verbStart = pos;
    while (pos < text.size() && !isBlank(text[pos])) ++pos;
    const QString verb = text.mid(verbStart, pos - verbStart).toString().toLower();

    std::vector<const Row*> rows;
    for (const Row& row : kRows)
        if (verb == QLatin1String(row.verb)) rows.push_back(&row);
    if (rows.empty()) return {kMciErrUnknownCommand, {}};

    while (pos < text.size() && isBlank(text[pos])) ++pos;
    if (pos == text.size()) return {kMciErrMissingDevice, {}};
    bool named = false;
    // Any code but 0 counts as an error here, which relies on kMciOk being 0.
    if (const int error = readDeviceName(device, text, pos, named)) return {error, {}};
    const QStringList words = splitWords(text.mid(pos));

    // The first row that matches runs; otherwise the most telling error of the rows tried.
    int error = kMciErrUnknownWord;
    for (const Row* row : rows) {
        Numbers numbers;
        const int result = matchRow(*row, words, numbers);
        if (result != kMciOk) {
            // A bad number outranks a missing parameter, which outranks an unknown word, whatever
            // the order of the rows. "seek x to abc" fails on "start" and "end" as an unknown word
            // and on "#" as a bad number, and the bad number is reported.
            if (result == kMciErrBadNumber ||
                (result == kMciErrMissingParameter && error != kMciErrBadNumber))
                error = result;
            continue;
        }
        // The device is checked only once the words match, so a malformed command gets its syntax
        // error even while nothing is open.
        if (!device.isOpen() && !row->whenClosed) return {kMciErrNoDevice, {}};
        // While a device is open, rows with whenClosed must name it too: "close other" then fails,
        // but with no device open it runs.
        if (device.isOpen() && !named) return {kMciErrNotOpenDevice, {}};
        CommandResult out;
        out.code = row->handler(device, numbers, out.reply);
        // A handler may have written a reply before it failed; an error is returned without one.
        if (out.code != kMciOk) out.reply.clear();
        return out;
    }
    return {error, {}};
}

}  // namespace zelmor::media
