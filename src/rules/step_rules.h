#pragma once
// Step-size rules: the step text holds a whole number of frames between 1 and the greater of
// 1 and the video's length, and a step above 1 always goes with seek play.

#include <QString>
#include <cstdint>

namespace zelmor::controls {

struct StepCorrection {
    std::int32_t requested;  // the text's value as read, before correction (frames)
    QString text;            // the corrected step text
    bool checksSeekPlay;     // a step above 1 was asked for
};

// Corrects a step text against the open video's length in frames (0 with no video).
StepCorrection correctStepText(const QString& text, int lengthFrames);

// The step text's value as the engine and the transport buttons read it (frames).
std::int32_t stepValue(const QString& text);

}  // namespace zelmor::controls
