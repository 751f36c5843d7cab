/*
 * Loads vertex and pixel programs from the shader pack, either compiled from source or taken as
 * ready-made code, and hands them out as integer indexes. Load is the common path: it looks the
 * name up, reads the file, obtains the code, creates the device object and appends an entry with
 * one reference. Loading the same name again returns the same index with one more reference, so
 * each successful load needs its own release. Entries are emptied but not erased here, which keeps
 * the other indexes valid. Binding goes through C_Video, whose current shader is checked before an
 * object is let go.
 */
#include "Engine/Render/ShaderProgramManager.h"

#include <cstring>

#include "Comun/DataFile.h"
#include "Services/Log.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/Video.h"

const char* const kShaderFolder = "KorvexSys\\Shaders\\";
const char* const kVertexProfile = "vs_2_0";
const char* const kPixelProfile = "ps_2_0";

namespace {
CShaderProgramManager* g_instance = nullptr;
unsigned g_instanceSerial = 0;

bool ReadShaderFile(const char* fileName, std::vector<char>& bytes) {
    const std::string path = std::string(kShaderFolder) + fileName;
    CDataFile file;
    // The pack has to be chosen before Open, which looks the path up.
    file.SelectPack(kShadersPack);
    if (!file.Open(path.c_str())) return false;
    const std::int32_t size = file.GetSize();
    bytes.assign(size > 0 ? static_cast<std::size_t>(size) : 0, 0);
    // An empty file counts as a failure, so callers always get at least one byte on success.
    const bool ok = size > 0 && file.Read(bytes.data(), size);
    file.Close();
    return ok;
}
}  // namespace

CShaderProgramManager* CShaderProgramManager::GetInstancePtr() {
    if (!g_instance) {
        g_instance = new CShaderProgramManager;
        // The serial lets a holder of indexes notice that the manager they came from is gone: it
        // reads 1 for the first instance, 0 while none exists, then 2 for the next.
        ++g_instanceSerial;
    }
    return g_instance;
}

CShaderProgramManager* CShaderProgramManager::PeekInstance() { return g_instance; }

unsigned CShaderProgramManager::GetInstanceSerial() { return g_instance ? g_instanceSerial : 0; }

void CShaderProgramManager::DestroyInstance() {
    if (!g_instance) return;
    g_instance->ReleaseAll();
    delete g_instance;
    g_instance = nullptr;
}

CShaderProgramManager::~CShaderProgramManager() { ReleaseAll(); }

// Clearing the pointers makes a second call harmless, which matters because DestroyInstance runs
// ReleaseAll and the destructor then runs it again.
void CShaderProgramManager::Empty(Entry& entry) {
    if (entry.table) entry.table->Release();
    if (entry.shader) entry.shader->Release();
    entry.table = nullptr;
    entry.shader = nullptr;
    entry.refCount = 0;
}

int CShaderProgramManager::LoadVertexProgram(const char* fileName) { return Load(false, fileName, nullptr); }
int CShaderProgramManager::CompileVertexProgram(const char* fileName, const char* entry) {
    // A null entry is refused here because Load would take it to mean a precompiled file.
    return entry ? Load(false, fileName, entry) : -1;
}
int CShaderProgramManager::CompilePixelProgram(const char* fileName, const char* entry) {
    return entry ? Load(true, fileName, entry) : -1;
}

int CShaderProgramManager::Load(bool pixel, const char* fileName, const char* entry) {
    if (!fileName) return -1;
    std::map<Key, int>& names = pixel ? m_pixelNames : m_vertexNames;
    std::vector<Entry>& entries = pixel ? m_pixelEntries : m_vertexEntries;
    // File and entry point together form the key, so two entry points of one file are separate
    // programs. A precompiled file uses an empty entry name.
    const Key key(fileName, entry ? entry : "");
    if (auto found = names.find(key); found != names.end()) {
        Entry& e = entries[static_cast<std::size_t>(found->second)];
        // A released entry under a still-mapped name is loaded again below.
        if (e.shader) {
            ++e.refCount;
            return found->second;
        }
    }
    std::vector<char> bytes;
    if (!ReadShaderFile(fileName, bytes)) return -1;

    std::vector<DWORD> code;
    ID3DXConstantTable* table = nullptr;
    if (entry) {
        ID3DXBuffer* compiled = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr = D3DXCompileShader(bytes.data(), static_cast<UINT>(bytes.size()), nullptr, nullptr, entry,
                                             pixel ? kPixelProfile : kVertexProfile, 0, &compiled, &errors, &table);
        if (FAILED(hr) || !compiled) {
            if (errors) {
                const char* text = static_cast<const char*>(errors->GetBufferPointer());
                // The length is bounded by the buffer size, so the copy does not depend on a
                // terminating zero.
                m_lastError.assign(text, strnlen(text, errors->GetBufferSize()));
            }
            if (compiled) compiled->Release();
            if (errors) errors->Release();
            if (table) table->Release();
            return -1;
        }
        // Rounded up to whole DWORDs with zero padding: 10 bytes give (10 + 3) / 4 = 3 DWORDs, the
        // last two bytes zero.
        code.assign((compiled->GetBufferSize() + 3) / 4, 0);
        std::memcpy(code.data(), compiled->GetBufferPointer(), compiled->GetBufferSize());
        compiled->Release();
        // A successful compile can also return a message buffer, holding warnings.
        if (errors) errors->Release();
    } else {
        code.assign((bytes.size() + 3) / 4, 0);
        std::memcpy(code.data(), bytes.data(), bytes.size());
        // A precompiled file is a code blob that must lie whole inside the file; a header claiming
        // more text than the file holds is refused before anything reads that text.
        if (D3DXGetShaderSize(code.data(), bytes.size()) == 0) {
            m_lastError = std::string("not a whole ") + (pixel ? "pixel" : "vertex") + " program blob: " + fileName;
            ZR_LOG(LOG_LEVEL_ERROR, "CShaderProgramManager::Load", "Programa precompilado no valido: %s", fileName);
            return -1;
        }
    }

    // Without a device no object can be created, so the load ends in the failure branch below and
    // registers nothing.
    IDirect3DDevice9* device = C_Video::GetInstancePtr()->GetDevice();
    IUnknown* shader = nullptr;
    if (device) {
        if (pixel) {
            IDirect3DPixelShader9* ps = nullptr;
            if (SUCCEEDED(device->CreatePixelShader(code.data(), &ps))) shader = ps;
        } else {
            IDirect3DVertexShader9* vs = nullptr;
            if (SUCCEEDED(device->CreateVertexShader(code.data(), &vs))) shader = vs;
        }
    }
    if (!shader) {
        // Registering an empty program would hand out an index that draws nothing.
        m_lastError = std::string(pixel ? "pixel" : "vertex") + " shader creation failed: " + fileName;
        // The constant table belongs to this function until an entry takes it over.
        if (table) table->Release();
        return -1;
    }
    const int index = static_cast<int>(entries.size());
    entries.push_back(Entry{table, shader, 1});
    // This also redirects a name whose old entry was released: if it pointed to empty slot 0 and
    // three slots exist, it now points to 3, and slot 0 stays empty.
    names[key] = index;
    return index;
}

bool CShaderProgramManager::SetVertexProgram(int index) {
    C_Video* video = C_Video::GetInstancePtr();
    if (!Valid(m_vertexEntries, index)) {
        // A bad index unbinds the current program, so the next draw does not run with a leftover
        // one.
        video->SetVertexShader(nullptr);
        return false;
    }
    return video->SetVertexShader(static_cast<IDirect3DVertexShader9*>(m_vertexEntries[std::size_t(index)].shader));
}

bool CShaderProgramManager::SetPixelProgram(int index) {
    C_Video* video = C_Video::GetInstancePtr();
    if (!Valid(m_pixelEntries, index)) {
        video->SetPixelShader(nullptr);
        return false;
    }
    return video->SetPixelShader(static_cast<IDirect3DPixelShader9*>(m_pixelEntries[std::size_t(index)].shader));
}

bool CShaderProgramManager::SetVertexProgramByName(const char* fileName, const char* entry) {
    if (!fileName) return false;
    auto found = m_vertexNames.find(Key(fileName, entry ? entry : ""));
    // Only programs already registered are found; nothing is loaded or counted. An unknown name
    // leaves the current binding alone, unlike a bad index.
    return found != m_vertexNames.end() && SetVertexProgram(found->second);
}

bool CShaderProgramManager::SetPixelProgramByName(const char* fileName, const char* entry) {
    if (!fileName || !entry) return false;
    auto found = m_pixelNames.find(Key(fileName, entry));
    return found != m_pixelNames.end() && SetPixelProgram(found->second);
}

ID3DXConstantTable* CShaderProgramManager::GetVertexConstantTable(int index) const {
    // The pointer is lent without an added reference, so it lasts only as long as the entry.
    // Precompiled programs have no table and give null.
    return Valid(m_vertexEntries, index) ? m_vertexEntries[std::size_t(index)].table : nullptr;
}
ID3DXConstantTable* CShaderProgramManager::GetPixelConstantTable(int index) const {
    return Valid(m_pixelEntries, index) ? m_pixelEntries[std::size_t(index)].table : nullptr;
}
IDirect3DVertexShader9* CShaderProgramManager::GetVertexShader(int index) const {
    return Valid(m_vertexEntries, index) ? static_cast<IDirect3DVertexShader9*>(m_vertexEntries[std::size_t(index)].shader)
                                         : nullptr;
}
IDirect3DPixelShader9* CShaderProgramManager::GetPixelShader(int index) const {
    return Valid(m_pixelEntries, index) ? static_cast<IDirect3DPixelShader9*>(m_pixelEntries[std::size_t(index)].shader)
                                        : nullptr;
}
int CShaderProgramManager::GetVertexRefCount(int index) const {
    return Valid(m_vertexEntries, index) ? m_vertexEntries[std::size_t(index)].refCount : 0;
}
int CShaderProgramManager::GetPixelRefCount(int index) const {
    return Valid(m_pixelEntries, index) ? m_pixelEntries[std::size_t(index)].refCount : 0;
}

bool CShaderProgramManager::ReleaseVertexProgram(int index) {
    if (!Valid(m_vertexEntries, index)) return false;
    Entry& e = m_vertexEntries[std::size_t(index)];
    // After two loads the first release only lowers the count to 1; the second empties the entry.
    // The name stays mapped, and Load then sees the missing shader and reads the file again.
    if (--e.refCount < 1) {
        C_Video* video = C_Video::GetInstancePtr();
        // Unbinding comes before the release so that the video object does not go on recording a
        // shader that is gone.
        if (e.shader && video->GetVertexShader() == e.shader) video->SetVertexShader(nullptr);
        Empty(e);
    }
    return true;
}

bool CShaderProgramManager::ReleasePixelProgram(int index) {
    if (!Valid(m_pixelEntries, index)) return false;
    Entry& e = m_pixelEntries[std::size_t(index)];
    if (--e.refCount < 1) {
        C_Video* video = C_Video::GetInstancePtr();
        if (e.shader && video->GetPixelShader() == e.shader) video->SetPixelShader(nullptr);
        Empty(e);
    }
    return true;
}

void CShaderProgramManager::ReleaseAll() {
    C_Video* video = C_Video::GetInstancePtr();
    // With the names gone, a later load starts afresh. The emptied entries keep their places, so
    // after three programs the next one gets index 3 and no old index comes to mean a new program.
    m_vertexNames.clear();
    m_pixelNames.clear();
    for (Entry& e : m_vertexEntries) {
        if (e.shader && video->GetVertexShader() == e.shader) video->SetVertexShader(nullptr);
        Empty(e);
    }
    for (Entry& e : m_pixelEntries) {
        if (e.shader && video->GetPixelShader() == e.shader) video->SetPixelShader(nullptr);
        Empty(e);
    }
}
