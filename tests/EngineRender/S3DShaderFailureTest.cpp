// The terrain layer's shader objects: the declaration made from a vertex format code, and what a
// failed build shows and leaves behind (headless, the message goes to stderr).
#include <string>
#include <vector>

#include "Engine/Render/S3DShader.h"
#include "ShaderTestSupport.h"

namespace {

using shadertest::ShaderTest;

// The part of a D3DVERTEXELEMENT9 that the table compares field by field. Stream is looked at only
// on the end marker, and Method not at all.
struct Element {
    WORD offset;
    BYTE type, usage, index;
};

// Each expected offset is the sum of the sizes before it, so a wrong type early in a declaration
// also moves what follows. With two blend weights the position takes 12 bytes, the two floats 8
// more, and the texture coordinates start at 20.
TEST(S3DDeclarationTest, PositionFieldsGiveTheirElements) {
    struct Case {
        const char* what;
        DWORD fvf;
        std::vector<Element> elements;
    };
    // D3DFVF_LASTBETA_UBYTE4 turns the last blend value into four packed index bytes. XYZB3
    // therefore gives two float weights at 12 and the indices at 12 + 8 = 20, not three weights.
    // The two colours of the last case share one usage and differ only in their index, 0 for
    // diffuse and 1 for specular.
    const Case cases[] = {
        {"screen position", D3DFVF_XYZRHW | D3DFVF_DIFFUSE,
         {{0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0}, {16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0}}},
        {"one blend weight", D3DFVF_XYZB1 | D3DFVF_NORMAL,
         {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
          {12, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_BLENDWEIGHT, 0},
          {16, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0}}},
        {"two blend weights", D3DFVF_XYZB2 | D3DFVF_TEX1,
         {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
          {12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_BLENDWEIGHT, 0},
          {20, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0}}},
        {"weights and packed indices", D3DFVF_XYZB3 | D3DFVF_LASTBETA_UBYTE4,
         {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
          {12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_BLENDWEIGHT, 0},
          {20, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0}}},
        {"homogeneous position", D3DFVF_XYZW | D3DFVF_DIFFUSE,
         {{0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0}, {16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0}}},
        {"plain position and colours", D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR,
         {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
          {12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
          {16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1}}},
    };
    for (const Case& c : cases) {
        const std::vector<D3DVERTEXELEMENT9> got = S3D::ElementsFromFvf(c.fvf);
        // One more than the table lists, for the end marker. This has to be an ASSERT, because the
        // loop below indexes the result by the table's length and a shorter vector would be read
        // past its end.
        ASSERT_EQ(got.size(), c.elements.size() + 1) << c.what;
        for (std::size_t i = 0; i < c.elements.size(); ++i) {
            EXPECT_EQ(got[i].Offset, c.elements[i].offset) << c.what << " element " << i;
            EXPECT_EQ(got[i].Type, c.elements[i].type) << c.what << " element " << i;
            EXPECT_EQ(got[i].Usage, c.elements[i].usage) << c.what << " element " << i;
            EXPECT_EQ(got[i].UsageIndex, c.elements[i].index) << c.what << " element " << i;
        }
        EXPECT_EQ(got.back().Stream, 0xFF) << c.what;  // the end marker
    }
}

// The S3D layer keeps its profiles, shader objects and device outside the fixture, so they are
// reset around each test and no result depends on the order of the tests.
class S3DShaderFailureTest : public ShaderTest {
protected:
    void SetUp() override {
        ShaderTest::SetUp();
        S3D::ResetProfiles();
    }
    void TearDown() override {
        // The shader objects and the stored device pointer have to go before the base TearDown
        // ends the video that owns the device.
        S3D::ResetShaders();
        S3D::SetShaderDevice(nullptr);
        S3D::ResetProfiles();
        ShaderTest::TearDown();
    }
    // Counts start positions, and the search resumes one character after a match, so overlapping
    // matches count too: "aa" is found twice in "aaa".
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

// An unclosed body: the compile call refuses it whatever the device.
const char* const kBroken = "#version 330 core\nout vec4 color;\nvoid main() { color = vec4(1.0);\n";

TEST_F(S3DShaderFailureTest, ABrokenPixelShaderShowsOneMessageAndStaysRegistered) {
    PutShader("broken.ps", kBroken);
    IDirect3DDevice9* device = video->GetDevice();
    testing::internal::CaptureStderr();
    TRefPtr<S3D::PShader> first = S3D::PShader::Create(device, "KorvexSys\\Shaders\\broken.ps", "main");
    // The same file and function again, inside the same capture. A second build would add a second
    // message to the text counted below.
    TRefPtr<S3D::PShader> second = S3D::PShader::Create(device, "KorvexSys\\Shaders\\broken.ps", "main");
    const std::string shown = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->GetD3DShader(), nullptr);
    EXPECT_EQ(Count(shown, "Brevik3D Error: error creating Pixel Shader:"), 1) << shown;
    EXPECT_NE(shown.find("ShaderFile:'KorvexSys\\Shaders\\broken.ps'"), std::string::npos) << shown;
}

TEST_F(S3DShaderFailureTest, AFailedVertexShaderShowsItsFunctionAndIsLeftEmpty) {
    PutShader("broken.vsh", kBroken);
    IDirect3DDevice9* device = video->GetDevice();
    const std::vector<D3DVERTEXELEMENT9> elements = S3D::ElementsFromFvf(D3DFVF_XYZ);
    const std::string source = kBroken;

    // The missing file gives an empty but usable object, on which the two build calls can then be
    // made directly.
    TRefPtr<S3D::VShader> shader = S3D::VShader::Create(device, D3DFVF_XYZ, "KorvexSys\\Shaders\\missing.vasm", "x");
    ASSERT_TRUE(shader);
    testing::internal::CaptureStderr();
    // A refused source answers 0 and shows a message that names the function label passed here,
    // "f".
    EXPECT_EQ(shader->CreateFromSource(device, elements.data(), source.data(), UINT(source.size()), "f"), 0);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Brevik 3D Engine Error: error creating Vertex Shader:\n  ShaderFunction:'f'"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shader->GetD3DShader(), nullptr);
    // Valid elements were passed in, yet the failed build leaves no declaration either.
    EXPECT_EQ(shader->GetDeclaration(), nullptr);

    // A file that does not open answers 1 and shows nothing.
    testing::internal::CaptureStderr();
    EXPECT_EQ(shader->CreateFromFile(device, elements.data(), "KorvexSys\\Shaders\\none.vasm", "label"), 1);
    shown = testing::internal::GetCapturedStderr();
    // Looks only for the shader message, so other output on stderr does not fail the test.
    EXPECT_EQ(shown.find("error creating Vertex Shader"), std::string::npos) << shown;
    EXPECT_EQ(shader->GetD3DShader(), nullptr);
}

}  // namespace
