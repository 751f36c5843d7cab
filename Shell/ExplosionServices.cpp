/*
 * Connects the explosion code to the running game by forwarding each question or request to the
 * singleton that owns the matter. The object itself holds no state: field, map and settings are
 * looked up again on every call. Questions about the field and crater requests go through one
 * lookup that can come back empty, and they then answer zero or do nothing.
 * InstallExplosionServices has to run before the explosion code can reach any of this.
 */
#include "Shell/ExplosionServices.h"

#include "Config/Config.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/TerrainMarks.h"
#include "Rts/ExplosionEffects.h"
#include "Rts/Mapa.h"
#include "Rts/RTSControl.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Shell/Control.h"
#include "Shell/GameCamera.h"

namespace {

// The cast gives null both when there is no current scene manager and when it is of another type.
// Callers fetch the field per call and do not keep it, so a scene change leaves no stale pointer
// here.
IField* BattleField() {
    auto* scene = dynamic_cast<CSceneManager*>(GetCurrentSceneManager());
    return scene ? scene->GetField() : nullptr;
}

}  // namespace

bool CGameExplosionServices::HasField() { return BattleField() != nullptr; }

// Zero can also be a real level, so only HasField tells a missing field from water at height 0.
// The same goes for GetFieldHeight.
float CGameExplosionServices::GetWaterLevel() {
    IField* field = BattleField();
    return field ? field->GetWaterLevel() : 0.0f;
}

float CGameExplosionServices::GetFieldHeight(float x, float z) {
    IField* field = BattleField();
    return field ? field->GetHeight(vector2<float>{x, z}) : 0.0f;
}

int CGameExplosionServices::GetMapWidth() { return C_Mapa::GetInstancePtr()->GetSizeX(); }
// Height here is the map's extent along z, not an elevation.
int CGameExplosionServices::GetMapHeight() { return C_Mapa::GetInstancePtr()->GetSizeZ(); }
float CGameExplosionServices::GetCellHeight(int x, int z) { return C_Mapa::GetInstancePtr()->GetCellHeight(x, z); }
float CGameExplosionServices::GetTerrainHeight(float x, float z) {
    return C_Mapa::GetInstancePtr()->GetTerrainHeight(x, z);
}
int CGameExplosionServices::GetCraterQuality() { return C_Config::GetInstancePtr()->GROUND_HOLES_QUALITY; }

float CGameExplosionServices::GetWeaponDamage(C_RTSBaseUnit* unit, std::int32_t weapon) {
    // The leading :: is needed: without it the name finds this member, which would call itself
    // without end.
    return ::GetWeaponDamage(unit, weapon);
}

void CGameExplosionServices::CreateDebris(int count, int elementGroup, const vector3<float>& position,
                                          const vector3<float>& direction, float angle, float speed, float spread,
                                          int flags) {
    CRTSPhysicElementsManager::GetInstancePtr()->CreateElements(count, elementGroup, position, direction, angle, speed,
                                                                spread, flags);
}

void CGameExplosionServices::ApplyBlast(const vector3<float>& position, float radius, float damage) {
    CRTSPhysicElementsManager::GetInstancePtr()->ApplyBlast(position, radius, damage);
}

float CGameExplosionServices::ApplyAreaDamage(const vector3<float>& position, float radius, float damage,
                                              void* target) {
    return C_RTSControl::GetInstancePtr()->ApplyAreaDamage(position, radius, damage, target);
}

void CGameExplosionServices::ApplyExplosion(const vector3<float>& position, C_RTSBaseUnit* unit, std::int32_t weapon,
                                            float damage, bool engineFire) {
    C_RTSControl::GetInstancePtr()->ApplyExplosion(position, unit, weapon, damage, engineFire);
}

void CGameExplosionServices::Shake(float intensity, int durationMs, const vector3<float>& position) {
    CGameCamera::GetInstancePtr()->Shake(intensity, durationMs, position.x, position.y, position.z);
}

void CGameExplosionServices::PlaySound3D(int sound, const vector3<float>& position) {
    ::PlaySound3D(sound, &position, 0, 0, 1.0f);
}

void CGameExplosionServices::AddCrater(const T_CraterRequest& c) {
    IField* field = BattleField();
    // Crater marks belong to a terrain, so without one the request is dropped.
    if (!field || !field->GetTerrain()) return;
    // Static, so the reference below has a lasting object to bind to. Without an effects manager
    // the crater is still added, with this empty texture.
    static const TRefPtr<CTexture> none;
    const TRefPtr<CTexture>& texture =
        CVisualEffectsManager::IsCreated() ? CVisualEffectsManager::GetInstancePtr()->GetTexture(c.texture) : none;
    S3D::TerrainCraterMarks::GetInstance().AddCrater(field->GetTerrain(), c.x, c.z, c.innerRadius, c.outerRadius, c.depth,
                                                c.shading, c.groundHeight, texture, c.size, c.quality);
}

void InstallExplosionServices() {
    // The explosion code is given only a pointer, so the object must outlive this call; being
    // static, it also stays the same one if installation is repeated.
    static CGameExplosionServices services;
    SetExplosionServices(&services);
    // A soldier thrown down by a blast cries out.
    SetExplosionVoiceHook([](int voice, const vector3<float>& position) {
        C_Control::GetInstancePtr()->PlayVoice(voice, voice, &position, 0, 0, 1.0f);
    });
}
