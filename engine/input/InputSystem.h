#pragma once
// The input system: the engine's devices, the queue of control changes and the enabled
// actions. At the start of every frame (the input phase, before the frame's physics steps)
// it runs the initial-state checks of newly enabled actions, feeds the scripted device's due
// events, applies the queued changes in order and delivers the resulting phase callbacks, then
// hands the pointer events to their listeners and applies the changes those queued.
//
// Reached as engine.Module<engine::InputSystem>(). A keyboard always exists; gamepads come
// and go (the SDL backend adds one per connected game controller). Changes queued together
// for one device are applied together, so a script setting both stick axes at one time, or a
// backend reporting both, moves the stick once; a press and a release of one control in the
// same frame still reach the actions one after the other.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputControls.h"
#include "engine/input/InputScript.h"
#include "engine/input/PointerInput.h"

namespace engine {

class InputSystem : public EngineModule {
 public:
  explicit InputSystem(Engine& engine);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  Engine& engine() const { return engine_; }

  // --- Devices ---
  InputDevice& keyboard() const { return *devices_.front(); }
  // A new device, bindable from the next input phase.
  InputDevice& AddDevice(InputDeviceLayout layout, std::string name);
  // Removes the device at the next input phase, in order with the queued changes; actions it
  // drives are re-evaluated without it (and cancel unless another control holds them).
  void RemoveDevice(int deviceId);
  InputDevice* FindDevice(int deviceId) const;
  InputDevice* FirstDevice(InputDeviceLayout layout) const;
  std::vector<InputDevice*> Devices() const;
  // The same one by one, for code that reads them every frame.
  size_t DeviceCount() const { return devices_.size(); }
  InputDevice* DeviceAt(size_t index) const { return devices_[index].get(); }
  // The first device of the layout, or a made-up one (not physical) when there is none:
  // the scripted device and on-screen controls drive gamepad controls through it.
  InputDevice& VirtualDevice(InputDeviceLayout layout);
  // The made-up gamepad of the on-screen controls, created on first use and kept for the
  // run. VirtualDevice never returns it, so scripts and physical pads stay apart from it.
  InputDevice& OnScreenDevice();

  // How the player last played: a finger going down on the screen makes it Touch (before the
  // pointer listeners hear of it), a key, button or stick pushed at least halfway on any
  // device but the on-screen one makes it Device. The mouse changes nothing. None until then.
  enum class Mode { None, Touch, Device };
  Mode LastMode() const { return lastMode_; }
  // The layout of the device that last made the mode Device (the keyboard until one has).
  InputDeviceLayout LastDeviceLayout() const { return lastDeviceLayout_; }

  // --- Control changes, applied at the next input phase in queue order ---
  void QueueValue(int deviceId, int slot, float value);
  // A writable control (see InputControl::Writable) of the device; the value is clamped to
  // the control's range and written with its sign.
  void QueueControl(InputDevice& device, const InputControl& control, float value);
  // By binding path, on VirtualDevice of the path's layout; false for an unknown or
  // unwritable path.
  bool QueueControl(std::string_view path, float value);
  bool Press(std::string_view path) { return QueueControl(path, 1.0f); }
  bool Release(std::string_view path) { return QueueControl(path, 0.0f); }

  // --- Pointers (mouse and touch) ---
  // Handed to the pointer listeners at the next input phase, in queue order.
  void QueuePointer(PointerEvent event) { pointerQueue_.push_back(event); }
  // Listeners are told in the order they were added; a listener removes itself before it goes.
  void AddPointerListener(PointerListener* listener);
  void RemovePointerListener(PointerListener* listener);

  // --- Watching the changes ---
  // Told of every control change an input phase applies, in the order applied: the device,
  // the slot and its new value (a value equal to the slot's old one is no change). The
  // recorder of played runs listens here; one watcher at a time, none to stop.
  using ControlWatcher = std::function<void(const InputDevice&, int slot, float value)>;
  void SetControlWatcher(ControlWatcher watcher) { controlWatcher_ = std::move(watcher); }

  // --- The scripted device ---
  // Plays the script from now on (replacing one that was playing). Its events are fed at the
  // first input phase whose unscaled engine time reaches their time.
  void PlayScript(InputScript script);
  bool ScriptDone() const { return scriptNext_ >= script_.Events().size() && drags_.empty(); }

  // --- The input phase ---
  void Update();
  void OnFrameBegin() override { Update(); }

  // Bumped whenever devices come or go; actions re-resolve their bindings after a change.
  uint64_t DevicesVersion() const { return devicesVersion_; }

 private:
  friend class InputAction;
  friend class InputActionAsset;
  struct QueuedEvent {
    enum class Kind { Value, RemoveDevice } kind = Kind::Value;
    int deviceId = -1;
    int slot = -1;
    float value = 0.0f;
  };

  void Register(InputAction& action);
  void Unregister(InputAction& action);
  bool IsRegistered(const InputAction* action) const;
  void RequestEvaluation(InputAction& action);
  void FeedScript();
  void FeedDrags(double now);
  void DeliverPointers();
  void ApplyQueue();
  void DoRemoveDevice(int deviceId);
  void EvaluateWhere(const std::vector<InputAction*>& actions, const std::function<bool(InputAction&)>& filter);

  Engine& engine_;
  std::vector<std::unique_ptr<InputDevice>> devices_;
  int nextDeviceId_ = 1;
  uint64_t devicesVersion_ = 1;
  std::vector<InputActionAsset*> assets_;  // loaded for this engine, told when it goes
  std::vector<InputAction*> actions_;   // enabled actions, in enabling order
  std::vector<InputAction*> pending_;   // to evaluate at the next input phase
  std::vector<QueuedEvent> queue_;
  InputScript script_;
  size_t scriptNext_ = 0;
  // The scripted drag under way (at most one: there is one mouse): the pointer follows the line
  // every input phase until the end.
  struct ActiveDrag {
    InputScriptEvent event;
  };
  std::vector<ActiveDrag> drags_;
  std::vector<PointerEvent> pointerQueue_;
  std::vector<PointerListener*> pointerListeners_;
  bool updating_ = false;
  Mode lastMode_ = Mode::None;
  InputDeviceLayout lastDeviceLayout_ = InputDeviceLayout::Keyboard;
  ControlWatcher controlWatcher_;
};

}  // namespace engine
