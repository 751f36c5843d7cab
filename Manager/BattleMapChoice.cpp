/*
 * Picks the map number for a battle by drawing without replacement from per-environment lists. A
 * territory's request passes its environment and coast flag to the shared chooser, which tops up
 * its working lists from the fixed table, draws one entry and removes it. Draws therefore depend
 * on earlier ones and on the state of the global generator.
 */
#include "Manager/BattleMapChoice.h"

#include "Comun/Randomizer.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"

namespace {

using MapList = std::vector<std::int32_t>;

// The maps of each environment, ships or not; the capitals have one map and no second list.
const std::array<std::array<MapList, 2>, CBattleMapChoice::kEnvironments>& MasterLists() {
    // The same number may stand in several lists, such as 21 in rows 4, 5 and 9. Each list is used
    // up separately, so a map can recur through another environment.
    static const std::array<std::array<MapList, 2>, CBattleMapChoice::kEnvironments> lists = {{
        {{{0, 1, 2, 3, 4, 7, 8, 9}, {5, 6, 10, 11, 12, 13, 14}}},
        {{{50, 52, 53, 55, 56}, {51, 54}}},
        {{{100, 103, 106}, {101, 102, 105, 120}}},
        {{{200, 201, 203}, {202, 204, 205}}},
        {{{22, 24, 30, 31}, {21}}},
        {{{23, 35, 36}, {21}}},
        {{{70, 71}, {80}}},
        {{{81}, {80}}},
        {{{131, 132, 103, 104}, {120, 105}}},
        {{{22, 23, 24}, {21}}},
        {{{40}, {}}},
        {{{41}, {}}},
        {{{42}, {}}},
        {{{43}, {}}},
        {{{44}, {}}},
        {{{45}, {}}},
        {{{46}, {}}},
    }};
    return lists;
}

// A static object, so the reference returned for out-of-range indices stays valid.
const MapList& EmptyList() {
    static const MapList empty;
    return empty;
}

}  // namespace

CBattleMapChoice& CBattleMapChoice::Get() {
    static CBattleMapChoice choice;
    return choice;
}

const std::vector<std::int32_t>& CBattleMapChoice::GetMasterList(int environment, int variant) {
    if (environment < 0 || environment >= kEnvironments || variant < 0 || variant > 1) return EmptyList();
    return MasterLists()[static_cast<std::size_t>(environment)][static_cast<std::size_t>(variant)];
}

const std::vector<std::int32_t>& CBattleMapChoice::GetWorkingList(int environment, int variant) const {
    if (environment < 0 || environment >= kEnvironments || variant < 0 || variant > 1) return EmptyList();
    return m_working[static_cast<std::size_t>(environment)][static_cast<std::size_t>(variant)];
}

void CBattleMapChoice::Reset() {
    for (auto& pair : m_working)
        for (auto& list : pair) list.clear();
}

std::int32_t CBattleMapChoice::Choose(std::int32_t environment, bool naval, bool coast, CRandomizer& generator) {
    if (naval && !coast) return 0;
    if (environment < 0 || environment >= kEnvironments) return 0;
    for (int e = 0; e < kEnvironments; ++e)
        for (int v = 0; v < 2; ++v) {
            MapList& working = m_working[static_cast<std::size_t>(e)][static_cast<std::size_t>(v)];
            // Assignment copies the fixed list, leaving the table intact. A list emptied by its
            // last draw stays empty until the next call that gets this far.
            if (working.empty()) working = GetMasterList(e, v);
        }
    // A battle without ships can also use up entries of the second list. It takes two generator
    // values, a naval one only one.
    int variant = naval ? 1 : static_cast<int>(generator.Mix() & 1u);
    // Capitals have an empty second list, so an odd value would otherwise yield 0. The generator
    // has already advanced by then.
    if (environment >= kFirstCapitalEnvironment) variant = 0;
    MapList& working = m_working[static_cast<std::size_t>(environment)][static_cast<std::size_t>(variant)];
    if (working.empty()) return 0;
    // With {22, 24, 30, 31} left and a value of 6, 6 % 4 = 2 picks 30 and leaves {22, 24, 31}.
    const std::size_t position = generator.Mix() % working.size();
    const std::int32_t map = working[position];
    working.erase(working.begin() + static_cast<std::ptrdiff_t>(position));
    return map;
}

std::int32_t C_MANTerritory::ChooseBattleMap(bool naval) {
    const TF_MANTerritory* data = GetData();
    // A territory without a record has no environment to draw from.
    if (data == nullptr) return 0;
    return CBattleMapChoice::Get().Choose(data->Environment, naval, data->IsCoast, GetGlobalRandomizer());
}
