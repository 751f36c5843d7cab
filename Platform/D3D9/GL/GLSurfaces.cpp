// Surfaces (texture levels, render targets, depth-stencil and plain surfaces) and the copies
// between them.
#include "Platform/D3D9/GL/GLDeviceInternal.h"

namespace Platform::gl {

// Surfaces -----------------------------------------------------------------------------------

Surface::Surface(Device* d, Kind kind, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage)
    : Object(d, pool), kind_(kind), width_(width), height_(height), format_(format), usage_(usage)
{
    // A GL context must be current, which the Create methods ensure by calling Use first. A Plain
    // surface matches neither branch and gets no GL object; its pixels live in memory only.
    if (kind == Kind::Color) {
        const TextureFormat f = TextureFormatFor(format);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // The texture has one level. With GL's default maximum level, a mipmapping filter would
        // find the chain incomplete and the texture could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.internalFormat), GLsizei(width), GLsizei(height), 0, f.format, f.type,
                     nullptr);
    } else if (kind == Kind::DepthStencil) {
        // Every depth format is kept as 24-bit depth with 8-bit stencil.
        glGenRenderbuffers(1, &renderbuffer_);
        // One common storage format also lets StretchRect blit between any two depth surfaces,
        // since GL requires depth formats to match. GetDesc still reports the format that was
        // asked for.
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(width), GLsizei(height));
    }
}

Surface::Surface(Device* d, SamplerSource* parent, UINT face, UINT level)
    : Object(d, parent->SourcePool()), kind_(Kind::TextureLevel), width_(parent->Store().LevelWidth(level)),
      height_(parent->Store().LevelHeight(level)), format_(parent->Store().format), usage_(parent->Store().usage),
      parent_(parent), face_(face), level_(level)
{
    // The surface uses the parent's GL texture and memory, so it holds the parent for as long as
    // it lives.
    parent->Bind();
}

Surface::~Surface()
{
    if (texture_) glDeleteTextures(1, &texture_);
    if (renderbuffer_) glDeleteRenderbuffers(1, &renderbuffer_);
    // The order matters: the parent forgets its pointer to this surface while the parent is still
    // held, and the hold is dropped last because that may destroy the parent.
    if (parent_) {
        SamplerSource* parent = parent_;
        parent_ = nullptr;
        parent->ForgetSurface(face_, level_);
        parent->Unbind();
    }
}

GLuint Surface::TextureId() const
{
    // A texture level answers with its parent's texture. Plain and depth surfaces answer 0, which
    // is how the copy functions below recognise surfaces they cannot attach or upload to.
    if (kind_ == Kind::TextureLevel) return parent_ ? parent_->Store().id : 0;
    return texture_;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = {format_, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0, width_, height_};
    return D3D_OK;
}

// Reads the GL image of this surface into memory_. The context must already be current. Surfaces
// with no texture and compressed formats return early and leave memory_ as it was.
void Surface::Download()
{
    const TextureFormat f = TextureFormatFor(format_);
    if (!TextureId() || f.compressed || !f.internalFormat) return;
    memory_.resize(size_t(D3DFormatRowPitch(format_, width_)) * height_);
    const GLuint fbo = device_->ScratchFramebuffer(0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // The level is attached to a scratch framebuffer because glReadPixels reads from framebuffers,
    // not from textures.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, FaceTarget(), TextureId(), GLint(level_));
    // GL's default alignment of 4 would pad each row, for example 6 bytes to 8, and write past
    // rows that are packed tightly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), f.format, f.type, memory_.data());
}

void Surface::UploadMemory()
{
    const TextureFormat f = TextureFormatFor(format_);
    // Empty memory means nothing was ever downloaded or locked, so there are no pixels to send.
    if (!TextureId() || f.compressed || !f.internalFormat || memory_.empty()) return;
    glBindTexture(BindTarget(), TextureId());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(FaceTarget(), GLint(level_), 0, 0, GLsizei(width_), GLsizei(height_), f.format, f.type,
                    memory_.data());
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (kind_ == Kind::TextureLevel) {
        (void)flags;
        // Texture levels share the lock flags and memory of the parent's store, so locking through
        // the surface and through the texture exclude each other.
        return parent_ ? parent_->Store().Lock(face_, level_, locked, rect, pool_) : D3DERR_INVALIDCALL;
    }
    // One lock at a time, and depth surfaces cannot be locked because their contents are never
    // brought into memory.
    if (!locked || locked_ || kind_ == Kind::DepthStencil) return D3DERR_INVALIDCALL;
    device_->Use();
    // The GPU may have drawn since the last lock, so a colour surface is read back on every lock.
    // This waits for pending rendering.
    if (kind_ == Kind::Color) Download();
    // A plain surface gets its memory, filled with zeros, on the first lock and keeps it between
    // locks.
    if (memory_.empty()) memory_.resize(size_t(D3DFormatRowPitch(format_, width_)) * D3DFormatRowCount(format_, height_));
    const UINT pitch = D3DFormatRowPitch(format_, width_);
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || UINT(rect->right) > width_ || UINT(rect->bottom) > height_)
            return D3DERR_INVALIDCALL;
        offset = size_t(rect->top) * pitch + size_t(rect->left) * D3DFormatBytesPerPixel(format_);
    }
    // Set only after every check has passed, so a refused rectangle leaves the surface unlocked.
    locked_ = true;
    locked->Pitch = INT(pitch);
    locked->pBits = memory_.data() + offset;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (kind_ == Kind::TextureLevel) {
        device_->Use();
        return parent_ ? parent_->Store().Unlock(face_, level_) : D3DERR_INVALIDCALL;
    }
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    device_->Use();
    // The whole image goes back to GL even if only a rectangle was locked or nothing was written.
    // Plain surfaces have no GL side and need no upload.
    if (kind_ == Kind::Color) UploadMemory();
    return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                   IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const TextureFormat f = TextureFormatFor(format);
    // A zero internalFormat means the format has no GL counterpart, and compressed formats cannot
    // be rendered to.
    if (!width || !height || !f.internalFormat || f.compressed) return D3DERR_INVALIDCALL;
    Use();
    // The multisample, quality and lockable arguments are ignored: the surface has one sample per
    // pixel and can always be locked.
    return HandOut(new Surface(this, Surface::Kind::Color, width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET),
                   surface);
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                          IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // The format must be a depth format even though the storage does not depend on which one it
    // is.
    if (!width || !height || !D3DFormatIsDepth(format)) return D3DERR_INVALIDCALL;
    Use();
    return HandOut(new Surface(this, Surface::Kind::DepthStencil, width, height, format, D3DPOOL_DEFAULT,
                               D3DUSAGE_DEPTHSTENCIL),
                   surface);
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // A row pitch of 0 marks a format with no usable memory layout; the surface's buffer would be
    // empty.
    if (!width || !height || D3DFormatRowPitch(format, width) == 0) return D3DERR_INVALIDCALL;
    Use();
    return HandOut(new Surface(this, Surface::Kind::Plain, width, height, format, pool, 0), surface);
}

// Surface copies -----------------------------------------------------------------------------

HRESULT Device::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                              const POINT* destPoint)
{
    Surface* src = AsSurface(source);
    Surface* dst = AsSurface(destination);
    // Uploads go one way, from system memory to a default-pool surface with a GL texture. Nothing
    // is converted, so the formats must be equal.
    if (!src || !dst || src->Pool() != D3DPOOL_SYSTEMMEM || dst->Pool() != D3DPOOL_DEFAULT ||
        src->Format() != dst->Format() || !dst->TextureId())
        return D3DERR_INVALIDCALL;
    const D3DFORMAT format = src->Format();
    const RECT r = sourceRect ? *sourceRect : RECT{0, 0, LONG(src->Width()), LONG(src->Height())};
    const POINT p = destPoint ? *destPoint : POINT{0, 0};
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    // The copy is not scaled: the destination takes the source's width and height, and a copy that
    // would stick out is refused, not clipped.
    if (r.left < 0 || r.top < 0 || r.right > LONG(src->Width()) || r.bottom > LONG(src->Height()) || w <= 0 ||
        h <= 0 || p.x < 0 || p.y < 0 || p.x + w > LONG(dst->Width()) || p.y + h > LONG(dst->Height()))
        return D3DERR_INVALIDCALL;
    // The OR below tests four numbers at once, since a low bit set in one survives: 4 | 8 | 0 | 6
    // is 14, and 14 % 4 is 2, so the copy is refused. A level 2 pixels wide can still be copied
    // whole, because its right edge is the level's own edge.
    const bool compressed = D3DFormatIsCompressed(format);
    // Block formats copy whole blocks: rectangles on block edges (or the level's own edge).
    if (compressed && ((r.left | r.top | p.x | p.y) % 4 != 0 || (w % 4 != 0 && r.right != LONG(src->Width())) ||
                       (h % 4 != 0 && r.bottom != LONG(src->Height()))))
        return D3DERR_INVALIDCALL;
    const auto& bytes = src->LockedBytes();
    const UINT pitch = D3DFormatRowPitch(format, src->Width());
    const TextureFormat f = TextureFormatFor(format);
    Use();
    glBindTexture(dst->BindTarget(), dst->TextureId());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (compressed) {
        const UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
        const UINT blockRows = D3DFormatRowCount(format, UINT(h)), rowBytes = D3DFormatRowPitch(format, UINT(w));
        std::vector<std::uint8_t> blocks(size_t(blockRows) * rowBytes);
        // The blocks are gathered into a tight buffer because the compressed upload expects them
        // without gaps. For DXT1 with left 16 and top 8, the first row starts at 2 * pitch + 4 * 8
        // bytes: two block rows down and four blocks across.
        for (UINT row = 0; row < blockRows; ++row)
            std::memcpy(blocks.data() + size_t(row) * rowBytes,
                        bytes.data() + size_t(r.top / 4 + row) * pitch + size_t(r.left / 4) * blockBytes, rowBytes);
        glCompressedTexSubImage2D(dst->FaceTarget(), GLint(dst->Level()), p.x, p.y, w, h, f.internalFormat,
                                  GLsizei(blocks.size()), blocks.data());
    } else {
        // Tells GL that source rows are as wide as the whole surface, so that it steps over the
        // pixels outside the rectangle.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(src->Width()));
        const size_t offset = size_t(r.top) * pitch + size_t(r.left) * D3DFormatBytesPerPixel(format);
        glTexSubImage2D(dst->FaceTarget(), GLint(dst->Level()), p.x, p.y, w, h, f.format, f.type, bytes.data() + offset);
        // Back to 0, meaning rows as wide as the upload; the other uploads here do not set it and
        // would read from the wrong places.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination)
{
    Surface* src = AsSurface(renderTarget);
    Surface* dst = AsSurface(destination);
    // Sizes and formats must match exactly, as the copy neither scales nor converts.
    if (!src || !dst || !src->TextureId() || dst->Pool() != D3DPOOL_SYSTEMMEM || src->Width() != dst->Width() ||
        src->Height() != dst->Height() || src->Format() != dst->Format())
        return D3DERR_INVALIDCALL;
    Use();
    // The pixels pass through the source's own memory_, which is overwritten on the way.
    src->Download();
    auto& bytes = dst->LockedBytes();
    // The shorter buffer sets the length, so neither side is overrun, and an empty source copies
    // nothing.
    std::copy_n(src->Memory().begin(), std::min(bytes.size(), src->Memory().size()), bytes.begin());
    return D3D_OK;
}

HRESULT Device::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination)
{
    Surface* dst = AsSurface(destination);
    if (swapChain != 0 || !dst || dst->Format() != D3DFMT_A8R8G8B8 || dst->Pool() != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    // The last presented image is the back buffer as it stands: copied into the top-left corner.
    std::vector<std::uint8_t> pixels(size_t(backBuffer_->Width()) * backBuffer_->Height() * 4);
    UINT w = 0, h = 0;
    ReadBackBuffer(pixels.data(), UINT(pixels.size()), &w, &h);
    auto& memory = dst->LockedBytes();
    // Cleared first so that the part of the destination outside the image is black and not left
    // over from earlier use.
    std::fill(memory.begin(), memory.end(), std::uint8_t(0));
    // The two sides have different row lengths. An 800x600 image in a 1024x768 surface copies 600
    // rows of 3200 bytes, stepping 3200 in the source and 4096 in the destination.
    for (UINT y = 0; y < std::min(h, dst->Height()); ++y)
        std::memcpy(memory.data() + size_t(y) * dst->Width() * 4, pixels.data() + size_t(y) * w * 4,
                    size_t(std::min(w, dst->Width())) * 4);
    return D3D_OK;
}

HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
    Surface* src = AsSurface(source);
    Surface* dst = AsSurface(destination);
    // A surface cannot be copied onto itself, but two levels of one texture are separate surfaces
    // and pass.
    if (!src || !dst || src == dst) return D3DERR_INVALIDCALL;
    const bool depth = src->GetKind() == Surface::Kind::DepthStencil;
    // Depth copies only to depth and colour only to colour.
    if (depth != (dst->GetKind() == Surface::Kind::DepthStencil)) return D3DERR_INVALIDCALL;
    if (!depth && (!src->TextureId() || !dst->TextureId())) return D3DERR_INVALIDCALL;
    const RECT s = sourceRect ? *sourceRect : RECT{0, 0, LONG(src->Width()), LONG(src->Height())};
    const RECT d = destRect ? *destRect : RECT{0, 0, LONG(dst->Width()), LONG(dst->Height())};
    if (s.left < 0 || s.top < 0 || s.right > LONG(src->Width()) || s.bottom > LONG(src->Height()) || s.left >= s.right ||
        s.top >= s.bottom || d.left < 0 || d.top < 0 || d.right > LONG(dst->Width()) || d.bottom > LONG(dst->Height()) ||
        d.left >= d.right || d.top >= d.bottom)
        return D3DERR_INVALIDCALL;
    Use();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scratchFbo_[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo_[1]);
    if (depth) {
        // The scratch framebuffers keep their attachments between calls, so the kind that is not
        // being copied is detached first.
        for (GLenum target : {GL_READ_FRAMEBUFFER, GL_DRAW_FRAMEBUFFER})
            glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, src->Renderbuffer());
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, dst->Renderbuffer());
    } else {
        for (GLenum target : {GL_READ_FRAMEBUFFER, GL_DRAW_FRAMEBUFFER})
            glFramebufferRenderbuffer(target, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, src->FaceTarget(), src->TextureId(),
                               GLint(src->Level()));
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, dst->FaceTarget(), dst->TextureId(),
                               GLint(dst->Level()));
    }
    // GL clips a blit to the scissor rectangle, so a test left on by a draw would cut the copy.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Same row order on both sides: no flip.
    glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom,
                      depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT,
                      depth || filter <= D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
    // A depth buffer left attached would stay on the scratch framebuffers for later uses, and
    // deleting its surface would not detach it from a framebuffer that is not bound.
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    return D3D_OK;
}

HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color)
{
    Surface* target = AsSurface(surface);
    // Depth and plain surfaces have no texture and are refused here along with those outside the
    // default pool.
    if (!target || !target->TextureId() || target->Pool() != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    const RECT r = rect ? *rect : RECT{0, 0, LONG(target->Width()), LONG(target->Height())};
    if (r.left < 0 || r.top < 0 || r.right > LONG(target->Width()) || r.bottom > LONG(target->Height()) ||
        r.left >= r.right || r.top >= r.bottom)
        return D3DERR_INVALIDCALL;
    Use();
    glBindFramebuffer(GL_FRAMEBUFFER, scratchFbo_[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target->FaceTarget(), target->TextureId(),
                           GLint(target->Level()));
    // glClear ignores the viewport but obeys the scissor, which is what confines the fill to the
    // rectangle. Top is used as the GL row directly, the same row order as in StretchRect.
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // A clear also obeys the colour mask, so a channel masked off by an earlier draw would keep
    // its old value.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // D3DCOLOR holds alpha in the top byte, then red, green and blue: 0x80FF4000 becomes red 1.0,
    // green 0.251, blue 0 and alpha 0.502.
    glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                 float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return D3D_OK;
}

}  // namespace Platform::gl
