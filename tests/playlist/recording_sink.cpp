/*
 * Turns settings actions and records into the exact strings that reader tests compare. The sink's
 * apply passes an accepted action to describe, which picks the wording by the action's type and
 * hands a stored record to the record overload. Expected lists in the reader tests spell this
 * wording out, so changing it here breaks them.
 */
#include "recording_sink.h"

#include "playlist/format/overloaded.h"
#include "playlist/format/settings_text.h"

namespace zelmor::playlist::test {

namespace {

// The enumerator's number is the index, so the names must stay in the order of SettingsCheck, and
// a new enumerator needs a name here.
QString name(SettingsCheck c) {
    static const char* names[] = {"Sequence",        "Loop", "FullScreen", "ConstantSettings",
                                  "ConstantDisplay", "Seek", "AspectRatio"};
    return QString::fromLatin1(names[int(c)]);
}
QString name(SettingsPosition p) {
    static const char* names[] = {"ControlTop", "ControlLeft", "ControlHeight", "DisplayTop",
                                  "DisplayLeft"};
    return QString::fromLatin1(names[int(p)]);
}
QString num(double v) { return QString::number(v, 'g', 9); }
}  // namespace

QString describe(const SettingsRecord& r) {
    using text::boolText;
    // The rate is quoted so that its padding shows: "15  ".
    return QStringList{u'"' + r.frameRate + u'"',      QString::number(r.stepSize),
                       boolText(r.seekMode),           QString::number(r.inFrame),
                       QString::number(r.outFrame),    boolText(r.sound),
                       QString::number(r.volume),      QString::number(r.videoWidth),
                       QString::number(r.videoHeight), boolText(r.aspectRatio)}
        .join(u',');
}

QString describe(const SettingsAction& action) {
    using text::boolText;
    // There is no catch-all, so a new action type does not compile until it gets a line here.
    return std::visit(
        overloaded{
            [](const act::AddEntry& a) { return "add " + a.path; },
            [](const act::StoreRecord& a) { return "record " + describe(a.record); },
            [](const act::SelectEntry& a) { return "select " + boolText(a.selected); },
            [](const act::SetCheck& a) { return "check " + name(a.which) + " " + boolText(a.on); },
            [](const act::SetPosition& a) { return name(a.which) + " " + num(a.twips); },
            [](const act::SetControlState& a) { return "state " + QString::number(a.state); },
            [](const act::SetControlVisible& a) { return "visible " + boolText(a.visible); },
            [](const act::SetRateText& a) { return "fps " + a.text; },
            [](const act::SetStepText& a) { return "step " + a.text; },
            [](const act::SetSound& a) { return "sound " + boolText(a.on); },
            [](const act::SetVolume& a) { return "volume " + QString::number(a.value); },
            [](const act::SetDisplayClientWidth& a) { return "winwidth " + num(a.twips); },
            [](const act::SetDisplayClientHeight& a) { return "winheight " + num(a.twips); },
            [](const act::Finish&) { return QStringLiteral("finish"); },
        },
        action);
}

QString RecordingSink::apply(const SettingsAction& action) {
    // The count of recorded actions is the index of the next one: with refuseAt 2, two are
    // recorded and the third is refused. A refused action is not recorded, so later calls are
    // refused too.
    if (actions.size() == refuseAt) return QStringLiteral("refused");
    actions << describe(action);
    return {};
}

}  // namespace zelmor::playlist::test
