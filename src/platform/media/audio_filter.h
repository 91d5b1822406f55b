#pragma once
// Converts decoded sound to the sink's format at a tempo, keeping its pitch: libavfilter's
// abuffer -> atempo -> aresample -> aformat -> abuffersink. Used by the sound thread only.

#include <QByteArray>

#include "audio_sink.h"
#include "ffmpeg_ptr.h"

struct AVFilterGraph;
struct AVFilterContext;

namespace zelmor::media {

class AudioFilter {
  public:
    AudioFilter();
    ~AudioFilter();

    // Builds the graph for frames like `like`, to `out`, at `tempo` (0.5 .. 2; 1 leaves the
    // tempo alone). False when the graph cannot be built.
    bool open(const AVFrame& like, const AudioFormat& out, double tempo);
    bool isOpen() const { return src_ != nullptr; }
    void close();
    // Sends one frame (null: the end of the sound) and appends what comes out, interleaved
    // in the output format, to *out.
    bool push(const AVFrame* frame, QByteArray* out);

  private:
    AVFilterGraph* graph_ = nullptr;  // owned
    AVFilterContext* src_ = nullptr;  // owned by graph_
    AVFilterContext* sink_ = nullptr;
    FramePtr filtered_;
    int bytesPerFrame_ = 0;
};

}  // namespace zelmor::media
