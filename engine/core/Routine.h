#pragma once
// Timed routines: C++20 coroutines owned by a behaviour and resumed by the frame loop.
//
//   Routine Blink() { while (true) { Toggle(); co_await Wait{0.5f}; } }
//   StartRoutine(Blink());
//
// Starting a routine runs it at once up to its first wait. `Wait{s}` resumes after s seconds
// of scaled game time, at the earliest the next frame; `WaitRealtime{s}` uses unscaled time;
// `NextFrame{}` resumes the next frame; awaiting another Routine runs it to its end first.
#include "engine/core/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct Wait {
  float seconds;
};
struct WaitRealtime {
  float seconds;
};
struct NextFrame {};
// Resumes on the first frame on which the predicate holds.
struct WaitUntil {
  std::function<bool()> predicate;
};

class Routine;
struct RoutineEntry;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind { None, Scaled, Realtime, Frame, Until };
  struct ChildAwaiter;

  struct promise_type {
    RoutineEntry* entry = nullptr;
    Handle parent;
    WaitKind waitKind = WaitKind::None;
    double wakeTime = 0.0;
    uint64_t resumeFrame = 0;  // the first frame (by frame count) on which it may resume
    std::function<bool()> until;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    struct SuspendAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(Handle) noexcept {}
      void await_resume() noexcept {}
    };
    SuspendAwaiter await_transform(Wait w);
    SuspendAwaiter await_transform(WaitRealtime w);
    SuspendAwaiter await_transform(NextFrame);
    SuspendAwaiter await_transform(WaitUntil w);

    ChildAwaiter await_transform(Routine&& child);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaiting a routine runs it inside the awaiting one until it ends.
struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() noexcept { return !child.handle_ || child.handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parentHandle) noexcept;
  void await_resume() noexcept {}
};

inline Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
  return ChildAwaiter{std::move(child)};
}

// The scheduler's record of one started routine.
struct RoutineEntry {
  Routine::Handle root;
  Routine::Handle leaf;  // the innermost routine currently running or waiting
  class Engine* engine = nullptr;
  uint64_t id = 0;
  bool finished = false;
};

}  // namespace engine
