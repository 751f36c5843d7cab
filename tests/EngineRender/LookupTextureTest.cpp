// The generated lookup textures: texel values of each curve, and the resource manager's
// textures read back from the device after creation, rewrite, release and re-creation.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "Comun/DataFile.h"
#include "Engine/Render/LookupTextures.h"
#include "Engine/Render/ResourceManager.h"
#include "TextureTestSupport.h"

namespace {

const float kRed[3] = {1.0f, 0.0f, 0.0f};
const float kOver[3] = {2.0f, -1.0f, 0.5f};

// The row is held as a function, so it is built only when its case runs, inside that case's trace.
struct TexelCase {
    const char* what;
    std::function<std::vector<std::uint32_t>()> row;
    std::size_t width;
    std::size_t texel;
    std::uint32_t expected;
};

// Values are truncated, and position is texel / width: texel 1024 of 2048 gives 0.5 * 255 = 127.5,
// stored as 0x7F, and the last texel stops at 0xFE. Row n below 8 holds power 2^n, so row 1 gives
// 0.25 * 255 = 0x3F. The ramp's alpha falls as 255 - texel, 0x9B at 100. Depth code 300 is 0x12C:
// its low byte 0x2C goes to red, and the remaining 1 is shifted left by 5 into green as 0x20.
TEST(LookupTextureTexels, EachCurveGivesTheExpectedTexels) {
    const TexelCase cases[] = {
        {"power 1 at half", [] { return lookup::SpecularPowerRow(0); }, 2048, 1024, 0xFF7F7F7Fu},
        {"power 1 at zero", [] { return lookup::SpecularPowerRow(0); }, 2048, 0, 0xFF000000u},
        {"power 1 at end", [] { return lookup::SpecularPowerRow(0); }, 2048, 2047, 0xFFFEFEFEu},
        {"power 2 at half", [] { return lookup::SpecularPowerRow(1); }, 2048, 1024, 0xFF3F3F3Fu},
        {"power 128 at half", [] { return lookup::SpecularPowerRow(7); }, 2048, 1024, 0xFF000000u},
        {"packed at zero", [] { return lookup::SpecularPowerRow(8); }, 2048, 0, 0x00000000u},
        {"packed at half", [] { return lookup::SpecularPowerRow(8); }, 2048, 1024, 0x003F0000u},
        {"Fresnel first", [] { return lookup::FresnelRow(); }, 1024, 0, 0xFFFFFFFFu},
        {"Fresnel last", [] { return lookup::FresnelRow(); }, 1024, 1023, 0xFF050505u},
        {"ramp red first", [] { return lookup::ColorRampRow(kRed); }, 256, 0, 0xFFFF0000u},
        {"ramp red last", [] { return lookup::ColorRampRow(kRed); }, 256, 255, 0x00FF0000u},
        {"ramp clamped", [] { return lookup::ColorRampRow(kOver); }, 256, 100, 0x9BFF007Fu},
        {"depth code 300", [] { return lookup::ShadowDepthCodeRow(2048); }, 2048, 300, 0x002C2000u},
        {"depth code last", [] { return lookup::ShadowDepthCodeRow(2048); }, 2048, 2047, 0x00FFE000u},
    };
    for (const TexelCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint32_t> row = c.row();
        // A row of the wrong length stops the test here, before the texel is indexed.
        ASSERT_EQ(row.size(), c.width);
        EXPECT_EQ(row[c.texel], c.expected);
    }
}

// The power rows must not fall from left to right and the Fresnel row must not rise. Equal
// neighbours are allowed, since 2048 texels share at most 256 levels. Only the lowest byte is
// compared, and row 8, which packs its channels differently, stays out of the loop.
TEST(LookupTextureTexels, CurvesNeverRiseWhereTheyShouldFall) {
    for (int n = 0; n < 8; ++n) {
        const auto row = lookup::SpecularPowerRow(n);
        for (std::size_t i = 1; i < row.size(); ++i) ASSERT_GE(row[i] & 0xFF, row[i - 1] & 0xFF) << n << " " << i;
    }
    const auto fresnel = lookup::FresnelRow();
    for (std::size_t i = 1; i < fresnel.size(); ++i) ASSERT_LE(fresnel[i] & 0xFF, fresnel[i - 1] & 0xFF) << i;
}

// Tests compare what the device holds with the row the lookup functions generate, so they check
// the upload and not the curve itself. Counting CreateTexture calls around a request tells a
// reused texture from a new one.
class LookupTextureTest : public texturetest::TextureTest {
protected:
    // The first row of level 0 as the device holds it.
    static std::vector<std::uint32_t> ReadBack(CTexture& texture) {
        // Zeroed so that a failed lock leaves pBits null; the copy is then skipped and a row of
        // zeros is returned.
        D3DLOCKED_RECT locked{};
        EXPECT_TRUE(texture.Lock(0, locked));
        std::vector<std::uint32_t> row(texture.GetWidth());
        // Four bytes per texel are assumed, which fits the two 32-bit formats used here. With a
        // single row copied, the pitch plays no part.
        if (locked.pBits) std::memcpy(row.data(), locked.pBits, row.size() * sizeof(std::uint32_t));
        texture.Unlock();
        return row;
    }
};

TEST_F(LookupTextureTest, SpecularAndFresnelAreMadeOnceAndHoldTheirCurves) {
    CResourceManager resources;
    // Peek only reports what exists; it must not create the texture, or the counts below would be
    // off.
    EXPECT_FALSE(resources.PeekFresnelTexture());
    const std::size_t creations = m_recording->CountCalls("CreateTexture");
    for (int n = 0; n < lookup::kSpecularPowerCount; ++n) {
        SCOPED_TRACE(n);
        TRefPtr<CTexture> texture = resources.GetSpecularPowerTexture(n);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetWidth(), 2048);
        // Row 8 alone needs a stored alpha channel: its texels carry alpha 0, while the other rows
        // have 0xFF in the top byte.
        EXPECT_EQ(texture->GetFormat(), n == 8 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
        EXPECT_EQ(resources.GetSpecularPowerTexture(n).Get(), texture.Get());
        EXPECT_EQ(ReadBack(*texture), lookup::SpecularPowerRow(n));
    }
    // Valid indices run from 0 to 8, so 9 gives null and creates nothing.
    EXPECT_FALSE(resources.GetSpecularPowerTexture(9));
    TRefPtr<CTexture> fresnel = resources.GetFresnelTexture();
    ASSERT_TRUE(fresnel);
    EXPECT_EQ(resources.PeekFresnelTexture().Get(), fresnel.Get());
    EXPECT_EQ(resources.GetFresnelTexture().Get(), fresnel.Get());
    EXPECT_EQ(ReadBack(*fresnel), lookup::FresnelRow());
    // Nine specular textures and one Fresnel; the repeated requests and the refused index add
    // none.
    EXPECT_EQ(m_recording->CountCalls("CreateTexture"), creations + 10);
}

TEST_F(LookupTextureTest, ColorRampIsRewrittenOnEveryRequest) {
    CResourceManager resources;
    EXPECT_FALSE(resources.GetColorRamp());
    TRefPtr<CTexture> first = resources.GetColorRampTexture(kRed);
    ASSERT_TRUE(first);
    EXPECT_EQ(ReadBack(*first), lookup::ColorRampRow(kRed));
    const std::size_t creations = m_recording->CountCalls("CreateTexture");
    TRefPtr<CTexture> second = resources.GetColorRampTexture(kOver);
    // The texture is shared and rewritten in place, so whoever holds the first result now sees the
    // second colour. That is why the red ramp was read back before this request.
    EXPECT_EQ(second.Get(), first.Get());
    EXPECT_EQ(resources.GetColorRamp().Get(), first.Get());
    EXPECT_EQ(m_recording->CountCalls("CreateTexture"), creations);
    EXPECT_EQ(ReadBack(*first), lookup::ColorRampRow(kOver));
}

TEST_F(LookupTextureTest, ShadowMapResourcesAndTheirMatrix) {
    CResourceManager resources;
    EXPECT_FALSE(resources.GetShadowDepthCodeTexture());
    EXPECT_FALSE(resources.GetMainRenderTarget());
    resources.CreateShadowMapResources(512);
    EXPECT_EQ(resources.GetShadowMapSize(), 512);
    TRefPtr<CTexture> code = resources.GetShadowDepthCodeTexture();
    ASSERT_TRUE(code);
    EXPECT_EQ(code->GetFormat(), D3DFMT_X8R8G8B8);
    EXPECT_EQ(ReadBack(*code), lookup::ShadowDepthCodeRow(512));
    TRefPtr<CTexture> target = resources.GetMainRenderTarget();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetWidth(), 512);
    EXPECT_EQ(target->GetFormat(), D3DFMT_A8R8G8B8);
    // The extra 0.5 / 512 is half a texel. Both terms are exact in binary floating point, so the
    // matrix can be compared for equality.
    const float half = 0.5f + 0.5f / 512.0f;
    // Four rows with the translation in the last, for row vectors. It maps -1..1 to 0..1 with y
    // flipped: x = -1 gives -0.5 + half = 0.5 / 512, the centre of the first texel, and y = 1
    // gives the same. Depth passes unchanged.
    const std::array<float, 16> expected = {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, half, half, 0, 1};
    EXPECT_EQ(resources.GetShadowTextureMatrix().ToArray(), expected);
}

TEST_F(LookupTextureTest, ReleaseDropsEveryLookupTextureAndRequestsMakeThemAgain) {
    CResourceManager resources;
    resources.CreateShadowMapResources(256);
    ASSERT_TRUE(resources.GetSpecularPowerTexture(3));
    ASSERT_TRUE(resources.GetFresnelTexture());
    ASSERT_TRUE(resources.GetColorRampTexture(kRed));
    resources.ReleaseDeviceResources();
    EXPECT_FALSE(resources.PeekFresnelTexture());
    EXPECT_FALSE(resources.GetColorRamp());
    EXPECT_FALSE(resources.GetShadowDepthCodeTexture());
    EXPECT_FALSE(resources.GetMainRenderTarget());
    // Counted after the release, so the single creation expected below is the specular texture
    // asked for again; the others are not remade along with it.
    const std::size_t creations = m_recording->CountCalls("CreateTexture");
    TRefPtr<CTexture> again = resources.GetSpecularPowerTexture(3);
    ASSERT_TRUE(again);
    EXPECT_EQ(ReadBack(*again), lookup::SpecularPowerRow(3));
    EXPECT_EQ(m_recording->CountCalls("CreateTexture"), creations + 1);
}

// Materials keep the ramp they were made with across a device reset: the request after it rewrites
// that one, so a new fog colour reaches them; once nobody holds it, a new one is made.
TEST_F(LookupTextureTest, RampStillHeldAfterReleaseIsTheOneRewritten) {
    CResourceManager resources;
    TRefPtr<CTexture> held = resources.GetColorRampTexture(kRed);
    ASSERT_TRUE(held);
    resources.ReleaseDeviceResources();
    // The manager no longer offers the ramp, although the held reference keeps the texture alive
    // for the next request to find.
    EXPECT_FALSE(resources.GetColorRamp());
    const std::size_t creations = m_recording->CountCalls("CreateTexture");
    EXPECT_EQ(resources.GetColorRampTexture(kOver).Get(), held.Get());
    EXPECT_EQ(m_recording->CountCalls("CreateTexture"), creations);
    EXPECT_EQ(ReadBack(*held), lookup::ColorRampRow(kOver));
    held = nullptr;
    // The request above made the manager a holder again, so both references must go before a new
    // ramp is created.
    resources.ReleaseDeviceResources();
    TRefPtr<CTexture> fresh = resources.GetColorRampTexture(kRed);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(m_recording->CountCalls("CreateTexture"), creations + 1);
    EXPECT_EQ(ReadBack(*fresh), lookup::ColorRampRow(kRed));
}

TEST_F(LookupTextureTest, RefusedCreationLeavesNoTexture) {
    CResourceManager resources;
    // Only one creation is made to fail. The last request succeeds, which shows that a refusal is
    // not remembered.
    m_recording->FailNext("CreateTexture", D3DERR_INVALIDCALL);
    EXPECT_FALSE(resources.GetFresnelTexture());
    EXPECT_FALSE(resources.PeekFresnelTexture());
    EXPECT_TRUE(resources.GetFresnelTexture());
}

}  // namespace

namespace {

TEST_F(LookupTextureTest, ReleaseReportsTexturesStillHeldElsewhere) {
    CResourceManager resources;
    TRefPtr<CTexture> held = resources.GetFresnelTexture();
    ASSERT_TRUE(held);
    resources.ReleaseDeviceResources();
    EXPECT_EQ(m_log.Count("1 remaining textures:"), 1u);
    held = nullptr;
    resources.ReleaseDeviceResources();
    // The count covers the whole log, so it stays at 1 only if the second release, with nothing
    // held, reports nothing.
    EXPECT_EQ(m_log.Count("remaining textures:"), 1u);
}

}  // namespace

namespace {

TEST_F(LookupTextureTest, DefaultResourcesAndTheirRelease) {
    CResourceManager resources;
    // Loading succeeds even though the error texture and the default maps turn out to be absent
    // below.
    EXPECT_TRUE(resources.LoadDefaultResources());
    EXPECT_TRUE(resources.PeekFresnelTexture());
    EXPECT_EQ(resources.GetShadowMapSize(), CResourceManager::kShadowMapSize);
    ASSERT_TRUE(resources.GetShadowDepthCodeTexture());
    EXPECT_EQ(ReadBack(*resources.GetShadowDepthCodeTexture()), lookup::ShadowDepthCodeRow(2048));
    ASSERT_TRUE(resources.GetMainRenderTarget());
    EXPECT_EQ(resources.GetMainRenderTarget()->GetWidth(), 2048);
    // Without the shaders and misc texture packs the defaults stay absent; each was asked for.
    EXPECT_FALSE(resources.GetErrorTexture());
    EXPECT_FALSE(resources.GetDefaultNormalMap());
    EXPECT_FALSE(resources.GetDefaultSpecularMap());
    for (const char* name : {"KorvexSys\\error", "Misc\\Misc\\default_n", "Misc\\Misc\\default_s"})
        EXPECT_GE(m_log.Count(name), 1u) << name;
    // A font that could not be made is not kept, and the log says so.
    EXPECT_EQ(resources.GetGlyphFont() == nullptr, m_log.Count("No se pudo crear la fuente de glifos") == 1);
    // Loading must not leave the shared texture data file open.
    EXPECT_FALSE(CTexture::GetDataFile().IsOpen());

    resources.ReleaseDeviceResources();
    EXPECT_FALSE(resources.PeekFresnelTexture());
    EXPECT_FALSE(resources.GetMainRenderTarget());
    EXPECT_EQ(resources.GetGlyphFont(), nullptr);
}

}  // namespace
