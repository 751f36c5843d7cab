/*
 * Turns a FixedFunctionKey into GLSL 3.30 text by appending source lines to a string. The vertex
 * source maps either pretransformed screen positions or model positions to GL clip space and
 * writes one coordinate output per stage. The fragment source then runs the stages in order over a
 * running colour, building each stage's expression from Argument and Operation, and ends with
 * specular and the alpha test. The generators hold no state, so the same key and input mask give
 * the same text, and both must agree on the names and types of the vertex outputs.
 */
#include "Platform/D3D9/GL/FixedFunction.h"

#include <cstdio>

namespace Platform::gl {
namespace {

// Output past 255 characters is cut off silently, so longer text has to be appended directly. A
// format that uses only the first number leaves b unread.
std::string Format(const char* fmt, unsigned a, unsigned b = 0)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, fmt, a, b);
    return buffer;
}

// One argument of a stage, as a vec4 expression.
std::string Argument(DWORD arg, unsigned stage)
{
    // At stage 0 no earlier result exists, so "current" means the diffuse colour. Modifiers wrap
    // the chosen name: a texture argument with both flags becomes "(vec4(1.0) - vec4((tex).a))".
    std::string value;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: value = "diffuse"; break;
    case D3DTA_CURRENT: value = stage == 0 ? "diffuse" : "current"; break;
    case D3DTA_TEXTURE: value = "tex"; break;
    case D3DTA_TFACTOR: value = "uTFactor"; break;
    case D3DTA_SPECULAR: value = "specular"; break;
    case D3DTA_TEMP: value = "temp"; break;
    default: value = "vec4(1.0)"; break;
    }
    if (arg & D3DTA_ALPHAREPLICATE) value = "vec4((" + value + ").a)";
    if (arg & D3DTA_COMPLEMENT) value = "(vec4(1.0) - " + value + ")";
    return value;
}

// The result of an operation on arguments a1, a2, a0 (expressions of the swizzle sw).
std::string Operation(DWORD op, const std::string& a1, const std::string& a2, const std::string& a0,
                      const std::string& sw)
{
    // The parentheses make the swizzle apply to the whole argument, not just its last term: "tex"
    // with ".rgb" gives "(tex).rgb". Results are left unclamped here; the caller clamps them.
    auto s = [&](const std::string& e) { return "(" + e + ")" + sw; };
    switch (op) {
    case D3DTOP_SELECTARG1: return s(a1);
    case D3DTOP_SELECTARG2: return s(a2);
    case D3DTOP_MODULATE: return s(a1) + " * " + s(a2);
    case D3DTOP_MODULATE2X: return "2.0 * " + s(a1) + " * " + s(a2);
    case D3DTOP_MODULATE4X: return "4.0 * " + s(a1) + " * " + s(a2);
    case D3DTOP_ADD: return s(a1) + " + " + s(a2);
    case D3DTOP_ADDSIGNED: return s(a1) + " + " + s(a2) + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "2.0 * (" + s(a1) + " + " + s(a2) + " - 0.5)";
    case D3DTOP_SUBTRACT: return s(a1) + " - " + s(a2);
    case D3DTOP_ADDSMOOTH: return s(a1) + " + " + s(a2) + " * (1.0 - " + s(a1) + ")";
    // The blend factor weights the first argument, so mix takes the second one first: a1 = 0.8, a2
    // = 0.2 and alpha 0.25 give 0.35.
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + s(a2) + ", " + s(a1) + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + s(a2) + ", " + s(a1) + ", tex.a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + s(a2) + ", " + s(a1) + ", uTFactor.a)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + s(a2) + ", " + s(a1) + ", current.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM: return s(a1) + " + " + s(a2) + " * (1.0 - tex.a)";
    // The alpha factor is taken from the bare a1, because s(a1) has already been reduced to the
    // swizzle and may no longer have an alpha.
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return s(a1) + " + (" + a1 + ").a * " + s(a2);
    case D3DTOP_MODULATECOLOR_ADDALPHA: return s(a1) + " * " + s(a2) + " + (" + a1 + ").a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return s(a1) + " + (1.0 - (" + a1 + ").a) * " + s(a2);
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return "(1.0 - " + s(a1) + ") * " + s(a2) + " + (" + a1 + ").a";
    case D3DTOP_DOTPRODUCT3:
        // The dot product is one scalar, widened to vec4 so that either swizzle is valid on it.
        // Two inputs of (1.0, 0.5, 0.5) give 4 * 0.25 = 1.
        return "vec4(clamp(4.0 * dot((" + a1 + ").rgb - 0.5, (" + a2 + ").rgb - 0.5), 0.0, 1.0))" + sw;
    case D3DTOP_MULTIPLYADD: return s(a0) + " + " + s(a1) + " * " + s(a2);
    case D3DTOP_LERP: return "mix(" + s(a2) + ", " + s(a1) + ", " + s(a0) + ")";
    default: return s(a1);  // bump mapping and premodulate are not drawn by this pipeline
    }
}

// Three kinds of answer: null when no pixel passes, an empty string when no test is needed,
// otherwise the GLSL operator. Callers must check for null before reading the string.
const char* CompareOp(DWORD func)
{
    switch (func) {
    case D3DCMP_NEVER: return nullptr;
    case D3DCMP_LESS: return "<";
    case D3DCMP_EQUAL: return "==";
    case D3DCMP_LESSEQUAL: return "<=";
    case D3DCMP_GREATER: return ">";
    case D3DCMP_NOTEQUAL: return "!=";
    case D3DCMP_GREATEREQUAL: return ">=";
    default: return "";
    }
}

}  // namespace

// Appends raw bytes, zeros included, so the result must be compared by its full length and not as
// a C string. Six values come first, then ten per active stage: two stages make 26 values. Any new
// field that changes the generated source must be added here, or different programs would share a
// key. The fragment generator's inputMask is not part of it.
std::string FixedFunctionKey::Serialize() const
{
    std::string s;
    auto put = [&](DWORD v) { s.append(reinterpret_cast<const char*>(&v), sizeof v); };
    // Packs four flags into one value: diffuse with specular add gives 2 + 8 = 10.
    put(pretransformed | (hasDiffuse << 1) | (hasSpecular << 2) | (specularAdd << 3));
    put(texCoordMask);
    put(stageCount);
    put(alphaFunc);
    put(clipPlanes);
    put(texTransformMask);
    for (unsigned i = 0; i < stageCount; ++i) {
        const FixedFunctionStage& st = stages[i];
        for (DWORD v : {st.colorOp, st.colorArg0, st.colorArg1, st.colorArg2, st.alphaOp, st.alphaArg0,
                        st.alphaArg1, st.alphaArg2, st.texCoordSet, DWORD(st.hasTexture) | (DWORD(st.cube) << 1)})
            put(v);
    }
    return s;
}

std::string FixedFunctionVertexSource(const FixedFunctionKey& key)
{
    std::string src = "#version 330 core\n";
    src += "layout(location = 0) in vec4 aPosition;\n";
    if (key.hasDiffuse) src += "layout(location = 2) in vec4 aDiffuse;\n";
    if (key.hasSpecular) src += "layout(location = 3) in vec4 aSpecular;\n";
    // The 4 must stay equal to kAttrTexCoord0, as the other literal locations must match their
    // Attribute values.
    for (unsigned t = 0; t < 8; ++t)
        if (key.texCoordMask & (1u << t)) src += Format("layout(location = %u) in vec4 aTex%u;\n", 4 + t, t);
    src += "uniform mat4 uWvp;\nuniform vec4 uViewport;\nuniform vec2 uPixelFix;\nuniform vec4 uClip[6];\n";
    if (key.texTransformMask) src += "uniform mat4 uTexMatrix[8];\n";
    src += "out vec4 vDiffuse;\nout vec4 vSpecular;\n";
    for (unsigned i = 0; i < key.stageCount; ++i) src += Format("out vec4 vTex%u;\n", i);
    src += "void main() {\n";
    // Multiplying by w cancels GL's later divide while keeping interpolation perspective-correct.
    // With a viewport 640 wide at x = 0, pixel 320 lands at 0 after the divide. Clip planes are
    // not applied on this path.
    if (key.pretransformed) {
        // Screen pixels in, z in 0..1, 1/w in the fourth component.
        src += "  float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
               "  vec4 clip = vec4(((aPosition.x - uViewport.x) / uViewport.z * 2.0 - 1.0) * w,\n"
               "                   ((aPosition.y - uViewport.y) / uViewport.w * 2.0 - 1.0) * w,\n"
               "                   (aPosition.z * 2.0 - 1.0) * w, w);\n";
    } else {
        // Direct3D clip space (y up, z 0..w) to GL's (rows stored top first, z -w..w).
        src += "  vec4 c = uWvp * vec4(aPosition.xyz, 1.0);\n";
        // Distances use c before the flip and depth remap below, since the planes are given in
        // Direct3D clip space.
        for (unsigned p = 0; p < kClipPlanes; ++p)
            if (key.clipPlanes & (1u << p)) src += Format("  gl_ClipDistance[%u] = dot(uClip[%u], c);\n", p, p);
        // Depth 0 becomes -w and depth w stays w, which covers GL's whole range.
        src += "  vec4 clip = vec4(c.x, -c.y, 2.0 * c.z - c.w, c.w);\n";
    }
    // Scaling by w makes the shift a constant screen offset after the divide, whatever the vertex
    // depth.
    src += "  clip.xy += uPixelFix * clip.w;\n  gl_Position = clip;\n";
    src += key.hasDiffuse ? "  vDiffuse = aDiffuse;\n" : "  vDiffuse = vec4(1.0);\n";
    src += key.hasSpecular ? "  vSpecular = aSpecular;\n" : "  vSpecular = vec4(0.0);\n";
    for (unsigned i = 0; i < key.stageCount; ++i) {
        // The set index selects a vertex input, while the loop index selects the output and
        // matrix. The set < 8 test must come first: it rejects the "no coordinates" value before
        // it is used as a shift count.
        const DWORD set = key.stages[i].texCoordSet;
        if (set < 8 && (key.texCoordMask & (1u << set)) && (key.texTransformMask & (1u << i)))
            // Two coordinates go in as (u, v, 1, 0): the translation sits in the third row.
            src += Format("  vTex%u = uTexMatrix[%u] * vec4(aTex", i, i) + std::to_string(set) +
                   ".xy, 1.0, 0.0);\n";
        else if (set < 8 && (key.texCoordMask & (1u << set)))
            src += Format("  vTex%u = aTex%u;\n", i, set);
        else
            src += Format("  vTex%u = vec4(0.0, 0.0, 0.0, 1.0);\n", i);
    }
    src += "}\n";
    return src;
}

std::string FixedFunctionFragmentSource(const FixedFunctionKey& key, unsigned inputMask)
{
    std::string src = "#version 330 core\n";
    if (inputMask & 0x100) src += "in vec4 vDiffuse;\n";
    if (inputMask & 0x200) src += "in vec4 vSpecular;\n";
    // Every stage gets a sampler, even one without a texture, but an input is declared only when
    // the vertex stage writes it.
    for (unsigned i = 0; i < key.stageCount; ++i) {
        if (inputMask & (1u << i)) src += Format("in vec4 vTex%u;\n", i);
        src += Format(key.stages[i].cube ? "uniform samplerCube uTex%u;\n" : "uniform sampler2D uTex%u;\n", i);
    }
    src += "uniform vec4 uTFactor;\nuniform float uAlphaRef;\nout vec4 fragColor;\n";
    src += "void main() {\n";
    src += (inputMask & 0x100) ? "  vec4 diffuse = vDiffuse;\n" : "  vec4 diffuse = vec4(1.0);\n";
    src += (inputMask & 0x200) ? "  vec4 specular = vSpecular;\n" : "  vec4 specular = vec4(0.0);\n";
    // With no active stages the pixel keeps the diffuse colour.
    src += "  vec4 current = diffuse;\n  vec4 temp = vec4(0.0);\n  vec4 tex = vec4(1.0);\n";
    for (unsigned i = 0; i < key.stageCount; ++i) {
        const FixedFunctionStage& st = key.stages[i];
        // An unbound texture reads as opaque white so untextured geometry keeps its colour.
        if (!st.hasTexture)
            src += "  tex = vec4(1.0);\n";
        else if (!(inputMask & (1u << i)))
            src += Format(st.cube ? "  tex = texture(uTex%u, vec3(0.0, 0.0, 1.0));\n" : "  tex = texture(uTex%u, vec2(0.0));\n", i);
        else
            src += Format(st.cube ? "  tex = texture(uTex%u, vTex%u.xyz);\n" : "  tex = texture(uTex%u, vTex%u.xy);\n", i, i);
        // Clamping after each stage limits what the next one sees: MODULATE2X of 0.8 and 0.9 gives
        // 1.44, passed on as 1.
        src += "  current.rgb = clamp(" +
               Operation(st.colorOp, Argument(st.colorArg1, i), Argument(st.colorArg2, i),
                         Argument(st.colorArg0, i), ".rgb") +
               ", 0.0, 1.0);\n";
        // A disabled alpha operation leaves the alpha of the previous stage in place. Colour needs
        // no such check because stageCount ends before the first disabled stage.
        if (st.alphaOp != D3DTOP_DISABLE)
            src += "  current.a = clamp(" +
                   Operation(st.alphaOp, Argument(st.alphaArg1, i), Argument(st.alphaArg2, i),
                             Argument(st.alphaArg0, i), ".a") +
                   ", 0.0, 1.0);\n";
    }
    if (key.specularAdd) src += "  current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    // Alpha is rounded to a whole 0..255 step first, so uAlphaRef must be on that scale and
    // equality tests are exact: 0.5 becomes 128. The comparison states when a pixel passes, hence
    // the negation.
    const char* cmp = CompareOp(key.alphaFunc);
    if (!cmp)
        src += "  discard;\n";
    else if (*cmp)
        src += std::string("  if (!(floor(current.a * 255.0 + 0.5) ") + cmp + " uAlphaRef)) discard;\n";
    src += "  fragColor = current;\n}\n";
    return src;
}

}  // namespace Platform::gl
