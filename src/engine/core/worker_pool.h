#pragma once
// WorkerPool: a few threads that share out the items of a loop. For engine internals whose items
// are independent of each other; game logic stays on the scene's thread. A scene gets the pool
// from its services, so that every system of a scene shares the same threads.
//
// parallel_for(count, fn) cuts [0, count) into contiguous chunks and calls fn(begin, end) — or
// fn(begin, end, lane) — for each, on the workers and on the calling thread, and returns when all
// are done. `lane` is 0 on the calling thread and 1..workers() on the workers: never two chunks
// at once on one lane, so a lane may own scratch. Which lane runs which chunk varies from call to
// call. The first exception thrown is rethrown on the caller once every chunk has stopped.
// A call made while the pool is busy (from inside a chunk) runs inline, as lane 0 of its own:
// lane scratch belongs to the outermost loop.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace myrmex {

// Scratch that lanes write while a loop runs starts on a cache line of its own: two lanes whose
// vectors share a line would pass it back and forth at every push.
inline constexpr size_t kLaneScratchAlign = 64;

class WorkerPool {
 public:
  // min(4, cores - 1) workers.
  WorkerPool();
  // 0 workers: every loop runs inline on the caller.
  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  static int default_workers();
  int workers() const { return workers_; }
  // The calling thread and the workers.
  int lanes() const { return workers_ + 1; }

  // `min_chunk`: fewer items than this per chunk are not worth handing to another thread.
  template <class Fn>
  void parallel_for(size_t count, Fn&& fn, size_t min_chunk = 1) {
    using F = std::remove_reference_t<Fn>;
    run(count, min_chunk, {&fn, [](void* f, size_t begin, size_t end, int lane) {
                             if constexpr (std::is_invocable_v<F&, size_t, size_t, int>)
                               (*static_cast<F*>(f))(begin, end, lane);
                             else
                               (*static_cast<F*>(f))(begin, end);
                           }});
  }

 private:
  struct Body {
    void* fn = nullptr;
    void (*call)(void*, size_t, size_t, int) = nullptr;
  };

  void run(size_t count, size_t min_chunk, Body body);
  void run_chunks(int lane);
  void work(int lane);
  void start();

  int workers_ = 0;
  std::vector<std::thread> threads_;
  std::atomic<bool> busy_{false};  // a loop is under way
  // The loop under way. Its fields are written only while no worker is inside it.
  Body body_;
  size_t count_ = 0;
  size_t chunk_ = 0;
  size_t chunks_ = 0;
  std::atomic<size_t> next_{0};  // the next chunk to take
  std::mutex error_mutex_;
  std::exception_ptr error_;
  // A worker counts itself in `active_` before it looks whether the loop is `open_`; the caller
  // closes the loop before it waits for `active_` to fall to 0. So once it has, no worker is in
  // the loop or will enter it.
  std::atomic<bool> open_{false};
  std::atomic<int> active_{0};
  std::atomic<uint32_t> generation_{0};  // the workers sleep on it between loops
  std::atomic<bool> stopping_{false};
};

}  // namespace myrmex
