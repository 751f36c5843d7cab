// Skinned meshes drawn on the OpenGL back end through the shipped skinned vertex program: a two-bone
// arm bends where its second bone's skinning matrix says, and a mesh split into palettes of 20
// bones draws the same pixels as one unsplit mesh drawn with a 40-bone program. Skipped where no
// OpenGL device can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "../EngineRender/LooseProgramsTestSupport.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShaderPass.h"
#include "MeshTestSupport.h"
#include "SkeletonTestSupport.h"

using namespace skeltest;
namespace fs = std::filesystem;

namespace {

// Frame draws under identity view and projection matrices, so the positions below run from -1 to 1
// across these 64 pixels, 32 pixels to a unit.
constexpr UINT kSide = 64;
// The colours carry no alpha byte. SetUp adds 0xFF000000 when it writes the textures, and Frame
// masks alpha off what it reads back, so pixels compare directly with these values.
constexpr DWORD kLeft = 0x20C040, kRight = 0xE0A010, kClear = 0x000000;
const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

// The program file format: magic, kind, length, the text, a zero, padded to 32-bit words.
std::string Program(const std::string& text) {
    // The length field counts the text alone, without the closing zero or the padding. The header
    // takes 12 bytes, so 5 characters of text make 12 + 5 + 1 = 18 bytes, padded to 20.
    std::string out;
    const std::uint32_t head[3] = {0x4C53475Au, 0u, static_cast<std::uint32_t>(text.size())};
    out.append(reinterpret_cast<const char*>(head), sizeof head);
    out += text;
    out.push_back('\0');
    while (out.size() % 4) out.push_back('\0');
    return out;
}

// Both windings, so that culling keeps one whichever way the pose turns it.
void AddQuad(T_SkinSource& skin, float x0, float y0, float x1, float y1, std::vector<std::int32_t> (*bones)(int),
             float u, int& seed) {
    // The corners go bottom-left, top-left, top-right, bottom-right. Since seed grows by one a
    // corner, quad n calls bones with 4n to 4n + 3. The callback is a plain function pointer, so a
    // lambda passed here cannot capture anything.
    std::uint32_t c[4];
    const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0};
    for (int i = 0; i < 4; ++i) c[i] = AddCorner(skin.pool, {xs[i], ys[i], 0.5f}, bones(seed++), u, 0.5f);
    // The first two triples cover the quad and the last two are the same triangles reversed. All
    // four use the same four corners.
    for (auto t : {std::array<int, 3>{0, 1, 2}, {0, 2, 3}, {0, 2, 1}, {0, 3, 2}})
        skin.records[0].triangles.push_back({{c[t[0]], c[t[1]], c[t[2]]}});
}

class SkinPixelTest : public pixeltest::LooseProgramsTest {
protected:
    // The size is set in the constructor so that it is in place before SetUp runs.
    SkinPixelTest() { windowWidth = windowHeight = int(kSide); }
    void SetUp() override {
        LooseProgramsTest::SetUp();
        fs::create_directories(m_log.Dir() / "Tex");
        fs::create_directories(m_log.Dir() / "Shaders");
        // The first test reads two.tga at u 0.1 for the left colour and at u 0.9 for the right
        // one. In one.tga both columns are the same, so a pixel's colour there does not depend on
        // its texture coordinate.
        testsupport::WriteFile(m_log.Dir() / "Tex" / "two.tga", meshtest::TwoColumnTga(kLeft | 0xFF000000u, kRight | 0xFF000000u, 32));
        testsupport::WriteFile(m_log.Dir() / "Tex" / "one.tga", meshtest::TwoColumnTga(kRight | 0xFF000000u, kRight | 0xFF000000u, 32));
        // The shipped program with a 40-bone palette, for the unsplit reference.
        const std::string text =
            "#version 330 core\n"
            "uniform mat4 ViewProj;    // register(c0)\n"
            "uniform mat4 Bones[40];   // register(c10)\n"
            "in vec4 aPosition;\nin vec4 aBlendWeight;\nin vec4 aBlendIndices;\nin vec2 aTexCoord0;\n"
            "out vec4 vDiffuse;\nout vec4 vTex0;\n"
            "void main()\n{\n"
            "    vec4 p = vec4(aPosition.xyz, 1.0);\n"
            "    ivec4 bone = ivec4(aBlendIndices + 0.5);\n"
            "    vec4 world = (p * Bones[bone.x]) * aBlendWeight.x + (p * Bones[bone.y]) * aBlendWeight.y +\n"
            "                 (p * Bones[bone.z]) * aBlendWeight.z + (p * Bones[bone.w]) * aBlendWeight.w;\n"
            "    gl_Position = vec4(world.xyz, 1.0) * ViewProj;\n"
            "    vDiffuse = vec4(1.0);\n"
            "    vTex0 = vec4(aTexCoord0, 0.0, 1.0);\n}\n";
        testsupport::WriteFile(m_log.Dir() / "Shaders" / "Skin40.vso", Program(text));
        // Cleared after the last file is written, so that no lookup made before the files existed
        // is remembered.
        ClearLoosePathCache();
    }

    // Runs draw inside one frame with lighting off and returns the pixels without alpha. The
    // checks are EXPECT ones because ASSERT can only be used in functions that return void.
    template <class DrawFn>
    std::vector<DWORD> Frame(DrawFn draw) {
        EXPECT_TRUE(BeginFrame());
        video->GetDevice()->SetRenderState(D3DRS_LIGHTING, FALSE);
        video->SetViewMatrix(&kIdentity);
        video->SetProjectionMatrix(&kIdentity);
        draw();
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, kSide);
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }
    // Turns a position in -1..1 into a pixel; y is flipped because row 0 is the top. For (0.5, 0)
    // px is 1.5 * 0.5 * 64 = 48 and py is 32, which is element 32 * 64 + 48 = 2096. An x of
    // exactly 1 or a y of exactly -1 falls one pixel past the edge.
    static DWORD At(const std::vector<DWORD>& pixels, float x, float y) {
        const int px = int((x + 1.0f) * 0.5f * kSide), py = int((1.0f - y) * 0.5f * kSide);
        return pixels[std::size_t(py) * kSide + std::size_t(px)];
    }
};

}  // namespace

TEST_F(SkinPixelTest, ArmBendsWhereTheSecondBonesMatrixSays) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    auto arm = MakeSkeleton({{"Bip01", 1}, {"Bip01 Forearm", 0}}, "arm");
    auto skin = std::make_shared<T_SkinSource>();
    // AddQuad appends to records[0], so the record has to exist first.
    skin->records.resize(1);
    skin->records[0].material = Material("two.tga");
    // Material builds a path under Data\Textures, while SetUp wrote the file to Tex, so the path
    // is replaced.
    skin->records[0].material.entries[0].path = "Tex\\two.tga";
    int seed = 0;
    // The upper arm spans x -0.8 to 0 and follows bone 0; the forearm spans 0 to 0.8 and follows
    // bone 1. They meet at the origin, so a rotation there bends the arm without moving the elbow.
    // The lambdas ignore the corner number.
    AddQuad(*skin, -0.8f, -0.1f, 0.0f, 0.1f, [](int) { return std::vector<std::int32_t>{0}; }, 0.1f, seed);
    AddQuad(*skin, 0.0f, -0.1f, 0.8f, 0.1f, [](int) { return std::vector<std::int32_t>{1}; }, 0.9f, seed);
    ASSERT_TRUE(arm->SetSkin(skin));
    ASSERT_EQ(arm->GetSkinLevel(0)->meshes.size(), 1u);
    ASSERT_NE(arm->GetSkinLevel(0)->meshes[0]->GetVertexRegion(), nullptr);
    CBone* root = arm->GetRootBone();
    CBone* forearm = arm->GetBone("Bip01 Forearm");
    // The skinning matrices are written straight into the bones and UpdateBoneMatrices is not
    // called before the first two frames, so the poses that MakeSkeleton made up do not show.
    // Identity leaves the corners where AddQuad put them.
    root->SetSkinningMatrix(T_Matrix44::Identity());
    forearm->SetSkinningMatrix(T_Matrix44::Identity());

    const std::vector<DWORD> straight = Frame([&] { arm->Render(-1, false); });
    EXPECT_EQ(At(straight, -0.5f, 0.0f), kLeft);
    EXPECT_EQ(At(straight, 0.5f, 0.0f), kRight);
    EXPECT_EQ(At(straight, 0.0f, 0.5f), kClear);

    // A quarter turn about the elbow at the origin: the forearm points up.
    forearm->SetSkinningMatrix(matrix_ops::RotationZ(1.5707964f));
    // The turned forearm covers x -0.1 to 0.1 and y 0 to 0.8. Its old place at (0.5, 0) must be
    // empty, and the check at y -0.5 would catch a turn the wrong way. The samples use x 0.02
    // because x 0 falls exactly on the border between two pixels.
    const std::vector<DWORD> bent = Frame([&] { arm->Render(-1, false); });
    EXPECT_EQ(At(bent, -0.5f, 0.0f), kLeft);
    EXPECT_EQ(At(bent, 0.5f, 0.0f), kClear);
    EXPECT_EQ(At(bent, 0.02f, 0.5f), kRight);
    EXPECT_EQ(At(bent, 0.02f, -0.5f), kClear);

    // Half way, with the pose built by the tree: the forearm lies on the diagonal. The model files'
    // rotation rows turn a positive angle about z clockwise on screen.
    forearm->m_poseRotation.FromAxisAngle({0.0f, 0.0f, 1.0f}, 0.7853982f);
    // Both local positions are zeroed to keep the elbow at the origin; MakeSkeleton had given the
    // bones other poses.
    forearm->m_posePosition = {0.0f, 0.0f, 0.0f};
    root->m_poseRotation = _TQUATERNION();
    root->m_posePosition = {0.0f, 0.0f, 0.0f};
    // Bind poses at the origin, so the skinning matrices are the world matrices.
    const float bind[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    T_AffineParts rest;
    for (CBone* b : {root, forearm}) {
        // SetData also takes a pose, here the default one, so the rotation chosen above is saved
        // before the call and put back after it.
        const _TQUATERNION q = b->m_poseRotation;
        b->SetData(rest, rest, bind);
        b->m_poseRotation = q;
    }
    // Has to come after the last change to a pose, because Render draws with the matrices the
    // bones hold. It replaces the ones set by hand for the earlier frames.
    arm->UpdateBoneMatrices();
    const std::vector<DWORD> diagonal = Frame([&] { arm->Render(-1, false); });
    // The point (0.4, -0.4) lies about 0.57 along the diagonal, within the forearm's 0.8. The
    // point (0.5, 0) is about 0.35 away from the diagonal, well beyond the half width of 0.1.
    EXPECT_EQ(At(diagonal, 0.4f, -0.4f), kRight);
    EXPECT_EQ(At(diagonal, 0.4f, 0.4f), kClear);
    EXPECT_EQ(At(diagonal, 0.5f, 0.0f), kClear);
    EXPECT_EQ(At(diagonal, -0.5f, 0.0f), kLeft);
}

// Draws one figure twice, first as a single mesh through the 40-bone program and then through the
// skeleton's own split meshes, and compares every pixel.
TEST_F(SkinPixelTest, SplitMeshDrawsTheSamePixelsAsOneMeshWithALargerPalette) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    // 40 bones, each moving its corners its own way; 12 x 12 cells with gaps between them.
    std::vector<BoneSpec> list{{"Bip01", 39}};
    for (int i = 1; i < 40; ++i) list.push_back({"Bone " + std::to_string(i), 0});
    auto figure = MakeSkeleton(list, "grid");
    auto skin = std::make_shared<T_SkinSource>();
    skin->records.resize(1);
    skin->records[0].material = Material("one.tga");
    skin->records[0].material.entries[0].path = "Tex\\one.tga";
    int seed = 0;
    for (int gy = 0; gy < 12; ++gy)
        for (int gx = 0; gx < 12; ++gx) {
            // Quads 0.1 wide stand 0.15 apart, which leaves gaps of 0.05. The 144 quads cover 1.44
            // of the 4 square units on screen, about 36 percent, hence the later check for more
            // than a quarter.
            const float x = -0.9f + 0.15f * float(gx), y = -0.9f + 0.15f * float(gy);
            AddQuad(*skin, x, y, x + 0.1f, y + 0.1f,
                    [](int s) {
                        // The generator is seeded from the corner number alone, so a corner's
                        // bones are the same on every run and the lambda needs no captured state.
                        std::mt19937 random(static_cast<std::uint32_t>(s) * 7919u + 1u);
                        const auto a = static_cast<std::int32_t>(random() % 40u);
                        // Adding 1 to 39 modulo 40 can never come back to a, so the two bones
                        // differ. With a = 39, a draw of 0 gives bone 0 and a draw of 38 gives
                        // bone 38.
                        const auto b = static_cast<std::int32_t>((a + 1 + random() % 39u) % 40u);
                        return std::vector<std::int32_t>{a, b};
                    },
                    0.5f, seed);
        }
    ASSERT_TRUE(figure->SetSkin(skin));
    const auto& split = figure->GetSkinLevel(0)->meshes;
    // Makes sure the figure really was split; a single mesh here would leave nothing to compare.
    ASSERT_GE(split.size(), 3u);
    for (const auto& mesh : split) ASSERT_LE(mesh->GetPalette().size(), 20u);
    for (int i = 0; i < 40; ++i) {
        // Small turns of up to 0.04 radians and shifts of up to 0.036. The steps repeat after 5, 7
        // and 3 bones, together after 105, so no two of the 40 bones get the same matrix.
        T_Matrix44 m = matrix_ops::RotationZ(0.02f * float(i % 5 - 2));
        m.m41 = 0.012f * float(i % 7 - 3);
        m.m42 = 0.01f * float(i % 3 - 1);
        figure->GetBoneByIndex(i)->SetSkinningMatrix(m);
    }

    std::vector<TRefPtr<CSkinMesh>> whole;
    // The same triangles built with a limit of 40, so that all the bones fit one palette and one
    // mesh comes out.
    CSkinMesh::BuildAll(skin->pool, skin->records[0].triangles, skin->records[0].material, whole, 40);
    ASSERT_EQ(whole.size(), 1u);
    T_ShaderDesc desc;
    T_ShaderStage stage;
    stage.colorSource = 1;
    stage.texture = CTexture::GetTexture("Tex\\one.tga", 1);
    stage.vertexShader = CVertexShader::Load("Shaders\\Skin40.vso", VSC_VIEW_PROJ, 0, nullptr, 0);
    ASSERT_TRUE(stage.vertexShader);
    desc.AddStage(stage);
    TRefPtr<CShader> material = CShader::FindOrCreate(desc);

    const std::vector<DWORD> reference = Frame([&] {
        // The single mesh is not drawn by the skeleton's Render, so the alpha state is set here by
        // hand. The bone matrices are uploaded before the mesh is drawn because the program reads
        // them during the draw. Setting the reference back to 8 keeps 100 from carrying over into
        // the next frame.
        video->SetAlphaTest(true);
        video->SetAlphaRef(100);
        CSkeleton::UploadPalette(*figure, *whole[0], true);
        whole[0]->Render(material.Get());
        video->SetAlphaRef(8);
    });
    const std::vector<DWORD> drawn = Frame([&] { figure->Render(-1, false); });
    std::size_t covered = 0, differ = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // Counts the pixels the figure covers, since two empty frames would also be equal.
        covered += reference[i] == kRight;
        differ += reference[i] != drawn[i];
    }
    EXPECT_GT(covered, drawn.size() / 4);
    EXPECT_EQ(differ, 0u);
    // The pose shows: unmoved bones draw another picture.
    for (int i = 0; i < 40; ++i) figure->GetBoneByIndex(i)->SetSkinningMatrix(T_Matrix44::Identity());
    const std::vector<DWORD> rest = Frame([&] { figure->Render(-1, false); });
    EXPECT_NE(rest, drawn);
}
