#include "audio_output.h"

namespace zelmor::media {

std::unique_ptr<AudioPlayer> createAudioPlayer(const Demuxer&, const EngineOptions&) {
    return nullptr;
}

}  // namespace zelmor::media
