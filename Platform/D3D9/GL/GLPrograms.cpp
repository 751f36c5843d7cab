// Programs: fixed-function programs generated from the states, vertex and pixel programs
// compiled from their text, linking and constant upload.
#include "Platform/D3D9/GL/GLDeviceInternal.h"

#include "Platform/D3D9/GL/ProgramInterface.h"

#include <cctype>

namespace Platform::gl {

// Shared by the setters and getters of float registers. The bank holds four floats per register:
// with 1024 floats, start 250 and count 6 ends at exactly 1024 and passes, while count 7 is
// refused.
HRESULT Device::Constants(std::vector<float>& bank, UINT start, float* data, UINT count, bool set)
{
    // Summed wide: a start near the top of UINT must not wrap into range.
    if (!data || (size_t(start) + count) * 4 > bank.size()) return D3DERR_INVALIDCALL;
    if (set) {
        std::copy(data, data + count * 4, bank.begin() + start * 4);
        target_->constantsSet = true;
        DrawStateChanged();
        // Version stamps describe the live state alone, so writes that go to another target leave
        // them untouched. Each written register gets the new version, which UploadConstants
        // compares with the version of a program's last upload.
        if (target_ == &state_ && count) {
            ++constantsVersion_;
            auto& stamps = &bank == &state_.vsConst ? vsConstStamp_ : psConstStamp_;
            std::fill(stamps.begin() + start, stamps.begin() + start + count, constantsVersion_);
        }
    } else {
        std::copy(bank.begin() + start * 4, bank.begin() + (start + count) * 4, data);
    }
    return D3D_OK;
}

// Returns a shader the caller must delete, or 0 after the log and source have been printed and the
// failed object deleted.
GLuint Compile(GLenum kind, const std::string& source)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "OpenGL device: fixed-function shader failed: %s\n%s\n", log, text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Most useful when consecutive draws share their states: an equal key returns at once, without
// serializing it for the map lookup. Failures are not kept here; they are found again through the
// map.
Program* Device::ProgramFor(const FixedFunctionKey& key)
{
    if (lastFixed_.program && lastFixed_.key == key) return lastFixed_.program;
    Program* program = FindOrBuildProgram(key);
    if (program) lastFixed_.key = key, lastFixed_.program = program;
    return program;
}

Program* Device::FindOrBuildProgram(const FixedFunctionKey& key)
{
    const std::string id = key.Serialize();
    auto found = programs_.find(id);
    // An entry with id 0 is an earlier failure and yields null, so a bad key is compiled and
    // reported once and not on every draw.
    if (found != programs_.end()) return found->second.id ? &found->second : nullptr;
    Program& program = programs_[id];  // a failed build is remembered as id 0
    const GLuint vs = Compile(GL_VERTEX_SHADER, FixedFunctionVertexSource(key));
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, FixedFunctionFragmentSource(key));
    if (!vs || !fs) {
        // One half may have compiled even though the other failed, and nothing else holds it.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return nullptr;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps an attached shader alive until its program goes, so dropping the names here leaves
    // the program intact.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        std::fprintf(stderr, "OpenGL device: fixed-function program failed to link: %s\n", log);
        glDeleteProgram(p);
        return nullptr;
    }
    // The id is stored only after a good link; each earlier return leaves it at 0. A uniform the
    // driver removed gets location -1, which the glUniform calls ignore.
    program.id = p;
    program.wvp = glGetUniformLocation(p, "uWvp");
    program.viewport = glGetUniformLocation(p, "uViewport");
    program.pixelFix = glGetUniformLocation(p, "uPixelFix");
    program.clip = glGetUniformLocation(p, "uClip");
    program.tfactor = glGetUniformLocation(p, "uTFactor");
    program.alphaRef = glGetUniformLocation(p, "uAlphaRef");
    program.texMatrix = glGetUniformLocation(p, "uTexMatrix[0]");
    glUseProgram(p);
    // The bind above went straight to GL, so the shadow's idea of the current program is stale and
    // must be dropped before the next draw relies on it.
    shadow_.Forget(kSlotProgram);
    // Stage i samples from texture unit i: uTex0 from unit 0, uTex1 from unit 1.
    for (unsigned i = 0; i < key.stageCount; ++i) {
        const std::string name = "uTex" + std::to_string(i);
        glUniform1i(glGetUniformLocation(p, name.c_str()), GLint(i));
    }
    return &program;
}

// Programs ------------------------------------------------------------------------------------

namespace {

// Around the program's text: its main is renamed so the device's main can run it and then do
// what Direct3D does after a program (clip space and planes; alpha test).
const char* const kVertexFooter =
    "\n#undef main\n"
    "uniform vec2 zr_PixelFix;\n"
    "uniform vec4 zr_Clip[6];\n"
    "void main() {\n"
    "  zr_program_main();\n"
    "  vec4 c = gl_Position;\n"
    "  gl_ClipDistance[0] = dot(zr_Clip[0], c);\n"
    "  gl_ClipDistance[1] = dot(zr_Clip[1], c);\n"
    "  gl_ClipDistance[2] = dot(zr_Clip[2], c);\n"
    "  gl_ClipDistance[3] = dot(zr_Clip[3], c);\n"
    "  gl_ClipDistance[4] = dot(zr_Clip[4], c);\n"
    "  gl_ClipDistance[5] = dot(zr_Clip[5], c);\n"
    "  gl_Position = vec4(c.x, -c.y, 2.0 * c.z - c.w, c.w);\n"
    "  gl_Position.xy += zr_PixelFix * c.w;\n"
    "}\n";

std::string PixelFooter(const std::string& output)
{
    // The undef ends the renaming of main, so the main written here is the real entry point and
    // calls the program's own.
    std::string footer = "\n#undef main\nuniform int zr_AlphaFunc;\nuniform float zr_AlphaRef;\nvoid main() {\n"
                         "  zr_program_main();\n";
    // Without a vec4 output there is no alpha to test. Otherwise alpha is rounded to the 0..255
    // scale before comparing, so 0.5 becomes 128 and equality with a whole-number reference works.
    if (!output.empty()) {
        // D3DCMP_NEVER 1 .. ALWAYS 8; 0 (never set) passes.
        footer += "  float a = floor(" + output + ".a * 255.0 + 0.5);\n"
                  "  bool pass = zr_AlphaFunc == 2 ? a < zr_AlphaRef : zr_AlphaFunc == 3 ? a == zr_AlphaRef :\n"
                  "              zr_AlphaFunc == 4 ? a <= zr_AlphaRef : zr_AlphaFunc == 5 ? a > zr_AlphaRef :\n"
                  "              zr_AlphaFunc == 6 ? a != zr_AlphaRef : zr_AlphaFunc == 7 ? a >= zr_AlphaRef :\n"
                  "              zr_AlphaFunc != 1;\n"
                  "  if (!pass) discard;\n";
    }
    return footer + "}\n";
}

// The identifiers and punctuation of program text, comments and preprocessor lines left out.
std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    const auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // True until the line's first token. Spaces leave it set, so an indented # still starts a
    // preprocessor line.
    bool lineStart = true;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            // An unclosed block comment swallows the rest of the text instead of running past its
            // end.
            i = end == std::string::npos ? text.size() : end + 2;
        } else if (c == '#' && lineStart) {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (ident(c)) {
            // Digits count as identifier characters, so 330 is one token while 1.0 becomes three.
            const size_t begin = i;
            while (i < text.size() && ident(text[i])) ++i;
            tokens.emplace_back(text, begin, i - begin);
            lineStart = false;
        } else {
            // Punctuation is split into single characters, so a two-character operator gives two
            // tokens.
            tokens.emplace_back(1, c);
            lineStart = false;
            ++i;
        }
    }
    return tokens;
}

}  // namespace

// Takes a program blob to a compiled GL shader: check the blob, parse its constant table, wrap its
// main, append the device's footer, compile. Any failure prints its reason and returns 0. On
// success the caller owns the shader, and fragmentInputs tells which known varyings a vertex
// program writes.
GLuint Device::CompileProgramStage(DWORD kind, const DWORD* code, std::vector<D3DXSHADER_CONSTANT>* constants,
                                   unsigned* fragmentInputs)
{
    const char* what = kind == D3DXSHADER_KIND_VERTEX ? "vertex program" : "pixel program";
    std::string problem;
    const char* blobText = D3DXCheckShaderBlob(code, kind, &problem);
    if (!blobText) {
        std::fprintf(stderr, "OpenGL device: %s refused: %s\n", what, problem.c_str());
        return 0;
    }
    const std::string text(blobText);
    std::string errors;
    if (!D3DXParseShaderConstants(text.data(), text.size(), kind, constants, &errors)) {
        std::fprintf(stderr, "OpenGL device: %s refused: its constants:\n%s", what, errors.c_str());
        return 0;
    }
    const size_t version = text.find("#version");
    const size_t eol = version == std::string::npos ? std::string::npos : text.find('\n', version);
    // The version line must end in a newline, because the renaming of main is inserted right after
    // it.
    if (eol == std::string::npos) {
        std::fprintf(stderr, "OpenGL device: %s refused: no version line\n", what);
        return 0;
    }
    const auto nextLine = std::count(text.begin(), text.begin() + std::ptrdiff_t(eol) + 1, '\n') + 1;
    std::string source = text.substr(0, eol + 1) + "#define main zr_program_main\n#line " +
                         std::to_string(nextLine) + "\n" + text.substr(eol + 1);
    // The program's vec4 outputs: "out vec4 <name> ;".
    std::vector<std::string> outputs;
    const std::vector<std::string> tokens = Tokens(text);
    // Four tokens in a row must match. A leading layout qualifier does no harm, but "out vec4 a,
    // b;" is not recognised, nor is an out parameter of a function, which ends in a comma or
    // bracket.
    for (size_t i = 0; i + 3 < tokens.size(); ++i)
        if (tokens[i] == "out" && tokens[i + 1] == "vec4" && tokens[i + 3] == ";") outputs.push_back(tokens[i + 2]);
    *fragmentInputs = 0;
    if (kind == D3DXSHADER_KIND_VERTEX) {
        // Bits 0 to 7 stand for vTex0 to vTex7, 0x100 for vDiffuse and 0x200 for vSpecular. A
        // program writing vDiffuse, vTex0 and vTex3 gives 0x109. FindOrLinkProgram hands the mask
        // to the fixed-function fragment generator.
        for (const std::string& name : outputs) {
            if (name == "vDiffuse") *fragmentInputs |= 0x100u;
            if (name == "vSpecular") *fragmentInputs |= 0x200u;
            if (name.size() == 5 && name.compare(0, 4, "vTex") == 0 && name[4] >= '0' && name[4] <= '7')
                *fragmentInputs |= 1u << (name[4] - '0');
        }
        // The footer takes the clip distances from the untouched Direct3D position first. It then
        // negates y, for rows stored top first, and maps depth from 0..w to -w..w: with w = 1, z =
        // 0 becomes -1 and z = 1 stays 1.
        source += kVertexFooter;
    } else {
        // The first vec4 output declared in the text is the one whose alpha is tested.
        source += PixelFooter(outputs.empty() ? std::string() : outputs.front());
    }
    const GLuint shader = glCreateShader(kind == D3DXSHADER_KIND_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* src = source.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length can be 0, and at least one byte keeps the buffer usable.
        std::string log(size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        std::fprintf(stderr, "OpenGL device: %s failed to compile:\n%s\n", what, log.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

HRESULT Device::CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader)
{
    // The result is nulled before any work, so a refused program never leaves an old pointer
    // behind.
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    Use();
    std::vector<D3DXSHADER_CONSTANT> constants;
    unsigned inputs = 0;
    const GLuint id = CompileProgramStage(D3DXSHADER_KIND_VERTEX, code, &constants, &inputs);
    // The reason has already been printed by CompileProgramStage.
    if (!id) return D3DERR_INVALIDCALL;
    *shader = new VertexShader(this, id, std::move(constants), nextShaderSerial_++, inputs);
    return D3D_OK;
}

HRESULT Device::CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader)
{
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    Use();
    std::vector<D3DXSHADER_CONSTANT> constants;
    unsigned inputs = 0;
    // The input mask means something only for vertex programs; the variable is passed because the
    // callee writes through it unconditionally.
    const GLuint id = CompileProgramStage(D3DXSHADER_KIND_PIXEL, code, &constants, &inputs);
    if (!id) return D3DERR_INVALIDCALL;
    *shader = new PixelShader(this, id, std::move(constants), nextShaderSerial_++, 0);
    return D3D_OK;
}

// Drops each program linked with this shader, failed ones included. It has to run before the
// shader's constant list goes away, because the linked programs keep pointers into it. The serial
// must not be 0, which marks a fixed-function half.
void Device::ForgetShader(unsigned serial)
{
    // The remembered last programs point into programs_, so they are cleared before entries are
    // erased.
    ForgetLastPrograms();
    for (auto it = programs_.begin(); it != programs_.end();) {
        if (it->second.vsSerial == serial || it->second.psSerial == serial) {
            if (it->second.id) glDeleteProgram(it->second.id);
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = programs_.erase(it);
        } else {
            ++it;
        }
    }
    // GL may hand a deleted program's name to the next one.
    shadow_.Forget(kSlotProgram);
}

// Finds the program for a draw with a vertex program, a pixel program or both, where a null one is
// replaced by generated code. The last result is tried first, and a key is compared only for the
// half it generates, so state changes that a program overrides still hit.
Program* Device::LinkedProgramFor(const FixedFunctionKey& key, const FixedFunctionKey& vertexKey, VertexShader* vs,
                                  PixelShader* ps)
{
    const unsigned vsSerial = vs ? vs->Serial() : 0, psSerial = ps ? ps->Serial() : 0;
    // The same halves the id below is made of.
    const LastLinkedProgram& last = lastLinked_;
    if (last.program && last.vsSerial == vsSerial && last.psSerial == psSerial && (vs || last.vertexKey == vertexKey) &&
        (ps || last.key == key))
        return last.program;
    Program* program = FindOrLinkProgram(key, vertexKey, vs, ps);
    // Only successes are remembered; a null result goes through the map again, which knows the
    // failure.
    if (program) lastLinked_ = {key, vertexKey, vsSerial, psSerial, program};
    return program;
}

Program* Device::FindOrLinkProgram(const FixedFunctionKey& key, const FixedFunctionKey& vertexKey, VertexShader* vs,
                                   PixelShader* ps)
{
    const unsigned vsSerial = vs ? vs->Serial() : 0, psSerial = ps ? ps->Serial() : 0;
    // Vertex program 5 with no pixel program gives "P5/0/|" followed by the fragment key. A key is
    // left out where a program replaces it, so states that have no effect do not multiply the
    // links.
    std::string id = "P" + std::to_string(vsSerial) + "/" + std::to_string(psSerial) + "/";
    if (!vs) id += vertexKey.Serialize();
    id += "|";
    if (!ps) id += key.Serialize();
    auto found = programs_.find(id);
    if (found != programs_.end()) return found->second.id ? &found->second : nullptr;
    Program& program = programs_[id];  // a failed link is remembered as id 0
    // Set before anything can fail, so that ForgetShader finds failed links as well.
    program.vsSerial = vsSerial;
    program.psSerial = psSerial;
    // When ps is null, vs must be given: the generated fragment shader is shaped by the inputs
    // that program writes.
    const GLuint vsId = vs ? vs->Shader() : Compile(GL_VERTEX_SHADER, FixedFunctionVertexSource(vertexKey));
    const GLuint fsId =
        ps ? ps->Shader() : Compile(GL_FRAGMENT_SHADER, FixedFunctionFragmentSource(key, vs->FragmentInputs()));
    if (!vsId || !fsId) {
        // Only halves generated in this call are deleted. The others belong to their shader
        // objects and may be linked again with a different partner.
        if (vsId && !vs) glDeleteShader(vsId);
        if (fsId && !ps) glDeleteShader(fsId);
        return nullptr;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vsId);
    glAttachShader(p, fsId);
    // Attribute locations take effect at link time, so they must be bound before it. Those beyond
    // the driver's limit are left out.
    for (const ProgramAttribute& a : kProgramAttributes)
        if (a.location < attribLimit_) glBindAttribLocation(p, a.location, a.name);
    glLinkProgram(p);
    // Detaching lets generated shaders be freed at once and keeps the program from holding on to
    // shaders owned by their objects.
    glDetachShader(p, vsId);
    glDetachShader(p, fsId);
    if (!vs) glDeleteShader(vsId);
    if (!ps) glDeleteShader(fsId);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::string log(size_t(std::max(length, 1)), '\0');
        glGetProgramInfoLog(p, GLsizei(log.size()), nullptr, log.data());
        std::fprintf(stderr, "OpenGL device: programs %u/%u failed to link:\n%s\n", vsSerial, psSerial, log.c_str());
        glDeleteProgram(p);
        return nullptr;
    }
    program.id = p;
    // The same value has one name in generated code and another in the footers, so whichever the
    // linked program contains is used.
    const auto location = [p](const char* a, const char* b) {
        const GLint l = glGetUniformLocation(p, a);
        return l >= 0 ? l : glGetUniformLocation(p, b);
    };
    program.wvp = glGetUniformLocation(p, "uWvp");
    program.viewport = glGetUniformLocation(p, "uViewport");
    program.pixelFix = location("uPixelFix", "zr_PixelFix");
    program.clip = location("uClip", "zr_Clip");
    program.tfactor = glGetUniformLocation(p, "uTFactor");
    program.alphaRef = location("uAlphaRef", "zr_AlphaRef");
    program.alphaFunc = glGetUniformLocation(p, "zr_AlphaFunc");
    program.texMatrix = glGetUniformLocation(p, "uTexMatrix[0]");
    glUseProgram(p);
    shadow_.Forget(kSlotProgram);
    if (!ps) {
        for (unsigned i = 0; i < key.stageCount; ++i) {
            const std::string name = "uTex" + std::to_string(i);
            glUniform1i(glGetUniformLocation(p, name.c_str()), GLint(i));
        }
        // One bit per texture unit in use: three stages give binary 111, or 7.
        program.samplerMask = (1u << key.stageCount) - 1;
    }
    for (int stage = 0; stage < 2; ++stage) {
        const bool vertex = stage == 0;
        // A generated half has no constant table; its uniforms were looked up above.
        if (vertex ? !vs : !ps) continue;
        const std::vector<D3DXSHADER_CONSTANT>& constants = vertex ? vs->Constants() : ps->Constants();
        program.samplerMask |= vertex ? vs->SamplerMask() : ps->SamplerMask();
        for (const D3DXSHADER_CONSTANT& c : constants) {
            const GLint l = glGetUniformLocation(p, c.Name.c_str());
            if (l < 0) continue;  // not used by the program: the driver dropped it
            // A sampler's register is its texture unit and is set once, here. The rest are queued
            // for UploadConstants with a pointer into the shader's constant list, which must
            // therefore outlive this program.
            if (c.RegisterSet == D3DXRS_SAMPLER)
                glUniform1i(l, GLint(c.RegisterIndex));
            else
                program.uniforms.push_back({l, &c, vertex});
        }
    }
    return &program;
}

// Every named constant from its registers, in the uniform's own type.
void Device::UploadConstants(Program* program)
{
    // Reused between uploads: constants change on most draws.
    std::vector<float>& packed = uploadScratch_;
    // Until a wholesale replacement, a uniform whose registers were not written since the
    // program's last upload still holds their values.
    const bool all = program->constantsVersion < allConstantsVersion_;
    // The program must be the current one, since glUniform writes to whichever is bound.
    for (const Program::Uniform& u : program->uniforms) {
        const D3DXSHADER_CONSTANT& c = *u.constant;
        if (!all) {
            const auto& stamps = u.vertex ? vsConstStamp_ : psConstStamp_;
            // Clamping keeps a constant that names registers past the bank from reading beyond the
            // stamps.
            const size_t first = std::min<size_t>(c.RegisterIndex, stamps.size());
            const size_t end = std::min<size_t>(size_t(c.RegisterIndex) + c.RegisterCount, stamps.size());
            bool dirty = false;
            // One newer register is enough to send the whole uniform: if the last upload was at
            // version 12 and register 5 was stamped 14, the uniform covering it is dirty.
            for (size_t r = first; r < end && !dirty; ++r) dirty = stamps[r] > program->constantsVersion;
            if (!dirty) continue;
        }
        const float* regs = (u.vertex ? state_.vsConst : state_.psConst).data() + size_t(c.RegisterIndex) * 4;
        const GLsizei n = GLsizei(c.Elements);
        // Each register holds one matrix column, which is GL's own order, so nothing is
        // transposed. Four-column matrices can be sent straight from the registers.
        if (c.Class == D3DXPC_MATRIX_COLUMNS) {
            if (c.Columns == 4) {
                glUniformMatrix4fv(u.location, n, GL_FALSE, regs);
                continue;
            }
            packed.clear();
            // Smaller matrices must be tight for GL, so the unused tail of each register is
            // dropped: a 3 by 3 matrix takes three floats from each of three registers, nine in
            // all.
            for (UINT r = 0; r < c.RegisterCount; ++r) packed.insert(packed.end(), regs + r * 4, regs + r * 4 + c.Rows);
            if (c.Columns == 3)
                glUniformMatrix3fv(u.location, n, GL_FALSE, packed.data());
            else
                glUniformMatrix2fv(u.location, n, GL_FALSE, packed.data());
            continue;
        }
        if (c.Columns == 4) {
            glUniform4fv(u.location, n, regs);
            continue;
        }
        packed.clear();
        // Likewise for narrow vectors: a float array of three elements sits in the x of three
        // registers and is packed into three adjacent floats.
        for (UINT r = 0; r < c.RegisterCount; ++r) packed.insert(packed.end(), regs + r * 4, regs + r * 4 + c.Columns);
        if (c.Columns == 1)
            glUniform1fv(u.location, n, packed.data());
        else if (c.Columns == 2)
            glUniform2fv(u.location, n, packed.data());
        else
            glUniform3fv(u.location, n, packed.data());
    }
    // Recorded after the loop, so that registers stamped up to this version count as sent to this
    // program; other programs keep their own version.
    program->constantsVersion = constantsVersion_;
}

}  // namespace Platform::gl
