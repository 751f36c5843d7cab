// A layout declaration the device refused: it binds no declaration rather than a stale one.
#include <gtest/gtest.h>

#include "Engine/Render/VertexDecl.h"
#include "VideoTestSupport.h"

namespace {

// Binds a good declaration, then makes the next creation call fail and binds the object that
// results, comparing the device's recorded state after each Bind.
class DeclarationRefusedTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
    }
};

TEST_F(DeclarationRefusedTest, ARefusedDeclarationBindsNone) {
    TRefPtr<CVertexDeclaration> good = CVertexDeclaration::Get(T_VertexFlags(VF_POSITION | VF_DIFFUSE, 0, 0));
    ASSERT_TRUE(good);
    ASSERT_NE(good->GetDeclaration(), nullptr);
    // Leaves a declaration set on the device; without it the final null check would pass even if
    // the second Bind did nothing.
    good->Bind();
    EXPECT_EQ(Rec()->State().declaration, good->GetDeclaration());

    Rec()->FailNext("CreateVertexDeclaration", D3DERR_INVALIDCALL);
    TRefPtr<CVertexDeclaration> refused = CVertexDeclaration::Get(T_VertexFlags(VF_POSITION | VF_NORMAL, 0, 0));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->GetDeclaration(), nullptr);
    refused->Bind();
    EXPECT_EQ(Rec()->State().declaration, nullptr);
}

}  // namespace
