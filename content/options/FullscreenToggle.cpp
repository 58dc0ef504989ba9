/*
 * Flips the window's fullscreen state and writes the caption from what the window then reports,
 * not from a stored flag.
 */
#include "content/options/FullscreenToggle.h"

#include "engine/platform/WindowState.h"

namespace content {

void FullscreenToggle::Toggle() {
  engine::WindowState::Of(engine()).ToggleFullscreen();
  Refresh();
}

void FullscreenToggle::Refresh() {
  if (engine::UIText* t = caption.Get())
    t->text = engine::WindowState::Of(engine()).Fullscreen() ? "Fullscreen: on" : "Fullscreen: off";
}

}  // namespace content
