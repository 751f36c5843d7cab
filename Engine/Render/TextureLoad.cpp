// How a CTexture gets its device texture (image files from the selected pack or loose, custom
// descriptions), the moves to the managed pool when video memory runs out, the release/restore
// pair around a device reset, and the diagnostic reports.
#include "Engine/Render/Texture.h"

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/FileGenerations.h"
#include "Comun/FastFile.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/TextureImage.h"
#include "Engine/Render/Video.h"
#include "Platform/Win32/Win32.h"
#include "Services/Log.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Feeds the generated names in CreateCustom, which are also registry keys. After
// ResetCustomCounter the numbering starts again at CUSTOM_TEXTURE[0], and a new texture with a
// name still in the registry takes over that entry.
int g_customCounter = 0;

void LogLine(const char* text) { C_Log::GetInstancePtr()->LogNormal(1, "%s", text); }

// Seek and read over the two file kinds the sniffer accepts.
template <class File>
bool ReadAt(File& file, std::int32_t offset, void* out, std::int32_t count) {
    // The count is taken from the size instead of being added to the offset, so a large offset
    // read from a header cannot overflow the sum. With a 25-byte file, offset 0 and count 25 pass,
    // while offset 1 and count 25 fail.
    if (offset < 0 || count < 0 || offset > file.GetSize() - count) return false;
    return file.Seek(offset, SEEK_SET) && file.Read(out, count);
}

// Little-endian reads built byte by byte, so the pointer needs no alignment: the bytes 34 12 (hex)
// give 0x1234.
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Recognises GIF, BMP, DDS and TGA from header bytes alone and fills info with kind 1, 3, 4 or 2.
// A null info, a closed file or one under 25 bytes returns before info is touched; later failures
// set kind to 0. Past those first checks the exits go through done, which rewinds the file, and
// Load counts on that when it reads the loose file from its start.
template <class File>
bool Sniff(File& file, ImageFileInfo* info) {
    if (!info || !file.IsOpen()) return false;
    const std::int32_t size = file.GetSize();
    if (size < 25) return false;
    auto done = [&](bool result) {
        file.Seek(0, SEEK_SET);
        if (!result) info->kind = 0;
        return result;
    };
    std::uint8_t head[32] = {};
    if (!ReadAt(file, 0, head, 25)) return done(false);

    if (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0) {
        std::uint8_t sizes[4];
        // Width and height are the four bytes at offset 786, so a GIF shorter than 790 bytes is
        // rejected even when its magic is right.
        if (!ReadAt(file, 6 + 780, sizes, 4)) return done(false);
        *info = ImageFileInfo{1, U16(sizes), U16(sizes + 2), 8, 1, 0};
        return done(true);
    }
    // Formats with a magic come first: a DDS must never be guessed to be a TGA from its width byte.
    if (head[0] == 'B' && head[1] == 'M') {
        std::uint8_t fields[12];
        // The block starts at file offset 18: width at 18, height at 22 and, ten bytes in, the bit
        // count at 28. Sizes are cut to 16 bits.
        if (!ReadAt(file, 18, fields, 12)) return done(false);
        *info = ImageFileInfo{3, std::uint16_t(U32(fields)), std::uint16_t(U32(fields + 4)),
                              std::uint8_t(U16(fields + 10)), 1, 0};
        return done(true);
    }
    if (std::memcmp(head, "DDS ", 4) == 0) {
        std::uint8_t header[124];
        if (!ReadAt(file, 4, header, 124)) return done(false);
        // Offsets here count from after the four magic bytes. Flag 0x20000 says that the mip count
        // field is valid; without it the file counts as having one level. Bit 0x200 of caps2 marks
        // a cube map. The 24 bits reported are nominal, since Load picks the format of a DDS
        // without looking at them.
        const std::uint32_t flags = U32(header + 4);
        const std::uint32_t caps2 = U32(header + 108);
        const std::int32_t mips = (flags & 0x20000) ? std::int32_t(U32(header + 24)) : 1;
        *info = ImageFileInfo{4, std::uint16_t(U32(header + 12)), std::uint16_t(U32(header + 8)), 24,
                              mips, std::uint8_t((caps2 & 0x200) ? 1 : 0)};
        return done(true);
    }
    // TGA has no magic at its start, but newer files carry a signature in their footer. The ten
    // letters are looked for at offsets 0 to 8 of the last 18 bytes, so slightly shifted footers
    // match too.
    std::uint8_t tail[18] = {};
    if (size >= 18 && ReadAt(file, size - 18, tail, 18)) {
        static const char kMark[] = "TRUEVISION";
        for (int at = 0; at + 10 <= 18; ++at) {
            if (std::memcmp(tail + at, kMark, 10) == 0) {
                *info = ImageFileInfo{2, U16(head + 12), U16(head + 14), head[16], 1, 0};
                return done(true);
            }
        }
    }
    // Older TGA files have no footer, so a plausible pixel depth in byte 16, or the start of a
    // run-length coded palette header, is enough. The test is this loose because it comes last;
    // moved up, it would claim files of the other formats.
    const std::uint8_t bits = head[16];
    if (bits == 8 || bits == 16 || bits == 24 || bits == 32 ||
        (head[0] == 0 && head[1] == 1 && head[2] == 9 && head[3] == 0)) {
        *info = ImageFileInfo{2, U16(head + 12), U16(head + 14), bits, 1, 0};
        return done(true);
    }
    return done(false);
}

// Unknown values give an empty string, not null, because the result goes straight to a %s in
// ReportRemaining.
const char* PoolText(std::int32_t pool) {
    switch (pool) {
    case D3DPOOL_DEFAULT: return "D3DPOOL_DEFAULT";
    case D3DPOOL_MANAGED: return "D3DPOOL_MANAGED";
    case D3DPOOL_SYSTEMMEM: return "D3DPOOL_SYSTEMMEM";
    case D3DPOOL_SCRATCH: return "D3DPOOL_SCRATCH";
    default: return "";
    }
}

const char* StateText(std::int32_t state) {
    switch (state) {
    case TEXTURESTATE_FREE: return "TEXTURESTATE_FREE";
    case TEXTURESTATE_READY: return "TEXTURESTATE_READY";
    case TEXTURESTATE_LOST: return "TEXTURESTATE_LOST";
    default: return "";
    }
}

// Available texture memory in megabytes.
unsigned AvailableMegas(IDirect3DDevice9* device) {
    // Whole megabytes, rounded down; 0 when there is no device.
    return device ? device->GetAvailableTextureMem() / (1024u * 1024u) : 0u;
}

}  // namespace

// One pack reader shared by the whole class, built on first use. Which pack it has open is global
// state: FileExists and Load search whatever is selected, so code that switches packs for its own
// needs has to put the earlier choice back, as Reload does.
CDataFile& CTexture::GetDataFile() {
    static CDataFile file;
    return file;
}

namespace {

// Texture names FileExists found under neither ending, with the pack selected then. Models ask for
// the same absent specular and normal maps for every instance; the answer stays until the game may
// have added a file or the packs change.
struct MissingTextureNames {
    // Both generations start at the largest value, so the first FileExists call sees a difference
    // and takes over the current ones.
    unsigned long long looseGeneration = ~0ull;
    unsigned long long packGeneration = ~0ull;
    std::unordered_set<std::string> names;
};

MissingTextureNames& MissingTextures() {
    static MissingTextureNames missing;
    return missing;
}

}  // namespace

// Answers in order of cost: a live registered texture, then the remembered misses, then real
// lookups for both endings. Only misses are remembered; a file that was found is looked up again
// next time. Names of four characters or fewer are refused because the last three are replaced by
// an extension.
bool CTexture::FileExists(const char* name) {
    if (!name || std::strlen(name) <= 4) return false;
    const std::string normalised = Normalise(name);
    const auto known = TheRegistry().find(normalised);
    // An entry whose reference count has dropped to zero does not count as existing; the files are
    // asked instead.
    if (known != TheRegistry().end() && known->second && known->second->GetRefCount() > 0) return true;
    CDataFile& data = GetDataFile();
    MissingTextureNames& missing = MissingTextures();
    const unsigned long long looseGeneration = LooseFilesGeneration();
    const unsigned long long packGeneration = PackListingGeneration();
    // Either generation moving on drops the whole set, since a file added loose or in a pack could
    // turn a remembered miss into a hit.
    if (missing.looseGeneration != looseGeneration || missing.packGeneration != packGeneration) {
        missing.names.clear();
        missing.looseGeneration = looseGeneration;
        missing.packGeneration = packGeneration;
    }
    const bool looseOnly = CDataFileManager::GetInstancePtr()->GetLooseFilesOnly();
    // The same name can be missing from one pack and present in another, so slot and loose-only
    // mode are part of the key. Slot 3 in loose-only mode gives "3L|" plus the name; no open pack
    // gives "-1|" plus the name.
    const std::string key = std::to_string(data.IsOpen() ? data.GetSlot() : -1) + (looseOnly ? "L|" : "|") + normalised;
    if (missing.names.count(key)) return false;
    // Cut to the same length as in Load, so both build the same path. The caller's extension does
    // not matter: "wall.bmp" is tried as "wall.dds", then as "wall.tga".
    std::string path(name, std::min<std::size_t>(std::strlen(name), kMaxNameLength));
    for (const char* extension : {"dds", "tga"}) {
        path.replace(path.size() - 3, 3, extension);
        if (data.IsOpen() ? data.FileExists(path.c_str()) : CFastFile::Exists(nullptr, path.c_str(), 0)) return true;
    }
    missing.names.insert(key);
    return false;
}

void CTexture::ResetCustomCounter() { g_customCounter = 0; }

bool CTexture::SniffImageFile(CDataFile& file, ImageFileInfo* info) { return Sniff(file, info); }
bool CTexture::SniffImageFile(CFastFile& file, ImageFileInfo* info) { return Sniff(file, info); }

// Records what the device really made, which can differ from the request in size, format, pool or
// level count. Later steps depend on these fields: ReleaseDeviceResources goes by m_pool, and
// Reload rebuilds a custom texture from them. One of the two texture pointers must be set before
// the call.
bool CTexture::ReadLevelInfo() {
    D3DSURFACE_DESC desc{};
    HRESULT hr = m_cubeTexture ? m_cubeTexture->GetLevelDesc(0, &desc) : m_texture->GetLevelDesc(0, &desc);
    if (FAILED(hr)) return false;
    m_width = static_cast<std::uint16_t>(desc.Width);
    m_height = static_cast<std::uint16_t>(desc.Height);
    m_format = desc.Format;
    m_pool = desc.Pool;
    m_usage = desc.Usage;
    m_kind = m_cubeTexture ? 2 : 1;
    m_levels = static_cast<std::uint8_t>(m_cubeTexture ? m_cubeTexture->GetLevelCount() : m_texture->GetLevelCount());
    return true;
}

// Fills m_cubeTexture or m_texture, depending on cube. Cube maps take their size from the file, so
// the width and height worked out in Load, including the level drop, have no effect on them.
HRESULT CTexture::CreateFromMemory(const void* data, std::uint32_t size, bool cube, std::uint32_t width,
                                   std::uint32_t height, std::uint32_t levels, D3DFORMAT format, D3DPOOL pool) {
    IDirect3DDevice9* device = GetDevice();
    if (!device) return D3DERR_INVALIDCALL;
    if (cube)
        return TextureImage::CreateCubeTextureFromFileInMemory(device, data, size, D3DX_DEFAULT, levels, 0, format,
                                                               pool, nullptr, &m_cubeTexture);
    return TextureImage::CreateTextureFromFileInMemory(device, data, size, width, height, levels, 0, format, pool,
                                                       nullptr, &m_texture);
}

// There is no return value: success shows as TEXTURESTATE_READY, while the early exits leave
// TEXTURESTATE_FREE. The texture pointers are overwritten here without a release, so an object
// that already has a device texture must go through ReleaseD3D first, as Reload and FreeMemory do.
// Those two also pass noRegister, since the object is in the registry already.
void CTexture::Load(const char* name, std::int32_t loadFlags, bool noRegister) {
    m_locked = 0;
    m_custom = 0;
    m_loadFlags = loadFlags;
    m_state = TEXTURESTATE_FREE;
    m_texture = nullptr;
    m_cubeTexture = nullptr;
    if (!name || std::strlen(name) <= 4) return;
    // The name may be our own (a reload): keep the requested text apart from the field.
    const std::string requested(name, std::min<std::size_t>(std::strlen(name), kMaxNameLength));

    CDataFile& data = GetDataFile();
    const bool packSelected = data.IsOpen();
    // Remembered so that Reload can select the same pack again; -1 stands for a loose file.
    m_packSlot = packSelected ? data.GetSlot() : -1;

    std::string path = requested;
    path.replace(path.size() - 3, 3, "dds");
    // A DDS is preferred whatever extension was asked for, and a loose one counts even while a
    // pack is selected. The TGA name is a fallback that has not been checked yet; if that file is
    // absent too, the open below fails.
    const bool ddsExists = (packSelected && data.FileExists(path.c_str())) || CFastFile::Exists(nullptr, path.c_str(), 0);
    if (!ddsExists) path.replace(path.size() - 3, 3, "tga");

    Platform::ImageInfo diskInfo;
    bool cube = false;
    const bool diskInfoRead = SUCCEEDED(TextureImage::GetImageInfoFromFile(path.c_str(), diskInfo));
    if (diskInfoRead) cube = diskInfo.resourceType == Platform::ImageResourceType::CubeTexture;

    ImageFileInfo info;
    std::vector<std::uint8_t> looseBytes;
    const void* bytes = nullptr;
    std::uint32_t byteCount = 0;
    if (packSelected) {
        if (!data.Open(path.c_str())) return;
        if (!SniffImageFile(data, &info)) {
            C_Log::GetInstancePtr()->LogNormal(1, "Invalid file format: %s", path.c_str());
            return;
        }
        bytes = data.GetData();
        byteCount = static_cast<std::uint32_t>(data.GetSize());
    } else {
        CFastFile file;
        if (!file.Open(nullptr, path.c_str(), 0)) {
            C_Log::GetInstancePtr()->LogNormal(1, "File not found: %s", path.c_str());
            return;
        }
        if (!SniffImageFile(file, &info)) {
            C_Log::GetInstancePtr()->LogNormal(1, "Invalid file format: %s", path.c_str());
            return;
        }
        looseBytes.resize(static_cast<std::size_t>(file.GetSize()));
        // Reads from offset 0 because the sniffer rewound the file. The buffer is declared outside
        // this block since the creation attempts further down still use it after file has gone.
        if (!file.Read(looseBytes.data(), file.GetSize())) {
            C_Log::GetInstancePtr()->LogNormal(1, "Invalid file format: %s", path.c_str());
            return;
        }
        bytes = looseBytes.data();
        byteCount = static_cast<std::uint32_t>(looseBytes.size());
    }
    // A file only in a pack: the header's cube flag decides.
    if (!diskInfoRead && info.kind == 4) cube = info.cube != 0;

    std::uint32_t width = info.width;
    std::uint32_t height = info.height;
    if (!(loadFlags & TEXLOAD_FULLSIZE)) {
        // Halves both sides once per dropped level and stops as soon as one side is 1, so neither
        // reaches 0. With a drop of 3, 256x64 becomes 32x8, but 8x2 stops after one step at 4x1.
        for (int i = 0; i < GetTextureLevelDrop() && width != 1 && height != 1; ++i) {
            width /= 2;
            height /= 2;
        }
    }
    IDirect3DDevice9* device = GetDevice();
    D3DCAPS9 caps{};
    if (device && SUCCEEDED(device->GetDeviceCaps(&caps))) {
        // Each side is limited on its own, so the proportions can change: 8192x1024 on a device
        // limited to 4096x4096 becomes 4096x1024. A limit of 0 is taken as unknown and ignored.
        if (caps.MaxTextureWidth && width > caps.MaxTextureWidth) width = caps.MaxTextureWidth;
        if (caps.MaxTextureHeight && height > caps.MaxTextureHeight) height = caps.MaxTextureHeight;
    }
    // A header that claims more than the file holds never makes the texture larger than the image.
    Platform::ImageInfo real;
    if (Platform::GetImageInfoFromMemory(bytes, byteCount, real) == Platform::ImageResult::Ok) {
        if (width > real.width) width = real.width;
        if (height > real.height) height = real.height;
    }

    D3DFORMAT format;
    // A bump map becomes V8U8 whatever the file type. Otherwise a DDS keeps its own format, and
    // other files get an alpha channel only when they have 32 bits per pixel.
    if (loadFlags & TEXLOAD_BUMPMAP) format = D3DFMT_V8U8;
    else if (info.kind == 4) format = D3DFMT_UNKNOWN;
    else format = info.bitsPerPixel == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;

    std::uint32_t levels = (loadFlags & TEXLOAD_MIPMAPS) ? D3DX_DEFAULT : 1;
    // A DDS brings its own mip levels, so its count overrides TEXLOAD_MIPMAPS in both directions.
    // D3DX_DEFAULT is the largest 32-bit value, so the cap below turns a full-chain request into
    // kMaxMipLevels; a negative count from a header becomes huge in the cast and is capped the
    // same way.
    if (info.kind == 4) levels = static_cast<std::uint32_t>(info.mipLevels);
    if (levels > static_cast<std::uint32_t>(kMaxMipLevels)) levels = kMaxMipLevels;

    D3DPOOL pool;
    // TEXLOAD_SYSTEMMEM wins over the other two flags, and TEXLOAD_DEFAULTPOOL wins over
    // TEXLOAD_MANAGED when both are set.
    if (loadFlags & TEXLOAD_SYSTEMMEM) {
        pool = D3DPOOL_SYSTEMMEM;
    } else {
        pool = D3DPOOL_DEFAULT;
        if (loadFlags & TEXLOAD_MANAGED) pool = D3DPOOL_MANAGED;
        if (loadFlags & TEXLOAD_DEFAULTPOOL) pool = D3DPOOL_DEFAULT;
    }

    HRESULT hr = CreateFromMemory(bytes, byteCount, cube, width, height, levels, format, pool);
    // Only a lack of video memory is retried. After FreeMemory has moved another texture out, this
    // one is asked for in the managed pool, where Direct3D keeps a system-memory copy and pages
    // video memory itself. m_loadFlags stays as requested; ReadLevelInfo later stores the pool
    // really used.
    if (hr == D3DERR_OUTOFVIDEOMEMORY) {
        for (int round = 0; round < 41 && FAILED(hr); ++round) {
            if (FAILED(FreeMemory())) break;
            if (pool == D3DPOOL_DEFAULT) {
                pool = D3DPOOL_MANAGED;
                hr = CreateFromMemory(bytes, byteCount, cube, width, height, levels, format, pool);
            }
        }
        if (FAILED(hr)) return;
    }
    if (FAILED(hr)) {
        C_Log* log = C_Log::GetInstancePtr();
        if (m_packSlot == 14)
            log->LogNormal(1, "--------- Ha fallado la carga de la textura: %i dat actual %i --------------", hr, 14);
        if (hr == D3DERR_NOTAVAILABLE)
            LogLine("--------- Ha fallado la carga de la textura: Error = D3DERR_NOTAVAILABLE");
        else if (hr == D3DERR_INVALIDCALL)
            LogLine("--------- Ha fallado la carga de la textura: Error = D3DERR_INVALIDCALL");
        else if (hr == D3DXERR_INVALIDDATA)
            LogLine("--------- Ha fallado la carga de la textura: Error = D3DXERR_INVALIDDATA");
        else if (hr == E_OUTOFMEMORY)
            LogLine("--------- Ha fallado la carga de la textura: Error = E_OUTOFMEMORY");
        log->LogNormal(1, "Fallo al cargar textura Filename: %s ", requested.c_str());
        ReleaseD3D();
        return;
    }

    // Set only once the device texture exists. The name is built from the requested text and not
    // from the .dds or .tga path that was opened, so later requests with the same text find the
    // same registry key.
    m_name = Normalise(requested.c_str());
    if (!ReadLevelInfo()) {
        ReleaseD3D();
        return;
    }
    m_state = TEXTURESTATE_READY;
    if (!noRegister) TheRegistry()[m_name] = this;
    // Makes room after a load outside the managed pool by pushing managed textures out of video
    // memory. Nothing is lost: the runtime uploads them again from their system copies when they
    // are next used.
    if (m_pool != D3DPOOL_MANAGED && device) device->EvictManagedResources();
}

// Makes an empty 2D texture from a description. With reload set, the object keeps its name and
// registry entry; otherwise it gets the given name or a numbered one and is registered. A
// desc.kind other than 1, or a failed creation, leaves the object in TEXTURESTATE_FREE with no
// device texture.
void CTexture::CreateCustom(const TextureDesc& desc, bool reload, const char* name) {
    m_loadFlags = TEXLOAD_FULLSIZE;
    if (desc.pool == D3DPOOL_DEFAULT && (desc.usage & D3DUSAGE_DYNAMIC)) m_loadFlags |= TEXLOAD_MANAGED;
    // D3DPOOL_MANAGED is 1 and D3DPOOL_SCRATCH is 3, so the bit test covers both, while
    // D3DPOOL_DEFAULT (0) and D3DPOOL_SYSTEMMEM (2) fail it. These flags only describe the
    // texture; creation below uses desc.pool itself.
    if (desc.pool & 1) m_loadFlags |= TEXLOAD_MANAGED;
    if (desc.pool == D3DPOOL_SYSTEMMEM) m_loadFlags |= TEXLOAD_SYSTEMMEM;
    if (!reload) m_name.clear();
    m_state = TEXTURESTATE_FREE;
    ReleaseD3D();
    m_locked = 0;
    if (desc.kind != 1) return;

    IDirect3DDevice9* device = GetDevice();
    if (!device) return;
    auto create = [&] {
        return device->CreateTexture(desc.width, desc.height, desc.levels, static_cast<DWORD>(desc.usage),
                                     static_cast<D3DFORMAT>(desc.format), static_cast<D3DPOOL>(desc.pool), &m_texture,
                                     nullptr);
    };
    HRESULT hr = create();
    if (FAILED(hr)) {
        m_texture = nullptr;
        // Freeing textures helps only when the request is for video memory, so other pools give up
        // at once. For the default pool, one file texture is moved out per round until creation
        // succeeds or FreeMemory finds no more candidates.
        if (desc.pool != D3DPOOL_DEFAULT) return;
        do {
            if (FAILED(FreeMemory())) return;
            hr = create();
            if (FAILED(hr)) m_texture = nullptr;
        } while (FAILED(hr));
    }
    // After this the fields hold real values: a desc.levels of 0 asks for a full chain, and
    // m_levels then has the number of levels made, which Reload passes on.
    if (!m_texture || !ReadLevelInfo()) {
        ReleaseD3D();
        return;
    }
    m_kind = 1;
    m_state = TEXTURESTATE_READY;

    if (!reload) {
        if (name) {
            m_name = name;
        } else {
            char generated[32];
            std::snprintf(generated, sizeof generated, "CUSTOM_TEXTURE[%d]", g_customCounter++);
            m_name = generated;
        }
        m_name = Normalise(m_name.c_str());
        char line[kMaxNameLength + 64];
        std::snprintf(line, sizeof line, "Creando custom texture:%s_Tam:%dx%d", m_name.c_str(), desc.width,
                      desc.height);
        // Hundreds at a campaign start: the log keeps them, the console does not.
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "%s", line);
        TheRegistry()[m_name] = this;
    }
    // Marks the texture as having no file behind it: Reload comes back to CreateCustom instead of
    // Load, and FreeMemory does not choose it.
    m_custom = 1;
}

// Rebuilds the device texture after a loss. The return value is always 0, so the outcome has to be
// read from m_state. A custom texture comes back with the same size and format but not its pixels;
// whoever drew them must do so again.
int CTexture::Reload() {
    if (m_custom) {
        TextureDesc desc;
        desc.kind = m_kind;
        desc.width = m_width;
        desc.height = m_height;
        desc.format = m_format;
        desc.pool = m_pool;
        desc.levels = m_levels;
        desc.usage = static_cast<std::int32_t>(m_usage);
        CreateCustom(desc, true, nullptr);
        return 0;
    }
    CDataFile& data = GetDataFile();
    const int previous = data.IsOpen() ? data.GetSlot() : -1;
    // The open pack is closed even when this texture was loose: Load searches whatever pack is
    // selected, so leaving it open would send a loose texture to the wrong place. The earlier pack
    // is selected again at the end.
    if (previous >= 0) data.Close();
    if (m_packSlot >= 0) data.SelectPack(m_packSlot);
    // Load needs the name after ReleaseD3D and may itself assign m_name, so a copy is used.
    const std::string name = m_name;
    ReleaseD3D();
    Load(name.c_str(), m_loadFlags, true);
    // A failed reload keeps the name and its registry entry.
    if (m_name.empty()) m_name = name;
    data.CloseIfOpen();
    if (previous >= 0) data.SelectPack(previous);
    return 0;
}

// Moves one texture from the default to the managed pool by releasing it and loading its file
// again. E_FAIL means that no candidate was left, which ends the retry loops of the callers. S_OK
// says that a texture was released, not that its reload worked.
HRESULT CTexture::FreeMemory() {
    IDirect3DDevice9* device = GetDevice();
    const unsigned before = AvailableMegas(device);
    CTexture* victim = nullptr;
    for (const auto& [name, texture] : TheRegistry()) {
        // Only plain file textures qualify, as their pixels can be read again. Nonzero usage, such
        // as render targets or dynamic textures, is left alone because the managed pool does not
        // accept those.
        if (texture && texture->m_state == TEXTURESTATE_READY && texture->m_pool == D3DPOOL_DEFAULT &&
            texture->m_usage == 0 && !texture->m_custom) {
            victim = texture;
            break;
        }
    }
    if (!victim) return E_FAIL;
    victim->ReleaseD3D();
    // The flag stays on the object, so later reloads ask for the managed pool too. The victim's
    // Load can run out of memory and call FreeMemory again; since the victim is no longer
    // TEXTURESTATE_READY, it is not picked a second time.
    victim->m_loadFlags |= TEXLOAD_MANAGED;
    victim->m_state = TEXTURESTATE_LOST;
    victim->m_pool = D3DPOOL_MANAGED;

    const std::string name = victim->m_name;
    CDataFile& data = GetDataFile();
    // With no pack open, the victim's own pack is selected for the load and closed afterwards, so
    // the caller finds the reader closed as before.
    if (!data.IsOpen()) {
        if (victim->m_packSlot >= 0) data.SelectPack(victim->m_packSlot);
        victim->Load(name.c_str(), victim->m_loadFlags, true);
        data.CloseIfOpen();
    } else {
        victim->Load(name.c_str(), victim->m_loadFlags, true);
    }
    if (victim->m_name.empty()) victim->m_name = name;
    C_Log::GetInstancePtr()->LogNormal(
        1, "Liberando memoria de texturas.Memoria actual:%04u Megas. Memoria nueva tras liberacion:%04u Megas.", before,
        AvailableMegas(device));
    return S_OK;
}

// Must run before a device reset, because Direct3D 9 refuses to reset while default-pool resources
// exist. Textures in other pools survive and stay ready. Those released become TEXTURESTATE_LOST,
// the mark RestoreDeviceResources looks for.
int CTexture::ReleaseDeviceResources() {
    for (const auto& [name, texture] : TheRegistry()) {
        if (!texture || texture->m_state != TEXTURESTATE_READY) continue;
        TRefPtr<CTexture> hold;
        if (texture->m_custom) {
            hold = texture;
            char line[kMaxNameLength + 96];
            std::snprintf(line, sizeof line, "ReleaseDeviceResources() Liberando textura:%s_Tam:%dx%d_refCount:%d_\n",
                          texture->m_name.c_str(), texture->m_width, texture->m_height, texture->GetRefCount());
            OutputDebugStringA(line);
        }
        if (texture->m_pool == D3DPOOL_DEFAULT) {
            texture->ReleaseD3D();
            texture->m_state = TEXTURESTATE_LOST;
        }
    }
    OutputDebugStringA((std::string(70, '=') + "\n").c_str());
    return 0;
}

int CTexture::RestoreDeviceResources() {
    // Pass 0 restores the custom textures and pass 1 those from files. Custom ones get video
    // memory first because they have no managed fallback, while a file texture that no longer fits
    // can move to the managed pool.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [name, texture] : TheRegistry()) {
            if (texture && texture->m_state == TEXTURESTATE_LOST && (texture->m_custom != 0) == (pass == 0))
                texture->Reload();
        }
    }
    if (IDirect3DDevice9* device = GetDevice()) {
        // The render states are set again only when the textures live on the main video device,
        // since that is the one C_Video keeps states for.
        if (device == C_Video::GetInstancePtr()->GetDevice()) C_Video::GetInstancePtr()->ResetRenderStates();
        device->EvictManagedResources();
    }
    return 0;
}

// Returns how many textures are still ready. Without report it returns 0 and releases nothing,
// even with release set. The count is taken in a separate first loop so that the heading can come
// before the list.
int CTexture::ReportRemaining(bool report, bool release) {
    Registry& registry = TheRegistry();
    if (!report || registry.empty()) return 0;
    int count = 0;
    for (const auto& [name, texture] : registry)
        if (texture && texture->m_state == TEXTURESTATE_READY) ++count;
    if (count == 0) return 0;
    C_Log* log = C_Log::GetInstancePtr();
    log->LogNormal(9, "%d remaining textures:", count);
    for (const auto& [name, texture] : registry) {
        if (!texture || texture->m_state != TEXTURESTATE_READY) continue;
        if (release) {
            texture->ReleaseD3D();
            texture->m_state = TEXTURESTATE_RELEASED;
        }
        if (!texture->m_name.empty()) {
            log->LogNormal(1, "%s pool:%s state:%s Direccion: 0x%zx", texture->m_name.c_str(),
                           PoolText(texture->m_pool), StateText(texture->m_state),
                           reinterpret_cast<std::size_t>(texture->m_texture));
            // The reference count goes to the log too: the terminal is no place for diagnostics.
            log->LogNormal(1, "RemainingTexture:%sRefCount:%d", texture->m_name.c_str(), texture->GetRefCount());
        } else {
            log->LogNormal(1, "Un-named texture.");
        }
    }
    return count;
}

std::size_t CTexture::ReportMemory() {
    Registry& registry = TheRegistry();
    C_Log* log = C_Log::GetInstancePtr();
    const std::string rule(102, '-');
    log->LogNormal(1, "\n");
    log->LogNormal(1, "Ocupacion de texturas");
    log->LogNormal(1, "%s", rule.c_str());
    float totalKb = 0.0f;
    for (const auto& [name, texture] : registry) {
        if (!texture) continue;
        const float kb = static_cast<float>(texture->GetMemorySize()) / 1024.0f;
        totalKb += kb;
        char figure[64];
        std::snprintf(figure, sizeof figure, "%1.1f KB", static_cast<double>(kb));
        log->LogNormal(1, "%-10s%s", figure, texture->m_name.empty() ? "Unnamed!" : texture->m_name.c_str());
    }
    log->LogNormal(1, "%s", rule.c_str());
    log->LogNormal(1, "TOTALS: %1.1f MB en %d texturas", static_cast<double>(totalKb / 1024.0f),
                   static_cast<int>(registry.size()));
    log->LogNormal(1, "\n");
    return registry.size();
}

// Prepares a normal map for DXT5 by moving X from red to alpha. DXT5 codes alpha in a block of its
// own, so X no longer shares colour endpoints with Y in green. An existing destination is left as
// it is, so the conversion runs once per file. The packing goes through a temporary BMP, which
// therefore has to carry the alpha channel.
void CTexture::ConvertNormalMapToDXT5(IDirect3DDevice9* device, const char* source, const char* destination) {
    if (!device || !source || !destination || CFastFile::Exists(nullptr, destination, 0)) return;
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(TextureImage::CreateTextureFromFile(device, source, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8,
                                                   D3DPOOL_SYSTEMMEM, nullptr, &texture)))
        return;
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(texture->GetLevelDesc(0, &desc)) && SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
        for (UINT y = 0; y < desc.Height; ++y) {
            // Rows are found through Pitch, which may be larger than four bytes times the width.
            auto* row = static_cast<std::uint8_t*>(locked.pBits) + std::size_t(y) * locked.Pitch;
            for (UINT x = 0; x < desc.Width; ++x) {
                // A8R8G8B8 lies in memory as blue, green, red, alpha. Red has to be copied before
                // it is cleared: the bytes 255, 128, 64, 255 become 255, 128, 0, 64.
                row[x * 4 + 3] = row[x * 4 + 2];  // alpha takes red
                row[x * 4 + 2] = 0;
            }
        }
        texture->UnlockRect(0);
    }
    char temporary[kMaxNameLength + 8];
    std::snprintf(temporary, sizeof temporary, "%s.BMP", destination);
    const bool saved = SUCCEEDED(TextureImage::SaveTextureToFile(temporary, D3DXIFF_BMP, texture));
    texture->Release();
    if (!saved) return;
    IDirect3DTexture9* packed = nullptr;
    if (SUCCEEDED(TextureImage::CreateTextureFromFile(device, temporary, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                      D3DFMT_DXT5, D3DPOOL_SYSTEMMEM, nullptr, &packed))) {
        TextureImage::SaveTextureToFile(destination, D3DXIFF_DDS, packed);
        packed->Release();
    }
    std::string onDisk;
    // The temporary name is a game path, and std::remove needs the real one on disk. The BMP is
    // deleted whether or not the DXT5 step worked.
    if (ResolveLoosePath(temporary, &onDisk)) std::remove(onDisk.c_str());
}

// Drops the device textures but keeps the objects and their registry entries. The state becomes
// TEXTURESTATE_FREE and not TEXTURESTATE_LOST, so RestoreDeviceResources does not build them
// again.
void CTexture::ReleaseCustomTextures() {
    for (const auto& [name, texture] : TheRegistry()) {
        if (!texture || texture->m_state != TEXTURESTATE_READY || !texture->m_custom) continue;
        C_Log::GetInstancePtr()->LogNormal(1, "Liberando custom texture:%s", texture->m_name.c_str());
        texture->ReleaseD3D();
        texture->m_state = TEXTURESTATE_FREE;
    }
}
