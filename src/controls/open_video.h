#pragma once
// The open video's facts as the player keeps them. UI thread only.

#include <QString>
#include <cstdint>

namespace zelmor {

// What the player knows of the open video. The transport alone writes it: the open-file
// code gives it the facts through the transport's members; the others read openVideo().
struct OpenVideo {
    QString CurrentAlias;     // the open file's path in double quotes
    int32_t NominalRate = 0;  // thousandths of a frame per second; >= 1 once opened
    int16_t SourceWidth = 0;  // pixels of the open video's frame
    int16_t SourceHeight = 0;
    bool DeviceClosed = true;      // no video open (cleared once an open has gone through)
    int16_t StatusInterval = 200;  // ms between the media control's status updates
};

}  // namespace zelmor
