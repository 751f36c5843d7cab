/*
 * Turns stream layouts into Direct3D vertex declarations and hands them out in two ways.
 * Layout-based declarations find each other through a list that their constructor and destructor
 * maintain, so Get can share a live one before making another. Named declarations belong to a
 * manager that maps a name to an index in its own list, and selection by name ends in selection by
 * index.
 */
#include "Engine/Render/VertexDecl.h"

#include <algorithm>

#include "Engine/Render/Video.h"

namespace {

// The list owns nothing: a declaration lives as long as its counted holders and erases itself here
// when it dies.
std::vector<CVertexDeclaration*>& Declarations() {
    static std::vector<CVertexDeclaration*> list;
    return list;
}

// Returns a reference to the pointer so that GetInstance and DestroyInstance change the same
// variable. After a destroy, the next GetInstance starts with an empty manager.
CVertexDeclarationManager*& ManagerInstance() {
    static CVertexDeclarationManager* instance = nullptr;
    return instance;
}

// The order of the add calls is the byte order of a vertex, and offset grows by each size. It must
// match T_VertexFlags::GetStride, the OffsetOf methods and CompareVertices, or the device reads
// attributes from the wrong bytes.
void AddStreamElements(std::vector<D3DVERTEXELEMENT9>& out, WORD stream, const T_VertexFlags& f) {
    WORD offset = 0;
    auto add = [&](BYTE type, BYTE usage, BYTE index, int size) {
        out.push_back(D3DVERTEXELEMENT9{stream, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<WORD>(offset + size);
    };
    if (f.flags & VF_POSITION) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
    if (f.blendWeights > 0) {
        // No type holds more than four floats: further weights go to a second weight element so
        // that the offsets still agree with the stride.
        int left = f.blendWeights;
        for (BYTE index = 0; left > 0; ++index) {
            const int here = std::min(left, 4);
            // The float types are consecutive values, so FLOAT1 + here - 1 picks the width. Five
            // weights after a position give a FLOAT4 at offset 12 with index 0 and a FLOAT1 at 28
            // with index 1; the next attribute starts at 32.
            add(static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + here - 1), D3DDECLUSAGE_BLENDWEIGHT, index, 4 * here);
            left -= here;
        }
    }
    if (f.HasBlendIndices()) add(D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0, 4);
    if (f.flags & VF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (f.flags & VF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (f.flags & VF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    for (int k = 0; k < f.texCoords; ++k) add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(k), 8);
    if (f.flags & VF_TANGENT) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0, 12);
    if (f.flags & VF_BINORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0, 12);
}

}  // namespace

// ---- CVertexDeclaration

std::vector<D3DVERTEXELEMENT9> CVertexDeclaration::BuildElements(const T_VertexFormat& format) {
    std::vector<D3DVERTEXELEMENT9> elements;
    const int streams = std::min(format.GetStreamCount(), static_cast<int>(T_VertexFormat::kStreams));
    for (int s = 0; s < streams; ++s)
        if (const T_VertexFlags* flags = format.GetStream(s)) AddStreamElements(elements, static_cast<WORD>(s), *flags);
    elements.push_back(D3DDECL_END());
    return elements;
}

CVertexDeclaration::CVertexDeclaration(const T_VertexFormat& format) {
    // The copy keeps the layouts only; its stream count stays 0.
    m_format = format;
    // Built from the parameter, not from m_format: BuildElements walks the stream count, and with
    // the member's 0 it would yield the end element alone.
    const std::vector<D3DVERTEXELEMENT9> elements = BuildElements(format);
    C_Video::GetInstancePtr()->CreateVertexDeclaration(elements.data(), &m_declaration);
    Declarations().push_back(this);
}

CVertexDeclaration::~CVertexDeclaration() {
    auto& list = Declarations();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (m_declaration) m_declaration->Release();
}

const std::vector<CVertexDeclaration*>& CVertexDeclaration::GetList() { return Declarations(); }

TRefPtr<CVertexDeclaration> CVertexDeclaration::Get(const T_VertexFlags& flags) {
    const T_VertexFormat format(flags);
    // Declarations whose count is 0 are passed over, because a reference taken now could not keep
    // them alive.
    for (CVertexDeclaration* declaration : Declarations())
        if (declaration->GetRefCount() != 0 && declaration->m_format == format) return declaration;
    return TRefPtr<CVertexDeclaration>(new CVertexDeclaration(format));
}

HRESULT CVertexDeclaration::Bind() const { return C_Video::GetInstancePtr()->SetVertexDeclaration(m_declaration); }

// ---- CVertexDeclarationManager

CVertexDeclarationManager* CVertexDeclarationManager::GetInstance() {
    CVertexDeclarationManager*& instance = ManagerInstance();
    if (!instance) instance = new CVertexDeclarationManager();
    return instance;
}

void CVertexDeclarationManager::DestroyInstance() {
    CVertexDeclarationManager*& instance = ManagerInstance();
    delete instance;
    instance = nullptr;
}

CVertexDeclarationManager::~CVertexDeclarationManager() { ReleaseAll(); }

int CVertexDeclarationManager::GetOrCreate(const std::string& name, const D3DVERTEXELEMENT9* elements) {
    const auto known = m_indices.find(name);
    // A known name is answered before the device is looked at, so this path works without a device
    // or elements.
    if (known != m_indices.end()) return known->second;
    IDirect3DDevice9* device = C_Video::GetInstancePtr()->GetDevice();
    if (!device || !elements) return -1;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    if (device->CreateVertexDeclaration(elements, &declaration) != 0) {
        if (declaration) declaration->Release();
        return -1;
    }
    // The index is the list length before the append. Name and slot are stored only after the
    // device has accepted, so a refused name can be tried again.
    const int index = static_cast<int>(m_declarations.size());
    m_indices[name] = index;
    m_declarations.push_back(declaration);
    return index;
}

bool CVertexDeclarationManager::Set(const std::string& name) {
    const auto known = m_indices.find(name);
    if (known == m_indices.end()) return false;
    return SetByIndex(known->second);
}

bool CVertexDeclarationManager::SetByIndex(int index) {
    C_Video* video = C_Video::GetInstancePtr();
    if (index >= 0 && index < static_cast<int>(m_declarations.size())) {
        video->SetVertexDeclaration(m_declarations[static_cast<size_t>(index)]);
        return true;
    }
    // The -1 that GetOrCreate gives on failure also ends here.
    video->SetVertexShader(nullptr, true);
    return false;
}

void CVertexDeclarationManager::ReleaseAll() {
    m_indices.clear();
    for (auto& declaration : m_declarations) {
        if (declaration) declaration->Release();
        // Slots are emptied but not removed, so an old index never comes to mean another
        // declaration: after three names and a release, the next one gets index 3.
        declaration = nullptr;
    }
}
