// The globe's video-memory tiles and palettes on an OpenGL device: each one drawn over the whole
// back buffer with point sampling shows the texels of the picture copied into it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "GLTestSupport.h"
#include "GlobeTestSupport.h"
#include "Platform/Image/ImageFile.h"

namespace {

// Checks texture contents by drawing them: Draw stretches one texture over the back buffer, and
// the tests compare the pixel at the middle of each enlarged texel with the bytes of the source
// picture. The first two tests use the textures of the fixture's own globe, both those filled by
// Init and those written later on demand. The last one drops that globe and makes its own
// CGlobeVideoTextures from block-coded pictures. The device has to be handed to CTexture before
// the globe is made, and taken away only after the globe is gone.
class GlobeVideoTexturesGL : public gltest::DeviceTest {
protected:
    static constexpr int kSize = 64;
    GlobeVideoTexturesGL() : DeviceTest(kSize, true) {}
    void SetUp() override {
        DeviceTest::SetUp();
        CTexture::SetDevice(device_);
        globe = std::make_unique<C_Globe>();
        globe->SetTexturesManager(&textures);
        globe->SetTilePictures(&pictures);
        globe->SetCreateParts(false);
        globe->Init();
    }
    void TearDown() override {
        globe.reset();
        CTexture::SetDevice(nullptr);
        DeviceTest::TearDown();
    }
    // The texture over the whole back buffer, point-sampled; the pixels read back.
    std::vector<DWORD> Draw(CTexture* texture) {
        std::vector<DWORD> pixels;
        // A missing texture gives an empty list, which the size check in each test catches before
        // a pixel is indexed.
        if (!texture) return pixels;
        // The green background makes a quad that fails to cover the buffer visible: its pixels
        // read 0x00FF00 instead of a texel.
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00u, 1.0f, 0);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->BeginScene();
        device_->SetTexture(0, texture->GetD3DTexture());
        // Taking the texture argument alone keeps the vertex colour and any lighting out of the
        // result, so a pixel equals its texel.
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        device_->SetFVF(gltest::kRhwFvf);
        gltest::RhwVertex quad[4];
        gltest::RhwQuad(quad, 0.0f, 0.0f, float(kSize), float(kSize), 0.5f, 0xFFFFFFFFu);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(gltest::RhwVertex));
        device_->EndScene();
        // Unbinds the texture so that the device does not keep hold of it once the test releases
        // it.
        device_->SetTexture(0, nullptr);
        UINT width = 0, height = 0;
        // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_EQ(gltest::ReadBack(device_, pixels, width, height), D3D_OK);
        return pixels;
    }

    // Declared before the globe, which holds pointers to both the manager and the pictures, so
    // they are destroyed after it.
    CMANGlobeTexturesManager textures{CMANGlobeTexturesManager::NoInit{}};
    globetest::HandPictures pictures;
    std::unique_ptr<C_Globe> globe;
};

TEST_F(GlobeVideoTexturesGL, TilesShowTheCopiedTexels) {
    struct Case {
        int kind, level, slot;
    };
    // Covers the three kinds at level 2 in different slots. The expected bytes depend on kind and
    // level alone, so slots 0 and 230 must show the same ground.
    const Case cases[] = {{kGlobeGround, 2, 0}, {kGlobeGround, 2, 230}, {kGlobeTerritoryId, 2, 17}, {kGlobeBorder, 2, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.level << " " << c.slot);
        const std::vector<DWORD> pixels = Draw(globe->GetVideoTextures().Get(c.kind, c.level, c.slot));
        ASSERT_EQ(pixels.size(), std::size_t(kSize) * kSize);
        const T_GlobeTileImage& picture = pictures.pictures[c.kind][c.level];
        // Pixels per texel: a picture 8 texels wide gives cells of 8 pixels. The width has to
        // divide kSize evenly for the cells to line up.
        const int cell = kSize / picture.width;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // Reads the middle of the cell, away from its edges, where rounding could pick the
                // neighbouring texel. Alpha is masked off.
                const DWORD got = pixels[std::size_t(y * cell + cell / 2) * kSize + (x * cell + cell / 2)] & 0xFFFFFFu;
                DWORD want = 0;
                if (c.kind == kGlobeGround) {
                    const std::uint8_t* p = &picture.bytes[std::size_t(y) * picture.pitch + x * 4];
                    // The bytes lie as B, G, R, A, so the first one ends up lowest: 40 80 60 gives
                    // 0x608040.
                    want = DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16;
                } else {
                    const DWORD l = picture.bytes[std::size_t(y) * picture.pitch + x];
                    // A luminance texel is sampled as the same value in all three channels: 0x2A
                    // reads as 0x2A2A2A.
                    want = l | l << 8 | l << 16;
                }
                EXPECT_EQ(got, want) << x << "," << y;
            }
        }
    }
}

TEST_F(GlobeVideoTexturesGL, StreamedTileAndPaletteReachTheDevice) {
    // A level-0 copy made on demand, then a slot's fill palette written by the manager.
    ASSERT_TRUE(globe->LoadTile(5, 0, 3));
    std::vector<DWORD> pixels = Draw(globe->GetVideoTextures().Get(kGlobeGround, 0, 3));
    ASSERT_EQ(pixels.size(), std::size_t(kSize) * kSize);
    const T_GlobeTileImage& ground = pictures.pictures[kGlobeGround][0];
    // Texel (6, 7) of the ground picture. At 8 pixels per texel its middle is pixel (52, 60),
    // which is read below.
    const std::uint8_t* p = &ground.bytes[std::size_t(7) * ground.pitch + 6 * 4];
    EXPECT_EQ(pixels[std::size_t(7 * 8 + 4) * kSize + (6 * 8 + 4)] & 0xFFFFFFu,
              DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16);

    // The palette is indexed by colour code, so territory 21's fill has to land in entry 200 of
    // slot 8.
    textures.SetColorCode(21, 200);
    textures.AddTerritoryToSlot(8, 21);
    textures.SetFillColor(21, 0xFF123456u);
    textures.UpdatePalettes(8);
    EXPECT_EQ(globe->GetPaletteTextures().GetWriteCount(), 1);
    {
        // The scope ends the use of the locked bits at Unlock, before the same texture is drawn.
        D3DLOCKED_RECT locked{};
        ASSERT_TRUE(globe->GetPaletteTextures().GetFill(8)->Lock(0, locked));
        EXPECT_EQ(static_cast<const std::uint32_t*>(locked.pBits)[200], 0xFF123456u);
        globe->GetPaletteTextures().GetFill(8)->Unlock();
    }
    pixels = Draw(globe->GetPaletteTextures().GetFill(8));
    ASSERT_EQ(pixels.size(), std::size_t(kSize) * kSize);
    // 256 texels over 64 pixels, pixel centres on whole screen coordinates: pixel x samples texel 4x.
    for (int x = 0; x < kSize; ++x) {
        // Only every fourth entry is sampled, so the code under test must be a multiple of 4:
        // entry 200 shows at pixel 50, and the other 63 pixels must be black.
        const int texel = x * 256 / kSize;
        EXPECT_EQ(pixels[std::size_t(10) * kSize + x] & 0xFFFFFFu, texel == 200 ? 0x123456u : 0u) << x;
    }
}

// Block-coded ground pictures: the slots hold them decoded (plain A8R8G8B8), and a copy shows
// exactly the texels the blocks decode to, with the picture's rows padded beyond its blocks.
class BlockPictures : public IGlobeTilePictures {
public:
    // rowBytes is the size of one row of 4x4 blocks, not of one row of texels, so side must be a
    // multiple of 4.
    BlockPictures(T_GlobeTileImage::Format format, const std::vector<std::uint8_t>& blocks, int side, int rowBytes) {
        ground.format = format;
        ground.width = ground.height = side;
        // Each block row is followed by 8 bytes of 0xEE. A copy that stepped by rowBytes instead
        // of pitch would read them as blocks and decode wrong texels. With side 16 and 8-byte
        // blocks, rowBytes is 32, the pitch 40 and the picture 160 bytes.
        ground.pitch = rowBytes + 8;
        for (int row = 0; row < side / 4; ++row) {
            ground.bytes.insert(ground.bytes.end(), blocks.begin() + row * rowBytes, blocks.begin() + (row + 1) * rowBytes);
            ground.bytes.insert(ground.bytes.end(), 8, 0xEE);
        }
        plain.format = T_GlobeTileImage::kL8;
        plain.width = plain.height = plain.pitch = side;
        plain.bytes.assign(std::size_t(side) * side, 0);
    }
    const T_GlobeTileImage* GetPicture(int kind, int, int) const override {
        return kind == kGlobeGround ? &ground : &plain;
    }
    T_GlobeTileImage ground, plain;
};

TEST_F(GlobeVideoTexturesGL, BlockCodedTilesAreHeldDecoded) {
    // Textures of their own, not the fixture globe's of the same names.
    globe.reset();
    constexpr int side = 16;
    Platform::ImageData image;
    image.width = image.height = side;
    image.format = Platform::ImageFormat::A8R8G8B8;
    image.levels.push_back(Platform::MakeLevel(image.format, side, side));
    // Blue grows with x, green with y, and red follows x ^ y, so each texel has its own colour and
    // swapped rows, columns or blocks would show.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = &image.levels[0].bytes[std::size_t(y) * image.levels[0].rowPitch + x * 4];
            p[0] = std::uint8_t(x * 16), p[1] = std::uint8_t(y * 16), p[2] = std::uint8_t((x ^ y) * 16), p[3] = 255;
        }
    const struct {
        T_GlobeTileImage::Format format;
        std::uint32_t dxt;
        int blockBytes;
    } cases[] = {{T_GlobeTileImage::kDxt1, Platform::ImageFormat::DXT1, 8}, {T_GlobeTileImage::kDxt5, Platform::ImageFormat::DXT5, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blockBytes);
        Platform::ImageData coded;
        ASSERT_EQ(Platform::EncodeDxt(image, c.dxt, coded), Platform::ImageResult::Ok);
        const std::vector<std::uint8_t>& blocks = coded.levels[0].bytes;
        // Block coding loses detail, so the reference is the decoded blocks, not the image they
        // were made from.
        std::vector<std::uint8_t> want(std::size_t(side) * side * 4);
        ASSERT_TRUE(Platform::DecodeDxtLevel(c.dxt, blocks.data(), blocks.size(), side, side, want.data()));

        const BlockPictures source(c.format, blocks, side, side / 4 * c.blockBytes);
        // New slots for each format, so the copy count starts afresh and must be exactly 1 after
        // the single copy below.
        CGlobeVideoTextures slots;
        slots.Create(source, nullptr);
        CTexture* texture = slots.Get(kGlobeGround, 2, 5);
        ASSERT_NE(texture, nullptr);
        // The slot's own format must be plain 32-bit even though the source picture is
        // block-coded.
        EXPECT_EQ(texture->GetFormat(), std::int32_t(D3DFMT_A8R8G8B8));
        ASSERT_TRUE(slots.Copy(source.ground, kGlobeGround, 2, 5));
        EXPECT_EQ(slots.GetCopyCount(), 1);

        const std::vector<DWORD> pixels = Draw(texture);
        ASSERT_EQ(pixels.size(), std::size_t(kSize) * kSize);
        const int cell = kSize / side;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::uint8_t* p = &want[(std::size_t(y) * side + x) * 4];
                const DWORD expected = DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16;
                EXPECT_EQ(pixels[std::size_t(y * cell + cell / 2) * kSize + (x * cell + cell / 2)] & 0xFFFFFFu, expected)
                    << x << "," << y;
            }
        // A picture whose blocks fall short is refused with a log line, the texture left as it was.
        T_GlobeTileImage shortPicture = source.ground;
        // Width, height and pitch still describe the full picture, but only half the block rows
        // remain: 80 of 160 bytes for the 8-byte blocks. The refused copy must not raise the
        // count.
        shortPicture.bytes.resize(shortPicture.bytes.size() / 2);
        EXPECT_FALSE(slots.Copy(shortPicture, kGlobeGround, 2, 5));
        EXPECT_EQ(slots.GetCopyCount(), 1);
    }
}

}  // namespace
