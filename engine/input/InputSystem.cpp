#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double kScriptTimeEpsilon = 1e-6;
// A control pushed this far counts as the player using its device; a resting stick's drift
// does not.
constexpr float kDeviceUseThreshold = 0.5f;
}

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
  devices_.push_back(std::make_unique<InputDevice>(nextDeviceId_++, InputDeviceLayout::Keyboard, "Keyboard"));
}

InputSystem::~InputSystem() {
  for (InputAction* a : actions_) a->Detach();
  for (InputActionAsset* asset : assets_) asset->system_ = nullptr;
}

// ---------------------------------------------------------------- Devices

InputDevice& InputSystem::AddDevice(InputDeviceLayout layout, std::string name) {
  devices_.push_back(std::make_unique<InputDevice>(nextDeviceId_++, layout, std::move(name)));
  ++devicesVersion_;
  return *devices_.back();
}

void InputSystem::RemoveDevice(int deviceId) {
  QueuedEvent e;
  e.kind = QueuedEvent::Kind::RemoveDevice;
  e.deviceId = deviceId;
  queue_.push_back(e);
}

InputDevice* InputSystem::FindDevice(int deviceId) const {
  for (auto& d : devices_)
    if (d->id() == deviceId) return d.get();
  return nullptr;
}

InputDevice* InputSystem::FirstDevice(InputDeviceLayout layout) const {
  for (auto& d : devices_)
    if (d->layout() == layout) return d.get();
  return nullptr;
}

std::vector<InputDevice*> InputSystem::Devices() const {
  std::vector<InputDevice*> out;
  for (auto& d : devices_) out.push_back(d.get());
  return out;
}

InputDevice& InputSystem::VirtualDevice(InputDeviceLayout layout) {
  for (auto& d : devices_)
    if (d->layout() == layout && !d->onScreen) return *d;
  InputDevice& d = AddDevice(layout, "Virtual " + std::string(LayoutName(layout)));
  d.physical = false;
  return d;
}

InputDevice& InputSystem::OnScreenDevice() {
  for (auto& d : devices_)
    if (d->onScreen) return *d;
  InputDevice& d = AddDevice(InputDeviceLayout::Gamepad, "On-screen Controls");
  d.physical = false;
  d.onScreen = true;
  return d;
}

void InputSystem::DoRemoveDevice(int deviceId) {
  auto it = std::find_if(devices_.begin(), devices_.end(), [&](auto& d) { return d->id() == deviceId; });
  // The keyboard stays: it is the one device every run has.
  if (it == devices_.end() || it == devices_.begin()) return;
  std::vector<InputAction*> affected;
  for (InputAction* a : actions_)
    if (a->DependsOn(**it)) affected.push_back(a);
  // Keep the device alive until the actions have re-resolved without it.
  std::unique_ptr<InputDevice> gone = std::move(*it);
  devices_.erase(it);
  ++devicesVersion_;
  for (InputAction* a : affected)
    if (IsRegistered(a)) a->Evaluate();
}

// ---------------------------------------------------------------- Control changes

void InputSystem::QueueValue(int deviceId, int slot, float value) {
  QueuedEvent e;
  e.deviceId = deviceId;
  e.slot = slot;
  e.value = value;
  queue_.push_back(e);
}

void InputSystem::QueueControl(InputDevice& device, const InputControl& control, float value) {
  if (!control.Writable() || control.layout != device.layout()) return;
  float v = std::clamp(value, control.WriteMin(), control.WriteMax()) * control.WriteSign();
  QueueValue(device.id(), control.WriteSlot(), v);
}

bool InputSystem::QueueControl(std::string_view path, float value) {
  auto control = ResolveControlPath(path);
  if (!control || !control->Writable()) return false;
  QueueControl(VirtualDevice(control->layout), *control, value);
  return true;
}

// ---------------------------------------------------------------- Scripts

void InputSystem::PlayScript(InputScript script) {
  script_ = std::move(script);
  scriptNext_ = 0;
  drags_.clear();
  if (script_.UsesGamepad()) VirtualDevice(InputDeviceLayout::Gamepad);
}

void InputSystem::FeedScript() {
  const auto& events = script_.Events();
  double now = engine_.time.unscaledTime;
  while (scriptNext_ < events.size() && events[scriptNext_].time <= now + kScriptTimeEpsilon) {
    const auto& e = events[scriptNext_++];
    switch (e.kind) {
      case InputScriptEvent::Kind::Control:
        QueueControl(VirtualDevice(e.control.layout), e.control, e.value);
        break;
      case InputScriptEvent::Kind::Pointer:
        QueuePointer(e.pointer);
        break;
      case InputScriptEvent::Kind::Drag:
        // There is one mouse: a drag that starts while another is under way ends that one at
        // its end point first. So at most one drag moves the pointer each phase, however many
        // a script starts at once.
        for (const ActiveDrag& d : drags_) {
          QueuePointer({PointerPhase::Move, kMousePointerId, d.event.to});
          QueuePointer({PointerPhase::Up, kMousePointerId, d.event.to});
        }
        drags_.clear();
        QueuePointer({PointerPhase::Down, kMousePointerId, e.from});
        drags_.push_back({e});
        break;
    }
  }
  FeedDrags(now);
}

void InputSystem::FeedDrags(double now) {
  // The pointer moves once per input phase to where the line is at this time; the phase that
  // reaches the end releases it there.
  size_t kept = 0;
  for (size_t i = 0; i < drags_.size(); ++i) {
    const InputScriptEvent& d = drags_[i].event;
    double t = d.seconds > 0 ? (now - d.time) / d.seconds : 1.0;
    if (t + kScriptTimeEpsilon >= 1.0) {
      QueuePointer({PointerPhase::Move, kMousePointerId, d.to});
      QueuePointer({PointerPhase::Up, kMousePointerId, d.to});
      continue;
    }
    if (now - d.time > kScriptTimeEpsilon) {
      float f = static_cast<float>(t);
      QueuePointer({PointerPhase::Move, kMousePointerId, d.from + (d.to - d.from) * f});
    }
    if (kept != i) drags_[kept] = drags_[i];
    ++kept;
  }
  drags_.resize(kept);
}

void InputSystem::AddPointerListener(PointerListener* listener) {
  if (std::find(pointerListeners_.begin(), pointerListeners_.end(), listener) == pointerListeners_.end())
    pointerListeners_.push_back(listener);
}

void InputSystem::RemovePointerListener(PointerListener* listener) { std::erase(pointerListeners_, listener); }

void InputSystem::DeliverPointers() {
  // Events queued by listeners while this runs wait for the next phase.
  std::vector<PointerEvent> events = std::move(pointerQueue_);
  pointerQueue_.clear();
  for (const PointerEvent& e : events) {
    if (e.phase == PointerPhase::Down && e.pointerId != kMousePointerId) lastMode_ = Mode::Touch;
    std::vector<PointerListener*> listeners = pointerListeners_;
    for (PointerListener* l : listeners)
      if (std::find(pointerListeners_.begin(), pointerListeners_.end(), l) != pointerListeners_.end())
        l->OnPointerEvent(e);
  }
}

// ---------------------------------------------------------------- Actions

void InputSystem::Register(InputAction& action) {
  if (!IsRegistered(&action)) actions_.push_back(&action);
}

void InputSystem::Unregister(InputAction& action) {
  std::erase(actions_, &action);
  std::erase(pending_, &action);
}

bool InputSystem::IsRegistered(const InputAction* action) const {
  return std::find(actions_.begin(), actions_.end(), action) != actions_.end();
}

void InputSystem::RequestEvaluation(InputAction& action) {
  if (std::find(pending_.begin(), pending_.end(), &action) == pending_.end()) pending_.push_back(&action);
}

// ---------------------------------------------------------------- The input phase

void InputSystem::Update() {
  if (updating_) return;
  updating_ = true;
  // Initial-state checks of actions enabled since the last input phase, and actions whose
  // bindings changed.
  std::vector<InputAction*> pending = std::move(pending_);
  pending_.clear();
  for (InputAction* a : pending)
    if (IsRegistered(a)) a->Evaluate();
  FeedScript();
  ApplyQueue();
  DeliverPointers();
  // What the pointer listeners wrote (the on-screen stick and buttons) reaches the actions in
  // the same phase, before the frame's physics steps.
  ApplyQueue();
  updating_ = false;
}

void InputSystem::ApplyQueue() {
  // Changes queued by handlers during this phase wait for the next one.
  std::vector<QueuedEvent> queue = std::move(queue_);
  queue_.clear();
  size_t i = 0;
  while (i < queue.size()) {
    const QueuedEvent& first = queue[i];
    if (first.kind == QueuedEvent::Kind::RemoveDevice) {
      DoRemoveDevice(first.deviceId);
      ++i;
      continue;
    }
    // One run: consecutive changes of one device, each slot at most once, applied together.
    std::vector<int> runSlots;
    size_t j = i;
    while (j < queue.size() && queue[j].kind == QueuedEvent::Kind::Value && queue[j].deviceId == first.deviceId &&
           std::find(runSlots.begin(), runSlots.end(), queue[j].slot) == runSlots.end()) {
      runSlots.push_back(queue[j].slot);
      ++j;
    }
    InputDevice* device = FindDevice(first.deviceId);
    std::vector<int> changed;
    if (device) {
      for (size_t k = i; k < j; ++k) {
        int slot = queue[k].slot;
        if (slot < 0 || static_cast<size_t>(slot) >= device->state_.size()) continue;
        float& s = device->state_[static_cast<size_t>(slot)];
        if (s == queue[k].value) continue;
        s = queue[k].value;
        changed.push_back(slot);
        if (!device->onScreen && std::fabs(s) >= kDeviceUseThreshold) {
          lastMode_ = Mode::Device;
          lastDeviceLayout_ = device->layout();
        }
        if (controlWatcher_) controlWatcher_(*device, slot, s);
      }
    }
    i = j;
    if (changed.empty()) continue;
    // Handlers may enable and disable actions: walk a snapshot and skip those gone since.
    std::vector<InputAction*> actions = actions_;
    for (InputAction* a : actions) {
      if (!IsRegistered(a)) continue;
      bool depends = std::any_of(changed.begin(), changed.end(), [&](int slot) { return a->DependsOn(*device, slot); });
      if (depends) a->Evaluate();
    }
  }
}

}  // namespace engine
