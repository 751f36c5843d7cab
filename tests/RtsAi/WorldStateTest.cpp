// The battle world state: influence spread around a unit's cell, moved and taken back with it,
// the balance of own and enemy strength, the sampled high-level cells, the army analyser's
// groups and the refusal of ids and sizes it cannot hold.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/GameGroupModels.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/BaseUnit.h"
#include "Rts/MapCell.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"

namespace worldstatetest {

using AI::CRTSArmyAIData;
using AI::CRTSWorldState;

// A bare infantry unit whose strength, army and position the test dictates. Its strength can
// change after it has been placed, so a test can make what the unit answers now differ from what
// the world state took in earlier. The army id is not checked here, which lets tests build units
// of army -1 or 60 as well.
class StrengthUnit : public C_RTSBaseUnit {
public:
    StrengthUnit(int id, int armyId, float strength, vector3<float> at = {})
        : C_RTSBaseUnit(UNIT_CLASS_INFANTRY), m_strength(strength), m_at(at) {
        SetId(id);
        SetArmyId(armyId);
    }
    const char* GetClassName() const override { return "StrengthUnit"; }
    void ControlDead(std::uint32_t) override {}
    float GetStrength() const override { return m_strength; }
    void GetPosition(float* x, float* y, float* z) const override { *x = m_at.x, *y = m_at.y, *z = m_at.z; }
    void SetStrength(float strength) { m_strength = strength; }

private:
    float m_strength;
    // Fixed at construction and read back through GetPosition. The influence tests pass the cell
    // explicitly and leave this at the origin; the cluster test sets it because a group's centre
    // comes from a unit's position.
    vector3<float> m_at;
};

// A 512 x 512 map: 16 x 16 influence cells of 32, 8 x 8 high-level cells of 64. Army 0 and army
// 1 fight each other; army 2 stands beside army 0.
class WorldStateTest : public ::testing::Test {
protected:
    // The order counts: Init() without arguments reads the map size and the influence cell size
    // from the constants, so the constants are reset and the grid is built before it. The armies
    // exist before their data, since strength is handed on according to who is hostile to whom.
    void SetUp() override {
        AI::ResetRTSAIConstants();
        C_Mapa* map = C_Mapa::GetInstancePtr();
        map->Release();
        // 512 / 64 gives 8 high-level cells a side, the 64 entries the high-level tests count.
        map->SetHighLevelCellSize(64);
        ASSERT_TRUE(map->CreateCellGrid(512, 512));
        RTSObjectManager::ReleaseInstance();
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        // The third argument is the side: armies 0 and 2 share side 0, army 1 is alone on side 1.
        objects->NewArmy(0, true, 0);
        objects->NewArmy(1, false, 1);
        objects->NewArmy(2, false, 0);
        world = CRTSWorldState::GetInstancePtr();
        ASSERT_TRUE(world->Init());
        // Army data is not made by Init, and Map() dereferences it without a check, so a missing
        // slot has to stop the test here.
        for (int army : {0, 1, 2}) ASSERT_NE(world->CreateArmyData(army), nullptr);
    }
    // The world state, the object manager and the map are singletons and outlive the fixture; left
    // standing, they would hand their armies and cells to the next test. The constants are reset
    // again because two tests overwrite them.
    void TearDown() override {
        CRTSWorldState::ReleaseInstance();
        RTSObjectManager::ReleaseInstance();
        C_Mapa::GetInstancePtr()->Release();
        AI::ResetRTSAIConstants();
    }
    // Returns a reference into the live world, so later influence shows through it. A test that
    // wants a snapshot copies the map into a value. The army must have data, or the null slot is
    // dereferenced.
    const AI::RTSInfluenceMap& Map(int army, int type) const { return world->GetArmyData(army)->GetMap(type); }
    // Maps of different size count as different. The tolerance is absolute and per cell, needed
    // because adding and subtracting floats in another order leaves small residues.
    static bool SameCells(const AI::RTSInfluenceMap& a, const AI::RTSInfluenceMap& b, float tolerance) {
        if (a.cells.size() != b.cells.size()) return false;
        for (std::size_t i = 0; i < a.cells.size(); ++i)
            if (std::fabs(a.cells[i] - b.cells[i]) > tolerance) return false;
        return true;
    }
    // Callers pass 0 for maps nothing should have touched, and a small tolerance for maps that
    // were filled and emptied again, where rounding may leave a trace.
    static bool AllZero(const AI::RTSInfluenceMap& map, float tolerance) {
        for (float value : map.cells)
            if (std::fabs(value) > tolerance) return false;
        return true;
    }

    CRTSWorldState* world = nullptr;
};

// 512 / 32 = 16 cells a side, 256 in all. The range starts inverted, smallest at FLT_MAX and
// largest at -FLT_MAX, so the first value compared with it replaces both ends.
TEST_F(WorldStateTest, GridIsSizedFromTheMapAndTheInfluenceCell) {
    EXPECT_EQ(world->GetCellSize(), 32);
    EXPECT_EQ(world->GetWidth(), 16);
    EXPECT_EQ(world->GetHeight(), 16);
    const AI::RTSInfluenceMap& own = Map(0, CRTSArmyAIData::INF_MAP_MY_ARMY);
    EXPECT_EQ(own.cells.size(), 256u);
    EXPECT_EQ(own.smallest, FLT_MAX);
    EXPECT_EQ(own.largest, -FLT_MAX);
    EXPECT_EQ(CRTSArmyAIData::INF_MAP_MY_ARMY, 0);
    EXPECT_EQ(CRTSArmyAIData::INF_MAP_ENEMYS_ARMY, 1);
    EXPECT_EQ(CRTSArmyAIData::INF_MAP_COMBINED, 2);
}

// Strength at (8, 8): how much each ring of cells receives, and that the ring past the last one
// receives nothing.
TEST_F(WorldStateTest, StrengthSpreadsInHalvingRingsDownToTheThreshold) {
    // One strength and what each ring should hold. The closing 0 is the first ring that gets
    // nothing; cells beyond the list are expected to be 0 too.
    struct Case {
        float strength;
        std::vector<float> rings;  // per Chebyshev distance 0, 1, 2, ...
    };
    // A ring is written only while the magnitude reaches the threshold, which these rows place
    // above 0.2 and no higher than 0.25. So 4 gives 4, 2, 1, 0.5, 0.25 and stops before 0.125,
    // while 0.2 does not even mark its own cell. The sign plays no part: -1 spreads as far as 1.
    // Radius 4 around (8, 8) stays inside the 16 cells, so no ring is clipped.
    const Case cases[] = {
        {1.0f, {1.0f, 0.5f, 0.25f, 0.0f}},
        {0.2f, {0.0f, 0.0f}},
        {0.25f, {0.25f, 0.0f}},
        {-1.0f, {-1.0f, -0.5f, -0.25f, 0.0f}},
        {4.0f, {4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.0f}},
    };
    for (const Case& c : cases) {
        // A new Init with fresh army data gives each row empty maps; otherwise the strengths of
        // earlier rows would add up.
        ASSERT_TRUE(world->Init());
        world->CreateArmyData(0);
        world->AddInfluence(0, 8, 8, c.strength);
        const AI::RTSInfluenceMap& own = Map(0, CRTSArmyAIData::INF_MAP_MY_ARMY);
        std::vector<int> counts(c.rings.size(), 0);
        for (int z = 0; z < 16; ++z) {
            for (int x = 0; x < 16; ++x) {
                // The larger of the two axis distances makes a ring a square outline, so a
                // diagonal neighbour gets as much as a straight one. Ring 1 has 8 cells and ring 2
                // has 16, the counts checked below.
                const int r = std::max(std::abs(x - 8), std::abs(z - 8));
                const float expected = r < static_cast<int>(c.rings.size()) ? c.rings[static_cast<std::size_t>(r)] : 0.0f;
                EXPECT_FLOAT_EQ(own.Get(x, z), expected) << c.strength << " at " << x << "," << z;
                if (r < static_cast<int>(counts.size()) && own.Get(x, z) != 0.0f) ++counts[static_cast<std::size_t>(r)];
            }
        }
        if (c.strength == 1.0f) {
            EXPECT_EQ(counts[0], 1);
            EXPECT_EQ(counts[1], 8);
            EXPECT_EQ(counts[2], 16);
        }
    }
}

// One added unit writes to its own army's map and to the enemy map of each hostile army. Army 2
// shares the unit's side and gets nothing, so it is not marked dirty either: the mark means that
// an army's source maps changed since the last Update.
TEST_F(WorldStateTest, EnemiesReceiveTheStrengthOnTheirEnemyMapAndAlliesDoNot) {
    StrengthUnit unit(1, 0, 1.0f);
    world->OnTerrainUnitAdded(&unit, T_MpPto{3, 4});
    EXPECT_FLOAT_EQ(Map(0, CRTSArmyAIData::INF_MAP_MY_ARMY).Get(3, 4), 1.0f);
    EXPECT_FLOAT_EQ(Map(1, CRTSArmyAIData::INF_MAP_ENEMYS_ARMY).Get(3, 4), 1.0f);
    EXPECT_TRUE(AllZero(Map(1, CRTSArmyAIData::INF_MAP_MY_ARMY), 0.0f));
    EXPECT_TRUE(AllZero(Map(2, CRTSArmyAIData::INF_MAP_ENEMYS_ARMY), 0.0f));
    EXPECT_TRUE(AllZero(Map(0, CRTSArmyAIData::INF_MAP_ENEMYS_ARMY), 0.0f));
    EXPECT_TRUE(world->IsDirty(0));
    EXPECT_TRUE(world->IsDirty(1));
    EXPECT_FALSE(world->IsDirty(2));
}

TEST_F(WorldStateTest, MovingWithinACellChangesNothingAndCrossingMovesTheWholeFootprint) {
    StrengthUnit unit(1, 0, 3.0f), other(2, 0, 3.0f);
    world->OnTerrainUnitAdded(&unit, T_MpPto{4, 4});
    // Copied by value on purpose; a reference would follow the move and the comparison would hold
    // whatever happened.
    const AI::RTSInfluenceMap before = Map(0, CRTSArmyAIData::INF_MAP_MY_ARMY);
    world->OnTerrainUnitMoved(&unit, T_MpPto{4, 4}, T_MpPto{4, 4});
    EXPECT_TRUE(SameCells(before, Map(0, CRTSArmyAIData::INF_MAP_MY_ARMY), 1e-6f));

    // Strength 3 spreads 3, 1.5, 0.75, 0.375, a radius of 3. The new cell lies 6 rings from the
    // old one, so (4, 4) must fall back to 0 instead of keeping part of the new footprint.
    world->OnTerrainUnitMoved(&unit, T_MpPto{4, 4}, T_MpPto{9, 10});
    const AI::RTSInfluenceMap moved = Map(0, CRTSArmyAIData::INF_MAP_MY_ARMY);
    world->OnTerrainUnitRemoved(&unit, T_MpPto{9, 10});
    // A second unit of equal strength, set down directly at the destination, shows what the map
    // should look like; the move must have left the same footprint, outer rings included.
    world->OnTerrainUnitAdded(&other, T_MpPto{9, 10});
    EXPECT_TRUE(SameCells(moved, Map(0, CRTSArmyAIData::INF_MAP_MY_ARMY), 1e-5f));
    EXPECT_FLOAT_EQ(moved.Get(4, 4), 0.0f);
    EXPECT_FLOAT_EQ(moved.Get(9, 10), 3.0f);
}

// Forty units with strengths from 0.7 to 3.66, split between two hostile armies. Their footprints
// overlap, some share a cell (units 0 and 16 both stand on (0, 0)) and some are clipped by the map
// edge, so the removal has to clip exactly as the addition did.
TEST_F(WorldStateTest, AddingThenRemovingRestoresEveryMap) {
    std::vector<std::unique_ptr<StrengthUnit>> units;
    for (int i = 0; i < 40; ++i)
        units.push_back(std::make_unique<StrengthUnit>(i + 1, i % 2, 0.7f + 0.37f * static_cast<float>(i % 9)));
    for (std::size_t i = 0; i < units.size(); ++i)
        world->OnTerrainUnitAdded(units[i].get(), T_MpPto{static_cast<int>(i % 16), static_cast<int>((i * 7) % 16)});
    // Fills the combined maps while the units stand there. Without this pass they would be zero at
    // the end simply because nothing had been computed.
    world->Update();
    for (std::size_t i = 0; i < units.size(); ++i)
        world->OnTerrainUnitRemoved(units[i].get(), T_MpPto{static_cast<int>(i % 16), static_cast<int>((i * 7) % 16)});
    world->Update();
    for (int army : {0, 1})
        for (int type = 0; type < CRTSArmyAIData::kMapTypes; ++type)
            EXPECT_TRUE(AllZero(Map(army, type), 1e-5f)) << army << " " << type;
}

// What is taken back is the amount that was put in, not the unit's present strength. The unit
// enters with 2.0 and moves with 2.4: subtracting 2.4 would leave -0.4 on (5, 5). The move then
// deposits the new 2.4, and that is the amount the removal must take although the unit by now
// answers 3.6.
TEST_F(WorldStateTest, AUnitWhoseStrengthChangedTakesAwayWhatItPutIn) {
    StrengthUnit unit(1, 0, 2.0f);
    world->OnTerrainUnitAdded(&unit, T_MpPto{5, 5});
    unit.SetStrength(2.4f);  // one experience level more
    world->OnTerrainUnitMoved(&unit, T_MpPto{5, 5}, T_MpPto{6, 5});
    EXPECT_FLOAT_EQ(Map(0, CRTSArmyAIData::INF_MAP_MY_ARMY).Get(6, 5), 2.4f);
    unit.SetStrength(3.6f);
    world->OnTerrainUnitRemoved(&unit, T_MpPto{6, 5});
    EXPECT_TRUE(AllZero(Map(0, CRTSArmyAIData::INF_MAP_MY_ARMY), 1e-6f));
    EXPECT_TRUE(AllZero(Map(1, CRTSArmyAIData::INF_MAP_ENEMYS_ARMY), 1e-6f));
}

TEST_F(WorldStateTest, CombinedIsOwnMinusEnemyAfterTheFrameUpdate) {
    StrengthUnit mine(1, 0, 2.0f), theirs(2, 1, 1.5f);
    world->OnTerrainUnitAdded(&mine, T_MpPto{4, 4});
    world->OnTerrainUnitAdded(&theirs, T_MpPto{6, 4});
    // The combined map is not kept up on each addition; it stays at its old values until Update
    // works through the dirty armies.
    EXPECT_TRUE(AllZero(Map(0, CRTSArmyAIData::INF_MAP_COMBINED), 0.0f));
    world->Update();
    EXPECT_FALSE(world->IsDirty(0));
    for (int army : {0, 1}) {
        const AI::RTSInfluenceMap& combined = Map(army, CRTSArmyAIData::INF_MAP_COMBINED);
        // Starting both ends at 0 is right here because many cells lie outside both footprints and
        // hold 0, so the true range includes it.
        float low = 0.0f, high = 0.0f;
        for (int z = 0; z < 16; ++z) {
            for (int x = 0; x < 16; ++x) {
                const float expected = Map(army, CRTSArmyAIData::INF_MAP_MY_ARMY).Get(x, z) -
                                       Map(army, CRTSArmyAIData::INF_MAP_ENEMYS_ARMY).Get(x, z);
                EXPECT_FLOAT_EQ(combined.Get(x, z), expected);
                low = std::min(low, expected), high = std::max(high, expected);
            }
        }
        EXPECT_FLOAT_EQ(combined.smallest, low);
        EXPECT_FLOAT_EQ(combined.largest, high);
    }
    // The enemy's 1.5 stands two columns away and arrives as 1.5 / 4 = 0.375, leaving 1.625.
    EXPECT_FLOAT_EQ(Map(0, CRTSArmyAIData::INF_MAP_COMBINED).Get(4, 4), 2.0f - 0.375f);
}

// Update must reach army data by slot and not stop at a low army number. Army 9 is hostile to army
// 0, and the two units stand far enough apart for each peak to be read alone: 1 on its own cell,
// -1 on the enemy's.
TEST_F(WorldStateTest, ArmiesPastTheSeventhGetTheirCombinedMapToo) {
    RTSObjectManager::GetInstancePtr()->NewArmy(9, false, 1);
    ASSERT_NE(world->CreateArmyData(9), nullptr);
    StrengthUnit mine(1, 0, 1.0f), far(2, 9, 1.0f);
    world->OnTerrainUnitAdded(&mine, T_MpPto{2, 2});
    world->OnTerrainUnitAdded(&far, T_MpPto{12, 12});
    world->Update();
    EXPECT_FLOAT_EQ(Map(9, CRTSArmyAIData::INF_MAP_COMBINED).Get(12, 12), 1.0f);
    EXPECT_FLOAT_EQ(Map(9, CRTSArmyAIData::INF_MAP_COMBINED).Get(2, 2), -1.0f);
}

TEST_F(WorldStateTest, GetInfluenceReadsTheInfluenceCellOfAMapCell) {
    world->AddInfluence(0, 3, 2, 0.3f);
    struct Case {
        T_MpPto cell;
        int type;
        float expected;
    };
    // Influence cell (3, 2) covers map cells 96 to 127 by 64 to 95, so both corners read it and x
    // = 128 falls into column 4. The strength 0.3 halves to 0.15, below the threshold, and leaves
    // that neighbour at 0. Column 600 / 32 = 18 is off the grid, and map types 3 and -1 do not
    // exist; each of these reads as 0.
    const Case cases[] = {
        {{96, 64}, CRTSArmyAIData::INF_MAP_MY_ARMY, 0.3f},
        {{127, 95}, CRTSArmyAIData::INF_MAP_MY_ARMY, 0.3f},
        {{128, 64}, CRTSArmyAIData::INF_MAP_MY_ARMY, 0.0f},
        {{96, 64}, CRTSArmyAIData::INF_MAP_ENEMYS_ARMY, 0.0f},
        {{600, 64}, CRTSArmyAIData::INF_MAP_MY_ARMY, 0.0f},
        {{96, 64}, 3, 0.0f},
        {{96, 64}, -1, 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(world->GetInfluence(0, c.type, c.cell), c.expected) << c.cell.x;
    EXPECT_FLOAT_EQ(world->GetInfluence(1, CRTSArmyAIData::INF_MAP_ENEMYS_ARMY, T_MpPto{96, 64}), 0.3f);
}

// High-level cells of 64 over influence cells of 32: each high-level cell reads the influence cell
// under its centre, not the one that happens to share its indices.
TEST_F(WorldStateTest, HighLevelCellsSampleTheInfluenceUnderTheirCentre) {
    // Centre (96, 32) divided by 32 is influence cell (3, 1). Both strengths are too small to
    // reach a second ring, so neither can show up in another sample.
    world->AddInfluence(0, 3, 1, 0.3f);   // under the centre (96, 32) of high-level cell (1, 0)
    world->AddInfluence(0, 1, 0, 0.26f);  // the indices of high-level cell (1, 0), under no centre
    const auto& data = world->GetArmyInfluenceMapData(0, CRTSArmyAIData::INF_MAP_MY_ARMY, true);
    ASSERT_EQ(data.size(), 64u);
    EXPECT_EQ(data[0].m_center, (T_MpPto{96, 32}));
    EXPECT_FLOAT_EQ(data[0].m_value, 0.3f);
    for (std::size_t i = 1; i < data.size(); ++i) EXPECT_FLOAT_EQ(data[i].m_value, 0.0f) << i;
    // Ties keep the row order.
    EXPECT_EQ(data[1].m_center, (T_MpPto{32, 32}));
    EXPECT_EQ(data[2].m_center, (T_MpPto{160, 32}));
    // Row 0 has eight cells, one of which was sorted to the front. The first eight entries are
    // therefore still row 0, and entry 8 opens row 1.
    EXPECT_EQ(data[8].m_center, (T_MpPto{32, 96}));
    // With false the order turns round: the one non-zero cell goes last, and the equal ones still
    // keep their row order.
    const auto& ascending = world->GetArmyInfluenceMapData(0, CRTSArmyAIData::INF_MAP_MY_ARMY, false);
    EXPECT_EQ(ascending.back().m_center, (T_MpPto{96, 32}));
    EXPECT_EQ(ascending.front().m_center, (T_MpPto{32, 32}));
}

// A group's retreat cells: the threatened ones last; among the cells no enemy reaches, where its
// own army stands strongest first, the rest in row order.
TEST_F(WorldStateTest, RetreatCellsPutTheArmysOwnStrongestFirstAmongTheUnthreatened) {
    world->AddInfluence(1, 15, 15, 0.4f);  // the enemy in the far corner, under high-level cell (7, 7)
    world->AddInfluence(0, 5, 3, 0.26f);   // under the centre (160, 96) of high-level cell (2, 1)
    world->AddInfluence(0, 9, 5, 0.3f);    // under the centre (288, 160) of high-level cell (4, 2)
    // Cell (4, 2) comes before (2, 1) because 0.3 exceeds 0.26, although row order would have it
    // the other way. After them the empty cells start at (32, 32). The enemy's 0.4 puts the corner
    // cell at the very end.
    const std::vector<RTSUnitGroup::RetreatCell> cells = AI::RetreatCellsOf(0);
    ASSERT_EQ(cells.size(), 64u);
    EXPECT_EQ(cells[0].x, 288);
    EXPECT_EQ(cells[0].z, 160);
    EXPECT_EQ(cells[1].x, 160);
    EXPECT_EQ(cells[1].z, 96);
    EXPECT_EQ(cells[2].x, 32);
    EXPECT_EQ(cells[2].z, 32);
    EXPECT_EQ(cells.back().x, 480);
    EXPECT_EQ(cells.back().z, 480);
    CRTSWorldState::ReleaseInstance();
    EXPECT_TRUE(AI::RetreatCellsOf(0).empty());
    // The member still pointed at the released instance, so it is bound to a new one.
    world = CRTSWorldState::GetInstancePtr();
}

TEST_F(WorldStateTest, AnalyserFindsClustersSplitByAnEmptyHighLevelCell) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // Cluster one over high-level cells (0, 0) and (1, 1); cluster two over (3, 0) and (3, 1),
    // column 2 empty between them. An enemy unit stands in column 2.
    std::vector<std::unique_ptr<StrengthUnit>> units;
    // The vector owns the units; the map only gets pointers to them.
    const auto place = [&](int id, int army, float strength, int a, int b, vector3<float> at) {
        units.push_back(std::make_unique<StrengthUnit>(id, army, strength, at));
        map->AddToCoarseCell(units.back().get(), a, b);
    };
    place(1, 0, 1.0f, 0, 0, {10, 0, 10});
    place(5, 0, 2.0f, 1, 1, {70, 0, 70});
    place(3, 0, 1.5f, 1, 1, {80, 0, 75});  // the first of the strongest cell by id
    place(7, 0, 4.0f, 3, 0, {200, 0, 20});
    place(8, 0, 1.0f, 3, 1, {210, 0, 100});
    place(9, 1, 9.0f, 2, 0, {150, 0, 30});
    // Cells that touch at a corner belong together, so (0, 0) and (1, 1) form one group of 1 + 2 +
    // 1.5 = 4.5. Its centre is a unit's position, not an average: the strongest cell is (1, 1)
    // with 3.5, and its lowest id is unit 3, though unit 5 arrived earlier and is stronger. The
    // enemy in column 2 does not bridge the two groups.
    const auto& groups = AI::CRTSArmyAnalyzer::GetInstancePtr()->GetArmyGroups(0);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_FLOAT_EQ(groups[0].m_potencial, 4.5f);
    EXPECT_FLOAT_EQ(groups[0].m_center.x, 80.0f);
    EXPECT_FLOAT_EQ(groups[0].m_center.z, 75.0f);
    EXPECT_FLOAT_EQ(groups[1].m_potencial, 5.0f);
    EXPECT_FLOAT_EQ(groups[1].m_center.x, 200.0f);
    EXPECT_FLOAT_EQ(groups[1].m_center.z, 20.0f);
    const auto& enemy = AI::CRTSArmyAnalyzer::GetInstancePtr()->GetArmyGroups(1);
    ASSERT_EQ(enemy.size(), 1u);
    EXPECT_FLOAT_EQ(enemy[0].m_potencial, 9.0f);
    // The map must drop its pointers before the vector destroys the units.
    for (auto& unit : units) map->ForgetObject(unit.get());
    AI::CRTSArmyAnalyzer::ReleaseInstance();
}

// Strengths whose float sum depends on the order: the cell sums them by unit id whatever order
// the units arrived in.
TEST_F(WorldStateTest, AnalyserSumsInTheSameOrderWhateverTheArrivalOrder) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // Summed by id, 1e8 + 1 stays 1e8 in a float, -1e8 brings it to 0, and 0.5 is left. In reverse
    // arrival order, 0.5 and 1 would both vanish beside -1e8 and the sum would be 0.
    const float strengths[] = {1e8f, 1.0f, -1e8f, 0.5f};
    float sums[2];
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::unique_ptr<StrengthUnit>> units;
        for (int i = 0; i < 4; ++i) units.push_back(std::make_unique<StrengthUnit>(i + 1, 0, strengths[i]));
        for (int i = 0; i < 4; ++i) map->AddToCoarseCell(units[pass == 0 ? i : 3 - i].get(), 2, 2);
        sums[pass] = AI::CRTSArmyAnalyzer::GetInstancePtr()->GetArmyGroups(0).at(0).m_potencial;
        for (auto& unit : units) map->ForgetObject(unit.get());
    }
    // Compared exactly, because a tolerance would hide the very difference in order this is about.
    EXPECT_EQ(sums[0], sums[1]);
    AI::CRTSArmyAnalyzer::ReleaseInstance();
}

TEST_F(WorldStateTest, AirAndNavalUnitsJoinTheOwnPoolOnce) {
    AI::AIResourceManager* pool = world->CreateResourcePool(0);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(world->GetArmyData(0)->GetOwnPool(), pool);
    // The strengths of 5 would show if aircraft or ships spread influence: from the origin, where
    // they stand, 2.5 would reach cell (1, 1) and raise it above the soldier's 1.
    StrengthUnit plane(1, 0, 5.0f), ship(2, 0, 5.0f), soldier(3, 0, 1.0f), stray(4, -1, 1.0f);
    world->OnAirUnitAdded(&plane);
    // A second report of the same aircraft must not enter it twice, or one removal would leave it
    // behind in the pool.
    world->OnAirUnitAdded(&plane);
    world->OnNavalUnitAdded(&ship);
    world->OnTerrainUnitAdded(&soldier, T_MpPto{1, 1});
    world->OnAirUnitAdded(&stray);
    EXPECT_EQ(pool->Count(AI::RTS_AIR_UNIT_AI_RESOURCE), 1u);
    EXPECT_EQ(pool->Count(AI::RTS_NAVAL_UNIT_AI_RESOURCE), 1u);
    EXPECT_EQ(pool->Count(AI::RTS_TERRAIN_UNIT_AI_RESOURCE), 1u);
    // Aircraft and ships bring no influence.
    EXPECT_FLOAT_EQ(Map(0, CRTSArmyAIData::INF_MAP_MY_ARMY).Get(1, 1), 1.0f);
    world->OnAirUnitRemoved(&plane);
    world->OnNavalUnitRemoved(&ship);
    world->OnTerrainUnitRemoved(&soldier, T_MpPto{1, 1});
    EXPECT_EQ(pool->Count(AI::RTS_AIR_UNIT_AI_RESOURCE), 0u);
    EXPECT_EQ(pool->Count(AI::RTS_NAVAL_UNIT_AI_RESOURCE), 0u);
    EXPECT_EQ(pool->Count(AI::RTS_TERRAIN_UNIT_AI_RESOURCE), 0u);
    world->SetCurrentPool(pool);
    // Deleting the pool that is current must also clear the current pointer, which would otherwise
    // go on pointing at a destroyed pool.
    world->DeleteResourcePool(0, pool);
    EXPECT_EQ(world->GetCurrentPool(), nullptr);
    EXPECT_EQ(world->GetArmyData(0)->GetPoolCount(), 0u);
}

TEST_F(WorldStateTest, ArmyIdsOutsideTheSlotsAreRefused) {
    // Each entry point has to check the id itself, since it would otherwise index past the slots:
    // creation returns null, reads give 0 or an empty list, and AddInfluence does nothing.
    for (int id : {-1, 47, 1000}) {
        EXPECT_EQ(world->CreateArmyData(id), nullptr) << id;
        EXPECT_EQ(world->GetArmyData(id), nullptr) << id;
        EXPECT_EQ(world->CreateResourcePool(id), nullptr) << id;
        world->AddInfluence(id, 1, 1, 5.0f);
        EXPECT_FLOAT_EQ(world->GetInfluence(id, 0, T_MpPto{40, 40}), 0.0f) << id;
        EXPECT_TRUE(world->GetArmyInfluenceMapData(id, 0, true).empty()) << id;
        EXPECT_FALSE(world->IsDirty(id));
    }
    // A unit of an army without a slot must not leave strength on anybody's enemy map either,
    // neither when it arrives nor when it goes.
    StrengthUnit stray(1, 60, 5.0f);
    world->OnTerrainUnitAdded(&stray, T_MpPto{1, 1});
    world->OnTerrainUnitRemoved(&stray, T_MpPto{1, 1});
    EXPECT_TRUE(AllZero(Map(1, CRTSArmyAIData::INF_MAP_ENEMYS_ARMY), 0.0f));
}

TEST_F(WorldStateTest, InfluenceCellSizesThatAreNotPositiveAreRefused) {
    for (int size : {0, -32}) {
        // A refused Init leaves the world uninitialised with a width of 0. Army data can still be
        // created then, and adding, reading and updating must cope with a grid that has no cells.
        EXPECT_FALSE(world->Init(512, 512, size)) << size;
        EXPECT_FALSE(world->IsInitialised());
        EXPECT_EQ(world->GetWidth(), 0);
        ASSERT_NE(world->CreateArmyData(0), nullptr);
        world->AddInfluence(0, 0, 0, 5.0f);
        EXPECT_FLOAT_EQ(world->GetInfluence(0, 0, T_MpPto{0, 0}), 0.0f);
        world->Update();
    }
    // Init() without arguments takes the size from the constants and must refuse it in the same
    // way.
    AI::RTSAIConstants().INF_MAP_CELL_SIZE = 0;
    EXPECT_FALSE(world->Init());
}

// A threshold of 0 would halve forever: the spread stops at the last ring that holds a cell.
TEST_F(WorldStateTest, AThresholdOfZeroCoversTheGridAndEnds) {
    AI::RTSAIConstants().UNIT_MIN_PROPAGATED_VALUE = 0.0f;
    world->AddInfluence(0, 0, 0, 1.0f);
    const AI::RTSInfluenceMap& own = Map(0, CRTSArmyAIData::INF_MAP_MY_ARMY);
    // From the corner (0, 0), ring 15 is the last one on the grid. Fifteen halvings give 1 /
    // 32768, the same on the far corner as along the edge.
    EXPECT_FLOAT_EQ(own.Get(15, 15), 1.0f / 32768.0f);
    EXPECT_FLOAT_EQ(own.Get(0, 15), 1.0f / 32768.0f);
    EXPECT_FLOAT_EQ(own.Get(1, 0), 0.5f);
    // Half of infinity is still infinity, so no threshold would end this spread; only the edge of
    // the grid does.
    world->AddInfluence(0, 3, 3, INFINITY);
    EXPECT_TRUE(std::isinf(own.Get(15, 15)));
}

TEST_F(WorldStateTest, ReleaseEmptiesTheSlots) {
    StrengthUnit unit(1, 0, 1.0f);
    world->OnTerrainUnitAdded(&unit, T_MpPto{1, 1});
    // Empties the slots but keeps the instance, so a unit can still report its leaving and must
    // meet the missing army data without harm.
    world->Release();
    EXPECT_EQ(world->GetArmyData(0), nullptr);
    EXPECT_FALSE(world->HasInfluenceMaps());
    // The unit leaving afterwards finds nothing to take back.
    world->OnTerrainUnitRemoved(&unit, T_MpPto{1, 1});
}

}  // namespace worldstatetest
