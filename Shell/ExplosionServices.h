// The explosions' neighbours in the game: the current battle scene's field, the battle map, the
// game camera, the sound, the debris, the battle control and the crater decals.
#pragma once

#include "Engine/Effects/ExplosionServices.h"

class CGameExplosionServices final : public IExplosionServices {
public:
    bool HasField() override;
    float GetWaterLevel() override;
    float GetFieldHeight(float x, float z) override;
    int GetMapWidth() override;
    int GetMapHeight() override;
    float GetCellHeight(int x, int z) override;
    float GetTerrainHeight(float x, float z) override;
    int GetCraterQuality() override;
    float GetWeaponDamage(C_RTSBaseUnit* unit, std::int32_t weapon) override;
    void CreateDebris(int count, int elementGroup, const vector3<float>& position, const vector3<float>& direction,
                      float angle, float speed, float spread, int flags) override;
    void ApplyBlast(const vector3<float>& position, float radius, float damage) override;
    float ApplyAreaDamage(const vector3<float>& position, float radius, float damage, void* target) override;
    void ApplyExplosion(const vector3<float>& position, C_RTSBaseUnit* unit, std::int32_t weapon, float damage,
                        bool engineFire) override;
    void Shake(float intensity, int durationMs, const vector3<float>& position) override;
    void PlaySound3D(int sound, const vector3<float>& position) override;
    void AddCrater(const T_CraterRequest& crater) override;
};

// Installs the game's explosion services (start-up).
void InstallExplosionServices();
