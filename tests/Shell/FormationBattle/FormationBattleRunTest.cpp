// A formation of thirty soldiers on map 0, headless, through the game's start-up functions: the
// player's selection is formed up through the game's formation order, then ordered across the
// river to a point beyond the bridge with a heading of its own. Every soldier crosses on the
// bridge's deck and ends in his slot of the formation, facing the ordered heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Rts/Ai/Formation.h"
#include "Rts/Ai/FormationServices.h"
#include "Rts/Ai/GameGroupModels.h"
#include "Rts/Bridges.h"
#include "Rts/CompoundGroup.h"
#include "Rts/InfantryUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/Selection.h"
#include "Rts/UnitAIModel.h"
#include "Support/InfantryBattleSetup.h"

namespace {

using infantrybattle::InfantryBattle;

constexpr float kFbrPi = 3.14159265f;
constexpr int kFbrSoldiers = 30;
// The company of 31: a general and thirty soldiers of five kinds.
constexpr int kFbrCompany = kFbrSoldiers + 1;
constexpr int kFbrGeneralType = 11;
// Where the soldiers start and where they are sent, beyond the deck's ends.
constexpr float kFbrStartBeyondDeck = 30.0f;
constexpr float kFbrTargetBeyondDeck = 60.0f;
constexpr float kFbrSpacing = 3.0f;
// What counts as in the slot and facing the heading: every soldier within the distance at which
// a soldier standing in the way makes him stop, most of them close to it.
constexpr float kFbrSlotTolerance = C_RTSTerrainUnit::kBlockedArrivalRadius;
constexpr float kFbrCloseToSlot = 3.0f;
constexpr int kFbrMostSoldiers = 20;
constexpr float kFbrHeadingTolerance = 0.35f;
// At the game speed 5 a frame is 250 ms of battle: 2400 frames are ten minutes.
constexpr int kFbrMaxTicks = 2400;

float FbrHeadingOf(const vector3<float>& v) {
    float a = std::atan2(v.x, v.z);
    if (a < 0.0f) a += 2.0f * kFbrPi;
    return a;
}

float FbrHeadingGap(float a, float b) {
    float gap = std::fmod(std::fabs(a - b), 2.0f * kFbrPi);
    return gap > kFbrPi ? 2.0f * kFbrPi - gap : gap;
}

float FbrFlat(const vector3<float>& a, const vector3<float>& b) { return std::hypot(a.x - b.x, a.z - b.z); }

CRTSBridge* FbrFindBridge() {
    for (C_RTSScenarioElement* element : RTSObjectManager::GetInstancePtr()->GetScenarioElements())
        if (auto* bridge = dynamic_cast<CRTSBridge*>(element); bridge && bridge->HasDeck()) return bridge;
    return nullptr;
}

// The player's soldiers but the general, by id.
std::vector<C_RTSBaseUnit*> FbrSoldiers(int army) {
    std::vector<C_RTSBaseUnit*> soldiers;
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (unit && unit->GetArmyId() == army && unit->IsInfantryUnit() && unit->GetUnitType() != kFbrGeneralType &&
            !unit->IsDestroyed())
            soldiers.push_back(unit);
    std::sort(soldiers.begin(), soldiers.end(),
              [](const C_RTSBaseUnit* a, const C_RTSBaseUnit* b) { return a->GetId() < b->GetId(); });
    return soldiers;
}

// Rows of six behind the point, across the direction, each on a free cell near its place; false
// when one finds none.
bool FbrPlace(const std::vector<C_RTSBaseUnit*>& soldiers, const vector3<float>& at, const vector3<float>& along) {
    const vector3<float> across{along.z, 0.0f, -along.x};
    for (std::size_t i = 0; i < soldiers.size(); ++i) {
        // Rows of six; a longer list goes on in further rows.
        auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(soldiers[i]);
        if (!terrain) return false;
        const float column = static_cast<float>(i % 6) - 2.5f;
        const float row = static_cast<float>(i / 6);
        vector3<float> p = at + across * (column * kFbrSpacing) - along * (row * kFbrSpacing);
        if (!terrain->GetValidDest(&p)) return false;
        terrain->StopMovement();
        terrain->SetPosition(p, true);
        terrain->SetHeading(FbrHeadingOf(along));
        terrain->StopMovement();
    }
    return true;
}

// The other side waits in the map's corner farthest from the bridge, out of every soldier's reach.
bool FbrSendAway(int army, const vector3<float>& from) {
    std::vector<C_RTSBaseUnit*> units;
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (unit && unit->GetArmyId() == army && unit->IsTerrainUnit() && !unit->IsDestroyed()) units.push_back(unit);
    std::vector<vector3<float>> corners;
    for (float x : {150.0f, 512.0f, 875.0f})
        for (float z : {150.0f, 512.0f, 875.0f}) corners.push_back({x, 0.0f, z});
    std::sort(corners.begin(), corners.end(), [&from](const vector3<float>& a, const vector3<float>& b) {
        return FbrFlat(a, from) > FbrFlat(b, from);
    });
    bool placed = false;
    for (const vector3<float>& corner : corners)
        if ((placed = FbrPlace(units, corner, vector3<float>{0.0f, 0.0f, 1.0f}))) break;
    for (C_RTSBaseUnit* unit : units) unit->SetOrder(AI::Order(AI::Order::STOP));
    return placed;
}

struct T_FbrResult {
    std::string error;
    bool formed = false;
    int formationUnits = 0;
    int levels = 0;
    bool orderDone = false;
    int ticks = 0;
    int crossedOnDeck = 0;
    int farSide = 0;
    int inSlot = 0;
    int closeToSlot = 0;
    int facing = 0;
    float worstSlot = 0.0f;
    float worstHeading = 0.0f;
    float orientation = 0.0f;
    float ordered = 0.0f;
    std::vector<std::string> misses;
};

T_FbrResult FbrRun() {
    T_FbrResult r;
    infantrybattle::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.map = 0;
    options.soldiersPerSide = kFbrCompany;
    options.render = false;
    options.tallies = false;
    options.gameSpeed = 5.0f;
    InfantryBattle battle(options);
    if (!battle.Start()) {
        r.error = "start: " + battle.Error();
        return r;
    }
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    CRTSBridge* bridge = FbrFindBridge();
    if (!bridge) {
        r.error = "map 0 has no bridge";
        return r;
    }
    vector3<float> along = bridge->GetAlongDeck();
    along.y = 0.0f;
    along = along / std::hypot(along.x, along.z);
    const vector3<float> deck = bridge->GetDeckCentre();
    const float half = bridge->GetDeckLength() * 0.5f;
    const vector3<float> start = deck - along * (half + kFbrStartBeyondDeck);
    const vector3<float> target = deck + along * (half + kFbrTargetBeyondDeck);
    // The rows face along the river at the end: a quarter turn from the march.
    r.ordered = std::fmod(FbrHeadingOf(along) + kFbrPi * 0.5f, 2.0f * kFbrPi);

    const std::vector<C_RTSBaseUnit*> soldiers = FbrSoldiers(options.nations[0]);
    if (static_cast<int>(soldiers.size()) != kFbrSoldiers) {
        r.error = "the player has " + std::to_string(soldiers.size()) + " soldiers";
        return r;
    }
    if (!FbrPlace(soldiers, start, along)) {
        r.error = "no room for the soldiers before the bridge";
        return r;
    }
    if (!FbrSendAway(options.nations[1], deck)) {
        r.error = "no room for the other side far from the bridge";
        return r;
    }
    for (C_RTSBaseUnit* unit : soldiers) unit->SetOrder(AI::Order(AI::Order::STOP));
    battle.Tick();

    // The player's formation order: the selection formed up where it stands, facing the bridge.
    vector3<float> centre{};
    for (const C_RTSBaseUnit* unit : soldiers) centre += unit->GetPositionVector();
    centre = centre / static_cast<float>(soldiers.size());
    objects->SelectUnitList(soldiers);
    objects->SetOrientationPoint(centre);
    objects->FormFormation(0, &along);
    AI::Formation* formation = nullptr;
    for (const std::shared_ptr<RTSCompoundGroup>& group : objects->GetSelectionGroup().GetGroups())
        if (group && group->GetFormation()) formation = dynamic_cast<AI::Formation*>(group->GetFormation());
    if (!formation) {
        r.error = "the selection formed no formation";
        return r;
    }
    r.formed = true;
    r.formationUnits = formation->GetUnitCount();
    r.levels = formation->GetLevels() ? static_cast<int>(formation->GetLevels()->size()) : 0;
    auto* model = dynamic_cast<AI::GameFormationModel*>(formation->GetAIModel());
    if (!model) {
        r.error = "the formation has no scripted model";
        return r;
    }
    // Formed up first.
    for (int i = 0; i < 400 && (model->GetScriptModel().GetOrderCount() > 0 || model->GetTopGoal()); ++i) battle.Tick();

    AI::Order order(AI::Order::GOTO_POS);
    order.pos3D = target;
    order.number = r.ordered;
    order.fromPlayer = true;
    objects->GiveOrderToSelection(&order);

    std::set<int> onDeck;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    bool started = false;
    for (r.ticks = 0; r.ticks < kFbrMaxTicks; ++r.ticks) {
        battle.Tick();
        for (const C_RTSBaseUnit* unit : soldiers) {
            const vector3<float> p = unit->GetPositionVector();
            if (map->GetCellBridge(static_cast<int>(p.x), static_cast<int>(p.z))) onDeck.insert(unit->GetId());
        }
        const bool busy = model->GetScriptModel().GetOrderCount() > 0 || model->GetTopGoal() != nullptr;
        started = started || busy;
        if (started && !busy) {
            r.orderDone = true;
            break;
        }
    }
    // Time to turn to the heading once in the slots.
    for (int i = 0; i < 40; ++i) battle.Tick();

    r.orientation = formation->GetOrientation();
    r.crossedOnDeck = static_cast<int>(onDeck.size());
    AI::IFormationUnits* access = AI::FormationServices::Units();
    for (C_RTSTerrainUnit* unit : formation->GetUnits()) {
        const vector3<float> p = unit->GetPositionVector();
        const vector3<float> slot = formation->GetDestCenter() + access->GetSlotOffset(unit);
        const float d = FbrFlat(p, slot);
        const float gap = FbrHeadingGap(unit->GetHeading(), r.ordered);
        r.worstSlot = std::max(r.worstSlot, d);
        r.worstHeading = std::max(r.worstHeading, gap);
        if (Dot(p - deck, along) > half) ++r.farSide;
        if (d <= kFbrSlotTolerance) ++r.inSlot;
        if (d <= kFbrCloseToSlot) ++r.closeToSlot;
        if (gap <= kFbrHeadingTolerance) ++r.facing;
        if (d > kFbrSlotTolerance || gap > kFbrHeadingTolerance) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "unit %d type %d: %.1f m from its slot, heading off by %.2f, %.1f m beyond the deck's middle",
                          unit->GetId(), unit->GetUnitType(), d, gap, Dot(p - deck, along));
            r.misses.push_back(line);
        }
    }
    return r;
}

TEST(FormationBattleRunTest, ThirtySoldiersCrossTheBridgeAndFormUpFacingTheOrderedHeading) {
    const T_FbrResult r = FbrRun();
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_TRUE(r.formed);
    EXPECT_EQ(r.formationUnits, kFbrSoldiers);
    EXPECT_GE(r.levels, 1);
    EXPECT_TRUE(r.orderDone) << "the march was still on after " << r.ticks << " frames";
    EXPECT_EQ(r.crossedOnDeck, kFbrSoldiers);
    EXPECT_EQ(r.farSide, kFbrSoldiers);
    EXPECT_LT(FbrHeadingGap(r.orientation, r.ordered), 0.001f);
    EXPECT_EQ(r.inSlot, kFbrSoldiers) << "worst " << r.worstSlot << " m";
    EXPECT_GE(r.closeToSlot, kFbrMostSoldiers);
    EXPECT_EQ(r.facing, kFbrSoldiers) << "worst " << r.worstHeading << " rad";
    for (const std::string& miss : r.misses) ADD_FAILURE() << miss;
}

}  // namespace
