// The box occluder: its box, its one-way states and its bounded wait (recording device), and the
// pixels it counts behind and in front of a wall (OpenGL device, Mesa).
#include <gtest/gtest.h>

#include <climits>

#include "../EngineRender/VideoTestSupport.h"
#include "Comun/MatrixOps.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Occluder.h"

namespace {

using V = vector3<float>;

// A scene object whose world box is given.
class BoxObject : public CDynamicObject {
public:
    // The box is fixed at construction, so a test knows the exact extents that reach the occluder.
    BoxObject(V lo, V hi) : m_lo(lo), m_hi(hi) {}
    // Writes the stored corners straight into the node, with no mesh or transform taking part.
    void UpdateBounds() override
    {
        GetNode()->m_boxMin = m_lo;
        GetNode()->m_boxMax = m_hi;
    }

private:
    V m_lo, m_hi;
};

TEST(OccluderBox, CornersTakeTheMaximumByBit)
{
    // The three extents differ, so swapped axes would show up in the comparison.
    const float lo[3] = {0, 0, 0}, hi[3] = {1, 2, 3};
    float corners[8][3];
    CDynamicObjectOccluder::BoxCorners(lo, hi, corners);
    // Bit 0 of the corner number picks x, bit 1 picks y and bit 2 picks z. Corner 5 is binary 101,
    // so it takes the maximum in x and z and the minimum in y: (1, 0, 3).
    const float expected[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 2, 0},
                                  {0, 0, 3}, {1, 0, 3}, {0, 2, 3}, {1, 2, 3}};
    for (int k = 0; k < 8; ++k)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(corners[k][a], expected[k][a]) << k;
    EXPECT_EQ(corners[5][0], 1.0f);
    EXPECT_EQ(corners[5][1], 0.0f);
    EXPECT_EQ(corners[5][2], 3.0f);
    // Twelve triangles over the eight corners, each corner used.
    int uses[8] = {};
    for (std::uint16_t i : CDynamicObjectOccluder::kBoxIndices) ++uses[i];
    for (int k = 0; k < 8; ++k) EXPECT_GT(uses[k], 0);
}

class OccluderTest : public videotest::VideoTest {
protected:
    void TearDown() override
    {
        // The poll limit is static and therefore outlives each occluder. A test that changes it
        // must not pass its value on to the next one.
        CDynamicObjectOccluder::SetMaxPolls(CDynamicObjectOccluder::kDefaultMaxPolls);
        VideoTest::TearDown();
    }
};

// Walks one occluder through ready, begun, ended and read, and tries calls out of turn on the way.
TEST_F(OccluderTest, StatesOnlyMoveForwardAndOutOfOrderCallsDoNothing)
{
    ASSERT_TRUE(Create());
    BoxObject object({0, 0, 0}, {1, 2, 3});
    CDynamicObjectOccluder occluder(&object);
    ASSERT_TRUE(occluder.HasQuery());
    EXPECT_EQ(occluder.EndQuery(), D3D_OK);  // the creation result, nothing issued
    EXPECT_EQ(occluder.GetState(), CDynamicObjectOccluder::kReady);
    EXPECT_EQ(Rec()->CountCalls("Issue"), 0u);
    EXPECT_EQ(occluder.GetVisiblePixels(), 0u);
    // Reading before the query has ended gives zero pixels and a failure code, so this zero can be
    // told from a measured one.
    EXPECT_EQ(occluder.GetLastResult(), E_FAIL);
    Rec()->SetOcclusionAnswer(true, 77);
    EXPECT_EQ(occluder.BeginQuery(), D3D_OK);
    // The repeated begin reports success but issues nothing, which is why the count below stays at
    // one.
    EXPECT_EQ(occluder.BeginQuery(), D3D_OK);
    EXPECT_EQ(Rec()->CountCalls("Issue"), 1u);
    EXPECT_EQ(occluder.GetState(), CDynamicObjectOccluder::kBegun);
    EXPECT_EQ(occluder.DrawProxy(), D3D_OK);
    const auto draws = Rec()->CallLines("DrawIndexedPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    // The arguments after the primitive type: base vertex 0, lowest index 0, 8 vertices, first
    // index 0, 12 triangles.
    EXPECT_NE(draws[0].find(",0,0,8,0,12"), std::string::npos) << draws[0];
    EXPECT_EQ(occluder.EndQuery(), D3D_OK);
    EXPECT_EQ(occluder.GetState(), CDynamicObjectOccluder::kEnded);
    // Reading the answer is what moves the state from ended to read.
    EXPECT_EQ(occluder.GetVisiblePixels(), 77u);
    EXPECT_EQ(occluder.GetState(), CDynamicObjectOccluder::kRead);
    EXPECT_EQ(occluder.GetVisiblePixels(), 0u);  // one test per occluder
    // The count itself is kept after the read, although a second GetVisiblePixels gives 0.
    EXPECT_EQ(occluder.GetPixelCount(), 77u);
}

TEST_F(OccluderTest, TheWaitForAnAnswerIsBounded)
{
    ASSERT_TRUE(Create());
    BoxObject object({0, 0, 0}, {1, 1, 1});
    struct Case {
        // The number of polls that go unanswered first. With 9 and a bound of 10, the tenth
        // GetData call still brings the answer; with 10, all ten calls are used up and the result
        // stays S_FALSE with 0 pixels.
        int pollsBeforeReady;
        HRESULT failure;  // S_OK: none
        std::uint32_t maxPolls;
        HRESULT last;
        std::uint32_t pixels;
        std::size_t getDataCalls;
    };
    const Case cases[] = {
        {0, S_OK, 10, S_OK, 5, 1},
        {3, S_OK, 10, S_OK, 5, 4},
        {9, S_OK, 10, S_OK, 5, 10},
        {10, S_OK, 10, S_FALSE, 0, 10},              // not answered within the bound
        {INT_MAX, S_OK, 1000, S_FALSE, 0, 1000},     // a query that never answers
        {INT_MAX, D3DERR_DEVICELOST, 1000, D3DERR_DEVICELOST, 0, 1},  // an error ends the wait at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pollsBeforeReady);
        Rec()->SetOcclusionAnswer(true, 5);
        Rec()->SetQueryPollsBeforeReady(c.pollsBeforeReady);
        CDynamicObjectOccluder::SetMaxPolls(c.maxPolls);
        CDynamicObjectOccluder occluder(&object);
        occluder.BeginQuery();
        occluder.DrawProxy();
        occluder.EndQuery();
        // The failure is armed after EndQuery, so it strikes the first GetData of the read below.
        if (c.failure != S_OK) Rec()->FailNext("GetData", c.failure);
        // Each case expects an exact number of GetData calls, so calls from earlier cases must not
        // be counted.
        Forget();
        EXPECT_EQ(occluder.GetVisiblePixels(), c.pixels);
        EXPECT_EQ(occluder.GetLastResult(), c.last);
        EXPECT_EQ(Rec()->CountCalls("GetData"), c.getDataCalls);
        // Only a delivered answer moves the state on; a timeout or an error leaves it at ended.
        EXPECT_EQ(occluder.GetState(),
                  c.last == S_OK ? CDynamicObjectOccluder::kRead : CDynamicObjectOccluder::kEnded);
    }
}

TEST_F(OccluderTest, WithoutAQueryEveryCallIsWithoutEffect)
{
    ASSERT_TRUE(Create());
    BoxObject object({0, 0, 0}, {1, 1, 1});
    // Must come before the constructor, because that is where the query is created.
    Rec()->FailNext("CreateQuery", E_OUTOFMEMORY);
    CDynamicObjectOccluder occluder(&object);
    EXPECT_FALSE(occluder.HasQuery());
    // The creation error is kept and handed back by each later call, and the state stays at ready.
    EXPECT_EQ(occluder.BeginQuery(), E_OUTOFMEMORY);
    EXPECT_EQ(occluder.DrawProxy(), E_OUTOFMEMORY);
    EXPECT_EQ(occluder.EndQuery(), E_OUTOFMEMORY);
    EXPECT_EQ(occluder.GetVisiblePixels(), 0u);
    EXPECT_EQ(occluder.GetState(), CDynamicObjectOccluder::kReady);
    // With no object there is no box to draw, so the proxy fails.
    CDynamicObjectOccluder orphan(nullptr);
    EXPECT_EQ(orphan.DrawProxy(), E_FAIL);
}

TEST_F(OccluderTest, BoxBuffersAreReleasedForAResetAndMadeAgain)
{
    ASSERT_TRUE(Create());
    BoxObject object({0, 0, 0}, {1, 1, 1});
    CDynamicObjectOccluder occluder(&object);
    // These are the box's buffers. Direct3D 9 refuses to reset a device while default-pool
    // resources are alive, so ReleaseDeviceData has to bring the count to zero.
    EXPECT_EQ(Rec()->LiveObjects(D3DPOOL_DEFAULT), 2u);
    occluder.ReleaseDeviceData();
    EXPECT_EQ(Rec()->LiveObjects(D3DPOOL_DEFAULT), 0u);
    // Drawing makes the missing buffers again by itself; no separate restore call is needed.
    EXPECT_EQ(occluder.DrawProxy(), D3D_OK);
    EXPECT_EQ(Rec()->LiveObjects(D3DPOOL_DEFAULT), 2u);
}

class OccluderPixelTest : public videotest::GLVideoTest {
protected:
    static constexpr int kSide = 64;
    // A square window matches the aspect ratio of 1 in the projection below.
    OccluderPixelTest() { windowWidth = windowHeight = kSide; }
};

TEST_F(OccluderPixelTest, ABoxBehindAWallCountsNoPixelsAndOneInFrontCountsSome)
{
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    IDirect3DDevice9* d = video->GetDevice();
    // The camera stands at z = -10 and looks towards +z, so a smaller z is nearer to it.
    const T_Matrix44 view = matrix_ops::LookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    const T_Matrix44 projection = matrix_ops::PerspectiveFovLH(1.0f, 1.0f, 1.0f, 100.0f);
    struct Case {
        V lo, hi;
        bool visible;
    };
    // The field of view is 1 radian, so at z = 2, 12 units away, the view reaches about 6.6 to
    // each side; the last box starts at x = 20 and lies outside it.
    const Case cases[] = {
        {{-1, -1, 2}, {1, 1, 4}, false},       // behind the wall at z = 0
        {{-1, -1, -4}, {1, 1, -2}, true},      // in front of it
        {{-1, -1, -1}, {1, 1, 1}, true},       // through it
        {{20, -1, 2}, {22, 1, 4}, false},      // beside the view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lo.z);
        BoxObject object(c.lo, c.hi);
        CDynamicObjectOccluder occluder(&object);
        ASSERT_TRUE(occluder.HasQuery());
        ASSERT_EQ(video->BeginScene(), D3D_OK);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        video->ResetRenderStates();
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        video->SetViewMatrix(reinterpret_cast<const D3DMATRIX*>(&view));
        video->SetProjectionMatrix(reinterpret_cast<const D3DMATRIX*>(&projection));
        video->SetWorldMatrix(nullptr, 0, false);
        video->SetCulling(false);
        // The wall: a large quad at z = 0 that writes depth.
        const gltest::XyzVertex wall[4] = {
            {-50, -50, 0, 0xFFFFFFFF}, {50, -50, 0, 0xFFFFFFFF}, {-50, 50, 0, 0xFFFFFFFF}, {50, 50, 0, 0xFFFFFFFF}};
        // At distance 10 the view reaches about 5.5 to each side, so the wall fills the whole
        // window. It is drawn before the box so that its depth is there to test against.
        video->SetFVF(gltest::kXyzFvf);
        ASSERT_EQ(video->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, wall, sizeof wall[0]), D3D_OK);
        // The test draws neither colour nor depth.
        d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        // An occlusion query counts the pixels that pass the depth test, even when nothing is
        // written.
        video->SetZWrite(false);
        ASSERT_EQ(occluder.BeginQuery(), D3D_OK);
        ASSERT_EQ(occluder.DrawProxy(), D3D_OK);
        ASSERT_EQ(occluder.EndQuery(), D3D_OK);
        const std::uint32_t pixels = occluder.GetVisiblePixels();
        // Without this check, a zero from an expired wait would pass for a hidden box.
        EXPECT_EQ(occluder.GetLastResult(), S_OK);
        // The smallest visible case, the box through the wall, shows a front face about 13 pixels
        // wide, some 169 pixels, so 50 leaves room for rasterisation differences.
        if (c.visible)
            EXPECT_GT(pixels, 50u);
        else
            EXPECT_EQ(pixels, 0u);
        // The same device serves the next case, whose wall must write colour and depth again.
        d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        video->SetZWrite(true);
        ASSERT_EQ(video->EndScene(), D3D_OK);
        // Nothing of the box reached the picture.
        UINT w = 0, h = 0;
        // Alpha is masked off; as the wall is white and fills the window, any other colour would
        // come from the box.
        for (DWORD p : ReadBack(w, h)) ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
    }
}

}  // namespace
