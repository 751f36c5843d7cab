// The frame: draw targets, Present (with the gamma ramp and the virtual retrace), Clear and
// reading the back buffer back.
#include "Platform/D3D9/GL/GLDeviceInternal.h"

#include "Platform/D3D9/GL/VirtualRetrace.h"

namespace Platform::gl {

HRESULT SwapChain::Present(const RECT* s, const RECT* d, HWND w, const void* r, DWORD)
{
    // The last parameter, the flags, is dropped here; the other four go to the device, which does
    // the whole job of presenting.
    return device_->Present(s, d, w, r);
}
HRESULT SwapChain::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
    // The leading 0 is the swap chain index, so this chain is answered as the device's first.
    return device_->GetBackBuffer(0, index, type, surface);
}
HRESULT SwapChain::GetDisplayMode(D3DDISPLAYMODE* mode) { return device_->GetDisplayMode(0, mode); }

// Frame --------------------------------------------------------------------------------------

void Device::DrawFramebufferFor(Surface* color, Surface* depth)
{
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    AttachDrawTargets(color, depth);
}

// Expects drawFbo_ to be bound, because the attached* fields remember that framebuffer's
// attachments alone. A GL attach call is made just when texture, level or face differs from the
// remembered one. A null surface becomes id 0, which detaches whatever was there.
void Device::AttachDrawTargets(Surface* color, Surface* depth)
{
    const GLuint colorId = color ? color->TextureId() : 0;
    const GLuint level = color ? color->Level() : 0;
    const GLenum face = color ? color->FaceTarget() : GL_TEXTURE_2D;
    if (colorId != attachedColor_ || level != attachedColorLevel_ || face != attachedColorFace_) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, face, colorId, GLint(level));
        attachedColor_ = colorId, attachedColorLevel_ = level, attachedColorFace_ = face;
    }
    const GLuint depthId = depth ? depth->Renderbuffer() : 0;
    if (depthId != attachedDepth_) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthId);
        attachedDepth_ = depthId;
    }
}

// All four parameters are ignored: the whole back buffer goes to the context's own window,
// stretched to its size.
HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*)
{
    // A frame cannot be shown between BeginScene and EndScene, so an open scene is refused before
    // any state changes.
    if (inScene_) return D3DERR_INVALIDCALL;
    Use();
    // These two flags are what PresentGammaChange reads: a finished frame exists, and nothing has
    // been drawn over it yet.
    presented_ = true;
    frameBegun_ = false;
    int w = 0, h = 0;
    if (context_->WindowSize(&w, &h)) {
        ShowBackBuffer(w, h);
    } else {
        // No swap follows on this path, so the flush is what sends the queued commands to the
        // driver.
        glFlush();
        // Nothing paces a device without a display: wait as a screen's retrace would make it.
        const unsigned retraces = VirtualRetrace::RetracesOf(params_.PresentationInterval);
        if (retraces && VirtualRetrace::Enabled()) VirtualRetrace{}.Wait(retraces);
    }
    return D3D_OK;
}

void Device::ShowBackBuffer(int width, int height)
{
    // A ramp that changes nothing skips the shader pass. When the pass cannot be built it returns
    // false and control falls through to the plain blit, so the frame is still shown, without the
    // ramp.
    if (!gammaIdentity_ && PresentThroughGamma(width, height)) {
        context_->Swap();
        return;
    }
    // The one flip: our rows are stored top first, the window's bottom first.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scratchFbo_[0]);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer_->TextureId(), 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A scissor test left on by a clear or a draw would crop the blit to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The target's y runs from height down to 0, so stored row 0 lands at the window's top edge.
    // GL_LINEAR matters when window and back buffer differ in size.
    glBlitFramebuffer(0, 0, GLint(backBuffer_->Width()), GLint(backBuffer_->Height()), 0, height, width, 0,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    context_->Swap();
}

// Shows the last presented frame again so that a new ramp is visible without waiting for the next
// Present. It reports success even when there is nothing it can show.
HRESULT Device::PresentGammaChange()
{
    // Without a window the ramp shows nowhere; a begun frame is not shown half drawn.
    if (inScene_ || !presented_ || frameBegun_) return D3D_OK;
    Use();
    int w = 0, h = 0;
    if (context_->WindowSize(&w, &h)) ShowBackBuffer(w, h);
    return D3D_OK;
}

// Draws the back buffer to the window through the ramp and returns true; the caller does the swap.
// The program, ramp texture and sampler are built on the first call and kept. False means nothing
// was drawn.
bool Device::PresentThroughGamma(int width, int height)
{
    if (!gammaProgram_) {
        // Vertices 0, 1 and 2 land on (-1,-1), (3,-1) and (-1,3): one triangle that covers the
        // window without any vertex buffer. The v coordinate is turned over here, so the window's
        // top edge (y = 1) samples v = 0, the first stored row.
        const GLuint vs = Compile(GL_VERTEX_SHADER,
                                  "#version 330 core\n"
                                  "out vec2 vUv;\n"
                                  "void main() {\n"
                                  "  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
                                  "  vUv = vec2((p.x + 1.0) * 0.5, 1.0 - (p.y + 1.0) * 0.5);\n"
                                  "  gl_Position = vec4(p, 0.0, 1.0);\n"
                                  "}\n");
        // Each channel is rounded to a table index and looked up by itself: 0.5 gives int(127.5 +
        // 0.5) = 128, so red reads the red entry of texel 128. texelFetch keeps neighbouring
        // entries from being blended.
        const GLuint fs = Compile(GL_FRAGMENT_SHADER,
                                  "#version 330 core\n"
                                  "in vec2 vUv;\nout vec4 fragColor;\n"
                                  "uniform sampler2D uImage;\nuniform sampler2D uRamp;\n"
                                  "float Ramp(float v, int channel) {\n"
                                  "  return texelFetch(uRamp, ivec2(int(v * 255.0 + 0.5), 0), 0)[channel];\n"
                                  "}\n"
                                  "void main() {\n"
                                  "  vec4 c = texture(uImage, vUv);\n"
                                  "  fragColor = vec4(Ramp(c.r, 0), Ramp(c.g, 1), Ramp(c.b, 2), 1.0);\n"
                                  "}\n");
        if (!vs || !fs) return false;
        gammaProgram_ = glCreateProgram();
        glAttachShader(gammaProgram_, vs);
        glAttachShader(gammaProgram_, fs);
        glLinkProgram(gammaProgram_);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(gammaProgram_, GL_LINK_STATUS, &linked);
        if (!linked) {
            Log("%s", "gamma pass failed to link; presenting without the ramp");
            glDeleteProgram(gammaProgram_);
            gammaProgram_ = 0;
            // With the ramp marked as identity, ShowBackBuffer goes straight to the blit instead
            // of compiling and failing again on every frame.
            gammaIdentity_ = true;
            return false;
        }
        glUseProgram(gammaProgram_);
        // Sampler uniforms are program state, so setting units 0 and 1 once after linking is
        // enough.
        glUniform1i(glGetUniformLocation(gammaProgram_, "uImage"), 0);
        glUniform1i(glGetUniformLocation(gammaProgram_, "uRamp"), 1);
        glGenTextures(1, &gammaLut_);
        glGenSamplers(1, &gammaSampler_);
        glSamplerParameteri(gammaSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(gammaSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(gammaSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(gammaSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gammaLut_);
    // Without a sampler object the ramp texture's own parameters count, and the level limit set
    // below makes its single level complete.
    glBindSampler(1, 0);
    // The table is uploaded again only after the ramp has changed. Three separate arrays of 256
    // words become one row of 256 RGB texels, with 16 bits kept per channel.
    if (gammaDirty_) {
        std::vector<WORD> lut(256 * 3);
        for (int i = 0; i < 256; ++i)
            lut[size_t(i) * 3] = gamma_.red[i], lut[size_t(i) * 3 + 1] = gamma_.green[i],
                          lut[size_t(i) * 3 + 2] = gamma_.blue[i];
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, lut.data());
        gammaDirty_ = false;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, backBuffer_->TextureId());
    glBindSampler(0, gammaSampler_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // State left by earlier draws would otherwise cut, blend or reject the triangle.
    for (GLenum cap : {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_BLEND, GL_CULL_FACE})
        glDisable(cap);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glUseProgram(gammaProgram_);
    glBindVertexArray(vao_);
    // The vertex array object is shared with ordinary draws. Arrays they left enabled would be
    // fetched for this draw too, though the shader needs only gl_VertexID.
    for (unsigned loc = 0; loc < attribLimit_; ++loc) glDisableVertexAttribArray(loc);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
}

// Checks the arguments, sets the clear values, then issues one scissored glClear for each
// rectangle, or a single one when count is 0.
HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    if ((count && !rects) || !renderTarget_) return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depthStencil_) return D3DERR_INVALIDCALL;
    Use();
    // From here the back buffer holds a new, unfinished frame, which PresentGammaChange must not
    // show.
    if (renderTarget_ == backBuffer_) frameBegun_ = true;
    DrawFramebufferFor(renderTarget_, depthStencil_);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        // glClear obeys the write masks while a Direct3D clear does not, so each cleared buffer
        // has its mask opened first.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // D3DCOLOR packs alpha, red, green and blue from the top byte down: 0x80FF0000 becomes red
        // 1.0, green 0, blue 0 and alpha 128/255.
        glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                     float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        mask |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
    }
    if (flags & D3DCLEAR_STENCIL) {
        mask |= GL_STENCIL_BUFFER_BIT;
        glStencilMask(0xFF);
        glClearStencil(GLint(stencil & 0xFF));
    }
    if (!mask) return D3D_OK;
    // The viewport bounds every clear; the scissor rect too while its test is on.
    const D3DVIEWPORT9& vp = state_.viewport;
    // Edges are exclusive on the right and bottom: a 640 by 480 viewport at (100, 50) gives 100,
    // 50, 740, 530.
    RECT bound{LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height)};
    if (state_.rs[D3DRS_SCISSORTESTENABLE]) {
        bound.left = std::max(bound.left, state_.scissor.left), bound.top = std::max(bound.top, state_.scissor.top);
        bound.right = std::min(bound.right, state_.scissor.right);
        bound.bottom = std::min(bound.bottom, state_.scissor.bottom);
    }
    // glClear ignores the GL viewport, so the scissor is the only means to keep the clear inside
    // the bounds.
    glEnable(GL_SCISSOR_TEST);
    const D3DRECT whole{bound.left, bound.top, bound.right, bound.bottom};
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
        const D3DRECT& r = count ? rects[i] : whole;
        const LONG x1 = std::max(r.x1, bound.left), y1 = std::max(r.y1, bound.top);
        const LONG x2 = std::min(r.x2, bound.right), y2 = std::min(r.y2, bound.bottom);
        // Rectangles wholly outside the bounds are skipped; a negative width or height would be a
        // GL error.
        if (x2 <= x1 || y2 <= y1) continue;
        // The y coordinate needs no flip, since render targets store their top row first.
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    }
    return D3D_OK;
}

// Copies the back buffer as tightly packed 32-bit pixels, top row first. The size is reported
// before the buffer is checked, so a caller can pass null pixels, take D3DERR_MOREDATA and
// allocate: 640 by 480 needs 1,228,800 bytes.
HRESULT Device::ReadBackBuffer(void* pixels, UINT capacity, UINT* width, UINT* height)
{
    if (!backBuffer_) return D3DERR_INVALIDCALL;
    const UINT w = backBuffer_->Width(), h = backBuffer_->Height();
    if (width) *width = w;
    if (height) *height = h;
    if (!pixels || capacity < w * h * 4) return D3DERR_MOREDATA;
    Use();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scratchFbo_[0]);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer_->TextureId(), 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    // The X byte has no defined content in this format, so each fourth byte is set to opaque.
    if (backBuffer_->Format() == D3DFMT_X8R8G8B8) {
        auto* bytes = static_cast<std::uint8_t*>(pixels);
        for (size_t i = 3; i < size_t(w) * h * 4; i += 4) bytes[i] = 0xFF;
    }
    return D3D_OK;
}

}  // namespace Platform::gl
