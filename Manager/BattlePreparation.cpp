// The building of a territory's battle (which armies and units fight, on which side, from which
// entry point, ordinary battle or bombing run) and the writing of its units into the hand-over
// record, each campaign unit as one or more entries of at most 100 life.
#include <algorithm>
#include <cmath>
#include <string>

#include "Comun/MANRTSBattleData.h"
#include "Comun/Texto.h"
#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBattle.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/Tables/TerritoryData.h"
#include "Services/Log.h"

namespace {

constexpr int kNoId = 99999;  // ids from here on are never chosen
constexpr int kTroopship = 37;
constexpr int kAirTransport = 31;
constexpr int kParatrooper = 4;
constexpr int kUnitClassAerial = 2;
constexpr int kBuildingKindsCounted = 16;
constexpr int kNewsAtomicBomb = 25;
constexpr int kAdvisorAtomicBombText = 21100;

C_MANTerritory* TerritoryById(int id) {
    if (!CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

bool Contains(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// Holds for an ordinary territory as well as for the Tokyo capital; a capital without a table row
// counts as not Tokyo. PutArmyIntoBattle keeps naval armies out where this fails.
bool IsTokyoCapitalOrNoCapital(const C_MANTerritory& territory) {
    if (!territory.IsCapitalTerritory()) return true;
    const TF_MANTerritory* data = territory.GetData();
    return data != nullptr && data->Environment == ENVIRONMENT_TOKIO;
}

// Leaves out the pairs for which the filter holds; the others keep their order.
template <class Filter>
void DropPairs(std::multimap<int, CMANBaseUnit*>& units, Filter filter) {
    for (auto it = units.begin(); it != units.end();) it = filter(*it) ? units.erase(it) : std::next(it);
}

// Counts the armies standing in the territory itself, whatever PutArmyIntoBattle later decides
// about them: an army marked out of battle still adds its crews, while units from neighbouring
// seas do not.
void CountTerritoryCrews(CMANBattle& battle, const C_MANTerritory& territory) {
    for (const auto& weak : territory.GetTempUnits()) {
        const std::shared_ptr<CMANArmy> army = weak.lock();
        if (!army) continue;
        for (int i = 0; i < army->GetNumUnits(); ++i) {
            const CMANBaseUnit* unit = army->GetUnit(i);
            if (!unit) continue;
            const int t = unit->GetUnitType();
            // Life is a percentage of the full crew, rounded up for each unit: a division of 10 at
            // life 45 gives 4.5 and counts as 5.
            const int c = static_cast<int>(std::ceil(static_cast<double>(GetMaxDivision(t)) *
                                                     static_cast<double>(unit->GetLife()) * 0.01));
            if (t >= 0 && t <= 15) battle.initialMen += c;
            else if (t >= 18 && t <= 26) battle.initialVehicles += c;
            else if (t >= 40 && t <= 42) battle.initialBombs += c;
        }
    }
    battle.men = battle.initialMen;
    battle.vehicles = battle.initialVehicles;
    battle.bombs = battle.initialBombs;
    const std::vector<CMANBuilding*>& buildings = territory.GetBuildings();
    for (int kind = 0; kind < kBuildingKindsCounted && static_cast<std::size_t>(kind) < buildings.size(); ++kind)
        if (buildings[static_cast<std::size_t>(kind)] != nullptr) ++battle.initialBuildings;
    battle.buildings = battle.initialBuildings;
}

std::string EntryPointLines(const std::map<int, int>& entryPoints) {
    std::string text;
    for (const auto& [nation, value] : entryPoints) {
        const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(nation);
        const char* name = faction ? CTexto::GetInstancePtr()->GetText(faction->GetNameTextId()) : nullptr;
        text += name ? name : "";
        text += "(" + std::to_string(nation) + "): " + std::to_string(value) + "\n";
    }
    return text;
}

}  // namespace

// Cuts factor times life into entries of at most 100. A factor of 3 at life 85 gives 255 and the
// chunks 100, 100, 55; at life 80 it gives 240, and the last 40 makes no entry because the loop
// ends at a rest of 50 or less. A weak unit still gets its one chunk.
std::vector<float> SplitBattleLife(int factor, float life) {
    std::vector<float> chunks;
    float rest = static_cast<float>(factor) * life;
    do {
        const float chunk = rest > 100.0f ? 100.0f : rest;
        rest -= chunk;
        chunks.push_back(chunk);
    } while (rest > 50.0f);
    return chunks;
}

// Files the unit under its army's nation. The carriers map later decides whether a unit is written
// as transported, so carried units other than paratroopers enter as ordinary ones.
void AddUnitToBattle(CMANBattle& battle, CMANBaseUnit* unit, CMANArmy& army, CMANBaseUnit* carrier) {
    battle.units.emplace(army.GetNation(), unit);
    // A unit met again keeps the army stored first. The fallback shared_from_this() needs an army
    // that a shared_ptr already owns.
    if (!battle.unitArmies.count(unit)) {
        std::shared_ptr<CMANArmy> ref = CMANArmyManager::GetInstancePtr()->GetArmyPtr(army.GetIdArmy()).lock();
        // An army outside the manager's slots (built by hand) is still held by the battle.
        if (!ref) ref = army.shared_from_this();
        battle.unitArmies.emplace(unit, std::move(ref));
    }
    if (unit->GetUnitType() == kParatrooper && carrier) battle.carriers[unit] = carrier;
}

// Hands the army's living units to the sink and follows aerial units into the armies they carry,
// which pass the same refusals at the top. The result says whether the army was registered, which
// can be true although the sink got nothing, as for a lone air transport without paratroopers.
bool PutArmyIntoBattle(CMANBattle& battle, CMANArmy& army, const TBattleUnitSink& sink, CMANBaseUnit* carrier) {
    if (army.IsOutOfBattle() || !army.IsAlive() || army.IsSpy() || army.IsVorodan()) return false;
    const C_MANTerritory* standing = army.GetTerritory();
    if (standing && standing->IsSeaTerritory() && army.IsAirArmy()) return false;
    if (battle.territory && !IsTokyoCapitalOrNoCapital(*battle.territory) && army.IsNavalArmy()) return false;

    const bool landBattle = battle.territory && !battle.territory->IsSeaTerritory();
    bool entered = false;
    int last = -1;
    const int count = army.GetNumUnits();
    for (int pass = 0; pass < count; ++pass) {
        CMANBaseUnit* chosen = nullptr;
        // Picks the smallest id above the last one taken, so slots holding ids 7, 3 and 12 are
        // visited as 3, 7, 12. The order depends on ids, not on slots; of two units sharing an id
        // only the first is taken.
        for (int i = 0; i < count; ++i) {
            CMANBaseUnit* unit = army.GetUnit(i);
            if (!unit) continue;
            const int id = unit->GetObjectId();
            if (id > last && id < kNoId && (!chosen || id < chosen->GetObjectId())) chosen = unit;
        }
        if (!chosen) break;
        // Moved on before the tests below; a unit they turn away would otherwise be chosen again
        // on each remaining pass.
        last = chosen->GetObjectId();
        if (!(chosen->GetLife() > 0.0f)) continue;
        const int t = chosen->GetUnitType();
        // In a land battle a naval army brings in only types 32 and 33, and only for a nation that
        // already has an army registered. CollectBattleArmies must therefore visit the land
        // territory before its seas.
        if (army.IsNavalArmy() && landBattle) {
            const bool nationFights = battle.armiesByNation.count(army.GetNation()) != 0;
            if (!nationFights || (t != 32 && t != 33)) continue;
        }
        // Registered on the first accepted unit, so an army whose units are all dead or refused
        // leaves no trace in armiesByNation and cannot influence the entry points.
        if (!entered) {
            std::shared_ptr<CMANArmy> ref = CMANArmyManager::GetInstancePtr()->GetArmyPtr(army.GetIdArmy()).lock();
            if (!ref) ref = army.shared_from_this();
            battle.armiesByNation.emplace(army.GetNation(), std::move(ref));
            entered = true;
        }
        if (t != kAirTransport) {
            sink(chosen, army, carrier);
        } else {
            // An air transport is handed over only with at least one paratrooper aboard. The
            // armies it carries are walked below in either case.
            bool paratroopers = false;
            for (const auto& weak : chosen->GetTransportedArmies()) {
                const std::shared_ptr<CMANArmy> carried = weak.lock();
                if (!carried) continue;
                for (int i = 0; i < carried->GetNumUnits() && !paratroopers; ++i)
                    paratroopers = carried->GetUnit(i) && carried->GetUnit(i)->GetUnitType() == kParatrooper;
            }
            if (paratroopers) sink(chosen, army, carrier);
        }
        // The carrier went to the sink before its load. Units of one nation keep their insertion
        // order in the multimap, so the carrier's entry is already written when
        // PutBattleUnitIntoRecord looks up its index.
        if (chosen->GetUnitClass() == kUnitClassAerial) {
            // Copied: a carried army's own set-up must not disturb the walk.
            const std::vector<std::weak_ptr<CMANArmy>> carried = chosen->GetTransportedArmies();
            for (const auto& weak : carried)
                if (const std::shared_ptr<CMANArmy> b = weak.lock()) PutArmyIntoBattle(battle, *b, sink, chosen);
        }
    }
    return entered;
}

// A battle at sea draws on its own territory alone, a land battle also on the seas next to it.
// Within a territory the armies enter in ascending army id.
void CollectBattleArmies(CMANBattle& battle, const TBattleUnitSink& sink) {
    if (!battle.territory) return;
    std::vector<C_MANTerritory*> territories{battle.territory};
    if (!battle.territory->IsSeaTerritory()) {
        for (int i = 0; i < battle.territory->GetNumNeighbours(); ++i) {
            C_MANTerritory* neighbour = TerritoryById(battle.territory->GetNeighbour(i));
            if (neighbour && neighbour->IsSeaTerritory()) territories.push_back(neighbour);
        }
    }
    for (C_MANTerritory* territory : territories) {
        std::vector<std::weak_ptr<CMANArmy>>& list = territory->GetTempUnits();
        int last = -1;
        // Taken before the walk because dropping dead entries shrinks the list; passes left over
        // choose nothing and run out.
        const std::size_t passes = list.size();
        for (std::size_t pass = 0; pass < passes; ++pass) {
            std::shared_ptr<CMANArmy> chosen;
            for (std::size_t i = 0; i < list.size();) {
                std::shared_ptr<CMANArmy> army = list[i].lock();
                if (!army) {
                    // A dead entry: the last one takes its place and is looked at next.
                    list[i] = list.back();
                    list.pop_back();
                    continue;
                }
                const int id = army->GetIdArmy();
                if (id > last && id < kNoId && (!chosen || id < chosen->GetIdArmy())) chosen = std::move(army);
                ++i;
            }
            if (!chosen) continue;
            last = chosen->GetIdArmy();
            PutArmyIntoBattle(battle, *chosen, sink, nullptr);
        }
    }
}

// Gives the nation that makes this a bombing run, or -1. The first bomb army found settles it;
// otherwise it is the lowest-numbered nation whose counted armies are all air armies. As a side
// effect, foreign naval armies met in a land territory are marked out of battle.
int FindBombingNation(C_MANTerritory& territory) {
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    const int owner = territory.GetOwner();
    const bool land = !territory.IsSeaTerritory();
    std::map<int, bool> flags;
    for (const auto& weak : territory.GetTempUnits()) {
        const std::shared_ptr<CMANArmy> army = weak.lock();
        if (!army) continue;
        const int n = army->GetNation();
        if (n == owner || factions->HasFreePassage(n, owner) || army->IsOutOfBattle() || army->IsSpy() ||
            army->IsVorodan())
            continue;
        if (land && army->IsNavalArmy()) {
            army->SetOutOfBattle(true);
            continue;
        }
        // emplace leaves an existing flag alone, so a single army that is not an air army bars the
        // nation, whether it comes before or after the aircraft.
        flags.emplace(n, true);
        if (army->IsBombArmy()) return n;
        if (!army->IsAirArmy()) flags[n] = false;
    }
    for (const auto& [nation, flag] : flags)
        if (flag) return nation;
    return -1;
}

// The nation joins the first group for which AnyAlliedNation holds. Groups are not merged
// afterwards, so a nation with allies in two groups lands in the earlier one.
void AddToNationGroup(std::vector<TNationGroup>& groups, int nation) {
    auto group = std::find_if(groups.begin(), groups.end(), [nation](const TNationGroup& g) { return AnyAlliedNation(g, nation); });
    if (group == groups.end()) {
        groups.emplace_back();
        group = std::prev(groups.end());
    }
    if (!Contains(*group, nation)) group->push_back(nation);
}

// On success groups holds exactly two sides, the defender first. On failure it may already be
// trimmed and reordered, so it no longer shows the original grouping.
bool SelectBattleSides(std::vector<TNationGroup>& groups, CMANBattle& battle) {
    if (!battle.territory) return false;
    const int owner = battle.territory->GetOwner();
    if (!battle.territory->IsSeaTerritory()) {
        for (std::size_t g = 0; g < 2 && g < groups.size(); ++g) {
            TNationGroup kept;
            for (int nation : groups[g])
                if (!IsNationAirOrNaval(battle.units, nation)) kept.push_back(nation);
            // Keeps the group's first nation when the filter would remove them all, so that a
            // group does not become empty here.
            if (kept.empty() && !groups[g].empty()) kept.push_back(groups[g].front());
            groups[g] = std::move(kept);
        }
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (Contains(groups[g], owner)) {
            // The owner's group goes to the front, and the sort below starts at the second
            // position so as to leave it there.
            if (g != 0) std::swap(groups[0], groups[g]);
            break;
        }
    }
    // Equal sums keep their order, so every peer sorts alike.
    if (groups.size() > 2) std::stable_sort(groups.begin() + 1, groups.end(), GroupExperienceBelow(battle.armiesByNation));

    for (std::size_t g = 0; g < groups.size(); ++g) {
        const TNationGroup& G = groups[g];
        const bool holdsOwner = Contains(G, owner);
        const AllianceAllianceRelationShip passage(&CMANFactionManager::HasFreePassage, G);
        const AllianceAllianceRelationShip war(&CMANFactionManager::HasFactionStatus3, G);
        std::vector<TNationGroup> sides{G};
        // Only later groups are tried, since earlier ones have already been compared with this
        // one. The owner's group opposes whoever lacks free passage; between other groups the
        // HasFactionStatus3 relation is required.
        for (std::size_t h = g + 1; h < groups.size(); ++h) {
            const bool opponent = holdsOwner ? !passage(groups[h]) : war(groups[h]);
            if (opponent) sides.push_back(groups[h]);
        }
        if (sides.size() < 2) continue;
        sides.resize(2);
        // Leaves at most four nations, matching the four slots of adjustEntryPointsToCurrentFight.
        // Sides of 4 and 3 become 3 and 1; sides of 1 and 5 become 1 and 3.
        if (sides[0].size() > 3) sides[0].resize(3);
        while (!sides[1].empty() && sides[0].size() + sides[1].size() > 4) sides[1].pop_back();
        groups = std::move(sides);
        return true;
    }
    return false;
}

// Works through the multimap one nation at a time, with upper_bound jumping to the next key, and
// derives one direction from all armies of that nation together.
std::map<int, int> CollectEntryPoints(const std::multimap<int, CMANBattle::ArmyRef>& armiesByNation) {
    std::map<int, int> points;
    for (auto it = armiesByNation.begin(); it != armiesByNation.end();) {
        const auto last = armiesByNation.upper_bound(it->first);
        std::vector<CMANBattle::ArmyRef> armies;
        for (auto a = it; a != last; ++a) armies.push_back(a->second);
        points[it->first] = GetMainMoveDirection(armies);
        it = last;
    }
    return points;
}

// Turns directions 1 to 4 into slots 0 to 3, in ascending nation number. If nations 2 and 5 both
// come with 3, nation 2 gets slot 2 and nation 5 whatever FindFreeNeighbourSlot gives. The map is
// changed in place, so a second call would read slots as directions.
void adjustEntryPointsToCurrentFight(std::map<int, int>& entryPoints, const std::vector<int>& defenders,
                                     const std::vector<int>& attackers, int rotation) {
    std::string text = "Puntos de entrada originales:\n" + EntryPointLines(entryPoints);
    // Nations outside both sides go first, so that they cannot occupy a slot a fighting nation
    // needs.
    for (auto it = entryPoints.begin(); it != entryPoints.end();)
        it = Contains(attackers, it->first) || Contains(defenders, it->first) ? std::next(it) : entryPoints.erase(it);
    int points[4] = {-1, -1, -1, -1};
    for (auto& [nation, value] : entryPoints) {
        int p;
        if (value >= 1 && value <= 4 && points[value - 1] == -1) p = value - 1;
        else p = FindFreeNeighbourSlot(points, rotation);
        points[p] = nation;
        value = p;
    }
    text += "Puntos de entrada finales:\n" + EntryPointLines(entryPoints);
    ZR_LOG(LOG_LEVEL_NORMAL, "adjustEntryPointsToCurrentFight", "%s", text.c_str());
}

// Returns null when there is nothing to fight; otherwise the caller owns the battle, which refers
// to the territory without owning it. A bombing run takes precedence, and two sides are chosen
// only without one.
std::unique_ptr<CMANBattle> BuildTerritoryBattle(C_MANTerritory& territory, int rotation) {
    if (territory.GetTempUnits().empty()) return nullptr;
    auto battle = std::make_unique<CMANBattle>();
    battle->territory = &territory;
    CountTerritoryCrews(*battle, territory);
    CMANBattle* b = battle.get();
    CollectBattleArmies(*battle, [b](CMANBaseUnit* unit, CMANArmy& army, CMANBaseUnit* carrier) {
        AddUnitToBattle(*b, unit, army, carrier);
    });
    if (battle->units.empty()) return nullptr;
    if (std::all_of(battle->units.begin(), battle->units.end(),
                    [](const auto& pair) { return pair.second->GetUnitType() == kTroopship; }))
        return nullptr;

    std::vector<TNationGroup> groups;
    for (const auto& pair : battle->units) AddToNationGroup(groups, pair.first);

    const int h = FindBombingNation(territory);
    if (h != -1) {
        // The bombing nation has no group when none of its units got through the collection, for
        // instance because all are dead.
        const auto own = FindSideWithNation(groups, h);
        if (own == groups.end()) return nullptr;
        battle->bombingRun = true;
        const auto [first, last] = battle->units.equal_range(h);
        for (auto it = first; it != last; ++it) {
            // The highest type present decides: 40, 41 and 42 give 1, 2 and 3, in whatever order
            // they come. The test against 3 also makes the news go out once, however many units of
            // type 42 there are.
            const int t = it->second->GetUnitType();
            if (t == 40 && battle->specialWeapon < 1) {
                battle->specialWeapon = 1;
            } else if (t == 41 && battle->specialWeapon < 2) {
                battle->specialWeapon = 2;
            } else if (t == 42 && battle->specialWeapon < 3) {
                battle->specialWeapon = 3;
                CampaignServices::TerritoryEvents().AddNews(kNewsAtomicBomb, -1, -1);
                if (h == CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex())
                    CampaignServices::TerritoryEvents().AddAdvisorMessage(kAdvisorAtomicBombText, 0, 1, 0, -1);
            }
        }
        if (battle->specialWeapon == 0)
            DropPairs(battle->units, [h](const TBattlePair& pair) { return IsUnitCountedForSide(pair, h); });
        else
            DropPairs(battle->units, [h](const TBattlePair& pair) { return IsOwnNonBombUnit(pair, h); });
        battle->attackers = {h};
        // The owner defends even without a unit here and may come again with its group, hence the
        // sort and unique. With owner 4, h as 2 and groups {2} and {4, 6}, the list 4, 4, 6
        // becomes 4, 6. The other nations of h's group are not added.
        std::vector<int> defenders{territory.GetOwner()};
        const std::size_t ownIndex = static_cast<std::size_t>(own - groups.cbegin());
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (g != ownIndex) defenders.insert(defenders.end(), groups[g].begin(), groups[g].end());
        std::sort(defenders.begin(), defenders.end());
        defenders.erase(std::unique(defenders.begin(), defenders.end()), defenders.end());
        battle->defenders = std::move(defenders);
        return battle;
    }

    DropPairs(battle->units, [](const TBattlePair& pair) { return IsSpecialBombUnit(pair); });
    if (groups.size() < 2) return nullptr;
    if (!SelectBattleSides(groups, *battle)) return nullptr;
    battle->defenders = groups[0];
    battle->attackers = groups[1];
    if (Contains(battle->attackers, territory.GetOwner())) std::swap(battle->attackers, battle->defenders);
    DropPairs(battle->units, [&groups](const TBattlePair& pair) {
        return !Contains(groups[0], pair.first) && !Contains(groups[1], pair.first);
    });
    battle->bombingRun = false;
    // armiesByNation still names nations that take no part, so their points are collected too and
    // removed by the next call.
    battle->entryPoints = CollectEntryPoints(battle->armiesByNation);
    adjustEntryPointsToCurrentFight(battle->entryPoints, battle->defenders, battle->attackers, rotation);
    return battle;
}

// ---- writing the battle into the hand-over record

void AddBattleNationEntries(const CMANBattle& battle, CMANRTSBattleData& record) {
    // Indexed by the slot from adjustEntryPointsToCurrentFight: a direction of 3 that became slot
    // 2 starts at 1.
    static constexpr int kStartPointOfEntry[4] = {0, 2, 1, 3};
    auto add = [&](int nation, int side) {
        const auto entry = battle.entryPoints.find(nation);
        // A bombing run collects no entry points, so its nations start at 0.
        const int e = entry == battle.entryPoints.end() ? 0 : entry->second;
        const int start = e >= 0 && e < 4 ? kStartPointOfEntry[e] : 0;
        const int reserve = static_cast<int>(battle.units.count(nation)) + 20;
        record.AddNation(CMANRTSBattleData::BattleNationOf(nation), start, reserve, side);
    };
    for (int nation : battle.attackers) add(nation, 1);
    for (int nation : battle.defenders) add(nation, battle.IsAttacker(nation) ? 1 : 0);
}

// Writes one unit as consecutive entries and notes their range, through which
// CollectAutomaticBattleSides finds them again. The nation's entry must exist already; without it
// the unit is silently left out.
void PutBattleUnitIntoRecord(CMANBattle& battle, CMANRTSBattleData& record, int nation, CMANBaseUnit* unit,
                             bool transported, CMANBaseUnit* carrier) {
    const int side = CMANRTSBattleData::BattleNationOf(nation);
    CMANRTSBattleData::CNationData* entry = record.GetNation(side);
    if (!entry || !unit) return;
    TBattleEntryRange range;
    range.side = side;
    range.first = entry->GetUnitCount();
    bool first = true;
    for (const float chunk : SplitBattleLife(GetRTSUnitsDivision(unit->GetUnitType()), unit->GetLife())) {
        // Overwritten for each chunk: with five entries present and three chunks, the range is
        // first 5, count 3, and the index ends at 7, the last chunk.
        battle.entryIndex[unit] = entry->GetUnitCount();
        int carrierIndex = 0;
        if (transported) {
            const auto found = battle.entryIndex.find(carrier);
            carrierIndex = found == battle.entryIndex.end() ? 0 : found->second;
        }
        TRTSCharacter* character = nullptr;
        // The character goes with the first entry alone, so a unit split in three does not bring
        // its character in three times.
        if (first) {
            const CMANCharacterExtension* extension = unit->FindCharacter();
            if (extension && extension->IsCharacter())
                character = CCharacterManager::GetInstancePtr()->CreateCharacter(*extension);
        }
        record.AddUnit(unit->GetUnitType(), side, unit->GetModelId(), unit->GetExperience(), chunk, unit->GetMorale(),
                       transported, carrierIndex, character);
        ++range.count;
        first = false;
    }
    battle.entryRanges[unit] = range;
    AddToBattleTable(battle.initialTables[nation], *unit);
}

// Nations come first, since PutBattleUnitIntoRecord skips a unit whose nation has no entry. Units
// still listed for a nation on neither side are passed over.
void WriteBattleUnitsInto(CMANBattle& battle, CMANRTSBattleData& record) {
    AddBattleNationEntries(battle, record);
    for (const auto& [nation, unit] : battle.units) {
        if (!battle.IsOnASide(nation)) continue;
        const auto carrier = battle.carriers.find(unit);
        const bool transported = carrier != battle.carriers.end();
        PutBattleUnitIntoRecord(battle, record, nation, unit, transported, transported ? carrier->second : nullptr);
    }
}

// ---- the manager's preparation

void CMANBattleManager::PrepareBattle() {
    ResetSceneStep();
    WriteBattleUnits();
}

// Keeps the order of WriteBattleUnitsInto, nations before units, but fills the shared record
// through the manager's own methods.
void CMANBattleManager::WriteBattleUnits() {
    if (!m_pendingBattle) return;
    AddNationEntries();
    for (const auto& [nation, unit] : m_pendingBattle->units) {
        if (!m_pendingBattle->IsOnASide(nation)) continue;
        const auto carrier = m_pendingBattle->carriers.find(unit);
        const bool transported = carrier != m_pendingBattle->carriers.end();
        PutUnitIntoBattle(nation, unit, transported, transported ? carrier->second : nullptr);
    }
}

void CMANBattleManager::PutUnitIntoBattle(int nation, CMANBaseUnit* unit, bool transported, CMANBaseUnit* carrier) {
    if (!m_pendingBattle) return;
    PutBattleUnitIntoRecord(*m_pendingBattle, *CMANRTSBattleData::GetInstancePtr(), nation, unit, transported, carrier);
}

void CMANBattleManager::AddNationEntries() {
    if (!m_pendingBattle) return;
    AddBattleNationEntries(*m_pendingBattle, *CMANRTSBattleData::GetInstancePtr());
}
