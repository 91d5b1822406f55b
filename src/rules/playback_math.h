#pragma once
// Plain arithmetic of opening and playing a video: rate texts, timer periods, device speeds
// and the words of device replies. No widgets, no device; callable from any thread.
//
// Rate text: "0", a whole or decimal number of frames per second, or "/" and a number of
// seconds per frame; each with an optional leading "-" (backwards, not read here).

#include <QString>

#include "platform/media/speed.h"

namespace zelmor::core {

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);
float roundHalfEven(float value);

// The number at the start of `text` (leading blanks skipped, optional sign, digits, an
// optional fraction and exponent); 0 when the text does not start with a number.
double leadingNumber(const QString& text);

// 32-bit and 16-bit saturating conversions of a whole-valued double.
int saturateInt32(double value);
int saturateInt16(double value);

// The rate magnitude of a rate text: one leading "-" and then one "/" dropped, the number
// read, its absolute value rounded half to even. 0 .. 32767.
int AbsFPS(const QString& fpstext);

// Frames per second of a rate text: the magnitude, or its reciprocal for the "/" forms.
// 0 for a magnitude of 0 (the stopped rate), never infinite.
double framesPerSecond(const QString& fpstext);

// Stepping timer period in milliseconds for `fps` frames per second: 1000 / fps rounded half
// to even, at least 1. 0 when fps is not above 0 (no frame period).
int frameIntervalMs(double fps);

// The device speed that shows `fps` frames per second of a video whose nominal rate is
// `nominalMilli` thousandths of a frame per second (below 1 counts as 1); stopped when fps is
// not above 0.
media::Speed playSpeed(double fps, int nominalMilli);
// That speed in thousandths of normal, as the speed command carries it: fps * 10^6 /
// nominalMilli rounded down.
int deviceSpeed(double fps, int nominalMilli);

// The n-th word (from 1) of `text`, words separated by single blanks. When the text runs out
// of blanks while skipping words the search starts again at the first word. Without a
// following blank the word runs to the end (at most 100 characters).
QString NthWord(const QString& text, int n);

// The rate text for a nominal rate in thousandths of a frame per second: the decimal frames
// per second from 1000 up ("15", "29.97", "12.5"); below that "/" and the seconds per frame,
// rounded half to even and at most 11. Below 1 (no video opened yet) gives "0".
QString nomFRtoText(int FR);

// A number in the sign-position format: one blank before a non-negative number, "-" before a
// negative one.
QString signPositionText(long long value);

}  // namespace zelmor::core
