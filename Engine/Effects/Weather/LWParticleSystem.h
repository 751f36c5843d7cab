// The weather particle systems (rain, snow): particles simulated on the processor around the
// camera and drawn through the shared particle quad renderer, two vertex-program registers per
// particle. The base holds what every kind has: the emission rate with its fractional carry, the
// clock of the last update, the end of emission, the radius, the cell count of the texture strip,
// the programs and the texture (loaded by name), and the constants every weather program reads.
#pragma once

#include <cstdint>
#include <string>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/Texture.h"

class CRandomizer;
class C_Camera;
class IDirect3DDevice9;

namespace lwParticle {

// A weather system's description, as the weather table fills it.
struct TLWParticleSystemDesc {
    std::uint32_t particlesPerSecond = 750;
    float radius = 50.0f;
    float lifeTime = -1.0f;
    float textureElements = 1.0f;
    vector3<float> origin{0.0f, 0.0f, 0.0f};
    std::string vertexShaderFile = "ShootTrace.vsh";
    std::string pixelShaderFile = "ShootTrace.psh";
    std::string textureFile = "KorvexSys\\error.tga";
};

// What one particle hands the vertex program: two float4 registers.
struct TLWParticleConsts {
    float v[8];
};
static_assert(sizeof(TLWParticleConsts) == 32);

// The count of particles to emit for x = rate x seconds + carry: x rounded to the nearest whole
// number with exact halves towards zero; the carry is what is left (may be negative).
int RoundEmission(float x);

// The strip cell of a new particle from a raw random value: one of 0 .. cells - 1, where a cell
// count below 1 (or not a number) counts as 1.
float PickCell(std::uint32_t raw, float textureElements);

// The horizontal field of view's inverse, guarded: 100 for a field of 0.01 radians or less.
float FieldFactor(float fovX);

// The camera values the systems read; taken from a C_Camera.
struct WeatherCamera {
    vector3<float> position;
    vector3<float> direction;  // unit, towards the target
    vector3<float> right;      // unit
    vector3<float> up;         // unit
    float fovX = 1.0f;
    float nearPlane = 1.0f;
    static WeatherCamera From(const C_Camera& camera);
};

// The current scene's camera, null when there is no scene or it has none.
const C_Camera* CurrentWeatherCamera();

class ICLWParticleSystem {
public:
    ICLWParticleSystem();
    virtual ~ICLWParticleSystem();
    ICLWParticleSystem(const ICLWParticleSystem&) = delete;
    ICLWParticleSystem& operator=(const ICLWParticleSystem&) = delete;

    // Rate x rateFactor (truncated), the radius, end, origin and strip size, then the programs
    // and the texture by name.
    virtual void Init(const TLWParticleSystemDesc& desc, float rateFactor);
    virtual void Update(std::uint32_t now) = 0;
    virtual float GetRadius() const { return m_radius; }
    virtual void SetRadius(float radius) { m_radius = radius; }
    virtual std::uint32_t GetParticlesPerSecond() const { return m_particlesPerSecond; }
    virtual std::uint32_t SetParticlesPerSecond(std::uint32_t rate) { return m_particlesPerSecond = rate; }
    virtual float GetLifeTime() const { return m_lifeTime; }
    virtual void SetLifeTime(float lifeTime) { m_lifeTime = lifeTime; }
    virtual std::string GetPixelShaderName() const { return m_pixelShaderName; }
    // A name already held does nothing; a program that fails leaves name and id as they were, so
    // the same name is tried again next time.
    virtual void SetPixelShader(std::string name);
    virtual std::string GetVertexShaderName() const { return m_vertexShaderName; }
    virtual void SetVertexShader(std::string name);
    virtual std::string GetTextureName() const { return m_textureName; }
    // Read with the misc textures pack; a failed load leaves no texture and the old name.
    virtual void SetTexture(std::string name);
    // The camera's view-projection, the ambient colour, the fog colour and range; false at the
    // first constant that cannot be set.
    virtual bool SetCommonShaderConstants();

    float GetEmissionCarry() const { return m_emissionCarry; }
    void SetEmissionCarry(float carry) { m_emissionCarry = carry; }
    float GetLastUpdateTime() const { return m_lastUpdateTime; }
    void SetLastUpdateTime(float t) { m_lastUpdateTime = t; }
    float GetTextureElements() const { return m_textureElements; }
    void SetTextureElements(float cells) { m_textureElements = cells; }
    const vector3<float>& GetOrigin() const { return m_origin; }
    int GetPixelProgramId() const { return m_pixelProgramId; }
    int GetVertexProgramId() const { return m_vertexProgramId; }
    CTexture* GetTexture() const { return m_texture.Get(); }
    // Whether emission still runs at the last update's clock.
    bool IsEmitting() const { return m_lifeTime > m_lastUpdateTime || m_lifeTime < 0.0f; }

    // The fog range register: (start, end, end - start, 1 / (end - start)), the last 0 when the
    // fog has no depth.
    static void FogParams(const float* fog, float out[4]);

protected:
    // Emission count of an update from time t, as the base rule gives it, the carry updated. A
    // clock that went back counts as no time passed.
    int EmissionCount(float t);
    // The texture the draws bind: the system's own, else the error texture (never whatever stage
    // 0 happens to hold).
    TRefPtr<CTexture> DrawTexture() const;
    // The program registry is dropped with the battle's resources: ids of an earlier registry
    // name nothing (or another program) now. Loads both programs again by name when that happened.
    void RefreshPrograms();
    bool ProgramsCurrent() const;
    // Sets a vertex-program constant of this system's vertex program by name.
    bool SetVertexVector(const char* name, const float value[4]) const;
    bool SetVertexFloat(const char* name, float value) const;

    IDirect3DDevice9* m_device = nullptr;
    std::uint32_t m_particlesPerSecond = 0;
    float m_emissionCarry = 0.0f;
    float m_lastUpdateTime = 0.0f;
    float m_lifeTime = -1.0f;
    float m_radius = 0.0f;
    float m_textureElements = 1.0f;
    std::string m_pixelShaderName;
    int m_pixelProgramId = -1;
    std::string m_vertexShaderName;
    int m_vertexProgramId = -1;
    unsigned m_programSerial = 0;  // the registry the ids belong to
    std::string m_textureName;
    TRefPtr<CTexture> m_texture;
    vector3<float> m_origin{0.0f, 0.0f, 0.0f};
    CRandomizer* m_random = nullptr;
};

}  // namespace lwParticle
