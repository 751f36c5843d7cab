// The battle presentation's services over the real subsystems: campaign singletons, the globe,
// the resource wrapper through the campaign model host, the visual-effects managers, the sound
// system and the current scene manager's camera stack.
#include <cstdio>

#include "Audio/SoundDevice.h"
#include "Audio/SoundEffect.h"
#include "Comun/DataFile.h"
#include "Config/Config.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/BattleScene/BattleSceneServices.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Globe/TerritoryMap.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/Scene/GlobeExplosion.h"
#include "Manager/Scene/MANScene.h"
#include "Services/GameTimer.h"

namespace {

// GetClockMs reads the clock of this timer context even while another context is current.
constexpr int kCampaignContext = 4;
constexpr int kFlagTexturePack = 36;

// Null until SetBattleSceneSoundHook installs one; PlaySound3D answers -1 as long as it is null.
BattleSceneSoundHook g_soundHook = nullptr;
// The globe model's display-mode value (its drawing is the globe's business).
float g_globeMode = 1.0f;

// Shared lookup for the territory queries below. It gives null when the territories singleton does
// not exist, so callers test the result before using it.
C_MANTerritory* Territory(int id) {
    if (!CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

// Has no data members: what it must remember between calls sits in g_soundHook and g_globeMode
// above, and everything else is forwarded to the subsystem that owns it.
class CBattleSceneEngineServices final : public IBattleSceneServices {
public:
    std::uint32_t GetClockMs() const override {
        // The current context's time is read directly when it is the campaign one, otherwise by
        // naming the context. The unsigned result keeps differences such as the shake test's now -
        // start correct across a wrap: start 4294967290 and now 10 give 16.
        const int now = GetTimeContext() == kCampaignContext ? GetCurrentContextTime() : GetContextTime(kCampaignContext);
        return static_cast<std::uint32_t>(now);
    }

    bool GetTerritoryCentre(int territory, vector3<float>& centre) const override {
        C_MANTerritory* found = Territory(territory);
        // On false the caller's centre is left untouched, so it must not be read without checking
        // the result.
        if (found == nullptr || found->GetCenter3DLocation() == nullptr) return false;
        centre = *found->GetCenter3DLocation();
        return true;
    }
    bool IsSeaTerritory(int territory) const override {
        const C_MANTerritory* found = Territory(territory);
        // An unknown territory counts as not sea, which agrees with the effects code treating a
        // point without territory as land.
        return found != nullptr && found->IsSeaTerritory();
    }
    int GetTerritoryAtPoint(const vector3<float>& point) const override {
        if (!CMANGlobeTexturesManager::IsCreated()) return -1;
        const int id = TerritoryAtPoint(*CMANGlobeTexturesManager::GetInstancePtr(), point);
        // Zero and negative ids are folded into -1, so there is one value for no territory: 0
        // becomes -1, 17 stays 17.
        return id > 0 ? id : -1;
    }
    int GetPlayerNation() const override {
        return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : -1;
    }
    void SetArmiesShown(bool shown) override {
        if (!CMANArmyManager::IsCreated()) return;
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        if (shown) {
            armies->ShowArmiesAfterBattle();
            armies->UpdateArmiesVisibility();
        }
    }
    void SetUnitModelVisible(CMANBaseUnit& unit, bool visible) override {
        if (unit.HasModel()) unit.SetVisible(visible);
    }

    float GetGlobeMode() const override { return g_globeMode; }
    void SetGlobeMode(float mode) override { g_globeMode = mode; }
    bool IntersectGlobe(const T_Ray& ray, vector3<float>& hit, vector3<float>& normal) const override {
        if (!GetGlobeModel()->IntersectRay(ray, &hit)) return false;
        // The globe is centred on the origin, so the hit point scaled to unit length serves as its
        // outward normal. Both outputs are meaningful only when the result is true.
        normal = hit;
        normal.SafeNormalize();
        return true;
    }
    void SetLightDirection(const vector3<float>& direction) override {
        if (CMANScene::IsCreated()) CMANScene::GetInstancePtr()->SetLightDirection(direction);
    }
    void StartGlobeExplosion(const vector3<float>& point) override { CMANGlobeExplosion::Start(point); }
    void StopGlobeExplosion() override { CMANGlobeExplosion::Stop(); }

    // The nation's textures are selected before the pack is opened. The returned 1 is the token to
    // hand to EndUnitModelLoad, which closes the pack; a token of 0 makes that call do nothing, so
    // a caller that never began a load can still end it.
    int BeginUnitModelLoad(int nation) override {
        IMANModelHost* host = GetMANModelHost();
        host->SelectNationTextures(nation);
        host->OpenUnitModelPack();
        return 1;
    }
    void EndUnitModelLoad(int opened) override {
        if (opened != 0) GetMANModelHost()->CloseUnitModelPack();
    }
    bool ModelFileExists(const std::string& path) const override { return GetMANModelHost()->FileExists(path); }
    bool IsTestMode() const override { return C_Config::GetInstancePtr()->PRUEBAS; }
    bool IsLowQualityUnitTextures() const override { return GetMANModelHost()->UseLowResolutionTextures(); }
    int LoadObject(const std::string& path, const std::string& textureFolder, int mode) override {
        return GetMANModelHost()->LoadModel(path, textureFolder, mode);
    }
    CDynamicObject* GetObject(int instance) const override {
        // A negative index stands for no object; DeleteObject and RenderObject ignore it in the
        // same way.
        if (instance < 0) return nullptr;
        CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
        return wrapper != nullptr ? wrapper->GetObject(instance) : nullptr;
    }
    void DeleteObject(int instance) override {
        if (instance >= 0) GetMANModelHost()->DeleteInstance(instance);
    }
    void RenderObject(int instance) override {
        if (instance >= 0) GetMANModelHost()->Draw(instance, 0);
    }

    int CreateEffect(int definition, const vector3<float>& position, const vector3<float>& second,
                     const vector3<float>& a, const vector3<float>& b, const vector3<float>& c, int duration,
                     float scale, std::uint32_t word, bool flag) override {
        return CVisualFXManager::GetInstancePtr()->CreateEffect(0, definition, &position, &second, &a, &b, &c, duration,
                                                                scale, word, flag);
    }
    void ReleaseEffectManagers() override {
        // Each manager is emptied before its instance is released, and the emptying is skipped for
        // one that was never created.
        if (CVisualEffectsManager::IsCreated()) CVisualEffectsManager::GetInstancePtr()->Release();
        if (CVisualFXManager::IsCreated()) CVisualFXManager::GetInstancePtr()->Reset();
        CVisualEffectsManager::ReleaseInstance();
        CVisualFXManager::ReleaseInstance();
    }

    int PlaySound3D(int sound, const vector3<float>& position, int owner, std::uint32_t flags, float volume) override {
        // Without a hook the -1 can be stored like any handle, as the falling sound does, because
        // ReleaseSound ignores negative values.
        return g_soundHook != nullptr ? g_soundHook(sound, position, owner, flags, volume) : -1;
    }
    void ReleaseSound(int handle) override {
        if (handle < 0) return;
        // The voice is looked up again from its handle at release time, and it is let go through
        // the effect that owns it; a voice that is gone or has no owner needs nothing.
        T_SoundVoice* voice = CSoundSystem::GetDevice().GetVoice(handle);
        if (voice != nullptr && voice->owner != nullptr) voice->owner->Release(handle);
    }
    bool IsSoundEnabled() const override { return CSoundSystem::IsEnabled(); }
    float GetEffectsVolume() const override { return CSoundSystem::GetEffectsVolume(); }
    void SetEffectsVolume(float volume) override { CSoundSystem::SetEffectsVolume(volume); }

    // Takes ownership in both branches: the scene's stack keeps the camera, or it is deleted here.
    // Afterwards the caller may only compare its pointer with GetCurrentCamera, as CreateCamera
    // does, before using it again.
    void PushCamera(C_Camera* camera) override {
        if (korvex::ISceneManager* scene = GetCurrentSceneManager()) {
            scene->PushCamera(camera);
        } else {
            delete camera;
        }
    }
    void PopCamera() override {
        // The popped camera is also deleted, so a pointer kept to it must be dropped.
        if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->PopAndDeleteCamera();
    }
    C_Camera* GetCurrentCamera() const override {
        const korvex::ISceneManager* scene = GetCurrentSceneManager();
        return scene != nullptr ? scene->GetCamera() : nullptr;
    }
    bool WorldToScreen(const C_Camera& camera, const vector3<float>& point, int& x, int& y) const override {
        return camera.ProjectToPixels(&point, &x, &y);
    }
    void GetScreenSize(int& width, int& height) const override { C_Camera::GetScreenSize(width, height); }

    TRefPtr<CTexture> LoadFlagTexture(int nation) override {
        char name[128];
        // The number is padded to three digits: nation 7 gives Flag007.dds, a path of 58
        // characters, well within the buffer.
        std::snprintf(name, sizeof name, "MAN\\Textures\\Interface\\Screen Interface\\Window\\Flag%03d.dds", nation);
        CDataFile pack;
        // The pack stays selected until the texture has been fetched, and is closed only if
        // selecting it worked. The fetch is attempted in either case.
        const bool selected = pack.SelectPack(kFlagTexturePack);
        TRefPtr<CTexture> texture = CTexture::GetTexture(name, 0);
        if (selected) pack.Close();
        return texture;
    }
    void RenderSprite(C_Sprite2D& sprite) override {
        // The flags follow the unit models, whose programs would otherwise stay bound: a sprite
        // draws with the fixed stages.
        if (C_Video* video = C_Video::PeekInstance()) {
            video->SetVertexShader(nullptr);
            video->SetPixelShader(nullptr);
        }
        sprite.Render();
    }
};

}  // namespace

IBattleSceneServices& GetBattleSceneEngineServices() {
    // Built on the first call and shared by all callers, who get a reference and never own it.
    static CBattleSceneEngineServices services;
    return services;
}

// Replaces any earlier hook from the next sound on; passing null silences PlaySound3D again.
void SetBattleSceneSoundHook(BattleSceneSoundHook hook) { g_soundHook = hook; }
