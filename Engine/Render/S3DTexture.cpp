/*
 * Keeps named, reference-counted textures on one process-wide list and puts them on Direct3D 9
 * sampler stages. The Create functions look a name up on that list first and build a texture only
 * when nothing is found, so callers with the same name share one object. Binding goes through one
 * base routine that compares against per-stage records and skips device calls that would change
 * nothing. Those records, the active render target and the saved depth surface are shared by all
 * the textures here, so they must be reset when the device is replaced. Dynamic textures add texel
 * access between Lock and Unlock, and render targets redirect drawing between BeginRender and
 * EndRender.
 */
#include "Engine/Render/S3DTexture.h"

#include "Engine/Render/TextureImage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Size of the per-stage records; binds, unbinds and queries for stage 16 or above are ignored.
constexpr std::uint32_t kStageCount = 16;

// A function-local static is built at its first use, so an object constructed during static
// initialisation of another source file still finds a ready list. The list holds plain pointers
// and owns nothing; the constructor and destructor of ISmartObject keep it in step.
std::vector<ISmartObject*>& SmartObjects() {
    static std::vector<ISmartObject*> list;
    return list;
}

// The texture object last bound to each stage, not counted. It describes what this layer set, so a
// SetTexture call made directly on the device goes unnoticed here.
std::array<const S3D::BaseTexture*, kStageCount> g_boundTextures{};
// Starts at a value that is no Direct3D address mode, so the first bind on a stage sends its
// sampler states instead of assuming the device's defaults.
std::array<std::uint32_t, kStageCount> g_stageAddressModes = [] {
    std::array<std::uint32_t, kStageCount> modes{};
    modes.fill(std::numeric_limits<std::int32_t>::max());
    return modes;
}();
// The target between BeginRender and EndRender, not counted; its destructor clears this pointer.
const S3D::RenderTargetTexture* g_activeTarget = nullptr;
// A counted reference to the depth surface the device had when a render target was built while
// none was saved. EndRender puts it back on the device.
IDirect3DSurface9* g_savedDepthSurface = nullptr;

// Taking the pointer by reference lets it be nulled in place, so a ReleaseTexture call followed by
// the destructor releases the device object just once.
template <class T>
void ReleaseAndClear(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// The shared creation rule: an object of that name is handed out again; a new one is returned only
// when its device texture was made (otherwise it stays on the list, unreferenced, under its name).
template <class T, class Make>
TSmartObjectPtr<T> FindOrMake(const char* name, Make make) {
    // The first object with the name wins whatever its type: if it is not a T, the cast gives null
    // and the caller gets an empty pointer. A found object keeps the size, format and address mode
    // it was built with; the arguments of the new request are not applied.
    if (ISmartObject* found = S3D::FindSmartObject(name)) return TSmartObjectPtr<T>(dynamic_cast<T*>(found));
    T* made = make();
    made->SetName(name);
    if (!made->GetTexture()) return TSmartObjectPtr<T>();
    return TSmartObjectPtr<T>(made);
}

// Asks whether the format works as an ordinary texture on the default adapter's hardware device,
// given the current display mode.
bool FormatSupported(IDirect3DDevice9* device, D3DFORMAT format) {
    IDirect3D9* d3d = nullptr;
    if (!device || FAILED(device->GetDirect3D(&d3d)) || !d3d) return false;
    D3DDISPLAYMODE mode{};
    device->GetDisplayMode(0, &mode);
    const bool ok =
        SUCCEEDED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, 0, D3DRTYPE_TEXTURE, format));
    // GetDirect3D added a reference to the interface, which has to be given back on each query.
    d3d->Release();
    return ok;
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. The rounding lets
// a byte read by GetPixel come back unchanged from SetPixel, where truncation could lose one step.
std::uint32_t ToByte(float channel) {
    if (channel >= 1.0f) return 255;
    if (channel <= 0.0f) return 0;
    return static_cast<std::uint32_t>(channel * 255.0f + 0.5f);
}

}  // namespace

// ---- smart objects ----

ISmartObject::ISmartObject() { SmartObjects().push_back(this); }

// Erasing closes the gap, so the objects behind this one move down an index. A loop over
// GetSmartObject that releases objects must allow for that.
ISmartObject::~ISmartObject() {
    auto& list = SmartObjects();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Counts start at 0 and the first smart pointer raises them to 1. The test is "<= 0", so calling
// this on an object that was never referenced also deletes it.
void ISmartObject::Release() {
    if (--m_refCount <= 0) delete this;
}

// A null name is stored as an empty one. The length is capped at 255 so that the terminator fits
// in the 256-byte buffer.
void ISmartObject::SetName(const char* name) {
    const std::size_t length = name ? std::min<std::size_t>(std::strlen(name), kNameLength - 1) : 0;
    if (length) std::memcpy(m_name, name, length);
    m_name[length] = '\0';
}

int ISmartObject::GetSmartObjectCount() { return static_cast<int>(SmartObjects().size()); }

ISmartObject* ISmartObject::GetSmartObject(int index) {
    auto& list = SmartObjects();
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

namespace S3D {

ISmartObject* FindSmartObject(const char* name) {
    if (!name) return nullptr;
    for (ISmartObject* object : SmartObjects())
        if (std::strcmp(object->GetName(), name) == 0) return object;
    return nullptr;
}

// ---- base ----

BaseTexture::BaseTexture(IDirect3DDevice9* device, const char* name) : m_device(device) {
    // The name is tried as an image file even for textures that are only named, such as render
    // targets. Failure is not an error: it leaves m_hasImageInfo false, which CopyRegion uses to
    // choose its format.
    m_hasImageInfo = name && SUCCEEDED(TextureImage::GetImageInfoFromFile(name, m_imageInfo));
}

// A stage record never outlives its texture, so a later object at the same address is not taken
// for it.
BaseTexture::~BaseTexture() {
    for (const BaseTexture*& bound : g_boundTextures)
        if (bound == this) bound = nullptr;
}

void BaseTexture::Bind(std::uint32_t) {}

void BaseTexture::Unbind(std::uint32_t stage) {
    // Only the texture recorded on the stage may clear it, so a late Unbind cannot remove a
    // texture that was bound over this one. The address mode record stays, since the sampler
    // states are not touched.
    if (stage >= kStageCount || g_boundTextures[stage] != this) return;
    if (m_device) m_device->SetTexture(stage, nullptr);
    g_boundTextures[stage] = nullptr;
}

int BaseTexture::ReleaseTexture() { return 0; }

void BaseTexture::BindTexture(std::uint32_t stage, IDirect3DBaseTexture9* texture, std::uint32_t addressMode) {
    // Binding the texture already on the stage ends here without a device call.
    if (stage >= kStageCount || g_boundTextures[stage] == this || !m_device) return;
    g_boundTextures[stage] = this;
    // Sampler states belong to the stage and outlast a texture change. Binding A and then B with
    // the same mode on stage 0 sends the two address states once and SetTexture twice.
    if (g_stageAddressModes[stage] != addressMode) {
        g_stageAddressModes[stage] = addressMode;
        m_device->SetSamplerState(stage, D3DSAMP_ADDRESSU, addressMode);
        m_device->SetSamplerState(stage, D3DSAMP_ADDRESSV, addressMode);
    }
    m_device->SetTexture(stage, texture);
}

// Only the records are dropped; nothing is unbound on the device. Afterwards the next bind on each
// stage sends its texture and address mode again, and the next render target built with a depth
// surface saves the device's current one.
void BaseTexture::ResetStageRecords() {
    g_boundTextures.fill(nullptr);
    g_stageAddressModes.fill(std::numeric_limits<std::int32_t>::max());
    g_activeTarget = nullptr;
    ReleaseAndClear(g_savedDepthSurface);
}

const BaseTexture* BaseTexture::GetBoundTexture(std::uint32_t stage) {
    return stage < kStageCount ? g_boundTextures[stage] : nullptr;
}

// Reads each mip level of the texture as heights, computes the normals in system memory and writes
// them to a new A8R8G8B8 texture of the same size and level count. The object's texture is
// exchanged only after everything succeeded, so a failure leaves the original in place. Types
// without a 2D texture, such as cubes, get E_FAIL.
HRESULT BaseTexture::ComputeNormalMap(float amplitude) {
    IDirect3DTexture9** slot = Texture2D();
    if (!slot || !*slot || !m_device) return E_FAIL;
    IDirect3DTexture9* source = *slot;
    D3DSURFACE_DESC desc{};
    HRESULT hr = source->GetLevelDesc(0, &desc);
    if (FAILED(hr)) return hr;
    const DWORD levels = source->GetLevelCount();

    Platform::ImageData heights;
    heights.width = desc.Width;
    heights.height = desc.Height;
    for (DWORD mip = 0; mip < levels; ++mip) {
        Platform::ImageLevel level;
        std::uint32_t format = 0;
        if (FAILED(hr = TextureImage::ReadTextureLevel(source, mip, level, format))) return hr;
        heights.format = format;
        heights.levels.push_back(std::move(level));
    }
    heights.mipLevels = levels;

    IDirect3DTexture9* made = nullptr;
    hr = m_device->CreateTexture(desc.Width, desc.Height, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made, nullptr);
    if (FAILED(hr)) return hr;
    Platform::ImageData normals;
    if (Platform::ComputeNormalMap(heights, Platform::NormalMap::ComputeOcclusion, Platform::NormalMap::ChannelGreen,
                                   amplitude, normals) != Platform::ImageResult::Ok) {
        made->Release();
        return D3DXERR_INVALIDDATA;
    }
    // The computed image may have fewer levels than the texture, so the smaller count bounds the
    // loop. The first level that fails to lock or convert ends it, with the error left in hr.
    for (DWORD mip = 0; mip < std::min<DWORD>(levels, normals.mipLevels) && SUCCEEDED(hr); ++mip) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(hr = made->LockRect(mip, &locked, nullptr, 0))) {
            hr = TextureImage::WriteLevel(normals.Level(0, mip), normals.format, D3DFMT_A8R8G8B8, locked);
            made->UnlockRect(mip);
        }
    }
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    // Gives up this object's reference to the height texture; the slot then takes over the
    // reference that CreateTexture returned.
    source->Release();
    *slot = made;
    return hr;
}

// ---- static ----

StaticTexture::StaticTexture(IDirect3DDevice9* device, const char* file, D3DFORMAT format, std::uint32_t addressMode)
    : BaseTexture(device, file), m_addressMode(addressMode) {
    // ChooseFormat reads m_device and m_imageInfo, which the base constructor has already filled
    // in.
    if (format == D3DFMT_UNKNOWN) format = ChooseFormat();
    TextureImage::CreateTextureFromFile(device, file, D3DX_DEFAULT, D3DX_DEFAULT, 0, 0, format, D3DPOOL_MANAGED,
                                        nullptr, &m_texture);
}

// Each derived destructor releases its own texture: by the time the base destructor runs, a
// virtual ReleaseTexture call would reach only the empty base version.
StaticTexture::~StaticTexture() { ReleaseTexture(); }

TSmartObjectPtr<StaticTexture> StaticTexture::Create(IDirect3DDevice9* device, const char* file, D3DFORMAT format,
                                                     int, std::uint32_t addressMode, int) {
    return FindOrMake<StaticTexture>(file, [&] { return new StaticTexture(device, file, format, addressMode); });
}

D3DFORMAT StaticTexture::ChooseFormat() {
    // The file's depth matters only when the device takes none of the three compressed formats.
    for (D3DFORMAT format : {D3DFMT_DXT5, D3DFMT_DXT3, D3DFMT_DXT1})
        if (FormatSupported(m_device, format)) return format;
    switch (m_imageInfo.depth) {
    case 16:
        for (D3DFORMAT format : {D3DFMT_A1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R5G6B5, D3DFMT_A4R4G4B4})
            if (FormatSupported(m_device, format)) return format;
        return D3DFMT_UNKNOWN;
    case 24: return FormatSupported(m_device, D3DFMT_A8R8G8B8) ? D3DFMT_R8G8B8 : D3DFMT_UNKNOWN;
    case 32: return FormatSupported(m_device, D3DFMT_A8R8G8B8) ? D3DFMT_A8R8G8B8 : D3DFMT_UNKNOWN;
    default: return D3DFMT_UNKNOWN;
    }
}

void StaticTexture::Bind(std::uint32_t stage) { BindTexture(stage, m_texture, m_addressMode); }

int StaticTexture::ReleaseTexture() {
    ReleaseAndClear(m_texture);
    return 0;
}

HRESULT StaticTexture::SaveToFile(const char* path) { return SaveTextureToFile(path, m_texture); }

// ---- dynamic ----

DynamicTexture::DynamicTexture(IDirect3DDevice9* device, const char* name) : BaseTexture(device, name) {}

DynamicTexture::~DynamicTexture() { ReleaseTexture(); }

TSmartObjectPtr<DynamicTexture> DynamicTexture::Create(IDirect3DDevice9* device, const char* name,
                                                       std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                                       std::uint32_t addressMode) {
    return FindOrMake<DynamicTexture>(name, [&] {
        auto* made = new DynamicTexture(device, name);
        made->m_width = width;
        made->m_height = height;
        made->m_addressMode = addressMode;
        // Direct3D 9 does not allow dynamic textures in the managed pool, hence the default pool,
        // whose contents do not survive a device reset. On failure the null texture makes
        // FindOrMake return an empty pointer.
        if (device && FAILED(device->CreateTexture(width, height, 1, D3DUSAGE_DYNAMIC, format, D3DPOOL_DEFAULT,
                                                   &made->m_texture, nullptr)))
            made->m_texture = nullptr;
        return made;
    });
}

TSmartObjectPtr<DynamicTexture> DynamicTexture::CreateFromFile(IDirect3DDevice9* device, const char* file,
                                                               D3DFORMAT format, std::uint32_t addressMode) {
    return FindOrMake<DynamicTexture>(file, [&] {
        auto* made = new DynamicTexture(device, file);
        made->m_addressMode = addressMode;
        Platform::ImageInfo info;
        if (SUCCEEDED(TextureImage::CreateTextureFromFile(device, file, D3DX_DEFAULT, D3DX_DEFAULT, 1,
                                                          D3DUSAGE_DYNAMIC, format, D3DPOOL_DEFAULT, &info,
                                                          &made->m_texture))) {
            // The size is taken over only on success. Otherwise it stays 0 x 0 and the bounds
            // checks of GetPixel and SetPixel reject every coordinate.
            made->m_width = info.width;
            made->m_height = info.height;
        }
        return made;
    });
}

void DynamicTexture::Bind(std::uint32_t stage) { BindTexture(stage, m_texture, m_addressMode); }

int DynamicTexture::ReleaseTexture() {
    // Must come before the release: Unlock needs the texture to end the lock, and it clears the
    // pointer to the mapped bits.
    if (m_lockedBits) Unlock();
    ReleaseAndClear(m_texture);
    return 0;
}

HRESULT DynamicTexture::SaveToFile(const char* path) { return SaveTextureToFile(path, m_texture); }

// Maps level 0 for writing. The discard flag gives up the old contents, so a caller should write
// all the texels it needs and not read earlier ones back. Nothing is returned; IsLocked tells
// whether it worked. A second call while locked does nothing.
void DynamicTexture::Lock() {
    if (!m_texture || m_lockedBits) return;
    D3DLOCKED_RECT locked{};
    if (FAILED(m_texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD))) return;
    // Texel access reads 32-bit words: a texture of another width gives no bits.
    D3DSURFACE_DESC desc{};
    m_texture->GetLevelDesc(0, &desc);
    // Texel access trusts m_width and m_height, so the mapped memory must cover them: a width of
    // 256 needs a pitch of at least 1024 bytes.
    if (D3DFormatBytesPerPixel(desc.Format) != 4 || locked.Pitch < std::int32_t(m_width * 4) ||
        desc.Height < m_height) {
        m_texture->UnlockRect(0);
        return;
    }
    m_lockedPitch = locked.Pitch;
    m_lockedBits = static_cast<std::uint32_t*>(locked.pBits);
}

void DynamicTexture::Unlock() {
    if (!m_texture) return;
    const bool wasLocked = m_lockedBits != nullptr;
    m_lockedBits = nullptr;
    if (wasLocked) m_texture->UnlockRect(0);
}

// Gives an all-zero colour when unlocked or out of range. Rows are found by the pitch, which may
// be larger than width * 4. The word is read as alpha, red, green, blue from the top byte down:
// 0xFF800000 gives alpha 1, red about 0.502, and no green or blue.
Color DynamicTexture::GetPixel(int x, int y) const {
    if (!m_lockedBits || x < 0 || y < 0 || std::uint32_t(x) >= m_width || std::uint32_t(y) >= m_height) return {};
    std::uint32_t word;
    std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(m_lockedBits) + std::size_t(y) * m_lockedPitch + 4 * x, 4);
    constexpr float kScale = 0.003921569f;
    return Color{float((word >> 16) & 0xFF) * kScale, float((word >> 8) & 0xFF) * kScale, float(word & 0xFF) * kScale,
                 float(word >> 24) * kScale};
}

void DynamicTexture::SetPixel(int x, int y, float red, float green, float blue, float alpha) {
    if (!m_lockedBits || x < 0 || y < 0 || std::uint32_t(x) >= m_width || std::uint32_t(y) >= m_height) return;
    const std::uint32_t word = ToByte(alpha) << 24 | ToByte(red) << 16 | ToByte(green) << 8 | ToByte(blue);
    std::memcpy(reinterpret_cast<std::uint8_t*>(m_lockedBits) + std::size_t(y) * m_lockedPitch + 4 * x, &word, 4);
}

// If the lock fails, SetPixel rejects each write and the texture stays as it was. A lock the
// caller already holds is used and then ended by the Unlock here.
void DynamicTexture::Fill(float red, float green, float blue, float alpha) {
    Lock();
    for (std::uint32_t x = 0; x < m_width; ++x)
        for (std::uint32_t y = 0; y < m_height; ++y) SetPixel(int(x), int(y), red, green, blue, alpha);
    Unlock();
}

// The corners may come in either order and the larger coordinate is exclusive: x0 = 10 and x1 = 4
// give a width of 6 and source columns 4 to 9. Texels outside the source read as zero and are
// copied as transparent black.
TSmartObjectPtr<DynamicTexture> DynamicTexture::CopyRegion(int x0, int y0, int x1, int y1, const char* name) {
    const std::uint32_t width = std::uint32_t(std::abs(x1 - x0));
    const std::uint32_t height = std::uint32_t(std::abs(y1 - y0));
    const D3DFORMAT format = m_hasImageInfo ? static_cast<D3DFORMAT>(m_imageInfo.format) : D3DFMT_A8R8G8B8;
    TSmartObjectPtr<DynamicTexture> copy = Create(m_device, name, width, height, format, D3DTADDRESS_CLAMP);
    // The name may belong to an existing object, even to this one; copying a texture onto itself
    // is skipped and the object is returned as it is.
    if (!copy || !m_texture || copy.Get() == this) return copy;
    // The source is read, so it is locked without discarding its contents.
    D3DLOCKED_RECT locked{};
    D3DSURFACE_DESC desc{};
    m_texture->GetLevelDesc(0, &desc);
    if (D3DFormatBytesPerPixel(desc.Format) != 4 || FAILED(m_texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
        return copy;
    // Storing the mapping in the members lets GetPixel read through it and lets the Unlock below
    // end it like an ordinary lock.
    m_lockedPitch = locked.Pitch;
    m_lockedBits = static_cast<std::uint32_t*>(locked.pBits);
    copy->Lock();
    const int left = std::min(x0, x1), top = std::min(y0, y1);
    for (std::uint32_t r = 0; r < height; ++r)
        for (std::uint32_t c = 0; c < width; ++c) {
            const Color color = GetPixel(left + int(c), top + int(r));
            copy->SetPixel(int(c), int(r), color.red, color.green, color.blue, color.alpha);
        }
    copy->Unlock();
    Unlock();
    return copy;
}

// ---- cube ----

CubeTexture::CubeTexture(IDirect3DDevice9* device, const char* file, D3DFORMAT format, std::uint32_t levels,
                         std::uint32_t addressMode)
    : BaseTexture(device, file), m_addressMode(addressMode) {
    TextureImage::CreateCubeTextureFromFile(device, file, D3DX_DEFAULT, levels, 0, format, D3DPOOL_MANAGED,
                                            &m_texture);
}

CubeTexture::~CubeTexture() { ReleaseTexture(); }

TSmartObjectPtr<CubeTexture> CubeTexture::Create(IDirect3DDevice9* device, const char* file, D3DFORMAT format,
                                                 std::uint32_t levels, std::uint32_t addressMode, int) {
    return FindOrMake<CubeTexture>(file, [&] { return new CubeTexture(device, file, format, levels, addressMode); });
}

void CubeTexture::Bind(std::uint32_t stage) { BindTexture(stage, m_texture, m_addressMode); }

int CubeTexture::ReleaseTexture() {
    ReleaseAndClear(m_texture);
    return 0;
}

// ---- render target ----

RenderTargetTexture::RenderTargetTexture(IDirect3DDevice9* device, const char* name, std::uint32_t width,
                                         std::uint32_t height, D3DFORMAT format, std::uint32_t addressMode)
    : BaseTexture(device, name), m_width(width), m_height(height), m_addressMode(addressMode) {
    if (!device) return;
    if (FAILED(device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &m_texture,
                                     nullptr))) {
        m_texture = nullptr;
        return;
    }
    D3DSURFACE_DESC desc{};
    // The surface reference is kept for SetRenderTarget. Without a surface and its description
    // m_renderToSurface stays false, and BeginSurfaceScene then leaves the device's target alone.
    if (FAILED(m_texture->GetSurfaceLevel(0, &m_surface)) || !m_surface || FAILED(m_surface->GetDesc(&desc))) return;
    m_renderToSurface = true;
    m_viewport = D3DVIEWPORT9{0, 0, desc.Width, desc.Height, 0.0f, 1024.0f};
    if (SUCCEEDED(device->CreateDepthStencilSurface(width, height, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                    &m_depthSurface, nullptr))) {
        // The device adds a reference to the surface it returns. Only the first target saves it;
        // later ones find it set and share it.
        if (!g_savedDepthSurface) device->GetDepthStencilSurface(&g_savedDepthSurface);
    } else {
        m_depthSurface = nullptr;
    }
}

RenderTargetTexture::~RenderTargetTexture() {
    // Keeps a later BeginRender on another target from calling into this deleted object.
    if (g_activeTarget == this) g_activeTarget = nullptr;
    ReleaseTexture();
}

TSmartObjectPtr<RenderTargetTexture> RenderTargetTexture::Create(IDirect3DDevice9* device, const char* name,
                                                                 std::uint32_t width, std::uint32_t height,
                                                                 D3DFORMAT format, std::uint32_t addressMode) {
    return FindOrMake<RenderTargetTexture>(
        name, [&] { return new RenderTargetTexture(device, name, width, height, format, addressMode); });
}

void RenderTargetTexture::Bind(std::uint32_t stage) { BindTexture(stage, m_texture, m_addressMode); }

int RenderTargetTexture::ReleaseTexture() {
    // An open scene is ended first, while the surfaces still exist, so the device gets its former
    // target back before this one's are released.
    EndSurfaceScene();
    m_renderToSurface = false;
    ReleaseAndClear(m_surface);
    ReleaseAndClear(m_depthSurface);
    ReleaseAndClear(m_texture);
    ReleaseAndClear(g_savedDepthSurface);
    return 0;
}

HRESULT RenderTargetTexture::SaveToFile(const char* path) { return SaveTextureToFile(path, m_texture); }

const RenderTargetTexture* RenderTargetTexture::GetActiveTarget() { return g_activeTarget; }

void RenderTargetTexture::BeginSurfaceScene() {
    // m_previousTarget doubles as the mark of an open scene, so a second call while one is open
    // does nothing.
    if (!m_renderToSurface || m_previousTarget || !m_device) return;
    m_device->GetRenderTarget(0, &m_previousTarget);
    m_device->GetViewport(&m_previousViewport);
    m_device->SetRenderTarget(0, m_surface);
    // SetRenderTarget resets the viewport to the whole new target, so the viewport has to be set
    // after it, here and when restoring. Direct3D 9 scenes do not nest, so the caller must not
    // have one open at this point.
    m_device->SetViewport(&m_viewport);
    m_device->BeginScene();
}

void RenderTargetTexture::EndSurfaceScene() {
    if (!m_previousTarget || !m_device) return;
    m_device->EndScene();
    m_device->SetRenderTarget(0, m_previousTarget);
    m_device->SetViewport(&m_previousViewport);
    // Drops the reference GetRenderTarget added, and the null pointer marks the scene as closed.
    ReleaseAndClear(m_previousTarget);
}

void RenderTargetTexture::BeginRender() {
    // A target still rendering ends its scene before this one begins.
    if (g_activeTarget) const_cast<RenderTargetTexture*>(g_activeTarget)->EndSurfaceScene();
    g_activeTarget = this;
    BeginSurfaceScene();
    if (!m_device) return;
    m_device->SetDepthStencilSurface(nullptr);
    // A target whose depth surface could not be made renders with no depth buffer.
    m_device->SetDepthStencilSurface(m_depthSurface);
}

void RenderTargetTexture::EndRender() {
    EndSurfaceScene();
    if (m_device) {
        m_device->SetDepthStencilSurface(nullptr);
        m_device->SetDepthStencilSurface(g_savedDepthSurface);
    }
    g_activeTarget = nullptr;
}

// ---- files ----

HRESULT SaveTextureToFile(const char* path, IDirect3DTexture9* texture) {
    if (!texture || !path) return E_FAIL;
    // The upper-case copy makes the ending test ignore case, and it is also the path handed to the
    // writer; Windows file names do not distinguish case.
    std::string upper(path);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto endsWith = [&](const char* ending) {
        const std::size_t n = std::strlen(ending);
        return upper.size() >= n && upper.compare(upper.size() - n, n, ending) == 0;
    };
    // BMP is the fallback for endings not listed below: "a.dds" is written as DDS, "a.dib" and
    // "a.xyz" as BMP, and "a.png" returns E_NOTIMPL with no file written.
    D3DXIMAGE_FILEFORMAT format = D3DXIFF_BMP;
    if (endsWith(".DIB")) format = D3DXIFF_DIB;
    else if (endsWith(".PPM")) format = D3DXIFF_PPM;
    else if (endsWith(".DDS")) format = D3DXIFF_DDS;
    else if (endsWith(".PNG")) format = D3DXIFF_PNG;
    else if (endsWith(".TGA")) format = D3DXIFF_TGA;
    else if (endsWith(".JPG")) format = D3DXIFF_JPG;
    // Only BMP (which a DIB is) and DDS writers exist.
    if (format == D3DXIFF_PPM || format == D3DXIFF_PNG || format == D3DXIFF_TGA || format == D3DXIFF_JPG)
        return E_NOTIMPL;
    return TextureImage::SaveTextureToFile(upper.c_str(), format == D3DXIFF_DDS ? D3DXIFF_DDS : D3DXIFF_BMP, texture);
}

}  // namespace S3D
