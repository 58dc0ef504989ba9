#pragma once
// A reference to an object or behaviour kept across frames. It knows when its target is gone:
// removed (at once, at the end of the frame or after a delay) or freed.
#include <memory>

namespace engine {

// Everything a Ref can point to derives from this: it carries the removed flag.
class Lifetime {
 public:
  virtual ~Lifetime() = default;
  bool IsRemoved() const { return removed_; }

 protected:
  friend class Engine;
  friend class GameObject;
  bool removed_ = false;
};

// Counts the references copied while it lives (on this thread), so that a spawn can tell
// whether a behaviour's reference list (VisitRefs) names all that its copy took over. A spawn
// sets one up for the copy of each behaviour; tests use it to compare a class's references
// with its list.
class RefCopyCount {
 public:
  RefCopyCount() : previous_(current_) { current_ = this; }
  ~RefCopyCount() { current_ = previous_; }
  RefCopyCount(const RefCopyCount&) = delete;
  RefCopyCount& operator=(const RefCopyCount&) = delete;
  // References copied, and those of them that held a target.
  int Copied() const { return copied_; }
  int Held() const { return held_; }
  static void Count(bool held) {
    if (!current_) return;
    ++current_->copied_;
    if (held) ++current_->held_;
  }

 private:
  static inline thread_local RefCopyCount* current_ = nullptr;
  RefCopyCount* previous_;
  int copied_ = 0;
  int held_ = 0;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& p) : ptr_(p), raw_(p.get()) {}
  Ref(const Ref& o) : ptr_(o.ptr_), raw_(o.raw_) { RefCopyCount::Count(!ptr_.expired()); }
  Ref(Ref&&) noexcept = default;
  Ref& operator=(const Ref&) = default;
  Ref& operator=(Ref&&) noexcept = default;
  template <class U>
  Ref(const Ref<U>& o) : ptr_(o.Weak()), raw_(o.Unchecked()) {
    RefCopyCount::Count(!ptr_.expired());
  }

  // The target, or nullptr when it was removed or freed. Everything runs on the main thread,
  // so a target that has not expired is still there: the check reads the count and takes no
  // lock, which matters for the references read on every physics step.
  T* Get() const {
    if (!raw_ || ptr_.expired()) return nullptr;
    if (static_cast<const Lifetime*>(raw_)->IsRemoved()) return nullptr;
    return raw_;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() {
    ptr_.reset();
    raw_ = nullptr;
  }
  const std::weak_ptr<T>& Weak() const { return ptr_; }
  // The pointer as it was stored, whether or not its target is still there (conversions only).
  T* Unchecked() const { return raw_; }

 private:
  std::weak_ptr<T> ptr_;
  T* raw_ = nullptr;
};

}  // namespace engine
