/*
 * Runs loops through WorkerPool::parallel_for and checks that they cover their range, keep lanes
 * exclusive, pass on exceptions and can be nested. Loop bodies run on several threads, so they
 * write only to atomics or under a lock. The results are read after parallel_for returns, which
 * relies on it waiting for its chunks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/worker_pool.h"

namespace myrmex {
namespace {

TEST(WorkerPool, VisitsEveryIndexOnceInContiguousChunks) {
  // With 0 workers the calling thread has to do the whole loop itself.
  for (const int workers : {0, 1, 3, 7}) {
    WorkerPool pool(workers);
    // 0 items must not call the body at all, as an empty range counts as bad; 100003 leaves a
    // remainder of 3 when divided by 16.
    for (const size_t count : {0u, 1u, 2u, 5u, 64u, 1000u, 100'003u}) {
      for (const size_t min_chunk : {1u, 16u}) {
        SCOPED_TRACE(testing::Message() << workers << " workers, " << count << " items, chunks of "
                                        << min_chunk << "+");
        // One counter for each index: a skipped index stays at 0 and one handed out twice reaches
        // 2.
        std::vector<std::atomic<int>> visits(count);
        std::atomic<bool> bad_range{false};
        std::atomic<bool> bad_lane{false};
        pool.parallel_for(
            count,
            [&](size_t begin, size_t end, int lane) {
              if (begin >= end || end > count) bad_range = true;
              if (lane < 0 || lane >= pool.lanes()) bad_lane = true;
              for (size_t i = begin; i < end; ++i) ++visits[i];
            },
            min_chunk);
        EXPECT_FALSE(bad_range);
        EXPECT_FALSE(bad_lane);
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(visits[i], 1) << "index " << i;
      }
    }
  }
}

TEST(WorkerPool, SharesTheWorkAndNeverRunsTwoChunksOnOneLane) {
  WorkerPool pool(3);
  std::vector<std::atomic<int>> inside(static_cast<size_t>(pool.lanes()));
  std::atomic<bool> overlapped{false};
  std::mutex m;
  std::set<std::thread::id> threads;
  for (int round = 0; round < 20; ++round) {
    pool.parallel_for(64, [&](size_t, size_t, int lane) {
      auto& here = inside[static_cast<size_t>(lane)];
      // A second chunk entering the same lane before the first leaves would raise the counter to
      // 2.
      if (++here != 1) overlapped = true;
      {
        std::lock_guard lock(m);
        threads.insert(std::this_thread::get_id());
      }
      // Holding each chunk for a while gives the other threads time to take a share and makes an
      // overlap visible.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      --here;
    });
  }
  EXPECT_FALSE(overlapped);
  EXPECT_GT(threads.size(), 1u);
  // Three workers and the caller, who also takes chunks, make at most 4 threads.
  EXPECT_LE(threads.size(), 4u);
}

TEST(WorkerPool, RethrowsOnTheCallerAndStaysUsable) {
  for (const int workers : {0, 3}) {
    WorkerPool pool(workers);
    EXPECT_THROW(pool.parallel_for(1000,
                                   [&](size_t begin, size_t end) {
                                     // Exactly one chunk contains index 500, however the range is
                                     // split, so there is one throw.
                                     if (begin <= 500 && 500 < end) throw std::runtime_error("x");
                                   }),
                 std::runtime_error);
    std::atomic<size_t> sum{0};
    pool.parallel_for(1000, [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) sum += i;
    });
    // 0 + 1 + ... + 999 = 499500; a pool left stuck by the exception would not get here.
    EXPECT_EQ(sum, 999u * 1000u / 2u);
  }
}

TEST(WorkerPool, ALoopInsideALoopRunsInline) {
  WorkerPool pool(3);
  std::atomic<size_t> visited{0};
  // The inner loop starts on a lane that is still busy with the outer one, so waiting for free
  // lanes could block forever. 8 outer items times 100 inner ones give 800.
  pool.parallel_for(8, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
      pool.parallel_for(100, [&](size_t b, size_t e, int) { visited += e - b; });
  });
  EXPECT_EQ(visited, 800u);
}

}  // namespace
}  // namespace myrmex
