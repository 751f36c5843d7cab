/*
 * Reads texture atlas descriptions into tables of named cells and collects billboard particles
 * into batches for the shared particle renderer. Init compiles the programs and LoadAtlas adds
 * atlases; then BeginRender sets states, constants and textures for a pass. Callers fill the
 * registers AllocParticle hands out, and Flush draws what has gathered in the pool of the current
 * alignment. Changing alignment or blending flushes first, because waiting particles rely on the
 * settings they were added under. Release undoes all of it and also serves as the clean-up of a
 * failed Init.
 */
#include "Engine/Effects/ParticleDataManager.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Comun/DataFile.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Platform/D3D9/D3DX.h"
#include "Services/Log.h"

namespace {

// Owned here: made by GetInstance and deleted by DestroyInstance, after which pointers kept
// elsewhere are dangling.
CParticleDataManager* g_instance = nullptr;

// CR and LF are absent because Parse has already cut the text into lines.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// A reader over one data line.
class LineReader {
public:
    // Keeps pointers into the caller's text, which must outlive the reader. The range needs no
    // terminating zero, as every loop checks the end.
    LineReader(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    // Commas do not end a token: "smoke.dds," comes back whole, and ReadDataLine takes the comma
    // off. At the end of the line the result is empty.
    std::string Token() {
        SkipSpace();
        const char* start = m_p;
        while (m_p < m_end && !IsSpace(*m_p)) ++m_p;
        return std::string(start, m_p);
    }
    // A float that ends at white space or at a comma (the comma stays for Comma()).
    bool Float(float* out) {
        SkipSpace();
        // strtof needs a terminated string and the line has none, so the number is copied out
        // first; 63 characters is the longest accepted.
        char buffer[64];
        std::size_t n = 0;
        while (m_p < m_end && !IsSpace(*m_p) && *m_p != ',') {
            if (n + 1 >= sizeof buffer) return false;
            buffer[n++] = *m_p++;
        }
        if (n == 0) return false;
        buffer[n] = '\0';
        char* stop = nullptr;
        const float value = std::strtof(buffer, &stop);
        // The whole piece must be a finite number: "0.5x", "inf" and "nan" all fail, and *out
        // keeps its old value.
        if (stop != buffer + n || !std::isfinite(value)) return false;
        *out = value;
        return true;
    }
    bool Comma() {
        // White space before the comma is allowed, so "0.5 , 0.25" reads like "0.5, 0.25".
        SkipSpace();
        if (m_p >= m_end || *m_p != ',') return false;
        ++m_p;
        return true;
    }

private:
    void SkipSpace() {
        while (m_p < m_end && IsSpace(*m_p)) ++m_p;
    }
    const char* m_p;
    const char* m_end;
};

bool IsBlank(const char* begin, const char* end) {
    for (const char* p = begin; p < end; ++p)
        if (!IsSpace(*p)) return false;
    return true;
}

struct DataLine {
    std::string name, atlasFile;
    float u = 0, v = 0, cellWidth = 0, cellHeight = 0;
};

// Name, atlas file with its trailing comma, index and type (ignored), u ',' v ',' depth (ignored),
// width ',' height.
bool ReadDataLine(const char* begin, const char* end, DataLine* out) {
    // For example "smoke fx.dds, 0 2D, 0.25, 0.5, 0, 0.125, 0.125" gives SMOKE in fx.dds at u
    // 0.25, v 0.5 with a cell of 0.125 by 0.125. On failure *out may be half filled, so the caller
    // must drop it.
    LineReader r(begin, end);
    out->name = r.Token();
    if (out->name.empty()) return false;
    std::string atlas = r.Token();
    // At least one character has to remain once the comma is removed.
    if (atlas.size() < 2) return false;
    atlas.pop_back();
    out->atlasFile = atlas;
    if (r.Token().empty() || r.Token().empty()) return false;
    if (!r.Float(&out->u) || !r.Comma() || !r.Float(&out->v) || !r.Comma()) return false;
    // Depth is read as a token, so its comma must touch it and white space must follow; otherwise
    // the width is swallowed or Float meets a bare comma.
    if (r.Token().empty()) return false;
    if (!r.Float(&out->cellWidth) || !r.Comma() || !r.Float(&out->cellHeight)) return false;
    // Names are stored in upper case because Find compares exactly. The cast matters: toupper is
    // undefined for negative char values.
    for (char& c : out->name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return true;
}

// A file name to join to the description's folder: printable, no parent references.
bool IsPlainAtlasFile(const std::string& name) {
    // Two dots in a row are refused anywhere in the name and a colon rules out drive prefixes,
    // while slashes pass, so a subfolder is possible.
    if (name.empty() || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == ':') return false;
    }
    return true;
}

// Gives null for a program that was not compiled; the setters below then do nothing.
ID3DXConstantTable* VertexTable(int id) {
    return id >= 0 ? CShaderProgramManager::GetInstancePtr()->GetVertexConstantTable(id) : nullptr;
}

IDirect3DDevice9* Device() {
    C_Video* video = C_Video::PeekInstance();
    return video ? video->GetDevice() : nullptr;
}

// A constant the program does not declare is no failure: the program simply does not use it.
void SetVector(ID3DXConstantTable* table, const char* name, const float* values, UINT count = 1) {
    // count is in registers, so values must hold 4 * count floats.
    if (!table) return;
    if (D3DXHANDLE h = table->GetConstantByName(nullptr, name)) table->SetVectorArray(Device(), h, values, count);
}
void SetMatrix(ID3DXConstantTable* table, const char* name, const T_Matrix44& m) {
    if (!table) return;
    if (D3DXHANDLE h = table->GetConstantByName(nullptr, name)) table->SetMatrix(Device(), h, &m.m11);
}
void SetInt(ID3DXConstantTable* table, const char* name, int value) {
    if (!table) return;
    if (D3DXHANDLE h = table->GetConstantByName(nullptr, name)) table->SetInt(Device(), h, value);
}

}  // namespace

// Index 3 gives 0.3; index 0 and anything outside 1..7 give 0. Parse stores the result in every
// entry of the atlas.
float AtlasValueForIndex(int index) { return index >= 1 && index <= 7 ? 0.1f * static_cast<float>(index) : 0.0f; }

// ---- CParticleAtlas

bool CParticleAtlas::Parse(const char* text, std::size_t size, int index, TAtlasDescription* out, std::string* error) {
    *out = TAtlasDescription{};
    // Returns false so that each error can leave Parse in one statement. *out may already hold
    // entries by then, so it is meaningful just on success.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // A null text of size 0 is let through and ends as "no data line".
    if (!text && size) return fail("no text");
    const float atlasValue = AtlasValueForIndex(index);
    bool inData = false;
    bool haveFirst = false;
    int lineNumber = 0;
    std::size_t offset = 0;
    // Lines end at CR, LF or CR LF; each line's start is kept as an offset into the text, so the
    // line ends of the file do not matter.
    while (offset < size) {
        ++lineNumber;
        std::size_t end = offset;
        while (end < size && text[end] != '\r' && text[end] != '\n') {
            if (text[end] == '\0') return fail("NUL byte in line " + std::to_string(lineNumber));
            ++end;
        }
        if (end - offset > static_cast<std::size_t>(kMaxLineLength))
            return fail("line " + std::to_string(lineNumber) + " is longer than 255 characters");
        const char* begin = text + offset;
        const char* stop = text + end;
        std::size_t next = end;
        // CR LF is consumed as one line end, which keeps the line numbers in messages right. The
        // scan above stopped at a line end or at the end of the text, so each pass moves offset
        // forward.
        if (next < size && text[next] == '\r') ++next;
        if (next < size && text[next] == '\n') ++next;
        offset = next;

        if (!inData) {
            // Before the data starts, a '#' anywhere in a line makes it a comment. After that '#'
            // has no special meaning.
            if (IsBlank(begin, stop) || std::memchr(begin, '#', static_cast<std::size_t>(stop - begin))) continue;
            // Set before the line is parsed, so even an unreadable first line ends the header and
            // is counted as skipped.
            inData = true;
        }
        if (IsBlank(begin, stop)) continue;
        DataLine line;
        if (!ReadDataLine(begin, stop, &line)) {
            ++out->skippedLines;
            continue;
        }
        // The first readable line fixes the atlas file and the cell size for the whole
        // description; later lines add just a name and a position.
        if (!haveFirst) {
            if (!IsPlainAtlasFile(line.atlasFile)) return fail("atlas file name of line " + std::to_string(lineNumber));
            out->atlasFile = line.atlasFile;
            out->cellWidth = line.cellWidth;
            out->cellHeight = line.cellHeight;
            haveFirst = true;
        }
        // Counts lines, not distinct names, so a repeated name is counted again.
        ++out->dataLines;
        out->names.emplace(line.name, TAtlasTextureEntry{line.u, line.v, atlasValue});
    }
    if (!haveFirst) return fail("no data line");
    return true;
}

bool CParticleAtlas::Load(const char* path, int index) {
    if (!path) return false;
    CDataFile file;
    file.SelectPack(kDescriptionPack);
    if (!file.Open(path)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CParticleAtlas::Load", "No se pudo abrir %s", path);
        file.CloseIfOpen();
        return false;
    }
    const std::int32_t size = file.GetSize();
    const std::uint8_t* data = file.GetData();
    std::string text;
    // The contents are either in memory already or must be read. A failed read leaves an empty
    // text, which Parse then rejects.
    if (size > 0 && data) {
        text.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    } else if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        if (!file.Read(text.data(), size)) text.clear();
    }
    file.CloseIfOpen();
    // Parsing goes into a local, and Clear follows only after success, so a failed Load leaves the
    // names and texture already held untouched.
    TAtlasDescription description;
    std::string error;
    if (!Parse(text.data(), text.size(), index, &description, &error)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CParticleAtlas::Load", "%s: %s", path, error.c_str());
        return false;
    }
    if (description.skippedLines)
        ZR_LOG(LOG_LEVEL_WARNING, "CParticleAtlas::Load", "%s: %d lineas ilegibles ignoradas", path,
               description.skippedLines);
    Clear();
    m_names = std::move(description.names);
    m_cellWidth = description.cellWidth;
    m_cellHeight = description.cellHeight;
    const std::string folderPath(path);
    // The atlas file is relative to the description: "fx\smoke.txt" naming "a.dds" loads
    // "fx\a.dds". Either kind of slash ends the folder.
    const std::size_t slash = folderPath.find_last_of("\\/");
    const std::string texturePath =
        (slash == std::string::npos ? std::string() : folderPath.substr(0, slash + 1)) + description.atlasFile;
    m_texture = CTexture::GetTexture(texturePath.c_str(), 0);
    // A missing picture does not fail the load: the names stay usable and BeginRender binds the
    // error texture instead.
    if (!m_texture)
        ZR_LOG(LOG_LEVEL_ERROR, "CParticleAtlas::Load", "No se pudo cargar la textura %s", texturePath.c_str());
    return true;
}

bool CParticleAtlas::LoadIndexed(const char* path, int index) {
    if (!Load(path, index)) return false;
    m_index = static_cast<std::uint16_t>(index);
    m_loaded = true;
    return true;
}

void CParticleAtlas::Clear() {
    m_texture = nullptr;
    m_names.clear();
}

// Expects the name in upper case. The pointer refers into the atlas's own table and is lost at the
// next Clear or successful Load.
const TAtlasTextureEntry* CParticleAtlas::Find(const std::string& upperName) const {
    const auto it = m_names.find(upperName);
    return it == m_names.end() ? nullptr : &it->second;
}

// ---- CParticleDataManager

CParticleDataManager* CParticleDataManager::GetInstance() {
    // Creates the object but compiles nothing; Init must still be called.
    if (!g_instance) g_instance = new CParticleDataManager();
    return g_instance;
}

CParticleDataManager* CParticleDataManager::PeekInstance() { return g_instance; }

void CParticleDataManager::DestroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

CParticleDataManager::CParticleDataManager()
    : m_atlasDescs(kInitialMaximum, kMaxAtlases), m_pool0(kInitialMaximum), m_pool1(kInitialMaximum),
      m_pool2(kInitialMaximum) {}

CParticleDataManager::~CParticleDataManager() { Release(); }

bool CParticleDataManager::Init() {
    CShaderProgramManager* programs = CShaderProgramManager::GetInstancePtr();
    // Remembers which registry issued the ids, for the check in Release.
    m_programsSerial = CShaderProgramManager::GetInstanceSerial();
    m_vertexProgramId = programs->CompileVertexProgram(kVertexProgram, "mainVS");
    if (m_vertexProgramId < 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "CParticleDataManager::Init", "%s no compila: %s", kVertexProgram, programs->GetLastError().c_str());
        // Release gives back whatever was compiled before the failure, so a failed Init keeps no
        // program.
        Release();
        return false;
    }
    m_pixelProgramId = programs->CompilePixelProgram(kPixelProgram, "mainPS");
    if (m_pixelProgramId < 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "CParticleDataManager::Init", "%s no compila: %s", kPixelProgram, programs->GetLastError().c_str());
        Release();
        return false;
    }
    m_wirePixelProgramId = programs->CompilePixelProgram(kWirePixelProgram, "mainPS");
    if (m_wirePixelProgramId < 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "CParticleDataManager::Init", "%s no compila: %s", kWirePixelProgram,
               programs->GetLastError().c_str());
        Release();
        return false;
    }
    m_atlasDescs.setMaximum(kRunningMaximum);
    m_pool0.setMaximum(kRunningMaximum);
    m_pool1.setMaximum(kRunningMaximum);
    m_pool2.setMaximum(kRunningMaximum);
    m_alignmentKind = kNoAlignment;
    m_initialised = true;
    return true;
}

bool CParticleDataManager::LoadAtlas(const char* path) {
    if (static_cast<int>(m_atlases.size()) >= kMaxAtlases) {
        ZR_LOG(LOG_LEVEL_ERROR, "CParticleDataManager::LoadAtlas", "%s: ya hay %d atlas", path ? path : "", kMaxAtlases);
        return false;
    }
    auto* atlas = new CParticleAtlas();
    // The position in the list is also the texture stage and the place of the cell size in
    // m_atlasDescs; the three must stay in step.
    const int index = static_cast<int>(m_atlases.size());
    if (!atlas->Load(path, index)) {
        delete atlas;
        return false;
    }
    atlas->SetIndex(static_cast<std::uint16_t>(index));
    atlas->SetLoaded(true);
    m_atlases.push_back(atlas);
    // Added right after the atlas itself, so that register i describes atlas i.
    if (TParticleFloat4* desc = m_atlasDescs.Alloc()) *desc = {atlas->GetCellWidth(), atlas->GetCellHeight(), 0.0f, 0.0f};
    return true;
}

bool CParticleDataManager::FindTexture(const std::string& name, TAtlasTextureEntry* out) const {
    // Atlases are searched in load order, so the first one holding the name wins. A miss returns
    // false with a zeroed entry; out may be null.
    for (const CParticleAtlas* atlas : m_atlases) {
        if (const TAtlasTextureEntry* entry = atlas->Find(name)) {
            if (out) *out = *entry;
            return true;
        }
        if (out) *out = {};
    }
    if (out) *out = {};
    return false;
}

const CParticleAtlas* CParticleDataManager::GetAtlas(int i) const {
    return i >= 0 && i < static_cast<int>(m_atlases.size()) ? m_atlases[static_cast<std::size_t>(i)] : nullptr;
}

void CParticleDataManager::BeginRender(int blendPreset, bool wireFrame) {
    // Without atlases nothing changes, not even the stored blend preset.
    if (m_atlases.empty()) return;
    m_blendPreset = blendPreset;
    // Set directly, without a flush: particles still waiting from an open batch must be drawn by
    // the caller first. The two integer constants set below match kind 0.
    m_alignmentKind = 0;
    m_wireFrame = wireFrame;
    LWParticleRenderer* renderer = LWParticleRenderer::GetInstance();
    renderer->BeginRender();
    // The texture member stays null, since each atlas is bound to its own stage below.
    LWParticleRenderState state;
    state.vertexProgramId = m_vertexProgramId;
    state.pixelProgramId = wireFrame ? m_wirePixelProgramId : m_pixelProgramId;
    state.culling = 0;
    state.blendPreset = blendPreset;
    state.depthTest = 1;
    state.depthWrite = 0;
    renderer->SetStates(state);

    ID3DXConstantTable* table = VertexTable(m_vertexProgramId);
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (C_Camera* camera = scene ? scene->GetCamera() : nullptr) {
        // Brings the camera up to date before its matrices and position are read.
        camera->Update();
        SetMatrix(table, "mViewProj", camera->GetViewProjection());
        SetMatrix(table, "mView", camera->GetView());
        SetMatrix(table, "mProj", camera->GetProjection());
        const vector3<float>& p = camera->GetPosition();
        const float position[4] = {p.x, p.y, p.z, 1.0f};
        SetVector(table, "v4_camPos", position);
    }
    if (C_Video* video = C_Video::PeekInstance()) {
        const float* fog = video->GetFog();
        const float colour[4] = {fog[2], fog[3], fog[4], 1.0f};
        SetVector(table, "v4_fogColor", colour);
        // Fog from 100 to 500 gives a range of 400 and a reciprocal of 0.0025.
        const float range = fog[1] - fog[0];
        // Equal ends mean no fog range: a zero reciprocal instead of an infinite one.
        const float params[4] = {fog[0], fog[1], range, range != 0.0f ? 1.0f / range : 0.0f};
        SetVector(table, "v4_fogParams", params);
    }
    SetInt(table, "i_constsPerParticle", 3);
    SetInt(table, "i_kindOfAlignement", 0);
    if (m_atlasDescs.getCount())
        SetVector(table, kAtlasDescsConstant, &m_atlasDescs.data()->x, m_atlasDescs.getCount());

    // Wireframe leaves the texture stages and samplers as they are.
    if (wireFrame) return;
    C_Video* video = C_Video::PeekInstance();
    IDirect3DDevice9* device = Device();
    for (std::size_t i = 0; i < m_atlases.size(); ++i) {
        CParticleAtlas* atlas = m_atlases[i];
        const DWORD stage = static_cast<DWORD>(i);
        if (atlas->IsLoaded()) {
            // An atlas without its picture draws with the error texture, never with whatever the
            // stage held before.
            if (CTexture* texture = atlas->GetTexture()) {
                texture->Bind(atlas->GetIndex());
            } else {
                CResourceManager* resources = GetResourceManager();
                TRefPtr<CTexture> error = resources ? resources->GetErrorTexture() : nullptr;
                if (error)
                    error->Bind(atlas->GetIndex());
                else if (video)
                    video->SetTexture(atlas->GetIndex(), nullptr);
            }
        }
        if (video) video->SetTextureClamp(static_cast<int>(stage), false);
        if (device) {
            device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            // Smaller mip levels would blend neighbouring cells of the atlas into each other.
            device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        }
    }
}

void CParticleDataManager::SetAlignment(int kind) {
    if (kind == m_alignmentKind) return;
    // Must come before any change: the waiting particles sit in the old kind's pool and need its
    // constants.
    Flush();
    // Any other kind leaves the constants alone; AllocParticle then returns null and Flush draws
    // nothing until a valid kind is set.
    if (kind >= 0 && kind <= 2) {
        ID3DXConstantTable* table = VertexTable(m_vertexProgramId);
        SetInt(table, "i_kindOfAlignement", kind);
        SetInt(table, "i_constsPerParticle", ConstsPerParticle(kind));
    }
    m_alignmentKind = kind;
}

void CParticleDataManager::SetBlendMode(int blendPreset) {
    if (blendPreset == m_blendPreset) return;
    // Flush reads m_blendPreset for the additive flag, so the old value must stay in place until
    // the waiting particles are drawn.
    Flush();
    LWParticleRenderer::GetInstance()->SetBlendMode(blendPreset);
    m_blendPreset = blendPreset;
}

void CParticleDataManager::SetAdditiveConstant() {
    // 1 for preset 3 and 0 for any other, repeated before each draw because the preset can change
    // between flushes.
    m_additiveFlag.x = m_blendPreset == 3 ? 1.0f : 0.0f;
    ID3DXConstantTable* table =
        m_pixelProgramId >= 0 ? CShaderProgramManager::GetInstancePtr()->GetPixelConstantTable(m_pixelProgramId) : nullptr;
    SetVector(table, "vIsAdditiveTransp", &m_additiveFlag.x);
}

int CParticleDataManager::DrawPool(int kind) {
    LWParticleRenderer* renderer = LWParticleRenderer::GetInstance();
    int draws = 0;
    switch (kind) {
    case 0:
        // Relies on the pool holding its records back to back, each a bare run of registers, so
        // the array reads as one list of float4. With 3 registers up to 66 particles fit a draw,
        // so 150 take three draws.
        if (m_pool0.getCount()) draws = renderer->DrawBatches(m_pool0.data()->c, static_cast<int>(m_pool0.getCount()), 3);
        // The pool is emptied even if the draw failed; particles are dropped rather than carried
        // into the next batch.
        m_pool0.clearAndTrim();
        break;
    case 1:
        if (m_pool1.getCount()) draws = renderer->DrawBatches(m_pool1.data()->c, static_cast<int>(m_pool1.getCount()), 4);
        m_pool1.clearAndTrim();
        break;
    case 2:
        if (m_pool2.getCount()) draws = renderer->DrawBatches(m_pool2.data()->c, static_cast<int>(m_pool2.getCount()), 5);
        m_pool2.clearAndTrim();
        break;
    default:
        break;
    }
    m_drawCount += draws;
    return draws;
}

// The alignment stays as it is, so more particles can be added to the same pass afterwards.
void CParticleDataManager::Flush() {
    SetAdditiveConstant();
    DrawPool(m_alignmentKind);
}

// Draws the caller's registers at once, past the pools; particles already waiting there come out
// later, at the next flush. constants must hold count times the register count of the current
// alignment.
void CParticleDataManager::DrawParticles(const TParticleFloat4* constants, int count) {
    SetAdditiveConstant();
    const int k = ConstsPerParticle(m_alignmentKind);
    if (!k || !constants || count <= 0) return;
    m_drawCount += LWParticleRenderer::GetInstance()->DrawBatches(constants, count, static_cast<unsigned>(k));
}

// Returns 3, 4 or 5 registers for kinds 0, 1 and 2, to be filled before the next flush, which
// empties the pool. Callers must expect null, when the pool gives no record or no valid kind is
// set.
TParticleFloat4* CParticleDataManager::AllocParticle() {
    switch (m_alignmentKind) {
    case 0:
        if (TBillboardConsts3* r = m_pool0.Alloc()) return r->c;
        break;
    case 1:
        if (TBillboardConsts4* r = m_pool1.Alloc()) return r->c;
        break;
    case 2:
        if (TBillboardConsts5* r = m_pool2.Alloc()) return r->c;
        break;
    default:
        break;
    }
    return nullptr;
}

// Can be called again without harm: the lists are empty and the ids are -1 by then. Particles
// still waiting are discarded, not drawn.
void CParticleDataManager::Release() {
    for (CParticleAtlas* atlas : m_atlases) {
        atlas->Clear();
        delete atlas;
    }
    m_atlases.clear();
    // Kept, the cell sizes of atlases gone would stand in front of those of the next ones.
    m_atlasDescs.clear();
    m_pool0.clearAndTrim();
    m_pool1.clearAndTrim();
    m_pool2.clearAndTrim();
    // The programs go back to the registry that compiled them; a registry made since then holds
    // other programs under the same ids.
    CShaderProgramManager* programs = CShaderProgramManager::PeekInstance();
    // Without the serial test, ids from a registry since deleted would release programs belonging
    // to its successor. Serial 0 means Init has not run since the last Release.
    if (programs && m_programsSerial != 0 && m_programsSerial == CShaderProgramManager::GetInstanceSerial()) {
        if (m_vertexProgramId >= 0) programs->ReleaseVertexProgram(m_vertexProgramId);
        if (m_pixelProgramId >= 0) programs->ReleasePixelProgram(m_pixelProgramId);
        if (m_wirePixelProgramId >= 0) programs->ReleasePixelProgram(m_wirePixelProgramId);
    }
    m_programsSerial = 0;
    m_vertexProgramId = -1;
    m_pixelProgramId = -1;
    m_wirePixelProgramId = -1;
    m_alignmentKind = kNoAlignment;
    m_initialised = false;
}
