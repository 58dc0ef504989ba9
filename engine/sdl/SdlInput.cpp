/*
 * Turns SDL keyboard, mouse, touch and game controller events into controls and pointers queued on
 * the InputSystem. HandleEvent sends each event type it knows to an On method; for keys, buttons
 * and axes that method looks up a control name in the tables at the end, resolves it with
 * FindControl and queues a value. controllers_ links SDL's instance ids to engine devices, and
 * fingers_ gives touches small pointer ids. Controllers are opened only while SDL's controller
 * support is running, which Init starts if it is not up yet.
 */
#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"

namespace engine {

SdlInput::SdlInput(Engine& engine) : engine_(engine) {}

SdlInput::~SdlInput() {
  // SDL_Quit closes open controllers itself; closing them again would touch freed memory.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    for (auto& [id, c] : controllers_)
      if (c.handle) SDL_GameControllerClose(c.handle);
    // Gives back only what Init started; support that was already running belongs to whoever
    // started it.
    if (startedControllerSupport_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
}

InputSystem& SdlInput::input() { return engine_.Module<InputSystem>(); }

void SdlInput::Init() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      engine_.log.Warning(std::string("Game controllers are unavailable: ") + SDL_GetError());
      // Keyboard, mouse and touch do not depend on this subsystem and go on working.
      return;
    }
    startedControllerSupport_ = true;
  }
  // SDL also reports these as added; OnControllerAdded skips the ones already open.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OnControllerAdded(i);
}

// True means that the event type is handled here, even if the handler then drops the event, as
// with a right click or a key that has no name.
bool SdlInput::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      OnKey(event.key.keysym.scancode, event.type == SDL_KEYDOWN, event.key.repeat != 0);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      // For this event SDL puts a device index in which; in the removal, button and axis events it
      // is the instance id, the key of controllers_.
      OnControllerAdded(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      OnControllerRemoved(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      OnControllerButton(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      OnControllerAxis(event.caxis.which, event.caxis.axis, event.caxis.value);
      return true;
    case SDL_MOUSEMOTION:
      // SDL also makes mouse events out of touches and marks them with SDL_TOUCH_MOUSEID. The
      // handlers drop those, since the finger events already report the touch.
      OnMouseMotion(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y),
                    event.motion.which == SDL_TOUCH_MOUSEID);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      OnMouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(event.button.x),
                    static_cast<float>(event.button.y), event.button.which == SDL_TOUCH_MOUSEID);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int phase = event.type == SDL_FINGERDOWN ? 0 : event.type == SDL_FINGERMOTION ? 1 : 2;
      // Finger positions are fractions of the window, so its size is read again with each event to
      // follow resizing. If the window is not found, the last known size stays.
      if (SDL_Window* w = SDL_GetWindowFromID(event.tfinger.windowID)) SDL_GetWindowSize(w, &windowWidth_, &windowHeight_);
      OnFinger(event.tfinger.touchId, event.tfinger.fingerId, phase, event.tfinger.x, event.tfinger.y);
      return true;
    }
    default:
      return false;
  }
}

void SdlInput::OnKey(int scancode, bool down, bool repeat) {
  // With repeats dropped, a held key queues one 1 when pressed and one 0 when released.
  if (repeat) return;
  std::string_view name = ScancodeControlName(scancode);
  if (name.empty()) return;
  InputSystem& in = input();
  if (auto control = FindControl(InputDeviceLayout::Keyboard, name)) in.QueueControl(in.keyboard(), *control, down ? 1.0f : 0.0f);
}

void SdlInput::OnControllerAdded(int deviceIndex) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || !SDL_IsGameController(deviceIndex)) return;
  int instanceId = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // The instance id is negative if SDL cannot tell it. A known id means the controller came both
  // from the loop in Init and as an event.
  if (instanceId < 0 || controllers_.count(instanceId)) return;
  SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
  if (!handle) {
    engine_.log.Warning(std::string("Could not open game controller: ") + SDL_GetError());
    return;
  }
  const char* name = SDL_GameControllerName(handle);
  // SDL may have no name for a controller and return null, hence the fallback here and in the log
  // line.
  controllers_[instanceId] = {handle, input().AddDevice(InputDeviceLayout::Gamepad, name ? name : "Gamepad").id()};
  engine_.log.Info(std::string("Gamepad connected: ") + (name ? name : "Gamepad"));
}

// Without a windowToScreen_ function, window pixels are taken as screen units and only y is
// flipped: 0 at the window's top becomes Screen::kHeight.
Vec2 SdlInput::ToScreen(float x, float y) const {
  if (windowToScreen_) return windowToScreen_(x, y);
  return {x, static_cast<float>(Screen::kHeight) - y};
}

void SdlInput::OnMouseMotion(float x, float y, bool fromTouch) {
  // Movement counts only while the left button is held, so hovering queues nothing.
  if (fromTouch || !mouseDown_) return;
  input().QueuePointer({PointerPhase::Move, kMousePointerId, ToScreen(x, y)});
}

void SdlInput::OnMouseButton(int button, bool down, float x, float y, bool fromTouch) {
  // A press while already pressed, or a release without a press, is dropped, so Down and Up
  // strictly alternate for the mouse pointer.
  if (fromTouch || button != SDL_BUTTON_LEFT || down == mouseDown_) return;
  mouseDown_ = down;
  input().QueuePointer({down ? PointerPhase::Down : PointerPhase::Up, kMousePointerId, ToScreen(x, y)});
}

void SdlInput::OnFinger(int64_t touchId, int64_t fingerId, int phase, float x, float y) {
  auto key = std::make_pair(touchId, fingerId);
  auto it = fingers_.find(key);
  // A new finger gets a small id that it keeps until it lifts. If ids 0 and 1 are held and 0
  // lifts, the next finger gets 0 again while the other stays 1.
  if (phase == 0 && it == fingers_.end()) {
    // The lowest id no finger holds now.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    it = fingers_.emplace(key, id).first;
  } else if (it == fingers_.end()) {
    return;  // a finger that went down before the window was watching
  }
  // Until a finger event has supplied the window size, the screen size stands in. At a width of
  // 800, an x of 0.5 becomes 400.
  int width = windowWidth_ > 0 ? windowWidth_ : Screen::kWidth;
  int height = windowHeight_ > 0 ? windowHeight_ : Screen::kHeight;
  Vec2 at = ToScreen(x * static_cast<float>(width), y * static_cast<float>(height));
  PointerPhase p = phase == 0 ? PointerPhase::Down : phase == 1 ? PointerPhase::Move : PointerPhase::Up;
  input().QueuePointer({p, it->second, at});
  // Erased last, because the Up event above still reads the id through the iterator.
  if (phase == 2) fingers_.erase(it);
}

// Registers a gamepad with no SDL handle behind it. Button and axis calls with this instance id
// work as for an opened controller, and the null handle tells the removal and the destructor that
// there is nothing to close.
int SdlInput::AttachController(int instanceId, std::string_view name) {
  int id = input().AddDevice(InputDeviceLayout::Gamepad, std::string(name)).id();
  controllers_[instanceId] = {nullptr, id};
  return id;
}

void SdlInput::OnControllerRemoved(int instanceId) {
  auto it = controllers_.find(instanceId);
  if (it == controllers_.end()) return;
  // As in the destructor, a handle may be closed only while the subsystem is up. The engine device
  // is removed either way.
  if (it->second.handle && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(it->second.handle);
  input().RemoveDevice(it->second.deviceId);
  controllers_.erase(it);
  engine_.log.Info("Gamepad disconnected");
}

void SdlInput::OnControllerButton(int instanceId, int button, bool down) {
  auto it = controllers_.find(instanceId);
  std::string_view name = ControllerButtonControlName(button);
  // Input from a controller that was never added, or from a button without a name, is ignored.
  if (it == controllers_.end() || name.empty()) return;
  InputSystem& in = input();
  InputDevice* device = in.FindDevice(it->second.deviceId);
  auto control = FindControl(InputDeviceLayout::Gamepad, name);
  if (device && control) in.QueueControl(*device, *control, down ? 1.0f : 0.0f);
}

void SdlInput::OnControllerAxis(int instanceId, int axis, int raw) {
  auto it = controllers_.find(instanceId);
  std::string_view name = ControllerAxisControlName(axis);
  if (it == controllers_.end() || name.empty()) return;
  InputSystem& in = input();
  InputDevice* device = in.FindDevice(it->second.deviceId);
  auto control = FindControl(InputDeviceLayout::Gamepad, name);
  if (!device || !control) return;
  // Raw values run from -32768 to 32767, so the lowest would come out just below -1 without the
  // clamp.
  float value = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  // SDL's stick y grows downward; ours points up.
  if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) value = -value;
  in.QueueControl(*device, *control, value);
}

// Names the face buttons by position, so SDL's A is the south button whatever is printed on it.
// Buttons not listed, such as the guide button, give an empty name, which OnControllerButton
// ignores.
std::string_view SdlInput::ControllerButtonControlName(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "buttonSouth";
    case SDL_CONTROLLER_BUTTON_B: return "buttonEast";
    case SDL_CONTROLLER_BUTTON_X: return "buttonWest";
    case SDL_CONTROLLER_BUTTON_Y: return "buttonNorth";
    case SDL_CONTROLLER_BUTTON_BACK: return "select";
    case SDL_CONTROLLER_BUTTON_START: return "start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "leftStickPress";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "rightStickPress";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "leftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "rightShoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "dpad/up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "dpad/down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "dpad/left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "dpad/right";
    default: return {};
  }
}

std::string_view SdlInput::ControllerAxisControlName(int axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return "leftStick/x";
    case SDL_CONTROLLER_AXIS_LEFTY: return "leftStick/y";
    case SDL_CONTROLLER_AXIS_RIGHTX: return "rightStick/x";
    case SDL_CONTROLLER_AXIS_RIGHTY: return "rightStick/y";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return "leftTrigger";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return "rightTrigger";
    default: return {};
  }
}

// Scancodes stand for physical key positions, so a name follows the place on a US keyboard and not
// the letter the user's layout prints there. The returned views point to string literals and stay
// valid.
std::string_view SdlInput::ScancodeControlName(int scancode) {
  static const std::string_view letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                             "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  // The 0 comes last because SDL numbers these keys from 1 to 9 and then 0; the numpad table
  // follows the same order.
  static const std::string_view digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  static const std::string_view numpad[] = {"numpad1", "numpad2", "numpad3", "numpad4", "numpad5",
                                            "numpad6", "numpad7", "numpad8", "numpad9", "numpad0"};
  static const std::string_view functionKeys[] = {"f1", "f2", "f3", "f4", "f5", "f6",
                                                  "f7", "f8", "f9", "f10", "f11", "f12"};
  // These lookups rely on SDL numbering each group without gaps: C lies 2 after A and gives "c".
  // The range tests keep the index inside its table.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return letters[scancode - SDL_SCANCODE_A];
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) return digits[scancode - SDL_SCANCODE_1];
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) return numpad[scancode - SDL_SCANCODE_KP_1];
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return functionKeys[scancode - SDL_SCANCODE_F1];
  switch (scancode) {
    case SDL_SCANCODE_SPACE: return "space";
    case SDL_SCANCODE_RETURN: return "enter";
    case SDL_SCANCODE_TAB: return "tab";
    case SDL_SCANCODE_GRAVE: return "backquote";
    case SDL_SCANCODE_APOSTROPHE: return "quote";
    case SDL_SCANCODE_SEMICOLON: return "semicolon";
    case SDL_SCANCODE_COMMA: return "comma";
    case SDL_SCANCODE_PERIOD: return "period";
    case SDL_SCANCODE_SLASH: return "slash";
    case SDL_SCANCODE_BACKSLASH: return "backslash";
    case SDL_SCANCODE_LEFTBRACKET: return "leftBracket";
    case SDL_SCANCODE_RIGHTBRACKET: return "rightBracket";
    case SDL_SCANCODE_MINUS: return "minus";
    case SDL_SCANCODE_EQUALS: return "equals";
    case SDL_SCANCODE_LSHIFT: return "leftShift";
    case SDL_SCANCODE_RSHIFT: return "rightShift";
    case SDL_SCANCODE_LALT: return "leftAlt";
    case SDL_SCANCODE_RALT: return "rightAlt";
    case SDL_SCANCODE_LCTRL: return "leftCtrl";
    case SDL_SCANCODE_RCTRL: return "rightCtrl";
    case SDL_SCANCODE_LGUI: return "leftMeta";
    case SDL_SCANCODE_RGUI: return "rightMeta";
    case SDL_SCANCODE_APPLICATION: return "contextMenu";
    case SDL_SCANCODE_ESCAPE: return "escape";
    case SDL_SCANCODE_LEFT: return "leftArrow";
    case SDL_SCANCODE_RIGHT: return "rightArrow";
    case SDL_SCANCODE_UP: return "upArrow";
    case SDL_SCANCODE_DOWN: return "downArrow";
    case SDL_SCANCODE_BACKSPACE: return "backspace";
    case SDL_SCANCODE_PAGEDOWN: return "pageDown";
    case SDL_SCANCODE_PAGEUP: return "pageUp";
    case SDL_SCANCODE_HOME: return "home";
    case SDL_SCANCODE_END: return "end";
    case SDL_SCANCODE_INSERT: return "insert";
    case SDL_SCANCODE_DELETE: return "delete";
    case SDL_SCANCODE_CAPSLOCK: return "capsLock";
    case SDL_SCANCODE_NUMLOCKCLEAR: return "numLock";
    case SDL_SCANCODE_PRINTSCREEN: return "printScreen";
    case SDL_SCANCODE_SCROLLLOCK: return "scrollLock";
    case SDL_SCANCODE_PAUSE: return "pause";
    case SDL_SCANCODE_KP_ENTER: return "numpadEnter";
    case SDL_SCANCODE_KP_DIVIDE: return "numpadDivide";
    case SDL_SCANCODE_KP_MULTIPLY: return "numpadMultiply";
    case SDL_SCANCODE_KP_PLUS: return "numpadPlus";
    case SDL_SCANCODE_KP_MINUS: return "numpadMinus";
    case SDL_SCANCODE_KP_PERIOD: return "numpadPeriod";
    case SDL_SCANCODE_KP_EQUALS: return "numpadEquals";
    // Keys without a name, F13 among them, end here, and OnKey drops them.
    default: return {};
  }
}

// Needs only the Engine, as does the function below: the SdlInput object is fetched from its
// modules.
void SdlInputInit(Engine& engine) { engine.Module<SdlInput>().Init(); }

bool SdlInputHandleEvent(Engine& engine, const SDL_Event& event) { return engine.Module<SdlInput>().HandleEvent(event); }

}  // namespace engine
