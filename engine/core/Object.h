#pragma once
// Scene objects, their transforms and their behaviours.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Cloning.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Engine;
class Scene;
class GameObject;
class Behaviour;
class Collider2D;
class Rigidbody2D;
struct Collision2D;
class CloneMap;
class RefVisitor;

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
  // Moves this transform to the start or the end of its parent's children.
  void SetAsFirstSibling();
  void SetAsLastSibling();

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
  // Spawning copies a behaviour with the compiler's copy constructor of its class, which copies
  // every field; this base part starts the copy afresh (not created, not started) and keeps
  // only the enabled flag.
  Behaviour(const Behaviour& o);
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
  // Hands every Ref the behaviour keeps to the visitor, once each: single fields, lists of
  // them and the Refs inside lists of rows (see RefVisitor). A spawn uses it to point the
  // clone's references into the template at the clone's own parts. An override visits its base
  // class's references first.
  virtual void VisitRefs(RefVisitor& /*visitor*/) {}

  // The physics parts of an object, told apart without a cast: the world looks at every
  // behaviour of an object each time the object moves or changes layer.
  virtual Collider2D* AsCollider2D() { return nullptr; }
  virtual Rigidbody2D* AsRigidbody2D() { return nullptr; }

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

// A behaviour class as QM_BEHAVIOUR records it when the program starts.
struct BehaviourType {
  const char* name;
  const char* file;  // the header that declares the class
  // Adds a default-made one to an object and returns it; returns null (and adds nothing) for a
  // class without a default constructor.
  Behaviour* (*addTo)(GameObject& object);
};
// Every behaviour class of the program (all that the linked code declares), in start-up order.
const std::vector<BehaviourType>& BehaviourTypes();
bool RegisterBehaviourType(const BehaviourType& type);

template <class T>
Behaviour* AddDefaultBehaviour(GameObject& object);

// Every concrete behaviour class declares this first in its body. It gives the class its
// clone (the compiler's copy constructor: all fields) and its type name, and records the
// class in BehaviourTypes().
#define QM_BEHAVIOUR(ClassName)                                                              \
 public:                                                                                     \
  std::shared_ptr<::engine::Behaviour> CloneBehaviour() const override {                     \
    return std::make_shared<ClassName>(*this);                                               \
  }                                                                                          \
  const char* TypeName() const override { return #ClassName; }                              \
                                                                                             \
 private:                                                                                    \
  static ::engine::Behaviour* AddDefaultTo(::engine::GameObject& object) {                   \
    return ::engine::AddDefaultBehaviour<ClassName>(object);                                 \
  }                                                                                          \
  static inline const bool behaviourTypeRecorded_ =                                          \
      ::engine::RegisterBehaviourType({#ClassName, __FILE__, &ClassName::AddDefaultTo});

// An object's tag: read and compared like a string. Assigning one tells the engine, which keeps
// its objects indexed by tag so that finding one by its tag walks no list of every object.
class ObjectTag {
 public:
  ObjectTag(const ObjectTag&) = delete;
  ObjectTag& operator=(const ObjectTag& other) { return *this = std::string_view(other.value_); }
  ObjectTag& operator=(std::string_view value);

  const std::string& str() const { return value_; }
  operator const std::string&() const { return value_; }
  operator std::string_view() const { return value_; }
  bool empty() const { return value_.empty(); }

  friend bool operator==(const ObjectTag& a, const ObjectTag& b) { return a.value_ == b.value_; }
  friend bool operator==(const ObjectTag& a, std::string_view b) { return a.value_ == b; }
  friend std::ostream& operator<<(std::ostream& out, const ObjectTag& t) { return out << t.value_; }

 private:
  friend class GameObject;
  explicit ObjectTag(GameObject* owner) : owner_(owner) {}
  std::string value_ = "Untagged";
  GameObject* owner_;
};

class GameObject : public Lifetime, public std::enable_shared_from_this<GameObject> {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  // Objects and templates alive in the process, for the tests and benchmarks that check a
  // screen frees what it made.
  static int64_t LiveCount();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  ObjectTag tag{this};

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
  friend class ObjectTag;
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
  // Where the engine's index of tags holds this object (kNotIndexed while it is in no scene),
  // and its place in its scene's list: objects join a list at its end, so a later object of
  // the same scene has a larger number.
  static constexpr size_t kNotIndexed = static_cast<size_t>(-1);
  size_t tagSlot_ = kNotIndexed;
  uint64_t sceneOrder_ = 0;
  // A template root owns the templates made under it, so the whole tree lives as long as
  // anything holds the root. Last, so that they go before the root's own parts.
  std::vector<std::shared_ptr<GameObject>> templateParts_;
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
Behaviour* AddDefaultBehaviour(GameObject& object) {
  if constexpr (std::is_default_constructible_v<T>)
    return &object.AddBehaviour<T>();
  else
    return nullptr;
}

template <class T>
Ref<T> GameObject::RefTo(T* behaviour) const {
  return MakeRef(behaviour);
}

// One reference met by a RefVisitor, seen without its target type: what it points at, which
// objects or behaviours it may point at, and a way to repoint it.
class RefSlot {
 public:
  template <class T>
  static RefSlot Of(Ref<T>& ref) {
    static_assert(std::is_base_of_v<GameObject, T> || std::is_base_of_v<Behaviour, T>,
                  "a Ref points at an object or a behaviour");
    RefSlot slot;
    slot.ref_ = &ref;
    slot.ops_ = &kOps<T>;
    return slot;
  }

  // The target, or null when the reference is empty or its target was removed or freed.
  Lifetime* Target() const { return ops_->target(ref_); }
  // Whether the reference still holds a target, removed or not.
  bool Held() const { return ops_->held(ref_); }
  // Whether the reference may point at `candidate` (an object or behaviour of its type).
  bool Accepts(const Lifetime* candidate) const { return ops_->accepts(candidate); }
  // Points the reference at `target`; null, or a target of another type, empties it.
  void Set(Lifetime* target) const { ops_->set(ref_, target); }
  // The type the reference points at.
  const std::type_info& TargetType() const { return ops_->type(); }

 private:
  struct Ops {
    Lifetime* (*target)(const void* ref);
    bool (*held)(const void* ref);
    bool (*accepts)(const Lifetime* candidate);
    void (*set)(void* ref, Lifetime* target);
    const std::type_info& (*type)();
  };
  template <class T>
  static constexpr Ops kOps = {
      [](const void* r) -> Lifetime* { return static_cast<const Ref<T>*>(r)->Get(); },
      [](const void* r) { return !static_cast<const Ref<T>*>(r)->Weak().expired(); },
      [](const Lifetime* c) { return dynamic_cast<const T*>(c) != nullptr; },
      [](void* r, Lifetime* t) { *static_cast<Ref<T>*>(r) = MakeRef(dynamic_cast<T*>(t)); },
      []() -> const std::type_info& { return typeid(T); },
  };
  void* ref_ = nullptr;
  const Ops* ops_ = nullptr;
};

// Walks the references a behaviour keeps. A behaviour lists them once, in VisitRefs:
//
//   void VisitRefs(engine::RefVisitor& v) override {
//     Base::VisitRefs(v);
//     v(target, renderer);                         // single references
//     v(buttonImages);                             // a std::vector of references
//     v.Each(rows, &Row::attackController);        // the references inside a list of rows
//   }
//
// Spawning repoints with it; tests fill in and check references with it.
class RefVisitor {
 public:
  virtual ~RefVisitor() = default;

  template <class T>
  void operator()(Ref<T>& ref) {
    Visit(RefSlot::Of(ref));
  }
  template <class T>
  void operator()(std::vector<Ref<T>>& refs) {
    Fit(refs);
    for (Ref<T>& ref : refs) Visit(RefSlot::Of(ref));
  }
  template <class First, class Second, class... Rest>
  void operator()(First& first, Second& second, Rest&... rest) {
    (*this)(first);
    (*this)(second);
    ((*this)(rest), ...);
  }
  // The given reference fields (single ones or lists) of every row.
  template <class Row, class... Fields>
  void Each(std::vector<Row>& rows, Fields Row::*... fields) {
    Fit(rows);
    for (Row& row : rows) ((*this)(row.*fields), ...);
  }

  virtual void Visit(const RefSlot& ref) = 0;
  // Lists shorter than this are first grown with default entries, so that a visitor filling
  // in references (a test) reaches the references of list entries too. Spawning asks for none.
  virtual size_t MinimumListSize() const { return 0; }

 private:
  template <class Entry>
  void Fit(std::vector<Entry>& list) {
    if (list.size() < MinimumListSize()) list.resize(MinimumListSize());
  }
};

// A spawn's bookkeeping: every template object and behaviour with its clone, and how many
// held references each behaviour's copy took over.
class CloneMap {
 public:
  struct ClonedBehaviour {
    Behaviour* original;
    Behaviour* clone;
    int refsCopied;
  };
  // The clone of a template part; anything else maps to itself.
  Lifetime* Map(Lifetime* original) const;
  void Add(GameObject* from, GameObject* to) { parts_.push_back({from, to}); }
  void Add(Behaviour* from, Behaviour* to, int refsCopied) {
    parts_.push_back({from, to});
    behaviours_.push_back({from, to, refsCopied});
  }
  const std::vector<ClonedBehaviour>& Behaviours() const { return behaviours_; }

 private:
  std::vector<std::pair<Lifetime*, Lifetime*>> parts_;
  std::vector<ClonedBehaviour> behaviours_;
};

}  // namespace engine
