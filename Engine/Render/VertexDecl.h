// Vertex declarations: shared, counted declarations made from a stream layout (equal layouts share
// one), and declarations registered by name from hand-written element lists.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/ResourceObject.h"
#include "Engine/Render/VertexFormat.h"
#include "Platform/D3D9/Device.h"

class CVertexDeclaration final : public CResourceObject {
public:
    // The live declaration of that one-stream layout, or a new one; one reference for the caller.
    static TRefPtr<CVertexDeclaration> Get(const T_VertexFlags& flags);

    explicit CVertexDeclaration(const T_VertexFormat& format);

    // Binds none when the device refused the declaration.
    HRESULT Bind() const;
    std::uint32_t GetMemorySize() const override { return 0; }
    IDirect3DVertexDeclaration9* GetDeclaration() const { return m_declaration; }
    const T_VertexFormat& GetFormat() const { return m_format; }

    // The elements of the first stream-count streams of the format, one stream each, closed by the
    // end element.
    static std::vector<D3DVERTEXELEMENT9> BuildElements(const T_VertexFormat& format);
    // Every live declaration, oldest first.
    static const std::vector<CVertexDeclaration*>& GetList();

protected:
    ~CVertexDeclaration() override;

private:
    T_VertexFormat m_format;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
};

// Declarations by name ("morphVertex", "lwParticleRenderVertexFormat"), selected by name or index.
class CVertexDeclarationManager {
public:
    static CVertexDeclarationManager* GetInstance();
    // The shell's global release.
    static void DestroyInstance();

    // The index of a known name (the elements are not looked at), else of a new declaration made
    // from the elements; -1 when the device refuses it (the name stays unregistered).
    int GetOrCreate(const std::string& name, const D3DVERTEXELEMENT9* elements);
    bool Set(const std::string& name);
    // An index outside the list turns vertex shaders off and answers false.
    bool SetByIndex(int index);
    // Forgets every name and releases every declaration; the list keeps its length, so names made
    // again get new indices.
    void ReleaseAll();

    int GetListSize() const { return static_cast<int>(m_declarations.size()); }

    ~CVertexDeclarationManager();

private:
    CVertexDeclarationManager() = default;

    std::string m_name;
    std::map<std::string, int> m_indices;
    std::vector<IDirect3DVertexDeclaration9*> m_declarations;
};
