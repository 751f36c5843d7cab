// What an explosion asks of the battle around it: the field's water and heights, the map, the
// camera, the sound, the debris, the damage to battle objects and the crater decals. Those live
// in higher layers; the game installs one object that reaches them, tests install a recorder.
#pragma once

#include <cstdint>

#include "Comun/Vector.h"

class C_RTSBaseUnit;

// One explosion, passed by value.
struct T_ExplosionRequest {
    vector3<float> position{};
    std::int32_t kind = 0;
    bool damaging = false;
    C_RTSBaseUnit* unit = nullptr;  // whose weapon caused it, or null
    std::int32_t weapon = 0;
    void* target = nullptr;  // the object that was hit, for the area damage
};

// A crater decal as the explosion asks for it.
struct T_CraterRequest {
    float x = 0.0f, z = 0.0f;
    float innerRadius = 0.0f, outerRadius = 0.0f;
    float depth = 0.0f, shading = 0.0f;
    float groundHeight = 0.0f;
    std::int32_t texture = 0;  // entry of the built-in effects' texture table
    float size = 0.0f;
    std::int32_t quality = 0;
};

class IExplosionServices {
public:
    virtual ~IExplosionServices() = default;

    // The battle field of the current scene; without one there is no water and no crater.
    virtual bool HasField() = 0;
    virtual float GetWaterLevel() = 0;
    virtual float GetFieldHeight(float x, float z) = 0;
    // The battle map: its size in cells, a cell's stored ground height, the terrain height.
    virtual int GetMapWidth() = 0;
    virtual int GetMapHeight() = 0;
    virtual float GetCellHeight(int x, int z) = 0;
    virtual float GetTerrainHeight(float x, float z) = 0;
    // GROUND_HOLES_QUALITY.
    virtual int GetCraterQuality() = 0;

    virtual float GetWeaponDamage(C_RTSBaseUnit* unit, std::int32_t weapon) = 0;
    virtual void CreateDebris(int count, int elementGroup, const vector3<float>& position,
                              const vector3<float>& direction, float angle, float speed, float spread, int flags) = 0;
    virtual void ApplyBlast(const vector3<float>& position, float radius, float damage) = 0;
    // The blast left after the battle objects took it; the largest float when nothing stood there.
    virtual float ApplyAreaDamage(const vector3<float>& position, float radius, float damage, void* target) = 0;
    virtual void ApplyExplosion(const vector3<float>& position, C_RTSBaseUnit* unit, std::int32_t weapon, float damage,
                                bool engineFire) = 0;
    virtual void Shake(float intensity, int durationMs, const vector3<float>& position) = 0;
    virtual void PlaySound3D(int sound, const vector3<float>& position) = 0;
    virtual void AddCrater(const T_CraterRequest& crater) = 0;

    // The effects themselves; by default the two managers' own starts. A recorder may note them
    // and pass them on.
    virtual std::int32_t StartVisualFX(std::int32_t id, const vector3<float>& position, const vector3<float>& direction,
                                       float size);
    virtual std::int32_t CreateBuiltinEffect(std::int32_t kind, const vector3<float>& position,
                                             const vector3<float>& origin, std::int32_t duration, float scale,
                                             C_RTSBaseUnit* unit);
};

// Not owned; null leaves explosions without their neighbours (effects only, damage 100).
void SetExplosionServices(IExplosionServices* services);
IExplosionServices* GetExplosionServices();
