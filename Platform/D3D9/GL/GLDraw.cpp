// Drawing: render states and textures applied through the GL state shadow, vertex inputs bound,
// primitives drawn.
#include <algorithm>

#include "Platform/D3D9/GL/GLDeviceInternal.h"

namespace Platform::gl {

// Drawing ------------------------------------------------------------------------------------

namespace {

// Both APIs number the eight comparisons in the same order, from never to always, so an offset is
// enough: D3DCMP_LESSEQUAL is 4 and gives GL_NEVER + 3, which is GL_LEQUAL. A value outside the
// range, zero included, passes always.
GLenum CompareFunc(DWORD f) { return f >= D3DCMP_NEVER && f <= D3DCMP_ALWAYS ? GL_NEVER + (f - 1) : GL_ALWAYS; }

// D3DBLEND_ONE has no case of its own and comes out of the default, as does any value not listed.
// The two BOTH factors describe a pair rather than one factor, so BlendPair handles them before
// calling this.
GLenum BlendFactor(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

// A BOTH factor as the source sets both sides, and dst is then ignored. It is looked for in src
// only; anywhere else it falls to BlendFactor's default.
void BlendPair(DWORD src, DWORD dst, GLenum* s, GLenum* d)
{
    if (src == D3DBLEND_BOTHSRCALPHA) {
        *s = GL_SRC_ALPHA, *d = GL_ONE_MINUS_SRC_ALPHA;
    } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
        *s = GL_ONE_MINUS_SRC_ALPHA, *d = GL_SRC_ALPHA;
    } else {
        *s = BlendFactor(src), *d = BlendFactor(dst);
    }
}

GLenum BlendOp(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// The names cross over between the APIs: Direct3D's INCR and DECR wrap while its SAT forms clamp,
// whereas GL's plain GL_INCR and GL_DECR clamp and the _WRAP forms wrap.
GLenum StencilOp(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum AddressMode(DWORD a)
{
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_MIRRORONCE: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// There is no default case; a value outside the six falls through to the return below and draws as
// a triangle list.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

}  // namespace

// Sends the states that differ from the shadow. Parameters of a disabled feature are skipped:
// their slots hold what GL last received, not what the device wants, so the comparison is still
// right when the feature is switched on later. The key must be the one DrawProgram has adjusted,
// since a vertex program clears pretransformed and sets the clip planes there.
void Device::ApplyRenderStates(const FixedFunctionKey& key)
{
    const auto& rs = state_.rs;
    const D3DVIEWPORT9& vp = state_.viewport;
    // The rectangle goes to GL without flipping y, because render targets keep Direct3D's row
    // order and the flip happens on the way to the window. The scissor below follows the same
    // rule.
    if (shadow_.Differs(kSlotViewport, vp.X, vp.Y, vp.Width, vp.Height))
        glViewport(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
    // Pre-transformed z is already the depth to store.
    const double nearZ = key.pretransformed ? 0.0 : double(vp.MinZ), farZ = key.pretransformed ? 1.0 : double(vp.MaxZ);
    // For a viewport with MinZ 0.5 and MaxZ 1, ordinary vertices land in 0.5 to 1, while
    // pre-transformed ones keep the full 0 to 1 and so store the z they carry.
    if (shadow_.Differs(kSlotDepthRange, nearZ, farZ)) glDepthRange(nearZ, farZ);
    Cap(kSlotCapScissor, GL_SCISSOR_TEST, rs[D3DRS_SCISSORTESTENABLE] != 0);
    if (rs[D3DRS_SCISSORTESTENABLE]) {
        const RECT& r = state_.scissor;
        // An inverted rectangle becomes an empty one, because GL rejects a negative width or
        // height and would keep the previous scissor. With left 50 and right 20 the width is 0 and
        // nothing is drawn.
        const GLsizei w = GLsizei(std::max(0L, long(r.right - r.left))), h = GLsizei(std::max(0L, long(r.bottom - r.top)));
        if (shadow_.Differs(kSlotScissor, r.left, r.top, w, h)) glScissor(r.left, r.top, w, h);
    }
    // Depth
    const bool depthTest = rs[D3DRS_ZENABLE] && depthStencil_;
    // Without a depth surface the test is off whatever the render state says. GL also writes no
    // depth while the test is off, so the mask sent below matters only together with it.
    Cap(kSlotCapDepth, GL_DEPTH_TEST, depthTest);
    if (depthTest) {
        const GLenum func = CompareFunc(rs[D3DRS_ZFUNC]);
        if (shadow_.Differs(kSlotDepthFunc, func)) glDepthFunc(func);
    }
    const GLboolean depthWrite = rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE;
    if (shadow_.Differs(kSlotDepthMask, depthWrite)) glDepthMask(depthWrite);
    // Direct3D passes these two float states as the raw bits of a DWORD, hence the conversion
    // instead of a cast.
    const float bias = DWORDToFloat(rs[D3DRS_DEPTHBIAS]), slope = DWORDToFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    const bool offset = bias != 0.0f || slope != 0.0f;
    Cap(kSlotCapPolygonOffset, GL_POLYGON_OFFSET_FILL, offset);
    // Direct3D's bias is an amount of depth, while GL counts its units in smallest depth steps, so
    // it is scaled by 2^24: a bias of 0.0001 becomes about 1678 units. The slope factor means the
    // same in both and goes through unchanged.
    if (offset && shadow_.Differs(kSlotPolygonOffset, slope, bias)) glPolygonOffset(slope, bias * 16777216.0f);
    // Stencil; Direct3D's counter-clockwise faces are GL's back faces.
    const bool stencil = rs[D3DRS_STENCILENABLE] && depthStencil_;
    Cap(kSlotCapStencil, GL_STENCIL_TEST, stencil);
    if (stencil) {
        // The reference and both masks are cut to the eight bits of a stencil value, so a mask of
        // 0xFFFFFFFF is compared and sent as 0xFF.
        const GLint ref = GLint(rs[D3DRS_STENCILREF] & 0xFF);
        const GLuint mask = rs[D3DRS_STENCILMASK] & 0xFF;
        const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
        const GLenum frontFunc = CompareFunc(rs[D3DRS_STENCILFUNC]);
        if (shadow_.Differs(kSlotStencilFuncFront, frontFunc, ref, mask))
            glStencilFuncSeparate(GL_FRONT, frontFunc, ref, mask);
        const GLenum f0 = StencilOp(rs[D3DRS_STENCILFAIL]), f1 = StencilOp(rs[D3DRS_STENCILZFAIL]),
                     f2 = StencilOp(rs[D3DRS_STENCILPASS]);
        if (shadow_.Differs(kSlotStencilOpFront, f0, f1, f2)) glStencilOpSeparate(GL_FRONT, f0, f1, f2);
        // In one-sided mode the back face gets the front's settings, because GL keeps separate
        // state per face and would otherwise go on using those of an earlier two-sided draw. The
        // reference and the read mask are shared by both faces in either mode.
        const GLenum backFunc = CompareFunc(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]);
        if (shadow_.Differs(kSlotStencilFuncBack, backFunc, ref, mask))
            glStencilFuncSeparate(GL_BACK, backFunc, ref, mask);
        const GLenum b0 = StencilOp(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                     b1 = StencilOp(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                     b2 = StencilOp(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]);
        if (shadow_.Differs(kSlotStencilOpBack, b0, b1, b2)) glStencilOpSeparate(GL_BACK, b0, b1, b2);
        const GLuint writeMask = rs[D3DRS_STENCILWRITEMASK] & 0xFF;
        if (shadow_.Differs(kSlotStencilMask, writeMask)) glStencilMask(writeMask);
    }
    // Blending
    const bool blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    Cap(kSlotCapBlend, GL_BLEND, blend);
    if (blend) {
        GLenum s, d, sa, da;
        // The colour pair is worked out first, since without separate alpha blending the alpha
        // factors and equation are copies of it.
        BlendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], &s, &d);
        const GLenum op = BlendOp(rs[D3DRS_BLENDOP]);
        GLenum opAlpha = op;
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            BlendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], &sa, &da);
            opAlpha = BlendOp(rs[D3DRS_BLENDOPALPHA]);
        } else {
            sa = s, da = d;
        }
        if (shadow_.Differs(kSlotBlendEquation, op, opAlpha)) glBlendEquationSeparate(op, opAlpha);
        if (shadow_.Differs(kSlotBlendFunc, s, d, sa, da)) glBlendFuncSeparate(s, d, sa, da);
        // The factor is a D3DCOLOR, with alpha in the top byte and then red, green and blue, while
        // GL takes alpha last: 0x80FF0000 becomes (1, 0, 0, 0.502). The shadow compares the packed
        // value, so the conversion runs only on a change.
        const DWORD f = rs[D3DRS_BLENDFACTOR];
        if (shadow_.Differs(kSlotBlendColor, f))
            glBlendColor(float((f >> 16) & 0xFF) / 255.0f, float((f >> 8) & 0xFF) / 255.0f,
                         float(f & 0xFF) / 255.0f, float(f >> 24) / 255.0f);
    }
    const DWORD write = rs[D3DRS_COLORWRITEENABLE] & 0xF;
    if (shadow_.Differs(kSlotColorMask, write))
        glColorMask((write & D3DCOLORWRITEENABLE_RED) != 0, (write & D3DCOLORWRITEENABLE_GREEN) != 0,
                    (write & D3DCOLORWRITEENABLE_BLUE) != 0, (write & D3DCOLORWRITEENABLE_ALPHA) != 0);
    // Faces: Direct3D's clockwise front faces stay clockwise on screen; with y kept as stored
    // that is GL's counter-clockwise.
    if (shadow_.Differs(kSlotFrontFace, GLenum(GL_CCW))) glFrontFace(GL_CCW);
    const DWORD cull = rs[D3DRS_CULLMODE];
    Cap(kSlotCapCull, GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
        // The GL front face is fixed at counter-clockwise above, which is Direct3D's clockwise, so
        // culling CW removes GL's front faces and culling CCW the back ones.
        const GLenum face = cull == D3DCULL_CW ? GL_FRONT : GL_BACK;
        if (shadow_.Differs(kSlotCullFace, face)) glCullFace(face);
    }
    const GLenum fill = rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                        : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                 : GL_FILL;
    if (shadow_.Differs(kSlotPolygonMode, fill)) glPolygonMode(GL_FRONT_AND_BACK, fill);
    // Each plane has its own capability slot, counted up from kSlotCapClip0, so planes left on by
    // an earlier draw are switched off here when the key no longer has them.
    for (unsigned p = 0; p < kClipPlanes; ++p)
        Cap(kSlotCapClip0 + p, GL_CLIP_DISTANCE0 + p, (key.clipPlanes & (1u << p)) != 0);
}

// Sets up the texture units in samplerMask, which DrawProgram supplies; the others keep what they
// had, as the program does not read them. Filtering and addressing go to this device's own sampler
// object for the unit, never to the texture, so one texture can be used on two units with
// different settings.
void Device::ApplyTextures(unsigned samplerMask)
{
    for (unsigned s = 0; s < D3DMAXSAMPLERS; ++s) {
        if (!(samplerMask & (1u << s))) continue;
        SamplerSource* source = state_.textures[s];
        if (!source) continue;
        const TextureStore& texture = source->Store();
        const GLenum target = texture.BindTarget();
        // A GL unit holds a 2D and a cube binding side by side, so each target has its own slot;
        // sharing one would make the shadow lose track of the other binding.
        const unsigned slot = (target == GL_TEXTURE_CUBE_MAP ? kSlotTextureCube0 : kSlotTexture2D0) + s;
        if (shadow_.Differs(slot, texture.id)) {
            // glBindTexture acts on the active unit, so the unit is selected first, but only when
            // a bind is really needed. The sampler calls below name their object and do not depend
            // on it.
            if (shadow_.Differs(kSlotActiveTexture, s)) glActiveTexture(GL_TEXTURE0 + s);
            glBindTexture(target, texture.id);
        }
        const auto& sm = state_.samp[s];
        const GLuint sampler = samplers_[s];
        const GLenum wrapS = AddressMode(sm[D3DSAMP_ADDRESSU]), wrapT = AddressMode(sm[D3DSAMP_ADDRESSV]),
                     wrapR = AddressMode(sm[D3DSAMP_ADDRESSW]);
        // Sampler parameters are stored in the sampler object, so they can be set before it is
        // bound to the unit at the end of the loop.
        if (shadow_.Differs(kSlotSamplerWrap0 + s, wrapS, wrapT, wrapR)) {
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(wrapS));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(wrapT));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(wrapR));
        }
        const DWORD border = sm[D3DSAMP_BORDERCOLOR];
        if (shadow_.Differs(kSlotSamplerBorder0 + s, border)) {
            const float color[4] = {float((border >> 16) & 0xFF) / 255.0f, float((border >> 8) & 0xFF) / 255.0f,
                                    float(border & 0xFF) / 255.0f, float(border >> 24) / 255.0f};
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, color);
        }
        // D3DTEXF_LINEAR is 2 and anisotropic filtering has a higher value, so it is treated as
        // linear here and for the other filters.
        const bool linear = sm[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        GLenum minFilter = linear ? GL_LINEAR : GL_NEAREST;
        // A mipmap filter is chosen only when the texture has more than one level. Otherwise, or
        // with a mip filter of NONE, the plain filter stays and GL samples the base level. For
        // example MINFILTER linear with MIPFILTER point gives GL_LINEAR_MIPMAP_NEAREST.
        if (texture.levels > 1) {
            if (sm[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
                minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            else if (sm[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
                minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        }
        const GLenum magFilter = sm[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
        if (shadow_.Differs(kSlotSamplerFilter0 + s, minFilter, magFilter)) {
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
        }
        // MAXMIPLEVEL names the largest level that may be used, counted from 0 at full size, which
        // is GL's minimum LOD: a value of 2 keeps sampling away from levels 0 and 1.
        const float minLod = float(sm[D3DSAMP_MAXMIPLEVEL]), lodBias = DWORDToFloat(sm[D3DSAMP_MIPMAPLODBIAS]);
        if (shadow_.Differs(kSlotSamplerLod0 + s, minLod, lodBias)) {
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, minLod);
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, lodBias);
        }
        if (shadow_.Differs(kSlotSampler0 + s, sampler)) glBindSampler(s, sampler);
    }
}

// A set declaration wins over the FVF. FVF layouts are built on first use and kept in fvfLayouts_,
// an unordered_map whose elements do not move when it grows, so the returned pointer outlives
// later insertions. A failed FVF is not cached: it is tried and logged again on the next draw.
const VertexLayout* Device::DrawLayout()
{
    if (state_.decl) {
        return &state_.decl->Layout();
    } else {
        auto cached = fvfLayouts_.find(state_.fvf);
        if (cached == fvfLayouts_.end()) {
            std::vector<D3DVERTEXELEMENT9> elements;
            VertexLayout fvfLayout;
            if (!ElementsFromFVF(state_.fvf, &elements) || !LayoutFromElements(elements.data(), &fvfLayout)) {
                std::fprintf(stderr, "OpenGL device: draw without a usable FVF (0x%X)\n", unsigned(state_.fvf));
                return nullptr;
            }
            cached = fvfLayouts_.emplace(state_.fvf, std::move(fvfLayout)).first;
        }
        return &cached->second;
    }
}

// Runs one pass that checks the streams and collects the locations, then one that switches the
// arrays, then one that sets the pointers, so a missing buffer is found before any array changes.
// upData only selects the source here: when it is not null, stream 0 comes from upBuffer_, which
// the caller has already filled.
bool Device::BindVertexInputs(const VertexLayout& layout, const std::uint8_t* upData, UINT upStride)
{
    // The enabled arrays, the attribute pointers and the element buffer binding are all part of
    // the vertex array object, so it has to be bound before any of them is touched.
    if (shadow_.Differs(kSlotVao, vao_)) glBindVertexArray(vao_);
    unsigned enabled = 0;
    for (const VertexAttribute& a : layout.attributes) {
        // A draw from user memory supplies stream 0 alone. Attributes of other streams are left
        // out of the mask, so their arrays end up disabled.
        if (upData && a.stream != 0) continue;
        if (!upData && !state_.streams[a.stream].buffer) {
            std::fprintf(stderr, "OpenGL device: draw with no vertex buffer on stream %u\n", a.stream);
            return false;
        }
        if (a.location < attribLimit_) enabled |= 1u << a.location;
    }
    // Arrays that this layout does not use must be switched off, or the draw would still fetch
    // through the pointers an earlier layout left there.
    for (unsigned loc = 0; loc < attribLimit_; ++loc) {
        const bool on = (enabled & (1u << loc)) != 0;
        if (!shadow_.Differs(kSlotAttribEnabled0 + loc, on)) continue;
        if (on)
            glEnableVertexAttribArray(loc);
        else
            glDisableVertexAttribArray(loc);
    }
    for (const VertexAttribute& a : layout.attributes) {
        if (a.location >= attribLimit_) continue;
        GLuint buffer = 0;
        size_t base = 0;
        GLsizei stride = 0;
        if (upData) {
            if (a.stream != 0) continue;
            buffer = upBuffer_, stride = GLsizei(upStride);
        } else {
            const Stream& s = state_.streams[a.stream];
            buffer = s.buffer->Buffer(), base = s.offset, stride = GLsizei(s.stride);
        }
        // The pointer is a byte offset into the bound buffer: a stream offset of 64 and an
        // attribute offset of 12 give 76. The start or base vertex is not included, because the
        // draw calls add it.
        const size_t pointer = base + a.offset;
        // A stream of instance data steps once every n instances; the others once a vertex.
        const UINT freq = upData ? 1u : state_.streams[a.stream].freq;
        // The low 30 bits hold the count and the top two the flags. INSTANCEDATA | 1 gives a
        // divisor of 1, and a count of 0 is raised to 1 because a GL divisor of 0 would mean per
        // vertex. INDEXEDDATA | 50 gives 0; its 50 is the instance count used by
        // DrawIndexedPrimitive.
        const GLuint divisor = (freq & D3DSTREAMSOURCE_INSTANCEDATA) ? std::max<GLuint>(freq & 0x3FFFFFFFu, 1u) : 0u;
        // Divisors are tracked outside the shadow, so they survive Invalidate. That holds only as
        // long as nothing else changes the divisors of this vertex array object.
        if (a.location < divisors_.size() && divisors_[a.location] != divisor) {
            glVertexAttribDivisor(a.location, divisor);
            divisors_[a.location] = divisor;
        }
        // These six values fill the shadow's kWords exactly; a seventh would fail its
        // static_assert.
        if (!shadow_.Differs(kSlotAttribPointer0 + a.location, buffer, a.size, a.type, a.normalized, stride, pointer))
            continue;
        // glVertexAttribPointer records whatever buffer is bound to GL_ARRAY_BUFFER at the time of
        // the call, so the bind has to come directly before it.
        BindBuffer(kSlotArrayBuffer, GL_ARRAY_BUFFER, buffer);
        glVertexAttribPointer(a.location, a.size, a.type, a.normalized, stride, reinterpret_cast<const void*>(pointer));
    }
    return true;
}

// Reduces the current states to what the fixed-function program depends on, so that draws with
// equal keys can share one program. States that have no effect are brought to a single value to
// avoid building the same program twice.
FixedFunctionKey Device::FixedFunctionKeyFor(const VertexLayout& layout) const
{
    FixedFunctionKey key;
    key.pretransformed = layout.pretransformed;
    key.hasDiffuse = layout.hasDiffuse;
    key.hasSpecular = layout.hasSpecular;
    key.texCoordMask = layout.texCoordMask;
    for (unsigned s = 0; s < kStages; ++s) {
        const auto& t = state_.tss[s];
        // The first disabled stage ends the cascade, as in Direct3D. Later stages keep the key's
        // default values, so leftover settings in them do not produce a different key.
        if (t[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        FixedFunctionStage& st = key.stages[s];
        st.colorOp = t[D3DTSS_COLOROP], st.colorArg0 = t[D3DTSS_COLORARG0];
        st.colorArg1 = t[D3DTSS_COLORARG1], st.colorArg2 = t[D3DTSS_COLORARG2];
        st.alphaOp = t[D3DTSS_ALPHAOP], st.alphaArg0 = t[D3DTSS_ALPHAARG0];
        st.alphaArg1 = t[D3DTSS_ALPHAARG1], st.alphaArg2 = t[D3DTSS_ALPHAARG2];
        // Only the low word, the coordinate set's index, is kept; the D3DTSS_TCI flags sit above
        // it.
        st.texCoordSet = t[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        // The low byte is the number of coordinates, with the PROJECTED flag above it: COUNT2 |
        // PROJECTED is 0x102, reads as 2 and counts as a transform. Pre-transformed vertices get
        // no texture transforms.
        if (!key.pretransformed && (t[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) != D3DTTFF_DISABLE)
            key.texTransformMask |= 1u << s;
        st.hasTexture = state_.textures[s] != nullptr;
        st.cube = st.hasTexture && state_.textures[s]->Store().faces == 6;
        key.stageCount = s + 1;
    }
    // With the test off, the function reads as ALWAYS, so a value left in ALPHAFUNC does not
    // change the key.
    key.alphaFunc = state_.rs[D3DRS_ALPHATESTENABLE] ? state_.rs[D3DRS_ALPHAFUNC] : DWORD(D3DCMP_ALWAYS);
    key.specularAdd = state_.rs[D3DRS_SPECULARENABLE] != 0 && layout.hasSpecular;
    key.clipPlanes = key.pretransformed ? 0 : (state_.rs[D3DRS_CLIPPLANEENABLE] & ((1u << kClipPlanes) - 1));
    return key;
}

// Picks the program and tells the caller which samplers and texture transforms go with it. For
// pure fixed function the samplers are the active stages, so two stages give mask 0b11; a linked
// program reports its own. The key may be altered, and the later steps rely on the altered one.
// Returns null when there is no program to draw with.
Program* Device::DrawProgram(FixedFunctionKey& key, unsigned* samplerMask, unsigned* texTransforms)
{
    VertexShader* vs = state_.vs;
    PixelShader* ps = state_.ps;
    Program* program = nullptr;
    *samplerMask = (1u << key.stageCount) - 1;
    *texTransforms = key.texTransformMask;
    if (!vs && !ps) {
        program = ProgramFor(key);
    } else {
        // A pixel program reads any of the eight coordinate sets the fixed-function vertex
        // stage passes on.
        FixedFunctionKey vertexKey = key;
        // The key stops at the first disabled stage, but that cascade says nothing about what a
        // pixel program reads. The vertex half is therefore given all stages, each with its own
        // coordinate set and transform flag.
        if (!vs && ps) {
            vertexKey.stageCount = kStages;
            vertexKey.texTransformMask = 0;
            for (unsigned s = 0; s < kStages; ++s) {
                const auto& t = state_.tss[s];
                vertexKey.stages[s].texCoordSet = t[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
                if (!key.pretransformed && (t[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) != D3DTTFF_DISABLE)
                    vertexKey.texTransformMask |= 1u << s;
            }
        }
        // This runs after vertexKey was copied, so only the caller's key changes. Clearing
        // pretransformed brings back the viewport's depth range and the matrix and clip uniforms.
        // Texture transforms are then reported as 0, since the fixed-function vertex stage that
        // would apply them is not in use.
        if (vs) {
            // A vertex program's output is clip space whatever the layout says.
            key.pretransformed = false;
            key.clipPlanes = state_.rs[D3DRS_CLIPPLANEENABLE] & ((1u << kClipPlanes) - 1);
        }
        program = LinkedProgramFor(key, vertexKey, vs, ps);
        *texTransforms = vs ? 0 : vertexKey.texTransformMask;
        if (program) *samplerMask = program->samplerMask;
    }
    return program;
}

// Sends the uniforms that differ from what this program last received. Values are remembered per
// program, because GL stores uniforms in the program object and switching programs does not carry
// them over.
void Device::SendDrawUniforms(Program* program, const FixedFunctionKey& key, unsigned texTransforms)
{
    // The glUniform calls write to the program in use, so this must come first.
    if (shadow_.Differs(kSlotProgram, program->id)) glUseProgram(program->id);
    // Once the shadow has been invalidated, the program's remembered values no longer count:
    // clearing known makes each uniform below go out again once.
    if (program->generation != shadow_.Generation()) program->generation = shadow_.Generation(), program->known = 0;
    // True when a uniform's value differs from what the program last received.
    const auto changed = [program](unsigned bit, float* last, const float* value, size_t count) {
        // The bit tells a value that was sent from the zeros the arrays start with; without it, a
        // first value of zero would be taken as already there.
        if ((program->known & bit) && std::memcmp(last, value, count * sizeof(float)) == 0) return false;
        std::memcpy(last, value, count * sizeof(float));
        program->known |= bit;
        return true;
    };
    const D3DVIEWPORT9& vp = state_.viewport;
    if (!key.pretransformed) {
        // The map holds only the transforms that were set; a missing one counts as identity.
        const auto matrix = [&](DWORD t) {
            auto it = state_.transforms.find(t);
            return it != state_.transforms.end() ? it->second : Identity();
        };
        // Row vectors: v * World * View * Projection; uploaded untransposed, GLSL reads the
        // transpose, and M^T * v is the same product.
        if (wvpVersion_ != transformsVersion_) {
            wvp_ = Multiply(Multiply(matrix(D3DTS_WORLD), matrix(D3DTS_VIEW)), matrix(D3DTS_PROJECTION));
            wvpVersion_ = transformsVersion_;
        }
        const D3DMATRIX& wvp = wvp_;
        // A uniform the program does not have keeps location -1, which GL ignores without an
        // error, so the calls here need no check of their own.
        if (changed(1u, program->wvpValue, &wvp.m[0][0], 16)) glUniformMatrix4fv(program->wvp, 1, GL_FALSE, &wvp.m[0][0]);
        float planes[kClipPlanes * 4];
        for (unsigned p = 0; p < kClipPlanes; ++p) std::copy(state_.clip[p].begin(), state_.clip[p].end(), planes + p * 4);
        if (changed(2u, program->clipValue, planes, kClipPlanes * 4)) glUniform4fv(program->clip, kClipPlanes, planes);
        if (texTransforms) {
            // The texture matrices have a version separate from the combined matrix, because they
            // are gathered only when a draw uses them and may lag behind it by several changes.
            if (texMatricesVersion_ != transformsVersion_) {
                for (unsigned s = 0; s < kStages; ++s) texMatrices_[s] = matrix(D3DTS_TEXTURE0 + s);
                texMatricesVersion_ = transformsVersion_;
            }
            const D3DMATRIX* texture = texMatrices_;
            if (changed(4u, program->texMatrixValue, &texture[0].m[0][0], kStages * 16))
                glUniformMatrix4fv(program->texMatrix, kStages, GL_FALSE, &texture[0].m[0][0]);
        }
    }
    const float viewport[4] = {float(vp.X), float(vp.Y), float(vp.Width), float(vp.Height)};
    if (changed(8u, program->viewportValue, viewport, 4))
        glUniform4f(program->viewport, viewport[0], viewport[1], viewport[2], viewport[3]);
    // Clip space is 2 wide across the viewport, so half a pixel is 1 / Width. This is 63/64 of
    // that, just under half a pixel: at a width of 640 it is about 0.001538. Direct3D 9 puts pixel
    // centres on whole coordinates and GL on halves.
    const float pixelFix[2] = {(63.0f / 64.0f) / float(vp.Width), (63.0f / 64.0f) / float(vp.Height)};
    if (changed(16u, program->pixelFixValue, pixelFix, 2)) glUniform2f(program->pixelFix, pixelFix[0], pixelFix[1]);
    const DWORD tf = state_.rs[D3DRS_TEXTUREFACTOR];
    const float tfactor[4] = {float((tf >> 16) & 0xFF) / 255.0f, float((tf >> 8) & 0xFF) / 255.0f,
                              float(tf & 0xFF) / 255.0f, float(tf >> 24) / 255.0f};
    if (changed(32u, program->tfactorValue, tfactor, 4))
        glUniform4f(program->tfactor, tfactor[0], tfactor[1], tfactor[2], tfactor[3]);
    // The reference stays in 0 to 255 and is not scaled to 0 to 1 like the colours above.
    const float alphaRef = float(state_.rs[D3DRS_ALPHAREF] & 0xFF);
    if (changed(64u, &program->alphaRefValue, &alphaRef, 1)) glUniform1f(program->alphaRef, alphaRef);
    if (program->alphaFunc >= 0) {
        // Held as a float so that it can go through the same comparison; the function codes are
        // small integers, which a float stores exactly.
        const float func = float(state_.rs[D3DRS_ALPHATESTENABLE] ? state_.rs[D3DRS_ALPHAFUNC] : DWORD(D3DCMP_ALWAYS));
        if (changed(128u, &program->alphaFuncValue, &func, 1)) glUniform1i(program->alphaFunc, GLint(func));
    }
    // Equal versions mean no constant has changed since this program's last upload, so the
    // registers need not be looked at.
    if (!program->uniforms.empty() && program->constantsVersion != constantsVersion_) UploadConstants(program);
}

// Brings GL to the state a draw needs. The caller must have made the context current and called
// BeginDraw, or the shadow may describe a state GL no longer has. The base vertex is unused, since
// the draw call passes it to GL; that also lets it vary between draws on the fast path.
bool Device::PrepareDraw(const std::uint8_t* upData, UINT upStride, INT)
{
    if (!upData && drawReady_ && readyGeneration_ == shadow_.Generation()) return true;
    // Cleared before any work, so that a draw that fails halfway does not let the next one take
    // the fast path over half-applied state.
    drawReady_ = false;
    if (!renderTarget_) return false;
    const VertexLayout* layout = DrawLayout();
    if (!layout) return false;
    // The fixed-function vertex stage cannot work without a position, while a vertex program may
    // compute its output from other inputs.
    if (!layout->hasPosition && !state_.vs) {
        std::fprintf(stderr, "OpenGL device: draw without a vertex program from a declaration without a position\n");
        return false;
    }
    if (!BindVertexInputs(*layout, upData, upStride)) return false;
    // Not const, because DrawProgram adjusts it for vertex programs; the uniforms and render
    // states must be given the adjusted key.
    FixedFunctionKey key = FixedFunctionKeyFor(*layout);
    unsigned samplerMask = 0, texTransforms = 0;
    Program* program = DrawProgram(key, &samplerMask, &texTransforms);
    if (!program) return false;
    SendDrawUniforms(program, key, texTransforms);

    if (shadow_.Differs(kSlotFramebuffer, drawFbo_)) glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    AttachDrawTargets(renderTarget_, depthStencil_);
    ApplyRenderStates(key);
    ApplyTextures(samplerMask);
    // A draw from user memory leaves stream 0 pointing at the scratch buffer.
    drawReady_ = !upData;
    readyGeneration_ = shadow_.Generation();
    return true;
}

// The order is the same for the four draws: Use, BeginDraw, PrepareDraw, the GL draw, EndDraw.
// BeginDraw drops the shadow if other code has called GL since the last draw, and EndDraw records
// the call stamp so that this draw's own calls do not count as such.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    // Turns primitives into vertices: 10 triangles are 30 as a list and 12 as a strip. A result of
    // 0 is refused before GL is touched.
    const UINT count = D3DVertexCountForPrimitives(type, primitiveCount);
    if (!count) return D3DERR_INVALIDCALL;
    Use();
    shadow_.BeginDraw();
    // Leaving here skips EndDraw, so the recorded stamp stays behind any GL calls already made and
    // the next BeginDraw starts from an empty shadow.
    if (!PrepareDraw(nullptr, 0, 0)) return D3DERR_INVALIDCALL;
    ++::Platform::GLCallCounter::draws;
    glDrawArrays(PrimitiveMode(type), GLint(startVertex), GLsizei(count));
    shadow_.EndDraw();
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT, UINT, UINT startIndex,
                                     UINT primitiveCount)
{
    const UINT count = D3DVertexCountForPrimitives(type, primitiveCount);
    if (!count || !state_.indices) return D3DERR_INVALIDCALL;
    Use();
    shadow_.BeginDraw();
    if (!PrepareDraw(nullptr, 0, baseVertexIndex)) return D3DERR_INVALIDCALL;
    const bool wide = state_.indices->Format() == D3DFMT_INDEX32;
    // The element buffer binding belongs to the vertex array object, so it comes after PrepareDraw
    // has bound that. It is also outside the fast path, which does not cover the index buffer.
    BindBuffer(kSlotElementBuffer, GL_ELEMENT_ARRAY_BUFFER, state_.indices->Buffer());
    ++::Platform::GLCallCounter::draws;
    const UINT freq = state_.streams[0].freq;
    // GL wants a byte offset into the element buffer: start index 100 is 400 with 32-bit indices
    // and 200 with 16-bit ones.
    const void* first = reinterpret_cast<const void*>(size_t(startIndex) * (wide ? 4 : 2));
    // Stream 0's setting decides on instancing: INDEXEDDATA | 50 draws the indexed geometry 50
    // times, while streams marked INSTANCEDATA advance by their divisor. The base vertex is added
    // to each index in both calls, so the attribute pointers stay put.
    if (freq & D3DSTREAMSOURCE_INDEXEDDATA)
        glDrawElementsInstancedBaseVertex(PrimitiveMode(type), GLsizei(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                          first, GLsizei(freq & 0x3FFFFFFFu), baseVertexIndex);
    else
        glDrawElementsBaseVertex(PrimitiveMode(type), GLsizei(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, first,
                                 baseVertexIndex);
    shadow_.EndDraw();
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData, UINT vertexStride)
{
    const UINT count = D3DVertexCountForPrimitives(type, primitiveCount);
    if (!count || !vertexData || !vertexStride) return D3DERR_INVALIDCALL;
    Use();
    shadow_.BeginDraw();
    BindBuffer(kSlotArrayBuffer, GL_ARRAY_BUFFER, upBuffer_);
    // Replaces the buffer's whole storage but keeps its name, so attribute pointers already set to
    // upBuffer_ remain valid when the layout and stride are the same.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(count) * vertexStride), vertexData, GL_STREAM_DRAW);
    // Direct3D leaves stream 0 unset after a draw from user memory.
    SetStreamSource(0, nullptr, 0, 0);
    // The pointer itself only marks the draw as one from user memory, which also rules out the
    // fast path; the vertices are read from the buffer filled above.
    if (!PrepareDraw(static_cast<const std::uint8_t*>(vertexData), vertexStride, 0)) return D3DERR_INVALIDCALL;
    ++::Platform::GLCallCounter::draws;
    glDrawArrays(PrimitiveMode(type), 0, GLsizei(count));
    shadow_.EndDraw();
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                       const void* vertexData, UINT vertexStride)
{
    const UINT count = D3DVertexCountForPrimitives(type, primitiveCount);
    if (!count || !indexData || !vertexData || !vertexStride ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    Use();
    shadow_.BeginDraw();
    const size_t indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    BindBuffer(kSlotArrayBuffer, GL_ARRAY_BUFFER, upBuffer_);
    // vertexData begins at vertex 0 and the indices count from there, so the unused vertices
    // before minVertexIndex are uploaded too and no index needs shifting. With minVertexIndex 100,
    // 50 vertices and a stride of 20, that is 3000 bytes.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(minVertexIndex + numVertices) * vertexStride), vertexData,
                 GL_STREAM_DRAW);
    SetStreamSource(0, nullptr, 0, 0);
    // As with stream 0, the index buffer is left unset after a draw from user memory.
    SetIndices(nullptr);
    if (!PrepareDraw(static_cast<const std::uint8_t*>(vertexData), vertexStride, 0)) return D3DERR_INVALIDCALL;
    // Bound only now because the binding goes into the vertex array object, which PrepareDraw has
    // just made current; glBufferData then fills this buffer through that binding.
    BindBuffer(kSlotElementBuffer, GL_ELEMENT_ARRAY_BUFFER, upIndexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count * indexSize), indexData, GL_STREAM_DRAW);
    ++::Platform::GLCallCounter::draws;
    // The null pointer is offset 0 in the bound element buffer, not client memory. No base vertex
    // is needed, as the vertices were uploaded from vertex 0.
    glDrawElements(PrimitiveMode(type), GLsizei(count), indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    shadow_.EndDraw();
    return D3D_OK;
}

}  // namespace Platform::gl
