/*
 * Turns program files into Direct3D 9 shaders and sets them with their constants. FindOrCreate
 * looks a program up by path and otherwise has LoadProgramCode read or compile it; the shader
 * objects hold such a program plus flags and user constants. Set writes automatic constants first,
 * packed from register 0 in a fixed order, and user constants right behind them, so a program's
 * register layout follows from its flags. The file-level pointers remember the current shaders so
 * repeated Sets can skip work. They must be forgotten whenever the device loses its state, which
 * the reset hook does.
 */
#include "Engine/Render/Program.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Comun/DataFile.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Render/Video.h"
#include "Platform/D3D9/D3DX.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// Borrowed, not owned: whoever installs an environment must replace it or set null before
// destroying it.
const IShaderEnvironment* g_environment = nullptr;
// Plain pointers that hold no reference; each program's destructor takes its own entry out.
std::vector<CPixelProgram*> g_pixelPrograms;
std::vector<CVertexProgram*> g_vertexPrograms;  // newest last; searched newest first
// Null means "unknown", so the next Set uploads everything and binds the program again.
CPixelShader* g_currentPixel = nullptr;
// Unlike the current pointers this one owns a reference, taken in SetOverride and given back in
// ClearOverride, so the override can't be destroyed while it is active.
CPixelShader* g_override = nullptr;
CVertexShader* g_currentVertex = nullptr;
// Shader objects, newest first.
CPixelShader* g_newestPixel = nullptr;
// Head of an intrusive list: m_next leads to older objects, m_prev to newer ones. The list holds
// no references.
CVertexShader* g_newestVertex = nullptr;
int g_pixelShaderCount = 0;
int g_vertexShaderCount = 0;

// Register files of a shader model 2/3 device.
constexpr int kMaxConstants = 256;

// The helpers below use the result without a null check, so C_Video must exist before a shader is
// set and must outlive programs that hold a device shader.
C_Video* Video() { return C_Video::GetInstancePtr(); }

D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Programs read a matrix as four registers, and with row vectors each result component is a dot
// product with one column. Transposing puts one column in each register.
D3DMATRIX Transpose(const D3DMATRIX& a) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

// Row-vector order: a is applied first, then b, so world times view-projection is Multiply(world,
// vp).
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// Inverse of the 3x3 part; false when it is singular.
bool Inverse3x3(const D3DMATRIX& a, float out[3][3]) {
    const float (*m)[4] = a.m;
    // Determinant by expansion along the first row.
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The limit is absolute, so a tiny scale counts as singular too: a uniform scale of 0.00001
    // has determinant 1e-15. out is not written in that case.
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    // Adjugate over determinant: out[i][j] is the cofactor of m[j][i], with row and column
    // swapped, times inv.
    out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    return true;
}

bool FirstLight(T_ShaderLight& light) { return g_environment && g_environment->GetFirstLight(light); }

// Zeroed first, so without an environment the camera is at the origin.
void CameraPosition(float position[3]) {
    position[0] = position[1] = position[2] = 0;
    if (g_environment) g_environment->GetCameraPosition(position);
}

// Packs start, end, span and 1/span, so a program can get the fog factor with a multiply. Start
// 100 and end 500 give 100, 500, 400, 0.0025. Equal start and end give 0 as the last value instead
// of a division by zero.
void FogRange(float out[4]) {
    const float* fog = Video()->GetFog();
    const float span = fog[1] - fog[0];
    out[0] = fog[0];
    out[1] = fog[1];
    out[2] = span;
    out[3] = span != 0.0f ? 1.0f / span : 0.0f;
}

void PixelConstant(int reg, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    Video()->SetPixelShaderConstantF(static_cast<UINT>(reg), v, 1);
}

void VertexConstant(int reg, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    Video()->SetVertexShaderConstantF(static_cast<UINT>(reg), v, 1);
}

// Takes four registers from reg on. The matrix must already be transposed, and its 16 floats are
// sent as they lie in memory.
void VertexMatrix(int reg, const D3DMATRIX& transposed) {
    Video()->SetVertexShaderConstantF(static_cast<UINT>(reg), &transposed.m[0][0], 4);
}

// Negative counts become 0 and large ones stop at the register file: -1 gives 0, 300 gives 256.
int ClampCount(int count) { return std::clamp(count, 0, kMaxConstants); }

// A bare file name is one of the engine's own programs; anything with a folder ("Shaders\\...")
// is used as it stands.
std::string ShaderFilePath(const char* fileName) {
    // "blank.pso" becomes "KorvexSys\Shaders\blank.pso", the same string a caller with the full
    // path passes, so both find the same shared program. An empty name stays empty and fails to
    // load later.
    const std::string name = fileName;
    if (name.empty() || name.find_first_of("\\/") != std::string::npos) return name;
    return "KorvexSys\\Shaders\\" + name;
}

// The device's states went back to their defaults: nothing set earlier may be skipped as current.
void ForgetCurrentShaders() {
    // Null here makes the next Set of either kind upload and bind in full, even for the shader
    // that was current before the reset.
    g_currentPixel = nullptr;
    g_currentVertex = nullptr;
    T_PassSet::ForgetLastApplied();
    S3D::ForgetCurrentShaders();
}
// The comma expression installs the hook while the file's globals are initialised; the bool only
// gives that call a place to run.
const bool g_resetHookInstalled = (C_Video::SetShaderResetHook(&ForgetCurrentShaders), true);

}  // namespace

void InstallShaderResetHook() { C_Video::SetShaderResetHook(&ForgetCurrentShaders); }

void SetShaderEnvironment(const IShaderEnvironment* environment) { g_environment = environment; }
const IShaderEnvironment* GetShaderEnvironment() { return g_environment; }

// Decides between blob and text by the file's content, not its name. A missing name, a file that
// can't be opened or read, a refused blob and a failed compile all give an empty vector, and only
// a failed compile fills errors.
std::vector<DWORD> LoadProgramCode(const char* fileName, const char* profile, std::string* errors) {
    std::vector<DWORD> code;
    if (!fileName || !*fileName) return code;
    CDataFile file;
    // The pack has to be chosen before Open, since Open looks the name up in the selected pack.
    file.SelectPack(kShadersPack);
    if (!file.Open(fileName)) return code;
    const std::int32_t size = file.GetSize();
    // A size of zero or less leaves the buffer empty, which ends in the empty result below.
    std::vector<char> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (size > 0 && !file.Read(bytes.data(), size)) bytes.clear();
    file.Close();
    if (bytes.empty()) return code;

    // Files shorter than a blob header can't be blobs and go straight to the compiler. The header
    // is copied out because a char buffer promises no alignment for it.
    if (bytes.size() >= sizeof(D3DXSHADER_BLOB_HEADER)) {
        D3DXSHADER_BLOB_HEADER header{};
        std::memcpy(&header, bytes.data(), sizeof header);
        if (header.Magic == D3DXSHADER_BLOB_MAGIC) {
            // A blob whose header claims more text than the file holds is refused unread.
            code.assign((bytes.size() + 3) / 4, 0);
            // The vector was rounded up to whole DWORDs and zeroed, so a file of 10 bytes fills 3
            // DWORDs and its last 2 bytes are zero.
            std::memcpy(code.data(), bytes.data(), bytes.size());
            // Size 0 is the refusal: the code is emptied so callers see a failed load.
            if (D3DXGetShaderSize(code.data(), bytes.size()) == 0) code.clear();
            return code;
        }
    }
    ID3DXBuffer* compiled = nullptr;
    ID3DXBuffer* messages = nullptr;
    const HRESULT hr = D3DXCompileShader(bytes.data(), static_cast<UINT>(bytes.size()), nullptr, nullptr, "main",
                                         profile, 0, &compiled, &messages, nullptr);
    // The compiler's text is copied only when no code came out. strnlen stops at the terminator
    // but never reads past the buffer.
    if (SUCCEEDED(hr) && compiled) {
        const DWORD blobBytes = compiled->GetBufferSize();
        code.assign((blobBytes + 3) / 4, 0);
        std::memcpy(code.data(), compiled->GetBufferPointer(), blobBytes);
    } else if (errors && messages) {
        *errors = std::string(static_cast<const char*>(messages->GetBufferPointer()),
                              strnlen(static_cast<const char*>(messages->GetBufferPointer()), messages->GetBufferSize()));
    }
    // Both buffers are released whatever the result, as a successful compile can still hand back
    // warnings.
    if (compiled) compiled->Release();
    if (messages) messages->Release();
    return code;
}

// ---- Programs

CPixelProgram::CPixelProgram(const char* fileName) {
    // Without code the object stays unlisted and without a shader; FindOrCreate sees the null
    // m_shader and drops it.
    const std::vector<DWORD> code = LoadProgramCode(fileName, "ps_2_0");
    if (code.empty()) return;
    IDirect3DDevice9* device = Video()->GetDevice();
    if (device && SUCCEEDED(device->CreatePixelShader(code.data(), &m_shader)) && m_shader) m_fileName = fileName;
    else m_shader = nullptr;
    // From here on the destructor must take the entry out again, which m_listed records.
    g_pixelPrograms.push_back(this);
    m_listed = true;
}

// Unbinds the shader first if it is the one C_Video has set, so C_Video doesn't go on naming a
// shader whose reference was given up here.
CPixelProgram::~CPixelProgram() {
    if (m_shader) {
        if (Video()->GetPixelShader() == m_shader) Video()->SetPixelShader(nullptr);
        m_shader->Release();
    }
    if (m_listed) std::erase(g_pixelPrograms, this);
}

// Returns a listed program with the same path or makes a new one. The comparison is exact, so a
// different case or slash makes a second program. A failed load isn't remembered: the next call
// reads the file again.
TRefPtr<CPixelProgram> CPixelProgram::FindOrCreate(const char* fileName) {
    if (!fileName) return nullptr;
    const std::string path = ShaderFilePath(fileName);
    // fileName now points into path, which lives until the return; the constructor copies the text
    // into m_fileName.
    fileName = path.c_str();
    for (CPixelProgram* p : g_pixelPrograms)
        if (p->m_shader && p->GetRefCount() > 0 && p->m_fileName == fileName) return TRefPtr<CPixelProgram>(p);
    TRefPtr<CPixelProgram> program(new CPixelProgram(fileName));
    if (!program->m_shader) return nullptr;
    return program;
}

int CPixelProgram::GetLiveCount() { return static_cast<int>(g_pixelPrograms.size()); }

void CPixelProgram::Set() const { Video()->SetPixelShader(m_shader); }

CVertexProgram::CVertexProgram(const char* fileName) : m_fileName(fileName ? fileName : "") {
    const std::vector<DWORD> code = LoadProgramCode(fileName, "vs_2_0");
    if (code.empty()) return;
    IDirect3DDevice9* device = Video()->GetDevice();
    if (!device || FAILED(device->CreateVertexShader(code.data(), &m_shader))) m_shader = nullptr;
    g_vertexPrograms.push_back(this);
    m_listed = true;
}

CVertexProgram::~CVertexProgram() {
    if (m_shader) {
        if (Video()->GetVertexShader() == m_shader) Video()->SetVertexShader(nullptr);
        m_shader->Release();
    }
    if (m_listed) std::erase(g_vertexPrograms, this);
}

// Same lookup as for pixel programs but from the newest entry back. Entries without a shader or
// with no references left are passed over, so a program on its way out isn't handed out again.
TRefPtr<CVertexProgram> CVertexProgram::FindOrCreate(const char* fileName) {
    if (!fileName) return nullptr;
    const std::string path = ShaderFilePath(fileName);
    fileName = path.c_str();
    for (auto it = g_vertexPrograms.rbegin(); it != g_vertexPrograms.rend(); ++it)
        if ((*it)->m_shader && (*it)->GetRefCount() > 0 && (*it)->m_fileName == fileName)
            return TRefPtr<CVertexProgram>(*it);
    TRefPtr<CVertexProgram> program(new CVertexProgram(fileName));
    // The half-made object goes away with the local pointer, so callers get either a working
    // program or null.
    if (!program->m_shader) return nullptr;
    return program;
}

int CVertexProgram::GetLiveCount() { return static_cast<int>(g_vertexPrograms.size()); }

void CVertexProgram::Set() const { Video()->SetVertexShader(m_shader); }

// ---- Pixel shader objects

CPixelShader::CPixelShader(CPixelProgram* program, std::uint32_t flags, int constantCount)
    : m_program(program), m_constantFlags(flags), m_constants(static_cast<std::size_t>(ClampCount(constantCount))) {
    // User constants start at zero until SetConstants fills them.
    for (Vec4& v : m_constants) v = Vec4{{0, 0, 0, 0}};
    // Links this object in as the new head: the former head becomes its older neighbour.
    m_next = g_newestPixel;
    if (g_newestPixel) g_newestPixel->m_prev = this;
    g_newestPixel = this;
    ++g_pixelShaderCount;
}

CPixelShader::~CPixelShader() {
    // Without this a later object at the same address would be taken for the current shader, and
    // its Set would skip the upload.
    if (g_currentPixel == this) g_currentPixel = nullptr;
    // No newer neighbour means this object is the head, so the head moves to the next older one.
    if (m_prev) m_prev->m_next = m_next;
    else g_newestPixel = m_next;
    if (m_next) m_next->m_prev = m_prev;
    --g_pixelShaderCount;
}

// Objects with user constants aren't shared, because SetConstants by one holder would change the
// values of the others. Zero or negative counts mean no user constants, and then program and flags
// decide.
TRefPtr<CPixelShader> CPixelShader::Load(const char* fileName, std::uint32_t flags, int constantCount) {
    TRefPtr<CPixelProgram> program = CPixelProgram::FindOrCreate(fileName);
    if (!program) {
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Error Cargando Pixel Shader: %s", fileName ? fileName : "");
        return nullptr;
    }
    if (constantCount <= 0) {
        for (CPixelShader* s = g_newestPixel; s; s = s->m_next)
            if (s->GetRefCount() > 0 && s->m_program == program && s->m_constantFlags == flags && s->m_constants.empty())
                return TRefPtr<CPixelShader>(s);
    }
    return TRefPtr<CPixelShader>(new CPixelShader(program.Get(), flags, constantCount));
}

// first and count are in registers of four floats. With 4 constants, first 2 and count 2 fits,
// while first 2 and count 3 reaches 5 and is refused.
bool CPixelShader::SetConstants(const float* source, int first, int count) {
    if (!source || first < 0 || count < 0 || first + count > static_cast<int>(m_constants.size())) return false;
    std::memcpy(m_constants[static_cast<std::size_t>(first)].v, source, sizeof(Vec4) * static_cast<std::size_t>(count));
    // Uploaded on the next Set.
    if (g_currentPixel == this) g_currentPixel = nullptr;
    return true;
}

// Only one override at a time: a second call fails until the first is cleared. The shader is set
// at once, so drawing changes without waiting for another Set.
bool CPixelShader::SetOverride(CPixelShader* shader) {
    if (g_override || !shader) return false;
    shader->AddRef();
    g_override = shader;
    shader->Set();
    return true;
}

// Only the shader that is the override can clear it. Nothing new is bound here; the next Set
// applies its own shader again.
bool CPixelShader::ClearOverride(CPixelShader* shader) {
    if (!shader || shader != g_override) return false;
    g_override = nullptr;
    if (g_currentPixel == shader) g_currentPixel = nullptr;
    shader->Release();
    return true;
}

CPixelShader* CPixelShader::GetOverride() { return g_override; }
CPixelShader* CPixelShader::GetCurrent() { return g_currentPixel; }
int CPixelShader::GetLiveCount() { return g_pixelShaderCount; }

// Both steps belong together: with the old current pointer kept, setting the same shader again
// would return early and leave the device without one.
void CPixelShader::Reset() {
    Video()->SetPixelShader(nullptr);
    g_currentPixel = nullptr;
}

// Registers are handed out in the order of the tests below, without gaps for unset flags. With
// PSC_GLOBAL_VECTOR, PSC_FOG_COLOR and PSC_TIME, Set has used register 0, fog colour goes to 1,
// time to 2, and the result 3 is where user constants start.
int CPixelShader::UploadAutomatic(int reg) const {
    T_ShaderLight light;
    const bool lit = FirstLight(light);
    const std::uint32_t f = m_constantFlags;
    // The record holds start and end in 0 and 1 and the colour in 2 to 4.
    const float* fog = Video()->GetFog();
    if (f & PSC_LIGHT_A) {
        if (lit) PixelConstant(reg++, light.a[0], light.a[1], light.a[2], light.scalar);
    }
    // Without a light these registers are kept (the layout must not move) and hold zeros.
    if (f & PSC_LIGHT_B) PixelConstant(reg++, light.b[0], light.b[1], light.b[2], 0);
    if (f & PSC_FOG_COLOR) PixelConstant(reg++, fog[2], fog[3], fog[4], 0);
    if (f & PSC_CAMERA) {
        float p[3];
        CameraPosition(p);
        PixelConstant(reg++, p[0], p[1], p[2], 1);
    }
    if (f & PSC_LIGHT_C) PixelConstant(reg++, light.c[0], light.c[1], light.c[2], 1);
    if (f & PSC_LIGHT_B2) PixelConstant(reg++, light.b[0], light.b[1], light.b[2], 0);
    if (f & PSC_TIME) {
        // Computed as double and narrowed at the end. A clock of 2500 gives t = 2.5, with 0.5 as
        // the fraction in w.
        const double t = static_cast<double>(GetLastRealTime()) * 0.001;
        PixelConstant(reg++, float(t), float(std::sin(t)), float(std::cos(t)), float(t - std::floor(t)));
    }
    if (f & PSC_FOG_RANGE) {
        float v[4];
        FogRange(v);
        PixelConstant(reg++, v[0], v[1], v[2], v[3]);
    }
    return reg;
}

// An active override replaces this object completely, with its own flags and constants.
void CPixelShader::Set() {
    CPixelShader* s = g_override ? g_override : this;
    int start = 0;
    // Sent before the early return because the shader colour can change between draws while the
    // shader stays the same.
    if (s->m_constantFlags & PSC_GLOBAL_VECTOR) {
        Video()->SetPixelShaderConstantF(0, Video()->GetShaderColor(), 1);
        start = 1;
    }
    // The other automatic constants, time included, are therefore refreshed only when the shader
    // becomes current again.
    if (s == g_currentPixel) return;
    g_currentPixel = s;
    const int next = s->UploadAutomatic(start);
    // A block that would run past register 255 is left out as a whole. With next at 3, up to 253
    // user constants fit.
    if (!s->m_constants.empty() && next + static_cast<int>(s->m_constants.size()) <= kMaxConstants)
        Video()->SetPixelShaderConstantF(static_cast<UINT>(next), s->m_constants[0].v,
                                         static_cast<UINT>(s->m_constants.size()));
    if (s->m_program) s->m_program->Set();
}

// ---- Vertex shader objects

CVertexShader::CVertexShader(CVertexProgram* program, std::uint32_t flags, int constantCount, const float* constants,
                             int secondCount)
    : m_program(program),
      m_constantFlags(flags),
      m_constants(static_cast<std::size_t>(ClampCount(constantCount))),
      m_second(static_cast<std::size_t>(ClampCount(secondCount))) {
    // A non-null constants must point to four floats for each register of the clamped count.
    for (std::size_t i = 0; i < m_constants.size(); ++i)
        for (int k = 0; k < 4; ++k) m_constants[i].v[k] = constants ? constants[i * 4 + std::size_t(k)] : 0.0f;
    for (Vec4& v : m_second) v = Vec4{{0, 0, 0, 0}};
    m_next = g_newestVertex;
    if (g_newestVertex) g_newestVertex->m_prev = this;
    g_newestVertex = this;
    ++g_vertexShaderCount;
}

CVertexShader::~CVertexShader() {
    // Clears the pointer for the same reason as in the pixel shader: a reused address must not
    // pass for the current shader.
    if (g_currentVertex == this) g_currentVertex = nullptr;
    if (m_prev) m_prev->m_next = m_next;
    else g_newestVertex = m_next;
    if (m_next) m_next->m_prev = m_prev;
    --g_vertexShaderCount;
}

// The search compares an object's present constants, not those it was made with. Holders of a
// shared object also share what SetConstants writes into it.
TRefPtr<CVertexShader> CVertexShader::Load(const char* fileName, std::uint32_t flags, int constantCount,
                                           const float* constants, int secondCount) {
    TRefPtr<CVertexProgram> program = CVertexProgram::FindOrCreate(fileName);
    if (!program) {
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Error Cargando Vertex Shader: %s", fileName ? fileName : "");
        return nullptr;
    }
    // Clamped before the search so it is compared with stored sizes: a request for 300 matches an
    // object that keeps 256.
    const int count = ClampCount(constantCount);
    // A second block rules out sharing, both for the request and for the candidates.
    if (secondCount <= 0) {
        for (CVertexShader* s = g_newestVertex; s; s = s->m_next) {
            if (s->GetRefCount() <= 0 || !s->m_second.empty() || s->m_program != program ||
                s->m_constantFlags != flags || static_cast<int>(s->m_constants.size()) != count)
                continue;
            // Byte-identical data shares: -0 is not 0, and a NaN block still finds itself.
            bool same = true;
            for (int i = 0; i < count && same; ++i)
                for (int k = 0; k < 4; ++k) {
                    const float wanted = constants ? constants[i * 4 + k] : 0.0f;
                    if (std::memcmp(&s->m_constants[std::size_t(i)].v[k], &wanted, sizeof wanted) != 0) same = false;
                }
            if (same) return TRefPtr<CVertexShader>(s);
        }
    }
    return TRefPtr<CVertexShader>(new CVertexShader(program.Get(), flags, count, constants, secondCount));
}

// The copy takes over program, flags and the first block's values; its second block has the same
// size but starts at zero.
TRefPtr<CVertexShader> CVertexShader::MakeUnique(CVertexShader* shader) {
    if (!shader) return nullptr;
    if (shader->m_second.empty()) return TRefPtr<CVertexShader>(shader);
    return TRefPtr<CVertexShader>(new CVertexShader(shader->m_program.Get(), shader->m_constantFlags,
                                                    static_cast<int>(shader->m_constants.size()),
                                                    shader->GetConstants(), static_cast<int>(shader->m_second.size())));
}

CVertexShader* CVertexShader::GetCurrent() { return g_currentVertex; }
int CVertexShader::GetLiveCount() { return g_vertexShaderCount; }

void CVertexShader::Reset() {
    Video()->SetVertexShader(nullptr);
    g_currentVertex = nullptr;
}

// The current pointer can stay as it is, since Set sends the user blocks on every call.
bool CVertexShader::SetConstants(const float* source, int first, int count) {
    if (!source || first < 0 || count < 0 || first + count > static_cast<int>(m_constants.size())) return false;
    std::memcpy(m_constants[static_cast<std::size_t>(first)].v, source, sizeof(Vec4) * static_cast<std::size_t>(count));
    return true;
}

// Each set flag takes four registers in the order tested here. VSC_WORLD_VIEW_PROJ, VSC_WORLD0 and
// VSC_VIEW_PROJ go to 0, 4 and 8, and the result is 12.
int CVertexShader::UploadMatrices() const {
    C_Video* video = Video();
    const std::uint32_t f = m_constantFlags;
    const D3DMATRIX* worldSet = video->GetWorldMatrix(0);
    const D3DMATRIX world = worldSet ? *worldSet : Identity();
    const IShaderEnvironment* env = g_environment;
    const D3DMATRIX* shadowVp = env ? env->GetShadowViewProjection() : nullptr;
    const D3DMATRIX* shadowTex = env ? env->GetShadowTextureMatrix() : nullptr;
    int reg = 0;
    if (f & VSC_WORLD_VIEW_PROJ) {
        if (worldSet) {
            // C_Video keeps this matrix transposed, so it is turned back for the row-vector
            // product, and the product is transposed again for the registers.
            const D3DMATRIX vp = Transpose(video->GetTransposedViewProjectionMatrix());
            VertexMatrix(reg, Transpose(Multiply(world, vp)));
        }
        // Advances even when no world matrix was there to upload, so the entries behind keep their
        // places.
        reg += 4;
    }
    // Shifting VSC_WORLD0 by i tests the four neighbouring bits up to VSC_WORLD3, one for each
    // world matrix.
    for (int i = 0; i < 4; ++i)
        if (f & (VSC_WORLD0 << i)) {
            VertexMatrix(reg, video->GetTransposedWorldMatrix(i));
            reg += 4;
        }
    if (f & VSC_VIEW) {
        VertexMatrix(reg, video->GetTransposedViewMatrix());
        reg += 4;
    }
    if (f & VSC_PROJECTION) {
        VertexMatrix(reg, video->GetTransposedProjectionMatrix());
        reg += 4;
    }
    if (f & VSC_WORLD_VIEW) {
        if (worldSet) VertexMatrix(reg, Transpose(Multiply(world, Transpose(video->GetTransposedViewMatrix()))));
        reg += 4;
    }
    if (f & VSC_VIEW_PROJ) {
        VertexMatrix(reg, video->GetTransposedViewProjectionMatrix());
        reg += 4;
    }
    // A scene without a shadow map (the campaign globe's) gives none: zero matrices put w = 0 in
    // the shadow coordinates, which the programs read as "not shadowed" instead of looking up a
    // target nobody drew.
    const D3DMATRIX none{};
    const D3DMATRIX svp = shadowVp ? *shadowVp : none;
    const D3DMATRIX stex = shadowTex ? *shadowTex : none;
    if (f & VSC_WORLD_SHADOW_VP) {
        // With no world matrix set, the shadow matrix goes up alone, as if the world were
        // identity.
        VertexMatrix(reg, Transpose(worldSet ? Multiply(world, svp) : svp));
        reg += 4;
    }
    if (f & VSC_WORLD_SHADOW_TEX) {
        VertexMatrix(reg, Transpose(worldSet ? Multiply(world, stex) : stex));
        reg += 4;
    }
    if (f & VSC_SHADOW_TEX) {
        VertexMatrix(reg, Transpose(stex));
        reg += 4;
    }
    return reg;
}

// Continues behind the matrices with one register per entry. From register 8, VSC_CAMERA and
// VSC_FOG_RANGE take 8 and 9, and user constants start at 10.
int CVertexShader::UploadVectors(int reg) const {
    C_Video* video = Video();
    const std::uint32_t f = m_constantFlags;
    T_ShaderLight light;
    const bool lit = FirstLight(light);
    if (f & VSC_LIGHT_C) {
        if (lit) VertexConstant(reg, light.c[0], light.c[1], light.c[2], 1);
        ++reg;
    }
    if ((f & VSC_LIGHT_C_OBJECT) && lit) {
        // Light direction in object space; without a (regular) world matrix the world is identity.
        float v[3] = {light.c[0], light.c[1], light.c[2]};
        float inv[3][3];
        const D3DMATRIX* world = video->GetWorldMatrix(0);
        // A singular matrix leaves the direction as it came, in world space.
        if (world && Inverse3x3(*world, inv)) {
            const float x = v[0], y = v[1], z = v[2];
            // Row vector times inverse; x, y and z are copies because v is overwritten in the
            // loop. With a world scale of 2 along x, (1, 1, 0) becomes (0.5, 1, 0).
            for (int j = 0; j < 3; ++j) v[j] = x * inv[0][j] + y * inv[1][j] + z * inv[2][j];
        }
        // Scale in the world matrix changes the length, so it is brought back to 1: (0.5, 1, 0)
        // becomes about (0.447, 0.894, 0). A zero vector is not divided.
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length > 0) {
            for (float& c : v) c /= length;
        }
        VertexConstant(reg++, v[0], v[1], v[2], 1);
    }
    if ((f & VSC_LIGHT_A) && lit) VertexConstant(reg++, light.a[0], light.a[1], light.a[2], light.scalar);
    if ((f & VSC_LIGHT_B) && lit) VertexConstant(reg++, light.b[0], light.b[1], light.b[2], 0);
    if (f & VSC_CAMERA) {
        float p[3];
        CameraPosition(p);
        VertexConstant(reg++, p[0], p[1], p[2], 1);
    }
    if (f & VSC_FOG_RANGE) {
        float v[4];
        FogRange(v);
        VertexConstant(reg++, v[0], v[1], v[2], v[3]);
    }
    if (f & VSC_GLOBAL_VECTOR) {
        const float* g = video->GetShaderColor();
        VertexConstant(reg++, g[0], g[1], g[2], 1);
    }
    if (f & VSC_TIME) {
        // Read as unsigned, so a clock value that has turned negative as a signed number still
        // counts upward.
        const double t = static_cast<double>(static_cast<unsigned>(GetGlobalClock())) * 0.001;
        VertexConstant(reg++, float(t), float(std::sin(t)), float(std::cos(t)), 0);
    }
    // Taylor coefficients of the sine, -1/3!, 1/5!, -1/7! and 1/9!; the leading term x needs no
    // constant.
    if (f & VSC_SIN_SERIES) VertexConstant(reg++, -0.16666667f, 0.0083333338f, -0.0001984127f, 2.7557319e-6f);
    // The same for the cosine: -1/2!, 1/4!, -1/6! and 1/8!, with the leading 1 left out.
    if (f & VSC_COS_SERIES) VertexConstant(reg++, -0.5f, 0.041666668f, -0.0013888889f, 2.4801588e-5f);
    if (f & VSC_FIXED) VertexConstant(reg++, 0.020367151f, 0.97963285f, 0, 1);
    return reg;
}

// Matrices go up on every call, as they can change from object to object under the same shader.
// Vectors and program are set only when the shader becomes current, and m_userStart keeps the
// register they ended at for later calls.
void CVertexShader::Set() {
    m_matrixRegisters = UploadMatrices();
    if (g_currentVertex != this) {
        g_currentVertex = this;
        m_userStart = UploadVectors(m_matrixRegisters);
        if (m_program) m_program->Set();
    }
    C_Video* video = Video();
    int reg = m_userStart;
    const int users = static_cast<int>(m_constants.size()), seconds = static_cast<int>(m_second.size());
    // With m_userStart at 10 and 3 user constants, they fill 10 to 12 and the second block starts
    // at 13. Each block is skipped on its own if it would pass the last register.
    if (users > 0 && reg + users <= kMaxConstants)
        video->SetVertexShaderConstantF(static_cast<UINT>(reg), m_constants[0].v, static_cast<UINT>(users));
    // Moves on even if the first block was skipped, so the second block's place depends on the
    // counts alone.
    reg += users;
    if (seconds > 0 && reg + seconds <= kMaxConstants)
        video->SetVertexShaderConstantF(static_cast<UINT>(reg), m_second[0].v, static_cast<UINT>(seconds));
}
