// Resources of the recording back end: reference counts, memory, locks.
#include "Platform/D3D9/RecordingInternal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Platform::Rec {

std::string Hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// The signed 64-bit parameter takes a UINT, DWORD or LONG without changing its value: 0xFFFFFFFF
// prints as 4294967295, while a rectangle edge of -1 still prints as -1.
std::string Num(std::int64_t value) { return std::to_string(value); }

std::string Flt(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string RectText(const RECT* rect)
{
    if (!rect)
        return "null";
    return "(" + Num(rect->left) + "," + Num(rect->top) + "," + Num(rect->right) + "," + Num(rect->bottom) + ")";
}

std::string Floats(const float* values, std::size_t count)
{
    if (!values)
        return "null";
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            text += ",";
        text += Flt(values[i]);
    }
    return text + "]";
}

// Finds the Object behind a COM interface pointer by a run-time cast. Null, or an interface whose
// implementation does not derive from Object, yields null. dynamic_cast cannot remove const, hence
// the const_cast.
Object* ObjectOf(const IUnknown* face)
{
    return face ? dynamic_cast<Object*>(const_cast<IUnknown*>(face)) : nullptr;
}

// ---------------------------------------------------------------------------------------------

Object::Object(Device* owner, bool holdsDevice) : device(owner), holdsDevice_(holdsDevice && owner)
{
    // The id is taken before Register, so the object is already numbered when the device learns of
    // it. Without a device the object keeps its default id.
    if (device) {
        id = device->nextId++;
        device->Register(this);
        if (holdsDevice_)
            device->DoAddRef();
    }
}

Object::~Object()
{
    if (device)
        device->Unregister(this);
}

std::string Object::Describe() const { return "Object"; }

// Two counts decide an object's life: publicRefs_ here and internalRefs_ in BindRef. It stays
// alive while either is above 0. A contained object passes both kinds of call to its container, so
// a reference to one mip level keeps the whole texture alive.
ULONG Object::DoAddRef()
{
    if (container_)
        return container_->DoAddRef();
    // The step from 0 to 1 takes the device reference again that DoRelease gave back on reaching
    // 0. It happens when an object kept alive by internalRefs_ alone is handed out once more.
    if (publicRefs_++ == 0 && holdsDevice_ && device)
        device->DoAddRef();
    return publicRefs_;
}

ULONG Object::DoRelease()
{
    if (container_)
        return container_->DoRelease();
    // An object that lives on internal references alone sits at zero here. Returning early keeps
    // the count from going below zero and the device from being released twice.
    if (publicRefs_ == 0)
        return 0;
    const ULONG left = --publicRefs_;
    if (left == 0) {
        // The owner is copied to a local because the object may be gone two lines later. The
        // device is released last: the destructor still calls device->Unregister, and this release
        // could be the device's final one.
        Device* owner = holdsDevice_ ? device : nullptr;
        if (internalRefs_ == 0)
            delete this;
        if (owner)
            owner->DoRelease();
    }
    return left;
}

void Object::BindRef()
{
    if (container_) {
        container_->BindRef();
        return;
    }
    ++internalRefs_;
}

// Deletes the object when the last internal hold goes and no public reference is left; with one
// still open, the later DoRelease deletes it. No device reference is given back here, since that
// happened when publicRefs_ went to 0.
void Object::BindRelease()
{
    if (container_) {
        container_->BindRelease();
        return;
    }
    if (internalRefs_ == 0)
        return;
    if (--internalRefs_ == 0 && publicRefs_ == 0)
        delete this;
}

// Turns a newly built object into one the device owns: one internal hold, no public reference. The
// device reference taken by the constructor is given back, or the device and its own object would
// keep each other alive. DoAddRef takes it again later.
void Object::MakeImplicit()
{
    implicit = true;
    internalRefs_ = 1;
    publicRefs_ = 0;
    if (holdsDevice_)
        device->DoRelease();
}

// ---------------------------------------------------------------------------------------------
// Surfaces

namespace {

// Shared body of the GetDevice methods. The out pointer is written before the device is tested, so
// without a device the caller gets null together with the error. On success the caller owns one
// new reference.
HRESULT OutDevice(Device* device, IDirect3DDevice9** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = device;
    if (!device)
        return D3DERR_INVALIDCALL;
    device->AddRef();
    return D3D_OK;
}

std::string LockArgs(const RECT* rect, DWORD flags) { return RectText(rect) + "," + Num(flags); }

}  // namespace

Surface::Surface(Device* owner, Object* container, UINT w, UINT h, D3DFORMAT fmt, DWORD use, D3DPOOL pool,
                 bool canLock, D3DMULTISAMPLE_TYPE samples)
    : Unknown(owner, container == nullptr), width(w), height(h), format(fmt), usage(use), lockable(canLock),
      multiSample(samples), pool_(pool)
{
    // A surface with a container sends its reference counts there and holds no device reference;
    // one without a container counts for itself.
    container_ = container;
    Resize(w, h, fmt);
}

// Replaces size, format, pitch and memory together and clears the pixels to zero. The vector may
// move, so pointers that an earlier lock returned must not be used afterwards.
void Surface::Resize(UINT w, UINT h, D3DFORMAT fmt)
{
    width = w;
    height = h;
    format = fmt;
    pitch = D3DFormatRowPitch(format, width);
    if (pitch == 0)
        pitch = width * 4;  // unknown formats still get memory
    bits.assign(static_cast<std::size_t>(pitch) * D3DFormatRowCount(format, height), 0);
}

HRESULT Surface::GetDevice(IDirect3DDevice9** out) { return OutDevice(device, out); }

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {format, D3DRTYPE_SURFACE, usage, pool_, multiSample, 0, width, height};
    return D3D_OK;
}

// The call is logged before anything can refuse it, so the log also shows failed attempts. A
// planned failure returns before DoLock and leaves the surface unlocked.
HRESULT Surface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    if (device)
        device->Log("LockRect", device->Id(this) + "," + LockArgs(rect, flags));
    HRESULT hr;
    if (device && device->TakeFailure("LockRect", &hr))
        return hr;
    return DoLock(lockedRect, rect, flags, true);
}

HRESULT Surface::UnlockRect()
{
    if (device)
        device->Log("UnlockRect", device->Id(this));
    return DoUnlock();
}

// Shared by Surface::LockRect and the texture classes, which log under their own id first. A
// second lock is refused while one is open. The flags have no effect: a read-only or discard lock
// gets the same memory.
HRESULT Surface::DoLock(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD, bool checkLockable)
{
    if (!lockedRect || locked || (checkLockable && !lockable))
        return D3DERR_INVALIDCALL;
    UINT left = 0, top = 0;
    if (rect) {
        // The sign tests come before the casts to UINT, where a negative edge would turn into a
        // huge number. Right and bottom are exclusive, so they may equal the surface size; empty
        // rectangles are refused.
        if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
            static_cast<UINT>(rect->right) > width || static_cast<UINT>(rect->bottom) > height)
            return D3DERR_INVALIDCALL;
        left = static_cast<UINT>(rect->left);
        top = static_cast<UINT>(rect->top);
    }
    std::size_t offset;
    // Compressed formats are addressed in blocks of 4 by 4 pixels, 8 bytes each for DXT1 and 16
    // for the others. With DXT1, a pitch of 32, left 8 and top 4, the offset is 1 * 32 + 2 * 8 =
    // 48.
    if (D3DFormatIsCompressed(format))
        offset = static_cast<std::size_t>(top / 4) * pitch + (left / 4) * (format == D3DFMT_DXT1 ? 8u : 16u);
    else
        offset = static_cast<std::size_t>(top) * pitch + static_cast<std::size_t>(left) * D3DFormatBytesPerPixel(format);
    lockedRect->Pitch = static_cast<INT>(pitch);
    lockedRect->pBits = bits.data() + offset;
    locked = true;
    return D3D_OK;
}

HRESULT Surface::DoUnlock()
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    locked = false;
    return D3D_OK;
}

bool Surface::BlocksReset() const { return pool_ == D3DPOOL_DEFAULT; }

std::string Surface::Describe() const
{
    return "Surface#" + Num(id) + " pool " + Num(pool_) + " " + Num(width) + "x" + Num(height);
}

// Must list the same formats that ReadPixel and WritePixel handle. A format added here alone would
// read as 0 and drop its writes, so BuildMips would leave the smaller levels unchanged.
bool Surface::CanConvert() const
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_L8: return true;
    default: return false;
    }
}

// Returns the pixel as A8R8G8B8 whatever the storage format is. There is no range check, so x and
// y must lie below width and height. A format that CanConvert rejects gives 0.
D3DCOLOR Surface::ReadPixel(UINT x, UINT y) const
{
    const std::uint8_t* p = bits.data() + static_cast<std::size_t>(y) * pitch;
    // Scales an n-bit channel to 0..255 with rounding. For 5 bits, 31 gives (7905 + 15) / 31 = 255
    // and 16 gives (4080 + 15) / 31 = 132.
    auto expand = [](DWORD v, int bitsIn) { return (v * 255u + ((1u << bitsIn) - 1) / 2) / ((1u << bitsIn) - 1); };
    switch (format) {
    case D3DFMT_A8R8G8B8: {
        DWORD v;
        std::memcpy(&v, p + x * 4, 4);
        return v;
    }
    case D3DFMT_X8R8G8B8: {
        DWORD v;
        std::memcpy(&v, p + x * 4, 4);
        return v | 0xFF000000u;
    }
    case D3DFMT_R5G6B5: {
        WORD v;
        std::memcpy(&v, p + x * 2, 2);
        return D3DCOLOR_ARGB(255, expand((v >> 11) & 31, 5), expand((v >> 5) & 63, 6), expand(v & 31, 5));
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        WORD v;
        std::memcpy(&v, p + x * 2, 2);
        const DWORD a = (format == D3DFMT_X1R5G5B5 || (v & 0x8000)) ? 255 : 0;
        return D3DCOLOR_ARGB(a, expand((v >> 10) & 31, 5), expand((v >> 5) & 31, 5), expand(v & 31, 5));
    }
    case D3DFMT_A4R4G4B4: {
        WORD v;
        std::memcpy(&v, p + x * 2, 2);
        // Multiplying by 17 spreads four bits over the full byte: 15 becomes 255 and 8 becomes
        // 136.
        return D3DCOLOR_ARGB((v >> 12) * 17, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17);
    }
    case D3DFMT_A8: return static_cast<DWORD>(p[x]) << 24;
    case D3DFMT_L8: return D3DCOLOR_ARGB(255, p[x], p[x], p[x]);
    default: return 0;
    }
}

// Needs x and y in range, as ReadPixel does. Narrow channels are cut, not rounded: 132 >> 3 gives
// 16, which ReadPixel turns back into 132. The 16-bit formats fill w and share the final copy; the
// others return directly.
void Surface::WritePixel(UINT x, UINT y, D3DCOLOR c)
{
    std::uint8_t* p = bits.data() + static_cast<std::size_t>(y) * pitch;
    const DWORD a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    WORD w = 0;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: std::memcpy(p + x * 4, &c, 4); return;
    case D3DFMT_R5G6B5: w = static_cast<WORD>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        // Alpha has one bit here, set from 128 upwards. X1R5G5B5 stores it too, but ReadPixel
        // ignores it there and answers 255.
        w = static_cast<WORD>(((a >= 128 ? 1u : 0u) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        break;
    case D3DFMT_A4R4G4B4: w = static_cast<WORD>(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4)); break;
    case D3DFMT_A8: p[x] = static_cast<std::uint8_t>(a); return;
    // The weights 77, 150 and 29 add up to 256, so the shift by 8 maps white to exactly 255.
    case D3DFMT_L8: p[x] = static_cast<std::uint8_t>((r * 77 + g * 150 + b * 29) >> 8); return;
    default: return;
    }
    std::memcpy(p + x * 2, &w, 2);
}

// ---------------------------------------------------------------------------------------------
// Textures

namespace {

// Counts the levels down to 1x1, holding a side at 1 once it gets there. For 8x2 the chain is 8x2,
// 4x1, 2x1, 1x1, so the result is 4.
UINT FullChain(UINT width, UINT height)
{
    UINT levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++levels;
    }
    return levels;
}

// Render targets and depth buffers are refused whatever their pool. Of the rest, default-pool
// textures need dynamic usage to be lockable, as Direct3D 9 demands.
bool TextureLockable(D3DPOOL pool, DWORD usage)
{
    if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
        return false;
    return pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
}

// Box-filters level 0 into the smaller levels, for the formats that convert.
void BuildMips(const std::vector<Surface*>& levels)
{
    // Each level is made from the one just before it, so the order from large to small matters. A
    // format that does not convert ends the work and leaves the remaining levels as they were.
    for (std::size_t i = 1; i < levels.size(); ++i) {
        Surface* src = levels[i - 1];
        Surface* dst = levels[i];
        if (!src->CanConvert() || !dst->CanConvert())
            return;
        for (UINT y = 0; y < dst->height; ++y)
            for (UINT x = 0; x < dst->width; ++x) {
                DWORD sum[4] = {0, 0, 0, 0};
                for (UINT k = 0; k < 4; ++k) {
                    // k runs over the 2 by 2 source pixels, bit 0 for the column and bit 1 for the
                    // row. The clamp matters once a side has shrunk to 1: column 1 does not exist,
                    // so column 0 is read twice.
                    const UINT sx = std::min(src->width - 1, x * 2 + (k & 1));
                    const UINT sy = std::min(src->height - 1, y * 2 + (k >> 1));
                    const D3DCOLOR c = src->ReadPixel(sx, sy);
                    for (int ch = 0; ch < 4; ++ch)
                        sum[ch] += (c >> (ch * 8)) & 255;
                }
                D3DCOLOR out = 0;
                // Adding 2 rounds the quarter to nearest: samples 0, 0, 255 and 255 sum to 510,
                // and 512 / 4 gives 128.
                for (int ch = 0; ch < 4; ++ch)
                    out |= ((sum[ch] + 2) / 4) << (ch * 8);
                dst->WritePixel(x, y, out);
            }
    }
}

std::size_t LevelBytes(const std::vector<Surface*>& levels)
{
    std::size_t total = 0;
    for (const Surface* s : levels)
        total += s->bits.size();
    return total;
}

}  // namespace

Texture::Texture(Device* owner, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Unknown(owner, true), pool_(pool)
{
    // A request for 0 levels, or for more than the size allows, becomes the full chain: a 256x256
    // texture asked for 20 levels gets 9.
    const UINT full = FullChain(width, height);
    if (levels == 0 || levels > full)
        levels = full;
    for (UINT i = 0; i < levels; ++i) {
        levels_.push_back(new Surface(owner, this, width, height, format, usage, pool, TextureLockable(pool, usage),
                                      D3DMULTISAMPLE_NONE));
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
}

Texture::~Texture()
{
    for (Surface* s : levels_)
        delete s;
}

HRESULT Texture::GetDevice(IDirect3DDevice9** out) { return OutDevice(device, out); }

void Texture::GenerateMipSubLevels()
{
    device->Log("GenerateMipSubLevels", device->Id(this));
    BuildMips(levels_);
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[level]->GetDesc(desc);
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    device->Log("GetSurfaceLevel", device->Id(this) + "," + Num(level));
    if (!surface || level >= levels_.size())
        return D3DERR_INVALIDCALL;
    *surface = levels_[level];
    (*surface)->AddRef();
    return D3D_OK;
}

// The level is checked after the log and the planned failure, so a call with a bad level still
// uses that failure up. The lock flag lives in the level's surface, so two levels can be locked at
// once.
HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    device->Log("LockRect", device->Id(this) + "," + Num(level) + "," + LockArgs(rect, flags));
    HRESULT hr;
    if (device->TakeFailure("LockRect", &hr))
        return hr;
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[level]->DoLock(locked, rect, flags, true);
}

HRESULT Texture::UnlockRect(UINT level)
{
    device->Log("UnlockRect", device->Id(this) + "," + Num(level));
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[level]->DoUnlock();
}

std::string Texture::Describe() const
{
    return "Texture#" + Num(id) + " pool " + Num(pool_) + " " + Num(levels_[0]->width) + "x" +
           Num(levels_[0]->height);
}

CubeTexture::CubeTexture(Device* owner, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Unknown(owner, true), pool_(pool)
{
    const UINT full = FullChain(edge, edge);
    levelCount_ = (levels == 0 || levels > full) ? full : levels;
    for (UINT face = 0; face < 6; ++face) {
        UINT size = edge;
        for (UINT i = 0; i < levelCount_; ++i) {
            faces_.push_back(new Surface(owner, this, size, size, format, usage, pool, TextureLockable(pool, usage),
                                         D3DMULTISAMPLE_NONE));
            size = std::max(1u, size / 2);
        }
    }
}

CubeTexture::~CubeTexture()
{
    for (Surface* s : faces_)
        delete s;
}

// Surfaces lie face by face, largest level first: with 3 levels, face 2 level 1 is entry 2 * 3 + 1
// = 7. An out-of-range face or level gives null, which the callers turn into D3DERR_INVALIDCALL.
Surface* CubeTexture::FaceLevel(UINT face, UINT level) const
{
    if (face >= 6 || level >= levelCount_)
        return nullptr;
    return faces_[face * levelCount_ + level];
}

HRESULT CubeTexture::GetDevice(IDirect3DDevice9** out) { return OutDevice(device, out); }

void CubeTexture::GenerateMipSubLevels()
{
    device->Log("GenerateMipSubLevels", device->Id(this));
    for (UINT face = 0; face < 6; ++face)
        BuildMips(std::vector<Surface*>(faces_.begin() + face * levelCount_,
                                        faces_.begin() + (face + 1) * levelCount_));
}

HRESULT CubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    Surface* s = FaceLevel(0, level);
    return s ? s->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface)
{
    device->Log("GetCubeMapSurface", device->Id(this) + "," + Num(face) + "," + Num(level));
    Surface* s = FaceLevel(face, level);
    if (!s || !surface)
        return D3DERR_INVALIDCALL;
    *surface = s;
    s->AddRef();
    return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                              DWORD flags)
{
    device->Log("LockRect", device->Id(this) + "," + Num(face) + "," + Num(level) + "," + LockArgs(rect, flags));
    HRESULT hr;
    if (device->TakeFailure("LockRect", &hr))
        return hr;
    Surface* s = FaceLevel(face, level);
    return s ? s->DoLock(locked, rect, flags, true) : D3DERR_INVALIDCALL;
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level)
{
    device->Log("UnlockRect", device->Id(this) + "," + Num(face) + "," + Num(level));
    Surface* s = FaceLevel(face, level);
    return s ? s->DoUnlock() : D3DERR_INVALIDCALL;
}

std::string CubeTexture::Describe() const
{
    return "CubeTexture#" + Num(id) + " pool " + Num(pool_) + " " + Num(faces_[0]->width);
}

std::size_t TextureBytes(const Texture& t)
{
    std::vector<Surface*> levels;
    for (UINT i = 0; i < const_cast<Texture&>(t).GetLevelCount(); ++i)
        levels.push_back(t.Level(i));
    return LevelBytes(levels);
}

// ---------------------------------------------------------------------------------------------
// Buffers

HRESULT Buffer::Lock(UINT offset, UINT size, void** data, DWORD)
{
    // The size is compared with what is left after offset, so no sum can overflow. In a 100-byte
    // buffer, offset 96 with size 8 fails because 8 > 4. A size of 0 skips that test and stands
    // for the rest of the buffer.
    if (!data || locked || offset > bytes.size() || (size && size > bytes.size() - offset))
        return D3DERR_INVALIDCALL;
    *data = bytes.data() + offset;
    locked = true;
    return D3D_OK;
}

HRESULT Buffer::Unlock()
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    locked = false;
    return D3D_OK;
}

VertexBuffer::VertexBuffer(Device* owner, UINT length, DWORD usage, DWORD vertexFormat, D3DPOOL pool)
    : Unknown(owner, true), buffer(length, usage, pool), fvf(vertexFormat)
{
}

HRESULT VertexBuffer::GetDevice(IDirect3DDevice9** out) { return OutDevice(device, out); }

HRESULT VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    device->Log("Lock", device->Id(this) + "," + Num(offset) + "," + Num(size) + "," + Num(flags));
    HRESULT hr;
    if (device->TakeFailure("Lock", &hr))
        return hr;
    return buffer.Lock(offset, size, data, flags);
}

HRESULT VertexBuffer::Unlock()
{
    device->Log("Unlock", device->Id(this));
    return buffer.Unlock();
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, buffer.usage, buffer.pool,
             static_cast<UINT>(buffer.bytes.size()), fvf};
    return D3D_OK;
}

std::string VertexBuffer::Describe() const
{
    return "VertexBuffer#" + Num(id) + " pool " + Num(buffer.pool) + " " + Num(buffer.bytes.size());
}

IndexBuffer::IndexBuffer(Device* owner, UINT length, DWORD usage, D3DFORMAT indexFormat, D3DPOOL pool)
    : Unknown(owner, true), buffer(length, usage, pool), format(indexFormat)
{
}

HRESULT IndexBuffer::GetDevice(IDirect3DDevice9** out) { return OutDevice(device, out); }

HRESULT IndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    device->Log("Lock", device->Id(this) + "," + Num(offset) + "," + Num(size) + "," + Num(flags));
    HRESULT hr;
    if (device->TakeFailure("Lock", &hr))
        return hr;
    return buffer.Lock(offset, size, data, flags);
}

HRESULT IndexBuffer::Unlock()
{
    device->Log("Unlock", device->Id(this));
    return buffer.Unlock();
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {format, D3DRTYPE_INDEXBUFFER, buffer.usage, buffer.pool, static_cast<UINT>(buffer.bytes.size())};
    return D3D_OK;
}

std::string IndexBuffer::Describe() const
{
    return "IndexBuffer#" + Num(id) + " pool " + Num(buffer.pool) + " " + Num(buffer.bytes.size());
}

// ---------------------------------------------------------------------------------------------
// Declarations, shaders, state blocks, queries

VertexDeclaration::VertexDeclaration(Device* owner, std::vector<D3DVERTEXELEMENT9> list)
    : Unknown(owner, true), elements(std::move(list))
{
}

HRESULT VertexDeclaration::GetDevice(IDirect3DDevice9** out) { return OutDevice(device, out); }

// Passing null for out yields just the element count. Otherwise the whole list is copied, so out
// must have room for that many elements.
HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* out, UINT* count)
{
    if (!count)
        return D3DERR_INVALIDCALL;
    if (out)
        std::copy(elements.begin(), elements.end(), out);
    *count = static_cast<UINT>(elements.size());
    return D3D_OK;
}

std::string VertexDeclaration::Describe() const { return "VertexDeclaration#" + Num(id); }

VertexShader::VertexShader(Device* owner) : Unknown(owner, true) {}
HRESULT VertexShader::GetDevice(IDirect3DDevice9** out) { return OutDevice(device, out); }
std::string VertexShader::Describe() const { return "VertexShader#" + Num(id); }

PixelShader::PixelShader(Device* owner) : Unknown(owner, true) {}
HRESULT PixelShader::GetDevice(IDirect3DDevice9** out) { return OutDevice(device, out); }
std::string PixelShader::Describe() const { return "PixelShader#" + Num(id); }

StateBlock::StateBlock(Device* owner, StateSet set) : Unknown(owner, true), states(std::move(set)) {}

HRESULT StateBlock::GetDevice(IDirect3DDevice9** out) { return OutDevice(device, out); }

// Refused while the device is recording a state block, and this block then keeps its old values.
// Otherwise the device refreshes the entries the block already has; it gains no new ones.
HRESULT StateBlock::Capture()
{
    device->Log("Capture", device->Id(this));
    HRESULT hr;
    if (device->TakeFailure("Capture", &hr))
        return hr;
    if (device->IsRecordingStateBlock())
        return D3DERR_INVALIDCALL;
    device->OnStateBlockCapture(*this);
    return D3D_OK;
}

HRESULT StateBlock::Apply()
{
    device->Log("Apply", device->Id(this));
    HRESULT hr;
    if (device->TakeFailure("Apply", &hr))
        return hr;
    if (device->IsRecordingStateBlock())
        return D3DERR_INVALIDCALL;
    device->OnStateBlockApply(*this);
    return D3D_OK;
}

bool StateBlock::BlocksReset() const { return true; }

std::string StateBlock::Describe() const { return "StateBlock#" + Num(id); }

Query::Query(Device* owner, D3DQUERYTYPE type) : Unknown(owner, true), type_(type) {}

// The device's set of active queries holds plain pointers. A query destroyed between begin and end
// has to take itself out, or a dangling pointer would remain.
Query::~Query()
{
    if (device)
        device->activeQueries.erase(this);
}

HRESULT Query::GetDevice(IDirect3DDevice9** out) { return OutDevice(device, out); }

DWORD Query::GetDataSize() { return type_ == D3DQUERYTYPE_EVENT ? sizeof(BOOL) : sizeof(DWORD); }

// Begin is accepted for occlusion queries alone and clears the earlier count and result. End fixes
// how many GetData calls will answer "not ready". With both flags in one call, begin runs first,
// so the count ends at 0.
HRESULT Query::Issue(DWORD flags)
{
    device->Log("Issue", device->Id(this) + "," + Num(flags));
    HRESULT hr;
    if (device->TakeFailure("Issue", &hr))
        return hr;
    if (flags & D3DISSUE_BEGIN) {
        if (type_ != D3DQUERYTYPE_OCCLUSION)
            return D3DERR_INVALIDCALL;
        counting = true;
        ended = false;
        samples = 0;
        device->activeQueries.insert(this);
    }
    if (flags & D3DISSUE_END) {
        counting = false;
        ended = true;
        pollsLeft = device->queryPolls();
        device->activeQueries.erase(this);
    }
    return D3D_OK;
}

// Planned failure, lost device, unfinished query and remaining polls are tested in that order.
// With queryPolls() at 2, the first two calls after the end return S_FALSE and the third gets the
// answer.
HRESULT Query::GetData(void* data, DWORD size, DWORD flags)
{
    device->Log("GetData", device->Id(this) + "," + Num(size) + "," + Num(flags));
    HRESULT hr;
    if (device->TakeFailure("GetData", &hr))
        return hr;
    if (device->IsLost())
        return D3DERR_DEVICELOST;
    if (!ended)
        return S_FALSE;
    if (pollsLeft > 0) {
        --pollsLeft;
        return S_FALSE;
    }
    // A null data pointer just asks whether the result is ready, and the size is then not looked
    // at. Reading does not use the result up, so it can be fetched again.
    if (data) {
        if (size < GetDataSize())
            return D3DERR_INVALIDCALL;
        if (type_ == D3DQUERYTYPE_EVENT) {
            const BOOL done = TRUE;
            std::memcpy(data, &done, sizeof done);
        } else {
            const DWORD answer = device->useOcclusionAnswer() ? device->occlusionAnswer() : samples;
            std::memcpy(data, &answer, sizeof answer);
        }
    }
    return D3D_OK;
}

std::string Query::Describe() const { return "Query#" + Num(id); }

// ---------------------------------------------------------------------------------------------
// Swap chain

SwapChain::SwapChain(Device* owner, const D3DPRESENT_PARAMETERS& params) : Unknown(owner, true)
{
    // The swap chain is the back buffer's container, so references to the buffer count on the
    // chain. The buffer can be locked only if the presentation flags ask for it.
    backBuffer = new Surface(owner, this, params.BackBufferWidth, params.BackBufferHeight, params.BackBufferFormat,
                             D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                             (params.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0, params.MultiSampleType);
}

SwapChain::~SwapChain() { delete backBuffer; }

HRESULT SwapChain::Present(const RECT* sourceRect, const RECT* destRect, HWND window, const void* dirty, DWORD)
{
    return device->Present(sourceRect, destRect, window, dirty);
}

HRESULT SwapChain::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
    return device->GetBackBuffer(0, index, type, surface);
}

HRESULT SwapChain::GetDisplayMode(D3DDISPLAYMODE* mode) { return device->GetDisplayMode(0, mode); }

HRESULT SwapChain::GetDevice(IDirect3DDevice9** out) { return OutDevice(device, out); }

HRESULT SwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* params)
{
    if (!params)
        return D3DERR_INVALIDCALL;
    *params = device->PresentParameters();
    return D3D_OK;
}

std::string SwapChain::Describe() const { return "SwapChain#" + Num(id); }

}  // namespace Platform::Rec
