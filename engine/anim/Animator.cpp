/*
 * Keeps the parameters in one vector that only grows, so a place in it stays good while a pointer
 * may not. Writes by name go through ForWrite; writes by place check the bounds and the kind
 * themselves. A Set call that changes a value, or sets a trigger, ends in Changed, which tells the
 * controller and then the listeners. The value getters by name find the place and share the
 * by-place code. The frame step only hands time to the controller.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

const char* ToString(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "Float";
    case AnimatorParameterType::Int:
      return "Int";
    case AnimatorParameterType::Bool:
      return "Bool";
    case AnimatorParameterType::Trigger:
      return "Trigger";
  }
  return "?";
}

AnimatorParameter* Animator::Find(std::string_view name) {
  for (auto& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

const AnimatorParameter* Animator::Find(std::string_view name) const {
  for (auto& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::AddParameter(std::string name, AnimatorParameterType type) {
  if (Find(name)) return;
  AnimatorParameter p;
  p.name = std::move(name);
  p.type = type;
  parameters_.push_back(std::move(p));
}

// The pointer is good only until the next parameter is added, because growth can move the vector's
// elements; use it at once and don't keep it.
AnimatorParameter* Animator::ForWrite(std::string_view name, AnimatorParameterType type) {
  if (AnimatorParameter* p = Find(name)) {
    if (p->type == type) return p;
    engine().log.Warning("Animator parameter \"" + std::string(name) + "\" is a " + ToString(p->type) + ", not a " +
                         ToString(type));
    return nullptr;
  }
  AddParameter(std::string(name), type);
  // Find has just failed for this name, so AddParameter did append and the last element is the new
  // one.
  return &parameters_.back();
}

void Animator::Changed(const AnimatorParameter& p) {
  // Copies, so that a listener or the controller may write parameters or listeners itself.
  AnimatorParameter snapshot = p;
  // The controller hears of a change before the listeners do. Both get the same snapshot, so a
  // value they write meanwhile reaches them through a nested call, not this one.
  if (controller_) controller_->OnParameterChanged(*this, snapshot);
  // The list is copied as it stands: a listener added during the calls waits for the next change,
  // and one removed during them is still called this time.
  auto listeners = listeners_.get();
  for (auto& l : listeners) l.fn(snapshot);
}

void Animator::SetFloat(std::string_view name, float value) {
  AnimatorParameter* p = ForWrite(name, AnimatorParameterType::Float);
  // A new parameter starts at 0, so a first write of 0 creates it but notifies nobody.
  if (!p || p->floatValue == value) return;
  p->floatValue = value;
  Changed(*p);
}

int Animator::PlaceFor(std::string_view name, AnimatorParameterType type) {
  AnimatorParameter* p = ForWrite(name, type);
  // The distance from the vector's start is the place, which outlives the pointer when later
  // parameters make the vector grow.
  return p ? static_cast<int>(p - parameters_.data()) : -1;
}

void Animator::SetFloatAt(int index, float value) {
  if (index < 0 || static_cast<size_t>(index) >= parameters_.size()) return;
  AnimatorParameter& p = parameters_[static_cast<size_t>(index)];
  // Unlike a write by name, a wrong kind is dropped here without a warning.
  if (p.type != AnimatorParameterType::Float || p.floatValue == value) return;
  p.floatValue = value;
  Changed(p);
}

void Animator::SetBoolAt(int index, bool value) {
  if (index < 0 || static_cast<size_t>(index) >= parameters_.size()) return;
  AnimatorParameter& p = parameters_[static_cast<size_t>(index)];
  if (p.type != AnimatorParameterType::Bool || p.boolValue == value) return;
  p.boolValue = value;
  Changed(p);
}

void Animator::SetInt(std::string_view name, int value) {
  AnimatorParameter* p = ForWrite(name, AnimatorParameterType::Int);
  if (!p || p->intValue == value) return;
  p->intValue = value;
  Changed(*p);
}

void Animator::SetBool(std::string_view name, bool value) {
  AnimatorParameter* p = ForWrite(name, AnimatorParameterType::Bool);
  if (!p || p->boolValue == value) return;
  p->boolValue = value;
  Changed(*p);
}

// Notifies even when the trigger is already set. Two sets before a consume raise triggerCount by 2
// but leave a single flag, so only one consume succeeds.
void Animator::SetTrigger(std::string_view name) {
  AnimatorParameter* p = ForWrite(name, AnimatorParameterType::Trigger);
  if (!p) return;
  p->boolValue = true;
  ++p->triggerCount;
  Changed(*p);
}

// Clears the flag without notifying anyone and leaves triggerCount as it was. A missing trigger is
// created, as in the other writes by name.
void Animator::ResetTrigger(std::string_view name) {
  AnimatorParameter* p = ForWrite(name, AnimatorParameterType::Trigger);
  if (p) p->boolValue = false;
}

int Animator::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

float Animator::GetFloatAt(int index) const {
  const AnimatorParameter* p = At(index);
  return p && p->type == AnimatorParameterType::Float ? p->floatValue : 0.0f;
}

int Animator::GetIntAt(int index) const {
  const AnimatorParameter* p = At(index);
  return p && p->type == AnimatorParameterType::Int ? p->intValue : 0;
}

bool Animator::GetBoolAt(int index) const {
  const AnimatorParameter* p = At(index);
  return p && p->type == AnimatorParameterType::Bool && p->boolValue;
}

bool Animator::ConsumeTriggerAt(int index) {
  const AnimatorParameter* found = At(index);
  if (!found || found->type != AnimatorParameterType::Trigger || !found->boolValue) return false;
  // At has already checked the range but gives a const pointer, so the flag is cleared through the
  // vector itself.
  parameters_[static_cast<size_t>(index)].boolValue = false;
  return true;
}

// A missing name becomes place -1, for which At gives null, and the getter falls back to 0.
float Animator::GetFloat(std::string_view name) const { return GetFloatAt(IndexOf(name)); }

int Animator::GetInt(std::string_view name) const { return GetIntAt(IndexOf(name)); }

bool Animator::GetBool(std::string_view name) const { return GetBoolAt(IndexOf(name)); }

bool Animator::IsTriggerSet(std::string_view name) const {
  const AnimatorParameter* p = Find(name);
  return p && p->type == AnimatorParameterType::Trigger && p->boolValue;
}

int Animator::TriggerCount(std::string_view name) const {
  const AnimatorParameter* p = Find(name);
  return p && p->type == AnimatorParameterType::Trigger ? p->triggerCount : 0;
}

bool Animator::ConsumeTrigger(std::string_view name) { return ConsumeTriggerAt(IndexOf(name)); }

bool Animator::HasParameter(std::string_view name, AnimatorParameterType type) const {
  const AnimatorParameter* p = Find(name);
  return p && p->type == type;
}

int Animator::AddListener(Listener listener) {
  int id = nextListenerId_++;
  listeners_->push_back({id, std::move(listener)});
  return id;
}

void Animator::RemoveListener(int id) {
  std::erase_if(listeners_.get(), [id](const ListenerEntry& e) { return e.id == id; });
}

void Animator::SetController(std::unique_ptr<AnimatorController> controller) { controller_ = std::move(controller); }

SpriteRenderer* Animator::FrameRenderer(std::string_view childName) {
  // Held weakly, so the animator doesn't keep a destroyed renderer alive; an expired one leads to
  // a new search below.
  if (std::shared_ptr<Behaviour> kept = frameRenderer_->lock()) {
    GameObject& holder = kept->gameObject();
    // The renderer must still sit on the animator's own object, or on a direct child of it when a
    // child is named. One that has moved elsewhere is looked up again.
    bool inPlace = childName.empty() ? &holder == &gameObject() : holder.transform().Parent() == &transform();
    if (inPlace && !kept->IsRemoved() && !holder.IsRemoved()) return static_cast<SpriteRenderer*>(kept.get());
  }
  SpriteRenderer* found = nullptr;
  if (childName.empty())
    found = GetBehaviour<SpriteRenderer>();
  else if (Transform* child = transform().Find(childName))
    found = child->gameObject().GetBehaviour<SpriteRenderer>();
  // A failed search stores an empty pointer, so the next call searches again and can find a
  // renderer added later.
  frameRenderer_ = found ? std::weak_ptr<Behaviour>(found->weak_from_this()) : std::weak_ptr<Behaviour>();
  return found;
}

void Animator::OnFrameStep() {
  // At speed 2 a frame of 0.02 s advances the controller by 0.04 s. At speed 0 Update still runs,
  // with no time passing.
  if (controller_) controller_->Update(*this, engine().time.deltaTime * speed);
}

}  // namespace engine
