#include "Engine/Render/Shader.h"

#include "Engine/Render/Texture.h"
#include "Services/Log.h"

namespace {
CShader* g_newest = nullptr;
int g_count = 0;
}  // namespace

CShader::CShader(const T_ShaderDesc& desc) {
    m_desc.CopyFrom(desc);
    Compile();
    m_next = g_newest;
    if (g_newest) g_newest->m_prev = this;
    g_newest = this;
    ++g_count;
}

CShader::~CShader() {
    if (m_prev) m_prev->m_next = m_next;
    else g_newest = m_next;
    if (m_next) m_next->m_prev = m_prev;
    --g_count;
}

TRefPtr<CShader> CShader::Create(const T_ShaderDesc& desc) { return TRefPtr<CShader>(new CShader(desc)); }

TRefPtr<CShader> CShader::FindOrCreate(const T_ShaderDesc& desc) {
    for (CShader* s = g_newest; s; s = s->m_next) {
        if (s->GetRefCount() > 0 && (s->GetFlags() & FLAG_PRIVATE) == 0 && s->m_desc.Equals(desc))
            return TRefPtr<CShader>(s);
    }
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
    m_desc.stages[stage].SetTexture(texture);
    Compile();
}

void CShader::Compile() {
    m_passes.Reset(m_desc);
    for (int i = 0; i < m_desc.count && i < kShaderMaxStages; ++i) m_passes.AddStage(m_desc.stages[i], i);
    m_passes.End();
}

void CShader::ApplyPass(int pass) { m_passes.ApplyPass(pass); }
