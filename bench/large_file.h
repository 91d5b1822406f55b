#pragma once
// The open of a 2 GiB Matroska file, against plain libavformat in the same run.
#include <string>

namespace zelmor::bench {

// The 2 GiB file in dir, written on first use; "" when it cannot be written.
std::string ensureLargeMkv(const std::string& dir);

// The device's frame index of a file, built in one pass or (parts) by several readers at once.
struct LargeOpen {
    double ms = 0;  // Demuxer::open, index included
    int frames = 0;
    int parts = 0;
};
LargeOpen indexLargeFile(const std::string& path, bool parts);

// Plain libavformat/libavcodec: open the file and decode its first frame (no index, no count).
double plainFirstFrameMs(const std::string& path);

}  // namespace zelmor::bench
