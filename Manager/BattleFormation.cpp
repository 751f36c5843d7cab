// Orderings, relation counts and experience sums over the nations and armies of a battle being
// built; the compass class of an army's last move; the Euler angles of a rotation.
#include <algorithm>
#include <array>
#include <cmath>

#include "Manager/MANArmy.h"
#include "Manager/MANBattle.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"

namespace {

// The mean over the units of 20 x experience level; 0 for an army without units.
float ExperienceRating(const CMANArmy& army) {
    const int count = army.GetNumUnits();
    if (count <= 0) return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        const CMANBaseUnit* unit = army.GetUnit(i);
        // The level is the whole hundreds of experience: 250 gives level 2 and 40 points, 99 gives
        // 0. A null unit adds nothing yet still counts in the divisor.
        if (unit) sum += 20.0f * static_cast<float>(static_cast<int>(unit->GetExperience() / 100.0f));
    }
    return sum / static_cast<float>(count);
}

}  // namespace

// A strict order, so sorting with it puts the highest id first. Both references must hold an army.
bool ArmyIdGreater(const CMANBattle::ArmyRef& a, const CMANBattle::ArmyRef& b) { return a->GetIdArmy() > b->GetIdArmy(); }

float SumArmyExperience(float sum, const CMANBattle::ArmyRef& army) { return sum + (army ? ExperienceRating(*army) : 0.0f); }

float MeanNationExperience(const std::multimap<int, CMANBattle::ArmyRef>& armiesByNation, int nation) {
    const auto [first, last] = armiesByNation.equal_range(nation);
    float sum = 0.0f;
    int count = 0;
    for (auto it = first; it != last; ++it, ++count) sum = SumArmyExperience(sum, it->second);
    // Every nation of a group brought an army; an empty range stays 0 rather than dividing by 0.
    return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

// Adds the nations' means, so a nation with five armies weighs no more than one with a single
// army: means of 40 and 20 give 60.
float SumGroupExperience(const TNationGroup& group, const std::multimap<int, CMANBattle::ArmyRef>& armiesByNation) {
    float sum = 0.0f;
    for (int nation : group) sum += MeanNationExperience(armiesByNation, nation);
    return sum;
}

// Also true for a nation that has no units in the map.
bool IsNationAirOrNaval(const std::multimap<int, CMANBaseUnit*>& units, int nation) {
    const auto [first, last] = units.equal_range(nation);
    for (auto it = first; it != last; ++it) {
        const int unitClass = it->second->GetUnitClass();
        if (unitClass != 2 && unitClass != 4) return false;
    }
    return true;
}

int CountRelatedMembers(TRelationTest test, const TNationGroup& group, int nation) {
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    int count = 0;
    for (int member : group)
        if ((factions->*test)(nation, member)) ++count;
    return count;
}

// Counts nations of other, not pairs: two nations each related to all three members of group give
// 2, not 6.
int CountRelatedNationIds(TRelationTest test, const TNationGroup& group, const TNationGroup& other) {
    int count = 0;
    for (int nation : other)
        if (CountRelatedMembers(test, group, nation) > 0) ++count;
    return count;
}

bool AnyAlliedNation(const TNationGroup& group, int nation) {
    return CountRelatedMembers(&CMANFactionManager::HasFactionStatus0, group, nation) > 0;
}

// Gives groups.end() when no side holds the nation, so compare before dereferencing.
std::vector<TNationGroup>::const_iterator FindSideWithNation(const std::vector<TNationGroup>& groups, int nation) {
    return std::find_if(groups.begin(), groups.end(), [nation](const TNationGroup& group) {
        return std::find(group.begin(), group.end(), nation) != group.end();
    });
}

int GetMainMoveDirection(const std::vector<CMANBattle::ArmyRef>& armies) {
    std::array<int, 5> counts{};
    for (const auto& army : armies)
        if (army) ++counts[static_cast<std::size_t>(GetArmyMoveDirection(*army))];
    int best = 0;
    // The comparison is strict, so a tie goes to the lower class, and class 0 takes part: counts
    // of 2, 0, 2, 1, 0 give 0.
    for (int c = 1; c < 5; ++c)
        if (counts[static_cast<std::size_t>(c)] > counts[static_cast<std::size_t>(best)]) best = c;
    return best;
}

int GetMoveDirectionClass(float lonFrom, float latFrom, float lonTo, float latTo) {
    // The angle runs from growing latitude towards growing longitude, turned back by an eighth of
    // pi so that a move straight along an axis falls inside a class and not on its limit: a pure
    // gain in latitude gives -0.39, class 2, and a pure gain in longitude 1.18, class 3.
    const float a = std::atan2(lonTo - lonFrom, latTo - latFrom) - 0.3926991f;
    if (a < -1.5707964f) return 1;
    if (a < 0.0f) return 2;
    if (a < 1.5707964f) return 3;
    return 4;
}

int GetArmyMoveDirection(const CMANArmy& army) {
    const int from = army.GetPreviousTerritId();
    const int to = army.GetTerritId();
    // Class 0 means no move: there is no previous territory, or it is the present one.
    if (from == -1 || from == to) return 0;
    const CMANGlobeTerritories* table = CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr() : nullptr;
    C_MANTerritory* f = table ? table->GetTerritPtr(from) : nullptr;
    C_MANTerritory* t = table ? table->GetTerritPtr(to) : nullptr;
    // A territory missing from the table tells no direction.
    if (!f || !t) return 0;
    const float* lf = f->GetGeoLocation();
    const float* lt = t->GetGeoLocation();
    return GetMoveDirectionClass(lf[0], lf[1], lt[0], lt[1]);
}

vector3<float>& QuaternionToEuler(vector3<float>& angles, const _TQUATERNION& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Rounding can carry a unit rotation just past 1, where asin has no value.
    const float pitch = -std::asin(std::clamp(2.0f * x * z + 2.0f * w * y, -1.0f, 1.0f));
    const float c = std::cos(pitch);
    // Past this test c is positive, as pitch stays within a quarter turn, so dividing both
    // arguments by it leaves the atan2 angle unchanged. Near 0 the x and z turns share one axis,
    // so x is set to 0 and z takes the whole turn. With x = z = 0 and y = w = 0.7071, pitch is
    // -pi/2 and the else branch runs.
    if (std::fabs(c) > 0.001f) {
        angles.x = std::atan2((2.0f * w * x - 2.0f * y * z) / c, (1.0f - 2.0f * x * x - 2.0f * y * y) / c);
        angles.z = std::atan2((2.0f * w * z - 2.0f * x * y) / c, (1.0f - 2.0f * y * y - 2.0f * z * z) / c);
    } else {
        angles.x = 0.0f;
        angles.z = std::atan2(2.0f * x * y + 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z);
    }
    angles.y = pitch;
    return angles;
}
