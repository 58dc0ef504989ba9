#pragma once
// Installs the SDL-backed services into an engine: the PNG codec used by texture loading and
// screenshots. Safe to call more than once.
#include "engine/core/Engine.h"

namespace engine::sdl {

void InstallBackends(Engine& engine);
// Links open in the system's browser (window runs only: headless runs just record them).
void InstallLinkOpener(Engine& engine);

}  // namespace engine::sdl
