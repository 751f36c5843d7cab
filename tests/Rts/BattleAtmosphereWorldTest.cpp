// The droplet splashes' battle: the field's terrain below a point, its water, the scene camera,
// and the data-driven splash effects 38 (water) and 39 (ground) started where the drops land.
#include "Rts/BattleAtmosphereWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "../Comun/DataFileTestSupport.h"
#include "Comun/DataFile.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "EngineRender/VideoTestSupport.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Render/Camera.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/TerrainCache.h"

namespace atmosphere_world_test {

// One system that emits nothing for a second.
const char* const kSplash =
    "<?xml version=\"1.0\"?>\n<VisualFXVar>\n<Constant Name=\"NUMPARTICLESYSTEMS\" Value=\"1\"/>\n"
    "<ParticleSystemParams>\n<Constant Name=\"LIFETIME\" Value=\"1000\"/>\n"
    "<ParticleParams>\n<Constant Name=\"LIFETIME\" Value=\"50\"/>\n</ParticleParams>\n"
    "</ParticleSystemParams>\n</VisualFXVar>\n";

// The manager and the path cache outlive a single test. Both are dropped before and after each
// one, so that a lookup can't be answered from the archives or paths of the test before.
void ResetDataFiles() {
    CDataFileManager::GetInstancePtr()->Release();
    CDataFileManager::DeleteInstance();
    ClearLoosePathCache();
}

// Each test gets a video device, a small data archive holding only splash effects 38 and 39, and a
// terrain field that it loads itself at the water height it needs. Drops are not placed by hand:
// RainOneSecond runs the real atmosphere manager against the world under test, and the tests then
// look at the effect slots.
class BattleAtmosphereWorldTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        ResetDataFiles();
        std::filesystem::create_directories("data_files");
        // Terrain cache files go to the test's temporary folder. TearDown sets the folder back to
        // null, so later tests don't keep pointing at a deleted one.
        S3D::SetTerrainCacheFolder((m_dir.Path() / "Cache").string().c_str());
        testsupport::WriteFile("data_files/tables.dat",
                               datatest::MakeDat({{"TABLES\\VISUALFX\\VISUALFX0038.XML", kSplash},
                                                  {"TABLES\\VISUALFX\\VISUALFX0039.XML", kSplash}}));
        testsupport::WriteFile("data_files/tex_misc.dat", datatest::MakeDat({}));
        fx = CVisualFXManager::GetInstancePtr();
        fx->LoadForBattle();
        ASSERT_EQ(fx->GetDefinitionCount(), 2);
        // A fixed random state makes the drops fall in the same places on every run.
        GetGameRandomizer().SetState(1, 2, 3);
    }
    void TearDown() override {
        // The running effects go first, then their manager and the field, and the base fixture is
        // torn down last because it was set up first.
        CVisualFXManager::GetInstancePtr()->Reset();
        CVisualFXManager::ReleaseInstance();
        field.reset();
        S3D::SetTerrainCacheFolder(nullptr);
        ResetDataFiles();
        VideoTest::TearDown();
    }
    // A flat field at height 2 (Y scale 0.02), its water at waterHeight world units.
    void LoadField(float waterHeight) {
        ASSERT_TRUE(field->LoadFlat("map_000", 513, 513, 2.0f, 1.0f, 0.02f, waterHeight));
    }
    // The effect ids of the running slots, counted.
    int CountRunning(int id) const {
        int n = 0;
        // A negative effect id marks a free slot, so it is tested before the slot's record is
        // read.
        for (std::int32_t slot = 0; slot < CVisualFXManager::kMaxSlots; ++slot)
            if (fx->GetEffectId(slot) >= 0 && fx->GetInstanceRecord(slot)->GetDefinitionId() == id) ++n;
        return n;
    }
    // Droplets at 10 a second within radius 4, for one second from a camera height above ground.
    int RainOneSecond(CBattleAtmosphereWorld& world) {
        Shared::CAtmosphericManager m;
        const std::string xml =
            "<Data><Atmospheric_Description name=\"D\" kind=\"Droplet\"><PPS value=\"10\"/><Radius value=\"4\"/>"
            "</Atmospheric_Description><Atmospheric_Description name=\"A\" kind=\"Atmospheric\">"
            "<Droplet value=\"D\"/></Atmospheric_Description></Data>";
        // This helper returns a count, and gtest's ASSERT macros work only in functions returning
        // void, so a parse failure is reported with EXPECT.
        EXPECT_TRUE(m.ParseBuffer(xml.data(), xml.size(), "test", 0));
        m.SetAtmosphere("A", 1.0f);
        // The call at 0 gives the manager its starting time. Ten steps of 100 ms follow, and at 10
        // drops a second each step is worth one drop, 10 in all. The count returned belongs to the
        // world object, so each run needs a new one.
        m.UpdateDroplets(0, &world);
        for (std::uint32_t now = 100; now <= 1000; now += 100) m.UpdateDroplets(now, &world);
        return world.GetStartedCount();
    }

    testsupport::ScopedTempDir m_dir;
    std::unique_ptr<IField> field = std::make_unique<CFieldROAM>();
    CVisualFXManager* fx = nullptr;
};

// The eye and target share one height and x, so the view is level along +z and the expected
// direction is (0, 0, 1) whatever the height.
C_Camera CameraAt(float height) {
    const vector3<float> eye{200.0f, height, 200.0f}, target{200.0f, height, 260.0f}, up{0.0f, 1.0f, 0.0f};
    C_Camera camera(&eye, &target, &up, 1.0f, 1.0f, 1000.0f);
    camera.Update();
    return camera;
}

TEST_F(BattleAtmosphereWorldTest, TheFieldBelowThePointTheWaterAndTheCamera) {
    LoadField(12.0f);
    const C_Camera camera = CameraAt(30.0f);
    CBattleAtmosphereWorld world(field.get(), &camera);
    EXPECT_FLOAT_EQ(world.GetWaterLevel(), field->GetWaterLevel());
    vector3<float> hit;
    // The ray runs from 30 down to -20 and meets the ground at 2. The water at 12 lies in between
    // but is not what is hit; callers compare the water level for themselves.
    ASSERT_TRUE(world.IntersectDown({100.0f, 30.0f, 100.0f}, 50.0f, hit));
    EXPECT_NEAR(hit.y, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(hit.x, 100.0f);
    EXPECT_FLOAT_EQ(hit.z, 100.0f);
    // From 60 the ray ends at 10, still 8 short of the ground.
    EXPECT_FALSE(world.IntersectDown({100.0f, 60.0f, 100.0f}, 50.0f, hit)) << "58 above the ground";
    vector3<float> position, direction;
    ASSERT_TRUE(world.GetCamera(position, direction));
    EXPECT_FLOAT_EQ(position.y, 30.0f);
    EXPECT_NEAR(direction.z, 1.0f, 1e-5f);

    CBattleAtmosphereWorld blind(field.get(), nullptr);
    EXPECT_FALSE(blind.GetCamera(position, direction));
    // Without a field even a valid camera is not given out, so callers get no viewpoint for a
    // battle that has no terrain. The water level then reads 0.
    CBattleAtmosphereWorld nowhere(nullptr, &camera);
    EXPECT_FALSE(nowhere.GetCamera(position, direction));
    EXPECT_FALSE(nowhere.IntersectDown({100.0f, 30.0f, 100.0f}, 50.0f, hit));
    EXPECT_FLOAT_EQ(nowhere.GetWaterLevel(), 0.0f);
}

TEST_F(BattleAtmosphereWorldTest, DropsOnWaterStartSplashThirtyEightAndOnGroundThirtyNine) {
    struct Case {
        float water;
        int id, other;
    };
    // The ground is at 2, so water at 12 covers it and gives effect 38, while water at 0 lies
    // below it and gives 39.
    for (const Case& c : {Case{12.0f, 38, 39}, Case{0.0f, 39, 38}}) {
        SCOPED_TRACE(c.water);
        // Splashes from the case before would still hold their slots and be counted again, so the
        // manager is emptied and its definitions loaded anew.
        fx->Reset();
        fx->LoadForBattle();
        field = std::make_unique<CFieldROAM>();
        LoadField(c.water);
        const C_Camera camera = CameraAt(30.0f);
        CBattleAtmosphereWorld world(field.get(), &camera);
        EXPECT_EQ(RainOneSecond(world), 10);
        EXPECT_EQ(CountRunning(c.id), 10);
        EXPECT_EQ(CountRunning(c.other), 0);
        // On water a quarter above where the drop met the ground, on ground where it landed.
        for (std::int32_t slot = 0; slot < CVisualFXManager::kMaxSlots; ++slot) {
            if (fx->GetEffectId(slot) < 0) continue;
            const vector3<float>& p = fx->GetInstanceRecord(slot)->GetPosition();
            // The water case expects 2 + 0.25 = 2.25, measured from the ground and not from the
            // water surface at 12.
            EXPECT_NEAR(p.y, c.id == 38 ? 2.25f : 2.0f, 1e-3f);
            EXPECT_LE(std::fabs(p.x - 200.0f), 8.0f + 1e-3f);
        }
    }
}

TEST_F(BattleAtmosphereWorldTest, NoSplashesFromHighAboveTheGroundOrWithoutTheEffects) {
    LoadField(0.0f);
    // From 60 the ground is 58 below the camera, too far for splashes. The manager is asked as
    // well as the world, so an effect started without being counted would also be caught.
    const C_Camera high = CameraAt(60.0f);
    CBattleAtmosphereWorld world(field.get(), &high);
    EXPECT_EQ(RainOneSecond(world), 0);
    EXPECT_EQ(fx->GetActiveEffectCount(), 0);

    fx->Reset();
    CVisualFXManager::ReleaseInstance();
    const C_Camera low = CameraAt(30.0f);
    CBattleAtmosphereWorld without(field.get(), &low);
    EXPECT_EQ(RainOneSecond(without), 0) << "no data-driven manager, nothing started";
    // Asking for the instance would create it, so this proves that the world checks for a manager
    // first and doesn't bring one into being.
    EXPECT_FALSE(CVisualFXManager::IsCreated());
    // fx still pointed at the released manager, so it is set to a new one for the fixture.
    fx = CVisualFXManager::GetInstancePtr();
}

}  // namespace atmosphere_world_test
