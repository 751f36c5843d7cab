// The texture object and its registry: sharing by upper-cased name and the operations on one
// texture. Loading, custom creation and the device-reset cycle are in TextureLoad.cpp.
#include "Engine/Render/Texture.h"

#include "Engine/Render/TextureImage.h"
#include "Engine/Render/Video.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// When set, this device is used directly; while it is null, the calls below go through C_Video and
// its device.
IDirect3DDevice9* g_device = nullptr;
// While on, Bind sets no texture at all, whichever texture it is called on.
bool g_wireframe = false;
int g_textureLevelDrop = 0;

}  // namespace

void SetTextureLevelDrop(int level) { g_textureLevelDrop = level; }
int GetTextureLevelDrop() { return g_textureLevelDrop; }

// Maps normalised names to plain pointers that hold no reference, so an entry does not keep its
// texture alive. The destructor takes the entry out again.
CTexture::Registry& CTexture::TheRegistry() {
    // Never destroyed: a texture held by another static (the grass state's) is released at exit,
    // possibly after a static registry would already be gone.
    static Registry* registry = new Registry;
    return *registry;
}

void CTexture::SetDevice(IDirect3DDevice9* device) { g_device = device; }
IDirect3DDevice9* CTexture::GetDevice() { return g_device ? g_device : C_Video::GetInstancePtr()->GetDevice(); }
void CTexture::SetWireframe(bool on) { g_wireframe = on; }

std::string CTexture::Normalise(const char* name) {
    std::string upper(name ? name : "");
    // Names that differ only after kMaxNameLength characters end up sharing one entry. A null name
    // becomes the empty one.
    if (upper.size() > static_cast<std::size_t>(kMaxNameLength)) upper.resize(kMaxNameLength);
    // The cast to unsigned char matters for accented letters: toupper is undefined for negative
    // values other than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

CTexture::CTexture() = default;

CTexture::~CTexture() {
    Registry& registry = TheRegistry();
    if (!registry.empty() && !m_name.empty()) {
        auto found = registry.find(Normalise(m_name.c_str()));
        // The entry is erased only if it points to this object, since the same name may by now
        // belong to another texture or to an empty slot.
        if (found != registry.end() && found->second == this) registry.erase(found);
    }
    m_name.clear();
    m_state = TEXTURESTATE_FREE;
    ReleaseD3D();
}

// The generation rises only if there was a device object to drop, so a second call in a row
// changes nothing. The lock mark is cleared too, because a lock cannot outlive its texture.
void CTexture::ReleaseD3D() {
    if (m_texture || m_cubeTexture) ++m_deviceGeneration;
    if (m_texture) m_texture->Release();
    if (m_cubeTexture) m_cubeTexture->Release();
    m_texture = nullptr;
    m_cubeTexture = nullptr;
    m_locked = 0;
}

std::size_t CTexture::GetRegistrySize() { return TheRegistry().size(); }

// Looking a name up with operator[] leaves a null entry behind when no texture follows; those are
// the entries removed here.
void CTexture::RemoveEmptyEntriesForTesting() { std::erase_if(TheRegistry(), [](const auto& entry) { return !entry.second; }); }

// On a hit loadFlags is ignored: the texture stays as it was first loaded. One that was unloaded
// is loaded again before it is handed out, and the result of that reload is not checked here.
TRefPtr<CTexture> CTexture::GetTexture(const char* name, std::int32_t loadFlags) {
    if (!name) return nullptr;
    CTexture*& entry = TheRegistry()[Normalise(name)];
    if (entry && entry->GetRefCount() > 0) {
        if (entry->m_state == TEXTURESTATE_RELEASED) entry->Reload();
        return TRefPtr<CTexture>(entry);
    }
    TRefPtr<CTexture> texture(new CTexture);
    texture->Load(name, loadFlags, false);
    // In any other state the local reference is the only one taken here, and returning null lets
    // it go.
    if (texture->m_state == TEXTURESTATE_READY) return texture;
    return nullptr;
}

// If the name is already registered, that texture is returned and desc is not looked at, so its
// size and format may differ from those asked for. A null name skips the lookup.
TRefPtr<CTexture> CTexture::CreateTexture(const TextureDesc& desc, const char* name) {
    if (name) {
        CTexture* entry = TheRegistry()[Normalise(name)];
        if (entry) {
            if (entry->GetRefCount() > 0 && entry->m_state == TEXTURESTATE_RELEASED) entry->Reload();
            return TRefPtr<CTexture>(entry);
        }
    }
    TRefPtr<CTexture> texture(new CTexture);
    texture->CreateCustom(desc, false, name);
    // A texture the device refused is of no use to anybody: callers get none instead of an
    // empty object.
    if (texture->m_state != TEXTURESTATE_READY) return nullptr;
    return texture;
}

void CTexture::Bind(std::uint32_t stage) {
    C_Video* video = g_device ? nullptr : C_Video::GetInstancePtr();
    IDirect3DBaseTexture9* bound = nullptr;
    if (!g_wireframe && !(video && video->IsWireframe())) {
        // Kind 1 is the flat texture and kind 2 the cube; any other kind leaves the stage empty.
        if (m_kind == 1) bound = m_texture;
        else if (m_kind == 2) bound = m_cubeTexture;
    }
    // Through C_Video so that its stage cache stays true.
    if (video) video->SetTexture(static_cast<int>(stage), bound);
    else g_device->SetTexture(stage, bound);
}

// One level can be locked at a time, so a second Lock fails until Unlock. lockedRect is written
// only on success.
bool CTexture::Lock(std::uint32_t level, D3DLOCKED_RECT& lockedRect) {
    if (m_locked || !m_texture) return false;
    D3DLOCKED_RECT locked{};
    if (FAILED(m_texture->LockRect(level, &locked, nullptr, 0))) return false;
    lockedRect = locked;
    // Unlock takes no argument and relies on this level.
    m_lockedLevel = static_cast<std::uint8_t>(level);
    m_locked = 1;
    return true;
}

bool CTexture::Unlock() {
    if (!m_locked) return false;
    if (m_texture) m_texture->UnlockRect(m_lockedLevel);
    m_locked = 0;
    return true;
}

// Called first by the surface operations below, since an unloaded texture has no surface to work
// on.
void CTexture::ReloadIfReleased() {
    if (m_state == TEXTURESTATE_RELEASED) Reload();
}

CTexture::SurfaceRef CTexture::Level0Surface() const {
    if (!m_texture) return nullptr;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(m_texture->GetSurfaceLevel(0, &surface))) return nullptr;
    // GetSurfaceLevel added a reference; the returned SurfaceRef takes it over and gives it back
    // when it goes out of scope.
    return SurfaceRef(surface);
}

bool CTexture::SetAsRenderTarget(IDirect3DSurface9* depthSurface) {
    ReloadIfReleased();
    // The usage must be exactly D3DUSAGE_RENDERTARGET; a texture that combines it with another
    // flag is refused.
    if (m_usage != D3DUSAGE_RENDERTARGET || !GetDevice()) return false;
    const SurfaceRef surface = Level0Surface();
    if (!surface) return false;
    if (!g_device) return C_Video::GetInstancePtr()->SetRenderTarget(surface.get(), depthSurface);
    if (FAILED(g_device->SetRenderTarget(0, surface.get()))) return false;
    // On the directly set device a null depthSurface keeps the depth surface that is already in
    // place.
    if (depthSurface && FAILED(g_device->SetDepthStencilSurface(depthSurface))) return false;
    return true;
}

// Only the source is reloaded here. A destination that was unloaded has no surface, and the copy
// returns false.
bool CTexture::CopyTo(CTexture* destination) {
    ReloadIfReleased();
    if (!destination) return false;
    const SurfaceRef from = Level0Surface();
    const SurfaceRef to = destination->Level0Surface();
    if (!from || !to) return false;
    return SUCCEEDED(
        TextureImage::LoadSurfaceFromSurface(to.get(), nullptr, from.get(), nullptr, Platform::ImageFilter::None));
}

// Filters linearly, unlike CopyTo, so the two rectangles may differ in size.
bool CTexture::CopyRectTo(const RECT* sourceRect, CTexture* destination, const RECT* destinationRect) {
    ReloadIfReleased();
    if (!destination) return false;
    const SurfaceRef from = Level0Surface();
    const SurfaceRef to = destination->Level0Surface();
    if (!from || !to) return false;
    return SUCCEEDED(TextureImage::LoadSurfaceFromSurface(to.get(), destinationRect, from.get(), sourceRect,
                                                          Platform::ImageFilter::Linear));
}

// Writes tightly packed rows of 4 bytes a pixel, so destination must hold width * height * 4
// bytes: 64 x 32 needs 8192.
bool CTexture::ReadPixels(std::uint32_t level, void* destination, std::uint32_t width, std::uint32_t height) {
    ReloadIfReleased();
    IDirect3DDevice9* device = GetDevice();
    if (!m_texture || !destination || !device) return false;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(m_texture->GetSurfaceLevel(level, &surface)) || !surface) return false;
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    // One zero is enough to replace both sizes by those of the level, so the caller's buffer must
    // then fit the whole level.
    if (width == 0 || height == 0) {
        width = desc.Width;
        height = desc.Height;
    }
    IDirect3DSurface9* scratch = nullptr;
    // The scratch surface has the size asked for and can be locked whatever the texture's pool is;
    // the load into it also converts the pixels to X8R8G8B8.
    bool ok = SUCCEEDED(device->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8, D3DPOOL_SCRATCH,
                                                              &scratch, nullptr)) &&
              scratch &&
              SUCCEEDED(TextureImage::LoadSurfaceFromSurface(scratch, nullptr, surface, nullptr,
                                                             Platform::ImageFilter::Point));
    if (ok) {
        D3DLOCKED_RECT locked{};
        ok = SUCCEEDED(scratch->LockRect(&locked, nullptr, D3DLOCK_READONLY));
        if (ok) {
            auto* out = static_cast<std::uint8_t*>(destination);
            // Copied row by row because Pitch may be larger than width * 4, and the padding must
            // not reach the output.
            for (std::uint32_t y = 0; y < height; ++y)
                std::memcpy(out + std::size_t(y) * width * 4,
                            static_cast<const std::uint8_t*>(locked.pBits) + std::size_t(y) * locked.Pitch,
                            std::size_t(width) * 4);
            scratch->UnlockRect();
        }
    }
    if (scratch) scratch->Release();
    surface->Release();
    return ok;
}

bool CTexture::BlitToBackBuffer(POINT position, std::uint32_t level, const RECT* sourceRect) {
    ReloadIfReleased();
    IDirect3DDevice9* device = GetDevice();
    if (!m_texture || !device) return false;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(m_texture->GetSurfaceLevel(level, &surface)) || !surface) return false;
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    RECT source = sourceRect ? *sourceRect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
    if (!g_device) {
        // C_Video takes the copy's size and clips it to the screen.
        POINT size{source.right - source.left, source.bottom - source.top};
        const bool ok = C_Video::GetInstancePtr()->CopySurfaceToBackBuffer(position.x, position.y, surface, &size);
        surface->Release();
        return ok;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    bool ok = SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && backBuffer;
    if (ok) {
        D3DSURFACE_DESC screen{};
        backBuffer->GetDesc(&screen);
        // The target starts at the same size as the source and each clip moves both, so the copy
        // is never scaled. A 64-wide source at x = -10 has a target of -10 to 54; clipped, it
        // copies source 10 to 64 onto 0 to 54.
        RECT target{position.x, position.y, position.x + (source.right - source.left),
                    position.y + (source.bottom - source.top)};
        // Clip to the screen, moving the source edge with the target edge.
        if (target.left < 0) { source.left -= target.left; target.left = 0; }
        if (target.top < 0) { source.top -= target.top; target.top = 0; }
        if (target.right > LONG(screen.Width)) { source.right -= target.right - LONG(screen.Width); target.right = LONG(screen.Width); }
        if (target.bottom > LONG(screen.Height)) { source.bottom -= target.bottom - LONG(screen.Height); target.bottom = LONG(screen.Height); }
        // A rectangle wholly off the screen has no area left after clipping; nothing is copied and
        // the result is still true.
        if (target.right > target.left && target.bottom > target.top)
            ok = SUCCEEDED(device->StretchRect(surface, &source, backBuffer, &target, D3DTEXF_NONE));
        backBuffer->Release();
    }
    surface->Release();
    return ok;
}

bool CTexture::SaveToFile(int kind, const char* path) {
    std::string file;
    if (path) {
        file = path;
    } else if (!m_name.empty()) {
        // The 8 spare characters hold the ending and the terminating null.
        char buffer[kMaxNameLength + 8];
        std::snprintf(buffer, sizeof buffer, "%s.dds", m_name.c_str());
        file = buffer;
    } else {
        return false;
    }
    D3DXIMAGE_FILEFORMAT format;
    if (kind == 3) format = D3DXIFF_BMP;
    else if (kind == 4) format = D3DXIFF_DDS;
    else return false;
    if (!m_texture) return false;
    return SUCCEEDED(TextureImage::SaveTextureToFile(file.c_str(), format, m_texture));
}

// The name and the registry entry stay, so the next GetTexture of this name, or the next surface
// operation, loads the texture again.
void CTexture::Unload() {
    ReleaseD3D();
    m_state = TEXTURESTATE_RELEASED;
}

// Worked out from the stored size, format and level count without asking the device. DXT1 takes
// half a byte per texel, so 256 x 256 gives 32768 bytes for the top level.
std::uint32_t CTexture::GetMemorySize() const {
    if (!m_texture && !m_cubeTexture) return 0;
    std::uint32_t base = std::uint32_t(m_width) * m_height;
    const auto format = static_cast<D3DFORMAT>(m_format);
    if (format == D3DFMT_DXT1) {
        base /= 2;
    } else if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 || format == D3DFMT_DXT5) {
        // one byte per texel
    } else {
        base = base * (D3DFormatBytesPerPixel(format) * 8) / 8;
    }
    std::uint32_t total = base;
    std::uint32_t running = base;
    for (int level = 1; level < m_levels; ++level) {
        // Each level has a quarter of the texels of the one before: a top level of 262144 bytes is
        // followed by 65536, then 16384. The smallest levels of a long chain can round down to 0.
        running >>= 2;
        total += running;
    }
    // A cube has six faces, each with its own chain of levels.
    return m_kind == 2 ? total * 6 : total;
}

// Counts only what the registry points to; a texture outside it adds nothing, and an unloaded one
// adds 0.
std::uint32_t CTexture::GetTotalMemory() {
    std::uint32_t total = 0;
    for (const auto& [name, texture] : TheRegistry())
        if (texture) total += texture->GetMemorySize();
    return total;
}
