#pragma once
// Rate-text arithmetic of the frame-rate control, free of widgets.
//
// A rate text is "0", a whole number N (N frames per second), "/" and a whole number D (one
// frame every D seconds), each of the last two optionally led by "-" for backwards. The rate
// slider runs from -90 to 90; every rate text of the slider's own form maps to exactly one
// position and back. Texts of other forms (a decimal nominal rate such as "29.97", a stored
// rate read from a settings file) are handled by their magnitude, the whole number that the
// playback engine reads from them.

#include <QString>

namespace zelmor::controls {

inline constexpr int kRateSliderMin = -90;
inline constexpr int kRateSliderMax = 90;
// Slowest slow rate shown on the slider: one frame every 11 seconds.
inline constexpr int kSlowestPeriod = 11;

// The rate text shown for a slider position (-90 .. 90).
QString rateTextForPosition(int position);

// The rate text after normalisation, given its magnitude: a magnitude of 0 gives "0", one of
// 1 gives "1" or "-1" (so "/1" and "-/1" become whole-number rates); other texts are kept.
QString normalizedRateText(const QString& text, int magnitude);

// The slider position of a rate text with the given magnitude. May lie beyond the slider's
// ends for rates above 80 frames per second; the slider holds it at its end. Slow forms
// beyond 11 seconds per frame map to the slowest position on their own side of the stop.
int positionForRateText(const QString& text, int magnitude);

// The same rate in the other direction: a leading "-" removed, or put in front.
QString reversedRateText(const QString& text);

// True when the text asks for backwards play.
bool isBackwardRate(const QString& text);

}  // namespace zelmor::controls
