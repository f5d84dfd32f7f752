/*
 * Pins down how a slot pool hands out indices and generations. An index together with the
 * generation read after the insert makes an id, which stops matching once the slot is erased, even
 * when the index goes to another value. Freed slots are reused last in, first out before the pool
 * grows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/slot_pool.h"
#include "tests/support/assert_capture.h"

namespace {

using Pool = engine::SlotPool<std::string>;

TEST(SlotPool, StaleIdMissesAfterEraseAndReuse) {
  Pool pool;
  const uint32_t a = pool.insert("a");
  const uint32_t gen_a = pool.generation(a);
  EXPECT_NE(gen_a, 0u) << "a zero generation always reads as empty";
  ASSERT_NE(pool.find(a, gen_a), nullptr);
  EXPECT_EQ(*pool.find(a, gen_a), "a");
  pool.erase(a);
  EXPECT_EQ(pool.find(a, gen_a), nullptr);
  EXPECT_FALSE(pool.alive(a));
  EXPECT_EQ(pool[a], "") << "a free slot holds a default value";
  const uint32_t b = pool.insert("b");
  EXPECT_EQ(b, a) << "the freed slot is reused";
  EXPECT_EQ(pool.find(a, gen_a), nullptr) << "the old id does not reach the new occupant";
  EXPECT_EQ(*pool.find(b, pool.generation(b)), "b");
  // Generation 0 misses even while the slot is occupied, so a zeroed id never reaches a value.
  EXPECT_EQ(pool.find(b, 0), nullptr);
  EXPECT_EQ(pool.find(99, 1), nullptr) << "looking up an unknown index is a miss, not an error";
}

TEST(SlotPool, ReusesTheMostRecentlyFreedSlotFirst) {
  Pool pool;
  for (const char* s : {"0", "1", "2", "3"}) pool.insert(s);
  // Frees 1 and then 3, so the next inserts get 3 and then 1. With no free slot left, the third
  // grows the pool to index 4.
  pool.erase(1);
  pool.erase(3);
  EXPECT_EQ(pool.size(), 2u);
  EXPECT_EQ(pool.insert("x"), 3u);
  EXPECT_EQ(pool.insert("y"), 1u);
  EXPECT_EQ(pool.insert("z"), 4u);
  EXPECT_EQ(pool.slot_count(), 5u);
  EXPECT_EQ(pool.size(), 5u);
}

TEST(SlotPool, EraseDestroysTheValueOnceAndTwiceIsHarmless) {
  engine::SlotPool<std::shared_ptr<int>> pool;
  auto held = std::make_shared<int>(1);
  const uint32_t i = pool.insert(held);
  EXPECT_EQ(held.use_count(), 2);
  pool.erase(i);
  // The count drops at the erase itself, not when the slot is reused later.
  EXPECT_EQ(held.use_count(), 1);
  const uint32_t gen = pool.generation(i);
  // If the second erase put the slot on the free list again, two later inserts could share it.
  pool.erase(i);
  EXPECT_EQ(pool.generation(i), gen) << "erasing a free slot changes nothing";
  EXPECT_EQ(pool.size(), 0u);
}

TEST(SlotPool, ForEachVisitsLiveEntriesInIndexOrder) {
  Pool pool;
  for (const char* s : {"a", "b", "c", "d"}) pool.insert(s);
  pool.erase(0);
  pool.erase(2);
  std::vector<std::pair<uint32_t, std::string>> seen;
  pool.for_each([&](uint32_t i, std::string& v) { seen.emplace_back(i, v); });
  EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, std::string>>{{1, "b"}, {3, "d"}}));
}

TEST(SlotPool, IndexPastTheEndIsAProgrammerError) {
  // While this guard lives, a failed assertion throws AssertFailed, which lets EXPECT_THROW
  // observe it.
  sky_test::ThrowOnAssert guard;
  Pool pool;
  pool.insert("a");
  EXPECT_THROW(pool[1], sky_test::AssertFailed);
  EXPECT_THROW(pool.erase(5), sky_test::AssertFailed);
  EXPECT_THROW(pool.generation(2), sky_test::AssertFailed);
}

}  // namespace
