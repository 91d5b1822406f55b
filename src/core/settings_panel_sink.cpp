// The settings-file reader's side in the control panel: each action of the format's reader is
// applied to the list, the menus, the controls and the windows before the next line is read,
// running their handlers as a user's change would.

#include <cmath>
#include <cstdint>
#include <memory>

#include "core/frm_control.h"
#include "core/settings_panel_io.h"
#include "platform/toolkit/on_screen.h"
#include "platform/toolkit/twips.h"
#include "playlist/format/overloaded.h"
#include "playlist/format/settings_format.h"
#include "playlist/settings_panel.h"

namespace zelmor {

namespace {

// A window size in twips as the 16-bit integer ResizeDisplay takes, halves to even.
bool toInt16(double twips, int16_t& out) {
    const double rounded = std::nearbyint(twips);
    if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) return false;
    out = static_cast<int16_t>(rounded);
    return true;
}

class PanelSink : public playlist::SettingsSink {
  public:
    explicit PanelSink(frmControl& f) : f_(f) {}

    QString apply(const playlist::SettingsAction& action) override {
        using namespace playlist::act;
        return std::visit(
            playlist::overloaded{
                [&](const AddEntry& a) { return add(a.path); },
                [&](const StoreRecord& a) { return store(a.record); },
                [&](const SelectEntry& a) { return select(a.selected); },
                [&](const SetCheck& a) { return check(a.which, a.on); },
                [&](const SetPosition& a) { return position(a.which, a.twips); },
                [&](const SetControlState& a) {
                    toolkit::FormGeometry(&f_).setWindowState(a.state);
                    return QString();
                },
                [&](const SetControlVisible& a) { return showPanel(a.visible); },
                [&](const SetRateText& a) { return f_.rate().setRateText(a.text), QString(); },
                [&](const SetStepText& a) { return f_.step().setStepText(a.text), QString(); },
                // Both run their control's change handler inside the call.
                [&](const SetSound& a) { return f_.transport().setSound(a.on), QString(); },
                [&](const SetVolume& a) { return f_.transport().setVolume(a.value), QString(); },
                [&](const SetDisplayClientWidth& a) { return resize(a.twips, true); },
                [&](const SetDisplayClientHeight& a) { return resize(a.twips, false); },
                [&](const Finish&) { return f_.UpdateFPSandSTEP(), QString(); },
            },
            action);
    }

  private:
    QString add(const QString& path) {
        if (f_.playlist().entryCount() >= playlist::kMaxListEntries) {
            return playlist::listFullText(path) +
                   QStringLiteral(" The rest of the settings file was not read.");
        }
        f_.playlist().AddFileToList(path);
        added_ = f_.playlist().entryCount() - 1;
        return {};
    }

    // The entry just added, as long as nothing moved it meanwhile.
    FileSettings* addedRecord() {
        if (added_ < 0 || added_ >= f_.playlist().entryCount()) return nullptr;
        return f_.records().record(f_.playlist().entryRecord(int16_t(added_)));
    }

    QString store(const playlist::SettingsRecord& r) {
        FileSettings* rec = addedRecord();
        if (!rec) return QStringLiteral("the list changed while the file was read");
        rec->setFrameRate(r.frameRate);
        rec->StepSize = r.stepSize;
        rec->SeekMode = r.seekMode;
        rec->InFrame = r.inFrame;
        rec->OutFrame = r.outFrame;
        rec->Sound = r.sound;
        rec->Volume = r.volume;
        rec->VideoWidth = r.videoWidth;
        rec->VideoHeight = r.videoHeight;
        rec->AspectRatio = r.aspectRatio;
        return {};
    }

    QString select(bool on) {
        if (!addedRecord()) return QStringLiteral("the list changed while the file was read");
        f_.playlist().setEntrySelected(int16_t(added_),
                                       on);  // runs the selection handler: may open it
        return {};
    }

    QString check(playlist::SettingsCheck which, bool on) {
        using C = playlist::SettingsCheck;
        // The marks only: no handler runs.
        switch (which) {
            case C::Sequence:
                f_.transport().setSequenceFiles(on);
                break;
            case C::Loop:
                f_.transport().setLoopFiles(on);
                break;
            case C::FullScreen:
                f_.display().setFullScreen(on);
                break;
            case C::ConstantSettings:
                f_.settingsFiles().setConstantSettings(on);
                break;
            case C::ConstantDisplay:
                f_.settingsFiles().setConstantDisplay(on);
                break;
            case C::Seek:
                f_.step().setSeekPlay(on);
                break;
            case C::AspectRatio:
                f_.display().setConstantAspectRatio(on);
                break;
        }
        return {};
    }

    QString position(playlist::SettingsPosition which, double twips) {
        using P = playlist::SettingsPosition;
        // Window systems take coordinates as 16-bit pixels.
        const bool vertical = which != P::ControlLeft && which != P::DisplayLeft;
        const int pixels =
            vertical ? toolkit::twipsToPixelsY(twips) : toolkit::twipsToPixelsX(twips);
        if (pixels < -32767 || pixels > 32767) {
            return which == playlist::SettingsPosition::ControlHeight
                       ? QStringLiteral("the window height %1 is too large").arg(twips)
                       : QStringLiteral("the window position %1 is off every screen").arg(twips);
        }
        toolkit::FormGeometry panel(&f_);
        toolkit::FormGeometry display(f_.display().LoadDisplay());
        switch (which) {
            case P::ControlTop:
                panel.setTop(twips);
                break;
            case P::ControlLeft:
                panel.setLeft(twips);
                break;
            case P::ControlHeight:
                f_.modes().setPanelHeight(twips);
                break;
            case P::DisplayTop:
                display.setTop(twips);
                break;
            case P::DisplayLeft:
                display.setLeft(twips);
                break;
        }
        return {};
    }

    // Hiding the panel leaves the program without a window unless a display shows a video
    // (a click on it brings the panel back); the panel then stays shown.
    QString showPanel(bool visible) {
        if (visible || f_.display().displayShown()) f_.setVisible(visible);
        return {};
    }

    // The windowed display's client width or height becomes `twips`; its frame stays.
    QString resize(double twips, bool width) {
        const toolkit::FormGeometry g(f_.display().LoadDisplay());
        int16_t w = 0, h = 0;
        const double outerW = width ? g.Width() - g.ScaleWidth() + twips : g.Width();
        const double outerH = width ? g.Height() : g.Height() - g.ScaleHeight() + twips;
        if (!toInt16(outerW, w) || !toInt16(outerH, h)) {
            return QStringLiteral("the display size %1 is too large").arg(twips);
        }
        f_.display().ResizeDisplay(w, h);
        int16_t resume = 0;
        f_.display().PlaceVideo(resume);
        return {};
    }

    frmControl& f_;
    int added_ = -1;  // list position of the entry just added
};

}  // namespace

std::unique_ptr<playlist::SettingsSink> makePanelSink(frmControl& panel) {
    return std::make_unique<PanelSink>(panel);
}

}  // namespace zelmor
