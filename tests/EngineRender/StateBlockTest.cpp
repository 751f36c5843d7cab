/*
 * Checks that a state block sends the device only the values that differ from a record of what was
 * last applied, a record shared by the blocks, unless the caller forces a full send.
 */
#include "VideoTestSupport.h"

namespace {

using videotest::VideoTest;

class StateBlockTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        Forget();
    }
};

TEST_F(StateBlockTest, FirstApplySendsWhatDiffersFromTheStartRecord) {
    S3D::StateBlock block(video->GetDevice());
    block.Apply(false);
    // Shade mode, fill mode and cull mode already equal the start record.
    const std::vector<std::string> lines = Lines();
    // A forced apply sends 32 values; three already match, which leaves 29.
    EXPECT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines.front(), "SetRenderState(26,1)");
    EXPECT_EQ(Rec()->State().stageStates[0][D3DTSS_ALPHAOP], 7u);
    Forget();
    block.Apply(false);
    EXPECT_TRUE(Lines().empty());
    block.Apply(true);
    EXPECT_EQ(Lines().size(), 32u);
    EXPECT_EQ(Rec()->CountCalls("SetTextureStageState"), 4u);
}

TEST_F(StateBlockTest, BlocksDifferingInAlphaRefSendOnlyAlphaRef) {
    S3D::StateBlock a(video->GetDevice());
    S3D::StateBlock b(video->GetDevice());
    b.alphaRef = 77;
    a.Apply(false);
    Forget();
    b.Apply(false);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"SetRenderState(24,77)"}));
}

// The video setter does not update the blocks' record. The second Apply therefore sees no
// difference, and blending stays on until a forced apply.
TEST_F(StateBlockTest, ChangesBehindTheRecordAreNotSeen) {
    S3D::StateBlock block(video->GetDevice());
    block.Apply(false);
    video->SetAlphaBlend(true);
    Forget();
    block.Apply(false);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Rec()->State().renderStates[D3DRS_ALPHABLENDENABLE], 1u);
}

}  // namespace
