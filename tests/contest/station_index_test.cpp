#include "contest/station_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace velmora {
namespace {

using Key = StationIndex::Key;

StationIndex::Entry EntryOf(const Key& key, std::uint32_t sequence) {
  return StationIndex::Entry{key, sequence, sequence * 7u, static_cast<std::int8_t>(sequence % 48)};
}

// The sequences of `key`'s entries, by looking at every one.
std::vector<std::uint32_t> SequencesOf(const StationIndex& index, const Key& key) {
  std::vector<std::uint32_t> found;
  index.AnyOf(key, [&](const StationIndex::Entry& entry) {
    found.push_back(entry.sequence);
    return false;
  });
  std::sort(found.begin(), found.end());
  return found;
}

// Keys whose probe starts in slot `slot` of a table of `slots`.
std::vector<Key> KeysHomedAt(std::size_t slot, std::size_t slots, std::size_t count) {
  std::vector<Key> keys;
  for (TextId call = 1; keys.size() < count; ++call) {
    const Key key{call, 2, 3};
    if ((StationIndex::HomeOf(key) & (slots - 1)) == slot) keys.push_back(key);
  }
  return keys;
}

// The classic fault of backward-shift deletion: a cluster that runs past
// the last slot into the first ones. Every entry must stay reachable after
// any one of the cluster is erased.
TEST(StationIndex, ErasingInAClusterThatWrapsRoundTheEndKeepsEveryEntryReachable) {
  const std::size_t slots = StationIndex().capacity();
  const std::vector<Key> atLast = KeysHomedAt(slots - 1, slots, 3);
  const std::vector<Key> atFirst = KeysHomedAt(0, slots, 2);
  const std::vector<Key> all = {atLast[0], atLast[1], atLast[2], atFirst[0], atFirst[1]};
  for (std::size_t erased = 0; erased < all.size(); ++erased) {
    StationIndex index;
    for (std::uint32_t at = 0; at < all.size(); ++at) index.Insert(EntryOf(all[at], at));
    ASSERT_EQ(index.capacity(), slots) << "the cluster must stay in the first table";
    index.Erase(all[erased], static_cast<std::uint32_t>(erased));
    EXPECT_EQ(index.size(), all.size() - 1);
    for (std::uint32_t at = 0; at < all.size(); ++at) {
      const std::vector<std::uint32_t> expected =
          at == erased ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{at};
      EXPECT_EQ(SequencesOf(index, all[at]), expected) << "erased " << erased << ", looking for " << at;
    }
  }
}

TEST(StationIndex, EntriesOfOneKeyAreFoundAndErasedOneByOne) {
  StationIndex index;
  const Key key{5, 6, 7}, other{5, 6, 8};
  for (std::uint32_t sequence : {3u, 9u, 4u}) index.Insert(EntryOf(key, sequence));
  index.Insert(EntryOf(other, 10));
  EXPECT_EQ(SequencesOf(index, key), (std::vector<std::uint32_t>{3, 4, 9}));
  EXPECT_TRUE(index.AnyOf(key, [](const StationIndex::Entry& e) { return e.round == 9; }));
  index.Erase(key, 4);
  index.Erase(key, 99);  // not there: nothing happens
  EXPECT_EQ(SequencesOf(index, key), (std::vector<std::uint32_t>{3, 9}));
  EXPECT_EQ(SequencesOf(index, other), (std::vector<std::uint32_t>{10}));
  index.Clear();
  EXPECT_EQ(index.size(), 0u);
  EXPECT_TRUE(SequencesOf(index, key).empty());
}

// Inserts and erases against a plain map, small enough that the table stays
// crowded and clusters often wrap, then large enough to grow it.
TEST(StationIndex, AgreesWithAPlainMapUnderRandomInsertAndErase) {
  for (const std::size_t limit : {std::size_t{30}, std::size_t{3000}}) {
    StationIndex index;
    std::multimap<std::uint64_t, std::uint32_t> plain;
    std::mt19937 random(static_cast<unsigned>(limit));
    auto keyOf = [](std::uint64_t packed) { return Key{static_cast<TextId>(packed), 1, 1}; };
    std::uint32_t sequence = 0;
    for (int step = 0; step < 20000; ++step) {
      const std::uint64_t packed = random() % 40;
      if (plain.size() < limit && random() % 2 == 0) {
        index.Insert(EntryOf(keyOf(packed), sequence));
        plain.emplace(packed, sequence++);
      } else if (!plain.empty()) {
        auto at = plain.begin();
        std::advance(at, static_cast<long>(random() % plain.size()));
        index.Erase(keyOf(at->first), at->second);
        plain.erase(at);
      }
      const std::uint64_t probe = random() % 40;
      std::vector<std::uint32_t> expected;
      for (auto [from, to] = plain.equal_range(probe); from != to; ++from) expected.push_back(from->second);
      std::sort(expected.begin(), expected.end());
      ASSERT_EQ(SequencesOf(index, keyOf(probe)), expected) << "step " << step;
      ASSERT_EQ(index.size(), plain.size());
    }
  }
}

}  // namespace
}  // namespace velmora
