// The registry of vertex and pixel programs addressed by name and by a small index (particles,
// effects, tracers, unit shaders). Programs are precompiled files (vertex only) or program text
// compiled at load with "vs_2_0"/"ps_2_0"; compiled ones keep their constant table. An index is the
// size of its list when the program was added: indices are never reused, release only empties an
// entry. A compiled program is known by its file and entry function together.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/D3D9/D3DX.h"

class CShaderProgramManager {
public:
    static CShaderProgramManager* GetInstancePtr();
    // ReleaseAll, delete the registry; the next use starts a new, empty one (indices from 0).
    static void DestroyInstance();
    // The registry if one exists (none is made), and a number that changes with every new registry:
    // ids handed out by one registry mean nothing to the next.
    static CShaderProgramManager* PeekInstance();
    static unsigned GetInstanceSerial();

    CShaderProgramManager() = default;
    ~CShaderProgramManager();
    CShaderProgramManager(const CShaderProgramManager&) = delete;
    CShaderProgramManager& operator=(const CShaderProgramManager&) = delete;

    // Index or -1. A name already loaded gains a reference and answers its index.
    int LoadVertexProgram(const char* fileName);
    // Index or -1; a failed compile leaves the compiler's messages as the last error text and is
    // tried (and reported) again on every request.
    int CompileVertexProgram(const char* fileName, const char* entry);
    int CompilePixelProgram(const char* fileName, const char* entry);

    bool SetVertexProgram(int index);
    bool SetPixelProgram(int index);
    bool SetVertexProgramByName(const char* fileName, const char* entry = nullptr);
    bool SetPixelProgramByName(const char* fileName, const char* entry);
    ID3DXConstantTable* GetVertexConstantTable(int index) const;
    ID3DXConstantTable* GetPixelConstantTable(int index) const;
    bool ReleaseVertexProgram(int index);
    bool ReleasePixelProgram(int index);
    void ReleaseAll();

    const std::string& GetLastError() const { return m_lastError; }
    int GetVertexProgramCount() const { return static_cast<int>(m_vertexEntries.size()); }
    int GetPixelProgramCount() const { return static_cast<int>(m_pixelEntries.size()); }
    IDirect3DVertexShader9* GetVertexShader(int index) const;
    IDirect3DPixelShader9* GetPixelShader(int index) const;
    int GetVertexRefCount(int index) const;
    int GetPixelRefCount(int index) const;

private:
    struct Entry {
        ID3DXConstantTable* table = nullptr;
        IUnknown* shader = nullptr;  // IDirect3DVertexShader9 or IDirect3DPixelShader9
        int refCount = 0;
    };
    // File name and entry function ("" for precompiled programs).
    using Key = std::pair<std::string, std::string>;

    int Load(bool pixel, const char* fileName, const char* entry);
    static void Empty(Entry& entry);
    static bool Valid(const std::vector<Entry>& entries, int index) {
        return index >= 0 && index < static_cast<int>(entries.size());
    }

    std::string m_lastError;
    std::map<Key, int> m_vertexNames;
    std::vector<Entry> m_vertexEntries;
    std::map<Key, int> m_pixelNames;
    std::vector<Entry> m_pixelEntries;
};

extern const char* const kShaderFolder;   // "KorvexSys\Shaders\"
extern const char* const kVertexProfile;  // "vs_2_0"
extern const char* const kPixelProfile;   // "ps_2_0"
