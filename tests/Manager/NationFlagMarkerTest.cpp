// The nation flag above an army: its file, the fallback flag, the enlarged scale and placement,
// and the animation value drawn from the presentation's own generator.
#include <gtest/gtest.h>

#include "Manager/MANFactionManager.h"
#include "Manager/NationFlagMarker.h"
#include "PresentationTestSupport.h"

namespace {

class NationFlagMarkerTest : public ::testing::Test {
protected:
    void TearDown() override { CMANFactionManager::ReleaseInstance(); }
    PresentationServices services;
};

TEST_F(NationFlagMarkerTest, LoadsTheNationsFlagOrTheFallback) {
    CMANNationFlagMarker::SeedGenerator(7);
    CMANFactionManager::GetInstancePtr()->CreateFaction(3)->SetLocalPlayer(true);
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(3);
    {
        CMANNationFlagMarker own(3);
        EXPECT_EQ(services.models.instances[own.GetObjectId()].file, "MAN\\Models\\Interface\\Game Interface\\NationFlag03.e3d");
        EXPECT_EQ(own.GetAnimation(), CMANNationFlagMarker::kPlayerAnimation);
    }
    EXPECT_TRUE(services.models.instances.empty());  // deleted with the marker
    services.models.missing.insert(CMANNationFlagMarker::FlagFile(12));
    CMANNationFlagMarker other(12);
    EXPECT_EQ(services.models.instances[other.GetObjectId()].file, CMANNationFlagMarker::FlagFile(7));
    EXPECT_EQ(other.GetAnimation(), CMANNationFlagMarker::kOtherAnimation);
}

TEST_F(NationFlagMarkerTest, AnimationValuesRepeatForASeed) {
    std::vector<float> first, second;
    for (auto* values : {&first, &second}) {
        CMANNationFlagMarker::SeedGenerator(20261214);
        for (int nation = 0; nation < 5; ++nation) {
            CMANNationFlagMarker flag(nation);
            EXPECT_GE(flag.GetAnimationValue(), 0.0f);
            EXPECT_LT(flag.GetAnimationValue(), CMANNationFlagMarker::kAnimationSpan);
            values->push_back(flag.GetAnimationValue());
        }
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first[0], first[1]);
}

TEST_F(NationFlagMarkerTest, EnlargedFlagScalesAndSitsLower) {
    CMANNationFlagMarker flag(4);
    flag.SetEnlarged(true);
    flag.SetEnlarged(true);  // no change the second time
    EXPECT_FLOAT_EQ(services.models.instances[flag.GetObjectId()].scale.x, 1.75f);
    flag.PlaceAbove({0.0f, 12.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(flag.GetHeightValue(), 12.0f - 0.07f, 1e-5f);
    EXPECT_NEAR(services.models.instances[flag.GetObjectId()].position.x, 0.02f, 1e-6f);
    flag.SetEnlarged(false);
    EXPECT_FLOAT_EQ(services.models.instances[flag.GetObjectId()].scale.x, 1.0f);
    flag.PlaceAbove({0.0f, 12.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(flag.GetHeightValue(), 12.0f - 0.12f, 1e-5f);
}

// The flag's skeleton plays the flag animations of set 1: the player's flag the second gust, the
// others the breeze, at 16.5 frames a second from a random frame of the first animation, its
// root kept at the height the flag is placed at.
TEST_F(NationFlagMarkerTest, TheFlagWaves) {
    CMANFactionManager::GetInstancePtr()->CreateFaction(3)->SetLocalPlayer(true);
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(3);
    for (int a = 0; a < 4; ++a) services.models.animationFrames[{CMANNationFlagMarker::kAnimationSet, a}] = 40 - 4 * a;
    CMANNationFlagMarker::SeedGenerator(99);
    struct Case {
        int nation;
        int animation;
    } const cases[] = {{3, 2}, {4, 0}, {12, 0}};
    std::vector<float> starts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nation);
        CMANNationFlagMarker flag(c.nation);
        const auto& inst = services.models.instances[flag.GetObjectId()];
        EXPECT_EQ(inst.animationSet, 1);
        EXPECT_EQ(inst.animation, c.animation);
        EXPECT_FLOAT_EQ(inst.fps, 16.5f);
        EXPECT_EQ(inst.animationTime, flag.GetAnimationValue());
        EXPECT_GE(inst.animationTime, 0.0f);
        EXPECT_LT(inst.animationTime, 40.0f);
        EXPECT_EQ(inst.skeletonHeight, 0.0f);
        starts.push_back(inst.animationTime);
        flag.PlaceAbove({0.0f, 12.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        EXPECT_FLOAT_EQ(inst.skeletonHeight, flag.GetHeightValue());
        _TQUATERNION turn;
        turn.FromAxisAngle({1.0f, 0.0f, 0.0f}, 0.5f);
        flag.PlaceAt({3.0f, -7.5f, 9.0f}, turn);
        EXPECT_EQ(inst.position, (vector3<float>{3.0f, -7.5f, 9.0f}));
        EXPECT_FLOAT_EQ(inst.rotation.x, turn.x);
        EXPECT_FLOAT_EQ(inst.skeletonHeight, -7.5f);
        EXPECT_FLOAT_EQ(flag.GetHeightValue(), -7.5f);
    }
    // Flags side by side do not wave in step.
    EXPECT_NE(starts[0], starts[1]);
    EXPECT_NE(starts[1], starts[2]);
}

}  // namespace
