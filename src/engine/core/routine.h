#pragma once
// Timed routines as C++20 coroutines: `co_await wait_seconds(2.f);` suspends until that much
// game time has passed; `co_await next_frame();` until the next frame. A routine runs at once up
// to its first wait; later parts resume after the frame's updates, in start order.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace myrmex {

using RoutineId = uint64_t;

class Routine {
 public:
  struct promise_type {
    double wait_seconds = 0.0;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_{};
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept {
    handle.promise().wait_seconds = seconds;
  }
  void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(double seconds) {
  return {seconds};
}
inline WaitSeconds next_frame() {
  return {0.0};
}

}  // namespace myrmex
