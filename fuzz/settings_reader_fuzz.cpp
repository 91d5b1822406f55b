// libFuzzer target for the settings-file reader. Any input must end in a result, never a
// crash or a hang; every action must be well formed; and the entries read, written back out
// and read again must come back the same.
#include <cstdint>
#include <cstdlib>

#include "playlist/format/settings_format.h"

namespace {

using namespace zelmor::playlist;

constexpr int kListLimit = 1000;  // a small stand-in for the list's limit

void require(bool condition) {
    if (!condition) std::abort();
}

class CheckingSink : public SettingsSink {
  public:
    std::vector<SettingsEntry> entries;

    QString apply(const SettingsAction& action) override {
        if (const auto* a = std::get_if<act::AddEntry>(&action)) {
            if (int(entries.size()) >= kListLimit) return QStringLiteral("the list is full");
            require(!a->path.contains(u'\r') && !a->path.contains(u'\n'));
            require(!a->path.contains(u','));
            entries.push_back({a->path, {}, false});
        } else if (const auto* r = std::get_if<act::StoreRecord>(&action)) {
            require(!entries.empty() && r->record.frameRate.size() == 4);
            entries.back().record = r->record;
        } else if (const auto* s = std::get_if<act::SelectEntry>(&action)) {
            require(!entries.empty());
            entries.back().selected = s->selected;
        } else if (const auto* p = std::get_if<act::SetPosition>(&action)) {
            require(p->twips >= -1e6 && p->twips <= 1e6);
        } else if (const auto* st = std::get_if<act::SetControlState>(&action)) {
            require(st->state >= 0 && st->state <= 2);
        } else if (const auto* w = std::get_if<act::SetDisplayClientWidth>(&action)) {
            require(w->twips >= 0 && w->twips <= 32767);
        } else if (const auto* h = std::get_if<act::SetDisplayClientHeight>(&action)) {
            require(h->twips >= 0 && h->twips <= 32767);
        }
        return {};
    }
};

// The writer trims the rate text; the reader pads it again.
SettingsEntry normalized(SettingsEntry e) {
    e.record.frameRate = toRecordRate(e.record.frameRate.trimmed());
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckingSink first;
    const ReadResult r = readSettings(bytes, first);
    require(r.status != ReadStatus::Error || !r.message.isEmpty());
    require(r.status != ReadStatus::NotSettingsFile || first.entries.empty());

    SettingsSnapshot snapshot;
    for (const SettingsEntry& e : first.entries) snapshot.entries.push_back(normalized(e));
    const WriteResult written = writeSettings(snapshot);
    require(written.unstored.isEmpty());
    CheckingSink second;
    require(readSettings(written.bytes, second).status == ReadStatus::Ok);
    require(second.entries.size() == snapshot.entries.size());
    for (size_t i = 0; i < snapshot.entries.size(); ++i) {
        const SettingsEntry& a = snapshot.entries[i];
        const SettingsEntry& b = second.entries[i];
        require(a.path == b.path && a.record == b.record && a.selected == b.selected);
    }
    return 0;
}
