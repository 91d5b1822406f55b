/*
 * Builds the panel texts from a snapshot of the modes and maps a clicked panel to its key code.
 * Both lists follow the same left-to-right order, so moving a panel means changing both.
 */
#include "status_panels.h"

#include "rules/number_text.h"

namespace zelmor::ui {
namespace {

QString mode(bool on, const char* name) {
    return (on ? QString() : QStringLiteral("^")) + QLatin1String(name) + QLatin1Char(' ');
}

}  // namespace

std::array<QString, kStatusPanelCount> statusPanelTexts(const StatusModes& m) {
    using controls::signPositionText;
    // The end of the range is start plus length, widened to 64 bits first so that two large ints
    // cannot overflow.
    return {
        mode(m.seekPlay, "Seek"),
        mode(m.reversePlay, "Rev"),
        mode(m.sequenceFiles, "Seq"),
        mode(m.loopFiles, "Loop"),
        mode(m.constantAspectRatio, "AR"),
        mode(m.constantSettings, "CSet"),
        mode(m.constantDisplay, "CDisp"),
        QStringLiteral("FR=") + m.rateText + QLatin1Char(' '),
        QStringLiteral("SS=") + m.stepText + QLatin1Char(' '),
        QStringLiteral("IN=") + signPositionText(m.selStart) + QLatin1Char(' '),
        QStringLiteral("OUT=") + signPositionText(qint64(m.selStart) + m.selLength) +
            QLatin1Char(' '),
    };
}

std::array<QString, kStatusPanelCount> statusPanelReserves() {
    StatusModes widest;
    // The mode flags stay false, which gives the longer caret forms; the zero length makes OUT
    // reserve 9999 like IN.
    widest.rateText = QStringLiteral("-/10");
    widest.stepText = QStringLiteral("100");
    widest.selStart = 9999;
    return statusPanelTexts(widest);
}

std::optional<PanelKey> panelKey(int index) {
    // K R Q L A T D pass no shift; F S I O pass the shift held on the windowed display.
    static constexpr int kKeys[kStatusPanelCount] = {75, 82, 81, 76, 65, 84, 68, 70, 83, 73, 79};
    if (index < 1 || index > kStatusPanelCount) return std::nullopt;
    // Panel 8 reads kKeys[7], 70, and is the first to carry the shift.
    return PanelKey{kKeys[index - 1], index >= 8};
}

}  // namespace zelmor::ui
