// CShader: a material of up to 16 texture stages compiled into at most 8 device passes. Equal
// descriptions share one material through FindOrCreate; a material created with Create may be
// changed afterwards (SetTexture recompiles). Every live material is on one global list, newest
// first, so leaks show in the release report, and in an index by the hash of its description,
// which FindOrCreate searches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Comun/RefPtr.h"
#include "Engine/Render/ResourceObject.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Render/ShaderStage.h"

class CShader : public CResourceObject {
public:
    // A new material with one reference for the caller.
    static TRefPtr<CShader> Create(const T_ShaderDesc& desc);
    // The newest live, shareable material with an equal description, else a new one.
    static TRefPtr<CShader> FindOrCreate(const T_ShaderDesc& desc);
    // "%d remaining shaders:" when materials remain and report is true; answers the count.
    static int ReportRemaining(bool report);
    static int GetLiveCount();
    // A listed material nobody holds yet (count 0), as one is while it is being destroyed; the
    // caller adds a reference to end it.
    static CShader* CreateUnheldForTesting(const T_ShaderDesc& desc) { return new CShader(desc); }

    // Stage index 0..count-1: replaces that stage's texture (unless locked) and recompiles.
    void SetTexture(int stage, CTexture* texture);
    void Compile();
    // Alias the mesh code uses.
    void BuildPasses() { Compile(); }
    void ApplyPass(int pass);

    int GetPassCount() const { return m_passes.GetPassCount(); }
    const T_ShaderDesc& GetDesc() const { return m_desc; }
    const T_PassSet& GetPassSet() const { return m_passes; }
    std::uint32_t GetMemorySize() const override { return 0; }

private:
    explicit CShader(const T_ShaderDesc& desc);
    ~CShader() override;

    void AddToIndex();
    void RemoveFromIndex();

    CShader* m_prev = nullptr;  // newer
    CShader* m_next = nullptr;  // older
    std::uint64_t m_serial = 0;  // creation order: the newest equal material is the one shared
    std::size_t m_hash = 0;      // of m_desc, as indexed
    T_ShaderDesc m_desc;
    T_PassSet m_passes;
};
