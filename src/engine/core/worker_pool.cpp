#include "engine/core/worker_pool.h"

#include <algorithm>
#include <utility>

namespace myrmex {
namespace {

// Chunks per lane: a few, so that a lane that drew costly items is not left running alone.
constexpr size_t kChunksPerLane = 4;
// How often the caller looks for the workers to finish before it sleeps: they mostly do within
// microseconds, sooner than a sleeping thread wakes.
constexpr int kFinishLooks = 64;

}  // namespace

WorkerPool::WorkerPool() : WorkerPool(default_workers()) {}

WorkerPool::WorkerPool(int workers) : workers_(std::max(workers, 0)) {}

WorkerPool::~WorkerPool() {
  stopping_.store(true);
  generation_.fetch_add(1);
  generation_.notify_all();
  for (std::thread& t : threads_) t.join();
}

int WorkerPool::default_workers() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, 4);
}

// The threads start with the first loop worth sharing: a scene that never asks keeps none.
void WorkerPool::start() {
  threads_.reserve(static_cast<size_t>(workers_));
  for (int lane = 1; lane <= workers_; ++lane) threads_.emplace_back([this, lane] { work(lane); });
}

void WorkerPool::run(size_t count, size_t min_chunk, Body body) {
  if (count == 0) return;
  const size_t grain = std::max<size_t>(min_chunk, 1);
  const size_t chunks =
      std::min((count + grain - 1) / grain, static_cast<size_t>(lanes()) * kChunksPerLane);
  if (workers_ == 0 || chunks <= 1 || busy_.exchange(true)) {
    body.call(body.fn, 0, count, 0);
    return;
  }
  struct Done {
    std::atomic<bool>& busy;
    ~Done() { busy.store(false); }
  } done{busy_};
  if (threads_.empty()) start();
  body_ = body;
  count_ = count;
  chunk_ = (count + chunks - 1) / chunks;
  chunks_ = (count + chunk_ - 1) / chunk_;
  next_.store(0, std::memory_order_relaxed);
  open_.store(true);
  generation_.fetch_add(1);
  generation_.notify_all();
  run_chunks(0);
  // Every chunk is taken; the workers still inside finish theirs.
  open_.store(false);
  for (int look = 0; look < kFinishLooks && active_.load() != 0; ++look) std::this_thread::yield();
  for (int inside = active_.load(); inside != 0; inside = active_.load()) active_.wait(inside);
  std::exception_ptr error = std::exchange(error_, nullptr);
  if (error) std::rethrow_exception(error);
}

void WorkerPool::run_chunks(int lane) {
  for (;;) {
    const size_t c = next_.fetch_add(1, std::memory_order_relaxed);
    if (c >= chunks_) return;
    const size_t begin = c * chunk_;
    const size_t end = std::min(begin + chunk_, count_);
    try {
      body_.call(body_.fn, begin, end, lane);
    } catch (...) {
      // The rest is not started.
      next_.store(chunks_, std::memory_order_relaxed);
      std::lock_guard lock(error_mutex_);
      if (!error_) error_ = std::current_exception();
      return;
    }
  }
}

void WorkerPool::work(int lane) {
  uint32_t seen = 0;
  for (;;) {
    generation_.wait(seen);
    seen = generation_.load();
    if (stopping_.load()) return;
    active_.fetch_add(1);
    if (open_.load()) run_chunks(lane);
    if (active_.fetch_sub(1) == 1) active_.notify_all();
  }
}

}  // namespace myrmex
