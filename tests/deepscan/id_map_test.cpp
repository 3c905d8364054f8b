// The row-id map against the standard library's, over a random sequence of
// additions and lookups with ids of every sign and size.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "deepscan/id_map.h"

namespace {

using cdv::deep::IdMap;
using cdv::deep::IdSet;

// Over 200000 steps, each id goes into IdMap and std::unordered_map, and the test compares what
// emplace reports, bumps every third id through operator[] and probes a random id. At the end it
// checks size, values, and that iteration follows first-insertion order.
TEST(IdMap, AgreesWithAStandardMap) {
  std::mt19937_64 rng(7);
  IdMap<int64_t> map;
  std::unordered_map<int64_t, int64_t> expected;
  std::vector<int64_t> order;
  const int64_t edges[] = {0, -1, 1, INT64_MIN, INT64_MAX, int64_t{1} << 40, -(int64_t{1} << 40)};
  for (int i = 0; i < 200000; ++i) {
    // Mostly small dense ids, as raw contacts have, some anywhere.
    const int64_t id = i % 97 == 0  ? edges[(i / 97) % 7]
                       : i % 5 == 0 ? static_cast<int64_t>(rng())
                                    : int64_t(rng() % 50000);
    const int64_t value = static_cast<int64_t>(rng());
    const bool added = map.emplace(id, value).second;
    const bool expectedAdded = expected.emplace(id, value).second;
    ASSERT_EQ(added, expectedAdded) << id;
    if (added) order.push_back(id);
    if (i % 3 == 0) map[id] += 1, expected[id] += 1;
    // Probes reach 59999, past the dense range, so misses are checked as well as hits.
    const int64_t probe = static_cast<int64_t>(rng() % 60000);
    ASSERT_EQ(map.count(probe), expected.count(probe)) << probe;
  }
  ASSERT_EQ(map.size(), expected.size());
  size_t k = 0;
  for (const auto& [id, value] : map) {
    ASSERT_EQ(id, order[k++]) << "entries keep the order they were added in";
    ASSERT_EQ(value, expected.at(id));
  }
}

TEST(IdMap, ValuesStayWhereTheyAreAsTheMapGrows) {
  IdMap<std::string> map;
  std::string* first = &map[42];
  *first = "kept";
  // Multiples of 7919 never equal 42, so each call adds a key, and the first value's address must
  // survive the growth.
  for (int64_t id = 0; id < 10000; ++id) map[id * 7919];
  EXPECT_EQ(first, &map.find(42)->second);
  EXPECT_EQ(*first, "kept");
  EXPECT_EQ(map.find(-5), nullptr);
}

TEST(IdSet, InsertsEachIdOnce) {
  IdSet set;
  EXPECT_TRUE(set.insert(3));
  EXPECT_FALSE(set.insert(3));
  EXPECT_TRUE(set.insert(0));
  EXPECT_TRUE(set.insert(-3));
  std::vector<int64_t> ids;
  for (int64_t id : set) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int64_t>{3, 0, -3}));
  EXPECT_EQ(set.count(0), 1u);
  EXPECT_EQ(set.count(4), 0u);
}

}  // namespace
