// Vertex shader objects share only when their constant data is the same bytes: zero and negative
// zero are two blocks, and a block holding NaN still finds its twin.
#include <cmath>
#include <limits>
#include <string>

#include "ShaderTestSupport.h"

namespace {

class VertexShaderSharingTest : public shadertest::ShaderTest {
protected:
    void SetUp() override {
        ShaderTest::SetUp();
        vsName = PutShader("share.vs", shadertest::kVertexText);
    }
    std::string vsName;
};

TEST_F(VertexShaderSharingTest, ConstantsCompareByteForByte) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float a[4], b[4];
        bool shared;
    };
    const Case cases[] = {
        {"equal values", {1, 2, 3, 4}, {1, 2, 3, 4}, true},
        {"zero and negative zero", {0, 0, 0, 0}, {-0.0f, 0, 0, 0}, false},
        {"the same NaN", {nan, 1, 1, 1}, {nan, 1, 1, 1}, true},
        {"one value apart", {1, 2, 3, 4}, {1, 2, 3, 5}, false},
    };
    for (const Case& c : cases) {
        TRefPtr<CVertexShader> a = CVertexShader::Load(vsName.c_str(), 0, 1, c.a, 0);
        TRefPtr<CVertexShader> b = CVertexShader::Load(vsName.c_str(), 0, 1, c.b, 0);
        ASSERT_TRUE(a && b) << c.what;
        EXPECT_EQ(a.Get() == b.Get(), c.shared) << c.what;
    }
}

}  // namespace
