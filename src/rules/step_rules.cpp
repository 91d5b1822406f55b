/*
 * Reads the step text as a number and corrects only the text: with 50 frames, "80" becomes "50",
 * while requested stays 80 and still checks seek play.
 */
#include "step_rules.h"

#include <algorithm>

#include "number_text.h"

namespace zelmor::controls {

std::int32_t stepValue(const QString& text) { return roundToInt32(numberAtStart(text)); }

StepCorrection correctStepText(const QString& text, int lengthFrames) {
    StepCorrection c{stepValue(text), text, false};
    if (c.requested < 1)
        c.text = QStringLiteral("1");
    else if (c.requested > lengthFrames)
        c.text = QString::number(std::max(lengthFrames, 1));
    c.checksSeekPlay = c.requested > 1;
    return c;
}

}  // namespace zelmor::controls
