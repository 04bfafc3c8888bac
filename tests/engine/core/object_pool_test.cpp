#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/object.h"

namespace myrmex {
namespace {

// Objects of several sizes (one beyond what the pools serve), each filled with its own byte.
struct Filled : Object {
  virtual void fill(uint8_t value) = 0;
  virtual bool holds(uint8_t value) const = 0;
};

template <size_t N>
struct FilledOf final : Filled {
  std::array<uint8_t, N> bytes{};
  void fill(uint8_t value) override { bytes.fill(value); }
  bool holds(uint8_t value) const override {
    for (uint8_t b : bytes)
      if (b != value) return false;
    return true;
  }
};

std::unique_ptr<Filled> make_filled(size_t kind) {
  switch (kind % 5) {
    case 0:
      return std::make_unique<FilledOf<1>>();
    case 1:
      return std::make_unique<FilledOf<24>>();
    case 2:
      return std::make_unique<FilledOf<200>>();
    case 3:
      return std::make_unique<FilledOf<1000>>();
    default:
      return std::make_unique<FilledOf<6000>>();
  }
}

TEST(ObjectPool, ObjectsOfEverySizeKeepTheirBytesThroughFreeingAndReuse) {
  std::vector<std::unique_ptr<Filled>> live;
  for (size_t i = 0; i < 600; ++i) {
    live.push_back(make_filled(i));
    live.back()->fill(static_cast<uint8_t>(i));
  }
  // Free every third, remembering where the freed ones lived, then fill the gaps again.
  std::set<const void*> freed;
  for (size_t i = 0; i < live.size(); i += 3) {
    freed.insert(live[i].get());
    live[i].reset();
  }
  size_t reused = 0;
  for (size_t i = 0; i < live.size(); i += 3) {
    live[i] = make_filled(i);
    live[i]->fill(static_cast<uint8_t>(i + 7));
    reused += freed.count(live[i].get());
  }
  for (size_t i = 0; i < live.size(); ++i)
    EXPECT_TRUE(live[i]->holds(static_cast<uint8_t>(i % 3 == 0 ? i + 7 : i))) << "object " << i;
  // Freed places are taken again by objects of the same size, so memory does not grow.
  EXPECT_GE(reused, freed.size() * 4 / 5);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(ObjectPoolDeathTest, ReadingAFreedObjectIsCaught) {
  auto object = std::make_unique<FilledOf<64>>();
  const volatile uint8_t* inside = object->bytes.data();
  object.reset();
  EXPECT_DEATH((void)*inside, "use-after-poison");
}
#endif

}  // namespace
}  // namespace myrmex
