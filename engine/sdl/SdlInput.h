#pragma once
// SDL keyboard and game-controller input onto the input system's devices.
//
// Keys are read by scancode (the key's place on the board, so "<Keyboard>/d" is the key
// right of S on any layout) into the one keyboard device; key repeats are ignored. Every game
// controller SDL recognises becomes a gamepad device while it is connected, hot-plugging
// included. Stick y is turned to point up; axes are scaled to -1..1 and triggers to 0..1.
//
// The window runner calls Init once SDL is up and hands every event it polls to HandleEvent.
#include <map>
#include <string_view>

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

  Engine& engine_;
  std::map<int, Controller> controllers_;  // by joystick instance id
  bool startedControllerSupport_ = false;
};

// The same, for callers that hold only the engine.
void SdlInputInit(Engine& engine);
bool SdlInputHandleEvent(Engine& engine, const SDL_Event& event);

}  // namespace engine
