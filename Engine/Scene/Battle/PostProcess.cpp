// The battle's glow chain: targets, programs and the passes.
#include "Engine/Scene/Battle/PostProcess.h"

#include <string>

#include "Engine/Render/Video.h"
#include "Engine/Scene/Primitives.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"

namespace {

constexpr const char* kShaderFolder = "KorvexSys\\Shaders\\";
constexpr const char* kReducedNames[2] = {"m_HDR_RenderTargetReduced_RT", "m_HDR_RenderTargetReduced2_RT"};
constexpr std::uint32_t kBlack = 0xFF000000u;
// The lens flare's scale inside the glow target and over the scene.
constexpr float kGlowFlareScale = 0.00375f;
constexpr float kSceneFlareScale = 1.0f;
// Additive: source and destination factors one.
constexpr int kBlendAdd = 3;

// The seven programs in their load order with their loader options; -1 marks the bloom program,
// which the scene base keeps.
constexpr struct {
    const char* file;
    std::uint32_t options;
    int slot;
} kPrograms[] = {
    {"SimpleTexture.pso", 9, CPostProcess::PROGRAM_SIMPLE_TEXTURE},
    {"SimpleTextureGrow.pso", 9, CPostProcess::PROGRAM_GROW},
    {"SimpleTextureSaturation.pso", 0, CPostProcess::PROGRAM_SATURATION},
    {"SimpleTextureBloom.pso", 0, -1},
    {"HBlur.pso", 1, CPostProcess::PROGRAM_HBLUR},
    {"VBlur.pso", 1, CPostProcess::PROGRAM_VBLUR},
    {"Ambient.pso", 9, CPostProcess::PROGRAM_AMBIENT},
};

TRefPtr<CTexture> MakeReducedTarget(const char* name) {
    TextureDesc desc;
    desc.kind = 1;
    desc.width = CPostProcess::kReducedSize;
    desc.height = CPostProcess::kReducedSize;
    desc.format = D3DFMT_A8R8G8B8;
    desc.pool = D3DPOOL_DEFAULT;
    desc.levels = 1;
    desc.usage = D3DUSAGE_RENDERTARGET;
    return CTexture::CreateTexture(desc, name);
}

// The top level of a texture, held while it is a render target (a device may make the surface
// object on request and free it with its last reference).
class TopSurface {
public:
    explicit TopSurface(CTexture* texture) {
        IDirect3DTexture9* d3d = texture ? texture->GetD3DTexture() : nullptr;
        if (d3d && FAILED(d3d->GetSurfaceLevel(0, &m_surface))) m_surface = nullptr;
    }
    ~TopSurface() {
        if (m_surface) m_surface->Release();
    }
    TopSurface(const TopSurface&) = delete;
    TopSurface& operator=(const TopSurface&) = delete;
    IDirect3DSurface9* Get() const { return m_surface; }

private:
    IDirect3DSurface9* m_surface = nullptr;
};

void SetPointFilter(IDirect3DDevice9* device, bool point) {
    const DWORD filter = point ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
}

}  // namespace

void SceneGlowSources::DrawGlowSky(unsigned int pass) { m_scene.RenderSkybox(pass); }

// ---- Targets and programs

bool CPostProcess::EnsureTargets(korvex::ISceneManager& scene) {
    if (!scene.GetHDRTarget()) {
        // The base's own operation: the scene's override is what called us.
        scene.korvex::ISceneManager::EnsureHDRTarget();
        if (!scene.GetHDRTarget()) return false;
        m_reduced[0] = MakeReducedTarget(kReducedNames[0]);
        m_reduced[1] = MakeReducedTarget(kReducedNames[1]);
    } else {
        for (int i = 0; i < 2; ++i)
            if (!m_reduced[i]) m_reduced[i] = MakeReducedTarget(kReducedNames[i]);
    }
    return m_reduced[0] && m_reduced[1];
}

void CPostProcess::ReleaseTargets(korvex::ISceneManager& scene) {
    scene.ReleaseHDRTarget();
    m_reduced[0] = nullptr;
    m_reduced[1] = nullptr;
}

void CPostProcess::LoadShaders(korvex::ISceneManager& scene) {
    ReleaseTargets(scene);
    const C_Video* video = C_Video::PeekInstance();
    const bool device = video && video->IsCreated();
    for (const auto& entry : kPrograms) {
        TRefPtr<CPixelShader> shader;
        if (device) {
            const std::string name = std::string(kShaderFolder) + entry.file;
            shader = CPixelShader::Load(name.c_str(), entry.options, 0);
        }
        if (entry.slot >= 0)
            m_programs[entry.slot] = shader;
        else
            scene.SetBloomProgram(shader ? TRefPtr<CPixelProgram>(shader->GetProgram()) : TRefPtr<CPixelProgram>());
    }
}

void CPostProcess::Release(korvex::ISceneManager& scene) {
    ReleaseTargets(scene);
    for (TRefPtr<CPixelShader>& program : m_programs) program = nullptr;
    scene.SetBloomProgram(nullptr);
}

// ---- Passes

void CPostProcess::RenderFrameStep(korvex::ISceneManager& scene, std::uint32_t flags, IGlowSources& sources) {
    if (flags & kFlagNoPostProcess) return;
    if (flags & kFlagNoGlow) {
        if (C_Video* video = C_Video::PeekInstance()) video->ResetRenderStates();
        sources.DrawLensFlare(kSceneFlareScale);
        return;
    }
    RenderGlow(scene, sources);
}

void CPostProcess::Pass(CTexture* destination, CTexture* source, Program program) {
    const TopSurface surface(destination);
    if (!surface.Get() || !source) return;
    C_Video& video = C_Video::GetInstance();
    // No depth surface of its own: the quad neither tests nor writes depth.
    if (!video.SetRenderTarget(surface.Get(), nullptr)) return;
    video.SetZWrite(false);
    source->Bind(0);
    if (CPixelShader* shader = m_programs[program].Get()) shader->Set();
    DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, true);
    video.SetZWrite(true);
    video.RestoreRenderTarget();
}

void CPostProcess::RenderGlow(korvex::ISceneManager& scene, IGlowSources& sources) {
    C_Video* videoPtr = C_Video::PeekInstance();
    IDirect3DDevice9* device = videoPtr ? videoPtr->GetDevice() : nullptr;
    if (!device) return;
    C_Video& video = *videoPtr;
    ++m_glowFrames;

    video.SetColorOp(0, D3DTOP_SELECTARG1);
    video.SetColorArg(0, 0, D3DTA_TEXTURE);
    video.SetZEnable(false);
    video.SetZWrite(false);
    video.SetAlphaBlend(false);
    video.SetAlphaTest(false);
    video.SetCulling(false);
    video.SetStencilEnable(false);
    video.SetBlendMode(0);

    // Through the scene, whose EnsureHDRTarget is ours when it is the battle's; a scene that kept
    // the base's gets its reduced targets here.
    scene.EnsureHDRTarget();
    if (scene.GetHDRTarget()) EnsureTargets(scene);
    SetPointFilter(device, true);

    CTexture* hdr = scene.GetHDRTarget().Get();
    CTexture* reduced1 = m_reduced[0].Get();
    CTexture* reduced2 = m_reduced[1].Get();
    const TopSurface hdrSurface(hdr);
    if (hdrSurface.Get() && reduced1 && reduced2) {
        m_targetFailureLogged = false;
        // The device's own depth stays, so the finished scene still hides what is behind it.
        if (video.SetRenderTarget(hdrSurface.Get(), video.GetDepthStencilSurface())) {
            video.ClearTarget(kBlack);
            sources.DrawGlowSky(1);
            sources.DrawLensFlare(kGlowFlareScale);
            video.RestoreRenderTarget();
        }
        video.SetBlendMode(0);
        // The glow sources may have left their vertex program; the quads are pre-transformed.
        CVertexShader::Reset();
        // The blur taps stop at the edges rather than wrapping to the far side.
        video.SetTextureClamp(0, true);
        Pass(reduced2, hdr, PROGRAM_SIMPLE_TEXTURE);
        Pass(reduced1, reduced2, PROGRAM_SIMPLE_TEXTURE);
        for (int i = 0; i < 2; ++i) {
            Pass(reduced2, reduced1, PROGRAM_VBLUR);
            Pass(reduced1, reduced2, PROGRAM_HBLUR);
        }

        // The 256 x 256 glow stretched over the whole frame and added to it.
        video.ResetRenderStates();
        SetPointFilter(device, false);
        if (CPixelShader* shader = m_programs[PROGRAM_SIMPLE_TEXTURE].Get()) shader->Set();
        video.SetBlendMode(kBlendAdd);
        reduced1->Bind(0);
        video.SetZWrite(false);
        DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, true);
        video.SetZWrite(true);
        video.SetBlendMode(0);
        video.ResetRenderStates();
    } else {
        ++m_framesWithoutTarget;
        if (!m_targetFailureLogged) {
            ZR_LOG(LOG_LEVEL_ERROR, "CSceneManager::RenderGlow", "No glow targets (%dx%d): the frame has no glow",
                   video.GetWindowRect().width, video.GetWindowRect().height);
            m_targetFailureLogged = true;
        }
    }

    video.ResetRenderStates();
    sources.DrawGlowSky(0);
    video.ResetRenderStates();
    sources.DrawLensFlare(kSceneFlareScale);
    video.ResetRenderStates();
}
