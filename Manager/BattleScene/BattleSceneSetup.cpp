// The set-up of a presentation: where the attackers come from, one actor per air or naval unit with
// the moment of its loss, the state, the anchors of both sides' approach paths and the formation
// slots every actor is placed in.
#include <cmath>

#include "Comun/MANRTSBattleData.h"
#include "Engine/Scene/DynamicObject.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANBattle.h"
#include "Manager/MANUnit.h"
#include "Services/Log.h"

namespace {

// Model scales that PlaceGroup applies equally on all three axes. Ships take kNavalShipScaleOther
// outside kStateNaval and the value of shipSpacing inside it.
constexpr float kAirScale = 0.008f;
constexpr float kV1Scale = 0.012f;
constexpr float kV2Scale = 0.0088f;
constexpr float kNavalShipScaleOther = 0.001f;
constexpr float kSubmarineYawStep = 0.12217305f;  // 7 degrees
constexpr float kShipYawStep = 5.0f;
constexpr float kFighterJitter = 0.001f;

// Battle unit types.
constexpr int kLastGroundType = 26;
constexpr int kFighterType = 27;
constexpr int kLastAircraftType = 31;
constexpr int kFixedAntiAircraft = 16;
constexpr int kMobileAntiAircraft = 17;
constexpr int kV1Type = 40;
constexpr int kV2Type = 41;
constexpr int kAtomicType = 42;

// Takes its argument by value, so the caller's vector stays as it was and only the copy is
// normalised.
vector3<float> Unit(vector3<float> v) {
    v.SafeNormalize();
    return v;
}

// Actor kind of a battle unit type; -1 for a type that gets no actor.
int ActorKindOfType(int type) {
    // The mapping is spelled out because unit types and actor kinds run in different orders.
    // Ground types and kAtomicType fall to the default: the atomic unit gets no actor itself, and
    // AddAtomicCarrier later adds a bomber in its place.
    switch (type) {
    case 27: return TBattleSceneActor::kFighter;
    case 28: return TBattleSceneActor::kTacticalBomber;
    case 29: return TBattleSceneActor::kLevelBomber;
    case 30: return TBattleSceneActor::kReconnaissance;
    case 31: return TBattleSceneActor::kAirTransport;
    case 32: return TBattleSceneActor::kBattleship;
    case 33: return TBattleSceneActor::kCruiser;
    case 34: return TBattleSceneActor::kCarrier;
    case 35: return TBattleSceneActor::kDestroyer;
    case 36: return TBattleSceneActor::kSubmarine;
    case 37: return TBattleSceneActor::kTroopship;
    case kV1Type: return TBattleSceneActor::kV1;
    case kV2Type: return TBattleSceneActor::kV2;
    default: return -1;
    }
}

// Rotation of v about a unit axis by an angle (right-handed).
vector3<float> RotateAbout(const vector3<float>& v, const vector3<float>& axis, float angle) {
    // The axis must have unit length, otherwise the cross and dot terms scale the result. Example:
    // x turned about z by a quarter turn has c = 0 and s = 1, leaving Cross(z, x) = y.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1.0f - c));
}

// Air formation slots 1..16: distance factor and angle (slots 1 and 2 at an absolute 0.25).
struct TAirSlot {
    // For slots 3 and up the factor multiplies the length of the row vector E[6] - S[6]; the angle
    // is in radians, measured from the backward heading.
    float factor;
    float angle;
};
// 46 degrees in radians; k23 is half of it and k45 is 45 degrees.
constexpr float k46 = 0.8028515f;
constexpr float k23 = 0.40142575f;
constexpr float k45 = 0.7853982f;
// Must hold kFormationSlots entries, indexed by slot. The first is a placeholder, since
// GetFormationPoint returns the anchor itself for slot 0.
constexpr TAirSlot kAirSlots[CMANBattleScene::kFormationSlots] = {
    {0.0f, 0.0f}, {0.25f, -k46}, {0.25f, k46}, {2.0f, 0.0f}, {2.0f, -k46}, {2.0f, k46},
    {3.0f, -k23}, {3.0f, k23},  {3.0f, -k46}, {3.0f, k46},  {4.0f, 0.0f}, {4.0f, -k23},
    {4.0f, k23},  {4.0f, -k45}, {4.0f, k45},  {5.0f, -k23}, {5.0f, k23}};

// Whether one of the unit's battle entries in the hand-over record still lives.
bool UnitSurvives(const CMANBattle& battle, const CMANRTSBattleData& record, int nation, const CMANBaseUnit& unit,
                  std::map<int, int>& running) {
    const int side = CMANRTSBattleData::BattleNationOf(nation);
    const CMANRTSBattleData::CNationData* entries = record.GetNation(side);
    if (entries == nullptr) return false;
    int first = 0;
    int count = 0;
    // A stored range counts only when it belongs to the same side as the entries being read;
    // otherwise its indices would point into another side's list.
    if (const TBattleEntryRange* range = battle.GetEntryRange(&unit); range != nullptr && range->side == side) {
        first = range->first;
        count = range->count;
    } else {
        // No stored range: the entries are taken in turn, one per chunk of its battle life.
        first = running[side];
        // Only the number of chunks matters here. If the life splits into three chunks and the
        // side's running index is 4, entries 4, 5 and 6 are examined and the next unit starts at
        // 7.
        count = static_cast<int>(SplitBattleLife(GetRTSUnitsDivision(unit.GetUnitType()), unit.GetLife()).size());
    }
    // Advanced after a stored range too, so a following unit without one continues behind it. The
    // outcome therefore depends on the order in which units are visited.
    running[side] = first + count;
    for (int i = first; i < first + count; ++i) {
        const CMANRTSBattleData::CUnitData* entry = entries->GetItem(i);
        if (entry != nullptr && entry->life > 0.0f) return true;
    }
    // Reached as well when the unit has no entries at all, so such a unit counts as lost.
    return false;
}

}  // namespace

// Moves p along its own direction to the distance h / 0.08 from the globe centre, whatever its
// length was. With h = 1.01 the result has length 12.625. A zero vector has no direction and comes
// back unchanged.
vector3<float> CMANBattleScene::Lift(const vector3<float>& p, float h) {
    const float length = p.Length();
    if (!(length > 0.0f)) return p;
    return p * (h / (0.08f * length));
}

// Used for an actor without a campaign unit, which cannot be asked for its model number. Nation 0
// and values outside 1..6 share the default.
int CMANBattleScene::LevelBomberModel(int nation) {
    switch (nation) {
    case 1: return 182;
    case 2: return 281;
    case 3: return 382;
    case 4: return 481;
    case 5: return 581;
    case 6: return 681;
    default: return 82;
    }
}

// The caller owns the returned actor until it is put into one of the actor maps. The random sign
// makes actors roll in differing directions.
TBattleSceneActor* CMANBattleScene::NewActor() {
    auto* actor = new TBattleSceneActor();
    actor->rollStep = (Rand() % 2 == 0 ? 1.0f : -1.0f) * TBattleSceneActor::kRollStep;
    return actor;
}

// Forwards to the const overload so the kind table exists once. Casting the const away is valid
// because this object is not const here.
CMANBattleScene::TActorMap* CMANBattleScene::AttackerMapOfKind(int kind) {
    return const_cast<TActorMap*>(static_cast<const CMANBattleScene*>(this)->AttackerMapOfKind(kind));
}

CMANBattleScene::TActorMap* CMANBattleScene::DefenderMapOfKind(int kind) {
    return const_cast<TActorMap*>(static_cast<const CMANBattleScene*>(this)->DefenderMapOfKind(kind));
}

const CMANBattleScene::TActorMap* CMANBattleScene::AttackerMapOfKind(int kind) const {
    switch (kind) {
    case TBattleSceneActor::kTacticalBomber: return &attackerMaps[kAttTacticalBombers];
    case TBattleSceneActor::kLevelBomber: return &attackerMaps[kAttLevelBombers];
    case TBattleSceneActor::kAirTransport: return &attackerMaps[kAttAirTransports];
    case TBattleSceneActor::kReconnaissance: return &attackerMaps[kAttReconnaissance];
    case TBattleSceneActor::kFighter: return &attackerMaps[kAttFighters];
    case TBattleSceneActor::kSubmarine: return &attackerMaps[kAttSubmarines];
    case TBattleSceneActor::kBattleship: return &attackerMaps[kAttBattleships];
    case TBattleSceneActor::kCruiser: return &attackerMaps[kAttCruisers];
    case TBattleSceneActor::kDestroyer: return &attackerMaps[kAttDestroyers];
    case TBattleSceneActor::kCarrier: return &attackerMaps[kAttCarriers];
    case TBattleSceneActor::kTroopship: return &attackerMaps[kAttTroopships];
    case TBattleSceneActor::kV1: return &attackerMaps[kAttV1];
    case TBattleSceneActor::kV2: return &attackerMaps[kAttV2];
    default: return nullptr;
    }
}

const CMANBattleScene::TActorMap* CMANBattleScene::DefenderMapOfKind(int kind) const {
    // V weapons and kNone fall outside the range and yield null, so CreateActors discards a
    // defender's actor of such a kind.
    if (kind >= TBattleSceneActor::kTacticalBomber && kind <= TBattleSceneActor::kTroopship) {
        // Defender maps follow the kinds 0..10 but keep fighters after transports.
        static constexpr int kIndex[] = {kDefTacticalBombers, kDefLevelBombers, kDefAirTransports, kDefReconnaissance,
                                         kDefFighters,        kDefSubmarines,   kDefBattleships,   kDefCruisers,
                                         kDefDestroyers,      kDefCarriers,     kDefTroopships};
        // The array is indexed by kind, so its order must follow the kind values, not the map
        // order that PlaceActors lists.
        return &defenderMaps[kIndex[kind]];
    }
    return nullptr;
}

// ---- the set-up ---------------------------------------------------------------------------------------

bool CMANBattleScene::SetUpActors(const CMANBattle& battle, const CMANRTSBattleData& record) {
    // Runs first because the later steps work from battlePosition and originPosition. On failure
    // no actor has been created yet.
    if (!ChooseOrigin(battle)) {
        state = kStateNothing;
        return false;
    }
    CreateActors(battle, record);
    // Has to precede the counts, so that ships taken out of a land battle cannot keep the
    // presentation alive.
    RemoveShipsInLandBattle();

    const int attackers = CountSideActors(1);
    const int defenders = CountSideActors(0);
    // With a special weapon both early exits are skipped: an atomic attack may have no attacker
    // actor at all until its carrier is added below.
    if (specialWeapon == kWeaponNone) {
        // A ground battle is told apart from an empty one, though neither shows anything.
        const bool bothAir = CountSideAircraft(1) > 0 && CountSideAircraft(0) > 0;
        if (attackerGroundUnits > 0 && defenderGroundUnits > 0 && !bothAir) {
            state = kStateGround;
            return false;
        }
        if (attackers + defenders == 0 || attackers == 0) {
            state = kStateNothing;
            return false;
        }
    }
    // Added before the models load so that the carrier gets one, and before DecideState, which
    // looks at whether the level bomber map is empty.
    if (specialWeapon == kWeaponAtomic) AddAtomicCarrier(atomicNation);
    LoadActorModels();
    // Must follow the loading, which erases actors without a model, and precede BuildAnchors,
    // because a naval state replaces both positions and some states clear the submarines.
    if (!DecideState()) return false;
    BuildAnchors();
    PlaceActors();
    return true;
}

bool CMANBattleScene::ChooseOrigin(const CMANBattle& battle) {
    // A centre of zero length is refused as well, because directions and the globe radius are
    // derived from it.
    if (!services->GetTerritoryCentre(battleTerritory, battlePosition) || !(battlePosition.Length() > 0.0f)) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANBattleScene::Start", "Battle territory %d has no centre", battleTerritory);
        return false;
    }
    globeRadius = battlePosition.Length();
    // The old territory of the first army with units of the first nations of a side.
    const auto find = [&battle](const std::vector<int>& nations) {
        int found = -1;
        for (int nation : nations) {
            const auto range = battle.armiesByNation.equal_range(nation);
            for (auto it = range.first; it != range.second; ++it) {
                // Nations are tried in list order and the first usable answer is kept. An army
                // whose previous territory is -1 does not end the search.
                if (found == -1 && it->second && it->second->GetNumUnits() > 0) {
                    found = it->second->GetPreviousTerritId();
                }
            }
        }
        return found;
    };
    originTerritory = find(battle.attackers);
    if (originTerritory == -1 || !services->GetTerritoryCentre(originTerritory, originPosition)) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANBattleScene::Start", "No origin territory for the attackers");
        // Also clears an id that was found but has no centre, so the member never keeps a
        // territory without a position.
        originTerritory = -1;
        return false;
    }
    if (originPosition.x == battlePosition.x && originPosition.y == battlePosition.y &&
        originPosition.z == battlePosition.z) {
        // The attackers stood in the battle territory: they come from the point mirrored through it
        // of where a defending army came from.
        const int mirrored = find(battle.defenders);
        vector3<float> centre;
        if (mirrored == -1 || !services->GetTerritoryCentre(mirrored, centre)) {
            ZR_LOG(LOG_LEVEL_NORMAL, "CMANBattleScene::Start", "No origin territory for the defenders");
            return false;
        }
        // Example: battle (10, 0, 0) and defender origin (9, 2, 0) give (11, -2, 0). The point
        // need not lie on the globe's surface; BuildAnchors uses it for directions and lifts its
        // results to the wanted height.
        originPosition = battlePosition * 2.0f - centre;
    }
    return true;
}

void CMANBattleScene::CreateActors(const CMANBattle& battle, const CMANRTSBattleData& record) {
    std::map<int, int> running;
    for (const auto& [nation, unit] : battle.units) {
        if (unit == nullptr) continue;
        const int type = unit->GetUnitType();
        const bool attacking = IsAttackerNation(nation);
        // Created for each non-null unit, even one that will not be shown. It is either handed to
        // a map at the end of the loop body or deleted there.
        TBattleSceneActor* actor = NewActor();
        actor->nation = nation > 7 ? 7 : nation;
        actor->unit = unit;
        actor->unitId = unit->GetObjectId();
        // Must be called for units without an actor too: each call advances the running entry
        // index, and skipping one would shift the entries of those that follow.
        const bool survives = UnitSurvives(battle, record, nation, *unit, running);
        if (survives) {
            // Far above the fractions given to lost units, which marks the actor as a survivor.
            actor->deathFraction = 10.0f;
        } else {
            // Eight steps of 0.04 from 0.30: a remainder of 0 gives 0.30 and 7 gives 0.58, so
            // losses are spread over the approach.
            actor->deathFraction = static_cast<float>(Rand() % 8) * 0.04f + 0.3f;
            if (type >= kFighterType && type <= kLastAircraftType) {
                (attacking ? attackerLosesAircraft : defenderLosesAircraft) = true;
            }
        }

        const int kind = ActorKindOfType(type);
        TActorMap* map = nullptr;
        if (kind != -1) {
            map = attacking ? AttackerMapOfKind(kind) : DefenderMapOfKind(kind);
            // The defender shows only its fighters and ships.
            const bool ship = kind >= TBattleSceneActor::kSubmarine && kind <= TBattleSceneActor::kTroopship;
            // Only the map is dropped. The unit has still been counted in the loss flags, and the
            // ground and anti-aircraft checks below still see it.
            if (!attacking && kind != TBattleSceneActor::kFighter && !ship) map = nullptr;
        }
        actor->kind = kind == -1 ? TBattleSceneActor::kNone : kind;
        if (type <= kLastGroundType && type >= 0) ++(attacking ? attackerGroundUnits : defenderGroundUnits);
        if (!attacking && (type == kFixedAntiAircraft || type == kMobileAntiAircraft)) defenderHasAntiAircraft = true;
        if (type == kV1Type) {
            // Overrides the survival result above: a V weapon is given fraction 0 whether or not
            // its entry still lives.
            actor->deathFraction = 0.0f;
            // The weapons rank atomic over V2 over V1. These guards keep the highest one whatever
            // order the units come in.
            if (specialWeapon != kWeaponV2 && specialWeapon != kWeaponAtomic) specialWeapon = kWeaponV1;
        } else if (type == kV2Type) {
            actor->deathFraction = 0.0f;
            if (specialWeapon != kWeaponAtomic) specialWeapon = kWeaponV2;
        } else if (type == kAtomicType) {
            specialWeapon = kWeaponAtomic;
            atomicNation = nation;
        } else if (kind == TBattleSceneActor::kFighter) {
            actor->heightMode = 2;
        } else if (actor->IsShip()) {
            actor->heightMode = 0;
            actor->rollStep = 0.0f;
            const float step = kind == TBattleSceneActor::kSubmarine ? kSubmarineYawStep : kShipYawStep;
            // Zero, one or two steps, with a random side chosen next: a submarine is turned by 0,
            // 7 or 14 degrees either way.
            const float size = static_cast<float>(Rand() % 3) * step;
            actor->yawOffset = size * (Rand() % 2 == 0 ? 1.0f : -1.0f);
        }
        // A successful emplace passes ownership to the map. A null map or a repeated unit id
        // leaves it here, and the actor is deleted.
        if (map == nullptr || !map->emplace(actor->unitId, actor).second) {
            if (map != nullptr) {
                ZR_LOG(LOG_LEVEL_WARNING, "CMANBattleScene::Start", "Unit id %d appears twice in the battle",
                       actor->unitId);
            }
            delete actor;
        }
    }
}

void CMANBattleScene::RemoveShipsInLandBattle() {
    if (services->IsSeaTerritory(battleTerritory)) return;
    // Without aircraft on either side the ships stay, even though the territory is land.
    if (CountSideAircraft(1) + CountSideAircraft(0) == 0) return;
    // Both loops rely on the ship maps being numbered without gaps from submarines to troopships.
    for (int index = kAttSubmarines; index <= kAttTroopships; ++index) ClearModelGroup(attackerMaps[index]);
    for (int index = kDefSubmarines; index <= kDefTroopships; ++index) ClearModelGroup(defenderMaps[index]);
}

void CMANBattleScene::AddAtomicCarrier(int nation) {
    TBattleSceneActor* carrier = NewActor();
    carrier->kind = TBattleSceneActor::kLevelBomber;
    carrier->deathFraction = 10.0f;
    carrier->heightMode = 1;
    carrier->nation = nation >= 0 && nation <= 6 ? nation : 0;
    // A key for an actor without a unit. LoadActorModels chooses its model by nation, and
    // HideUnitModels passes over it.
    carrier->unitId = -1;
    TActorMap& map = attackerMaps[kAttLevelBombers];
    if (!map.emplace(-1, carrier).second) delete carrier;
}

void CMANBattleScene::LoadActorModels() {
    const auto load = [this](TActorMap& map) {
        // The iterator is advanced by hand because a failed load erases the current element; erase
        // returns the next one.
        for (auto it = map.begin(); it != map.end();) {
            TBattleSceneActor* actor = it->second;
            const int model = actor->unit != nullptr ? actor->unit->GetModelNumber() : LevelBomberModel(actor->nation);
            actor->modelInstance = LoadSceneUnitModel(model, actor->nation);
            if (actor->modelInstance == -1) {
                // Every later step needs the model: the actor is left out, its unit still dies in
                // the result.
                ZR_LOG(LOG_LEVEL_WARNING, "CMANBattleScene::Start", "Model %d of unit %d failed to load; not shown",
                       model, actor->unitId);
                ++droppedActors;
                delete actor;
                it = map.erase(it);
                continue;
            }
            if (CDynamicObject* object = services->GetObject(actor->modelInstance)) {
                object->SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
            }
            ++it;
        }
    };
    for (TActorMap& map : attackerMaps) load(map);
    for (TActorMap& map : defenderMaps) load(map);
}

bool CMANBattleScene::DecideState() {
    // The counts are taken after loading, so an actor dropped for want of a model no longer
    // influences the state.
    const int AA = CountSideAircraft(1);
    const int DA = CountSideAircraft(0);
    int AN = 0;
    int DN = 0;
    for (int index = kAttSubmarines; index <= kAttTroopships; ++index) AN += static_cast<int>(attackerMaps[index].size());
    for (int index = kDefSubmarines; index <= kDefTroopships; ++index) DN += static_cast<int>(defenderMaps[index].size());
    // Transports and reconnaissance do not count as strikes. If they are all the attacker flies
    // against ships, the state becomes kStateOnlySupportAircraft and the set-up ends. Fighters
    // count here, but not in attackerBombs below.
    const bool attackerStrikes = !attackerMaps[kAttFighters].empty() || !attackerMaps[kAttV1].empty() ||
                                 !attackerMaps[kAttV2].empty() || !attackerMaps[kAttLevelBombers].empty() ||
                                 !attackerMaps[kAttTacticalBombers].empty();
    bool fighterTest = false;
    // The order of the branches matters: attacking ships without any opponent are caught by the
    // second one, so the naval branch is reached only when the defender has ships.
    if (AA > 0 && DA > 0) {
        state = kStateAirVsAir;
        fighterTest = true;
    } else if (AA == 0 && AN > 0 && DN == 0 && DA == 0) {
        state = kStateShipsVsNothing;
        ClearModelGroup(attackerMaps[kAttSubmarines]);
    } else if (AA == 0 && AN > 0 && DN == 0 && DA > 0) {
        state = kStateShipsVsAir;
        ClearModelGroup(attackerMaps[kAttSubmarines]);
        fighterTest = true;
    } else if (AA > 0 && DA == 0 && DN > 0) {
        state = attackerStrikes ? kStateAirVsShips : kStateOnlySupportAircraft;
        fighterTest = state == kStateAirVsShips;
    } else if (AA == 0 && AN > 0 && DA == 0) {
        state = kStateNaval;
        vector3<float> centre;
        // A naval battle is staged between two fixed territories instead of the real ones. A
        // centre that cannot be fetched leaves the earlier position in place. The radius is taken
        // again afterwards because PlaceGroup sets ships at a multiple of it.
        if (services->GetTerritoryCentre(kNavalBattleTerritory, centre)) battlePosition = centre;
        if (services->GetTerritoryCentre(kNavalOriginTerritory, centre)) originPosition = centre;
        globeRadius = battlePosition.Length();
    } else {
        state = kStateAirVsGround;
        fighterTest = true;
    }
    const bool attackerBombs = !attackerMaps[kAttV1].empty() || !attackerMaps[kAttV2].empty() ||
                               !attackerMaps[kAttLevelBombers].empty() || !attackerMaps[kAttTacticalBombers].empty();
    // These states need something to watch: a defending fighter or an attacking bomber. Fighters
    // alone over an undefended ground target therefore end as kStateNothing, while V1 and V2
    // attacks are exempt.
    if (fighterTest && specialWeapon != kWeaponV1 && specialWeapon != kWeaponV2 &&
        defenderMaps[kDefFighters].empty() && !attackerBombs) {
        state = kStateNothing;
    }
    if (state == kStateOnlySupportAircraft || state == kStateNothing) return false;
    if (specialWeapon == kWeaponNone && IsClosedAtOnce(state)) return false;
    return true;
}

// ---- anchors and slots ----------------------------------------------------------------------------

void CMANBattleScene::BuildAnchors() {
    const vector3<float> F = originPosition;
    const vector3<float> T = battlePosition;
    // Steps d from the battle point towards the origin, then lifts the result back to height h,
    // since a straight step leaves the sphere. The beyond helper does the same towards the origin
    // mirrored through the battle point.
    const auto before = [&](float h, float d) { return Lift(T * h + Unit(F * h - T * h) * d, h); };
    const auto beyond = [&](float h, float d) {
        return Lift(T * h + Unit(Lift(T * (2.0f * h) - F * h, h) - T * h) * d, h);
    };
    // Each pair brackets the battle: A on the attackers' side, B on the far side. The first pair
    // serves bombers and transports, the second fighters and V weapons, the third ships.
    const vector3<float> A1 = before(flightFactor, 2.0f);
    const vector3<float> B1 = beyond(flightFactor, 2.0f);
    const vector3<float> A2 = before(fighterFactor, 2.0f);
    const vector3<float> B2 = beyond(fighterFactor, 2.0f);
    const vector3<float> A3 = before(lowFactor, 0.25f);
    const vector3<float> B3 = beyond(lowFactor, 0.25f);
    const float G = formationGap;
    const float g0 = GetGroupSpacing(0);
    const float g1 = GetGroupSpacing(1);
    const float g2 = GetGroupSpacing(2);
    const float rowStep = 300.0f * shipSpacing;

    TPointList& S = attackerStartPoints;
    TPointList& E = attackerEndPoints;
    // Both lists are indexed by actor kind, 0 to 12 for the attackers. The defender lists stop at
    // 10 because the defender has no V weapon maps.
    S.assign(13, vector3<float>{0.0f, 0.0f, 0.0f});
    E.assign(13, vector3<float>{0.0f, 0.0f, 0.0f});
    S[0] = A1;
    E[0] = B1;
    // The next group queues behind the previous one only if that one has actors; an empty group
    // takes up no room and passes its anchor on.
    S[1] = attackerMaps[kAttTacticalBombers].empty() ? S[0] : S[0] + Unit(S[0] - E[0]) * (g0 + G);
    // The end moves by the same vector as the start, so both groups fly equally long, parallel
    // paths.
    E[1] = E[0] + S[1] - S[0];
    S[2] = attackerMaps[kAttLevelBombers].empty() ? S[1] : S[1] + Unit(S[1] - E[1]) * (g1 + G);
    E[2] = E[1] + S[2] - S[1];
    // Here the factor multiplies the whole path vector, not a unit direction. If g2 + G were 1.5,
    // the start would lie half a path length behind S[1]; the end lies G path lengths past E[1].
    S[3] = E[1] + (S[1] - E[1]) * (g2 + G);
    E[3] = E[1] - (S[1] - E[1]) * G;
    S[4] = B2 + Unit(S[1] - E[1]) * (g1 + G + (S[1] - E[1]).Length());
    E[4] = B2;
    S[5] = A3;
    E[5] = A3 + Unit(B3 - A3);
    const vector3<float> back = Unit(A3 - B3);
    // Perpendicular to both the local vertical and the sailing direction, so it runs along the
    // surface. Its length of 0.5 also becomes the unit length of the air slots in
    // GetFormationPoint.
    const vector3<float> side = Unit(Cross(Unit(A3), Unit(B3 - A3))) * 0.5f;
    for (int k = 6; k <= 10; ++k) {
        // Ship rows stack backwards in the order of their kinds, and a row moves back only when
        // the kind before it has ships. With submarines and cruisers but no battleships, the
        // cruisers share the battleships' anchor, one step behind the submarines.
        S[k] = AttackerMapOfKind(k - 1)->empty() ? S[k - 1] : S[k - 1] + back * rowStep;
        E[k] = S[k] + side;
    }
    S[11] = S[12] = A2;
    // Aims through the battle point just above the surface and on for half that distance again, so
    // the path does not stop at the target.
    E[11] = E[12] = A2 + (Lift(T, 1.01f) - A2) * 1.5f;

    TPointList& Sd = defenderStartPoints;
    TPointList& Ed = defenderEndPoints;
    Sd.assign(11, vector3<float>{0.0f, 0.0f, 0.0f});
    Ed.assign(11, vector3<float>{0.0f, 0.0f, 0.0f});
    // The defenders fly the attackers' line in reverse, on a radius smaller by a thousandth, so
    // the two sides' anchors never coincide.
    Sd[0] = B1 * 0.999f;
    Ed[0] = A1 * 0.999f;
    Sd[1] = Sd[2] = Sd[0];
    Ed[1] = Ed[2] = Ed[0];
    Sd[3] = Ed[1] + (Sd[1] - Ed[1]) * (g2 + G);
    Ed[3] = Ed[1] - (Sd[1] - Ed[1]) * G;
    Sd[4] = A2 + Unit(Sd[1] - Ed[1]) * (g1 + G + (Sd[1] - Ed[1]).Length());
    Ed[4] = A2;
    Sd[5] = B3;
    Ed[5] = B3 + Unit(A3 - B3);
    const vector3<float> backD = Unit(Sd[0] - Ed[0]);
    const vector3<float> sideD = Unit(Cross(Unit(B3), Unit(A3 - B3))) * 0.5f;
    for (int k = 6; k <= 10; ++k) {
        Sd[k] = DefenderMapOfKind(k - 1)->empty() ? Sd[k - 1] : Sd[k - 1] + backD * rowStep;
        Ed[k] = Sd[k] + sideD;
    }
}

vector3<float> CMANBattleScene::GetFormationPoint(int kind, int slot, bool air, bool attacker) const {
    const TPointList& S = attacker ? attackerStartPoints : defenderStartPoints;
    const TPointList& E = attacker ? attackerEndPoints : defenderEndPoints;
    const vector3<float> centre{0.0f, 0.0f, 0.0f};
    // An unknown kind or slot, or anchors not yet built, gives the globe centre. Element 6 is
    // needed for every slot but the first, hence the size checks.
    if (slot < 0 || slot >= kFormationSlots || kind < 0 || static_cast<std::size_t>(kind) >= S.size() ||
        S.size() <= 6 || E.size() <= 6) {
        return centre;
    }
    const vector3<float> J = S[kind];
    if (slot == 0) return J;
    if (air) {
        // The axis is the vertical at the end anchor and the heading points from the end back to
        // the start, so wingmen fan out behind the leader at about its height.
        const vector3<float> axis = Unit(E[kind]);
        const vector3<float> heading = Unit(J - E[kind]);
        const float unitLength = (E[6] - S[6]).Length();
        const TAirSlot& entry = kAirSlots[slot];
        // With a row vector of length 0.5, slot 3 (factor 2) lies 1.0 behind the leader, while
        // slots 1 and 2 stay at 0.25.
        const float distance = slot <= 2 ? entry.factor : unitLength * entry.factor;
        return J + RotateAbout(heading, axis, entry.angle) * distance;
    }
    const vector3<float> line = Unit(E[6] - S[6]);
    const float spacing = 375.0f * shipSpacing;
    // Slots 1, 2: one spacing each way; then 2, 2, 4, 4 ... 128, 128 alternating + and -.
    const float steps = slot <= 2 ? 1.0f : static_cast<float>(1 << ((slot - 1) / 2));
    const float sign = slot % 2 == 1 ? 1.0f : -1.0f;
    // Example: slot 5 has 4 steps and a plus sign, putting it 4 * 375 = 1500 times shipSpacing
    // along the row; slot 6 lies equally far the other way.
    return J + line * (sign * steps * spacing);
}

// Slots are handed out in the map's iteration order. BuildAnchors must have run, since the anchor
// lists are indexed here without a size check.
void CMANBattleScene::PlaceGroup(TActorMap& map, int kind, bool attacker) {
    const TPointList& S = attacker ? attackerStartPoints : defenderStartPoints;
    const TPointList& E = attacker ? attackerEndPoints : defenderEndPoints;
    const vector3<float> A3 = attackerStartPoints[5];
    const vector3<float> B3 = defenderStartPoints[5];
    const bool air = kind <= TBattleSceneActor::kFighter;
    const bool ship = kind >= TBattleSceneActor::kSubmarine && kind <= TBattleSceneActor::kTroopship;
    int slot = 0;
    for (auto it = map.begin(); it != map.end(); ++slot) {
        TBattleSceneActor* actor = it->second;
        // V weapons are exempt because they take no slot: all of one kind start from the same
        // anchor.
        if (!actor->IsVWeapon() && slot >= kFormationSlots) {
            // A formation has 17 slots; the rest would sit at the globe centre.
            ZR_LOG(LOG_LEVEL_NORMAL, "CMANBattleScene::Start", "Formation of kind %d is full; unit %d not shown", kind,
                   actor->unitId);
            ++droppedActors;
            if (actor->modelInstance != -1) services->DeleteObject(actor->modelInstance);
            delete actor;
            it = map.erase(it);
            continue;
        }
        float scale = kAirScale;
        actor->targetPoint = battlePosition;
        if (kind == TBattleSceneActor::kV1 || kind == TBattleSceneActor::kV2) {
            actor->startPoint = S[kind];
            actor->endPoint = E[kind];
            scale = kind == TBattleSceneActor::kV1 ? kV1Scale : kV2Scale;
        } else if (ship) {
            vector3<float> start = GetFormationPoint(kind, slot, false, attacker);
            // Each coordinate is shifted by 0 to 75 times shipSpacing to break up the straight
            // row. That moves the ship off its height, so the start is then scaled back to
            // lowFactor times the globe radius.
            start.x += static_cast<float>(Rand() % 4) * 25.0f * shipSpacing;
            start.y += static_cast<float>(Rand() % 4) * 25.0f * shipSpacing;
            start.z += static_cast<float>(Rand() % 4) * 25.0f * shipSpacing;
            const float length = start.Length();
            if (length > 0.0f) start = start * (lowFactor * globeRadius / length);
            actor->startPoint = start;
            actor->endPoint = start + Unit(attacker ? B3 - A3 : A3 - B3) * 0.5f;
            scale = state == kStateNaval ? shipSpacing : kNavalShipScaleOther;
        } else if (air) {
            actor->startPoint = GetFormationPoint(kind, slot, true, attacker);
            // Every aircraft of the group gets its leader's displacement, which keeps the
            // formation parallel.
            actor->endPoint = actor->startPoint + E[kind] - S[kind];
            if (kind == TBattleSceneActor::kReconnaissance || kind == TBattleSceneActor::kFighter) {
                const float jitter = Rand() % 2 == 0 ? kFighterJitter : -kFighterJitter;
                actor->endPoint = actor->endPoint + vector3<float>{jitter, jitter, jitter};
            }
            if (!attacker) actor->targetPoint = originPosition;
        }
        actor->position = actor->startPoint;
        actor->direction = actor->endPoint - actor->startPoint;
        if (CDynamicObject* object = services->GetObject(actor->modelInstance)) {
            object->SetPosition(actor->startPoint);
            object->SetScale(vector3<float>{scale, scale, scale});
        }
        // Needs the start, end and target points set above. If it leaves no nodes, the straight
        // direction from start to end stays in force.
        BuildActorPath(*actor, true);
        if (!actor->path.m_nodes.empty()) {
            // The point a tiny distance along the path gives its initial tangent, which may differ
            // from the straight line to the end.
            actor->direction = actor->path.GetPointAtDistance(0.0001f) - actor->startPoint;
            if (kind == TBattleSceneActor::kFighter) {
                const vector3<float> ahead = actor->path.GetPointAtDistance(0.1f);
                // Pulls the stored start half a unit back along the path's first stretch and lifts
                // it to fighter height. This comes after the path is built, so the path's nodes
                // are not affected.
                actor->startPoint = Lift(actor->startPoint + Unit(actor->startPoint - ahead) * 0.5f, fighterFactor);
            }
        }
        ++it;
    }
}

void CMANBattleScene::PlaceActors() {
    // Entry i names the kind held in map i. Both tables must follow the numbering of the maps, or
    // a group would be placed with another kind's anchors and scale.
    static constexpr int kAttackerKinds[kAttackerMaps] = {
        TBattleSceneActor::kV1,          TBattleSceneActor::kV2,         TBattleSceneActor::kTacticalBomber,
        TBattleSceneActor::kLevelBomber, TBattleSceneActor::kAirTransport, TBattleSceneActor::kFighter,
        TBattleSceneActor::kReconnaissance, TBattleSceneActor::kSubmarine, TBattleSceneActor::kBattleship,
        TBattleSceneActor::kCruiser,     TBattleSceneActor::kDestroyer,  TBattleSceneActor::kCarrier,
        TBattleSceneActor::kTroopship};
    static constexpr int kDefenderKinds[kDefenderMaps] = {
        TBattleSceneActor::kTacticalBomber, TBattleSceneActor::kLevelBomber, TBattleSceneActor::kAirTransport,
        TBattleSceneActor::kFighter,        TBattleSceneActor::kReconnaissance, TBattleSceneActor::kSubmarine,
        TBattleSceneActor::kBattleship,     TBattleSceneActor::kCruiser,     TBattleSceneActor::kDestroyer,
        TBattleSceneActor::kCarrier,        TBattleSceneActor::kTroopship};
    for (int index = 0; index < kAttackerMaps; ++index) PlaceGroup(attackerMaps[index], kAttackerKinds[index], true);
    for (int index = 0; index < kDefenderMaps; ++index) PlaceGroup(defenderMaps[index], kDefenderKinds[index], false);
}

void CMANBattleScene::HideUnitModels() {
    const auto hide = [this](const TActorMap& map, bool keep) {
        for (const auto& [id, actor] : map) {
            // Only actors still in the maps are hidden; a unit whose actor was dropped keeps its
            // globe model as it was.
            if (actor->unit != nullptr && !keep) services->SetUnitModelVisible(*actor->unit, false);
        }
    };
    for (const TActorMap& map : attackerMaps) hide(map, false);
    for (int index = 0; index < kDefenderMaps; ++index) {
        // When aircraft attack ships, the defending ships' own globe models stay visible; the
        // fixed index order lets one comparison select all ship maps.
        hide(defenderMaps[index], state == kStateAirVsShips && index >= kDefSubmarines);
    }
}
