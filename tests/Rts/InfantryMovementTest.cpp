/*
 * Walks infantry along a straight path in each of three postures and checks top speed, arrival and
 * final stop. The fixture installs a minimal terrain world without tactical zones or choke
 * entries, then creates soldiers through the object manager, whose Control drives posture, path
 * and movement in 50 ms frames. The world must be installed before a soldier is made and is
 * uninstalled before the base fixture is torn down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/MapCell.h"
#include "Rts/TerrainWorld.h"

namespace {

class InfantryMovementWorld : public IRTSTerrainWorld {
public:
    int GetZoneCellSize() const override { return 8; }
    void MoveUnitZoneCell(C_RTSBaseUnit*, int, int, int, int) override {}
    int GetTacticalZone(int, int) const override { return kNoZone; }
    void GetChokeEntries(int, std::vector<T_ChokeEntry>*) const override {}
};

class InfantryMovementTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        RTSTerrainWorld::Install(&world);
    }
    void TearDown() override {
        RTSTerrainWorld::Install(nullptr);
        objmantest::ObjectManagerFixture::TearDown();
    }
    C_RTSInfantryUnit* MakeInfantryWalker(int type, float x, float z) {
        // A new model number per soldier keeps their unit records apart.
        const int model = nextModel++;
        TF_RTSUnit* record = AddUnit(model, 0, UNIT_CLASS_INFANTRY, type);
        record->dimc = 1;
        record->dimx = 0.6f;
        record->dimy = 1.8f;
        record->dimz = 0.6f;
        record->velmax = 18.0f;  // 5 m/s
        T_NewUnitInfo info;
        info.model = model;
        info.position = {x, 0.0f, z};
        return dynamic_cast<C_RTSInfantryUnit*>(manager->GetUnit(manager->NewUnit(info)));
    }

    InfantryMovementWorld world;
    int nextModel = 100;
};

}  // namespace

TEST_F(InfantryMovementTest, ASoldierWalksHisPathAtTheSpeedOfHisPosture) {
    const struct {
        int posture;
        float factor;  // of the top speed
    } cases[] = {{INFANTRY_PS_STANDING, 1.0f}, {INFANTRY_PS_KNEE_ON_GROUND, 0.83f}, {INFANTRY_PS_BODY_ON_GROUND, 0.16f}};
    // Each soldier gets his own row, 10 cells from the last, since the earlier ones stay on the
    // map.
    float z = 10.5f;
    for (const auto& c : cases) {
        C_RTSInfantryUnit* unit = MakeInfantryWalker(UNIT_TYPE_INFANTRY_REGULAR, 5.5f, z);
        ASSERT_NE(unit, nullptr);
        // Without a figure the posture is taken at the next frame.
        unit->SetPosStatus(c.posture, 0);
        manager->Control(50);
        EXPECT_EQ(unit->GetPosture(), c.posture);
        ASSERT_TRUE(unit->StartMoveTo({40, static_cast<int>(z)}, 30, kNoNumber));
        float fastest = 0.0f;
        int frames = 0;
        // A requested move may not have a path yet, so both conditions are checked. The 35 m take
        // about 875 frames at the slowest speed, 5 * 0.16 = 0.8 m/s, well below the limit of 2000.
        while ((unit->IsMovePending() || unit->HasPath()) && frames < 2000) {
            manager->Control(50);
            fastest = std::max(fastest, unit->GetCurrentSpeed());
            ++frames;
        }
        ASSERT_LT(frames, 2000) << c.posture;
        EXPECT_NEAR(fastest, 5.0f * c.factor, 0.01f) << c.posture;
        // The goal is cell 40, whose centre is at 40.5.
        EXPECT_LT(std::fabs(unit->GetPositionVector().x - 40.5f), 0.2f) << c.posture;
        EXPECT_FLOAT_EQ(unit->GetCurrentSpeed(), 0.0f);
        z += 10.0f;
    }
}
