/*
 * Checks the texture registry against a recording Direct3D 9 device: which object a request gets,
 * which device calls it causes, what memory it counts and which log lines it leaves. Most tests
 * write picture bytes with Put, ask CTexture for the texture by name, hold it in a TRefPtr and
 * compare call and entry counts. The registry, the device it uses and the data-file object are
 * shared by the process, so tests that select packs build a fresh data-file manager first and
 * close the pack afterwards. The last test runs in a child process, because it checks what happens
 * at exit.
 */
#include "TextureTestSupport.h"

#include "Comun/DataFile.h"
#include "Comun/FastFile.h"
#include "Comun/LoosePath.h"
#include "Comun/PackReader.h"
#include "Comun/DataFileTestSupport.h"
#include "Services/MemManager.h"

#include <cstdlib>
#include <system_error>

using texturetest::TextureTest;

namespace {

// The kind stays at its default here; a test that wants a cube sets it on the result.
TextureDesc Desc(std::uint16_t width, std::uint16_t height, D3DFORMAT format, D3DPOOL pool, std::uint8_t levels,
                 std::int32_t usage) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.pool = pool;
    desc.levels = levels;
    desc.usage = usage;
    return desc;
}

}  // namespace

// Names are kept in capitals, so any spelling of a path leads to the same entry.
TEST_F(TextureTest, NamesDifferingInCaseShareOneObject) {
    const std::string path = Put("share.tga", texturetest::MakeTga(8, 4, 32));
    TRefPtr<CTexture> first = CTexture::GetTexture(path.c_str(), 0);
    ASSERT_TRUE(first);
    // Taken after the first load, so an unchanged count proves that the second request was served
    // from the registry.
    const std::size_t creations = m_recording->CountCalls("CreateTexture");
    TRefPtr<CTexture> second = CTexture::GetTexture("data\\TEX\\Share.TGA", 0);
    EXPECT_EQ(first.Get(), second.Get());
    // Two holders make two: the registry's own entry adds no reference. That is what lets the last
    // holder's release erase the entry.
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(m_recording->CountCalls("CreateTexture"), creations);
    EXPECT_STREQ(first->GetName(), "DATA\\TEX\\SHARE.TGA");
    EXPECT_EQ(first->GetState(), TEXTURESTATE_READY);
    EXPECT_EQ(NewEntries(), 1u);
}

TEST_F(TextureTest, MissingFileLeavesOneEmptyEntryAndIsTriedAgain) {
    EXPECT_FALSE(CTexture::GetTexture("Data\\Tex\\nothere.tga", 0));
    EXPECT_EQ(NewEntries(), 1u);
    // The empty entry is used again under its capital name, but the disk is asked once more, which
    // gives a second log line. That line carries the name as this caller spelled it, with the
    // ending that was tried.
    EXPECT_FALSE(CTexture::GetTexture("DATA\\TEX\\NOTHERE.TGA", 0));
    EXPECT_EQ(NewEntries(), 1u);
    EXPECT_EQ(m_log.Count("File not found: Data\\Tex\\nothere.tga"), 1u);
    EXPECT_EQ(m_log.Count("File not found: DATA\\TEX\\NOTHERE.tga"), 1u);
}

TEST_F(TextureTest, LastReferenceErasesTheEntryAndTheNextRequestLoadsAgain) {
    const std::string path = Put("drop.tga", texturetest::MakeTga(4, 4, 24));
    {
        // The inner scope holds the sole reference. When it ends, both the entry and the device
        // texture must go, so nothing is left alive on the device.
        TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), TEXLOAD_MANAGED);
        ASSERT_TRUE(texture);
        EXPECT_EQ(NewEntries(), 1u);
    }
    EXPECT_EQ(NewEntries(), 0u);
    EXPECT_EQ(m_recording->LiveObjects(), 0u);
    const std::size_t creations = m_recording->CountCalls("CreateTexture");
    TRefPtr<CTexture> again = CTexture::GetTexture(path.c_str(), TEXLOAD_MANAGED);
    ASSERT_TRUE(again);
    // One creation more shows a real second load rather than a texture kept behind the registry's
    // back.
    EXPECT_EQ(m_recording->CountCalls("CreateTexture"), creations + 1);
}

TEST_F(TextureTest, FormatsLevelsAndPoolsFollowTheFileAndTheFlags) {
    struct Case {
        const char* file;
        std::string bytes;
        std::int32_t flags;
        D3DFORMAT format;
        int levels;
        D3DPOOL pool;
    };
    // A TGA gets one level unless TEXLOAD_MIPMAPS asks for a chain: 64 gives 7 levels (64, 32, 16,
    // 8, 4, 2, 1). For 8192 x 2 the count is 12, though a chain from 8192 down to 1 would have 14.
    // A DDS keeps the count in its file, so the flag adds none to sys.dds. When both pool flags
    // are given, TEXLOAD_DEFAULTPOOL wins over TEXLOAD_MANAGED.
    const Case cases[] = {
        {"t32.tga", texturetest::MakeTga(16, 16, 32), 0, D3DFMT_A8R8G8B8, 1, D3DPOOL_DEFAULT},
        {"t24.tga", texturetest::MakeTga(16, 16, 24), TEXLOAD_MANAGED, D3DFMT_X8R8G8B8, 1, D3DPOOL_MANAGED},
        {"tmip.tga", texturetest::MakeTga(64, 64, 32), TEXLOAD_MIPMAPS, D3DFMT_A8R8G8B8, 7, D3DPOOL_DEFAULT},
        {"big.tga", texturetest::MakeTga(8192, 2, 32), TEXLOAD_MIPMAPS, D3DFMT_A8R8G8B8, 12, D3DPOOL_DEFAULT},
        {"d5.dds", texturetest::MakeDds(64, 64, 5), 0, D3DFMT_DXT1, 5, D3DPOOL_DEFAULT},
        {"sys.dds", texturetest::MakeDds(64, 64, 1), TEXLOAD_SYSTEMMEM | TEXLOAD_MIPMAPS, D3DFMT_DXT1, 1,
         D3DPOOL_SYSTEMMEM},
        // Only .dds and .tga names are looked for: a bitmap is found under the .tga name.
        {"bmpdata.tga", texturetest::MakeBmp(16, 8), TEXLOAD_MANAGED | TEXLOAD_DEFAULTPOOL, D3DFMT_X8R8G8B8, 1,
         D3DPOOL_DEFAULT},
        {"bump.tga", texturetest::MakeTga(16, 16, 32), TEXLOAD_BUMPMAP, D3DFMT_V8U8, 1, D3DPOOL_DEFAULT},
        // A DDS is known by its magic even when its width byte reads as a TGA bit count.
        {"w32.dds", texturetest::MakeDds(32, 32, 6), 0, D3DFMT_DXT1, 6, D3DPOOL_DEFAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Put(c.file, c.bytes);
        TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), c.flags);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetFormat(), c.format);
        EXPECT_EQ(texture->GetLevels(), c.levels);
        EXPECT_EQ(texture->GetPool(), c.pool);
        EXPECT_EQ(texture->GetKind(), 1);
        // The flags are stored as the caller gave them, even where the file or another flag
        // overrules them.
        EXPECT_EQ(texture->GetLoadFlags(), c.flags);
    }
}

TEST_F(TextureTest, ReductionHalvesUntilTheCountOrASideOfOne) {
    const std::string path = Put("wide.tga", texturetest::MakeTga(2048, 1024, 32));
    struct Case {
        int drop;
        std::int32_t flags;
        int width;
        int height;
    };
    // Each drop halves both sides until one of them is 1. A drop of 2 takes 2048 x 1024 to 512 x
    // 256; a drop of 20 stops after ten halvings at 2 x 1. TEXLOAD_FULLSIZE ignores the drop.
    for (const Case& c : {Case{0, 0, 2048, 1024}, Case{2, 0, 512, 256}, Case{20, 0, 2, 1},
                          Case{20, TEXLOAD_FULLSIZE, 2048, 1024}}) {
        SCOPED_TRACE(c.drop);
        SetTextureLevelDrop(c.drop);
        // The reference ends with each pass. A texture still held would be found in the registry
        // at its old size, and the new drop would not be tried.
        TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), c.flags);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetWidth(), c.width);
        EXPECT_EQ(texture->GetHeight(), c.height);
    }
}

TEST_F(TextureTest, BmpNamesPreferTheDdsThenTheTga) {
    // At first there is only the TGA. The texture is released before the DDS is added, so the
    // second request loads afresh and must choose the DDS although the TGA is still there. The
    // entry keeps the .bmp name that was asked for, not the name of the file that was read.
    Put("pick.tga", texturetest::MakeTga(8, 8, 32));
    {
        TRefPtr<CTexture> texture = CTexture::GetTexture("Data\\Tex\\pick.bmp", 0);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetFormat(), D3DFMT_A8R8G8B8);
        EXPECT_STREQ(texture->GetName(), "DATA\\TEX\\PICK.BMP");
    }
    Put("pick.dds", texturetest::MakeDds(64, 64, 1));
    TRefPtr<CTexture> texture = CTexture::GetTexture("Data\\Tex\\pick.bmp", 0);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetFormat(), D3DFMT_DXT1);
    EXPECT_STREQ(texture->GetName(), "DATA\\TEX\\PICK.BMP");
}

TEST_F(TextureTest, CubeDdsLoadsAsCubeAndCountsSixFaces) {
    const std::string path = Put("sky.dds", texturetest::MakeDds(64, 64, 7, true));
    TRefPtr<CTexture> cube = CTexture::GetTexture(path.c_str(), 0);
    ASSERT_TRUE(cube);
    // Kind 2 is a cube and 1 a flat texture. Just one of the two device pointers is set, so code
    // that wants a plain texture gets null from a cube.
    EXPECT_EQ(cube->GetKind(), 2);
    EXPECT_NE(cube->GetD3DCubeTexture(), nullptr);
    EXPECT_EQ(cube->GetD3DTexture(), nullptr);
    EXPECT_EQ(cube->GetLevels(), 7);
    // DXT1 64 x 64: 2048 + 512 + 128 + 32 + 8 + 2 + 0, six faces.
    EXPECT_EQ(cube->GetMemorySize(), 6u * 2730u);
}

// Bad files: each is refused with a log line and no texture, and nothing is read beyond the file.
TEST_F(TextureTest, TruncatedOrLyingFilesFailWithALogLine) {
    std::string truncatedTga = texturetest::MakeTga(64, 64, 32);
    // The 18 bytes of the header stay whole and promise 64 x 64 x 4 = 16384 bytes of texels, of
    // which 100 are there.
    truncatedTga.resize(18 + 100);
    std::string lyingTga = texturetest::MakeTga(4, 4, 32);
    // Bytes 12 to 15 hold width and height, low byte first, so FF 3F reads as 0x3FFF. The file has
    // texels for 4 x 4.
    lyingTga[12] = char(0xFF);  // claims 16383 x 16383 texels
    lyingTga[13] = char(0x3F);
    lyingTga[14] = char(0xFF);
    lyingTga[15] = char(0x3F);
    std::string truncatedDds = texturetest::MakeDds(256, 256, 5);
    // A DDS header with its magic takes 128 bytes. The first DXT1 level of 256 x 256 needs 32768
    // more, and 1000 are left.
    truncatedDds.resize(128 + 1000);
    std::string lyingDds = texturetest::MakeDds(64, 64, 1);
    lyingDds[28] = char(0xFF);  // mip count far beyond the data
    lyingDds[8] = char(lyingDds[8] | 0x02);
    std::string lyingBmp = texturetest::MakeBmp(8, 8);
    lyingBmp[18] = char(0xFF);  // width 0x7FFF_FFFF
    lyingBmp[19] = char(0xFF);
    lyingBmp[20] = char(0xFF);
    lyingBmp[21] = char(0x7F);
    struct Case {
        const char* file;
        std::string bytes;
        const char* line;
    };
    // The first two files are refused when the header is examined and get the format line. The cut
    // and lying TGA and DDS files pass that step and fail when their texels are read, so they get
    // the load line.
    const Case cases[] = {
        {"short.tga", std::string(24, 'x'), "Invalid file format: Data\\Tex\\short.tga"},
        {"noise.tga", std::string(64, '\x7F'), "Invalid file format: Data\\Tex\\noise.tga"},
        {"cut.tga", truncatedTga, "Fallo al cargar textura Filename: Data\\Tex\\cut.tga"},
        {"lie.tga", lyingTga, "Fallo al cargar textura Filename: Data\\Tex\\lie.tga"},
        {"cut.dds", truncatedDds, "Fallo al cargar textura Filename: Data\\Tex\\cut.dds"},
        {"lie.dds", lyingDds, "Fallo al cargar textura Filename: Data\\Tex\\lie.dds"},
        {"lie.bmp", lyingBmp, "Fallo al cargar textura Filename: Data\\Tex\\lie.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Put(c.file, c.bytes);
        EXPECT_FALSE(CTexture::GetTexture(path.c_str(), TEXLOAD_MIPMAPS));
        EXPECT_EQ(m_log.Count(c.line), 1u) << m_log.Text();
    }
    // A load that fails part of the way must also give back whatever it made on the device.
    EXPECT_EQ(m_recording->LiveObjects(), 0u);
}

TEST_F(TextureTest, DeviceRefusalIsLoggedByItsCode) {
    const std::string path = Put("refused.tga", texturetest::MakeTga(8, 8, 32));
    // The refusal applies to the next CreateTexture alone, so the last request of the test goes
    // through. A failed load must therefore leave its entry open to another try.
    m_recording->FailNext("CreateTexture", D3DERR_INVALIDCALL);
    EXPECT_FALSE(CTexture::GetTexture(path.c_str(), 0));
    EXPECT_EQ(m_log.Count("--------- Ha fallado la carga de la textura: Error = D3DERR_INVALIDCALL"), 1u);
    EXPECT_EQ(m_log.Count("Fallo al cargar textura Filename: Data\\Tex\\refused.tga "), 1u);
    EXPECT_TRUE(CTexture::GetTexture(path.c_str(), 0));
}

TEST_F(TextureTest, MemorySizeFollowsFormatLevelsAndKind) {
    const TextureDesc descs[] = {
        Desc(256, 256, D3DFMT_DXT1, D3DPOOL_MANAGED, 9, 0),
        Desc(256, 256, D3DFMT_DXT5, D3DPOOL_MANAGED, 1, 0),
        Desc(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, 1, 0),
        Desc(64, 32, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, 7, 0),
        Desc(16, 16, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, 1, D3DUSAGE_RENDERTARGET),
    };
    std::uint32_t total = 0;
    std::vector<TRefPtr<CTexture>> held;
    for (const TextureDesc& desc : descs) {
        TRefPtr<CTexture> texture = CTexture::CreateTexture(desc, nullptr);
        ASSERT_TRUE(texture);
        total += texture->GetMemorySize();
        held.push_back(texture);
    }
    // A level counts as a quarter of the one above it, in whole bytes. DXT1 at 256 x 256 starts
    // with half a byte per texel: 32768 + 8192 + 2048 + 512 + 128 + 32 + 8 + 2 + 0 = 43690. Small
    // levels are not rounded up to whole blocks of 8 bytes.
    EXPECT_EQ(held[0]->GetMemorySize(), 43690u);
    // DXT5 takes one byte per texel, A8R8G8B8 four (64 x 64 x 4 = 16384) and R5G6B5 two (16 x 16 x
    // 2 = 512).
    EXPECT_EQ(held[1]->GetMemorySize(), 65536u);
    EXPECT_EQ(held[2]->GetMemorySize(), 16384u);
    // 64 x 32 x 4 = 8192, then 2048, 512, 128, 32, 8, 2.
    EXPECT_EQ(held[3]->GetMemorySize(), 10922u);
    EXPECT_EQ(held[4]->GetMemorySize(), 512u);
    // The total covers the whole registry, so this holds as long as the textures of this test are
    // the ones alive.
    EXPECT_EQ(CTexture::GetTotalMemory(), total);
    // Unloading drops the device texture while the object stays held, and its size must then count
    // as nothing.
    held[2]->Unload();
    EXPECT_EQ(held[2]->GetMemorySize(), 0u);
}

TEST_F(TextureTest, UnnamedCustomTexturesAreNumberedAndNamedOnesShared) {
    const TextureDesc desc = Desc(32, 16, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, 1, D3DUSAGE_RENDERTARGET);
    TRefPtr<CTexture> a = CTexture::CreateTexture(desc, nullptr);
    TRefPtr<CTexture> b = CTexture::CreateTexture(desc, nullptr);
    ASSERT_TRUE(a && b);
    // Each unnamed texture gets a new number, so two of them with the same description stay
    // separate objects.
    EXPECT_STREQ(a->GetName(), "CUSTOM_TEXTURE[0]");
    EXPECT_STREQ(b->GetName(), "CUSTOM_TEXTURE[1]");
    EXPECT_TRUE(a->IsCustom());
    EXPECT_EQ(a->GetLoadFlags(), TEXLOAD_FULLSIZE);
    TRefPtr<CTexture> named = CTexture::CreateTexture(desc, "rt_Main");
    // When the name is already there, the description is not looked at: this asks for 8 x 8 and
    // gets the 32-wide texture unchanged.
    TRefPtr<CTexture> again = CTexture::CreateTexture(Desc(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, 1, 0), "RT_MAIN");
    ASSERT_TRUE(named);
    EXPECT_EQ(named.Get(), again.Get());
    EXPECT_STREQ(named->GetName(), "RT_MAIN");
    EXPECT_EQ(named->GetWidth(), 32);
    // Two numbered entries and RT_MAIN; the second request for that name added none.
    EXPECT_EQ(NewEntries(), 3u);

    const TextureDesc managedDynamic = Desc(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, 1, D3DUSAGE_DYNAMIC);
    TRefPtr<CTexture> dynamic = CTexture::CreateTexture(managedDynamic, nullptr);
    ASSERT_TRUE(dynamic);
    // A dynamic texture in the default pool is marked TEXLOAD_MANAGED, while the render target
    // above was marked TEXLOAD_FULLSIZE alone. The flags therefore do not tell the pool; GetPool
    // does.
    EXPECT_EQ(dynamic->GetLoadFlags(), TEXLOAD_FULLSIZE | TEXLOAD_MANAGED);
}

TEST_F(TextureTest, FailedCustomCreationReturnsNone) {
    const TextureDesc desc = Desc(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 1, 0);
    m_recording->FailNext("CreateTexture", D3DERR_INVALIDCALL);
    EXPECT_FALSE(CTexture::CreateTexture(desc, "FAILS"));
    // The name was entered before the device refused. As with a missing file, the entry stays
    // without a texture.
    EXPECT_EQ(NewEntries(), 1u);  // the looked-up name only
    EXPECT_TRUE(CTexture::CreateTexture(desc, nullptr));
    // Custom textures are flat: a description that asks for kind 2 is turned down.
    TextureDesc cube = desc;
    cube.kind = 2;
    EXPECT_FALSE(CTexture::CreateTexture(cube, nullptr));
    // Default-pool render targets refused for want of memory, with nothing to move, also give none.
    m_recording->FailNext("CreateTexture", D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_FALSE(CTexture::CreateTexture(Desc(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, 1, D3DUSAGE_RENDERTARGET),
                                         "RT_REFUSED"));
}

TEST_F(TextureTest, DeviceResetRestoresRenderTargetsWithTheirNamesAndSizes) {
    const std::string managedPath = Put("keep.tga", texturetest::MakeTga(16, 16, 32));
    const std::string defaultPath = Put("lose.tga", texturetest::MakeTga(8, 8, 32));
    // Four cases meet one reset: a named and an unnamed render target, a managed texture, and a
    // file texture in the default pool.
    TRefPtr<CTexture> target =
        CTexture::CreateTexture(Desc(128, 64, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, 1, D3DUSAGE_RENDERTARGET), "RT_SCENE");
    TRefPtr<CTexture> unnamed =
        CTexture::CreateTexture(Desc(32, 32, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, 1, D3DUSAGE_RENDERTARGET), nullptr);
    TRefPtr<CTexture> managed = CTexture::GetTexture(managedPath.c_str(), TEXLOAD_MANAGED);
    TRefPtr<CTexture> loaded = CTexture::GetTexture(defaultPath.c_str(), 0);
    ASSERT_TRUE(target && unnamed && managed && loaded);
    IDirect3DTexture9* managedDevice = managed->GetD3DTexture();
    const std::size_t entries = NewEntries();

    // Direct3D 9 refuses a Reset while default-pool resources are alive, so these have to be
    // released first. The managed texture is left alone, as that pool survives the reset.
    EXPECT_EQ(CTexture::ReleaseDeviceResources(), 0);
    EXPECT_EQ(target->GetState(), TEXTURESTATE_LOST);
    EXPECT_EQ(unnamed->GetState(), TEXTURESTATE_LOST);
    EXPECT_EQ(loaded->GetState(), TEXTURESTATE_LOST);
    EXPECT_EQ(managed->GetState(), TEXTURESTATE_READY);
    EXPECT_EQ(target->GetD3DTexture(), nullptr);
    // Checked before Reset, so a resource that was missed shows up here and not just as a failed
    // call.
    EXPECT_EQ(m_recording->ResetBlockers().size(), 0u);
    ASSERT_EQ(m_device->Reset(&m_params), D3D_OK);

    // The file texture is read again by its name, while the render targets are made anew from the
    // size, format and usage kept in the object. Holders keep the same CTexture pointers
    // throughout; device pointers fetched before the reset are no longer good for default-pool
    // textures.
    EXPECT_EQ(CTexture::RestoreDeviceResources(), 0);
    for (CTexture* texture : {target.Get(), unnamed.Get(), loaded.Get(), managed.Get()})
        EXPECT_EQ(texture->GetState(), TEXTURESTATE_READY);
    EXPECT_STREQ(target->GetName(), "RT_SCENE");
    EXPECT_EQ(target->GetWidth(), 128);
    EXPECT_EQ(target->GetHeight(), 64);
    EXPECT_EQ(target->GetUsage(), D3DUSAGE_RENDERTARGET);
    EXPECT_STREQ(unnamed->GetName(), "CUSTOM_TEXTURE[0]");
    EXPECT_EQ(unnamed->GetWidth(), 32);
    EXPECT_STREQ(loaded->GetName(), "DATA\\TEX\\LOSE.TGA");
    // The same device pointer as before the reset: the managed texture was not loaded a second
    // time.
    EXPECT_EQ(managed->GetD3DTexture(), managedDevice);
    EXPECT_EQ(NewEntries(), entries);
    // An empty description is enough here, because the name is found. It also shows that the
    // restored target is still the one registered under that name.
    EXPECT_EQ(CTexture::CreateTexture(TextureDesc{}, "rt_scene").Get(), target.Get());
    EXPECT_TRUE(target->SetAsRenderTarget(nullptr));
    // A texture made without render-target usage is refused as a target.
    EXPECT_FALSE(loaded->SetAsRenderTarget(nullptr));
}

TEST_F(TextureTest, FreeMemoryMovesDefaultPoolTexturesToTheManagedPool) {
    const std::string a = Put("fa.tga", texturetest::MakeTga(8, 8, 32));
    const std::string b = Put("fb.tga", texturetest::MakeTga(8, 8, 32));
    TRefPtr<CTexture> first = CTexture::GetTexture(a.c_str(), 0);
    TRefPtr<CTexture> second = CTexture::GetTexture(b.c_str(), 0);
    TRefPtr<CTexture> target =
        CTexture::CreateTexture(Desc(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, 1, D3DUSAGE_RENDERTARGET), nullptr);
    ASSERT_TRUE(first && second && target);
    // Each call moves a single texture to the managed pool, so a caller short of memory can try
    // again after each one. The flags become TEXLOAD_MANAGED along with the pool.
    EXPECT_EQ(CTexture::FreeMemory(), S_OK);
    EXPECT_EQ(first->GetPool(), D3DPOOL_MANAGED);
    EXPECT_EQ(first->GetState(), TEXTURESTATE_READY);
    EXPECT_EQ(first->GetLoadFlags(), TEXLOAD_MANAGED);
    EXPECT_EQ(second->GetPool(), D3DPOOL_DEFAULT);
    EXPECT_EQ(CTexture::FreeMemory(), S_OK);
    EXPECT_EQ(second->GetPool(), D3DPOOL_MANAGED);
    // Only the render target is left in the default pool. Direct3D 9 does not allow render targets
    // in the managed pool, so there is nothing more to move and the call fails.
    EXPECT_EQ(CTexture::FreeMemory(), E_FAIL);
    EXPECT_EQ(target->GetPool(), D3DPOOL_DEFAULT);
    // Two lines for three calls: the one that found nothing to move does not log.
    EXPECT_EQ(m_log.Count("Liberando memoria de texturas.Memoria actual:0"), 2u);
}

TEST_F(TextureTest, LockUnlockAndReleasedTextures) {
    const std::string path = Put("lock.tga", texturetest::MakeTga(4, 4, 32));
    TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), TEXLOAD_MANAGED);
    ASSERT_TRUE(texture);
    D3DLOCKED_RECT locked{};
    // Locks are strictly paired: Unlock without a Lock fails, and so does a second Lock while the
    // level is held.
    EXPECT_FALSE(texture->Unlock());
    ASSERT_TRUE(texture->Lock(0, locked));
    EXPECT_NE(locked.pBits, nullptr);
    // Texel (1, 2): B = 1, G = 2, R = 0x40, A = 0x80.
    const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + 2 * locked.Pitch;
    EXPECT_EQ(row[4], 1);
    EXPECT_EQ(row[5], 2);
    EXPECT_EQ(row[6], 0x40);
    EXPECT_EQ(row[7], 0x80);
    EXPECT_FALSE(texture->Lock(0, locked));
    EXPECT_TRUE(texture->Unlock());
    EXPECT_FALSE(texture->Unlock());

    texture->Bind(3);
    EXPECT_EQ(m_recording->State().textures[3], texture->GetD3DTexture());
    // Unload frees the device texture but leaves the object registered and held. Bind then sets
    // the stage to null and does not load the texture again.
    texture->Unload();
    EXPECT_EQ(texture->GetState(), TEXTURESTATE_RELEASED);
    texture->Bind(3);
    EXPECT_EQ(m_recording->State().textures[3], nullptr);
    EXPECT_EQ(texture->GetState(), TEXTURESTATE_RELEASED);
    // Asking for the name again is what brings it back, into the same object, so older holders see
    // it ready as well.
    TRefPtr<CTexture> again = CTexture::GetTexture(path.c_str(), TEXLOAD_MANAGED);
    EXPECT_EQ(again.Get(), texture.Get());
    EXPECT_EQ(texture->GetState(), TEXTURESTATE_READY);
    // In wireframe mode Bind clears the stage even for a ready texture. The switch is shared by
    // all textures, so it is put back before anything is checked.
    CTexture::SetWireframe(true);
    texture->Bind(3);
    CTexture::SetWireframe(false);
    EXPECT_EQ(m_recording->State().textures[3], nullptr);
}

TEST_F(TextureTest, ReportsListTexturesAndCountEmptyEntries) {
    const std::string path = Put("rep.tga", texturetest::MakeTga(32, 32, 32));
    TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), 0);
    ASSERT_TRUE(texture);
    EXPECT_FALSE(CTexture::GetTexture("Data\\Tex\\absent.tga", 0));
    // The returned count includes the empty entry of the missing file, while the list names real
    // textures only. 32 x 32 x 4 = 4096 bytes are written as 4.0 KB.
    const std::size_t entries = CTexture::ReportMemory();
    EXPECT_EQ(entries, CTexture::GetRegistrySize());
    EXPECT_EQ(m_log.Count("Ocupacion de texturas"), 1u);
    EXPECT_EQ(m_log.Count("4.0 KB    DATA\\TEX\\REP.TGA"), 1u) << m_log.Text();
    EXPECT_EQ(m_log.Count("ABSENT"), 0u);
    EXPECT_EQ(m_log.Count("TOTALS: "), 1u);

    // With the first argument false nothing is counted, although a texture is alive.
    EXPECT_EQ(CTexture::ReportRemaining(false, false), 0);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // This call also unloads what it finds. The texture is released afterwards even though this
    // test still holds it, and the next report counts none.
    EXPECT_EQ(CTexture::ReportRemaining(true, true), 1);
    // The per-texture lines go to the log only (the count may raise a message box).
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("REP.TGA"), std::string::npos);
    EXPECT_EQ(m_log.Count("1 remaining textures:"), 1u);
    EXPECT_EQ(m_log.Count("DATA\\TEX\\REP.TGA pool:D3DPOOL_DEFAULT state:"), 1u);
    EXPECT_EQ(m_log.Count("RemainingTexture:DATA\\TEX\\REP.TGARefCount:1"), 1u) << m_log.Text();
    EXPECT_EQ(texture->GetState(), TEXTURESTATE_RELEASED);
    EXPECT_EQ(CTexture::ReportRemaining(true, false), 0);
}

TEST_F(TextureTest, SniffReadsTheHeaderOfEachKind) {
    // A GIF has 13 bytes of header and then, here, room for a 768-byte colour table, which puts
    // the image block at 781. Its width lies at 786 and its height at 788, so the bytes set below
    // give 32 x 16.
    std::string gif = "GIF89a" + std::string(800, '\0');
    gif[786] = 0x20;
    gif[788] = 0x10;
    // The 26-byte footer of a newer TGA: eight bytes of offsets, the signature with its full stop,
    // and a closing zero.
    std::string tga2 = texturetest::MakeTga(4, 2, 24) + std::string(8, '\0') + "TRUEVISION-XFILE." + '\0';
    tga2[16] = 5;  // a bit count only the footer makes acceptable
    std::string dds = texturetest::MakeDds(64, 128, 3, false);
    std::string cube = texturetest::MakeDds(64, 64, 1, true);
    struct Case {
        const char* file;
        std::string bytes;
        bool ok;
        ImageFileInfo info;
    };
    // The kinds are 1 for GIF, 2 for TGA, 3 for BMP and 4 for DDS. SaveToFile uses the same
    // numbers.
    const Case cases[] = {
        {"g.gif", gif, true, {1, 32, 16, 8, 1, 0}},
        {"t.tga", tga2, true, {2, 4, 2, 5, 1, 0}},
        {"b.bmp", texturetest::MakeBmp(12, 6), true, {3, 12, 6, 24, 1, 0}},
        {"d.dds", dds, true, {4, 64, 128, 24, 3, 0}},
        {"c.dds", cube, true, {4, 64, 64, 24, 1, 1}},
        {"s.bin", std::string(24, 'x'), false, {}},
        {"n.bin", std::string(40, '\x7F'), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Put(c.file, c.bytes);
        CFastFile file;
        ASSERT_TRUE(file.Open(nullptr, path.c_str(), 0));
        ImageFileInfo info;
        EXPECT_EQ(CTexture::SniffImageFile(file, &info), c.ok);
        // Sniffing puts the file back at its start, for a refused file too, so whoever reads next
        // begins at the first byte.
        EXPECT_EQ(file.Tell(), 0);
        if (!c.ok) continue;
        EXPECT_EQ(info.kind, c.info.kind);
        EXPECT_EQ(info.width, c.info.width);
        EXPECT_EQ(info.height, c.info.height);
        EXPECT_EQ(info.bitsPerPixel, c.info.bitsPerPixel);
        EXPECT_EQ(info.mipLevels, c.info.mipLevels);
        EXPECT_EQ(info.cube, c.info.cube);
    }
}

TEST_F(TextureTest, SaveToFileWritesBmpAndDdsOnly) {
    const std::string path = Put("save.tga", texturetest::MakeTga(4, 4, 32));
    TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), TEXLOAD_MANAGED);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->SaveToFile(3, "Data\\Tex\\out.bmp"));
    EXPECT_TRUE(texture->SaveToFile(4, "Data\\Tex\\out.dds"));
    EXPECT_FALSE(texture->SaveToFile(2, "Data\\Tex\\out.tga"));
    for (const char* file : {"out.bmp", "out.dds"}) {
        SCOPED_TRACE(file);
        const std::string bytes = testsupport::ReadFile(m_log.Dir() / "Data" / "Tex" / file);
        Platform::ImageData image;
        ASSERT_EQ(Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image), Platform::ImageResult::Ok);
        ASSERT_EQ(image.width, 4u);
        const auto& level = image.Level(0, 0);
        // Texel (1, 2) again: two rows down and 4 bytes in, holding blue 1, green 2 and red 0x40.
        // A picture written upside down would give another green.
        EXPECT_EQ(level.bytes[2 * level.rowPitch + 4], 1);
        EXPECT_EQ(level.bytes[2 * level.rowPitch + 5], 2);
        EXPECT_EQ(level.bytes[2 * level.rowPitch + 6], 0x40);
    }
    // A kind that cannot be written must be refused before a file is opened, so no empty one is
    // left behind.
    EXPECT_FALSE(std::filesystem::exists(m_log.Dir() / "Data" / "Tex" / "out.tga"));
}

TEST_F(TextureTest, ReadPixelsScalesTheLevelToTheAskedSize) {
    const std::string path = Put("read.tga", texturetest::MakeTga(8, 8, 32));
    TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), TEXLOAD_MANAGED);
    ASSERT_TRUE(texture);
    // The caller's buffer has 4 bytes per texel and no padding between rows, whatever the pitch of
    // the texture. Without a size the whole level is written, so the buffer must hold all of it.
    std::vector<std::uint8_t> full(8 * 8 * 4), half(4 * 4 * 4);
    ASSERT_TRUE(texture->ReadPixels(0, full.data()));
    // The test picture stores x in blue and y in green, so texel (5, 3) must read 5 and 3.
    EXPECT_EQ(full[(3 * 8 + 5) * 4 + 0], 5);
    EXPECT_EQ(full[(3 * 8 + 5) * 4 + 1], 3);
    ASSERT_TRUE(texture->ReadPixels(0, half.data(), 4, 4));
    // Point sampling of a 2:1 reduction takes the odd texels.
    EXPECT_EQ(half[(1 * 4 + 2) * 4 + 0] % 2, 1);
}

TEST_F(TextureTest, BlitToBackBufferClipsToTheScreen) {
    const std::string path = Put("blit.tga", texturetest::MakeTga(16, 16, 32));
    TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), 0);
    ASSERT_TRUE(texture);
    m_recording->ClearCalls();
    // The 16 x 16 picture sticks out by 4 rows at the top and, on a screen 640 wide, by 8 columns
    // on the right. The source loses the same parts, leaving 8 x 12 texels at their own size;
    // clipping just one rectangle would stretch the picture.
    EXPECT_TRUE(texture->BlitToBackBuffer(POINT{632, -4}, 0));
    const std::vector<std::string> calls = m_recording->CallLines("StretchRect");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("(0,4,8,16)"), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("(632,0,640,12)"), std::string::npos) << calls[0];
}

TEST_F(TextureTest, NormalMapConversionMovesRedToAlphaAsDxt5) {
    const std::string source = Put("normal.tga", texturetest::MakeTga(8, 8, 32));
    CTexture::ConvertNormalMapToDXT5(m_device, source.c_str(), "Data\\Tex\\normal_dxt5.dds");
    const std::string bytes = testsupport::ReadFile(m_log.Dir() / "Data" / "Tex" / "normal_dxt5.dds");
    Platform::ImageData image;
    ASSERT_EQ(Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image), Platform::ImageResult::Ok);
    EXPECT_EQ(image.format, Platform::ImageFormat::DXT5);
    Platform::ImageData decoded;
    ASSERT_EQ(Platform::DecodeDxt(image, decoded), Platform::ImageResult::Ok);
    const auto& texel = decoded.Level(0, 0).bytes;
    // DXT5 is lossy, so the values are compared with a margin. Red was 0x40 in the source.
    EXPECT_NEAR(texel[3], 0x40, 2);  // alpha from red
    EXPECT_LE(texel[2], 8);           // red cleared
    // No extra file under the output name with .BMP added may remain.
    EXPECT_FALSE(std::filesystem::exists(m_log.Dir() / "Data" / "Tex" / "normal_dxt5.dds.BMP"));
}

// A fresh manager with its tables, as a data-file object's construction makes them (the texture
// code's data-file object lives for the whole process).
void ResetDataFiles() {
    // The old manager is deleted first, so the next GetInstancePtr makes a new one. The path cache
    // goes as well, since it may still know the folder of an earlier test.
    CDataFileManager::GetInstancePtr()->Release();
    CDataFileManager::DeleteInstance();
    ClearLoosePathCache();
    CDataFileManager* manager = CDataFileManager::GetInstancePtr();
    manager->Reserve(CDataFileManager::SLOT_COUNT, CDataFileManager::BUFFER_COUNT);
    manager->BuildPackList();
}

TEST_F(TextureTest, PackTexturesRememberTheirPackForReloads) {
    ResetDataFiles();
    std::filesystem::create_directories(m_log.Dir() / "data_files");
    testsupport::WriteFile(m_log.Dir() / "data_files" / "tables.dat",
                           datatest::MakeDat({{"TEX\\PACKED.DDS", texturetest::MakeDds(64, 64, 3)},
                                              {"TEX\\BROKEN.TGA", std::string(40, '\x7F')}}));
    ClearLoosePathCache();
    CDataFile& data = CTexture::GetDataFile();
    // Slot 15 is the one that reads tables.dat. While it is selected, names are looked for inside
    // the pack, and .bmp finds the packed DDS as it would find a loose one.
    ASSERT_TRUE(data.SelectPack(15));
    TRefPtr<CTexture> texture = CTexture::GetTexture("Tex\\packed.bmp", TEXLOAD_MANAGED);
    EXPECT_FALSE(CTexture::GetTexture("Tex\\broken.tga", 0));
    EXPECT_FALSE(CTexture::GetTexture("Tex\\absent.tga", 0));
    // Closed on purpose: from here on, the slot number stored in the texture is all that leads
    // back to the pack.
    data.Close();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetPackSlot(), 15);
    EXPECT_EQ(texture->GetFormat(), D3DFMT_DXT1);
    EXPECT_EQ(texture->GetLevels(), 3);
    EXPECT_EQ(m_log.Count("Invalid file format: Tex\\broken.tga"), 1u);
    // A file missing from the pack ends the load without a texture line of its own.
    EXPECT_EQ(m_log.Count("File not found"), 0u);
    EXPECT_EQ(m_log.Count("Fallo al cargar textura"), 0u);

    texture->Unload();
    // The reload opens the remembered slot by itself and closes it again, so a caller's own
    // selection of packs is not left changed.
    TRefPtr<CTexture> again = CTexture::GetTexture("TEX\\PACKED.BMP", TEXLOAD_MANAGED);
    EXPECT_EQ(again.Get(), texture.Get());
    EXPECT_EQ(texture->GetState(), TEXTURESTATE_READY);
    EXPECT_FALSE(data.IsOpen());
    // The textures go and the data file is closed before the manager behind them is replaced.
    texture = nullptr;
    again = nullptr;
    data.CloseIfOpen();
    ResetDataFiles();
}

TEST_F(TextureTest, OutOfVideoMemoryMovesLoadedTexturesAndFallsBackToManaged) {
    // The video memory limit has to be set before a device is made, so the fixture's device is
    // given up and another is built under the new limit.
    CTexture::SetDevice(nullptr);
    m_device->Release();
    m_d3d->Release();
    // One 32 x 32 texture of 4 bytes per texel takes 4096 bytes; two would need 8192.
    Platform::RecordingDefaults().videoMemory = 6000;  // room for one 32 x 32 texture
    MakeDevice();
    const std::string a = Put("vma.tga", texturetest::MakeTga(32, 32, 32));
    const std::string b = Put("vmb.tga", texturetest::MakeTga(32, 32, 32));
    TRefPtr<CTexture> first = CTexture::GetTexture(a.c_str(), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetPool(), D3DPOOL_DEFAULT);
    // This load is refused for want of memory, which moves the first texture to the managed pool.
    // The second ends up there too, and the caller gets a good texture with no failure logged.
    TRefPtr<CTexture> second = CTexture::GetTexture(b.c_str(), 0);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->GetPool(), D3DPOOL_MANAGED);
    EXPECT_EQ(first->GetState(), TEXTURESTATE_READY);
    EXPECT_EQ(second->GetPool(), D3DPOOL_MANAGED);
    EXPECT_EQ(m_log.Count("Liberando memoria de texturas."), 1u);
    EXPECT_EQ(m_log.Count("Fallo al cargar textura"), 0u);
}

TEST_F(TextureTest, FileExistsLooksWhereALoadWouldReadAndWritesNothing) {
    ResetDataFiles();
    Put("loose.tga", texturetest::MakeTga(4, 4, 24));
    std::filesystem::create_directories(m_log.Dir() / "data_files");
    testsupport::WriteFile(m_log.Dir() / "data_files" / "tables.dat",
                           datatest::MakeDat({{"TEX\\PACKED.DDS", texturetest::MakeDds(64, 64, 3)}}));
    ClearLoosePathCache();
    // Without a selected pack: the loose files, under either picture ending.
    EXPECT_TRUE(CTexture::FileExists("Data\\Tex\\loose.tga"));
    // The ending asked for does not matter, as a load would try both, and neither does the case.
    EXPECT_TRUE(CTexture::FileExists("DATA\\TEX\\LOOSE.dds"));
    EXPECT_FALSE(CTexture::FileExists("Data\\Tex\\loose_n.tga"));
    EXPECT_FALSE(CTexture::FileExists("Tex\\packed.tga"));
    EXPECT_FALSE(CTexture::FileExists(nullptr));
    // With a pack selected: that pack, as the load then reads only from it.
    CDataFile& data = CTexture::GetDataFile();
    ASSERT_TRUE(data.SelectPack(15));
    EXPECT_TRUE(CTexture::FileExists("Tex\\packed.tga"));
    EXPECT_FALSE(CTexture::FileExists("Tex\\packed_n.tga"));
    // The loose file is still on disk, but with a pack selected a load would not look there, so
    // the answer is no.
    EXPECT_FALSE(CTexture::FileExists("Data\\Tex\\loose.tga"));
    // A texture already loaded is there whatever the selection.
    data.Close();
    TRefPtr<CTexture> loose = CTexture::GetTexture("Data\\Tex\\loose.tga", 0);
    ASSERT_TRUE(loose);
    ASSERT_TRUE(data.SelectPack(15));
    EXPECT_TRUE(CTexture::FileExists("Data\\Tex\\loose.tga"));
    data.Close();
    // The question may be asked about optional files, so a missing one must not fill the log.
    EXPECT_EQ(m_log.Count("not found"), 0u);
    EXPECT_EQ(m_log.Count("no encontrado"), 0u);
}

TEST_F(TextureTest, AMissingTextureIsRememberedUntilTheGameWritesAFile) {
    ResetDataFiles();
    Put("other.tga", texturetest::MakeTga(4, 4, 24));
    // This first question, answered with no, is what gets remembered; the checks below depend on
    // it coming before the file is written.
    EXPECT_FALSE(CTexture::FileExists("Data\\Tex\\late_n.tga"));
    // Put there behind the game's back: the answer stands, the folder is not asked again.
    testsupport::WriteFile(m_log.Dir() / "Data" / "Tex" / "late_n.tga", texturetest::MakeTga(4, 4, 24));
    EXPECT_FALSE(CTexture::FileExists("Data\\Tex\\late_n.tga"));
    EXPECT_FALSE(CTexture::FileExists("DATA\\TEX\\LATE_N.TGA")) << "the same name in capitals";
    // The game writing any file of its folder makes it look again.
    std::string target;
    // Resolving a path for writing is enough to drop the remembered answers. The file itself is
    // not written here, and its name has nothing to do with late_n.
    ASSERT_TRUE(ResolveLoosePathForWrite("Data\\Tex\\written.tga", &target));
    EXPECT_TRUE(CTexture::FileExists("Data\\Tex\\late_n.tga"));
    EXPECT_TRUE(CTexture::FileExists("Data\\Tex\\other.tga"));
}

TEST_F(TextureTest, AMissingTextureIsLookedForAgainWhenThePacksChange) {
    ResetDataFiles();
    std::filesystem::create_directories(m_log.Dir() / "data_files");
    testsupport::WriteFile(m_log.Dir() / "data_files" / "tables.dat",
                           datatest::MakeDat({{"TEX\\PACKED.DDS", texturetest::MakeDds(64, 64, 3)}}));
    ClearLoosePathCache();
    CDataFile& data = CTexture::GetDataFile();
    ASSERT_TRUE(data.SelectPack(15));
    EXPECT_TRUE(CTexture::FileExists("Tex\\packed.tga"));
    // A missing name is remembered for the place it was looked for in: here slot 15, later the
    // loose tree.
    EXPECT_FALSE(CTexture::FileExists("Tex\\packed_s.tga"));
    // Missing in the pack says nothing of the loose tree, and the other way round.
    data.Close();
    // The same base name now exists as a loose file, so the two places must give different
    // answers.
    Put("Packed_s.tga", texturetest::MakeTga(4, 4, 24));
    EXPECT_TRUE(CTexture::FileExists("Data\\Tex\\packed_s.tga"));
    ASSERT_TRUE(data.SelectPack(15));
    EXPECT_FALSE(CTexture::FileExists("Tex\\packed_s.tga"));
    // The slot's listing changes: the name is looked for in it again.
    T_PackEntry packed, specular;
    packed.name = packed.stored = "TEX\\PACKED.DDS";
    specular.name = specular.stored = "TEX\\PACKED_S.DDS";
    // Any size will do, as the question is answered from the listing and the data is not read.
    packed.size = specular.size = 16;
    packed.readable = specular.readable = true;
    // Replacing the listing of a slot must drop what was remembered as missing in it, or the new
    // entry would stay hidden.
    CDataFileManager::GetInstancePtr()->SetEntries(15, {packed, specular});
    EXPECT_TRUE(CTexture::FileExists("Tex\\packed_s.tga"));
    data.Close();
}

namespace {

// A texture holder made before the registry's first use, as the grass state is: at exit it is
// destroyed after the registry would be. The check runs after the holder is gone.
TRefPtr<CTexture>& ExitHolder() {
    static TRefPtr<CTexture> held;
    return held;
}
bool g_checkAtExit = false;  // only in the test's own child process
// Runs during static initialisation. Exit handlers and destructors of statics run in reverse
// order, so registering the handler before the holder is made puts the check after the holder's
// destructor. Swapping the two steps would check too early and pass without testing anything.
const bool g_exitHolderMade = [] {
    std::atexit([] {
        if (g_checkAtExit && LowFragMemManager::GetInstancePtr()->GetRejectedReleaseCount() != 0) std::_Exit(4);
    });
    ExitHolder();
    return true;
}();

}  // namespace

TEST_F(TextureTest, ATextureHeldByAStaticIsReleasedCleanlyAtExit) {
    ASSERT_TRUE(g_exitHolderMade);
    const std::string path = Put("exit.tga", texturetest::MakeTga(4, 4, 32));
    // In this style the child starts the program anew, so its statics are set up again in the
    // order that the test relies on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child tells its results apart by exit code: 3 when the texture did not load, 4 when the
    // memory manager turned down a release, and 0 when the holder went in good order. It has to
    // leave through std::exit, since std::_Exit runs neither the destructors nor the handler.
    EXPECT_EXIT(
        {
            g_checkAtExit = true;
            ExitHolder() = CTexture::GetTexture(path.c_str(), 0);
            if (!ExitHolder()) std::_Exit(3);
            std::error_code ec;
            std::filesystem::remove_all(m_log.Dir(), ec);  // the fixture's tear-down does not run
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
