#pragma once
// The game window as the rest of the game sees it: whether it fills the screen and whether it
// has the input focus. The window backend applies a fullscreen request at its next frame and
// reports focus changes; without a window (headless) the requests are only recorded.
#include <cstdint>

#include "engine/core/Engine.h"

namespace engine {

class WindowState : public EngineModule {
 public:
  explicit WindowState(Engine&) {}
  static WindowState& Of(Engine& e) { return e.Module<WindowState>(); }

  bool Fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on) { fullscreen_ = on; }
  void ToggleFullscreen() { fullscreen_ = !fullscreen_; }

  bool Focused() const { return focused_; }
  // Counts the times the window lost the focus, so that a watcher polling once a frame sees
  // a loss and a regain between two of its frames.
  uint64_t FocusLosses() const { return focusLosses_; }
  void ReportFocus(bool focused) {
    if (focused_ && !focused) ++focusLosses_;
    focused_ = focused;
  }

 private:
  bool fullscreen_ = false;
  bool focused_ = true;
  uint64_t focusLosses_ = 0;
};

}  // namespace engine
