#pragma once
// How the crowd's passes share their agents among the worker pool's lanes, for the
// nav_crowd*.cpp files only.

#include "engine/core/worker_pool.h"
#include "engine/navigation/nav_crowd.h"

namespace myrmex::nav {

// Fewer agents than this are not worth handing to another lane: as many as a chunk of steering
// takes in the time a lane needs to join, and of the passes that do little per agent (the
// acceleration, the overlap push), more.
inline constexpr size_t kAgentsPerChunk = 64;
inline constexpr size_t kLightAgentsPerChunk = 512;

template <class Fn>
void Crowd::for_each_item(size_t count, Fn&& fn, size_t per_chunk) {
  auto run = [&](size_t begin, size_t end, int lane) {
    Lane& l = lanes_[static_cast<size_t>(lane)];
    for (size_t k = begin; k < end; ++k) fn(k, l);
  };
  if (pool_)
    pool_->parallel_for(count, run, per_chunk);
  else
    run(0, count, 0);
}

}  // namespace myrmex::nav
