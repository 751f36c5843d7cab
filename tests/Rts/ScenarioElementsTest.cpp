// Scenario elements on the map: footprints at least 0.75 across, blasts that break or push them
// over, falls that end lying on the ground, the jump plane, and the table flags that decide it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Engine/Effects/ExplosionServices.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/Building.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Rts/ScenarioElements.h"
#include "ExplosionServicesStub.h"

namespace {

using objmantest::ObjectManagerFixture;
using Cells = std::vector<std::pair<int, int>>;

// Takes the place of the explosion services during a test and keeps the strength and length of
// each screen shake asked for. The fixture installs its own recorder in SetUp. The blast test
// compares the number of entries before and after a blast, since a shake is expected only when an
// element breaks.
class ElemShakeRecorder final : public ExplosionServicesStub {
public:
    void Shake(float intensity, int ms, const vector3<float>&) override { shakes.emplace_back(intensity, ms); }
    std::vector<std::pair<float, int>> shakes;
};

bool ElemHasCell(const Cells& cells, int x, int z) {
    return std::find(cells.begin(), cells.end(), std::make_pair(x, z)) != cells.end();
}

class ScenarioElementsTest : public ObjectManagerFixture {
protected:
    void SetUp() override {
        ObjectManagerFixture::SetUp();
        // The services hold a pointer to a member of this fixture, so TearDown has to set it back
        // to null before the fixture object goes, or the pointer would outlive the recorder.
        SetExplosionServices(&shakes);
        // Debris goes to a single shared manager, so it is reset here and released in TearDown to
        // keep one test's pieces out of the next test's counts.
        CRTSPhysicElementsManager::GetInstancePtr()->Reset();
    }
    void TearDown() override {
        SetExplosionServices(nullptr);
        CRTSPhysicElementsManager::ReleaseInstance();
        ObjectManagerFixture::TearDown();
    }
    // An element model: a box from lo to hi, standing on its origin.
    T_ScenarioElementMaster* ElemRecord(int number, vector3<float> lo, vector3<float> hi) {
        WriteModel(modelmasters::ElementFile(number, 0), "element" + std::to_string(number), lo, hi);
        // The record is handed back so that a test can set its flags before it places an element.
        // The debris group is a mark that the blast test looks for again in the pieces thrown.
        T_ScenarioElementMaster* record = manager->NewScenarioElementMasterRecord(number);
        record->debrisGroup = 23;
        return record;
    }
    // Places an element through the object manager and looks it up again by the id it was given. A
    // negative id means the placing failed and gives nullptr, which is why most callers assert on
    // the result first. The heading is in radians.
    C_RTSScenarioElement* ElemPlace(int number, float x, float z, float heading = 0.0f) {
        T_NewScenarioObjectInfo info;
        info.model = number;
        info.type = SCO_TYPE_SCENARIO_ELEMENT;
        info.values.position = {x, 0.0f, z};
        info.values.heading = heading;
        const int id = manager->NewScenarioObject(info);
        return id >= 0 ? RTSCasts::GetScenarioElement(manager->GetScenarioObject(id, SCO_TYPE_SCENARIO_ELEMENT))
                       : nullptr;
    }
    // Frames of the object manager until the fall ends (or the frames run out).
    int ElemFallFrames(const C_RTSScenarioElement* element, int most = 400) {
        int frames = 0;
        // The cap keeps a fall that never ends from hanging the test. Such a fall returns the full
        // count, so a caller that expects an end checks that the result is below it.
        while (element->IsFalling() && frames < most) {
            manager->Control(33);
            ++frames;
        }
        return frames;
    }
    ElemShakeRecorder shakes;
};

TEST_F(ScenarioElementsTest, AThinFenceTakesAStripAtLeastThreeQuartersOfACellAcross) {
    // 4 m of fence 0.1 thick along x, its middle line at z = 20.3.
    const vector3<float> quad[4] = {{22.5f, 0, 20.35f}, {22.5f, 0, 20.25f}, {18.5f, 0, 20.25f}, {18.5f, 0, 20.35f}};
    Cells bare, widened;
    // With no least width the strip runs from z 20.25 to 20.35, while cell centres lie at .5 and
    // corners at whole numbers, so a thin fence would take no cell at all.
    scnelem::QuadCells(quad, 0.0f, &bare);
    scnelem::QuadCells(quad, scnelem::kLeastFootprintWidth, &widened);
    EXPECT_TRUE(bare.empty()) << "no cell centre or corner lies within 0.05 of the line";
    // 19.925 .. 20.675 across: the centres of row 20 and the upper corners of row 19.
    for (int x = 18; x <= 22; ++x) {
        EXPECT_TRUE(ElemHasCell(widened, x, 20)) << x;
        EXPECT_TRUE(ElemHasCell(widened, x, 19)) << x;
        EXPECT_FALSE(ElemHasCell(widened, x, 21)) << x;
    }
    // The fence starts at x 18.5 and the nearest corner of cell 17 is at 18, so it stays free. At
    // the other end cell 23 begins at 23, past the fence's end at 22.5.
    EXPECT_FALSE(ElemHasCell(widened, 17, 20));
    EXPECT_FALSE(ElemHasCell(widened, 23, 20));
    // Five columns, 18 to 22, in the two rows 19 and 20, and nothing besides.
    EXPECT_EQ(widened.size(), 10u);

    // The same fence placed on the map, turned 45 degrees: every covered cell has a probe point
    // within 0.375 of the fence, and every cell whose centre lies within 0.3 of it is covered.
    ElemRecord(2, {-2.0f, 0.0f, -0.05f}, {2.0f, 1.3f, 0.05f});
    C_RTSScenarioElement* fence = ElemPlace(2, 30.5f, 30.5f, 0.7853982f);
    ASSERT_NE(fence, nullptr);
    scnelem::T_Corners c;
    ASSERT_TRUE(fence->GetBoxCorners(&c));
    // Corners 4 to 7 are the foot of the box, 0 to 3 its top. Averaging the two foot corners at
    // each short end gives a and b, the ends of the fence's middle line.
    const vector3<float> a{(c[5].x + c[4].x) * 0.5f, 0, (c[5].z + c[4].z) * 0.5f};
    const vector3<float> b{(c[6].x + c[7].x) * 0.5f, 0, (c[6].z + c[7].z) * 0.5f};
    auto distance = [&](float x, float z) {
        const float dx = b.x - a.x, dz = b.z - a.z;
        // The point is projected onto the line from a to b, and the clamp measures points beyond
        // an end to that end. The division needs a and b apart; here the squared length is about
        // 16.
        const float t = std::clamp(((x - a.x) * dx + (z - a.z) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
        return std::hypot(x - (a.x + t * dx), z - (a.z + t * dz));
    };
    const Cells& cells = fence->GetCells();
    ASSERT_FALSE(cells.empty());
    for (const auto& [x, z] : cells) {
        // Nine probe points per cell: its corners, the middles of its sides and its centre. The
        // limit is half of the least width 0.75, with 0.001 added for rounding.
        float nearest = 1e9f;
        for (float px : {0.0f, 0.5f, 1.0f})
            for (float pz : {0.0f, 0.5f, 1.0f})
                nearest = std::min(nearest, distance(static_cast<float>(x) + px, static_cast<float>(z) + pz));
        EXPECT_LE(nearest, 0.376f) << x << "," << z;
    }
    // The opposite check, that no cell is left out. The turned fence reaches about 1.41 from 30.5
    // on both axes, so cells 25 to 35 surround it with room to spare. Asking for 0.3 rather than
    // 0.375 keeps borderline centres out of the test.
    for (int x = 25; x < 36; ++x)
        for (int z = 25; z < 36; ++z)
            if (distance(static_cast<float>(x) + 0.5f, static_cast<float>(z) + 0.5f) < 0.3f) {
                EXPECT_TRUE(ElemHasCell(cells, x, z)) << x << "," << z;
            }
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetCell(30, 30)->Has(mapcell::kScenario));
}

TEST_F(ScenarioElementsTest, ASmallElementHoldsItsOwnCellAndNoneOutsideABattle) {
    ElemRecord(4, {-0.1f, 0.0f, -0.1f}, {0.1f, 0.2f, 0.1f});
    C_RTSScenarioElement* crate = ElemPlace(4, 12.1f, 40.1f);
    ASSERT_NE(crate, nullptr);
    // Even widened to 0.75 the crate reaches only to 12.475 and 40.475, short of the cell's centre
    // at 12.5, 40.5. A rule that looked at centres alone would leave it without its own cell.
    EXPECT_TRUE(ElemHasCell(crate->GetCells(), 12, 40));
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetCell(12, 40)->Has(mapcell::kScenario));

    // The model viewers place elements without touching the map.
    manager->SetBattle(false);
    C_RTSScenarioElement* shown = ElemPlace(4, 50.5f, 50.5f);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->IsOnMap());
    EXPECT_FALSE(C_Mapa::GetInstancePtr()->GetCell(50, 50)->Has(mapcell::kScenario));
    // Releasing the model clears the master record too, so neither may be used through the element
    // afterwards.
    EXPECT_TRUE(shown->ReleaseModel());
    EXPECT_EQ(shown->GetModel(), nullptr);
    EXPECT_EQ(shown->GetMaster(), nullptr);
}

TEST_F(ScenarioElementsTest, BlastsBreakFromDamageTenAndPushOverAboveAThird) {
    EXPECT_FLOAT_EQ(scnelem::kBreakDamage, 10.0f);
    EXPECT_FLOAT_EQ(scnelem::kKnockOverDamage, 3.3333333f);
    // Volume 4 x 2 x 1 = 8: size 6, so power 100 within radius 10 does (1 - d/10)·20.
    T_ScenarioElementMaster* falls = ElemRecord(6, {-2.0f, 0.0f, -0.5f}, {2.0f, 2.0f, 0.5f});
    falls->derribableVehiculos = 1;
    T_ScenarioElementMaster* stands = ElemRecord(7, {-2.0f, 0.0f, -0.5f}, {2.0f, 2.0f, 0.5f});
    stands->derribableVehiculos = 0;
    // Damage here is (1 - d/10)·20. At 5.0 it is exactly 10 and breaks, so the break limit is
    // inclusive; 5.02 gives 9.96 and only pushes over. 8.32 gives 3.36, just above a third, and
    // 8.34 gives 3.32, just below. 11.0 lies outside the radius. Element 7 has its push flag off:
    // it stands at 8 damage but still breaks at 10, so the flag does not protect it from breaking.
    const struct {
        int number;
        float distance;
        bool destroyed, falling;
    } cases[] = {
        {6, 5.0f, true, false},   {6, 5.02f, false, true},  {6, 8.32f, false, true}, {6, 8.34f, false, false},
        {6, 11.0f, false, false}, {7, 5.0f, true, false},   {7, 6.0f, false, false},
    };
    float x = 4.5f;
    // Each case gets an element of its own, 6 apart for a length of 4, so that they do not
    // overlap. Debris and shakes pile up over the cases, hence the counts taken before each blast.
    for (const auto& c : cases) {
        C_RTSScenarioElement* element = ElemPlace(c.number, x, 10.5f);
        x += 6.0f;
        ASSERT_NE(element, nullptr);
        EXPECT_FLOAT_EQ(element->GetVolume(), 8.0f);
        const int debrisBefore = static_cast<int>(CRTSPhysicElementsManager::GetInstancePtr()->GetElements().size());
        const std::size_t shakesBefore = shakes.shakes.size();
        // The distance that sets the damage is passed in separately and does not match the blast's
        // position, which is 7.5 away in every case. The position shows only in the direction: the
        // blast is at z 3 and the element at 10.5, so debris must fly towards +z.
        element->ApplyExplosion({element->GetPositionVector().x, 0.0f, 3.0f}, 100.0f, c.distance, 10);
        EXPECT_EQ(element->IsDestroyed(), c.destroyed) << c.number << " at " << c.distance;
        EXPECT_EQ(element->IsFalling(), c.falling) << c.number << " at " << c.distance;
        const auto& debris = CRTSPhysicElementsManager::GetInstancePtr()->GetElements();
        if (c.destroyed) {
            EXPECT_EQ(element->GetModel(), nullptr) << "the model goes with it";
            EXPECT_FALSE(element->IsOnMap());
            ASSERT_EQ(static_cast<int>(debris.size()), debrisBefore + 1);
            EXPECT_EQ(debris.back().count, 10) << "int(8 × 1.5) clamped to 10";
            EXPECT_EQ(debris.back().group, 23);
            EXPECT_FLOAT_EQ(debris.back().position.y, element->GetPositionVector().y + 6.0f);
            EXPECT_FLOAT_EQ(debris.back().speed, 12.0f);
            EXPECT_GT(debris.back().direction.z, 0.0f) << "away from the blast";
            ASSERT_EQ(shakes.shakes.size(), shakesBefore + 1);
            EXPECT_FLOAT_EQ(shakes.shakes.back().first, 1.0f);
            EXPECT_EQ(shakes.shakes.back().second, 350);
        } else {
            EXPECT_EQ(static_cast<int>(debris.size()), debrisBefore);
            EXPECT_EQ(shakes.shakes.size(), shakesBefore);
        }
    }
    // A destroyed element takes no more.
    C_RTSScenarioElement* gone = ElemPlace(6, 50.5f, 50.5f);
    // Distance 0 gives the full 20 damage, twice what breaking needs.
    gone->ApplyExplosion({50.5f, 0.0f, 49.0f}, 100.0f, 0.0f, 10);
    ASSERT_TRUE(gone->IsDestroyed());
    gone->ApplyExplosion({50.5f, 0.0f, 49.0f}, 100.0f, 0.0f, 10);
    gone->ApplyExplosion({50.5f, 0.0f, 49.0f}, 100.0f, 0.0f, 0);
    EXPECT_FALSE(gone->IsFalling());
}

TEST_F(ScenarioElementsTest, AWallPushedOverLiesOnTheGroundOnTheFarSide) {
    // A wall 4 long, 2 high and 0.3 thick along x, pushed from the south (towards +z).
    ElemRecord(6, {-2.0f, 0.0f, -0.15f}, {2.0f, 2.0f, 0.15f})->derribableVehiculos = 1;
    C_RTSScenarioElement* wall = ElemPlace(6, 30.5f, 30.5f);
    ASSERT_NE(wall, nullptr);
    // Standing, the wall is widened to z 30.125 to 30.875 and stops short of row 31. This is the
    // state the lying footprint is compared with further down.
    EXPECT_FALSE(ElemHasCell(wall->GetCells(), 30, 31));
    wall->KnockOver({30.5f, 0.0f, 27.0f}, 0.1f);
    EXPECT_TRUE(wall->IsFalling());
    EXPECT_FLOAT_EQ(wall->GetFallSpeed(), 0.5f) << "a weak push still starts the fall at 0.5";
    // Only the size is compared, because the sign of the axis depends on which way the wall turns.
    EXPECT_NEAR(std::fabs(wall->GetFallAxis().x), 1.0f, 1e-5f) << "about its long side";
    EXPECT_GE(std::fabs(wall->GetTargetYawOffset()), 0.0f);
    ASSERT_EQ(manager->GetFallingElements().size(), 1u);
    // Kept to show that the later pushes, which come from +x instead of the south, change the
    // speed but never the axis of a fall under way.
    const vector3<float> axis = wall->GetFallAxis();
    // A second push only hurries the fall; a weaker one changes nothing.
    wall->KnockOver({40.0f, 0.0f, 30.5f}, 0.3f);
    EXPECT_FLOAT_EQ(wall->GetFallSpeed(), 0.5f);
    wall->KnockOver({40.0f, 0.0f, 30.5f}, 2.0f);
    EXPECT_FLOAT_EQ(wall->GetFallSpeed(), 2.0f);
    EXPECT_EQ(wall->GetFallAxis().x, axis.x);
    EXPECT_EQ(wall->GetFallAxis().z, axis.z);
    // A repeated push must not enter the wall in the falling list a second time.
    EXPECT_EQ(manager->GetFallingElements().size(), 1u);

    const int frames = ElemFallFrames(wall);
    EXPECT_LT(frames, 400);
    EXPECT_TRUE(wall->HasFallen());
    EXPECT_FALSE(wall->IsFalling());
    EXPECT_TRUE(manager->GetFallingElements().empty()) << "dropped in the frame it lies";
    EXPECT_LE(wall->GetFlickerCount(), 6);
    scnelem::T_Corners c;
    ASSERT_TRUE(wall->GetBoxCorners(&c));
    std::vector<float> top{c[0].y, c[1].y, c[2].y, c[3].y};
    // Which top corners come down first depends on the fall, so they are sorted by height. A wall
    // lying flat rests one long top edge on the ground, which is the two lowest, and holds the
    // other about its thickness of 0.3 above it.
    std::sort(top.begin(), top.end());
    EXPECT_NEAR(top[0], 0.0f, 0.05f) << "the lowest top corner rests on the ground";
    EXPECT_NEAR(top[1], 0.0f, 0.05f) << "and the second lowest with it";
    // The wall is 2 high with its foot near z 30.5, so its top should end near 32.5. Asking for
    // more than 31.5 leaves about a metre for how it turns over its edge.
    for (int i = 0; i < 4; ++i)
        if (c[i].y < 0.5f) { EXPECT_GT(c[i].z, 31.5f) << "fallen away from the push"; }
    // Lying, it covers the ground it fell on.
    EXPECT_TRUE(wall->HasLyingFootprint());
    EXPECT_TRUE(ElemHasCell(wall->GetCells(), 30, 31));
    EXPECT_TRUE(ElemHasCell(wall->GetCells(), 30, 32));
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetCell(30, 32)->Has(mapcell::kScenario));
    // Lying, it is pushed no more.
    wall->KnockOver({30.5f, 0.0f, 35.0f}, 3.0f);
    EXPECT_FALSE(wall->IsFalling());
    EXPECT_TRUE(manager->GetFallingElements().empty());
}

TEST_F(ScenarioElementsTest, ANearlySquareElementFallsTheWayItIsPushed) {
    ElemRecord(4, {-0.6f, 0.0f, -0.5f}, {0.6f, 1.0f, 0.5f})->derribableVehiculos = 1;
    const struct {
        vector3<float> pusher;
        float dx, dz;
    } cases[] = {{{5.0f, 0, 20.5f}, 1.0f, 0.0f}, {{40.0f, 0, 20.5f}, -1.0f, 0.0f}, {{20.5f, 0, 5.0f}, 0.0f, 1.0f}};
    for (const auto& p : cases) {
        // Each case begins with a reset and makes its record afresh, so that no pointer from
        // before the reset is used after it.
        ResetBattleObjects();
        ElemRecord(4, {-0.6f, 0.0f, -0.5f}, {0.6f, 1.0f, 0.5f})->derribableVehiculos = 1;
        C_RTSScenarioElement* crate = ElemPlace(4, 20.5f, 20.5f);
        ASSERT_NE(crate, nullptr);
        crate->KnockOver(p.pusher, 1.0f);
        // With sides of 1.2 and 1.0 the crate is not turned to fall about its longer side, as a
        // long wall would be; it goes straight along the push.
        EXPECT_FLOAT_EQ(crate->GetTargetYawOffset(), 0.0f);
        ElemFallFrames(crate);
        ASSERT_TRUE(crate->HasFallen());
        scnelem::T_Corners c;
        ASSERT_TRUE(crate->GetBoxCorners(&c));
        // The shift of the top's centre from where the crate was placed. Standing it is 0, and a
        // fall to the wrong side gives about 0 or less once multiplied with the push's direction,
        // so only a fall the right way exceeds 0.5.
        const float tx = (c[0].x + c[1].x + c[2].x + c[3].x) * 0.25f - 20.5f;
        const float tz = (c[0].z + c[1].z + c[2].z + c[3].z) * 0.25f - 20.5f;
        EXPECT_GT(tx * p.dx + tz * p.dz, 0.5f) << "the top went the push's way";
    }
}

TEST_F(ScenarioElementsTest, DestroyedWhileFallingItLandsAtOnce) {
    ElemRecord(6, {-2.0f, 0.0f, -0.15f}, {2.0f, 2.0f, 0.15f})->derribableVehiculos = 1;
    C_RTSScenarioElement* wall = ElemPlace(6, 30.5f, 30.5f);
    wall->KnockOver({30.5f, 0.0f, 27.0f}, 1.0f);
    // One frame, so that the wall is caught in the middle of its fall.
    manager->Control(33);
    ASSERT_TRUE(wall->IsFalling());
    wall->Destroy();
    EXPECT_FALSE(wall->IsFalling());
    EXPECT_TRUE(wall->HasFallen());
    // The falling list is empty straight after Destroy, without waiting for another frame of the
    // manager.
    EXPECT_TRUE(manager->GetFallingElements().empty());
    EXPECT_FALSE(wall->IsOnMap());
}

TEST_F(ScenarioElementsTest, TheCrossingPlaneRunsAlongTheLongerSide) {
    ElemRecord(2, {-2.0f, 0.0f, -0.1f}, {2.0f, 1.0f, 0.1f});
    const struct {
        float heading;
        float nx, nz, at;  // the plane's normal and where it crosses the axis it faces
    } cases[] = {{0.0f, 0.0f, 1.0f, 20.5f}, {1.5707964f, 1.0f, 0.0f, 10.5f}};
    for (const auto& c : cases) {
        C_RTSScenarioElement* fence = ElemPlace(2, 10.5f, 20.5f, c.heading);
        ASSERT_NE(fence, nullptr);
        float plane[4];
        ASSERT_TRUE(fence->GetCrossingPlane(plane));
        EXPECT_NEAR(std::fabs(plane[0]), c.nx, 1e-4f);
        EXPECT_NEAR(plane[1], 0.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(plane[2]), c.nz, 1e-4f);
        // The normal may point either way. One of its two parts is near 0, so the sign of their
        // sum is the sign of the other. With normal (0, 0, -1) and last value 20.5 the sign is -1,
        // and -20.5 times -1 gives the crossing at 20.5.
        const float sign = plane[0] + plane[2] > 0.0f ? 1.0f : -1.0f;
        EXPECT_NEAR(-plane[3] * sign, c.at, 1e-3f);
        // The next fence stands on the same spot, so this one is taken away first.
        manager->RemoveScenarioObject(fence->GetId(), SCO_TYPE_SCENARIO_ELEMENT);
    }
}

TEST_F(ScenarioElementsTest, TheTableFlagsDecideWhatTheMapAsks) {
    T_ScenarioElementMaster* record = ElemRecord(3, {-0.4f, 0.0f, -0.4f}, {0.4f, 1.0f, 0.4f});
    // In these rows impassable is the reverse of transitable, unwalkable the reverse of pisable,
    // and jumpable follows saltable. The push flag is not enough by itself: the first row has it
    // set with the other three at 0 and is not pushed over.
    const struct {
        std::uint8_t transitable, pisable, saltable, derribable;
        bool impassable, unwalkable, jumpable, pushed;
    } cases[] = {
        {0, 0, 0, 1, true, true, false, false},
        {1, 1, 0, 1, false, false, false, true},
        {1, 0, 1, 0, false, true, true, false},
        {1, 1, 1, 1, false, false, true, true},
    };
    for (const auto& c : cases) {
        ResetBattleObjects();
        record = ElemRecord(3, {-0.4f, 0.0f, -0.4f}, {0.4f, 1.0f, 0.4f});
        // The flags are set before the element is placed, so that they hold whether the map reads
        // them at placing or when asked.
        record->transitable = c.transitable, record->pisable = c.pisable;
        record->saltableInfanteria = c.saltable, record->derribableVehiculos = c.derribable;
        C_RTSScenarioElement* element = ElemPlace(3, 8.5f, 8.5f);
        ASSERT_NE(element, nullptr);
        const T_MapCell* cell = C_Mapa::GetInstancePtr()->GetCell(8, 8);
        EXPECT_EQ(cell->HasImpassableElement(), c.impassable);
        EXPECT_EQ(cell->HasUnwalkableObject(), c.unwalkable);
        EXPECT_EQ(cell->HasJumpableElement(), c.jumpable);
        const float pusher[3] = {6.0f, 0.0f, 8.5f};
        // The push goes in through the map cell, not the element, so it also shows that the cell
        // leads to the element standing on it.
        C_Mapa::GetInstancePtr()->KnockDownElements(8, 8, pusher, 4.0f);
        EXPECT_EQ(element->IsFalling(), c.pushed);
    }
}

}  // namespace

// A house blocks the cells under its turned ground plan, holds them while it stands and gives them
// back when it is destroyed.
TEST_F(ScenarioElementsTest, AHouseBlocksTheCellsUnderItsTurnedPlanUntilItIsDestroyed) {
    WriteModel(modelmasters::BuildingFile(7, "", 0), "building7", {-4.0f, 0.0f, -1.5f}, {4.0f, 5.0f, 1.5f});
    manager->NewBuildingMasterRecord(7);
    T_NewScenarioObjectInfo info;
    info.model = 7;
    info.type = SCO_TYPE_BUILDING;
    info.values.position = {30.5f, 0.0f, 30.5f};
    info.values.heading = 0.7853982f;
    const int id = manager->NewScenarioObject(info);
    ASSERT_GE(id, 0);
    C_RTSBuilding* house = RTSCasts::GetBuilding(manager->GetScenarioObject(id, SCO_TYPE_BUILDING));
    ASSERT_NE(house, nullptr);
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    // Along its length (the diagonal) blocked; the corners of its axis-aligned box stay open.
    for (int d = -2; d <= 2; ++d) {
        // The house is 8 long, so its middle line reaches 4 from the centre, and the cell at d = 2
        // is only 2.83 away along the diagonal.
        EXPECT_TRUE(map->GetCell(30 + d, 30 + d)->IsBlocked()) << d;
        EXPECT_TRUE(map->GetCell(30 + d, 30 + d)->HasObject(house)) << d;
    }
    for (const auto& [x, z] : {std::pair{27, 33}, std::pair{33, 27}}) {
        // Turned by 45 degrees, the house has an axis-aligned box reaching 3.89 from its centre,
        // which takes in the centres of both cells. They lie 4.24 off the house's middle line,
        // though, and its half width is 1.5. Blocking by the box would close them wrongly.
        EXPECT_FALSE(map->GetCell(x, z)->IsBlocked()) << x << "," << z;
        EXPECT_TRUE(map->IsCellPassable(x, z, false, nullptr, true, false, false)) << x << "," << z;
    }
    EXPECT_FALSE(map->IsCellPassable(30, 30, false, nullptr, true, false, false));
    // A copy, since destroying the house may change its own list. The check that it is not empty
    // matters because the loop below would otherwise pass without testing a cell.
    const Cells held = house->GetCells();
    ASSERT_FALSE(held.empty());
    house->Destroy();
    for (const auto& [x, z] : held) {
        EXPECT_FALSE(map->GetCell(x, z)->IsBlocked()) << x << "," << z;
        EXPECT_FALSE(map->GetCell(x, z)->HasObject(house)) << x << "," << z;
    }
}
