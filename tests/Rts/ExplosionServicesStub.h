// The explosions' neighbours for tests of one object: a flat, dry 64-cell field where nothing
// happens. A test derives from it and records or answers only what it looks at.
#pragma once

#include "Engine/Effects/ExplosionServices.h"

class ExplosionServicesStub : public IExplosionServices {
public:
    bool HasField() override { return false; }
    float GetWaterLevel() override { return -100.0f; }
    float GetFieldHeight(float, float) override { return 0.0f; }
    int GetMapWidth() override { return 64; }
    int GetMapHeight() override { return 64; }
    float GetCellHeight(int, int) override { return 0.0f; }
    float GetTerrainHeight(float, float) override { return 0.0f; }
    int GetCraterQuality() override { return 0; }
    float GetWeaponDamage(C_RTSBaseUnit*, std::int32_t) override { return 0.0f; }
    void CreateDebris(int, int, const vector3<float>&, const vector3<float>&, float, float, float, int) override {}
    void ApplyBlast(const vector3<float>&, float, float) override {}
    float ApplyAreaDamage(const vector3<float>&, float, float, void*) override { return 0.0f; }
    void ApplyExplosion(const vector3<float>&, C_RTSBaseUnit*, std::int32_t, float, bool) override {}
    void Shake(float, int, const vector3<float>&) override {}
    void PlaySound3D(int, const vector3<float>&) override {}
    void AddCrater(const T_CraterRequest&) override {}
};
