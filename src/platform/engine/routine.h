#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning Routine that
// awaits one of the waits below:
//
//   Routine Blink::flash() {
//     co_await WaitSeconds{0.5f};
//     co_await NextFrame{};
//     co_await WaitUntil{[this] { return ready; }};
//   }
//   ... startRoutine(flash());
//
// A routine runs synchronously up to its first wait when started. It belongs to the component
// that started it: it ends when that component becomes inactive or is destroyed, when stopped by
// its handle, or when the component stops all of its routines.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace qz {

struct WaitSeconds { float seconds; };      // scaled game time; stands still at time scale 0
struct WaitRealSeconds { float seconds; };  // unscaled time
struct NextFrame {};                         // resumes in the next frame's routine step
struct EndOfFrame {};                        // resumes at the end of this frame
struct NextFixedStep {};                     // resumes after the next physics step
struct WaitUntil { std::function<bool()> condition; };
struct WaitWhile { std::function<bool()> condition; };

class Routine;

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// What a suspended routine is waiting for.
struct RoutineWait {
  enum class Kind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, FixedStep, Until, While, Child };
  Kind kind = Kind::None;
  float seconds = 0.f;
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type {
    // Frames come from a pool of reused blocks: a routine started now and then (a car's jump
    // back, a button's cool-down) does not reach the heap once its size has been seen.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    template <typename W>
    std::suspend_always await_transform(W w) {
      wait = RoutineWait{};
      using D = std::decay_t<W>;
      if constexpr (std::is_same_v<D, WaitSeconds>) {
        wait.kind = RoutineWait::Kind::Seconds;
        wait.seconds = w.seconds;
      } else if constexpr (std::is_same_v<D, WaitRealSeconds>) {
        wait.kind = RoutineWait::Kind::RealSeconds;
        wait.seconds = w.seconds;
      } else if constexpr (std::is_same_v<D, NextFrame>) {
        wait.kind = RoutineWait::Kind::NextFrame;
      } else if constexpr (std::is_same_v<D, EndOfFrame>) {
        wait.kind = RoutineWait::Kind::EndOfFrame;
      } else if constexpr (std::is_same_v<D, NextFixedStep>) {
        wait.kind = RoutineWait::Kind::FixedStep;
      } else if constexpr (std::is_same_v<D, WaitUntil>) {
        wait.kind = RoutineWait::Kind::Until;
        wait.condition = std::move(w.condition);
      } else if constexpr (std::is_same_v<D, WaitWhile>) {
        wait.kind = RoutineWait::Kind::While;
        wait.condition = std::move(w.condition);
      } else {
        static_assert(sizeof(D) == 0, "not a routine wait");
      }
      return {};
    }
    // Awaiting another routine runs it as a child and resumes when it has finished.
    std::suspend_always await_transform(Routine&& child) {
      wait = RoutineWait{};
      wait.kind = RoutineWait::Kind::Child;
      pendingChild = std::exchange(child.handle_, {});
      return {};
    }
    std::coroutine_handle<promise_type> pendingChild;
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { destroy(); }

  // Hands the coroutine frame to the scheduler.
  std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace qz
