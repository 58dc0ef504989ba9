#pragma once
// Input actions: named actions bound to device controls and composites, grouped in action
// maps, loaded as an asset from its JSON text.
//
// An action is driven by its bindings. A plain binding names one control path per matching
// device; a composite binding ("2DVector") combines its parts (up, down, left, right) into
// one 2D value. Processors reshape a value on its way: a part's processors first, then its
// binding's, then the action's. When several bindings drive one action, the most actuated one
// (the largest magnitude after processing) decides its value; on a tie the one already
// driving it keeps it.
//
// Phases. A value action starts and performs as soon as its value leaves zero, performs again
// on every change of value and cancels when the value returns to zero. A button action starts
// and performs when its control is pressed past 0.5 and cancels on release, when the control
// falls below 0.375 (three quarters of the press point, so a wavering stick does not chatter).
// An action with the initial-state check looks at its controls on the first input phase after
// it was enabled and reacts to one already held; without it a held control is ignored until it
// changes. Disabling an action that is in progress cancels it. Phases and callbacks are
// delivered by the input system at the frame's input phase.
//
// The JSON text:
//   { "name": "...", "maps": [ { "name": "...", "id": "...",
//       "actions":  [ { "name", "type": "Value"|"Button", "id", "expectedControlType",
//                       "processors", "interactions", "initialStateCheck" } ],
//       "bindings": [ { "name", "id", "path", "interactions", "processors", "groups",
//                       "action", "isComposite", "isPartOfComposite" } ] } ],
//     "controlSchemes": [ { "name", "bindingGroup",
//       "devices": [ { "devicePath", "isOptional", "isOR" } ] } ] }
// A composite row is followed by its part rows. Groups are separated by ";" (empty entries
// are ignored). Processors are a comma-separated list such as
// "StickDeadzone,AxisDeadzone(min=0.125,max=0.925)".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputControls.h"

namespace engine {

class Engine;
class InputAction;
class InputActionMap;
class InputActionAsset;
class InputSystem;

// A malformed action-map text, or a failed lookup that was asked to fail.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class InputActionType { Value, Button };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

// A value processor.
//   AxisDeadzone(min, max): per axis, |v| < min gives 0, |v| > max gives ±1, and magnitudes in
//     between are rescaled from [min, max] to [0, 1]. A 2D value is processed per component.
//   StickDeadzone(min, max): the same on the length of a 2D value, keeping its direction; a
//     float is treated as a one-dimensional stick (its absolute value is the length).
// Both default to min 0.125 and max 0.925.
struct InputProcessor {
  enum class Kind { AxisDeadzone, StickDeadzone };
  static constexpr float kDefaultMin = 0.125f;
  static constexpr float kDefaultMax = 0.925f;

  Kind kind = Kind::AxisDeadzone;
  float min = kDefaultMin;
  float max = kDefaultMax;

  InputValue Apply(InputValue value) const;
  // Parses a processor list; throws InputError on an unknown name or parameter.
  static std::vector<InputProcessor> ParseList(std::string_view text);
};

// A binding as it stands in the action-map text. Also used as a mask to search bindings: the
// non-empty fields of a mask must agree (groups: at least one in common).
struct InputBinding {
  std::string name;
  std::string id;
  std::string path;
  std::string interactions;
  std::string processors;
  std::string groups;
  std::string action;
  bool isComposite = false;
  bool isPartOfComposite = false;

  static InputBinding MaskByGroup(std::string_view group);
  std::vector<std::string> Groups() const;
  bool InGroup(std::string_view group) const;
  bool Matches(const InputBinding& mask) const;
};

struct InputControlScheme {
  struct DeviceRequirement {
    std::string controlPath;  // "<Keyboard>"
    bool isOptional = false;
    bool isOR = false;
  };
  std::string name;
  std::string bindingGroup;
  std::vector<DeviceRequirement> deviceRequirements;
};

// A float reads a 2D value as its length; a Vec2 reads a float as (v, 0); a bool is "pressed
// past 0.5".
template <class T>
T ReadInputValue(const InputValue& v) {
  if constexpr (std::is_same_v<T, float>) {
    return v.is2D ? v.vector.Magnitude() : v.vector.x;
  } else if constexpr (std::is_same_v<T, Vec2>) {
    return v.is2D ? v.vector : Vec2{v.vector.x, 0.0f};
  } else if constexpr (std::is_same_v<T, bool>) {
    return v.Magnitude() >= 0.5f;
  } else {
    static_assert(std::is_same_v<T, float>, "input values read as float, Vec2 or bool");
  }
}

// What a phase callback receives.
class InputActionCallbackContext {
 public:
  InputActionCallbackContext(InputAction& action, InputActionPhase phase, InputValue value, double time)
      : action_(&action), phase_(phase), value_(value), time_(time) {}

  InputAction& action() const { return *action_; }
  InputActionPhase phase() const { return phase_; }
  bool started() const { return phase_ == InputActionPhase::Started; }
  bool performed() const { return phase_ == InputActionPhase::Performed; }
  bool canceled() const { return phase_ == InputActionPhase::Canceled; }
  // Unscaled engine time of the input phase that delivered it.
  double time() const { return time_; }
  template <class T>
  T ReadValue() const {
    return ReadInputValue<T>(value_);
  }
  bool ReadValueAsButton() const { return ReadValue<bool>(); }
  const InputValue& value() const { return value_; }

 private:
  InputAction* action_;
  InputActionPhase phase_;
  InputValue value_;
  double time_;
};

// The handlers of one phase of an action. A handler added during a callback runs from the
// next one on; a removed handler runs no more, even in the callback under way. A handler may
// enable and disable actions, but must not destroy the asset that is calling it.
class InputActionEvent {
 public:
  using Handler = std::function<void(const InputActionCallbackContext&)>;
  using Id = uint64_t;

  // `owner` tags the handler so that RemoveOwner can take all handlers of one receiver.
  Id Add(Handler handler, const void* owner = nullptr);
  Id operator+=(Handler handler) { return Add(std::move(handler)); }
  void Remove(Id id);
  void operator-=(Id id) { Remove(id); }
  void RemoveOwner(const void* owner);
  size_t Count() const;
  void Invoke(const InputActionCallbackContext& context);

 private:
  struct Entry {
    Id id;
    const void* owner;
    std::shared_ptr<Handler> handler;
  };
  std::vector<Entry> entries_;
  Id nextId_ = 1;
};

class InputAction {
 public:
  using CallbackContext = InputActionCallbackContext;

  InputAction(InputActionMap& map, std::string name, InputActionType type);
  ~InputAction();
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  InputActionEvent started;
  InputActionEvent performed;
  InputActionEvent canceled;

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  InputActionType type() const { return type_; }
  const std::string& expectedControlType() const { return expectedControlType_; }
  bool wantsInitialStateCheck() const { return initialStateCheck_; }
  InputActionMap& actionMap() const { return *map_; }
  // The bindings of this action in map order (composite rows, not their parts).
  std::vector<const InputBinding*> bindings() const;

  bool enabled() const { return enabled_; }
  // Joins the input system of the engine its asset was loaded for.
  void Enable();
  void Disable();
  // Disabled, Waiting, or in progress: a value action rests in Started between performs, a
  // button action in Performed while pressed.
  InputActionPhase phase() const { return phase_; }
  bool inProgress() const { return phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed; }

  // The current value; zero while waiting.
  template <class T>
  T ReadValue() const {
    return ReadInputValue<T>(value_);
  }
  bool IsPressed() const { return enabled_ && value_.Magnitude() >= kPressPoint; }

  static constexpr float kPressPoint = 0.5f;
  static constexpr float kReleasePoint = 0.375f;

 private:
  friend class InputActionMap;
  friend class InputActionAsset;
  friend class InputSystem;
  struct Resolution;

  // Re-reads the bound controls and moves through the phases (input phase only).
  void Evaluate();
  void Resolve();
  void EnsureResolved();
  bool DependsOn(const InputDevice& device, int slot);
  bool DependsOn(const InputDevice& device);
  // Fires the phase's handlers; false when a handler disabled or re-enabled the action.
  bool Fire(InputActionPhase phase, InputValue value);
  void Detach();  // the input system goes away

  InputActionMap* map_;
  std::string name_;
  std::string id_;
  InputActionType type_;
  std::string expectedControlType_;
  std::vector<InputProcessor> processors_;
  bool initialStateCheck_ = false;
  std::vector<int> bindingIndices_;  // into the map's bindings

  bool enabled_ = false;
  uint64_t epoch_ = 0;  // bumped on every enable and disable
  InputActionPhase phase_ = InputActionPhase::Disabled;
  InputValue value_{};
  int driver_ = -1;  // candidate that drives the value
  InputSystem* system_ = nullptr;
  std::unique_ptr<Resolution> resolution_;
};

class InputActionMap {
 public:
  InputActionMap(InputActionAsset& asset, std::string name);
  ~InputActionMap();
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  InputActionAsset& asset() const { return *asset_; }
  std::vector<InputAction*> actions() const;
  const std::vector<InputBinding>& bindings() const { return bindings_; }

  // By name (ignoring case) or id; throws InputError when asked to and nothing is found.
  InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
  void Enable();
  void Disable();
  // True while any of its actions is enabled.
  bool enabled() const;

 private:
  friend class InputAction;
  friend class InputActionAsset;
  // What the text of a binding means, parsed once at load.
  struct BindingInfo {
    int actionIndex = -1;
    std::vector<InputProcessor> processors;
    int compositeMode = 0;       // composites: how the parts combine
    std::vector<int> parts;      // composites: indices of the part bindings
    int partRole = -1;           // parts: 0 up, 1 down, 2 left, 3 right
    std::optional<InputControl> control;  // plain bindings and parts
  };

  InputActionAsset* asset_;
  std::string name_;
  std::string id_;
  std::vector<std::unique_ptr<InputAction>> actions_;
  std::vector<InputBinding> bindings_;
  std::vector<BindingInfo> info_;
};

// An asset belongs to one engine: its actions are enabled with that engine's input system.
// When the engine goes first, the actions fall back to disabled and cannot be enabled again.
class InputActionAsset {
 public:
  // Parses the JSON text into an asset of `engine`; throws InputError naming what is wrong.
  static std::unique_ptr<InputActionAsset> FromJson(Engine& engine, std::string_view json);

  // An empty asset of `engine`.
  explicit InputActionAsset(Engine& engine);
  ~InputActionAsset();
  InputActionAsset(const InputActionAsset&) = delete;
  InputActionAsset& operator=(const InputActionAsset&) = delete;

  const std::string& name() const { return name_; }
  std::vector<InputActionMap*> actionMaps() const;
  const std::vector<InputControlScheme>& controlSchemes() const { return controlSchemes_; }
  // Every binding of every map, in order.
  std::vector<InputBinding> bindings() const;
  // All actions of all maps, in order.
  std::vector<InputAction*> actions() const;

  InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
  // "Map/Action", an action name (first map that has it) or an action id.
  InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const;
  // Index (over bindings()) of the first binding matching the mask, or -1; `action` is set to
  // its action (nullptr when none).
  int FindBinding(const InputBinding& bindingMask, InputAction*& action) const;
  // Index of the control scheme of that name (ignoring case), or -1.
  int FindControlSchemeIndex(std::string_view name) const;
  bool Contains(const InputAction* action) const;

  void Enable();
  void Disable();

  // With a mask set, only bindings matching it are used. Bindings of no group belong to no
  // scheme and stay in use whatever the mask.
  const std::optional<InputBinding>& bindingMask() const { return bindingMask_; }
  void SetBindingMask(std::optional<InputBinding> mask);
  // With a device list set, bindings use only those devices (by device id).
  const std::optional<std::vector<int>>& devices() const { return devices_; }
  void SetDevices(std::optional<std::vector<int>> deviceIds);

  // Points the binding with this id at another control, as a player's own key does; actions
  // follow from the next input phase. Throws InputError for an unknown id, a composite, or a
  // path that names no control of our devices.
  void OverrideBindingPath(std::string_view bindingId, std::string_view path);

 private:
  friend class InputAction;
  friend class InputSystem;
  void BindingsChanged();

  InputSystem* system_;  // none once the engine is gone
  std::string name_;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
  std::vector<InputControlScheme> controlSchemes_;
  std::optional<InputBinding> bindingMask_;
  std::optional<std::vector<int>> devices_;
  uint64_t bindingsVersion_ = 0;
};

}  // namespace engine
