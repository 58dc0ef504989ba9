#include "engine/ui/UIEventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// A stick pushed this far counts as a direction press.
constexpr float kStickPress = 0.5f;
// Pointer positions older than this (real seconds) no longer count for the release speed.
constexpr double kSpeedWindow = 0.1;

const Rect kScreen{0.0f, 0.0f, static_cast<float>(Screen::kWidth), static_cast<float>(Screen::kHeight)};

GameObject* ParentOf(const GameObject& o) {
  Transform* p = o.transform().Parent();
  return p ? &p->gameObject() : nullptr;
}

bool IsWithin(const GameObject* object, const GameObject& root) {
  for (const GameObject* o = object; o; o = ParentOf(*o))
    if (o == &root) return true;
  return false;
}

template <class T>
T* EnabledOn(const GameObject& o) {
  for (T* b : o.GetBehaviours<T>())
    if (b->enabled()) return b;
  return nullptr;
}

// Whether the object itself catches pointers: a raycast-target graphic, a pointer handler or a
// scroll-snap control.
bool Catches(const GameObject& o) {
  for (UIGraphic* g : o.GetBehaviours<UIGraphic>())
    if (g->enabled() && g->raycastTarget) return true;
  return EnabledOn<UIPointerHandler>(o) || EnabledOn<UIScrollSnap>(o);
}

// Walks a tree in draw order and keeps the last object that catches the point.
void HitVisit(GameObject& o, Vec2 p, GameObject*& best) {
  if (!o.ActiveInHierarchy() || o.IsRemoved()) return;
  if (const UICanvas* canvas = o.GetBehaviour<UICanvas>(); canvas && !canvas->enabled()) return;
  for (UICanvasGroup* g : o.GetBehaviours<UICanvasGroup>()) {
    if (!g->enabled()) continue;
    // Let through: the pointer goes to whatever lies below. A group faded out entirely is
    // not drawn, so it does not catch pointers either.
    if (!g->blocksRaycasts || g->alpha <= 0.0f) return;
  }
  if (Catches(o) && UISystem::RectOf(o).Contains(p)) best = &o;
  for (Transform* child : o.transform().Children()) HitVisit(child->gameObject(), p, best);
}

Vec2 CenterOf(const GameObject& o) { return UISystem::RectOf(o).Center(); }

}  // namespace

UIEventSystem::UIEventSystem(Engine& engine) : engine_(engine) {
  // The input system comes first among the modules, so its input phase (which hands over the
  // pointer events) runs before this one reads the navigation keys.
  engine.Module<InputSystem>().AddPointerListener(this);
  auto add = [](std::vector<InputControl>& list, InputDeviceLayout layout, const char* path) {
    if (auto c = FindControl(layout, path)) list.push_back(*c);
  };
  using L = InputDeviceLayout;
  const char* keys[kDirections] = {"upArrow", "downArrow", "leftArrow", "rightArrow"};
  const char* dpad[kDirections] = {"dpad/up", "dpad/down", "dpad/left", "dpad/right"};
  const char* stick[kDirections] = {"leftStick/up", "leftStick/down", "leftStick/left", "leftStick/right"};
  for (int d = 0; d < kDirections; ++d) {
    add(directionControls_[d], L::Keyboard, keys[d]);
    add(directionControls_[d], L::Gamepad, dpad[d]);
    add(directionControls_[d], L::Gamepad, stick[d]);
  }
  add(submitControls_, L::Keyboard, "enter");
  add(submitControls_, L::Keyboard, "numpadEnter");
  add(submitControls_, L::Gamepad, "buttonSouth");
  add(backControls_, L::Keyboard, "escape");
  add(backControls_, L::Gamepad, "buttonEast");
}

// The input system may already be gone when the engine frees its modules: nothing to undo.
UIEventSystem::~UIEventSystem() = default;

// ---------------------------------------------------------------- Hit testing

std::vector<GameObject*> UIEventSystem::Roots() const {
  struct Tree {
    GameObject* root;
    int sortingOrder;
    uint64_t sequence;
  };
  std::vector<Tree> trees;
  auto add = [&](GameObject& o, uint64_t sequence) {
    if (!o.IsLive()) return;
    GameObject* root = &o;
    for (GameObject* a = ParentOf(o); a; a = ParentOf(*a))
      if (a->GetBehaviour<UIComponent>()) root = a;
    auto it = std::find_if(trees.begin(), trees.end(), [root](const Tree& t) { return t.root == root; });
    if (it != trees.end()) {
      it->sequence = std::min(it->sequence, sequence);
      return;
    }
    const UICanvas* canvas = root->GetBehaviour<UICanvas>();
    trees.push_back({root, canvas ? canvas->sortingOrder : 0, sequence});
  };
  // The same order as the UI layer draws in; trees without a graphic go after those with one.
  if (const UISystem* ui = engine_.FindModule<UISystem>())
    for (UIGraphic* g : ui->LiveGraphics()) add(g->gameObject(), g->registrySlot_.sequence);
  constexpr uint64_t kNoGraphic = std::numeric_limits<uint64_t>::max() / 2;
  for (UIPointerHandler* h : handlers_.Items()) add(h->gameObject(), kNoGraphic + h->registrySlot_.sequence);
  for (UISelectable* s : selectables_.Items()) add(s->gameObject(), kNoGraphic + s->registrySlot_.sequence);
  std::sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.sequence < b.sequence;
  });
  std::vector<GameObject*> out;
  for (const Tree& t : trees) out.push_back(t.root);
  return out;
}

GameObject* UIEventSystem::Raycast(Vec2 screenPoint) const {
  GameObject* best = nullptr;
  for (GameObject* root : Roots()) HitVisit(*root, screenPoint, best);
  return best;
}

bool UIEventSystem::Reaches(Vec2 screenPoint, const GameObject& object) const {
  return IsWithin(Raycast(screenPoint), object);
}

// ---------------------------------------------------------------- Pointers

void UIEventSystem::OnPointerEvent(const PointerEvent& e) {
  switch (e.phase) {
    case PointerPhase::Down: PointerDown(e); break;
    case PointerPhase::Move: PointerMove(e); break;
    case PointerPhase::Up: PointerUp(e); break;
  }
}

void UIEventSystem::PointerDown(const PointerEvent& e) {
  // A second press of a pointer that never went up (a lost release) ends the first one.
  if (pointers_.count(e.pointerId)) PointerUp({PointerPhase::Up, e.pointerId, pointers_[e.pointerId].last}, true);
  Pointer ptr;
  ptr.start = ptr.last = e.position;
  ptr.samples.push_back({engine_.time.unscaledTime, e.position.x});
  bool taken = false;
  // A press beside the picture (in the bars of a screen of another shape) takes what lies at
  // the picture's nearest edge: a thumb resting at a phone's edge still lands in the stick's
  // zone. What takes it then follows the pointer's own positions.
  const Vec2 hit{std::clamp(e.position.x, 0.0f, static_cast<float>(Screen::kWidth)),
                 std::clamp(e.position.y, 0.0f, static_cast<float>(Screen::kHeight))};
  for (GameObject* o = Raycast(hit); o; o = ParentOf(*o)) {
    if (!taken) {
      if (UIPointerHandler* h = EnabledOn<UIPointerHandler>(*o)) {
        ptr.handler = MakeRef(h);
        taken = true;
      } else if (UISelectable* s = EnabledOn<UISelectable>(*o)) {
        // A control that is not interactable takes the press and does nothing with it.
        if (s->IsInteractable()) ptr.pressed = MakeRef(s);
        taken = true;
      }
    }
    if (!ptr.scroll)
      if (UIScrollSnap* snap = EnabledOn<UIScrollSnap>(*o)) ptr.scroll = MakeRef(snap);
  }
  // Handlers and sliders follow the pointer themselves: no page drag from them.
  if (ptr.handler || dynamic_cast<UISlider*>(ptr.pressed.Get())) ptr.scroll = {};
  Pointer& stored = pointers_[e.pointerId] = std::move(ptr);
  if (UIPointerHandler* h = stored.handler.Get()) h->OnPointerDown({e.pointerId, e.position, stored.start});
  if (UISelectable* s = stored.pressed.Get()) {
    if (focus_ && s->navigable) SetFocus(s);
    s->OnPointerDown();
    s->OnPointerPress(e.position);
  }
}

void UIEventSystem::PointerMove(const PointerEvent& e) {
  auto it = pointers_.find(e.pointerId);
  if (it == pointers_.end()) return;  // the mouse moving with its button up
  Pointer& ptr = it->second;
  Vec2 previous = ptr.last;
  ptr.last = e.position;
  double now = engine_.time.unscaledTime;
  ptr.samples.push_back({now, e.position.x});
  std::erase_if(ptr.samples, [&](const auto& s) { return now - s.first > kSpeedWindow * 2; });

  if (UIPointerHandler* h = ptr.handler.Get()) h->OnPointerMove({e.pointerId, e.position, ptr.start});
  if (UIScrollSnap* snap = ptr.scroll.Get()) {
    if (!ptr.dragging && std::fabs(e.position.x - ptr.start.x) >= kDragThreshold) {
      // The drag takes the pointer from the button it started on.
      ptr.dragging = true;
      if (UISelectable* s = ptr.pressed.Get()) s->OnPointerUp();
      ptr.pressed = {};
      snap->BeginDrag();
      snap->DragBy(e.position.x - ptr.start.x);
    } else if (ptr.dragging) {
      snap->DragBy(e.position.x - previous.x);
    }
  }
  if (UISelectable* s = ptr.pressed.Get()) s->OnPointerDrag(e.position);
}

void UIEventSystem::OfferRestingPointers() {
  for (auto& [id, ptr] : pointers_) {
    if (ptr.handler.Unchecked() || ptr.pressed.Unchecked() || ptr.scroll.Unchecked() || ptr.dragging) continue;
    // What lies where the pointer went down now: a handler there takes the press as if it had
    // been there all along, pressed where the pointer went down and moved to where it is.
    // A finger that slid onto a handler from elsewhere is not offered to it.
    for (GameObject* o = Raycast(ptr.start); o; o = ParentOf(*o)) {
      if (EnabledOn<UISelectable>(*o)) break;  // no control is pressed by a resting finger
      if (UIPointerHandler* h = EnabledOn<UIPointerHandler>(*o)) {
        ptr.handler = MakeRef(h);
        h->OnPointerDown({id, ptr.start, ptr.start});
        if (ptr.last != ptr.start) h->OnPointerMove({id, ptr.last, ptr.start});
        break;
      }
    }
  }
}

float UIEventSystem::ReleaseSpeed(const Pointer& p) const {
  double now = engine_.time.unscaledTime;
  // The oldest position inside the window before the release.
  for (const auto& [t, x] : p.samples) {
    if (now - t > kSpeedWindow + 1e-6) continue;
    if (now - t < 1e-6) break;
    return static_cast<float>((p.last.x - x) / (now - t));
  }
  return 0.0f;
}

void UIEventSystem::PointerUp(const PointerEvent& e, bool cancelled) {
  auto it = pointers_.find(e.pointerId);
  if (it == pointers_.end()) return;
  if (!cancelled && e.position != it->second.last) PointerMove({PointerPhase::Move, e.pointerId, e.position});
  Pointer ptr = std::move(it->second);
  pointers_.erase(it);
  if (UIPointerHandler* h = ptr.handler.Get()) h->OnPointerUp({e.pointerId, e.position, ptr.start});
  if (UIScrollSnap* snap = ptr.scroll.Get(); snap && ptr.dragging) snap->EndDrag(ReleaseSpeed(ptr));
  if (UISelectable* s = ptr.pressed.Get()) {
    s->OnPointerUp();
    // A click: released over the control it went down on, and no scene on its way in.
    if (!cancelled && !engine_.SceneLoadPending() && s->IsActiveAndEnabled() && Reaches(e.position, s->gameObject()))
      s->OnPointerClick();
  }
}

// ---------------------------------------------------------------- Focus

bool UIEventSystem::CanFocus(const UISelectable& s) const {
  if (!s.gameObject().IsLive() || !s.navigable || !s.IsActiveAndEnabled() || s.IsRemoved() || !s.IsInteractable()) return false;
  const GameObject& o = s.gameObject();
  Vec2 c = CenterOf(o);
  if (!kScreen.Contains(c)) return false;
  // Hidden under a canvas group that lets pointers through, or faded out, or covered by
  // something drawn over its centre: not where the player is looking.
  for (const GameObject* a = &o; a; a = ParentOf(*a))
    for (UICanvasGroup* g : a->GetBehaviours<UICanvasGroup>())
      if (g->enabled() && (g->alpha <= 0.0f || !g->blocksRaycasts)) return false;
  GameObject* hit = Raycast(c);
  return !hit || IsWithin(hit, o) || IsWithin(&o, *hit);
}

void UIEventSystem::SetFocus(UISelectable* s) {
  focus_ = s ? MakeRef(s) : Ref<UISelectable>{};
  if (s) focusCenter_ = CenterOf(s->gameObject());
}

UISelectable* UIEventSystem::StartingControl() const {
  // The controls in draw order; the topmost tree that has one holds the screen in front.
  std::vector<UISelectable*> ordered;
  std::vector<GameObject*> roots = Roots();
  for (auto r = roots.rbegin(); r != roots.rend() && ordered.empty(); ++r)
    for (UISelectable* s : (*r)->GetBehavioursInChildren<UISelectable>())
      if (CanFocus(*s)) ordered.push_back(s);
  for (UISelectable* s : ordered)
    if (s->firstSelected) return s;
  return ordered.empty() ? nullptr : ordered.front();
}

UISelectable* UIEventSystem::NearestTo(Vec2 point, const UISelectable* except) const {
  UISelectable* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (UISelectable* s : selectables_.Items()) {
    if (s == except || !s->fallbackFocus || !CanFocus(*s)) continue;
    float d = Vec2::Distance(CenterOf(s->gameObject()), point);
    if (d < bestDistance) {
      bestDistance = d;
      best = s;
    }
  }
  return best;
}

void UIEventSystem::KeepFocusVisible() {
  if (!focus_.Get()) {
    // Removed (its screen closed): the next screen starts afresh at the next key press.
    if (focus_.Unchecked()) focus_ = {};
    openers_.clear();
    return;
  }
  UISelectable* f = focus_.Get();
  if (CanFocus(*f)) {
    focusCenter_ = CenterOf(f->gameObject());
    return;
  }
  // On its way out with its screen (removed at the end of this frame): the next screen starts
  // afresh at the next key press, on its own first control, not on whatever lies nearest.
  if (f->IsRemoved() || !f->gameObject().IsLive() || f->gameObject().IsRemoved()) {
    focus_ = {};
    openers_.clear();
    return;
  }
  const bool covered = f->gameObject().ActiveInHierarchy() && f->IsActiveAndEnabled() && f->IsInteractable() &&
                       f->navigable && kScreen.Contains(CenterOf(f->gameObject()));
  if (covered) {
    // A panel opened over it: the focus goes into the panel, and comes back here when the
    // panel closes.
    if (openers_.empty() || openers_.back().Get() != f) openers_.push_back(MakeRef(f));
    UISelectable* next = NearestTo(focusCenter_, f);
    focus_ = next ? MakeRef(next) : Ref<UISelectable>{};
    if (next) focusCenter_ = CenterOf(next->gameObject());
    return;
  }
  // Hidden or disabled (its panel closed, or the control itself went away): back to the
  // control that opened the panel when it can be seen again, else a harmless neighbour.
  while (!openers_.empty()) {
    UISelectable* opener = openers_.back().Get();
    openers_.pop_back();
    if (opener && CanFocus(*opener)) {
      SetFocus(opener);
      return;
    }
  }
  UISelectable* next = NearestTo(focusCenter_, f);
  focus_ = next ? MakeRef(next) : Ref<UISelectable>{};
  if (next) focusCenter_ = CenterOf(next->gameObject());
}

void UIEventSystem::Navigate(Direction d) {
  UISelectable* f = focus_.Get();
  if (!f || !CanFocus(*f)) {
    SetFocus(StartingControl());
    return;
  }
  if ((d == kLeft || d == kRight) && f->OnNavigateSideways(d == kLeft ? -1 : 1)) return;
  static constexpr Vec2 kDir[kDirections] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  Vec2 dir = kDir[d];
  Vec2 from = CenterOf(f->gameObject());
  // Within 45 degrees of the direction first; only when nothing lies there, anything on that
  // side. Straight ahead beats off to the side: a control in the same row or column wins over
  // a nearer one diagonally.
  UISelectable* best = nullptr;
  for (bool cone : {true, false}) {
    float bestScore = std::numeric_limits<float>::max();
    for (UISelectable* s : selectables_.Items()) {
      if (s == f || !CanFocus(*s)) continue;
      Vec2 v = CenterOf(s->gameObject()) - from;
      float along = Vec2::Dot(v, dir);
      float across = std::fabs(v.x * dir.y - v.y * dir.x);
      if (along < 1.0f || (cone && across > along)) continue;
      float score = along + 2.0f * across;
      if (score < bestScore) {
        bestScore = score;
        best = s;
      }
    }
    if (best) break;
  }
  if (best) SetFocus(best);
}

void UIEventSystem::Submit() {
  if (engine_.SceneLoadPending()) return;
  UISelectable* f = focus_.Get();
  if (f && CanFocus(*f)) f->OnSubmit();
}

void UIEventSystem::Back() {
  if (engine_.SceneLoadPending()) return;
  UIBackHandler* top = nullptr;
  int topOrder = 0;
  uint64_t topSequence = 0;
  for (UIBackHandler* b : backHandlers_.Items()) {
    const UICanvas* canvas = nullptr;
    for (const GameObject* a = &b->gameObject(); a; a = ParentOf(*a))
      if (const UICanvas* c = a->GetBehaviour<UICanvas>()) canvas = c;
    int order = canvas ? canvas->sortingOrder : 0;
    uint64_t sequence = b->registrySlot_.sequence;
    if (!top || order > topOrder || (order == topOrder && sequence > topSequence)) {
      top = b;
      topOrder = order;
      topSequence = sequence;
    }
  }
  if (top) top->onBack.Invoke();
}

// ---------------------------------------------------------------- The input phase

void UIEventSystem::ReadNavigation() {
  InputSystem& input = engine_.Module<InputSystem>();
  auto held = [&](const std::vector<InputControl>& controls) {
    for (size_t i = 0; i < input.DeviceCount(); ++i) {
      InputDevice* d = input.DeviceAt(i);
      // The on-screen stick and buttons steer the player, never the focus.
      if (d->onScreen) continue;
      for (const InputControl& c : controls)
        if (c.layout == d->layout() && d->Read(c).Magnitude() >= kStickPress) return true;
    }
    return false;
  };
  const double now = engine_.time.unscaledTime;
  for (int d = 0; d < kDirections; ++d) {
    bool h = held(directionControls_[d]);
    if (h && !held_[d]) {
      repeatAt_[d] = now + kRepeatDelay;
      Navigate(static_cast<Direction>(d));
    } else if (h && now + 1e-9 >= repeatAt_[d]) {
      repeatAt_[d] = now + kRepeatPeriod;
      Navigate(static_cast<Direction>(d));
    }
    held_[d] = h;
  }
  bool submit = held(submitControls_);
  if (submit && !submitHeld_) Submit();
  submitHeld_ = submit;
  bool back = held(backControls_);
  if (back && !backHeld_) Back();
  backHeld_ = back;
}

void UIEventSystem::OnFrameBegin() {
  // Pointers held by handlers that went away let go, so a hidden joystick holds no finger.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    UIPointerHandler* h = it->second.handler.Get();
    if (it->second.handler.Unchecked() && (!h || !h->IsActiveAndEnabled())) {
      if (h) h->OnPointerUp({it->first, it->second.last, it->second.start});
      it = pointers_.erase(it);
      continue;
    }
    ++it;
  }
  OfferRestingPointers();
  KeepFocusVisible();
  ReadNavigation();
}

// ---------------------------------------------------------------- Drawing

void UIEventSystem::ApplyTints() {
  for (UISelectable* s : selectables_.Items()) s->ApplyTint();
}

void UIEventSystem::DrawFocusFrame(DrawList& list, const FrameView& view) const {
  UISelectable* f = focus_.Get();
  if (!f || !f->IsActiveAndEnabled()) return;
  Rect r = UISystem::RectOf(f->gameObject());
  const float w = kFocusFrameWidth;
  Vec2 topLeft = view.ScreenToTarget({r.x - w, r.y + r.height + w});
  float x = topLeft.x, y = topLeft.y, width = r.width + 2 * w, height = r.height + 2 * w;
  Color c = Color::Hex(kFocusFrameColor);
  list.AddRect(x, y, width, w, c);
  list.AddRect(x, y + height - w, width, w, c);
  list.AddRect(x, y + w, w, height - 2 * w, c);
  list.AddRect(x + width - w, y + w, w, height - 2 * w, c);
}

}  // namespace engine
