// 2D and cube textures: GL storage with a copy of each level in memory for locks.
#include "Platform/D3D9/GL/GLDeviceInternal.h"

namespace Platform::gl {

// Textures -----------------------------------------------------------------------------------

namespace {

// Counts the levels down to 1x1, halving and rounding down, with the shorter side held at 1. For
// 256x64 the sizes run 128x32, 64x16, 32x8, 16x4, 8x2, 4x1, 2x1, 1x1, which makes 9 levels with
// the first.
UINT FullChain(UINT width, UINT height)
{
    UINT levels = 1;
    while (width > 1 || height > 1) width = std::max(1u, width / 2), height = std::max(1u, height / 2), ++levels;
    return levels;
}

}  // namespace

SamplerSource* AsSampler(IDirect3DBaseTexture9* texture)
{
    if (!texture) return nullptr;
    // The concrete type has to be known before the cast: the interface and SamplerSource are
    // separate bases, and only a cast through the real class adjusts the pointer correctly. Every
    // type other than cube is taken to be a Texture.
    return texture->GetType() == D3DRTYPE_CUBETEXTURE
               ? static_cast<SamplerSource*>(static_cast<CubeTexture*>(texture))
               : static_cast<SamplerSource*>(static_cast<Texture*>(texture));
}

// Needs a current context and the size, format, usage and level fields already filled in, as the
// texture constructors do.
void TextureStore::Create()
{
    // Automatic mipmaps replace the requested level count with the full chain, so callers must
    // read levels only after this call.
    if (usage & D3DUSAGE_AUTOGENMIPMAP) levels = FullChain(width, height);
    shadow.assign(size_t(faces) * levels, {});
    locked.assign(size_t(faces) * levels, false);
    glGenTextures(1, &id);
    glBindTexture(BindTarget(), id);
    // Limits sampling to the levels that exist: with 3 levels the highest is 2. A short chain
    // would otherwise count as incomplete.
    glTexParameteri(BindTarget(), GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
    glTexParameteriv(BindTarget(), GL_TEXTURE_SWIZZLE_RGBA, gl.swizzle);
    for (UINT face = 0; face < faces; ++face)
        for (UINT level = 0; level < levels; ++level) {
            const UINT w = LevelWidth(level), h = LevelHeight(level);
            if (gl.compressed) {
                // Compressed levels start out as zeros. The uncompressed ones below are only
                // allocated, and their contents are undefined until something is written.
                std::vector<std::uint8_t> zero(size_t(D3DFormatRowPitch(format, w)) * D3DFormatRowCount(format, h));
                glCompressedTexImage2D(FaceTarget(face), GLint(level), gl.internalFormat, GLsizei(w), GLsizei(h), 0,
                                       GLsizei(zero.size()), zero.data());
            } else {
                glTexImage2D(FaceTarget(face), GLint(level), GLint(gl.internalFormat), GLsizei(w), GLsizei(h), 0,
                             gl.format, gl.type, nullptr);
            }
        }
}

// Returns the memory copy of a level, made and zeroed on first use, so levels that are never
// locked cost none. Levels lie face by face: with 9 levels, face 2, level 1 is entry 19.
std::vector<std::uint8_t>& TextureStore::Shadow(UINT face, UINT level)
{
    auto& bytes = shadow[size_t(face) * levels + level];
    if (bytes.empty())
        bytes.resize(size_t(D3DFormatRowPitch(format, LevelWidth(level))) * D3DFormatRowCount(format, LevelHeight(level)));
    return bytes;
}

// Sends the whole level from memory to GL, even after a lock of a small rectangle. The context
// must be current.
void TextureStore::Upload(UINT face, UINT level)
{
    const UINT w = LevelWidth(level), h = LevelHeight(level);
    auto& data = Shadow(face, level);
    glBindTexture(BindTarget(), id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (gl.compressed)
        glCompressedTexSubImage2D(FaceTarget(face), GLint(level), 0, 0, GLsizei(w), GLsizei(h), gl.internalFormat,
                                  GLsizei(data.size()), data.data());
    else
        glTexSubImage2D(FaceTarget(face), GLint(level), 0, 0, GLsizei(w), GLsizei(h), gl.format, gl.type, data.data());
    // The smaller levels of a cube are built from all six faces at once, so this waits for the
    // last face; a 2D texture has one face and does it on each upload of level 0.
    if (level == 0 && face + 1 == faces && (usage & D3DUSAGE_AUTOGENMIPMAP) && !gl.compressed)
        glGenerateMipmap(BindTarget());
}

HRESULT TextureStore::Lock(UINT face, UINT level, D3DLOCKED_RECT* out, const RECT* rect, D3DPOOL pool)
{
    if (!out || face >= faces || level >= levels || locked[size_t(face) * levels + level]) return D3DERR_INVALIDCALL;
    // Default-pool textures can be locked only if created as dynamic.
    if (pool == D3DPOOL_DEFAULT && !(usage & D3DUSAGE_DYNAMIC)) return D3DERR_INVALIDCALL;
    // The memory copy is handed out without reading GL back, so the caller sees what was last
    // written through locks, not what was rendered. No GL call is made, so no context is needed.
    auto& data = Shadow(face, level);
    const UINT pitch = D3DFormatRowPitch(format, LevelWidth(level));
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || UINT(rect->right) > LevelWidth(level) ||
            UINT(rect->bottom) > LevelHeight(level) || rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // Compressed rows are rows of 4x4 blocks. For a 16-byte block format, left 8 and top 4
        // give pitch + 32.
        if (D3DFormatIsCompressed(format))
            offset = size_t(rect->top / 4) * pitch + size_t(rect->left / 4) * (format == D3DFMT_DXT1 ? 8 : 16);
        else
            offset = size_t(rect->top) * pitch + size_t(rect->left) * D3DFormatBytesPerPixel(format);
    }
    // Marked only once the rectangle is accepted, so a failed lock needs no unlock.
    locked[size_t(face) * levels + level] = true;
    out->Pitch = INT(pitch);
    out->pBits = data.data() + offset;
    return D3D_OK;
}

HRESULT TextureStore::Unlock(UINT face, UINT level)
{
    if (face >= faces || level >= levels || !locked[size_t(face) * levels + level]) return D3DERR_INVALIDCALL;
    // Every unlock uploads, so the texture classes and Surface::UnlockRect make the context
    // current before coming here.
    locked[size_t(face) * levels + level] = false;
    Upload(face, level);
    return D3D_OK;
}

Texture::Texture(Device* d, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Object(d, pool)
{
    store_.width = width, store_.height = height, store_.levels = levels ? levels : FullChain(width, height);
    store_.usage = usage, store_.format = format, store_.gl = TextureFormatFor(format);
    store_.Create();
    // Sized after Create, which may have raised the level count for automatic mipmaps.
    surfaces_.assign(store_.levels, nullptr);
}

Texture::~Texture() { store_.Destroy(); }

void Texture::GenerateMipSubLevels()
{
    device_->Use();
    store_.GenerateMips();
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (!surface || level >= store_.levels) return D3DERR_INVALIDCALL;
    // Each level has at most one living surface, so repeated calls return the same pointer. The
    // slot owns no reference: the surface has itself forgotten by the texture when it is
    // destroyed.
    if (!surfaces_[level])
        surfaces_[level] = new Surface(device_, this, 0, level);  // one caller reference
    else
        surfaces_[level]->AddRef();
    *surface = surfaces_[level];
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    return store_.Lock(0, level, locked, rect, pool_);
}

HRESULT Texture::UnlockRect(UINT level)
{
    device_->Use();
    return store_.Unlock(0, level);
}

CubeTexture::CubeTexture(Device* d, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Object(d, pool)
{
    // Faces must be set before Create, which sizes the memory copies and allocates GL levels for
    // each face.
    store_.faces = 6;
    store_.width = store_.height = edge, store_.levels = levels ? levels : FullChain(edge, edge);
    store_.usage = usage, store_.format = format, store_.gl = TextureFormatFor(format);
    store_.Create();
    surfaces_.assign(size_t(6) * store_.levels, nullptr);
}

CubeTexture::~CubeTexture() { store_.Destroy(); }

void CubeTexture::GenerateMipSubLevels()
{
    device_->Use();
    store_.GenerateMips();
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface)
{
    if (!surface || face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= store_.levels) return D3DERR_INVALIDCALL;
    // The same face-by-face order as in TextureStore, taken by reference so that a new surface is
    // stored in its slot.
    Surface*& slot = surfaces_[size_t(face) * store_.levels + level];
    if (!slot)
        slot = new Surface(device_, this, face, level);
    else
        slot->AddRef();
    *surface = slot;
    return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    return store_.Lock(face, level, locked, rect, pool_);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level)
{
    device_->Use();
    return store_.Unlock(face, level);
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE*)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const TextureFormat f = TextureFormatFor(format);
    if (!width || !height || width > UINT(maxTextureSize_) || height > UINT(maxTextureSize_) || !f.internalFormat) {
        std::fprintf(stderr, "OpenGL device: texture %ux%u %s refused\n", width, height, D3DFormatShortName(format));
        return D3DERR_INVALIDCALL;
    }
    // A render target has to live in the default pool and cannot be compressed.
    if ((usage & D3DUSAGE_RENDERTARGET) && (pool != D3DPOOL_DEFAULT || f.compressed)) return D3DERR_INVALIDCALL;
    // The constructor creates GL objects straight away, so the context is made current first.
    Use();
    return HandOut(new Texture(this, width, height, levels, usage, format, pool), texture);
}

HRESULT Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** texture, HANDLE*)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const TextureFormat f = TextureFormatFor(format);
    // One edge length serves both sides, since cube faces are square.
    if (!edge || edge > UINT(maxTextureSize_) || !f.internalFormat) {
        std::fprintf(stderr, "OpenGL device: cube texture %u %s refused\n", edge, D3DFormatShortName(format));
        return D3DERR_INVALIDCALL;
    }
    if ((usage & D3DUSAGE_RENDERTARGET) && (pool != D3DPOOL_DEFAULT || f.compressed)) return D3DERR_INVALIDCALL;
    Use();
    return HandOut(new CubeTexture(this, edge, levels, usage, format, pool), texture);
}

}  // namespace Platform::gl
