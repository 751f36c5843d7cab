// Owner of what every scene needs: model reading, the default shaders and textures, the lookup
// textures, the shadow-map target, the two water targets and the battle resources.
#pragma once

#include <cstdint>
#include <memory>

#include "Comun/Matrix.h"
#include "Comun/RefPtr.h"
#include "Engine/Render/LookupTextures.h"
#include "Engine/Render/ModelReader.h"
#include "Engine/Render/Texture.h"

class C_GlyphFont;
class CPixelShader;
class CVertexShader;

// The battle's particle and effect systems live above the renderer; the layer that owns them
// installs their set-up and release here. A Load that fails leaves nothing behind.
class IBattleResources {
public:
    virtual ~IBattleResources() = default;
    virtual bool Load(int effectsEnabled, float effectsFactor) = 0;
    virtual void Release() = 0;
};

class CResourceManager {
public:
    CResourceManager();
    virtual ~CResourceManager();
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // The renderer's shared programs of the shaders pack: the blank pixel program and the particle
    // pair. Loaded at start-up once the device exists; those that do not load stay absent (the
    // data-file layer reports a missing pack).
    void LoadDefaultShaders();
    // Everything every scene needs, made again after a device reset: the glyph font, the Fresnel
    // texture, the shadow-map resources, the shared programs, the error texture (shaders pack)
    // and the default normal and specular maps (misc textures pack). The texture pack selection
    // of the caller is restored afterwards. Returns true.
    bool LoadDefaultResources();
    // Null when the font could not be made: a half-made font is not kept.
    C_GlyphFont* GetGlyphFont() const { return m_glyphFont.get(); }
    TRefPtr<CTexture> GetErrorTexture() const { return m_errorTexture; }
    TRefPtr<CTexture> GetDefaultNormalMap() const { return m_defaultNormal; }
    TRefPtr<CTexture> GetDefaultSpecularMap() const { return m_defaultSpecular; }

    static constexpr int kShadersPack = 39;
    static constexpr int kMiscTexturesPack = 12;
    CPixelShader* GetBlankPixelShader() const { return m_blankPS.Get(); }
    CVertexShader* GetParticleVertexShader() const { return m_particleVS.Get(); }
    CPixelShader* GetParticlePixelShader() const { return m_particlePS.Get(); }

    // Model reading goes through the reader the scene layer installs. Without one every read
    // yields an empty list (LoadModelInto null) and logs why.
    void SetModelReader(std::unique_ptr<IModelReader> reader);
    IModelReader* GetModelReader() const { return m_modelReader.get(); }
    IModelReader::ResultList* LoadModel(const char* path, const char* textureFolder);
    IModelReader::ResultList* LoadModelFile(const char* path, const char* textureFolder);
    IModelReader::ResultList* LoadModelFromPack(const char* name, const char* textureFolder);
    IModelReader::ResultList* LoadModelInto(const char* name, CDynamicObject* object, const char* textureFolder);
    bool OpenModelPack(int slot);
    void CloseModelPack();
    bool LoadSkybox(const char* path, const char* textureFolder);
    void ReleaseSkybox();
    CDynamicObject* GetSkybox() const { return m_modelReader ? m_modelReader->GetSkybox() : nullptr; }

    // Generated lookup textures. The specular power (n = 0..8) and Fresnel textures are made on
    // first request and kept; the colour ramp is made once and rewritten on every request. Null
    // when the device refuses them (the texture layer logs why).
    TRefPtr<CTexture> GetSpecularPowerTexture(int n);
    TRefPtr<CTexture> GetFresnelTexture();
    TRefPtr<CTexture> GetColorRampTexture(const float rgb[3]);
    // Plain accessors: nothing is created.
    TRefPtr<CTexture> GetColorRamp() const { return m_colorRamp; }
    TRefPtr<CTexture> PeekFresnelTexture() const { return m_fresnel; }
    TRefPtr<CTexture> GetShadowDepthCodeTexture() const { return m_shadowDepthCode; }
    TRefPtr<CTexture> GetMainRenderTarget() const { return m_shadowMapRT; }

    // The shadow depth-code texture (size x 1), the square shadow-map target "m_ShadowMap_RT" and
    // the projection-to-texture matrix for a shadow map of that size.
    void CreateShadowMapResources(int size);
    int GetShadowMapSize() const { return m_shadowMapSize; }
    // The depth-stencil surface kept beside the shadow-map target, of its side (the back buffer's
    // depth does not fit the map as a target); made on first request, dropped with the target.
    // Null without a device or when the device refuses it.
    IDirect3DSurface9* GetShadowDepthSurface();
    const T_Matrix44& GetShadowTextureMatrix() const { return m_shadowTextureMatrix; }
    // Drops every generated lookup texture and the shadow-map target; requests make them again.
    void ReleaseLookupTextures();

    static constexpr int kShadowMapSize = 2048;

    // The battle resources: what the installed IBattleResources sets up, released as a block with
    // the shader-program and vertex-declaration caches. A load while loaded is refused (false) and
    // changes nothing; the loaded flag is set only when the load succeeded, so a failed one is
    // tried again by the next load. The release answers false when nothing is loaded.
    void SetBattleResources(std::unique_ptr<IBattleResources> resources);
    bool LoadBattleResources(int effectsEnabled, float effectsFactor);
    bool ReleaseBattleResources();
    bool AreBattleResourcesLoaded() const { return m_battleResourcesLoaded; }

    // Around a device reset: the release drops the water targets, the default textures, the sky,
    // the shared programs (the blank override first), every lookup texture and the glyph font, then
    // reports the live count of each counted family when the log is on; the restore makes the
    // defaults (LoadDefaultResources) and the water targets again. Lookup textures come back on
    // their next request.
    void ReleaseDeviceResources();
    bool RestoreDeviceResources();
    // The live counts of collision meshes, shaders, textures and affine parts, each on its own line.
    static void ReportLiveResources();

    // On: the blank pixel program overrides every other (unless another override is in place).
    // Off: the override goes when it is the blank program.
    void SetBlankPixelShader(bool on);
    void SetParticleShaders();

    // The targets of what lies under the water and of the water surface, side x side, ARGB; an
    // existing pair is kept. True also when the device refused them (they stay absent).
    bool CreateWaterTargets(int side);
    bool ReleaseWaterTargets();
    TRefPtr<CTexture> GetSubWaterTarget() const { return m_SubWaterTxtr_RT; }
    TRefPtr<CTexture> GetWaterTarget() const { return m_WaterTxtr_RT; }

    // Make a water target the colour target (with the shadow map's depth surface); false when it
    // is absent.
    bool SetSubWaterTarget();
    bool SetWaterTarget();
    // The texture becomes the colour target with the shadow map's depth surface; false for null or
    // a texture that is not a render target. RestoreRenderTarget puts the device's own back.
    bool SetRenderTarget(TRefPtr<CTexture> texture);
    bool RestoreRenderTarget();
    // A one-level render target, halved (both sides) until neither side exceeds 512. A live
    // texture of that name is returned as it is. Null when the device refuses it. Static: it
    // needs no loaded resources, so widgets ask for targets with or without a resource manager.
    static TRefPtr<CTexture> CreateRenderTarget(std::uint16_t width, std::uint16_t height, std::int32_t format,
                                         const char* name);
    TRefPtr<CTexture> GetShadowMapTarget() const { return m_shadowMapRT; }

    static constexpr int kWaterTargetSide = 512;
    static constexpr int kMaxRenderTargetSide = 512;
    // The device's fog set at construction: start, end, colour and a fourth value.
    static constexpr float kInitialFog[6] = {500.0f, 2000.0f, 1.0f, 1.0f, 1.0f, 0.0f};

private:
    IModelReader::ResultList* NoReader(const char* what);

    std::unique_ptr<IModelReader> m_modelReader;
    std::unique_ptr<IBattleResources> m_battleResources;
    bool m_battleResourcesLoaded = false;
    std::unique_ptr<C_GlyphFont> m_glyphFont;
    TRefPtr<CTexture> m_errorTexture;
    TRefPtr<CTexture> m_defaultNormal;
    TRefPtr<CTexture> m_defaultSpecular;
    IModelReader::ResultList m_emptyResults;
    TRefPtr<CPixelShader> m_blankPS;
    TRefPtr<CVertexShader> m_particleVS;
    TRefPtr<CPixelShader> m_particlePS;
    TRefPtr<CTexture> m_specular[lookup::kSpecularPowerCount];
    TRefPtr<CTexture> m_fresnel;
    TRefPtr<CTexture> m_colorRamp;
    TRefPtr<CTexture> m_shadowDepthCode;
    TRefPtr<CTexture> m_shadowMapRT;
    IDirect3DSurface9* m_shadowDepthSurface = nullptr;
    int m_shadowMapSize = kShadowMapSize;
    T_Matrix44 m_shadowTextureMatrix = T_Matrix44::Identity();
    TRefPtr<CTexture> m_SubWaterTxtr_RT;
    TRefPtr<CTexture> m_WaterTxtr_RT;
};
