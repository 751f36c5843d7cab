/*
 * Checks the state a CTreeInstance keeps for one placed tree: position, scale, rotation, wind
 * matrix and level of detail. The setters also derive values, such as the sine and cosine of the
 * rotation or the height of the tree's centre, and the tests compare these with results worked out
 * by hand. Centre height and level of detail depend on a model, so the tests look at an instance
 * before and after SetModel. Models are owned by the test and passed as plain pointers. For the
 * levels, the same model is asked directly and its answers are the reference.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Terrain/SpeedTreeWrapper.h"
#include "Engine/Terrain/TreeInstance.h"
#include "TreeTestSupport.h"

TEST(TreeInstanceTest, StartsAtTheDocumentedValues) {
    const CTreeInstance t;
    EXPECT_EQ(t.GetModel(), nullptr);
    EXPECT_EQ(t.GetScale(), 1.0f);
    EXPECT_EQ(t.GetLod(), 1.0f);
    EXPECT_FLOAT_EQ(t.GetBranchAlpha(), 0.32941177f);
    EXPECT_FLOAT_EQ(t.GetFrondAlpha(), 0.32941177f);
    EXPECT_FLOAT_EQ(t.GetLeafAlpha(0), 0.32941177f);
    EXPECT_FLOAT_EQ(t.GetLeafAlpha(1), 0.32941177f);
    EXPECT_EQ(t.GetRotation(), 0.0f);
    // The vector holds sine, cosine and negated sine of the rotation, so an angle of 0 gives 0, 1,
    // 0; the fourth entry is 0 as well.
    const float expected[4] = {0, 1, 0, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.GetRotationVector()[i], expected[i]);
    EXPECT_FALSE(t.IsCulled());
    EXPECT_FALSE(t.IsBillboardDrawn());
    EXPECT_EQ(t.GetWindMatrixOffset(), 0.0f);
}

// One turn is added after the remainder is taken: -7 leaves -0.7168 and becomes 5.5664. Angles
// that are not negative are kept as given, so 7 stays 7 although it is more than a turn.
TEST(TreeInstanceTest, NegativeRotationsComeIntoOneTurn) {
    const struct {
        float in, out;
    } cases[] = {{-1.5707964f, 4.712389f}, {-7.0f, std::fmod(-7.0f, 6.2831855f) + 6.2831855f}, {7.0f, 7.0f}, {0.5f, 0.5f}};
    for (const auto& c : cases) {
        CTreeInstance t;
        t.SetRotation(c.in);
        EXPECT_FLOAT_EQ(t.GetRotation(), c.out) << c.in;
        EXPECT_FLOAT_EQ(t.GetRotationVector()[0], std::sin(c.out));
        EXPECT_FLOAT_EQ(t.GetRotationVector()[1], std::cos(c.out));
        EXPECT_FLOAT_EQ(t.GetRotationVector()[2], -std::sin(c.out));
    }
    CTreeInstance quarter;
    quarter.SetRotation(-3.14159265f / 2.0f);
    EXPECT_NEAR(quarter.GetRotationVector()[0], -1.0f, 1e-6f);
}

TEST(TreeInstanceTest, CentreHeightNeedsAModelAndFollowsTheScale) {
    // The box is the lowest corner followed by the highest, with height as the second coordinate:
    // this one reaches from 1 to 11.
    const float box[6] = {-2, 1, -2, 2, 11, 2};
    auto model = treetest::MakeModel(0, box);
    CTreeInstance t;
    t.SetPosition(5, 3, 7);
    EXPECT_EQ(t.GetCentreHeight(), 0.0f) << "no model yet";
    EXPECT_EQ(t.GetPosition()[2], 7.0f);
    t.SetModel(model.get());
    t.SetScale(2.0f);
    // Set again after model and scale, so that the height is worked out with both in place: (1 +
    // 11) * 2 / 2 + 3 = 15.
    t.SetPosition(5, 3, 7);
    EXPECT_FLOAT_EQ(t.GetCentreHeight(), (1 + 11) * 2.0f / 2.0f + 3.0f);
}

// The input is a fraction of ten matrices, cut to a whole index and held within 0 to 9: 0.55 gives
// 5, while 1.0 would give 10 and is brought back to 9.
TEST(TreeInstanceTest, WindOffsetStaysAmongTheTenMatrices) {
    const struct {
        float in, out;
    } cases[] = {{0.0f, 0}, {0.55f, 5}, {0.999f, 9}, {1.0f, 9}, {-0.3f, 0}};
    for (const auto& c : cases) {
        CTreeInstance t;
        t.SetWindMatrixOffset(c.in);
        EXPECT_EQ(t.GetWindMatrixOffset(), c.out) << c.in;
    }
}

TEST(TreeInstanceTest, LodZeroShowsTheBillboardAndKeepsTheLevels) {
    const float box[6] = {-1, 0, -1, 1, 10, 1};
    auto model = treetest::MakeModel(0, box);
    CTreeInstance t;
    t.SetLod(0.0f);
    EXPECT_FALSE(t.IsBillboardDrawn()) << "nothing happens without a model";
    // Without a model the call is dropped entirely; the value is not kept for later.
    EXPECT_EQ(t.GetLod(), 1.0f);
    t.SetModel(model.get());
    // Moves the levels to those of 0.6 first, so the checks after SetLod(0) compare against levels
    // taken from the model and not the starting values.
    t.SetLod(0.6f);
    const int branch = t.GetBranchLevel();
    const float branchAlpha = t.GetBranchAlpha();
    t.SetLod(0.0f);
    EXPECT_EQ(t.GetLod(), 0.0f);
    EXPECT_TRUE(t.IsBillboardDrawn());
    EXPECT_EQ(t.GetBillboardFade(), 1.0f);
    EXPECT_EQ(t.GetBranchLevel(), branch);
    EXPECT_EQ(t.GetBranchAlpha(), branchAlpha);
}

TEST(TreeInstanceTest, LevelsComeFromTheRuntimeAndAMissingLeafLevelIs255) {
    const float box[6] = {-1, 0, -1, 1, 10, 1};
    auto model = treetest::MakeModel(0, box);
    CTreeInstance t;
    t.SetModel(model.get());
    bool sawMissing = false;
    // Starts above 0 because a level of detail of 0 takes a path of its own that leaves the levels
    // alone.
    for (float lod = 0.05f; lod <= 1.0f; lod += 0.05f) {
        // Has to be read before SetLod, as it is the value expected to survive when the second
        // leaf level is missing.
        const float before1 = t.GetLeafAlpha(1);
        t.SetLod(lod);
        CSpeedTreeRT::SLodValues v;
        model->GetLodValues(v, lod);
        EXPECT_EQ(t.GetBranchLevel(), v.m_nBranchActiveLod) << lod;
        EXPECT_EQ(t.GetBranchAlpha(), v.m_fBranchAlphaTestValue);
        EXPECT_EQ(t.GetFrondLevel(), v.m_nFrondActiveLod);
        EXPECT_EQ(t.GetBillboardFade(), v.m_fBillboardFadeOut);
        EXPECT_EQ(t.IsBillboardDrawn(), v.m_fBillboardFadeOut > 0.0f);
        for (int i = 0; i < 2; ++i) {
            // The runtime marks a missing leaf level with a negative number, which the instance
            // stores as 255.
            if (v.m_anLeafActiveLods[i] < 0) {
                EXPECT_EQ(t.GetLeafLevel(i), 255);
                if (i == 1) {
                    EXPECT_EQ(t.GetLeafAlpha(1), before1) << "the old alpha stays";
                }
                sawMissing = true;
            } else {
                EXPECT_EQ(t.GetLeafLevel(i), v.m_anLeafActiveLods[i]);
                EXPECT_EQ(t.GetLeafAlpha(i), v.m_afLeafAlphaTestValues[i]);
            }
        }
    }
    // Makes sure the loop met a missing level at least once; otherwise the checks for 255 could
    // pass without ever running.
    EXPECT_TRUE(sawMissing);
}

TEST(TreeInstanceTest, EqualityIsModelPositionScaleAndRotation) {
    const float box[6] = {-1, 0, -1, 1, 10, 1};
    // Two models with the same box, so the last comparison fails on which model is set and not on
    // its dimensions.
    auto a = treetest::MakeModel(0, box), b = treetest::MakeModel(1, box);
    CTreeInstance x, y;
    for (CTreeInstance* t : {&x, &y}) {
        t->SetModel(a.get());
        t->SetScale(1.5f);
        t->SetPosition(1, 2, 3);
        t->SetRotation(0.25f);
    }
    y.SetLod(0.3f);  // detail state does not count
    y.SetWindMatrixOffset(0.5f);
    EXPECT_TRUE(x == y);
    y.SetRotation(0.5f);
    EXPECT_FALSE(x == y);
    // Puts the rotation back first, leaving the model as the single difference.
    y.SetRotation(0.25f);
    y.SetModel(b.get());
    EXPECT_FALSE(x == y);
}
