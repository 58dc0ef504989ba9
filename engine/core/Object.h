#pragma once
// Scene objects, their transforms and their behaviours.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Engine;
class Scene;
class GameObject;
class Behaviour;
class Collider2D;
struct Collision2D;
class CloneMap;

// Position, z rotation (degrees), horizontal mirror and scale, relative to the parent.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Local values.
  Vec2 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec2 p);
  float LocalRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  Vec2 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec2 s);
  // A mirrored transform flips its local x axis (the object faces left).
  bool Mirrored() const { return mirrored_; }
  void SetMirrored(bool m);

  // World values.
  Vec2 Position() const;
  void SetPosition(Vec2 worldPosition);
  float Rotation() const;
  void SetRotation(float worldDegrees);
  Vec2 LossyScale() const;
  bool WorldMirrored() const;
  // The object's local x axis in world space, unit length.
  Vec2 Right() const;
  Vec2 Up() const;
  void Translate(Vec2 worldDelta) { SetPosition(Position() + worldDelta); }

  Vec2 TransformPoint(Vec2 local) const;
  // Transforms `count` local points into world space with one matrix.
  void TransformPoints(const Vec2* local, Vec2* world, int count) const;
  Vec2 InverseTransformPoint(Vec2 world) const;

  Transform* Parent() const { return parent_; }
  // Reparents; with keepWorld the world position, rotation and mirror stay as they were.
  void SetParent(Transform* parent, bool keepWorld = true);
  const std::vector<Transform*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  Transform* Find(std::string_view childName) const;

 private:
  friend class GameObject;
  friend class Engine;
  struct Affine {
    float a, b, c, d, tx, ty;  // x' = a x + c y + tx, y' = b x + d y + ty
    Affine operator*(const Affine& o) const;
    Affine Inverse() const;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  };
  Affine LocalMatrix() const;
  Affine WorldMatrix() const;
  void Changed();

  GameObject* owner_;
  Vec2 localPosition_{};
  float localRotation_ = 0.0f;
  Vec2 localScale_{1.0f, 1.0f};
  bool mirrored_ = false;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

// Base of every behaviour. Handlers run in this order: creation, enable, first frame (once,
// before the first physics or frame step), physics and frame steps, late steps, disable,
// removal. Contact handlers run after the physics world step.
class Behaviour : public Lifetime, public std::enable_shared_from_this<Behaviour> {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& o);  // copies authored state only; used by cloning
  Behaviour& operator=(const Behaviour&) = delete;
  ~Behaviour() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool IsActiveAndEnabled() const;

  // Handlers. The defaults do nothing.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  virtual void OnPhysicsStep() { skipPhysicsStep_ = true; }
  virtual void OnFrameStep() { skipFrameStep_ = true; }
  virtual void OnLateStep() { skipLateStep_ = true; }
  virtual void OnDisable() {}
  virtual void OnRemove() {}
  virtual void OnTriggerEnter(Collider2D& /*other*/) {}
  virtual void OnTriggerStay(Collider2D& /*other*/) {}
  virtual void OnTriggerExit(Collider2D& /*other*/) {}
  virtual void OnCollisionEnter(const Collision2D& /*collision*/) {}

  // Cloning support: every concrete behaviour declares QM_BEHAVIOUR(ClassName).
  virtual std::shared_ptr<Behaviour> CloneBehaviour() const = 0;
  virtual const char* TypeName() const = 0;
  // After a template was cloned: point references into the template at the clone instead.
  virtual void OnCloned(const CloneMap& /*map*/) {}

  // Timed routines owned by this behaviour; they end when it is removed or its object is
  // deactivated (disabling the behaviour alone leaves them running). None start on an inactive
  // object.
  uint64_t StartRoutine(Routine routine);
  void StopRoutine(uint64_t id);
  void StopAllRoutines();

  // Delayed calls, named so they can be cancelled.
  void Invoke(std::string name, float delay, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  template <class T>
  T* GetBehaviour() const;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool firstFrameQueued_ = false;
  bool skipPhysicsStep_ = false;
  bool skipFrameStep_ = false;
  bool skipLateStep_ = false;
};

#define QM_BEHAVIOUR(ClassName)                                                     \
 public:                                                                            \
  std::shared_ptr<::engine::Behaviour> CloneBehaviour() const override {            \
    return std::make_shared<ClassName>(*this);                                      \
  }                                                                                 \
  const char* TypeName() const override { return #ClassName; }                     \
                                                                                    \
 private:

class GameObject : public Lifetime, public std::enable_shared_from_this<GameObject> {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  int Layer() const { return layer_; }
  void SetLayer(int layer);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Null for a template (an object kept out of every scene to be cloned).
  Scene* scene() const { return scene_; }
  Engine& engine() const { return *engine_; }
  bool IsTemplate() const { return isTemplate_; }
  // Alive: in a scene and not removed.
  bool IsLive() const { return scene_ != nullptr && !removed_; }

  template <class T, class... Args>
  T& AddBehaviour(Args&&... args) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    auto b = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *b;
    Attach(std::move(b));
    return ref;
  }
  // Adds a behaviour whose authored fields `init` sets before any handler runs.
  template <class T, class Init>
  T& AddBehaviourWith(Init&& init) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    auto b = std::make_shared<T>();
    init(*b);
    T& ref = *b;
    Attach(std::move(b));
    return ref;
  }
  template <class T>
  T* GetBehaviour() const {
    for (auto& b : behaviours_)
      if (!b->IsRemoved())
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetBehaviours() const {
    std::vector<T*> out;
    for (auto& b : behaviours_)
      if (!b->IsRemoved())
        if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* GetBehaviourInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_ || isTemplate_)
      if (auto* t = GetBehaviour<T>()) return t;
    for (Transform* c : transform_.Children())
      if (auto* t = c->gameObject().GetBehaviourInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetBehavioursInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetBehaviourInParent() const {
    for (const GameObject* o = this; o; o = o->transform_.Parent() ? &o->transform_.Parent()->gameObject() : nullptr)
      if (auto* t = o->GetBehaviour<T>()) return t;
    return nullptr;
  }
  template <class T>
  Ref<T> RefTo(T* behaviour) const;
  const std::vector<std::shared_ptr<Behaviour>>& Behaviours() const { return behaviours_; }

  // Removes one behaviour at the end of the frame.
  void RemoveBehaviour(Behaviour* b);

  Ref<GameObject> SelfRef() { return Ref<GameObject>(shared_from_this()); }

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  friend class Behaviour;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_ || isTemplate_)
      for (auto* t : GetBehaviours<T>()) out.push_back(t);
    for (Transform* c : transform_.Children()) c->gameObject().CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::shared_ptr<Behaviour> b);
  void RefreshActive(bool parentActive);
  void NotifyMoved();

  Transform transform_{this};
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool isTemplate_ = false;
  bool building_ = false;  // handlers held back until the builder or clone is finished
  Scene* scene_ = nullptr;
  Engine* engine_ = nullptr;
  std::vector<std::shared_ptr<Behaviour>> behaviours_;
};

template <class T>
T* Behaviour::GetBehaviour() const {
  return owner_->GetBehaviour<T>();
}

template <class T>
Ref<T> MakeRef(T* behaviourOrObject) {
  if (!behaviourOrObject) return {};
  if constexpr (std::is_base_of_v<GameObject, T>) {
    return Ref<T>(std::static_pointer_cast<T>(behaviourOrObject->shared_from_this()));
  } else {
    return Ref<T>(std::static_pointer_cast<T>(behaviourOrObject->shared_from_this()));
  }
}

template <class T>
Ref<T> GameObject::RefTo(T* behaviour) const {
  return MakeRef(behaviour);
}

// Maps template objects and behaviours to their clones during a spawn.
class CloneMap {
 public:
  GameObject* Map(GameObject* original) const;
  Behaviour* Map(Behaviour* original) const;
  template <class T>
  Ref<T> Map(const Ref<T>& original) const {
    T* o = original.Get();
    if (!o) return original;
    if constexpr (std::is_base_of_v<GameObject, T>) {
      return MakeRef(static_cast<T*>(Map(static_cast<GameObject*>(o))));
    } else {
      return MakeRef(static_cast<T*>(Map(static_cast<Behaviour*>(o))));
    }
  }
  void Add(GameObject* from, GameObject* to) { objects_.push_back({from, to}); }
  void Add(Behaviour* from, Behaviour* to) { behaviours_.push_back({from, to}); }

 private:
  std::vector<std::pair<GameObject*, GameObject*>> objects_;
  std::vector<std::pair<Behaviour*, Behaviour*>> behaviours_;
};

}  // namespace engine
