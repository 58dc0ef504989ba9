/*
 * Computes world poses on demand: a transform stores only local values, and each world getter
 * walks up the parent chain, so nothing cached can go stale. A setter that changes a value reports
 * through Changed and NotifyMoved, which tell the engine's listeners about the object and then its
 * descendants. Activity runs down the same tree: RefreshActive combines an object's own flag with
 * its parent's state and starts or stops its behaviours through the engine. Handlers run only for
 * live objects that are not still being built; templates just record the values.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

// ---------------------------------------------------------------- Transform

Transform::Affine Transform::Affine::operator*(const Affine& o) const {
  // The right operand acts first. With a shift by (5, 0) on the left and a 90 degree turn on the
  // right, (1, 0) turns to (0, 1) and then moves to (5, 1).
  return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
          b * o.tx + d * o.ty + ty};
}

Transform::Affine Transform::Affine::Inverse() const {
  float det = a * d - b * c;
  // A scale of 0 on either axis leaves no inverse, and dividing by the determinant would give
  // infinities or NaN. The fallback undoes the translation alone.
  if (std::fabs(det) < 1e-12f) return {1, 0, 0, 1, -tx, -ty};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Transform::Affine Transform::LocalMatrix() const {
  float cs = 1.0f, sn = 0.0f;
  if (localRotation_ != 0.0f) {
    float r = localRotation_ * kDeg2Rad;
    cs = std::cos(r);
    sn = std::sin(r);
  }
  float m = mirrored_ ? -1.0f : 1.0f;
  // The mirror negates x before the rotation applies. With scale (2, 1), a 90 degree turn and the
  // mirror on, local (1, 0) becomes (-2, 0) and then (0, -2).
  float sx = localScale_.x * m, sy = localScale_.y;
  return {sx * cs, sx * sn, -sy * sn, sy * cs, localPosition_.x, localPosition_.y};
}

Transform::Affine Transform::WorldMatrix() const {
  Affine m = LocalMatrix();
  // Each ancestor multiplies from the left, so the local step acts first and the root's last.
  for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
  return m;
}

void Transform::Changed() { owner_->NotifyMoved(); }

void Transform::SetLocalPosition(Vec2 p) {
  // Setting an equal value returns early, which spares the listeners a walk over the whole
  // subtree.
  if (p == localPosition_) return;
  localPosition_ = p;
  Changed();
}
void Transform::SetLocalRotation(float degrees) {
  if (degrees == localRotation_) return;
  localRotation_ = degrees;
  Changed();
}
void Transform::SetLocalScale(Vec2 s) {
  if (s == localScale_) return;
  localScale_ = s;
  Changed();
}
void Transform::SetMirrored(bool m) {
  if (m == mirrored_) return;
  mirrored_ = m;
  Changed();
}

Vec2 Transform::Position() const {
  if (!parent_) return localPosition_;
  // Only the parent's matrix is needed, because an object's own rotation, mirror and scale do not
  // move its origin.
  return parent_->WorldMatrix().Apply(localPosition_);
}

void Transform::SetPosition(Vec2 worldPosition) {
  if (!parent_) return SetLocalPosition(worldPosition);
  SetLocalPosition(parent_->WorldMatrix().Inverse().Apply(worldPosition));
}

bool Transform::WorldMirrored() const {
  bool m = mirrored_;
  // Two mirrors cancel out, so this is an exclusive or along the chain. Negative scales are not
  // counted.
  for (const Transform* p = parent_; p; p = p->parent_) m = m != p->mirrored_;
  return m;
}

float Transform::Rotation() const {
  // World rotation = parent rotation + (parent mirrored ? -1 : 1) * local rotation.
  if (!parent_) return localRotation_;
  // With a mirrored parent at 30 degrees, a local rotation of 10 gives 20 in the world.
  // SetRotation reverses it: 20 - 30 = -10, negated to 10.
  float pr = parent_->Rotation();
  return pr + (parent_->WorldMirrored() ? -localRotation_ : localRotation_);
}

void Transform::SetRotation(float worldDegrees) {
  if (!parent_) return SetLocalRotation(worldDegrees);
  float pr = parent_->Rotation();
  float local = worldDegrees - pr;
  SetLocalRotation(parent_->WorldMirrored() ? -local : local);
}

Vec2 Transform::LossyScale() const {
  Vec2 s = localScale_;
  // A plain product per axis: rotations between the levels and mirrors are left out.
  for (const Transform* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y};
  return s;
}

Vec2 Transform::Right() const {
  Affine m = WorldMatrix();
  return Vec2{m.a, m.b}.Normalized();
}

Vec2 Transform::Up() const {
  Affine m = WorldMatrix();
  return Vec2{m.c, m.d}.Normalized();
}

Vec2 Transform::TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
void Transform::TransformPoints(const Vec2* local, Vec2* world, int count) const {
  Affine m = WorldMatrix();
  for (int i = 0; i < count; ++i) world[i] = m.Apply(local[i]);
}
Vec2 Transform::InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }

void Transform::SetAsFirstSibling() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  auto it = std::find(sib.begin(), sib.end(), this);
  // Rotating just this range puts the transform first and keeps the others in order: moving C in
  // A, B, C gives C, A, B.
  if (it != sib.end()) std::rotate(sib.begin(), it, it + 1);
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  auto it = std::find(sib.begin(), sib.end(), this);
  if (it != sib.end()) std::rotate(it, it + 1, sib.end());
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // The world pose must be read before relinking, since these getters go through parent_. Scale is
  // not captured, so the world scale may change.
  Vec2 wp = Position();
  float wr = Rotation();
  bool wm = WorldMirrored();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    bool pm = parent_ ? parent_->WorldMirrored() : false;
    // The fields are written directly instead of through the setters, so listeners hear of the
    // move once, from Changed below, after the scene and active state are settled.
    mirrored_ = wm != pm;
    if (parent_) {
      float local = wr - parent_->Rotation();
      localRotation_ = pm ? -local : local;
      localPosition_ = parent_->WorldMatrix().Inverse().Apply(wp);
    } else {
      localRotation_ = wr;
      localPosition_ = wp;
    }
  }
  // An object belongs to its parent's scene, so that closing that scene closes the whole tree.
  if (parent_ && parent_->owner_->scene_ && owner_->scene_ && parent_->owner_->scene_ != owner_->scene_)
    owner_->engine_->MoveTree(*owner_, parent_->owner_->scene_);
  owner_->RefreshActive(parent_ ? parent_->owner_->activeInHierarchy_ : true);
  Changed();
  // Placed under a removed object, it goes with it.
  if (parent_ && parent_->owner_->IsRemoved() && owner_->IsLive()) owner_->engine_->RemoveNow(*owner_);
}

Transform* Transform::Find(std::string_view childName) const {
  // Searches direct children only and returns the first match, inactive ones included.
  for (Transform* c : children_)
    if (c->owner_->name == childName && !c->owner_->IsRemoved()) return c;
  return nullptr;
}

// ---------------------------------------------------------------- Behaviour

Behaviour::Behaviour(const Behaviour& o) : Lifetime(), std::enable_shared_from_this<Behaviour>(), enabled_(o.enabled_) {}

Behaviour::~Behaviour() = default;

Transform& Behaviour::transform() const { return owner_->transform(); }
Engine& Behaviour::engine() const { return owner_->engine(); }

bool Behaviour::IsActiveAndEnabled() const { return enabledCalled_ && !removed_; }

void Behaviour::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  // In these cases only the flag changes and no handler runs.
  if (!owner_ || !owner_->IsLive() || owner_->building_ || !owner_->activeInHierarchy_ || !created_) return;
  if (e)
    owner_->engine().ActivateBehaviour(*this);
  else if (enabledCalled_) {
    // Cleared before the handler, so IsActiveAndEnabled is already false inside OnDisable.
    enabledCalled_ = false;
    OnDisable();
  }
}

uint64_t Behaviour::StartRoutine(Routine routine) { return engine().StartRoutine(this, std::move(routine)); }
void Behaviour::StopRoutine(uint64_t id) { engine().StopRoutine(id); }
void Behaviour::StopAllRoutines() { engine().StopRoutinesOf(this); }
void Behaviour::Invoke(std::string name, float delay, std::function<void()> fn) {
  engine().Invoke(this, std::move(name), delay, std::move(fn));
}
void Behaviour::CancelInvoke(std::string_view name) { engine().CancelInvoke(this, name); }
void Behaviour::CancelInvoke() { engine().CancelInvoke(this, {}); }
bool Behaviour::IsInvoking(std::string_view name) const { return engine().IsInvoking(this, name); }

// ---------------------------------------------------------------- GameObject

namespace {
std::atomic<int64_t> liveObjects{0};
}  // namespace

GameObject::GameObject(std::string name_) : name(std::move(name_)) { liveObjects.fetch_add(1); }

GameObject::~GameObject() {
  liveObjects.fetch_sub(1);
  // The tag index holds raw pointers, so an indexed object must leave it before its memory goes.
  if (tagSlot_ != kNotIndexed && engine_) engine_->UnindexTag(*this);
}

int64_t GameObject::LiveCount() { return liveObjects.load(); }

ObjectTag& ObjectTag::operator=(std::string_view value) {
  if (value_ == value) return *this;
  std::string previous = std::move(value_);
  value_ = std::string(value);
  // The index files objects under their tag, so the engine needs the previous text to find the old
  // entry.
  if (owner_->tagSlot_ != GameObject::kNotIndexed) owner_->engine_->Retagged(*owner_, previous);
  return *this;
}

void GameObject::SetLayer(int layer) {
  // Out-of-range layers are clamped before the comparison: 40 becomes 31, and on an object already
  // at 31 it notifies nobody.
  int next = std::clamp(layer, 0, 31);
  if (next == layer_) return;
  layer_ = next;
  if (engine_ && !isTemplate_) engine_->NotifyLayerChanged(*this);
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  Transform* p = transform_.Parent();
  RefreshActive(p ? p->owner_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  // An unchanged result ends the walk, as the descendants cannot change either. Activating a child
  // under an inactive parent therefore alters only activeSelf_.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (IsLive() && !building_) {
    // Copy: handlers may add behaviours.
    auto list = behaviours_;
    for (auto& b : list) {
      // An earlier handler in this loop may have removed a later behaviour; the copied list still
      // holds it.
      if (b->IsRemoved()) continue;
      if (now)
        engine_->ActivateBehaviour(*b);
      else
        engine_->DeactivateBehaviour(*b);
    }
  }
  auto children = transform_.Children();
  // Passes the field, not `now`, because a handler above may have switched this object again.
  for (Transform* c : children) c->owner_->RefreshActive(activeInHierarchy_);
}

void GameObject::Attach(std::shared_ptr<Behaviour> b) {
  b->owner_ = this;
  Behaviour& ref = *b;
  behaviours_.push_back(std::move(b));
  // Listing comes before activation, so the behaviour is already in the type lists when its first
  // handlers run. Behaviours on inactive objects are listed too.
  if (engine_ && scene_ && !removed_ && !isTemplate_) engine_->JoinTypedLists(ref);
  if (IsLive() && !building_ && activeInHierarchy_) engine_->ActivateBehaviour(ref);
}

void GameObject::RemoveBehaviour(Behaviour* b) {
  if (!b || b->IsRemoved() || b->owner_ != this) return;
  if (IsLive()) {
    engine_->DeactivateBehaviour(*b);
    // A behaviour that was never created gets no OnRemove.
    if (b->created_) b->OnRemove();
  }
  // The behaviour is only marked here and stays in behaviours_, so loops running over that list
  // remain valid.
  b->removed_ = true;
  engine_->compactBehaviours_ = true;
}

void GameObject::NotifyMoved() {
  if (!engine_ || isTemplate_) return;
  engine_->NotifyTransformChanged(*this);
  for (Transform* c : transform_.Children()) c->owner_->NotifyMoved();
}

// ---------------------------------------------------------------- CloneMap

Lifetime* CloneMap::Map(Lifetime* original) const {
  for (auto& [from, to] : parts_)
    if (from == original) return to;
  // References to things outside the template come back unchanged, so a clone shares those targets
  // with its original.
  return original;
}

// ---------------------------------------------------------------- Behaviour types

namespace {
std::vector<BehaviourType>& TypeList() {
  // Built on first use, because registrations run during static initialization, when a
  // namespace-level vector in this file might not be constructed yet.
  static std::vector<BehaviourType> types;
  return types;
}
}  // namespace

const std::vector<BehaviourType>& BehaviourTypes() { return TypeList(); }

bool RegisterBehaviourType(const BehaviourType& type) {
  TypeList().push_back(type);
  // The result exists so that a static member's initializer can make the call at program start.
  return true;
}

}  // namespace engine
