#pragma once
// Members that need more than a plain copy when a behaviour is cloned. A behaviour's copy
// constructor is the compiler's: every field copies as it is, so a field added later copies
// without further code. The few members a clone must not share are wrapped in one of these.
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

// A member that stays with its behaviour: a copy (a spawned clone) starts from a default T
// instead, and assigning one to another leaves the target's value alone. For what every
// instance makes for itself: owned helpers, engine registrations, handles and ids.
template <class T>
class NotCloned {
 public:
  NotCloned() = default;
  NotCloned(T value) : value_(std::move(value)) {}
  NotCloned(const NotCloned&) {}
  NotCloned(NotCloned&&) noexcept = default;
  NotCloned& operator=(const NotCloned&) { return *this; }
  NotCloned& operator=(NotCloned&&) noexcept = default;
  NotCloned& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }

  T& get() { return value_; }
  const T& get() const { return value_; }
  operator T&() & { return value_; }
  operator const T&() const& { return value_; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  // Pointer-like values (owning or raw pointers) reach their pointee; others the value.
  auto operator->() { return Arrow(value_); }
  auto operator->() const { return Arrow(value_); }
  // For class types that test as true or false (owning pointers); plain values convert.
  explicit operator bool() const
    requires(std::is_class_v<T> && std::is_constructible_v<bool, const T&>)
  {
    return static_cast<bool>(value_);
  }

 private:
  template <class V>
  static auto Arrow(V& v) {
    if constexpr (requires { v.operator->(); })
      return v.operator->();
    else if constexpr (std::is_pointer_v<std::remove_const_t<V>>)
      return v;
    else
      return &v;
  }
  T value_{};
};

// An owning pointer whose copy owns a clone of the pointee (`T::Clone()` returning a
// std::unique_ptr), so each spawned copy of a behaviour gets its own.
template <class T>
class ClonePtr {
 public:
  ClonePtr() = default;
  ClonePtr(std::unique_ptr<T> p) : p_(std::move(p)) {}
  ClonePtr(const ClonePtr& o) : p_(o.p_ ? o.p_->Clone() : nullptr) {}
  ClonePtr(ClonePtr&&) noexcept = default;
  ClonePtr& operator=(const ClonePtr& o) {
    if (this != &o) p_ = o.p_ ? o.p_->Clone() : nullptr;
    return *this;
  }
  ClonePtr& operator=(ClonePtr&&) noexcept = default;
  ClonePtr& operator=(std::unique_ptr<T> p) {
    p_ = std::move(p);
    return *this;
  }

  T* get() const { return p_.get(); }
  T* operator->() const { return p_.get(); }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  std::unique_ptr<T> p_;
};

}  // namespace engine
