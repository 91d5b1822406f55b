#pragma once
// Creates the sound of an open file: decoding on a thread of its own, into a sink.

#include <memory>

#include "audio_player.h"
#include "demuxer.h"
#include "media_engine.h"

namespace zelmor::media {

// Null when the file has no usable audio stream.
std::unique_ptr<AudioPlayer> createAudioPlayer(const Demuxer& demuxer,
                                               const EngineOptions& options);

}  // namespace zelmor::media
