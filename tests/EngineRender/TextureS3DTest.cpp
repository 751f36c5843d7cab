/*
 * Drives the S3D texture classes through a device whose calls and state are recorded, then
 * compares that record with what each operation should have caused. Dynamic textures cover
 * binding, pixel access, copying, sharing by name and saving; static ones cover loading from disk,
 * and render targets cover swapping and restoring surfaces. The per-stage bind records are static
 * and shared by all textures, so the fixture clears them around each test. Otherwise a bind left
 * from one test could change which device calls the next one makes.
 */
#include "Engine/Render/S3DTexture.h"

#include "TextureTestSupport.h"

#include <cstring>

namespace {

class S3DTextureTest : public texturetest::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        S3D::BaseTexture::ResetStageRecords();
    }
    void TearDown() override {
        S3D::BaseTexture::ResetStageRecords();
        TextureTest::TearDown();
    }
};

}  // namespace

TEST_F(S3DTextureTest, RepeatedBindsCostNothingAndAddressModesAreSetOnChange) {
    auto a = S3D::DynamicTexture::Create(m_device, "bind_a", 4, 4, D3DFMT_A8R8G8B8, D3DTADDRESS_WRAP);
    auto b = S3D::DynamicTexture::Create(m_device, "bind_b", 4, 4, D3DFMT_A8R8G8B8, D3DTADDRESS_CLAMP);
    ASSERT_TRUE(a && b);
    // Creation may already have touched the device, so counting starts here. The counts below are
    // running totals, not per-step figures.
    m_recording->ClearCalls();
    a->Bind(2);
    a->Bind(2);
    EXPECT_EQ(m_recording->CountCalls("SetTexture"), 1u);
    EXPECT_EQ(m_recording->CountCalls("SetSamplerState"), 2u);
    b->Bind(2);
    EXPECT_EQ(m_recording->CountCalls("SetTexture"), 2u);
    EXPECT_EQ(m_recording->CountCalls("SetSamplerState"), 4u);
    EXPECT_EQ(m_recording->State().samplerStates[2][D3DSAMP_ADDRESSU], DWORD(D3DTADDRESS_CLAMP));
    // Stage 2 holds b by now, so unbinding a must leave it alone and the total stays at 2.
    a->Unbind(2);  // not the bound one
    EXPECT_EQ(m_recording->CountCalls("SetTexture"), 2u);
    b->Unbind(2);
    EXPECT_EQ(m_recording->CountCalls("SetTexture"), 3u);
    EXPECT_EQ(m_recording->State().textures[2], nullptr);
    // Same mode again: no sampler state.
    b->Bind(2);
    // Unbind clears the texture but not the remembered address mode. The stage is still on CLAMP,
    // so binding b again adds no sampler calls.
    EXPECT_EQ(m_recording->CountCalls("SetSamplerState"), 4u);
}

TEST_F(S3DTextureTest, PixelsConvertAndClamp) {
    auto texture = S3D::DynamicTexture::Create(m_device, "pixels", 4, 2, D3DFMT_A8R8G8B8, D3DTADDRESS_WRAP);
    ASSERT_TRUE(texture);
    texture->Lock();
    ASSERT_TRUE(texture->IsLocked());
    // Channels are clamped to 0..1 and then scaled to bytes with rounding: 1.2 gives 255, 0.5
    // gives 127.5 and so 128, and -3 gives 0.
    texture->SetPixel(1, 1, 1.2f, 0.5f, -3.0f, 1.0f);
    texture->SetPixel(4, 0, 1, 1, 1, 1);  // outside: nothing
    const S3D::Color color = texture->GetPixel(1, 1);
    EXPECT_FLOAT_EQ(color.red, 255 * 0.003921569f);
    EXPECT_FLOAT_EQ(color.green, 128 * 0.003921569f);
    EXPECT_FLOAT_EQ(color.blue, 0.0f);
    EXPECT_FLOAT_EQ(color.alpha, 255 * 0.003921569f);
    const S3D::Color outside = texture->GetPixel(-1, 0);
    EXPECT_EQ(outside.red + outside.green + outside.blue + outside.alpha, 0.0f);
    texture->Unlock();
    // Pixels are readable only while locked. The stored alpha is 255, yet an unlocked read returns
    // zero, just like one out of range.
    EXPECT_EQ(texture->GetPixel(1, 1).alpha, 0.0f);

    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->GetTexture()->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::uint32_t word;
    // Pixel (1, 1) lies one Pitch plus one 4-byte pixel in. Pitch is used because rows may be
    // padded beyond width * 4. The word reads as alpha FF, red FF, green 80, blue 00.
    std::memcpy(&word, static_cast<std::uint8_t*>(locked.pBits) + locked.Pitch + 4, 4);
    texture->GetTexture()->UnlockRect(0);
    EXPECT_EQ(word, 0xFFFF8000u);

    texture->Fill(0.0f, 0.0f, 1.0f, 0.0f);
    // The corners come in reverse order, (3, 2) before (1, 0), and the far edge is exclusive: 3 -
    // 1 = 2 wide and 2 - 0 = 2 high.
    auto copy = texture->CopyRegion(3, 2, 1, 0, "pixels_copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetWidth(), 2u);
    EXPECT_EQ(copy->GetHeight(), 2u);
    copy->Lock();
    EXPECT_FLOAT_EQ(copy->GetPixel(1, 1).blue, 255 * 0.003921569f);
    copy->Unlock();
}

TEST_F(S3DTextureTest, SharingByExactNameAndFailedLoads) {
    auto first = S3D::DynamicTexture::Create(m_device, "shared", 4, 4, D3DFMT_A8R8G8B8, D3DTADDRESS_WRAP);
    auto second = S3D::DynamicTexture::Create(m_device, "shared", 8, 8, D3DFMT_A8R8G8B8, D3DTADDRESS_WRAP);
    auto other = S3D::DynamicTexture::Create(m_device, "SHARED", 4, 4, D3DFMT_A8R8G8B8, D3DTADDRESS_WRAP);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_NE(first.Get(), other.Get());
    // Only the two handles count; the lookup by name adds no reference of its own.
    EXPECT_EQ(first->GetRefCount(), 2);

    const int objects = ISmartObject::GetSmartObjectCount();
    EXPECT_FALSE(S3D::StaticTexture::Create(m_device, "Data\\Tex\\none.dds", D3DFMT_UNKNOWN, 0, 1, 0));
    EXPECT_EQ(ISmartObject::GetSmartObjectCount(), objects + 1);
    // The object from the failed load is still found under its name, so a handle can be non-null
    // while its texture is null. Callers need to check GetTexture() as well.
    auto again = S3D::StaticTexture::Create(m_device, "Data\\Tex\\none.dds", D3DFMT_UNKNOWN, 0, 1, 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetTexture(), nullptr);

    const std::string path = Put("terrain.tga", texturetest::MakeTga(16, 16, 32));
    auto loaded = S3D::StaticTexture::Create(m_device, path.c_str(), D3DFMT_UNKNOWN, 0, D3DTADDRESS_WRAP, 0);
    ASSERT_TRUE(loaded);
    D3DSURFACE_DESC desc{};
    loaded->GetTexture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_DXT5);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    // A full mip chain for 16x16: 16, 8, 4, 2, 1.
    EXPECT_EQ(loaded->GetTexture()->GetLevelCount(), 5u);
    EXPECT_EQ(loaded->ComputeNormalMap(2.0f), D3D_OK);
    // The format of a Direct3D 9 texture is fixed at creation, so the change from DXT5 means the
    // texture was replaced. Fetch the pointer again after ComputeNormalMap.
    loaded->GetTexture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
}

TEST_F(S3DTextureTest, RenderTargetSwapsTargetAndDepthAndRestoresThem) {
    IDirect3DSurface9* backBuffer = m_recording->State().renderTargets[0];
    IDirect3DSurface9* depth = m_recording->State().depthStencil;
    {
        // The inner scope releases the target before live objects are counted. Default-pool
        // resources still alive would make a device Reset fail.
        auto target = S3D::RenderTargetTexture::Create(m_device, "rt", 64, 32, D3DFMT_A8R8G8B8, D3DTADDRESS_CLAMP);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->GetViewport().Width, 64u);
        EXPECT_EQ(target->GetViewport().MaxZ, 1024.0f);
        target->BeginRender();
        EXPECT_EQ(S3D::RenderTargetTexture::GetActiveTarget(), target.Get());
        EXPECT_EQ(m_recording->State().depthStencil, target->GetDepthSurface());
        EXPECT_NE(m_recording->State().renderTargets[0], backBuffer);
        EXPECT_EQ(m_recording->State().viewport.Width, 64u);
        target->EndRender();
        EXPECT_EQ(S3D::RenderTargetTexture::GetActiveTarget(), nullptr);
        EXPECT_EQ(m_recording->State().renderTargets[0], backBuffer);
        EXPECT_EQ(m_recording->State().depthStencil, depth);
        EXPECT_FALSE(m_recording->InScene());
    }
    S3D::BaseTexture::ResetStageRecords();
    EXPECT_EQ(m_recording->LiveObjects(D3DPOOL_DEFAULT), 0u);
}

TEST_F(S3DTextureTest, SaveFollowsTheUpperCasedEnding) {
    auto texture = S3D::DynamicTexture::Create(m_device, "save", 4, 4, D3DFMT_A8R8G8B8, D3DTADDRESS_WRAP);
    ASSERT_TRUE(texture);
    texture->Fill(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(texture->SaveToFile("Data\\Tex\\shot.dds"), D3D_OK);
    EXPECT_EQ(texture->SaveToFile("Data\\Tex\\shot.bmp"), D3D_OK);
    // A null texture fails even though the ending is a supported one.
    EXPECT_EQ(S3D::SaveTextureToFile("Data\\Tex\\x.dds", nullptr), E_FAIL);
    const std::string dds = testsupport::ReadFile(m_log.Dir() / "Data" / "Tex" / "SHOT.DDS");
    ASSERT_GE(dds.size(), 4u);
    EXPECT_EQ(dds.substr(0, 4), "DDS ");
    const std::string bmp = testsupport::ReadFile(m_log.Dir() / "Data" / "Tex" / "SHOT.BMP");
    ASSERT_GE(bmp.size(), 2u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
}
