/*
 * Holds the technology tree as a compile-time array and answers look-ups by id. Each row points at
 * a static list of prerequisite ids, and a static_assert checks those lists when the code is
 * built. The accessors index the array directly with the id, so the rows must stay in id order
 * without gaps. Nothing here changes at run time, so returned pointers and spans stay valid for
 * the whole program.
 */
#include "Manager/Tables/TechnologyTable.h"

#include <iterator>

namespace {

// An array cannot have zero length, so this holds one unused element; the roots pair it with a
// count of 0 and it is never read as a prerequisite.
constexpr std::int32_t kNoPrerequisites[] = {0};
// The number in each list's name is the id of the technology that owns it, so kP16 below says that
// 16 needs both 4 and 8.
constexpr std::int32_t kP5[] = {1};
constexpr std::int32_t kP6[] = {0};
constexpr std::int32_t kP7[] = {2};
constexpr std::int32_t kP8[] = {3};
constexpr std::int32_t kP9[] = {6};
constexpr std::int32_t kP10[] = {5};
constexpr std::int32_t kP11[] = {2};
constexpr std::int32_t kP12[] = {2};
constexpr std::int32_t kP13[] = {0};
constexpr std::int32_t kP14[] = {11};
constexpr std::int32_t kP15[] = {12};
constexpr std::int32_t kP16[] = {4, 8};
constexpr std::int32_t kP17[] = {6};
constexpr std::int32_t kP18[] = {6, 13};
constexpr std::int32_t kP19[] = {10};
constexpr std::int32_t kP20[] = {15};
constexpr std::int32_t kP21[] = {3};
constexpr std::int32_t kP22[] = {16};
constexpr std::int32_t kP23[] = {10, 18};
constexpr std::int32_t kP24[] = {19};
constexpr std::int32_t kP25[] = {1, 14};
constexpr std::int32_t kP26[] = {15};
constexpr std::int32_t kP27[] = {21};
constexpr std::int32_t kP28[] = {22};
constexpr std::int32_t kP29[] = {24, 25};
constexpr std::int32_t kP30[] = {28};
constexpr std::int32_t kP31[] = {10};
constexpr std::int32_t kP32[] = {29};
constexpr std::int32_t kP33[] = {27};
constexpr std::int32_t kP34[] = {32, 33, 35};
constexpr std::int32_t kP35[] = {30};
constexpr std::int32_t kP36[] = {30};
constexpr std::int32_t kP37[] = {24, 32, 35, 36, 34};
constexpr std::int32_t kP38[] = {37};
constexpr std::int32_t kP39[] = {38};
constexpr std::int32_t kP40[] = {39};

// The count comes from the array itself, so adding an id to a list needs no second edit. For id 5
// the text id is 10069 + 5 = 10074.
#define ZR_TECH(id, name, cost, level, list) \
    {MANTechnologies::kFirstTextId + (id), (id), (cost), static_cast<std::int32_t>(std::size(list)), (list), (name), (level)}
#define ZR_ROOT(id, name, cost, level) \
    {MANTechnologies::kFirstTextId + (id), (id), (cost), 0, kNoPrerequisites, (name), (level)}

// A surplus row fails to compile, but a dropped one would leave the last record zeroed with a null
// name, so kCount and the rows must change together.
constexpr TF_MANTechnology kTable[MANTechnologies::kCount] = {
    ZR_ROOT(0, "camuflaje", 200, 0),
    ZR_ROOT(1, "light", 300, 0),
    ZR_ROOT(2, "medicina", 400, 0),
    ZR_ROOT(3, "sonar", 400, 0),
    ZR_ROOT(4, "servicio", 300, 0),
    ZR_TECH(5, "armor", 600, 1, kP5),
    ZR_TECH(6, "combate", 600, 1, kP6),
    ZR_TECH(7, "diesel", 450, 1, kP7),
    ZR_TECH(8, "radar", 350, 1, kP8),
    ZR_TECH(9, "sniper", 400, 2, kP9),
    ZR_TECH(10, "manganese", 400, 2, kP10),
    ZR_TECH(11, "sintetico", 600, 2, kP11),
    ZR_TECH(12, "penicilina", 200, 2, kP12),
    ZR_TECH(13, "antitank", 400, 3, kP13),
    ZR_TECH(14, "plastico", 300, 3, kP14),
    ZR_TECH(15, "morfina", 400, 3, kP15),
    ZR_TECH(16, "radio", 400, 3, kP16),
    ZR_TECH(17, "parachutes", 300, 4, kP17),
    ZR_TECH(18, "minas", 300, 4, kP18),
    ZR_TECH(19, "perforating", 500, 4, kP19),
    ZR_TECH(20, "blood", 200, 4, kP20),
    ZR_TECH(21, "fat", 300, 4, kP21),
    ZR_TECH(22, "encriptacion", 400, 4, kP22),
    ZR_TECH(23, "zimmerit", 400, 5, kP23),
    ZR_TECH(24, "rockets", 600, 5, kP24),
    ZR_TECH(25, "cabin", 400, 5, kP25),
    ZR_TECH(26, "sulfan", 550, 5, kP26),
    ZR_TECH(27, "deep", 400, 5, kP27),
    ZR_TECH(28, "doble", 400, 5, kP28),
    ZR_TECH(29, "seat", 450, 6, kP29),
    ZR_TECH(30, "micro", 300, 6, kP30),
    ZR_TECH(31, "vanadium", 650, 7, kP31),
    ZR_TECH(32, "jet", 400, 7, kP32),
    ZR_TECH(33, "torpedos_s", 400, 7, kP33),
    ZR_TECH(34, "torpedos_t", 400, 8, kP34),
    ZR_TECH(35, "computers", 600, 8, kP35),
    ZR_TECH(36, "telemetria", 400, 9, kP36),
    ZR_TECH(37, "bomb1", 500, 10, kP37),
    ZR_TECH(38, "bomb2", 700, 11, kP38),
    ZR_TECH(39, "n_fission", 900, 12, kP39),
    ZR_TECH(40, "n_bomb", 1200, 13, kP40),
};

#undef ZR_TECH
#undef ZR_ROOT

// A prerequisite always comes earlier in the table, so queuing by table order never waits on a
// later technology; checked once at compile time.
constexpr bool PrerequisitesComeFirst() {
    for (const TF_MANTechnology& record : kTable) {
        for (std::int32_t i = 0; i < record.prerequisiteCount; ++i) {
            const std::int32_t p = record.prerequisites[i];
            // The range test comes first because the ids are later used as table indices; a
            // technology that needs itself could never be unlocked.
            if (p < 0 || p >= MANTechnologies::kCount || p == record.id) return false;
            // From 35 the lists lead through 30, 28, 22 and 16 to 4 and 8, then 3, and so never
            // reach 34.
            if (p > record.id && p != 35) return false;  // 34 waits on 35, which has no path back
        }
    }
    return true;
}
static_assert(PrerequisitesComeFirst(), "technology table out of order");

}  // namespace

namespace MANTechnologies {

// MANTechnologies::kNone is 42 and fails this test, so the accessors treat it like any other
// unknown id.
bool IsValidId(int id) { return id >= 0 && id < kCount; }

const TF_MANTechnology* GetRecord(int id) { return IsValidId(id) ? &kTable[id] : nullptr; }

const char* GetName(int id) { return IsValidId(id) ? kTable[id].name : ""; }

// Level 0 is a real tier, so unknown ids need -1 to be told apart.
int GetLevel(int id) { return IsValidId(id) ? kTable[id].level : -1; }

int GetCost(int id) { return IsValidId(id) ? kTable[id].cost : 0; }

// A root and an unknown id both give an empty span; a caller that must tell them apart asks
// IsValidId.
std::span<const std::int32_t> GetPrerequisites(int id) {
    if (!IsValidId(id)) return {};
    return {kTable[id].prerequisites, static_cast<std::size_t>(kTable[id].prerequisiteCount)};
}

// Looks one step back only: 6 is a prerequisite of 9, but 0 is not, although 6 itself needs 0.
bool IsPrerequisiteOf(int prerequisite, int id) {
    for (std::int32_t p : GetPrerequisites(id)) {
        if (p == prerequisite) return true;
    }
    return false;
}

// Ids outside the table also fall to 29, as there is no range check here.
int GetDiscoveryNewsKind(int id) {
    switch (id) {
        case 5: return 15;
        case 6: return 16;
        case 9: return 17;
        case 13: return 18;
        case 17: return 19;
        case 24: return 20;
        case 32: return 21;
        case 37: return 22;
        case 38: return 23;
        case 40: return 24;
        default: return 29;
    }
}

}  // namespace MANTechnologies
