#include "engine/core/worker_pool.h"

#include <algorithm>

namespace myrmex {
namespace {

// Chunks per lane: a few, so that a lane that drew costly items is not left running alone.
constexpr size_t kChunksPerLane = 4;

}  // namespace

WorkerPool::WorkerPool() : WorkerPool(default_workers()) {}

WorkerPool::WorkerPool(int workers) : workers_(std::max(workers, 0)) {}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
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
  const size_t wanted =
      (count + std::max<size_t>(min_chunk, 1) - 1) / std::max<size_t>(min_chunk, 1);
  const size_t chunks = std::min(wanted, static_cast<size_t>(lanes()) * kChunksPerLane);
  std::unique_lock busy(busy_, std::try_to_lock);
  if (workers_ == 0 || chunks <= 1 || !busy.owns_lock()) {
    body.call(body.fn, 0, count, 0);
    return;
  }
  if (threads_.empty()) start();
  Job job;
  job.body = body;
  job.count = count;
  job.chunk = (count + chunks - 1) / chunks;
  job.chunks = (count + job.chunk - 1) / job.chunk;
  {
    std::lock_guard lock(mutex_);
    job_ = &job;
    ++generation_;
  }
  wake_.notify_all();
  run_chunks(job, 0);
  {
    // Every chunk is taken; the workers still inside finish theirs. One that wakes later finds
    // no job.
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return job.active == 0; });
    job_ = nullptr;
  }
  if (job.error) std::rethrow_exception(job.error);
}

void WorkerPool::run_chunks(Job& job, int lane) {
  for (;;) {
    const size_t c = job.next.fetch_add(1, std::memory_order_relaxed);
    if (c >= job.chunks) return;
    const size_t begin = c * job.chunk;
    const size_t end = std::min(begin + job.chunk, job.count);
    try {
      job.body.call(job.body.fn, begin, end, lane);
    } catch (...) {
      // The rest is not started.
      job.next.store(job.chunks, std::memory_order_relaxed);
      std::lock_guard lock(mutex_);
      if (!job.error) job.error = std::current_exception();
      return;
    }
  }
}

void WorkerPool::work(int lane) {
  uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    Job* job = job_;
    if (!job) continue;
    ++job->active;
    lock.unlock();
    run_chunks(*job, lane);
    lock.lock();
    if (--job->active == 0) done_.notify_one();
  }
}

}  // namespace myrmex
