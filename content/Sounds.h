#pragma once
// The game's sound effects: WAV files in assets/sounds made by qm_soundgen from
// tools/soundgen/sounds. One clip per name, loaded once through the audio system.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace content {

// The clip of "sounds/<name>.wav", or null with an error line naming the path when the file is
// missing or cannot be loaded.
engine::AudioClipPtr GameSound(engine::Engine& engine, const std::string& name);

}  // namespace content
