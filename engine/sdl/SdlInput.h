#pragma once
// SDL keyboard and game-controller input onto the input system's devices.
//
// Keys are read by scancode (the key's place on the board, so "<Keyboard>/d" is the key
// right of S on any layout) into the one keyboard device; key repeats are ignored. Every game
// controller SDL recognises becomes a gamepad device while it is connected, hot-plugging
// included. Stick y is turned to point up; axes are scaled to -1..1 and triggers to 0..1.
//
// The mouse (its position and left button) and touch fingers become pointer events of the
// input system, at screen points through the window's letter-boxing. The mouse events SDL makes
// up from touches are skipped: the finger itself is the pointer, so a tap presses once.
//
// The window runner calls Init once SDL is up and hands every event it polls to HandleEvent.
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

#include "engine/core/Math.h"

#include "engine/core/Engine.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class InputSystem;

class SdlInput : public EngineModule {
 public:
  explicit SdlInput(Engine& engine);
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Starts SDL's game-controller support if needed and opens the controllers connected now.
  void Init();
  // Feeds one SDL event; true when it was a keyboard or controller event.
  bool HandleEvent(const SDL_Event& event);

  // The event handlers by plain numbers (SDL scancodes, joystick instance ids, SDL button and
  // axis numbers), as HandleEvent calls them.
  void OnKey(int scancode, bool down, bool repeat);
  void OnControllerAdded(int deviceIndex);
  void OnControllerRemoved(int instanceId);
  void OnControllerButton(int instanceId, int button, bool down);
  void OnControllerAxis(int instanceId, int axis, int raw);
  // The mouse in window coordinates; `fromTouch` for the mouse events SDL makes up from
  // touches (their `which` is SDL_TOUCH_MOUSEID), which are skipped.
  void OnMouseMotion(float x, float y, bool fromTouch);
  void OnMouseButton(int button, bool down, float x, float y, bool fromTouch);
  // A finger, its position normalised to the window (0..1 across and down).
  void OnFinger(int64_t touchId, int64_t fingerId, int phase, float x, float y);

  // Window coordinates to screen points; the window runner sets it. Without one, window
  // coordinates are taken as logical pixels with the origin at the top left.
  void SetWindowToScreen(std::function<Vec2(float, float)> map) { windowToScreen_ = std::move(map); }
  // The window's size in window coordinates, for normalised touch positions.
  void SetWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
  }

  // A controller device without SDL behind it (tests); returns its gamepad device id.
  int AttachController(int instanceId, std::string_view name);

  // The keyboard control a scancode drives ("rightArrow", "space", "d", "3"), or "".
  static std::string_view ScancodeControlName(int scancode);
  // The gamepad control of an SDL controller button or axis, or "".
  static std::string_view ControllerButtonControlName(int button);
  static std::string_view ControllerAxisControlName(int axis);

 private:
  struct Controller {
    _SDL_GameController* handle = nullptr;
    int deviceId = -1;
  };

  InputSystem& input();
  Vec2 ToScreen(float x, float y) const;

  Engine& engine_;
  std::function<Vec2(float, float)> windowToScreen_;
  int windowWidth_ = 0, windowHeight_ = 0;
  bool mouseDown_ = false;
  // Fingers by SDL touch device and finger id, as pointer ids 0 and up.
  std::map<std::pair<int64_t, int64_t>, int> fingers_;
  std::map<int, Controller> controllers_;  // by joystick instance id
  bool startedControllerSupport_ = false;
};

// The same, for callers that hold only the engine.
void SdlInputInit(Engine& engine);
bool SdlInputHandleEvent(Engine& engine, const SDL_Event& event);

}  // namespace engine
