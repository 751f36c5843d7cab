// What the battle keeps of explosions until its objects and debris exist: the thrown elements,
// the blasts, the area damage that finds nothing, and the explosions' consequences.
#include <gtest/gtest.h>

#include <cfloat>

#include "Rts/RTSControl.h"
#include "Rts/RTSPhysicElementsManager.h"

// Checks what is remembered of explosions: the debris manager keeps thrown elements and blasts
// until Reset, and the battle control keeps explosions and a count of area damage until Release.
// Both are shared single objects, so the tests clear them once the checks are done. A last check
// covers the damage of a blast that no unit caused.
TEST(RTSExplosionNeighbours, TheDebrisManagerKeepsWhatItIsAskedUntilReset) {
    CRTSPhysicElementsManager* debris = CRTSPhysicElementsManager::GetInstancePtr();
    debris->CreateElements(3, 42, {1, 2, 3}, {0, 1, 0}, 3.14159265f, 10.0f, 0.5f, 0);
    debris->CreateElements(0, 42, {1, 2, 3}, {0, 1, 0}, 3.14159265f, 10.0f, 0.5f, 0);
    debris->CreateElements(2, 42, {4, 5, 6}, {0, 1, 0}, 3.14159265f, 10.0f, 0.5f, 0);
    debris->ApplyBlast({1, 2, 3}, 15.0f, 100.0f);
    // The requests were for 3, 0 and 2 elements. The empty one leaves no entry, so two entries
    // stand for five elements.
    ASSERT_EQ(debris->GetElements().size(), 2u) << "nothing thrown is not kept";
    EXPECT_EQ(debris->GetElementCount(), 5);
    EXPECT_EQ(debris->GetElements()[1].group, 42);
    EXPECT_FLOAT_EQ(debris->GetElements()[1].position.z, 6.0f);
    ASSERT_EQ(debris->GetBlasts().size(), 1u);
    EXPECT_FLOAT_EQ(debris->GetBlasts()[0].radius, 15.0f);
    debris->Reset();
    EXPECT_TRUE(debris->GetElements().empty());
    EXPECT_TRUE(debris->GetBlasts().empty());
    EXPECT_EQ(debris->GetElementCount(), 0);
    CRTSPhysicElementsManager::ReleaseInstance();
    EXPECT_FALSE(CRTSPhysicElementsManager::IsCreated());
}

TEST(RTSExplosionNeighbours, AreaDamageFindsNothingAndExplosionsAreRecordedUntilRelease) {
    C_RTSControl* control = C_RTSControl::GetInstancePtr();
    // The control may still hold explosions of an earlier test.
    control->Release();
    // Release has also dropped the map, so there are no cells to search.
    EXPECT_EQ(control->ApplyAreaDamage({1, 2, 3}, 15.0f, 600.0f, nullptr), FLT_MAX);
    control->ApplyExplosion({1, 2, 3}, nullptr, 4, 600.0f, true);
    EXPECT_EQ(control->GetAreaDamageCount(), 1);
    ASSERT_EQ(control->GetExplosions().size(), 1u);
    EXPECT_EQ(control->GetExplosions()[0].weapon, 4);
    EXPECT_FLOAT_EQ(control->GetExplosions()[0].damage, 600.0f);
    EXPECT_TRUE(control->GetExplosions()[0].engineFire);
    control->Release();
    EXPECT_TRUE(control->GetExplosions().empty());
    EXPECT_EQ(control->GetAreaDamageCount(), 0);
}

TEST(RTSExplosionNeighbours, AnExplosionWithoutAUnitDoesAHundred) {
    // Without a unit there is no weapon to look up, whatever the slot.
    EXPECT_FLOAT_EQ(GetWeaponDamage(nullptr, 0), 100.0f);
}
