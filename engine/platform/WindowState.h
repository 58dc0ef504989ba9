#pragma once
// The game window as the rest of the game sees it: whether it fills the screen and whether it
// has the input focus, and the player's request to quit the game. The window backend applies
// a fullscreen request at its next frame (and remembers the choice in the preference store
// under kFullscreenKey, for the next start), reports focus changes, and ends the run after a
// quit request at the end of the frame; without a window (headless) fullscreen requests are
// only recorded.
#include <cstdint>

#include "engine/core/Engine.h"

namespace engine {

class WindowState : public EngineModule {
 public:
  explicit WindowState(Engine&) {}
  static WindowState& Of(Engine& e) { return e.Module<WindowState>(); }

  // The preference key of the fullscreen choice: 1 fullscreen, 0 (or absent) a window.
  static constexpr const char* kFullscreenKey = "Fullscreen";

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

  // The main menu's Quit button: the run ends at the end of this frame.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

 private:
  bool fullscreen_ = false;
  bool focused_ = true;
  uint64_t focusLosses_ = 0;
  bool quitRequested_ = false;
};

}  // namespace engine
