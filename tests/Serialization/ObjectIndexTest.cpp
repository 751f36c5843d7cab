// The archive's address index against a standard map under random inserts and erases.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "Serialization/ObjectIndex.h"

namespace {

// Runs the same operations on both containers and compares them after each step. The seed is
// fixed, so a failing step number can be reproduced.
TEST(ObjectIndexTest, AgreesWithAStandardMapThroughInsertsErasesAndClears) {
    std::mt19937 random(20261219u);
    // Addresses close together, as objects in one array are: their probe runs collide.
    std::vector<char> arena(1 << 16);
    CObjectIndex index;
    std::unordered_map<const void*, std::uint32_t> reference;
    // Null is a valid key with the value 0, so Find must return a pointer to that 0 and not a null
    // pointer.
    index.Insert(nullptr, 0);
    reference.emplace(nullptr, 0);
    for (int step = 0; step < 200000; ++step) {
        // Picks one of 4096 addresses, 16 bytes apart, so keys return often enough to be erased
        // and inserted again.
        const void* key = &arena[(random() % 4096) * 16];
        const int action = static_cast<int>(random() % 10);
        if (action < 6) {
            if (reference.find(key) == reference.end()) {
                index.Insert(key, static_cast<std::uint32_t>(step));
                reference.emplace(key, static_cast<std::uint32_t>(step));
            }
        } else if (action < 9) {
            // The key may be absent, in which case Erase must change nothing.
            index.Erase(key);
            reference.erase(key);
        } else if (step % 50000 == 49999) {
            index.Clear();
            reference.clear();
        }
        const std::uint32_t* found = index.Find(key);
        const auto expected = reference.find(key);
        ASSERT_EQ(found != nullptr, expected != reference.end()) << "step " << step;
        if (found) { ASSERT_EQ(*found, expected->second); }
        ASSERT_EQ(index.Size(), reference.size());
    }
    for (const auto& [key, value] : reference) {
        const std::uint32_t* found = index.Find(key);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, value);
    }
}

}  // namespace
