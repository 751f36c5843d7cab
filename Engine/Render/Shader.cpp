/*
 * Keeps every material findable by its description and turns that description into device passes.
 * The constructor compiles first, then links the object into the global list and the hash index;
 * the destructor undoes both. FindOrCreate searches the index before building anything, and
 * SetTexture has to re-index because the texture is part of the description.
 */
#include "Engine/Render/Shader.h"

#include <unordered_map>

#include "Engine/Render/Texture.h"
#include "Services/Log.h"

namespace {
CShader* g_newest = nullptr;
int g_count = 0;
std::uint64_t g_serial = 0;

// Live materials by description hash. Never freed: materials held by static objects may go after
// any static map would have.
using ShaderIndex = std::unordered_multimap<std::size_t, CShader*>;
ShaderIndex& Index() {
    static ShaderIndex* index = new ShaderIndex();
    return *index;
}
}  // namespace

CShader::CShader(const T_ShaderDesc& desc) {
    m_desc.CopyFrom(desc);
    Compile();
    m_next = g_newest;
    if (g_newest) g_newest->m_prev = this;
    g_newest = this;
    m_serial = ++g_serial;
    ++g_count;
    AddToIndex();
}

CShader::~CShader() {
    RemoveFromIndex();
    if (m_prev) m_prev->m_next = m_next;
    else g_newest = m_next;
    if (m_next) m_next->m_prev = m_prev;
    --g_count;
}

void CShader::AddToIndex() {
    m_hash = m_desc.Hash();
    Index().emplace(m_hash, this);
}

void CShader::RemoveFromIndex() {
    auto [first, last] = Index().equal_range(m_hash);
    for (auto it = first; it != last; ++it) {
        // Different materials can share a hash, so the pointer decides which entry goes.
        if (it->second == this) {
            Index().erase(it);
            return;
        }
    }
}

TRefPtr<CShader> CShader::Create(const T_ShaderDesc& desc) { return TRefPtr<CShader>(new CShader(desc)); }

TRefPtr<CShader> CShader::FindOrCreate(const T_ShaderDesc& desc) {
    CShader* newest = nullptr;
    auto [first, last] = Index().equal_range(desc.Hash());
    for (auto it = first; it != last; ++it) {
        CShader* s = it->second;
        // A count of 0 marks a material being destroyed, which must not be handed out again.
        // Equals settles hash collisions, and the serial picks the newest since the index promises
        // no age order.
        if ((!newest || s->m_serial > newest->m_serial) && s->GetRefCount() > 0 && (s->GetFlags() & FLAG_PRIVATE) == 0 &&
            s->m_desc.Equals(desc))
            newest = s;
    }
    if (newest) return TRefPtr<CShader>(newest);
    return Create(desc);
}

int CShader::GetLiveCount() { return g_count; }

int CShader::ReportRemaining(bool report) {
    if (g_count > 0 && report)
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE | LOG_OUT_BOX, "%d remaining shaders:", g_count);
    return g_count;
}

void CShader::SetTexture(int stage, CTexture* texture) {
    TRefPtr<CTexture> held(texture);  // the caller's object lives through the recompile
    if (stage < 0 || stage >= m_desc.count) return;
    // The old entry must go before AddToIndex overwrites m_hash, the key it is found by.
    RemoveFromIndex();
    m_desc.stages[stage].SetTexture(texture);
    AddToIndex();
    Compile();
}

void CShader::Compile() {
    m_passes.Reset(m_desc);
    // A stage that finds no pass with room is dropped, and the loop goes on.
    for (int i = 0; i < m_desc.count && i < kShaderMaxStages; ++i) m_passes.AddStage(m_desc.stages[i], i);
    m_passes.End();
}

void CShader::ApplyPass(int pass) { m_passes.ApplyPass(pass); }
