// The effect builders' helpers: cube bounds, the plane through a point, and the key under which a
// particle texture's atlas cell is looked up.
#include <gtest/gtest.h>

#include "Engine/Effects/EffectGroup.h"
#include "Engine/Effects/EffectPools.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Effects/ParticleSystem.h"

namespace {

// The corners are the centre plus and minus the half size on each axis, so y 2 with half 0.5 spans
// 1.5 to 2.5. These values are exact in binary, which is why plain equality works.
TEST(EffectPools, CubeBoundsHoldCentreHalfSizeAndCorners) {
    const T_EffectBounds b(1.0f, 2.0f, 3.0f, 0.5f);
    EXPECT_EQ(b.centre, (vector3<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(b.half, 0.5f);
    EXPECT_EQ(b.max, (vector3<float>{1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(b.min, (vector3<float>{0.5f, 1.5f, 2.5f}));
}

TEST(EffectPools, PlaneFromANormalAndAPoint) {
    plane3<float> p;
    EXPECT_TRUE(MakePlaneFromNormal({0.0f, 1.0f, 0.0f}, {5.0f, 2.0f, 7.0f}, &p));
    EXPECT_EQ(p.a, 0.0f);
    EXPECT_EQ(p.b, 1.0f);
    EXPECT_EQ(p.c, 0.0f);
    // d is minus the dot product of normal and point: -(0*5 + 1*2 + 0*7) = -2.
    EXPECT_EQ(p.d, -2.0f);
    // Not normalised.
    EXPECT_TRUE(MakePlaneFromNormal({0.0f, 2.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, &p));
    EXPECT_EQ(p.b, 2.0f);
    // d scales with the normal, -(2*3) = -6, so a distance read from this plane comes out doubled.
    EXPECT_EQ(p.d, -6.0f);
}

TEST(EffectPools, TheParticleDataKeyIsTheFileNameAfterTheLastBackslash) {
    EXPECT_EQ(ParticleDataKey("RTS\\Textures\\Misc\\Particles\\humo2.tga"), "HUMO2.TGA");
    EXPECT_EQ(ParticleDataKey("fuego.tga"), "FUEGO.TGA");
    // A path that ends in a backslash has no file name and gives an empty key, the same answer as
    // null.
    EXPECT_EQ(ParticleDataKey("folder\\"), "");
    EXPECT_EQ(ParticleDataKey(nullptr), "");
}

TEST(EffectPools, WithoutAnAtlasEntryTheParticleDataIsZero) {
    TParticleSystemParams system;
    TParticleParams particle;
    BindParticleData(system, particle);
    EXPECT_EQ(system.ParticleData[0], 0.0f);
    EXPECT_EQ(system.ParticleData[1], 0.0f);
    EXPECT_EQ(system.ParticleData[2], 0.0f);
    // Drops the singleton so that tests run after this one start without it.
    CParticleDataManager::DestroyInstance();
}

TEST(EffectPools, TheProgramWidePoolsStartWithOneObjectEach) {
    // Each pool was built with one object and only grows.
    EXPECT_GE(CBuffer<C_EffectGroup>::GetInstancePtr()->GetCount(), 1);
    // Lower bounds only, since other tests in the process may have made these shared pools grow.
    EXPECT_GE(GetParticleSystemPool().GetCount(), 1);
    EXPECT_NE(GetEffectRecycler(EFFECT_KIND_GROUP), nullptr);
    EXPECT_NE(GetEffectRecycler(EFFECT_KIND_PARTICLE_SYSTEM), nullptr);
    EXPECT_EQ(GetEffectRecycler(EFFECT_KIND_LENS_FLARE), nullptr);
}

}  // namespace
