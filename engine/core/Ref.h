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

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& p) : ptr_(p) {}
  template <class U>
  Ref(const Ref<U>& o) : ptr_(o.Weak()) {}

  // The target, or nullptr when it was removed or freed.
  T* Get() const {
    if (ptr_.expired()) return nullptr;
    T* raw = ptr_.lock().get();
    if (!raw || static_cast<const Lifetime*>(raw)->IsRemoved()) return nullptr;
    return raw;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { ptr_.reset(); }
  const std::weak_ptr<T>& Weak() const { return ptr_; }

 private:
  std::weak_ptr<T> ptr_;
};

}  // namespace engine
