// Lights: scene objects with colours, an intensity and an enabled state. CLuzDir, the directional
// light, is the only kind. A light is enabled on the video device (its active-light list, whose
// first light the shader programs read) and, independently, registered with the current scene's
// light list.
#pragma once

#include <vector>

#include "Comun/Vector.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/BaseObject.h"

// Runtime class codes of the lights.
enum : int {
    OBJ_LIGHT = 9,
    OBJ_LIGHT_DIR = 10,
};

class CLuzBase;

// The lights a scene manager has registered. The scene base owns one and makes it reachable
// through SetSceneLightListAccessor, so that lights register with whatever scene is current.
class CSceneLightList {
public:
    CSceneLightList() = default;
    ~CSceneLightList();
    CSceneLightList(const CSceneLightList&) = delete;
    CSceneLightList& operator=(const CSceneLightList&) = delete;

    bool HasLight(const CLuzBase* light) const;
    // False for null; a light already in the list is not added twice.
    bool AddLight(CLuzBase* light);
    bool RemoveLight(CLuzBase* light);
    // Each light through its RemoveFromScene; lights of a list that is not the current scene's
    // are dropped directly.
    void RemoveAllLights();
    const std::vector<CLuzBase*>& GetLights() const { return m_lights; }

private:
    std::vector<CLuzBase*> m_lights;
};

// The light list of the current scene manager, or null when there is no scene. Installed by the
// scene base; without an accessor there is no scene to register with.
using SceneLightListAccessor = CSceneLightList* (*)();
void SetSceneLightListAccessor(SceneLightListAccessor accessor);
CSceneLightList* GetSceneLightList();

// The object tree's sun: the direction and intensity the light slots publish for processor-side
// lighting and the objects' shadow directions.
void SetGlobalSunDirection(const vector3<float>& direction, float intensity);
const vector3<float>& GetGlobalSunDirection();
float GetGlobalSunIntensity();
void SetGlobalSunIntensity(float intensity);

class CLuzBase : public CBaseObject {
public:
    CLuzBase(const vector3<float>& diffuse, const vector3<float>& second, float intensity);
    // Leaves the current scene's list. A light still enabled is taken out of the device list too,
    // so that the device never keeps a pointer to a destroyed light.
    ~CLuzBase() override;

    int GetObjectType() const override { return OBJ_LIGHT; }

    virtual bool AddToScene();
    virtual bool RemoveFromScene();
    virtual bool Enable() = 0;
    virtual bool Disable() = 0;
    virtual void SetDiffuse(float r, float g, float b);
    virtual void SetSecondColour(float r, float g, float b);
    virtual void SetIntensity(float intensity);

    const vector3<float>& GetDiffuse() const { return m_diffuse; }
    const vector3<float>& GetSecondColour() const { return m_second; }
    float GetIntensity() const { return m_intensity; }
    bool IsEnabled() const { return m_enabled; }

    // The handle this light has in C_Video's active-light list.
    IVideoLight* GetVideoLight() { return &m_videoLink; }
    // The light behind a handle of the active-light list; null for anything else.
    static CLuzBase* FromVideoLight(IVideoLight* handle);

protected:
    vector3<float> m_diffuse;
    vector3<float> m_second;
    float m_intensity;
    bool m_enabled = false;

private:
    // C_Video asks the handle to disable its light (DisableAllLights).
    struct VideoLink final : IVideoLight {
        explicit VideoLink(CLuzBase* light) : owner(light) {}
        void Disable() override { owner->Disable(); }
        CLuzBase* owner;
    };
    VideoLink m_videoLink{this};
};

class CLuzDir : public CLuzBase {
public:
    // The direction is normalised; a zero or non-finite one gives straight down (with a log line).
    CLuzDir(const vector3<float>& diffuse, const vector3<float>& second, const vector3<float>& direction,
            float intensity);
    ~CLuzDir() override = default;

    int GetObjectType() const override { return OBJ_LIGHT_DIR; }

    // Into the device's active-light list once; answers whether it is there.
    bool Enable() override;
    bool Disable() override;
    void SetIntensity(float intensity) override;

    // Processor-side lighting of one vertex: adds diffuse x -(direction . normal) x 255 to the
    // accumulators when the surface faces the light. The intensity is not applied.
    virtual void AccumulateLighting(const vector3<float>& normal, int& red, int& green, int& blue) const;
    // Normalised; a zero or non-finite direction is refused with a log line and the old one stays.
    virtual void SetDirection(float x, float y, float z);
    virtual void SetLightColour(float r, float g, float b);
    virtual void SetLightSecondColour(float r, float g, float b);

    void SetDirection(const vector3<float>& d) { SetDirection(d.x, d.y, d.z); }
    const vector3<float>& GetDirection() const { return m_direction; }

    // What the shader programs read of a light: A the diffuse colour with the intensity as its
    // fourth component, B the second colour, C the direction.
    void FillShaderLight(T_ShaderLight& light) const;

private:
    vector3<float> m_direction{0.0f, -1.0f, 0.0f};
};

// The first light of the video device's active-light list in the shader programs' form; false
// when the list is empty or its first entry is not a directional light. This is the light side of
// a scene's IShaderEnvironment::GetFirstLight.
bool FillShaderLightFromDevice(T_ShaderLight& light);
