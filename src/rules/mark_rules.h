#pragma once
// The in and out marks: the marked range is the position slider's selection, in frames
// (in mark = selection start, out mark = start + length). Setting a mark at the position
// never makes the range empty; clearing a mark moves it to its end of the video.

#include <QString>
#include <optional>

namespace zelmor::controls {

struct MarkedRange {
    int selStart;
    int selLength;
    QString caption;  // the new caption of the mark's button
};

QString inMarkCaption(int inMark);    // " 25 <- IN"
QString outMarkCaption(int outMark);  // "OUT ->  300"

// The range after the IN button's key (Space or Enter; with shift state exactly 1 the mark
// is cleared to frame 0), or nothing when no mark changes.
std::optional<MarkedRange> inMarkForKey(int keyCode, int shift, int position, int selStart,
                                        int selLength);
// The same for the OUT button; `lengthFrames` is the device's length, where a cleared out
// mark goes.
std::optional<MarkedRange> outMarkForKey(int keyCode, int shift, int position, int selStart,
                                         int lengthFrames);

}  // namespace zelmor::controls
