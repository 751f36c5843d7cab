// The fixed technology table: 41 technologies with their research cost, tier and prerequisites.
// It is compiled into the program; every lookup bounds the id and answers null / 0 / -1 outside it.
#pragma once

#include <cstdint>
#include <span>

struct TF_MANTechnology {
    std::int32_t textId;          // display name in the text table: always 10069 + id
    std::int32_t id;              // 0..40
    std::int32_t cost;            // research points
    std::int32_t prerequisiteCount;
    const std::int32_t* prerequisites;  // prerequisiteCount ids, in table order
    const char* name;             // internal short name
    std::int32_t level;           // tier 0..13
};

namespace MANTechnologies {

constexpr int kCount = 41;
// Stands for no technology wherever one is chosen automatically.
constexpr int kNone = 42;
constexpr int kFirstTextId = 10069;
// The atomic bomb technology that the treaty clause against its use requires.
constexpr int kAtomicBomb = 40;

bool IsValidId(int id);
// Null outside 0..40.
const TF_MANTechnology* GetRecord(int id);
// Empty outside 0..40.
const char* GetName(int id);
// -1 outside 0..40.
int GetLevel(int id);
// 0 outside 0..40.
int GetCost(int id);
// Empty outside 0..40.
std::span<const std::int32_t> GetPrerequisites(int id);
// Whether `prerequisite` is a direct prerequisite of id.
bool IsPrerequisiteOf(int prerequisite, int id);
// The news kind of a discovery: the named technologies have their own, every other one 29.
int GetDiscoveryNewsKind(int id);

}  // namespace MANTechnologies
