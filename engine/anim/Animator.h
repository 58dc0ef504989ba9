#pragma once
// The animator of an object: named bool, int, float and trigger parameters that gameplay code
// writes and the object's animation states read. What turns parameters into sprite frames
// is an AnimatorController plugged into the animator; without one the parameters are simply
// kept, which is all gameplay code and tests need.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Animator;
class SpriteRenderer;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

const char* ToString(AnimatorParameterType type);

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float floatValue = 0.0f;
  int intValue = 0;
  bool boolValue = false;  // for a trigger: set and not yet consumed
  int triggerCount = 0;    // how often a trigger was set, consumed or not
};

// The state machine on top of an animator (sprite-frame states and their transitions).
class AnimatorController {
 public:
  virtual ~AnimatorController() = default;
  // A copy for a spawned clone of the animator's object.
  virtual std::unique_ptr<AnimatorController> Clone() const = 0;
  // A parameter changed value, or a trigger was set.
  virtual void OnParameterChanged(Animator& /*animator*/, const AnimatorParameter& /*parameter*/) {}
  // Once per frame step, with the frame's scaled duration times the animator's speed.
  virtual void Update(Animator& /*animator*/, float /*dt*/) {}
};

class Animator : public Behaviour {
  QM_BEHAVIOUR(Animator)
 public:
  // Authored: playback rate handed to the controller.
  float speed = 1.0f;

  // Declares a parameter with its starting value; writes also create the parameters they
  // name. Declaring an existing name again changes nothing.
  void AddParameter(std::string name, AnimatorParameterType type);

  // A write to a parameter of another kind is ignored with a warning line.
  void SetFloat(std::string_view name, float value);
  void SetInt(std::string_view name, int value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // Reads give 0 / false for a parameter that does not exist or is of another kind.
  float GetFloat(std::string_view name) const;
  int GetInt(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  bool IsTriggerSet(std::string_view name) const;
  int TriggerCount(std::string_view name) const;
  // Clears a set trigger and reports whether it was set: how a state takes a trigger.
  bool ConsumeTrigger(std::string_view name);

  // Parameters by place. A parameter keeps its place in Parameters() for the animator's life
  // (parameters are only ever added), so a reader that reads every frame finds the name once
  // and reads by the place after. A place of -1 (or past the end) reads as a missing name.
  int IndexOf(std::string_view name) const;
  float GetFloatAt(int index) const;
  int GetIntAt(int index) const;
  bool GetBoolAt(int index) const;
  bool ConsumeTriggerAt(int index);

  // Writes by place, for a writer that writes every frame: `PlaceFor` finds the parameter once
  // (making it when missing, as a write by name does) and gives its place, or -1 for a name of
  // another kind (with the warning a write by name gives). A write to a place that is not of
  // the written kind, -1 or past the end writes nothing.
  int PlaceFor(std::string_view name, AnimatorParameterType type);
  void SetFloatAt(int index, float value);
  void SetBoolAt(int index, bool value);

  bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }
  bool HasParameter(std::string_view name, AnimatorParameterType type) const;
  const AnimatorParameter* FindParameter(std::string_view name) const { return Find(name); }
  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }

  // Observers of parameter changes; the returned id removes one.
  using Listener = std::function<void(const AnimatorParameter&)>;
  int AddListener(Listener listener);
  void RemoveListener(int id);

  void SetController(std::unique_ptr<AnimatorController> controller);
  AnimatorController* Controller() const { return controller_.get(); }

  void OnFrameStep() override;

  // The sprite renderer that shows this animator's frames: the first on its own object, or
  // the first on its child named `childName`. It is found once and kept while it stays in
  // place, so that a frame step looks nothing up by name or type.
  SpriteRenderer* FrameRenderer(std::string_view childName = {});

 private:
  AnimatorParameter* Find(std::string_view name);
  const AnimatorParameter* Find(std::string_view name) const;
  const AnimatorParameter* At(int index) const {
    return index >= 0 && static_cast<size_t>(index) < parameters_.size() ? &parameters_[static_cast<size_t>(index)]
                                                                         : nullptr;
  }
  // The parameter to write, created when missing; null (with a warning) for a kind mismatch.
  AnimatorParameter* ForWrite(std::string_view name, AnimatorParameterType type);
  void Changed(const AnimatorParameter& p);

  std::vector<AnimatorParameter> parameters_;
  // A copy of the animator gets a clone of the controller; listeners stay with the original.
  ClonePtr<AnimatorController> controller_;
  struct ListenerEntry {
    int id;
    Listener fn;
  };
  NotCloned<std::vector<ListenerEntry>> listeners_;
  NotCloned<std::weak_ptr<Behaviour>> frameRenderer_;
  int nextListenerId_ = 1;
};

}  // namespace engine
