// The globe tile material: its eight stages, the water time vector, and globe tiles drawn with it
// on the OpenGL back end from small hand-made pictures, read back pixel by pixel: blue water where
// the ground picture is sea, the land colour where it is land, the fill palette's colour laid over
// both, the border palette's colour along the border texels, and a palette entry that changes only
// the pixels of its colour code. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "../EngineRender/LooseProgramsTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Shader.h"
#include "Engine/Scene/ObjGlobe.h"
#include "Engine/Scene/ObjGlobeMesh.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Scene/GlobeTileMaterial.h"
#include "tools/MediaGen/LoadingPictures.h"

namespace {

namespace fs = std::filesystem;

TEST(GlobeWaterTime, FollowsTheCampaignClock) {
    const struct {
        double ms;
        float t;
    } cases[] = {{0.0, 0.0f}, {80000.0, 1.0f}, {251327.4, 3.1415925f}, {1.0e7, 125.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        float v[4];
        globetile::WaterTime(c.ms, v);
        const float u = c.t * 0.5f + 1.5707964f;
        EXPECT_NEAR(v[0], (std::sin(c.t) + 1.0f) / 2.0f, 1e-4f);
        EXPECT_NEAR(v[1], (std::cos(c.t) + 1.0f) / 2.0f, 1e-4f);
        EXPECT_NEAR(v[2], (std::sin(u) + 1.0f) / 2.0f, 1e-4f);
        EXPECT_NEAR(v[3], (std::cos(u) + 1.0f) / 2.0f, 1e-4f);
        for (float x : v) {
            EXPECT_GE(x, 0.0f);
            EXPECT_LE(x, 1.0f);
        }
    }
}

constexpr UINT kSide = 64;
constexpr int kPicture = 8;
constexpr int kTile = 5 * 21 + 10;  // on the equator, heading about π
// The hand-made pictures: sea in columns 0-3 of the ground tile, land in 4-7; colour code 3 in
// rows 0-3 of the id tile, 7 in rows 4-7; a border along row 1.
constexpr std::uint32_t kSea = 0x00143CC8;   // alpha 0: sea
constexpr std::uint32_t kLand = 0xFFAA8C3C;  // alpha 255: land
constexpr std::uint32_t kBorderYellow = 0xFFFFDC00;
constexpr std::uint32_t kFillRed = 0xFFC81E1E;
constexpr std::uint32_t kFillGreen = 0xFF1EC81E;
constexpr std::uint8_t kUpperCode = 3, kLowerCode = 7;
constexpr int kBorderRow = 1;

// A DXT5 block of one colour and one alpha: both alpha ends the alpha, both colour ends the
// colour in 5:6:5, every index 0.
void SolidDxt5Block(std::uint8_t* block, std::uint32_t argb) {
    std::memset(block, 0, 16);
    block[0] = block[1] = std::uint8_t(argb >> 24);
    const std::uint16_t c = std::uint16_t((((argb >> 16) & 0xFF) >> 3) << 11 | (((argb >> 8) & 0xFF) >> 2) << 5 |
                                          ((argb & 0xFF) >> 3));
    std::memcpy(block + 8, &c, 2);
    std::memcpy(block + 10, &c, 2);
}

// Counts the palettes the textures manager hands over.
class PaletteRecorder final : public IGlobePaletteTarget {
public:
    void WritePalettes(int, const std::uint32_t border[256], const std::uint32_t fill[256]) override {
        ++calls;
        for (int i = 0; i < 256; ++i) nonZero += (border[i] != 0) + (fill[i] != 0);
    }
    int calls = 0;
    int nonZero = 0;
};

int Channel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }
int R(DWORD c) { return Channel(c, 16); }
int G(DWORD c) { return Channel(c, 8); }
int B(DWORD c) { return Channel(c, 0); }

class GlobeTileMaterialTest : public pixeltest::LooseProgramsTest {
protected:
    GlobeTileMaterialTest() { windowWidth = windowHeight = int(kSide); }
    void SetUp() override {
        LooseProgramsTest::SetUp();
        // The named water pictures: a pale blue colour and a flat ripple map.
        loadingpictures::Canvas water(8, 8), bump(8, 8);
        for (std::uint32_t y = 0; y < 8; ++y)
            for (std::uint32_t x = 0; x < 8; ++x) {
                water.Set(x, y, {210, 225, 255});
                bump.Set(x, y, {128, 128, 255});
            }
        ASSERT_TRUE(loadingpictures::WriteBytes(m_log.Dir() / "MAN/Textures/Ground/Water.dds", loadingpictures::EncodeDds(water)));
        ASSERT_TRUE(loadingpictures::WriteBytes(m_log.Dir() / "MAN/Textures/Ground/WaterBump.tga", loadingpictures::EncodeTga(bump)));
        ClearLoosePathCache();
    }
    void TearDown() override {
        m_model.ReleaseModels();
        m_textures = {};
        m_ground = m_ids = m_border = m_borderPalette = m_fillPalette = nullptr;
        LooseProgramsTest::TearDown();
    }

    TRefPtr<CTexture> NewTexture(const char* name, int width, int height, D3DFORMAT format) {
        TextureDesc desc;
        desc.width = std::uint16_t(width);
        desc.height = std::uint16_t(height);
        desc.format = format;
        desc.pool = D3DPOOL_MANAGED;
        TRefPtr<CTexture> texture = CTexture::CreateTexture(desc, name);
        EXPECT_TRUE(texture);
        return texture;
    }
    template <class Texel>
    void Fill(CTexture& texture, int width, int height, Texel texel) {
        D3DLOCKED_RECT locked{};
        ASSERT_TRUE(texture.Lock(0, locked));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                auto* row = static_cast<BYTE*>(locked.pBits) + y * locked.Pitch;
                const auto value = texel(x, y);
                std::memcpy(row + x * int(sizeof value), &value, sizeof value);
            }
        texture.Unlock();
    }
    void SetPalette(CTexture& palette, std::uint8_t code, std::uint32_t colour) {
        std::vector<std::uint32_t>& entries = &palette == m_fillPalette.Get() ? m_fill : m_borders;
        entries[code] = colour;
        Fill(palette, 256, 1, [&](int x, int) { return entries[std::size_t(x)]; });
    }

    void MakePictures() {
        // The ground as the game has it: DXT5, sea in the left blocks, land in the right ones.
        m_ground = NewTexture("ground", kPicture, kPicture, D3DFMT_DXT5);
        m_ids = NewTexture("ids", kPicture, kPicture, D3DFMT_L8);
        m_border = NewTexture("border", kPicture, kPicture, D3DFMT_L8);
        m_borderPalette = NewTexture("borderPalette", 256, 1, D3DFMT_A8R8G8B8);
        m_fillPalette = NewTexture("fillPalette", 256, 1, D3DFMT_A8R8G8B8);
        D3DLOCKED_RECT locked{};
        ASSERT_TRUE(m_ground->Lock(0, locked));
        for (int by = 0; by < kPicture / 4; ++by)
            for (int bx = 0; bx < kPicture / 4; ++bx)
                SolidDxt5Block(static_cast<std::uint8_t*>(locked.pBits) + by * locked.Pitch + bx * 16,
                               bx * 4 < kPicture / 2 ? kSea : kLand);
        m_ground->Unlock();
        Fill(*m_ids, kPicture, kPicture, [](int, int y) { return y < kPicture / 2 ? kUpperCode : kLowerCode; });
        Fill(*m_border, kPicture, kPicture, [](int, int y) { return std::uint8_t(y == kBorderRow ? 255 : 0); });
        m_fill.assign(256, 0);
        m_borders.assign(256, 0);
        SetPalette(*m_borderPalette, kUpperCode, kBorderYellow);
        SetPalette(*m_fillPalette, kLowerCode, kFillRed);
        m_textures.ground = m_ground.Get();
        m_textures.territoryId = m_ids.Get();
        m_textures.border = m_border.Get();
        m_textures.borderPalette = m_borderPalette.Get();
        m_textures.fillPalette = m_fillPalette.Get();
    }

    // The globe with the tile's material on its fine model, a camera close over the tile.
    void MakeGlobe() {
        ASSERT_TRUE(m_model.SetModels(globemesh::BuildGlobe(12, globemesh::kModelRadius), nullptr));
        TRefPtr<CShader> material = globetile::CreateTileMaterial(m_textures);
        ASSERT_TRUE(material);
        ASSERT_TRUE(m_model.SetTileMaterial(kTile, material));
        float h0, h1, p0, p1;
        ASSERT_TRUE(globemesh::TileAngles(kTile, &h0, &h1, &p0, &p1));
        const vector3<float> d = globemesh::Direction(0.5f * (h0 + h1), 0.5f * (p0 + p1));
        m_eye = d * (GlobeModel::kSphereRadius + 4.0f);
        m_target = d * GlobeModel::kSphereRadius;
    }

    // One frame of the globe pass; the back buffer as RGB.
    std::vector<DWORD> Draw(C_Camera& camera) {
        T_PassSet::ForgetLastApplied();
        EXPECT_TRUE(BeginFrame());
        camera.Update();
        camera.Apply();
        globetile::SetWaterTime(1000.0);
        m_model.Render(2, &camera);
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, kSide);
        EXPECT_EQ(h, kSide);
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

    // The pixel over the centre of texel (x, y) of the tile's pictures.
    DWORD At(const std::vector<DWORD>& pixels, const C_Camera& camera, int x, int y) const {
        float heading, polar;
        globemesh::TileAnglesAt(kTile, (float(x) + 0.5f) / kPicture, (float(y) + 0.5f) / kPicture, &heading, &polar);
        const vector3<float> point = globemesh::Direction(heading, polar) * GlobeModel::kSphereRadius;
        int px = -1, py = -1;
        EXPECT_TRUE(camera.ProjectToPixels(&point, &px, &py));
        EXPECT_TRUE(px >= 0 && py >= 0 && px < int(kSide) && py < int(kSide)) << px << "," << py;
        if (px < 0 || py < 0 || px >= int(kSide) || py >= int(kSide)) return 0;
        return pixels[std::size_t(py) * kSide + std::size_t(px)];
    }

    GlobeModel m_model;
    TRefPtr<CTexture> m_ground, m_ids, m_border, m_borderPalette, m_fillPalette;
    std::vector<std::uint32_t> m_fill, m_borders;
    globetile::T_TileTextures m_textures;
    vector3<float> m_eye, m_target;
};

}  // namespace

TEST_F(GlobeTileMaterialTest, DescriptionHasTheEightStages) {
    if (!OpenGL(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    MakePictures();
    const T_ShaderDesc desc = globetile::BuildTileMaterialDesc(m_textures);
    ASSERT_EQ(desc.count, 8);
    const int clamp[8] = {0, 0, 1, 1, 1, 1, 0, 0};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const T_ShaderStage& s = desc.stages[i];
        EXPECT_EQ(s.colorSource, 1);
        EXPECT_EQ(s.colorOp, 0);
        EXPECT_EQ(s.alphaSource, 1);
        EXPECT_EQ(s.alphaOp, 0);
        EXPECT_EQ(s.addressMode, clamp[i]);
        EXPECT_EQ(s.projected, 0);
        EXPECT_EQ(s.texCoordSet, 0);
        EXPECT_EQ(bool(s.vertexShader), i == 7);
        EXPECT_EQ(bool(s.pixelShader), i == 7);
    }
    // The named pictures come from the registry; the cube map is missing here and stays empty.
    EXPECT_TRUE(desc.stages[0].texture);
    EXPECT_TRUE(desc.stages[1].texture);
    EXPECT_EQ(desc.stages[2].texture.Get(), m_ground.Get());
    EXPECT_EQ(desc.stages[3].texture.Get(), m_ids.Get());
    EXPECT_EQ(desc.stages[4].texture.Get(), m_border.Get());
    EXPECT_EQ(desc.stages[5].texture.Get(), m_borderPalette.Get());
    EXPECT_EQ(desc.stages[6].texture.Get(), m_fillPalette.Get());
    EXPECT_FALSE(desc.stages[7].texture);
    EXPECT_EQ(desc.stages[7].vertexShader->GetFlags(), 0x48803u);
    EXPECT_EQ(desc.stages[7].pixelShader->GetFlags(), 161u);
    // One pass holds all eight stages.
    TRefPtr<CShader> material = globetile::CreateTileMaterial(m_textures);
    EXPECT_EQ(material->GetPassCount(), 1);
}

TEST_F(GlobeTileMaterialTest, TileShowsWaterLandFillAndBordersFromItsPictures) {
    if (!OpenGL(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    MakePictures();
    MakeGlobe();
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    C_Camera camera(&m_eye, &m_target, &up, 1.2f, 0.1f, 200.0f);
    const std::vector<DWORD> first = Draw(camera);

    // Sea: blue water, no fill, no border.
    for (auto [x, y] : {std::pair{1, 3}, {2, 3}, {0, 3}}) {
        const DWORD c = At(first, camera, x, y);
        SCOPED_TRACE(testing::Message() << "sea " << x << "," << y << " " << std::hex << c);
        EXPECT_GT(B(c), R(c) + 60);
        EXPECT_GT(B(c), G(c) + 20);
    }
    // Land: the ground colour in the sun (red > green > blue in the same proportions), away from
    // the filtered edges of the sea and of the border row.
    for (auto [x, y] : {std::pair{5, 3}, {6, 3}}) {
        const DWORD c = At(first, camera, x, y);
        SCOPED_TRACE(testing::Message() << "land " << x << "," << y << " " << std::hex << c);
        EXPECT_GT(R(c), G(c));
        EXPECT_GT(G(c), B(c));
        EXPECT_NEAR(double(G(c)) / R(c), 0x8C / double(0xAA), 0.08);
        EXPECT_NEAR(double(B(c)) / R(c), 0x3C / double(0xAA), 0.08);
    }
    // The fill of code 7 over sea and land alike.
    for (auto [x, y] : {std::pair{1, 5}, {6, 6}, {3, 7}}) {
        const DWORD c = At(first, camera, x, y);
        SCOPED_TRACE(testing::Message() << "fill " << x << "," << y << " " << std::hex << c);
        EXPECT_GT(R(c), 150);
        EXPECT_LT(G(c), 80);
        EXPECT_LT(B(c), 80);
    }
    // The border of code 3 along its row, over sea and land: the palette colour itself, a little
    // softened by the filtered border picture (the pixel is not quite at the texel's centre).
    for (int x : {1, 3, 4, 6}) {
        const DWORD c = At(first, camera, x, kBorderRow);
        SCOPED_TRACE(testing::Message() << "border " << x << " " << std::hex << c);
        EXPECT_GE(R(c), 225);
        EXPECT_NEAR(G(c), 0xDC, 30);
        EXPECT_LE(B(c), 50);
    }

    // Another fill colour for code 7: only the lower half changes.
    SetPalette(*m_fillPalette, kLowerCode, kFillGreen);
    const std::vector<DWORD> second = Draw(camera);
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const DWORD before = At(first, camera, x, y), after = At(second, camera, x, y);
            if (y < kPicture / 2) {
                EXPECT_EQ(before, after);
            } else {
                EXPECT_NE(before, after);
                EXPECT_GT(G(after), 150);
                EXPECT_LT(R(after), 80);
            }
        }
    // A border colour for code 7 and none for code 3: the border row shows the sea and the land
    // again, the lower half is unchanged as it has no border texels.
    SetPalette(*m_borderPalette, kUpperCode, 0);
    SetPalette(*m_borderPalette, kLowerCode, kBorderYellow);
    const std::vector<DWORD> third = Draw(camera);
    for (int x = 0; x < kPicture; ++x) {
        EXPECT_EQ(At(third, camera, x, 6), At(second, camera, x, 6));
        EXPECT_NE(At(third, camera, x, kBorderRow), At(second, camera, x, kBorderRow));
        const DWORD c = At(third, camera, x, kBorderRow);
        if (x < kPicture / 2) {
            EXPECT_GT(B(c), R(c) + 60) << x;
        } else {
            EXPECT_NEAR(double(G(c)) / R(c), 0x8C / double(0xAA), 0.08) << x;
        }
    }
}

TEST_F(GlobeTileMaterialTest, OnlyVisibleTilesAreDrawnEachAfterItsCallback) {
    if (!OpenGL(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    MakePictures();
    MakeGlobe();
    std::uint8_t visible[C_ObjGlobe::kTileCount] = {};
    visible[kTile] = 1;
    visible[3] = 1;
    visible[230] = 1;
    std::vector<int> called;
    EXPECT_TRUE(BeginFrame());
    m_model.GetCurrentModel()->RenderTiles(visible, 2, [&](int tile) { called.push_back(tile); });
    EXPECT_TRUE(EndFrameScene());
    EXPECT_EQ(called, (std::vector<int>{3, kTile, 230}));
    // The globe pass hands every visible tile's palettes to the palette target, before its draw.
    CMANGlobeTexturesManager* textures = CMANGlobeTexturesManager::GetInstancePtr();
    PaletteRecorder recorder;
    textures->SetPaletteTarget(&recorder);
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    C_Camera camera(&m_eye, &m_target, &up, 1.2f, 0.1f, 200.0f);
    camera.Update();
    m_model.UpdateVisibility(camera);
    ASSERT_GT(m_model.GetVisibleCount(), 0);
    ASSERT_LT(m_model.GetVisibleCount(), C_ObjGlobe::kTileCount);
    EXPECT_TRUE(BeginFrame());
    m_model.Render(2, &camera);
    EXPECT_TRUE(EndFrameScene());
    EXPECT_EQ(recorder.calls, m_model.GetVisibleCount());
    EXPECT_EQ(recorder.nonZero, 0);  // no territory tables here: every entry empty
    textures->SetPaletteTarget(nullptr);
    CMANGlobeTexturesManager::ReleaseInstance();
    // Hidden: nothing.
    called.clear();
    m_model.GetCurrentModel()->SetVisible(false);
    m_model.GetCurrentModel()->RenderTiles(visible, 2, [&](int tile) { called.push_back(tile); });
    EXPECT_TRUE(called.empty());
}
