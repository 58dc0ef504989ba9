/*
 * Turns the JSON text of an action asset into maps, actions and parsed bindings, then drives each
 * enabled action from device readings. Loading resolves binding text once into records stored
 * beside the bindings; an action later matches those records to the present devices and caches the
 * result. The asset and the input system each keep a version number, and a cached result is
 * rebuilt when either has moved on. Evaluation reads all candidates, picks the strongest and steps
 * the phase, calling handlers on the way. Handlers may enable or disable actions, so an epoch
 * counter tells the interrupted code that its state has been replaced.
 */
#include "engine/input/InputActions.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/CharConv.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Json.h"

namespace engine {

namespace {

// The casts to unsigned char are needed because std::isspace is undefined for negative char
// values, which bytes outside ASCII can be.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool ParseFloat(std::string_view text, float& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = engine::FromChars(text.data(), text.data() + text.size(), out);
  // The whole text has to be consumed, so "0.5x" fails because parsing stops before the x.
  // Infinity and NaN are refused too, which keeps them out of the deadzone arithmetic.
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// "Name(a=1,b=2)": a name with optional parameters.
struct NamedItem {
  std::string name;
  std::vector<std::pair<std::string, std::string>> params;
};

// `what` names the kind of item in error messages. Text without '(' is all name and yields no
// parameters; names are not checked here but by the callers.
NamedItem ParseNamedItem(std::string_view text, std::string_view what) {
  text = Trim(text);
  NamedItem item;
  size_t open = text.find('(');
  if (open == std::string_view::npos) {
    item.name = std::string(text);
    return item;
  }
  // back() is valid because a '(' was found, so the text is not empty.
  if (text.back() != ')') throw InputError(std::string(what) + " '" + std::string(text) + "': missing ')'");
  item.name = std::string(Trim(text.substr(0, open)));
  // The 2 stands for the two parentheses: "A(x=1)" has size 6 and open 1, so 3 characters from
  // position 2 give "x=1".
  std::string_view inside = text.substr(open + 1, text.size() - open - 2);
  while (!inside.empty()) {
    size_t comma = inside.find(',');
    std::string_view param = Trim(inside.substr(0, comma));
    inside = comma == std::string_view::npos ? std::string_view{} : inside.substr(comma + 1);
    // Empty entries between commas are skipped, so "A(x=1,)" and "A()" are accepted.
    if (param.empty()) continue;
    size_t eq = param.find('=');
    if (eq == std::string_view::npos)
      throw InputError(std::string(what) + " '" + std::string(text) + "': parameter '" + std::string(param) +
                       "' has no value");
    item.params.emplace_back(std::string(Trim(param.substr(0, eq))), std::string(Trim(param.substr(eq + 1))));
  }
  return item;
}

// Splits "A(x=1,y=2),B" at the commas outside parentheses.
std::vector<std::string_view> SplitList(std::string_view text) {
  std::vector<std::string_view> out;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The loop runs one step past the last character so that the final item is flushed like the
    // others; i == text.size() is tested first, before text[i] could be read out of range. In
    // "A(x=1,y=2),B" the comma at 5 is met at depth 1 and kept, the one at 10 at depth 0 and
    // splits.
    if (i == text.size() || (text[i] == ',' && depth == 0)) {
      std::string_view item = Trim(text.substr(start, i - start));
      if (!item.empty()) out.push_back(item);
      start = i + 1;
    } else if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')') {
      --depth;
    }
  }
  return out;
}

// How a 2D-vector composite combines its parts.
enum CompositeMode { kDigitalNormalized = 0, kDigital = 1, kAnalog = 2 };

// Returns a CompositeMode for a path such as "2DVector(mode=1)", which gives kDigital. Without
// parameters the result is kDigitalNormalized. Parameters are applied in text order, so when both
// "normalize" and "mode" appear the later one decides.
int ParseComposite(std::string_view path) {
  NamedItem item = ParseNamedItem(path, "composite");
  if (!EqualsIgnoreCase(item.name, "2DVector") && !EqualsIgnoreCase(item.name, "Dpad"))
    throw InputError("unknown composite '" + item.name + "'");
  int mode = kDigitalNormalized;
  for (auto& [key, value] : item.params) {
    if (EqualsIgnoreCase(key, "normalize")) {
      // Turning normalization off selects the analog mode, not kDigital: the parts then keep their
      // fractional values.
      if (EqualsIgnoreCase(value, "false")) mode = kAnalog;
      else if (EqualsIgnoreCase(value, "true")) mode = kDigitalNormalized;
      else throw InputError("composite '" + std::string(path) + "': normalize must be true or false");
    } else if (EqualsIgnoreCase(key, "mode")) {
      if (value == "0") mode = kDigitalNormalized;
      else if (value == "1") mode = kDigital;
      else if (value == "2") mode = kAnalog;
      else throw InputError("composite '" + std::string(path) + "': mode must be 0, 1 or 2");
    } else {
      throw InputError("composite '" + std::string(path) + "': unknown parameter '" + key + "'");
    }
  }
  return mode;
}

// The returned index is the slot in Evaluate's `part` array, which computes x as slot 3 minus slot
// 2 and y as slot 0 minus slot 1. Reordering the roles here would swap directions there. -1 means
// the name is no role.
int PartRole(std::string_view name) {
  const char* roles[] = {"up", "down", "left", "right"};
  for (int i = 0; i < 4; ++i)
    if (EqualsIgnoreCase(name, roles[i])) return i;
  return -1;
}

// Ids may be written with or without braces: "{12ab}" and "12ab" both give "12ab". A lone brace at
// one end is left in place.
std::string StripBraces(std::string_view id) {
  if (id.size() >= 2 && id.front() == '{' && id.back() == '}') id = id.substr(1, id.size() - 2);
  return std::string(id);
}

bool NameOrIdMatches(const std::string& name, const std::string& id, std::string_view nameOrId) {
  if (EqualsIgnoreCase(name, nameOrId)) return true;
  // The empty check keeps items without an id from matching an empty lookup or "{}".
  return !id.empty() && EqualsIgnoreCase(id, StripBraces(nameOrId));
}

// Runs the processors in list order, each on the result of the one before. Order matters, since a
// deadzone rescales what it lets through.
InputValue ApplyAll(const std::vector<InputProcessor>& processors, InputValue v) {
  for (const auto& p : processors) v = p.Apply(v);
  return v;
}

// A binding is in use under the asset's mask unless it belongs to groups the mask excludes.
bool UsedUnderMask(const InputBinding& binding, const std::optional<InputBinding>& mask) {
  if (!mask) return true;
  InputBinding m = *mask;
  // Clearing the mask's groups for a groupless binding makes Matches skip the group test, so such
  // a binding stays in use. The mask's other fields still have to agree.
  if (binding.Groups().empty()) m.groups.clear();
  return binding.Matches(m);
}

// A member that is missing or null reads as empty; one of another kind throws JsonError.
std::string Str(const Json& j, const char* key) {
  const Json& v = j[key];
  return v.IsNull() ? std::string() : v.AsString();
}

bool Flag(const Json& j, const char* key) {
  const Json& v = j[key];
  return v.IsNull() ? false : v.AsBool();
}

// Returns a reference, so the empty fallback has to be static to outlive the call. A missing list
// thus loops zero times at the call sites.
const std::vector<Json>& List(const Json& j, const char* key) {
  static const std::vector<Json> kNone;
  const Json& v = j[key];
  return v.IsNull() ? kNone : v.Items();
}

}  // namespace

// ---------------------------------------------------------------- Processors

InputValue InputProcessor::Apply(InputValue v) const {
  // With the defaults, 0.525 becomes (0.525 - 0.125) / 0.8 = 0.5. The division is reached just
  // when min <= magnitude < max, so max - min is above zero there, even if the text gave min and
  // max in the wrong order.
  auto rescale = [this](float magnitude) {
    if (magnitude < min) return 0.0f;
    if (magnitude >= max) return 1.0f;
    return (magnitude - min) / (max - min);
  };
  // Zero is handled apart so that an axis at rest stays at zero whatever the range; with max=0,
  // for one, rescale(0) would return 1.
  auto axis = [&](float x) { return x == 0.0f ? 0.0f : Sign(x) * rescale(std::fabs(x)); };
  // For a float both kinds come to the same thing, as its absolute value is its length.
  if (!v.is2D) return InputValue::Float(axis(v.vector.x));
  if (kind == Kind::AxisDeadzone) return InputValue::Vector({axis(v.vector.x), axis(v.vector.y)});
  float length = v.vector.Magnitude();
  // A vector of length zero has no direction, and dividing by its length would give NaN.
  if (length == 0.0f) return v;
  // Scaling the unit direction keeps the angle: (0.3, 0.4) has length 0.5, which rescales to
  // 0.46875 with the defaults, giving about (0.281, 0.375).
  return InputValue::Vector(v.vector / length * rescale(length));
}

std::vector<InputProcessor> InputProcessor::ParseList(std::string_view text) {
  std::vector<InputProcessor> out;
  for (std::string_view itemText : SplitList(text)) {
    NamedItem item = ParseNamedItem(itemText, "processor");
    InputProcessor p;
    if (EqualsIgnoreCase(item.name, "AxisDeadzone")) p.kind = Kind::AxisDeadzone;
    else if (EqualsIgnoreCase(item.name, "StickDeadzone")) p.kind = Kind::StickDeadzone;
    else throw InputError("unknown processor '" + item.name + "'");
    // Parameters overwrite the defaults one by one, so "AxisDeadzone(max=1)" keeps min at 0.125. A
    // repeated key takes its last value.
    for (auto& [key, value] : item.params) {
      float* target = EqualsIgnoreCase(key, "min") ? &p.min : EqualsIgnoreCase(key, "max") ? &p.max : nullptr;
      if (!target) throw InputError("processor '" + std::string(itemText) + "': unknown parameter '" + key + "'");
      if (!ParseFloat(value, *target))
        throw InputError("processor '" + std::string(itemText) + "': '" + value + "' is not a number");
    }
    out.push_back(p);
  }
  return out;
}

// ---------------------------------------------------------------- Bindings

InputBinding InputBinding::MaskByGroup(std::string_view group) {
  InputBinding mask;
  mask.groups = std::string(group);
  return mask;
}

// Splits on ';' and drops empty entries, so ";A; B;" gives "A" and "B". The list is built anew on
// each call, from the text as it stands.
std::vector<std::string> InputBinding::Groups() const {
  std::vector<std::string> out;
  std::string_view rest = groups;
  while (true) {
    size_t semi = rest.find(';');
    // When no ';' is left, semi is npos and substr takes the whole rest, which handles the last
    // group before the loop ends.
    std::string_view g = Trim(rest.substr(0, semi));
    if (!g.empty()) out.emplace_back(g);
    if (semi == std::string_view::npos) break;
    rest = rest.substr(semi + 1);
  }
  return out;
}

bool InputBinding::InGroup(std::string_view group) const {
  for (const auto& g : Groups())
    if (EqualsIgnoreCase(g, group)) return true;
  return false;
}

// An empty mask field agrees with anything, so a default-constructed mask matches every binding.
// Names, paths, actions and groups are compared without regard to case, ids also without their
// braces. Interactions, processors and the composite flags of the mask are not looked at.
bool InputBinding::Matches(const InputBinding& mask) const {
  auto agrees = [](const std::string& field, const std::string& wanted) {
    return wanted.empty() || EqualsIgnoreCase(field, wanted);
  };
  if (!agrees(name, mask.name) || !agrees(path, mask.path) || !agrees(action, mask.action)) return false;
  if (!mask.id.empty() && !EqualsIgnoreCase(StripBraces(id), StripBraces(mask.id))) return false;
  auto wantedGroups = mask.Groups();
  if (wantedGroups.empty()) return true;
  return std::any_of(wantedGroups.begin(), wantedGroups.end(), [this](const std::string& g) { return InGroup(g); });
}

// ---------------------------------------------------------------- Events

InputActionEvent::Id InputActionEvent::Add(Handler handler, const void* owner) {
  // Ids start at 1 and count upward without reuse, so an old id cannot remove a newer handler by
  // accident.
  Id id = nextId_++;
  entries_.push_back({id, owner, std::make_shared<Handler>(std::move(handler))});
  return id;
}

void InputActionEvent::Remove(Id id) {
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void InputActionEvent::RemoveOwner(const void* owner) {
  std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
}

size_t InputActionEvent::Count() const { return entries_.size(); }

void InputActionEvent::Invoke(const InputActionCallbackContext& context) {
  // Handlers may add and remove handlers while this runs: call a snapshot, skipping any that
  // were removed meanwhile.
  std::vector<Entry> snapshot = entries_;
  for (const Entry& e : snapshot) {
    // Liveness is looked up by id in entries_ before each call, since an earlier handler may have
    // removed this one. The shared pointer in the snapshot keeps a handler's function alive while
    // it runs, even if it removes itself.
    bool live = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.id == e.id; });
    if (live && *e.handler) (*e.handler)(context);
  }
}

// ---------------------------------------------------------------- Actions

struct InputAction::Resolution {
  // One control on one concrete device. The device pointer is not owned; it is used only after
  // EnsureResolved has compared the device version.
  struct Bound {
    InputDevice* device;
    InputControl control;
  };
  struct Part {
    int role;
    // Points into the map's info_, as the source's own pointer does. This holds because info_
    // grows only while the asset is loaded; adding bindings later could move the records and leave
    // these pointers dangling.
    const std::vector<InputProcessor>* processors;
    std::vector<Bound> controls;
  };
  struct Source {
    bool composite = false;
    int mode = kDigitalNormalized;
    const std::vector<InputProcessor>* processors = nullptr;
    std::vector<Bound> controls;  // a plain binding: one per matching device
    std::vector<Part> parts;      // a composite
  };
  // The versions this result was built from. EnsureResolved compares them with the present ones
  // and rebuilds when either differs.
  uint64_t devicesVersion = 0;
  uint64_t bindingsVersion = 0;
  std::vector<Source> sources;

  template <class F>
  void ForEachBound(F&& f) const {
    for (const auto& s : sources) {
      for (const auto& b : s.controls) f(b);
      for (const auto& p : s.parts)
        for (const auto& b : p.controls) f(b);
    }
  }
};

InputAction::InputAction(InputActionMap& map, std::string name, InputActionType type)
    : map_(&map), name_(std::move(name)), type_(type) {}

InputAction::~InputAction() {
  // system_ is set only while the action is enabled, so a disabled action has nothing to
  // unregister.
  if (system_) system_->Unregister(*this);
}

// The pointers lead into the map's own vector and live no longer than it does. A path override
// writes in place, so it shows through them.
std::vector<const InputBinding*> InputAction::bindings() const {
  std::vector<const InputBinding*> out;
  for (int i : bindingIndices_) out.push_back(&map_->bindings_[static_cast<size_t>(i)]);
  return out;
}

void InputAction::Enable() {
  if (enabled_) return;
  system_ = map_->asset_->system_;
  if (!system_) return;  // the asset's engine is gone: nothing can drive the action any more
  enabled_ = true;
  // Starts a new epoch and clears what an earlier enabled period left, before the system learns of
  // the action. A Fire or Disable still on the call stack then sees that its state is no longer
  // current.
  ++epoch_;
  phase_ = InputActionPhase::Waiting;
  value_ = {};
  driver_ = -1;
  resolution_.reset();
  system_->Register(*this);
  if (initialStateCheck_) system_->RequestEvaluation(*this);
}

// Clears all state before the canceled handlers run, so a handler already sees the action as not
// enabled and reading zero, and may enable it again. Called from inside a canceled handler, the
// phase is Canceled rather than in progress, so no second cancel is sent.
void InputAction::Disable() {
  if (!enabled_) return;
  enabled_ = false;
  uint64_t epoch = ++epoch_;
  InputActionPhase previous = phase_;
  // Keeps the shape of the last value, so a 2D action reports a 2D zero.
  InputValue zero{{}, value_.is2D};
  // The time has to be fetched before system_ is cleared below.
  double time = system_ ? system_->engine().time.unscaledTime : 0.0;
  if (system_) system_->Unregister(*this);
  system_ = nullptr;
  resolution_.reset();
  value_ = {};
  driver_ = -1;
  if (previous == InputActionPhase::Started || previous == InputActionPhase::Performed) {
    phase_ = InputActionPhase::Canceled;
    canceled.Invoke(InputActionCallbackContext(*this, InputActionPhase::Canceled, zero, time));
    // A handler that enabled the action has already set its phase to Waiting; going on would mark
    // a registered action as Disabled.
    if (epoch_ != epoch) return;  // re-enabled by a handler
  }
  phase_ = InputActionPhase::Disabled;
}

// Falls back to disabled without calling canceled handlers and without unregistering. The epoch
// still moves, so a Fire under way reports the change.
void InputAction::Detach() {
  system_ = nullptr;
  resolution_.reset();
  enabled_ = false;
  ++epoch_;
  phase_ = InputActionPhase::Disabled;
  value_ = {};
  driver_ = -1;
}

// Builds the candidate list from the parsed bindings, the asset's mask, its device list and the
// devices present. A plain control yields one entry for each device of its layout, so two gamepads
// give two candidates.
void InputAction::Resolve() {
  auto res = std::make_unique<Resolution>();
  const InputActionAsset& asset = map_->asset();
  res->devicesVersion = system_ ? system_->DevicesVersion() : 0;
  res->bindingsVersion = asset.bindingsVersion_;
  auto bind = [&](const InputControl& control) {
    std::vector<Resolution::Bound> out;
    if (!system_) return out;
    for (InputDevice* d : system_->Devices()) {
      if (d->layout() != control.layout) continue;
      // No device list means no restriction, whereas a list that is set but empty shuts out every
      // device.
      if (asset.devices_ && std::find(asset.devices_->begin(), asset.devices_->end(), d->id()) == asset.devices_->end())
        continue;
      out.push_back({d, control});
    }
    return out;
  };
  for (int index : bindingIndices_) {
    const auto& binding = map_->bindings_[static_cast<size_t>(index)];
    const auto& info = map_->info_[static_cast<size_t>(index)];
    // A composite that the mask excludes takes all its parts with it. When the composite is in
    // use, each part is still tested by its own groups below.
    if (!UsedUnderMask(binding, asset.bindingMask_)) continue;
    Resolution::Source source;
    source.processors = &info.processors;
    if (binding.isComposite) {
      source.composite = true;
      source.mode = info.compositeMode;
      for (int partIndex : info.parts) {
        const auto& partBinding = map_->bindings_[static_cast<size_t>(partIndex)];
        const auto& part = map_->info_[static_cast<size_t>(partIndex)];
        if (!part.control || !UsedUnderMask(partBinding, asset.bindingMask_)) continue;
        source.parts.push_back({part.partRole, &part.processors, bind(*part.control)});
      }
    } else if (info.control) {
      source.controls = bind(*info.control);
    }
    res->sources.push_back(std::move(source));
  }
  resolution_ = std::move(res);
}

// Has to run before resolution_ is read: Enable, Disable and Detach clear it, and a changed mask,
// device list or path only raises the version.
void InputAction::EnsureResolved() {
  if (!resolution_ || resolution_->devicesVersion != (system_ ? system_->DevicesVersion() : 0) ||
      resolution_->bindingsVersion != map_->asset().bindingsVersion_)
    Resolve();
}

// Looks through plain controls and composite parts alike, so a change to a part's slot counts as a
// change for the action.
bool InputAction::DependsOn(const InputDevice& device, int slot) {
  EnsureResolved();
  bool found = false;
  resolution_->ForEachBound([&](const Resolution::Bound& b) {
      if (b.device == &device && b.control.DependsOn(slot)) found = true;
    });
  return found;
}

bool InputAction::DependsOn(const InputDevice& device) {
  EnsureResolved();
  bool found = false;
  resolution_->ForEachBound([&](const Resolution::Bound& b) {
      if (b.device == &device) found = true;
    });
  return found;
}

bool InputAction::Fire(InputActionPhase phase, InputValue value) {
  uint64_t epoch = epoch_;
  phase_ = phase;
  InputActionCallbackContext context(*this, phase, value, system_ ? system_->engine().time.unscaledTime : 0.0);
  if (phase == InputActionPhase::Started) started.Invoke(context);
  else if (phase == InputActionPhase::Performed) performed.Invoke(context);
  else if (phase == InputActionPhase::Canceled) canceled.Invoke(context);
  // enabled_ alone is not enough: a handler that disables and then enables the action leaves it
  // true, but the epoch has moved by two. On false the caller has to return without touching the
  // phase.
  return enabled_ && epoch_ == epoch;
}

// Reads all candidates first and calls handlers only afterwards. That order is needed because a
// handler may disable the action, which frees resolution_ and with it the `sources` used here.
void InputAction::Evaluate() {
  if (!enabled_ || !system_) return;
  EnsureResolved();

  // The most actuated candidate drives the action; a tie leaves the current driver in charge.
  int best = -1;
  InputValue bestValue{};
  float bestMagnitude = 0.0f;
  auto consider = [&](int key, InputValue v) {
    float m = v.Magnitude();
    // A candidate at zero is never chosen, so with everything at rest best stays -1. Among equals
    // where none is the current driver, the first in binding order wins.
    if (m > bestMagnitude || (m == bestMagnitude && m > 0.0f && key == driver_)) {
      best = key;
      bestValue = v;
      bestMagnitude = m;
    }
  };
  const auto& sources = resolution_->sources;
  for (size_t si = 0; si < sources.size(); ++si) {
    const auto& s = sources[si];
    // The key holds the source index in the high bits and the control index in the low 16: source
    // 2, control 1 is 0x20001. A composite is one candidate and uses 0xffff as its low part.
    int keyBase = static_cast<int>(si) << 16;
    if (!s.composite) {
      for (size_t ci = 0; ci < s.controls.size(); ++ci) {
        const auto& b = s.controls[ci];
        consider(keyBase | static_cast<int>(ci), ApplyAll(*s.processors, b.device->Read(b.control)));
      }
      continue;
    }
    float part[4] = {0, 0, 0, 0};
    for (const auto& p : s.parts)
      for (const auto& b : p.controls) {
        float v = ReadInputValue<float>(ApplyAll(*p.processors, b.device->Read(b.control)));
        // Several devices can feed one direction; the reading with the largest absolute value
        // counts, and readings are not added up.
        if (std::fabs(v) > std::fabs(part[p.role])) part[p.role] = v;
      }
    // The digital modes turn each part into 0 or 1 at the press point, so 0.6 counts fully and 0.4
    // not at all.
    if (s.mode != kAnalog)
      for (float& v : part) v = v >= kPressPoint ? 1.0f : 0.0f;
    // Opposite directions cancel out. Up and right held together give (1, 1) in kDigital and about
    // (0.707, 0.707) in kDigitalNormalized.
    Vec2 vector{part[3] - part[2], part[0] - part[1]};
    if (s.mode == kDigitalNormalized) vector = vector.Normalized();
    consider(keyBase | 0xffff, ApplyAll(*s.processors, InputValue::Vector(vector)));
  }
  InputValue value = ApplyAll(processors_, bestValue);
  float magnitude = value.Magnitude();
  // Judged after the action's own processors: a candidate they reduce to zero does not become the
  // driver and gets no preference at the next tie.
  driver_ = magnitude > 0.0f ? best : -1;

  if (type_ == InputActionType::Value) {
    if (phase_ == InputActionPhase::Waiting) {
      if (magnitude > 0.0f) {
        // value_ is stored before the handlers run, so ReadValue on the action agrees with the
        // value in the callback context.
        value_ = value;
        if (!Fire(InputActionPhase::Started, value)) return;
        if (!Fire(InputActionPhase::Performed, value)) return;
        // Fire left the phase at Performed; a value action rests in Started until its value
        // changes or returns to zero.
        phase_ = InputActionPhase::Started;
      }
    } else if (magnitude == 0.0f) {
      InputValue zero{{}, value_.is2D};  // back at the default, in the value's own shape
      value_ = {};
      if (!Fire(InputActionPhase::Canceled, zero)) return;
      phase_ = InputActionPhase::Waiting;
    } else if (!(value == value_)) {
      value_ = value;
      if (!Fire(InputActionPhase::Performed, value)) return;
      phase_ = InputActionPhase::Started;
    }
    return;
  }

  if (phase_ == InputActionPhase::Waiting) {
    // Pressing and releasing use different limits. A reading of 0.4 does not start a waiting
    // action, yet keeps a pressed one going, until the reading falls below 0.375.
    if (magnitude >= kPressPoint) {
      value_ = value;
      if (!Fire(InputActionPhase::Started, value)) return;
      if (!Fire(InputActionPhase::Performed, value)) return;
      phase_ = InputActionPhase::Performed;
    }
  } else if (magnitude < kReleasePoint) {
    value_ = {};
    if (!Fire(InputActionPhase::Canceled, value)) return;
    phase_ = InputActionPhase::Waiting;
  } else {
    // While held, the value follows the control without any callback.
    value_ = value;
  }
}

// ---------------------------------------------------------------- Maps

InputActionMap::InputActionMap(InputActionAsset& asset, std::string name) : asset_(&asset), name_(std::move(name)) {}

InputActionMap::~InputActionMap() = default;

std::vector<InputAction*> InputActionMap::actions() const {
  std::vector<InputAction*> out;
  for (auto& a : actions_) out.push_back(a.get());
  return out;
}

// Takes the first action in order whose name or id fits, so an earlier action's id wins over a
// later action's name.
InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
  for (auto& a : actions_)
    if (NameOrIdMatches(a->name_, a->id_, nameOrId)) return a.get();
  if (throwIfNotFound) throw InputError("Cannot find action '" + std::string(nameOrId) + "' in map '" + name_ + "'");
  return nullptr;
}

void InputActionMap::Enable() {
  for (auto& a : actions_) a->Enable();
}

void InputActionMap::Disable() {
  for (auto& a : actions_) a->Disable();
}

bool InputActionMap::enabled() const {
  return std::any_of(actions_.begin(), actions_.end(), [](auto& a) { return a->enabled(); });
}

// ---------------------------------------------------------------- Asset

InputActionAsset::InputActionAsset(Engine& engine) : system_(&engine.Module<InputSystem>()) {
  // Puts the asset on the system's list, from which the destructor takes it off again. The list
  // holds its bare address.
  system_->assets_.push_back(this);
}

InputActionAsset::~InputActionAsset() {
  // Actions leave the input system quietly: their handlers may belong to objects already gone.
  for (auto& m : maps_)
    for (auto& a : m->actions_)
      if (a->system_) {
        a->system_->Unregister(*a);
        // Cleared so that the action's own destructor, which runs later as maps_ is destroyed,
        // does not unregister a second time.
        a->system_ = nullptr;
      }
  if (system_) std::erase(system_->assets_, this);
}

// Fills a fresh asset and either returns it complete or throws InputError. On a throw the
// unique_ptr destroys the partial asset, whose destructor removes it from the input system's list.
std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(Engine& engine, std::string_view text) {
  auto asset = std::make_unique<InputActionAsset>(engine);
  Json root;
  try {
    root = Json::Parse(text);
  } catch (const JsonError& e) {
    throw InputError(std::string("input action map is not valid JSON: ") + e.what());
  }
  // Describes the place reached so far and is put in front of errors caught at the end, so the
  // inner throws need to say only what is wrong.
  std::string where = "input action map";
  try {
    if (!root.IsObject()) throw InputError("the text is not a JSON object");
    asset->name_ = Str(root, "name");
    where = "input action map '" + asset->name_ + "'";
    for (const auto& jm : List(root, "maps")) {
      std::string mapName = Str(jm, "name");
      if (mapName.empty()) throw InputError("a map has no name");
      if (asset->FindActionMap(mapName)) throw InputError("two maps are named '" + mapName + "'");
      auto map = std::make_unique<InputActionMap>(*asset, mapName);
      map->id_ = Str(jm, "id");
      where = "input action map '" + asset->name_ + "', map '" + mapName + "'";

      for (const auto& ja : List(jm, "actions")) {
        std::string name = Str(ja, "name");
        if (name.empty()) throw InputError("an action has no name");
        // The lookup ignores case, so "Jump" and "jump" count as duplicates.
        if (map->FindAction(name)) throw InputError("two actions are named '" + name + "'");
        std::string typeText = Str(ja, "type");
        InputActionType type;
        if (typeText.empty() || EqualsIgnoreCase(typeText, "Value")) type = InputActionType::Value;
        else if (EqualsIgnoreCase(typeText, "Button")) type = InputActionType::Button;
        else throw InputError("action '" + name + "' has the unsupported type '" + typeText + "'");
        if (!Str(ja, "interactions").empty())
          throw InputError("action '" + name + "': interactions are not supported");
        auto action = std::make_unique<InputAction>(*map, name, type);
        action->id_ = Str(ja, "id");
        action->expectedControlType_ = Str(ja, "expectedControlType");
        action->initialStateCheck_ = Flag(ja, "initialStateCheck");
        try {
          action->processors_ = InputProcessor::ParseList(Str(ja, "processors"));
        } catch (const InputError& e) {
          throw InputError("action '" + name + "': " + e.what());
        }
        map->actions_.push_back(std::move(action));
      }

      // Holds a binding index. A plain row resets it to -1, so parts have to follow their
      // composite directly: with a composite at 3 and parts at 4 to 7, its parts list becomes 4,
      // 5, 6, 7.
      int composite = -1;  // the composite that part rows attach to
      for (const auto& jb : List(jm, "bindings")) {
        InputBinding b;
        b.name = Str(jb, "name");
        b.id = Str(jb, "id");
        b.path = Str(jb, "path");
        b.interactions = Str(jb, "interactions");
        b.processors = Str(jb, "processors");
        b.groups = Str(jb, "groups");
        b.action = Str(jb, "action");
        b.isComposite = Flag(jb, "isComposite");
        b.isPartOfComposite = Flag(jb, "isPartOfComposite");
        int index = static_cast<int>(map->bindings_.size());
        std::string label = "binding " + std::to_string(index + 1) + " ('" + b.path + "')";
        InputActionMap::BindingInfo info;
        try {
          if (!b.interactions.empty()) throw InputError("interactions are not supported");
          info.processors = InputProcessor::ParseList(b.processors);
          if (b.isComposite) {
            // Its parts attach to it by its index, which it only takes once it is stored.
            if (b.isPartOfComposite) throw InputError("a composite cannot be a part of a composite");
            info.compositeMode = ParseComposite(b.path);
            composite = index;
          } else if (b.isPartOfComposite) {
            if (composite < 0) throw InputError("a composite part follows no composite");
            info.partRole = PartRole(b.name);
            if (info.partRole < 0) throw InputError("unknown composite part '" + b.name + "'");
          } else {
            composite = -1;
          }
          if (!b.isComposite) {
            info.control = ResolveControlPath(b.path);
            // A device we have is named with a control it lacks: a typo, not another device.
            bool knownDevice = b.path.starts_with("<") && (EqualsIgnoreCase(b.path.substr(0, 10), "<Keyboard>") ||
                                                             EqualsIgnoreCase(b.path.substr(0, 9), "<Gamepad>"));
            // For other devices an unresolved path is accepted: the binding stays in the list with
            // no control, and Resolve finds nothing to read for it.
            if (!info.control && knownDevice) throw InputError("no such control");
          }
        } catch (const InputError& e) {
          throw InputError(label + ": " + e.what());
        }
        if (b.isPartOfComposite) {
          // A part takes over its composite's action, whatever its own action field says. It is
          // not added to the action's bindingIndices_, so it is read through the composite and not
          // a second time by itself.
          info.actionIndex = map->info_[static_cast<size_t>(composite)].actionIndex;
          map->info_[static_cast<size_t>(composite)].parts.push_back(index);
        } else if (InputAction* a = map->FindAction(b.action)) {
          // A binding whose action is not found in the map is kept with actionIndex -1 and drives
          // nothing.
          for (size_t i = 0; i < map->actions_.size(); ++i)
            if (map->actions_[i].get() == a) info.actionIndex = static_cast<int>(i);
          a->bindingIndices_.push_back(index);
        }
        // bindings_ and info_ are parallel: the same index has to mean the same binding in both,
        // so they grow together.
        map->bindings_.push_back(std::move(b));
        map->info_.push_back(std::move(info));
      }
      asset->maps_.push_back(std::move(map));
    }
    where = "input action map '" + asset->name_ + "'";
    for (const auto& js : List(root, "controlSchemes")) {
      InputControlScheme scheme;
      scheme.name = Str(js, "name");
      scheme.bindingGroup = Str(js, "bindingGroup");
      for (const auto& jd : List(js, "devices"))
        scheme.deviceRequirements.push_back({Str(jd, "devicePath"), Flag(jd, "isOptional"), Flag(jd, "isOR")});
      asset->controlSchemes_.push_back(std::move(scheme));
    }
  } catch (const JsonError& e) {
    throw InputError(where + ": " + e.what());
  } catch (const InputError& e) {
    throw InputError(where + ": " + e.what());
  }
  return asset;
}

std::vector<InputActionMap*> InputActionAsset::actionMaps() const {
  std::vector<InputActionMap*> out;
  for (auto& m : maps_) out.push_back(m.get());
  return out;
}

std::vector<InputBinding> InputActionAsset::bindings() const {
  std::vector<InputBinding> out;
  for (auto& m : maps_) out.insert(out.end(), m->bindings_.begin(), m->bindings_.end());
  return out;
}

std::vector<InputAction*> InputActionAsset::actions() const {
  std::vector<InputAction*> out;
  for (auto& m : maps_)
    for (auto& a : m->actions_) out.push_back(a.get());
  return out;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
  for (auto& m : maps_)
    if (NameOrIdMatches(m->name_, m->id_, nameOrId)) return m.get();
  if (throwIfNotFound)
    throw InputError("Cannot find action map '" + std::string(nameOrId) + "' in '" + name_ + "'");
  return nullptr;
}

// The text is split at the first '/'. With a slash just the named map is searched, with no
// fallback to the others; without one the maps are tried in order. The inner lookups are not asked
// to throw, so the error can quote the full text.
InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
  size_t slash = nameOrId.find('/');
  if (slash != std::string_view::npos) {
    if (InputActionMap* m = FindActionMap(nameOrId.substr(0, slash)))
      if (InputAction* a = m->FindAction(nameOrId.substr(slash + 1))) return a;
  } else {
    for (auto& m : maps_)
      if (InputAction* a = m->FindAction(nameOrId)) return a;
  }
  if (throwIfNotFound) throw InputError("Cannot find action '" + std::string(nameOrId) + "' in '" + name_ + "'");
  return nullptr;
}

int InputActionAsset::FindBinding(const InputBinding& bindingMask, InputAction*& action) const {
  action = nullptr;
  int index = 0;
  for (auto& m : maps_) {
    // index counts on across maps while i starts again: with 5 bindings in the first map, a match
    // at i = 2 in the second returns 7. The count agrees with the order of bindings().
    for (size_t i = 0; i < m->bindings_.size(); ++i, ++index) {
      if (!m->bindings_[i].Matches(bindingMask)) continue;
      int a = m->info_[i].actionIndex;
      // A matching binding without an action still returns its index and leaves action null.
      if (a >= 0) action = m->actions_[static_cast<size_t>(a)].get();
      return index;
    }
  }
  return -1;
}

int InputActionAsset::FindControlSchemeIndex(std::string_view name) const {
  for (size_t i = 0; i < controlSchemes_.size(); ++i)
    if (EqualsIgnoreCase(controlSchemes_[i].name, name)) return static_cast<int>(i);
  return -1;
}

bool InputActionAsset::Contains(const InputAction* action) const {
  return action && &action->actionMap().asset() == this;
}

void InputActionAsset::Enable() {
  for (auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
  for (auto& m : maps_) m->Disable();
}

// Takes effect at the next evaluation, not here. An in-progress action that loses its only driving
// binding then reads zero and cancels through the usual path. An empty optional lifts the mask.
void InputActionAsset::SetBindingMask(std::optional<InputBinding> mask) {
  bindingMask_ = std::move(mask);
  BindingsChanged();
}

void InputActionAsset::SetDevices(std::optional<std::vector<int>> deviceIds) {
  devices_ = std::move(deviceIds);
  BindingsChanged();
}

void InputActionAsset::OverrideBindingPath(std::string_view bindingId, std::string_view path) {
  for (auto& m : maps_)
    for (size_t i = 0; i < m->bindings_.size(); ++i) {
      InputBinding& b = m->bindings_[i];
      // Ids are compared exactly here, braces and case included, unlike in the Find methods.
      if (b.id != bindingId) continue;
      if (b.isComposite) throw InputError("binding '" + b.id + "' is a composite");
      // Resolved before anything is written, so a bad path throws and leaves the binding as it
      // was. Parts of a composite can be redirected this way one at a time.
      std::optional<InputControl> control = ResolveControlPath(path);
      if (!control) throw InputError("binding '" + b.id + "': no such control '" + std::string(path) + "'");
      b.path = std::string(path);
      // The text and the parsed control change together: Resolve reads the control, while mask
      // matching and bindings() use the text.
      m->info_[i].control = std::move(control);
      BindingsChanged();
      return;
    }
  throw InputError("no binding has the id '" + std::string(bindingId) + "'");
}

void InputActionAsset::BindingsChanged() {
  // Raising the version makes cached resolutions stale. Disabled actions need no request, as
  // Enable starts them without a resolution.
  ++bindingsVersion_;
  // Enabled actions look at their controls again at the next input phase.
  for (auto& m : maps_)
    for (auto& a : m->actions_)
      if (a->enabled_ && a->system_) a->system_->RequestEvaluation(*a);
}

}  // namespace engine
