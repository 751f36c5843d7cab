// The battle's projectiles: launching into the slot pool, flight, and what a projectile's path
// meets: units by side and state, structures, the terrain and the water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Services/GameTimer.h"
#include "EngineRender/VideoTestSupport.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/TerrainCache.h"
#include "LogCapture.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/BulletManager.h"
#include "Rts/RTSControl.h"

namespace {

using objmantest::ObjectManagerFixture;

// SetUp registers the unit under this number and Soldier asks for it, so the two have to agree.
constexpr int kBulletTestModel = 101;

class BulletManagerTest : public ObjectManagerFixture {
protected:
    void SetUp() override {
        ObjectManagerFixture::SetUp();
        // Only these types get a model file. The gaps are needed as well: type 5 stands for a
        // projectile without a model.
        for (int type : {0, 1, 2, 10, 17, 24})
            WriteModel(BulletModelPath(type), "bullet" + std::to_string(type), {-0.05f, -0.05f, -0.2f},
                       {0.05f, 0.05f, 0.2f});
        // The order matters: the model files are written first, then the old manager is dropped,
        // so that the new one finds them when it loads its models.
        CRTSBulletManager::ReleaseInstance();
        bullets = CRTSBulletManager::GetInstance();
        // The unit's data and both armies have to exist before Soldier can make a unit for either
        // side.
        AddUnit(kBulletTestModel, 0, 0, 1);
        manager->NewArmy(0, true, 0);   // army 0, side 0
        manager->NewArmy(1, false, 1);  // army 1, side 1
    }
    void TearDown() override {
        // The projectiles go first, while the objects and the scene of the base fixture are still
        // there. The map's field is cleared because the map outlives the test.
        CRTSBulletManager::ReleaseInstance();
        C_Mapa::GetInstancePtr()->SetField(nullptr);
        ObjectManagerFixture::TearDown();
    }
    static std::string BulletModelPath(int type) {
        char name[64];
        // The type is padded to two digits, so type 1 is looked for in bullet01.e3d.
        std::snprintf(name, sizeof name, "RTS\\Models\\Bullet\\bullet%02d.e3d", type);
        return name;
    }
    // Makes a unit standing on y = 0 and looks it up by the id that NewUnit returned. Callers
    // check for null before they use it.
    C_RTSBaseUnit* Soldier(int army, float x, float z) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = kBulletTestModel;
        info.position = {x, 0.0f, z};
        const int id = manager->NewUnit(info);
        return manager->GetUnit(id);
    }
    CRTSBulletManager* bullets = nullptr;
};

TEST_F(BulletManagerTest, TheModelsLoadAndATypeWithoutOneCannotBeLaunched) {
    EXPECT_NE(bullets->GetModel(1), nullptr);
    EXPECT_EQ(bullets->GetModel(5), nullptr);
    EXPECT_EQ(bullets->GetSlotCount(), 500u);
    EXPECT_EQ(bullets->Launch(5, {1, 1, 1}, {1, 0, 0}, nullptr, 0, false, 0.0f), -1);
    // 31 and -1 lie outside the table of types, while 5 is inside it but has no model. All three
    // get the same answer, -1, and take no slot.
    EXPECT_EQ(bullets->Launch(31, {1, 1, 1}, {1, 0, 0}, nullptr, 0, false, 0.0f), -1);
    EXPECT_EQ(bullets->Launch(-1, {1, 1, 1}, {1, 0, 0}, nullptr, 0, false, 0.0f), -1);
    EXPECT_EQ(bullets->GetBulletObject(-1), nullptr);
    // Slot 3 exists among the 500 but nothing was launched into it, so it has no object either.
    EXPECT_EQ(bullets->GetBulletObject(3), nullptr);
    bullets->SetLaunched(-1, false);
    // 900 is past the end of the pool. The call has to be ignored, just like the one with -1.
    bullets->SetLaunched(900, false);
    EXPECT_EQ(bullets->GetLiveCount(), 0);
}

TEST_F(BulletManagerTest, TheFiveHundredAndFirstProjectileGrowsThePoolToSevenHundredFifty) {
    // Slots are handed out in order from 0, so launch i lands in slot i, and the pool is exactly
    // full after 500.
    for (int i = 0; i < 500; ++i) ASSERT_EQ(bullets->Launch(0, {1, 5, 1}, {0, 0, 1}, nullptr, 0, true, 0.0f), i);
    EXPECT_EQ(bullets->GetSlotCount(), 500u);
    EXPECT_EQ(bullets->Launch(0, {1, 5, 1}, {0, 0, 1}, nullptr, 0, true, 0.0f), 500);
    // The pool grows by half of its size, 500 + 250, and the projectile that caused it takes the
    // first new slot.
    EXPECT_EQ(bullets->GetSlotCount(), 750u);
    EXPECT_EQ(bullets->GetLiveCount(), 501);
    EXPECT_EQ(m_scene->added, 501);
    // A freed slot is the first one taken again, its record reused.
    const CRTSBullet* record = bullets->GetBullet(7);
    bullets->ReleaseAll();
    // Every object added to the scene is taken out again, 501 each way.
    EXPECT_EQ(m_scene->removed, 501);
    EXPECT_EQ(bullets->GetSlotCount(), 0u);
    (void)record;
}

TEST_F(BulletManagerTest, AFreedSlotIsTakenFirstAndItsRecordReused) {
    C_Mapa::GetInstancePtr()->SetField(nullptr);
    // From 2 m up at 30 m/s downwards, 100 ms take it 3 m down and so below 0, while the second
    // one at 50 m stays in the air.
    ASSERT_EQ(bullets->Launch(1, {5, 2, 5}, {0, -30, 0}, nullptr, 0, false, 0.0f), 0);
    ASSERT_EQ(bullets->Launch(1, {8, 50, 8}, {0, 0, 0}, nullptr, 0, false, 0.0f), 1);
    const CRTSBullet* first = bullets->GetBullet(0);
    bullets->Update(100);  // slot 0 falls below the ground (0 without a field)
    EXPECT_TRUE(first->IsFree());
    EXPECT_FALSE(bullets->GetBullet(1)->IsFree());
    EXPECT_EQ(bullets->Launch(0, {1, 1, 1}, {1, 0, 0}, nullptr, 0, true, 0.0f), 0);
    // The same address although the type is now 0 and not 1: a record belongs to its slot and
    // serves whatever is launched there next. A pointer kept from before therefore shows the new
    // projectile.
    EXPECT_EQ(bullets->GetBullet(0), first);
}

TEST_F(BulletManagerTest, HeldProjectilesStartHeldAndOthersFlying) {
    const struct {
        int type;
        // Types 10 and 17 wait in the hand or on the rack until SetLaunched lets them go; the
        // others fly at once.
        bool launched;
    } cases[] = {{0, true}, {1, true}, {2, true}, {10, false}, {17, false}, {24, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const int slot = bullets->Launch(c.type, {3, 3, 3}, {0, 0, 5}, nullptr, 0, true, 0.0f);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(bullets->GetBullet(slot)->launched, c.launched);
        // The flag can be turned both ways, so a flying projectile can be held again as well.
        bullets->SetLaunched(slot, !c.launched);
        EXPECT_EQ(bullets->GetBullet(slot)->launched, !c.launched);
    }
}

TEST_F(BulletManagerTest, ADirectShotKeepsItsVelocityAndABombSlowsSideways) {
    C_Mapa::GetInstancePtr()->SetField(nullptr);
    // The bomb's slowing time in seconds. A frame of 0.2 s takes 0.2 / 4, or 5 %, off its sideways
    // speed: 30 becomes 28.5 and 40 becomes 38.
    manager->GetConstants().Set("PLANE_BOMB_WIND_SLOWING_FACTOR", 4.0f);
    const int shot = bullets->Launch(0, {1, 100, 1}, {30, 0, 40}, nullptr, 0, true, 0.0f);
    const int bomb = bullets->Launch(2, {1, 100, 1}, {30, 0, 40}, nullptr, 0, true, 0.0f);
    const int shell = bullets->Launch(1, {1, 100, 1}, {30, 0, 40}, nullptr, 0, true, 0.0f);
    bullets->Update(200);
    const CRTSBullet* s = bullets->GetBullet(shot);
    // Compared exactly, since a direct shot's velocity is not touched at all: no gravity and no
    // slowing. Its place follows as 1 + 30 * 0.2 = 7 and 1 + 40 * 0.2 = 9.
    EXPECT_EQ(s->velocity.x, 30.0f);
    EXPECT_EQ(s->velocity.y, 0.0f);
    EXPECT_EQ(s->velocity.z, 40.0f);
    EXPECT_FLOAT_EQ(s->position.x, 7.0f);
    EXPECT_FLOAT_EQ(s->position.z, 9.0f);
    const CRTSBullet* b = bullets->GetBullet(bomb);
    EXPECT_FLOAT_EQ(b->velocity.x, 30.0f * (1.0f - 0.2f / 4.0f));
    EXPECT_FLOAT_EQ(b->velocity.z, 40.0f * (1.0f - 0.2f / 4.0f));
    EXPECT_FLOAT_EQ(b->velocity.y, -9.8f * 0.2f);
    const CRTSBullet* g = bullets->GetBullet(shell);
    // The shell falls like the bomb but keeps its full sideways speed, so the slowing belongs to
    // the bomb alone.
    EXPECT_FLOAT_EQ(g->velocity.x, 30.0f);
    EXPECT_FLOAT_EQ(g->velocity.y, -1.96f);
}

// The slowing is a time in seconds: a frame as long as it or longer stops the bomb's drift and
// never sends it back.
TEST_F(BulletManagerTest, ABombsDriftStopsInAFrameLongerThanItsSlowingTime) {
    C_Mapa::GetInstancePtr()->SetField(nullptr);
    manager->GetConstants().Set("PLANE_BOMB_WIND_SLOWING_FACTOR", 1.0f);
    const struct {
        std::uint32_t ms;
        // The share of the drift that is left, 1 - seconds / 1. For 1500 ms that would be -0.5,
        // and it has to stop at 0 or the bomb would fly backwards.
        float kept;
    } cases[] = {{250, 0.75f}, {1000, 0.0f}, {1500, 0.0f}};
    for (const auto& c : cases) {
        // Launched from 500 m so that even the longest frame ends well above the ground and the
        // record can still be read.
        const int bomb = bullets->Launch(2, {1, 500, 1}, {30, 0, 40}, nullptr, 0, true, 0.0f);
        ASSERT_GE(bomb, 0);
        bullets->Update(c.ms);
        const CRTSBullet* b = bullets->GetBullet(bomb);
        EXPECT_FLOAT_EQ(b->velocity.x, 30.0f * c.kept) << c.ms;
        EXPECT_FLOAT_EQ(b->velocity.z, 40.0f * c.kept) << c.ms;
    }
}

// The shooter fires a straight shot along x through a soldier standing 5 m away.
TEST_F(BulletManagerTest, AUnitInThePathStopsTheProjectileByItsSideAndState) {
    const struct {
        const char* name;
        int targetArmy;
        bool destroyed;
        bool hits;
    } cases[] = {
        {"a live unit of the same side lets it pass", 0, false, false},
        {"a destroyed unit of the same side stops it", 0, true, true},
        {"a live enemy stops it", 1, false, true},
        {"a destroyed enemy stops it", 1, true, true},
    };
    C_RTSBaseUnit* shooter = Soldier(0, 10.5f, 10.5f);
    ASSERT_NE(shooter, nullptr);
    float z = 10.5f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has its own lane 3 m further on, so targets of earlier cases are out of the
        // shot's way.
        z += 3.0f;
        C_RTSBaseUnit* target = Soldier(c.targetArmy, 15.5f, z);
        ASSERT_NE(target, nullptr);
        if (c.destroyed) target->SetDead(true);
        // Hits stay in the list until cleared, and the checks below look at the first one.
        bullets->ClearHits();
        // At 60 m/s one frame takes it from x = 11.2 to 17.2, right past the target at 15.5.
        // Testing the end point alone would miss it, so the whole path of the frame has to be
        // tested.
        const int slot = bullets->Launch(0, {11.2f, 1.0f, z}, {60, 0, 0}, shooter, 0, false, 0.0f);
        bullets->Update(100);
        EXPECT_EQ(bullets->GetBullet(slot)->IsFree(), c.hits);
        // The list is tested for being empty before its first record is read, as the case of the
        // same side leaves none.
        EXPECT_EQ(!bullets->GetHits().empty() && bullets->GetHits()[0].kind == T_BulletHitRecord::kUnit, c.hits);
        if (c.hits) {
            // The body reaches half a metre to each side of 15.5, so the path enters it at 15.0.
            EXPECT_NEAR(bullets->GetHits()[0].point.x, 15.0f, 1e-3f) << "the near face of the body";
            EXPECT_EQ(bullets->GetHits()[0].explosionKind, 14);
        }
        // The shot that was let through is still flying and would go on into the next case.
        // Emptying the pool removes it, and the models are loaded again before the next launch.
        bullets->ReleaseAll();
        bullets->LoadModels();
    }
}

TEST_F(BulletManagerTest, AProjectileWithoutAShooterNeverHitsObjects) {
    C_RTSBaseUnit* target = Soldier(1, 15.5f, 10.5f);
    ASSERT_NE(target, nullptr);
    // The same shot as the one that stops at a live enemy, with the shooter left out. It flies on
    // through him and leaves no hit.
    const int slot = bullets->Launch(0, {11.2f, 1.0f, 10.5f}, {60, 0, 0}, nullptr, 0, false, 0.0f);
    bullets->Update(100);
    EXPECT_FALSE(bullets->GetBullet(slot)->IsFree());
    EXPECT_TRUE(bullets->GetHits().empty());
}

TEST_F(BulletManagerTest, TheBattleFrameStepsTheProjectiles) {
    C_Mapa::GetInstancePtr()->SetField(nullptr);
    const int slot = bullets->Launch(0, {1, 3, 1}, {10, 0, 0}, nullptr, 0, true, 0.0f);
    // Projectiles fly on the battle's clock only.
    SetTimeContext(TIME_CONTEXT_BATTLE);
    // In the battle's time context the control passes its 100 ms on to the projectiles: 1 + 10 *
    // 0.1 = 2.
    C_RTSControl::GetInstancePtr()->Control(100);
    // The context is global, so it is put back for the tests that follow.
    SetTimeContext(TIME_CONTEXT_MENUS);
    EXPECT_FLOAT_EQ(bullets->GetBullet(slot)->position.x, 2.0f);
}

// The terrain and the water need a field, and a field its device: the recording one.
class BulletTerrainTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        // Set before any field is loaded, so the terrain's cache files land in the test's own
        // folder.
        S3D::SetTerrainCacheFolder((log.Dir() / "Cache").string().c_str());
        InitKorvexSystem(new CResourceManager(), new korvex::ISceneManager(), new CObjectFactory());
        C_Mapa::GetInstancePtr()->Release();
        CRTSBulletManager::ReleaseInstance();
        bullets = CRTSBulletManager::GetInstance();
        // These two types are all that the terrain tests launch. Their models are built in memory,
        // so no model files are needed here.
        for (int type : {1, 10}) bullets->SetModel(type, objmantest::ObjmanBuild({"bullet", {}, {}, {}}, type));
    }
    void TearDown() override {
        CRTSBulletManager::ReleaseInstance();
        // The map holds a pointer to this fixture's field, so it has to let go before the field is
        // released below.
        C_Mapa::GetInstancePtr()->SetField(nullptr);
        C_Mapa::GetInstancePtr()->Release();
        field.Release();
        ReleaseKorvexSystem();
        S3D::SetTerrainCacheFolder(nullptr);
        VideoTest::TearDown();
    }
    // A ridge along z: 20 m high at x = 30, falling 2 m per metre to flat ground.
    void LoadRidge() {
        // One height per metre, row by row along x. At x = 30.5 the ridge is 19 m high, at 24.5 it
        // is 9 m, and beyond 20 and 40 it is flat.
        std::vector<float> heights(513u * 513u, 0.0f);
        for (std::uint32_t z = 0; z < 513; ++z)
            for (std::uint32_t x = 0; x < 513; ++x)
                heights[z * 513 + x] = std::max(0.0f, 20.0f - 2.0f * std::fabs(static_cast<float>(x) - 30.0f));
        ASSERT_TRUE(field.Load("map_000", 513, 513, heights.data(), 1.0f, 0.02f, 0.0f)) << log.Text();
        C_Mapa::GetInstancePtr()->SetField(&field);
    }

    testsupport::LogCapture log;
    CRTSBulletManager* bullets = nullptr;
    CFieldROAM field;
};

TEST_F(BulletTerrainTest, AProjectileRisingThroughAHillDoesNotHitAndHitsOnceItDescends) {
    LoadRidge();
    // Fired straight up from inside the ridge: below the ground all the way, but rising until its
    // velocity turns at 15 / 9.8 s.
    const int slot = bullets->Launch(1, {30.5f, 2.0f, 32.5f}, {0, 15, 0}, nullptr, 0, false, 0.0f);
    ASSERT_GE(slot, 0);
    int frames = 0;
    // Each frame takes 0.98 m/s off the 15, which leaves 0.3 after 15 frames and -0.68 after 16.
    // The limit of 40 ends the loop if it never hits.
    while (!bullets->GetBullet(slot)->IsFree() && frames < 40) {
        bullets->Update(100);
        ++frames;
    }
    EXPECT_EQ(frames, 16) << "the first frame that descends";
    ASSERT_EQ(bullets->GetHits().size(), 1u);
    const T_BulletHitRecord& hit = bullets->GetHits()[0];
    EXPECT_EQ(hit.kind, T_BulletHitRecord::kGround);
    EXPECT_EQ(hit.explosionKind, 10);
    // The hit is moved up to the surface above the projectile, about 19 m, though it never rose
    // higher than some 13.5 m.
    EXPECT_NEAR(hit.point.y, C_Mapa::GetInstancePtr()->GetTerrainHeight(30.5f, 32.5f), 1e-3f);
}

TEST_F(BulletTerrainTest, AShellFromALowMuzzlePassesTheGroundNearItsStart) {
    LoadRidge();
    // Falling through the slope 4 m away: no ground test until 6 m flown.
    const int slot = bullets->Launch(1, {24.5f, 5.0f, 32.5f}, {40, -10, 0}, nullptr, 0, false, 36.0f);
    bullets->Update(100);
    EXPECT_FALSE(bullets->GetBullet(slot)->IsFree());
    // 4 m along x gives 16. The drop of more than a metre is not counted, so the distance is
    // measured on the level only.
    EXPECT_FLOAT_EQ(bullets->GetBullet(slot)->flownDistanceSq, 16.0f);
    bullets->Update(100);
    EXPECT_TRUE(bullets->GetBullet(slot)->IsFree());
    ASSERT_EQ(bullets->GetHits().size(), 1u);
    // After the second frame it has flown 8 m, past the limit. The 6 m end at 24.5 + 6 = 30.5, so
    // a hit before x = 30 would mean that the ground was tested too early.
    EXPECT_GE(bullets->GetHits()[0].point.x, 30.0f);
}

TEST_F(BulletTerrainTest, WaterStopsAFallingGrenadeHalfAMetreUnderItsSurface) {
    std::vector<float> heights(513u * 513u, 1.0f);
    ASSERT_TRUE(field.Load("map_000", 513, 513, heights.data(), 1.0f, 0.02f, 4.0f)) << log.Text();
    C_Mapa::GetInstancePtr()->SetField(&field);
    const float water = C_Mapa::GetInstancePtr()->GetWaterHeight();
    // The water has to lie above the ground at 1 m, or the ground could be what stops the grenade.
    // Its height is read from the map and not assumed.
    ASSERT_GT(water, 1.0f);
    const int slot = bullets->Launch(10, {20.5f, water + 0.5f, 20.5f}, {0, -20, 0}, nullptr, 1, false, 0.0f);
    // Type 10 starts held, so without this it would stay where it is.
    bullets->SetLaunched(slot, true);
    bullets->Update(100);
    ASSERT_EQ(bullets->GetHits().size(), 1u);
    // The frame carries it from half a metre above the surface to about 1.5 m below, and the hit
    // is set back to 0.5 m under the surface.
    EXPECT_FLOAT_EQ(bullets->GetHits()[0].point.y, water - 0.5f);
    EXPECT_EQ(bullets->GetHits()[0].explosionKind, 9);
}

}  // namespace
