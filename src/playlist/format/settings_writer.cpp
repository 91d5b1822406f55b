// The writer of the settings file: a snapshot in, the file's bytes out.
#include <algorithm>

#include "playlist/format/settings_format.h"
#include "playlist/format/settings_text.h"

namespace zelmor::playlist {

namespace {

class Lines {
  public:
    void add(const QString& line) {
        bytes_ += line.toUtf8();
        bytes_ += "\r\n";
    }
    void key(const char* name, const QString& value) { add(QLatin1String(name) + u'=' + value); }
    QByteArray take() { return std::move(bytes_); }

  private:
    QByteArray bytes_;
};

// Values of the format are single-line and comma-free; controls never produce anything else,
// but a stray break must not split a line of the file.
QString oneLine(QString value) {
    value.remove(u'\r');
    value.remove(u'\n');
    return value;
}

QString entryLine(const SettingsEntry& e) {
    QStringList fields = recordFieldTexts(e.record);
    // Only the rate text can hold a break or a comma; the field ends at neither.
    for (QString& field : fields) field = oneLine(field).remove(u',');
    fields.prepend(e.path);
    fields.append(text::boolText(e.selected));
    return fields.join(u',');
}

}  // namespace

QStringList recordFieldTexts(const SettingsRecord& r) {
    using text::boolText;
    return {r.frameRate.trimmed(),          QString::number(r.stepSize),
            boolText(r.seekMode),           QString::number(r.inFrame),
            QString::number(r.outFrame),    boolText(r.sound),
            QString::number(r.volume),      QString::number(r.videoWidth),
            QString::number(r.videoHeight), boolText(r.aspectRatio)};
}

QString toRecordRate(const QString& text) {
    // Four UTF-16 units; a character that would be cut in half is left out whole.
    qsizetype keep = std::min<qsizetype>(text.size(), 4);
    if (keep == 4 && text[3].isHighSurrogate()) keep = 3;
    return text.left(keep).leftJustified(4, u' ');
}

bool isStorablePath(const QString& path) {
    return !path.contains(u',') && !path.contains(u'\r') && !path.contains(u'\n');
}

WriteResult writeSettings(const SettingsSnapshot& s) {
    using text::boolText;
    using text::singleText;
    WriteResult result;
    Lines out;
    out.add(QStringLiteral("[FILES]"));
    bool anySelected = false;
    for (const SettingsEntry& e : s.entries) {
        if (!isStorablePath(e.path)) {
            result.unstored << e.path;
            continue;
        }
        anySelected = anySelected || e.selected;
        out.add(entryLine(e));
    }
    out.add(QString());
    out.add(QStringLiteral("[SETTINGS]"));
    out.key("Sequence", boolText(s.sequence));
    out.key("Loop", boolText(s.loop));
    out.key("FullScreen", boolText(s.fullScreen));
    out.key("ConstantSettings", boolText(s.constantSettings));
    out.key("ConstantDisplay", boolText(s.constantDisplay));
    out.key("ControlTop", singleText(s.controlTop));
    out.key("ControlLeft", singleText(s.controlLeft));
    out.key("ControlHeight", singleText(s.controlHeight));
    out.key("ControlState", QString::number(s.controlState));
    out.key("ControlVisible", boolText(s.controlVisible));
    out.key("DisplayTop", singleText(s.displayTop));
    out.key("DisplayLeft", singleText(s.displayLeft));
    out.key("DisplayState", QString::number(s.displayState));
    if (!anySelected || s.constantSettings) {
        out.key("FPS", oneLine(s.fps));
        out.key("Step", oneLine(s.step));
        out.key("Seek", boolText(s.seek));
        out.key("Sound", boolText(s.sound));
        out.key("Volume", QString::number(s.volume));
    }
    if (!s.fullScreen && anySelected && s.constantDisplay) {
        out.key("WinWidth", singleText(s.winWidth));
        out.key("WinHeight", singleText(s.winHeight));
        out.key("AspectRatio", boolText(s.aspectRatio));
    }
    result.bytes = out.take();
    return result;
}

}  // namespace zelmor::playlist
