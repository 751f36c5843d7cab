// What the presentation shows of the fight each frame: bomb and crash impacts, smoke and
// explosions of downed aircraft, gunfire, flak, torpedo hits and wakes, near misses, ship guns and
// burning wrecks, with their sounds and the camera shakes they cause. It moves nothing and decides
// nothing: the frame has placed the actors and flagged this moment's losses before it runs.
#include <cmath>
#include <cstdlib>

#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneServices.h"

namespace {

using TActor = TBattleSceneActor;
using TScene = CMANBattleScene;

// Every effect start passes this word and the flag 1; their meaning is the effects manager's.
constexpr std::uint32_t kEffectWord = 67174915u;
constexpr int kShakeMs = 200;

// The surface band of what falls: at most kSurfaceTop from the globe centre and above the lower
// bound of its kind.
constexpr float kSurfaceTop = 12.65f;
constexpr float kBombBand = 12.63f;
constexpr float kAircraftBand = 12.635f;
constexpr float kFlyingBombBand = 12.62f;

// Effect definitions.
constexpr int kFxSmoke = 0;
constexpr int kFxMuzzle = 7;
constexpr int kFxAircraftExplosion = 14;
constexpr int kFxShipFire = 18;
constexpr int kFxFlak = 27;
constexpr int kFxLandImpact = 100;
constexpr int kFxSeaImpact = 101;
constexpr int kFxShipGun = 103;

// Sounds.
constexpr int kSoundAircraftExplosion = 0;  // or 1
constexpr int kSoundLandCrash = 5;          // or 6
constexpr int kSoundSeaCrash = 7;           // or 8
constexpr int kSoundShipGun = 10;           // or 11
constexpr int kSoundFlak = 32;              // or 33
constexpr int kSoundGunfire = 55;
constexpr int kSoundFalling = 60;
constexpr int kSoundAtomic = 295;

// Gunfire stops at this progress; flak starts at this one.
constexpr float kGunfireEnd = 0.6f;
constexpr float kFlakStart = 0.35f;
// A downed aircraft explodes while the progress is this close to its moment of loss.
constexpr float kExplosionWindow = 0.025f;
// A torpedo hits in the frame whose age lies strictly between these.
constexpr float kTorpedoHitFrom = 0.7f;
constexpr float kTorpedoHitTo = 0.71f;
constexpr float kTorpedoHitRadius = 1.0004f;

bool SceneFxAtSurface(const vector3<float>& p, float lower) {
    const float d = p.Length();
    return d <= kSurfaceTop && d > lower;
}

// A zero vector stays zero instead of turning into NaNs inside an effect.
vector3<float> SceneFxUnit(const vector3<float>& v) {
    const float length = v.Length();
    return length > 0.0f ? v / length : vector3<float>{};
}

void SceneFxEffect(TScene& scene, int definition, const vector3<float>& at, const vector3<float>& second,
                   const vector3<float>& a, const vector3<float>& c, int duration, float scale) {
    // A full slot table answers -1: the effect is simply not shown.
    scene.Services().CreateEffect(definition, at, second, a, vector3<float>{}, c, duration, scale, kEffectWord,
                                  true);
}

void SceneFxEffectAt(TScene& scene, int definition, const vector3<float>& at, int duration, float scale) {
    SceneFxEffect(scene, definition, at, at, vector3<float>{}, vector3<float>{}, duration, scale);
}

int SceneFxSound(TScene& scene, int sound, const vector3<float>& at) {
    return scene.Services().PlaySound3D(sound, at, 0, 0, 1.0f);
}

// The first of a pair of sounds, or the second with odds 1 in 2.
void SceneFxSoundPair(TScene& scene, int first, const vector3<float>& at) {
    SceneFxSound(scene, first + scene.Rand() % 2, at);
}

void SceneFxShake(TScene& scene) { scene.shakeEvents.emplace(scene.Now(), static_cast<std::uint32_t>(kShakeMs)); }

// No territory counts as land.
bool SceneFxIsSea(const TScene& scene, const vector3<float>& at) {
    const int territory = scene.Services().GetTerritoryAtPoint(at);
    return territory > 0 && scene.Services().IsSeaTerritory(territory);
}

// An impact where something meets the globe: the land or sea burst, its sound pair and, when asked,
// a shake. The sea burst takes the point as its normal.
void SceneFxImpact(TScene& scene, const vector3<float>& at, int duration, float scale, bool landSound, bool shake) {
    const bool sea = SceneFxIsSea(scene, at);
    SceneFxEffect(scene, sea ? kFxSeaImpact : kFxLandImpact, at, at, vector3<float>{},
                  sea ? at : vector3<float>{}, duration, scale);
    SceneFxSoundPair(scene, sea && !landSound ? kSoundSeaCrash : kSoundLandCrash, at);
    if (shake) SceneFxShake(scene);
}

void SceneFxBombImpacts(TScene& scene, const TScene::TActorList& bombs) {
    for (const TActor* bomb : bombs)
        if (SceneFxAtSurface(bomb->position, kBombBand)) SceneFxImpact(scene, bomb->position, 5, 0.04f, false, true);
}

void SceneFxFallingActor(TScene& scene, const TActor& actor) {
    if (!actor.destroyed) return;
    const vector3<float>& p = actor.position;
    if (actor.IsVWeapon()) {
        SceneFxEffectAt(scene, kFxSmoke, p, 1, 0.03f);
        if (SceneFxAtSurface(p, kFlyingBombBand))
            SceneFxImpact(scene, p, 50, actor.kind == TActor::kV1 ? 0.06f : 0.068f, false, true);
        return;
    }
    if (std::fabs(actor.deathFraction - scene.progress) < kExplosionWindow) {
        SceneFxEffectAt(scene, kFxAircraftExplosion, p, 50, 0.008f);
        SceneFxSoundPair(scene, kSoundAircraftExplosion, p);
        // The long falling sound is stopped at close.
        scene.sounds.push_back(scene.Services().PlaySound3D(kSoundFalling, p, 0, 3, 1.0f));
    } else {
        SceneFxEffectAt(scene, kFxSmoke, p, -5, 0.03f);
    }
    // A level bomber's wreck sounds like a land crash wherever it falls.
    if (SceneFxAtSurface(p, kAircraftBand))
        SceneFxImpact(scene, p, 50, 0.08f, actor.kind == TActor::kLevelBomber, false);
}

void SceneFxFallingAircraft(TScene& scene) {
    static constexpr int kAttackerAir[] = {TScene::kAttTacticalBombers, TScene::kAttV1,
                                           TScene::kAttV2,              TScene::kAttLevelBombers,
                                           TScene::kAttAirTransports,   TScene::kAttFighters,
                                           TScene::kAttReconnaissance};
    static constexpr int kDefenderAir[] = {TScene::kDefTacticalBombers, TScene::kDefLevelBombers,
                                           TScene::kDefAirTransports, TScene::kDefFighters,
                                           TScene::kDefReconnaissance};
    for (const int m : kAttackerAir)
        for (const auto& entry : scene.attackerMaps[m]) SceneFxFallingActor(scene, *entry.second);
    for (const int m : kDefenderAir)
        for (const auto& entry : scene.defenderMaps[m]) SceneFxFallingActor(scene, *entry.second);
}

void SceneFxFireGuns(TScene& scene, const TScene::TActorMap& map, float scale) {
    for (const auto& entry : map) {
        const TActor& actor = *entry.second;
        if (actor.destroyed || scene.Rand() % 5 == 0) continue;
        const vector3<float> aim = actor.endPoint - actor.position;
        for (const vector3<float>& gun : actor.gunPoints)
            SceneFxEffect(scene, kFxMuzzle, gun, gun, aim, vector3<float>{}, -5, scale);
        // The gunfire sound takes a draw of its own and plays at the globe centre.
        scene.Rand();
        SceneFxSound(scene, kSoundGunfire, vector3<float>{});
    }
}

void SceneFxGunfire(TScene& scene) {
    if (scene.progress < scene.fightStart || scene.progress >= kGunfireEnd) return;
    const int attackers = scene.CountSideActors(1);
    const bool onlyFighters = scene.attackerMaps[TScene::kAttFighters].size() == static_cast<std::size_t>(attackers);
    if (scene.CountSideActors(0) > 0 || onlyFighters) {
        SceneFxFireGuns(scene, scene.attackerMaps[TScene::kAttTacticalBombers], 0.0125f);
        SceneFxFireGuns(scene, scene.attackerMaps[TScene::kAttFighters], 0.0125f);
    }
    if (attackers > 0) SceneFxFireGuns(scene, scene.defenderMaps[TScene::kDefFighters], 0.025f);
}

void SceneFxFlak(TScene& scene) {
    if (!scene.defenderHasAntiAircraft || scene.progress < kFlakStart || scene.Rand() % 2 != 0) return;
    const int k = scene.Rand() % 6;
    vector3<float> f = scene.battlePosition * (1.0f + 0.02f * static_cast<float>(k));
    f.z += static_cast<float>(scene.Rand() % 4) * 0.04f;
    f.y += static_cast<float>(scene.Rand() % 4) * 0.04f;
    f.x += static_cast<float>(scene.Rand() % 4) * 0.04f;
    SceneFxEffectAt(scene, kFxFlak, f, -5, 0.003f);
    SceneFxSound(scene, kSoundFlak + scene.Rand() % 2, f);
}

// Every running torpedo starts a wake at every torpedo its side has launched, so a side with n
// running torpedoes starts n wakes at each of them per frame.
void SceneFxTorpedoes(TScene& scene, const TScene::TActorList& torpedoes,
                      const std::multimap<int, TActor*>& launched) {
    for (TActor* torpedo : torpedoes) {
        const float age = scene.progress - torpedo->pathStart;
        if (age > kTorpedoHitFrom && age < kTorpedoHitTo) {
            torpedo->position = SceneFxUnit(torpedo->position) * (scene.globeRadius * kTorpedoHitRadius);
            const vector3<float>& t = torpedo->position;
            SceneFxEffectAt(scene, kFxSeaImpact, t, 0, 10.0f * scene.shipSpacing);
            SceneFxSoundPair(scene, kSoundSeaCrash, t);
            SceneFxShake(scene);
        } else if (age < kTorpedoHitTo) {
            for (const auto& entry : launched) {
                const vector3<float>& w = entry.second->position;
                SceneFxEffect(scene, kFxSeaImpact, w, w, vector3<float>{}, SceneFxUnit(w), 0, 6.0f * scene.shipSpacing);
            }
        }
    }
}

constexpr int kAttackerShips[] = {TScene::kAttSubmarines, TScene::kAttBattleships, TScene::kAttCruisers,
                                  TScene::kAttDestroyers, TScene::kAttCarriers,    TScene::kAttTroopships};
constexpr int kDefenderShips[] = {TScene::kDefSubmarines, TScene::kDefBattleships, TScene::kDefCruisers,
                                  TScene::kDefDestroyers, TScene::kDefCarriers,    TScene::kDefTroopships};

float SceneFxSign(TScene& scene) { return scene.Rand() % 2 == 0 ? 1.0f : -1.0f; }

void SceneFxShipUnderFire(TScene& scene, const TActor& ship, bool submarine) {
    if (scene.Rand() % 20 == 0) {
        const float unit = 100.0f * scene.shipSpacing;
        vector3<float> s = ship.position;
        for (float* axis : {&s.z, &s.y, &s.x}) {
            const float sign = SceneFxSign(scene);
            *axis += static_cast<float>(scene.Rand() % 4) * sign * unit;
        }
        s = SceneFxUnit(s) * (scene.globeRadius * scene.lowFactor);
        SceneFxEffect(scene, kFxSeaImpact, s, s, vector3<float>{}, s, -5, 24.0f * scene.shipSpacing);
        SceneFxSoundPair(scene, kSoundSeaCrash, s);
    }
    if (submarine || ship.destroyed) return;
    for (const vector3<float>& gun : ship.cannonPoints) {
        if (scene.Rand() % 60 != 0) continue;
        SceneFxEffectAt(scene, kFxShipGun, gun, -5, 12.0f * scene.shipSpacing);
        SceneFxSoundPair(scene, kSoundShipGun, gun);
    }
}

void SceneFxShipsUnderFire(TScene& scene) {
    if (scene.progress < scene.fightStart) return;
    if (scene.CountSideActors(0) > 0)
        for (const int m : kAttackerShips)
            for (const auto& entry : scene.attackerMaps[m])
                SceneFxShipUnderFire(scene, *entry.second, m == TScene::kAttSubmarines);
    if (scene.CountSideActors(1) > 0)
        for (const int m : kDefenderShips)
            for (const auto& entry : scene.defenderMaps[m])
                SceneFxShipUnderFire(scene, *entry.second, m == TScene::kDefSubmarines);
}

void SceneFxSinkingShip(TScene& scene, const TActor& ship) {
    if (!ship.destroyed || scene.Rand() % 10 != 0) return;
    vector3<float> d = ship.direction;
    if (scene.Rand() % 2 != 0) d = -d;
    d = SceneFxUnit(d);
    const vector3<float> x =
        ship.position + d * (static_cast<float>(scene.Rand() % 4) * scene.shipSpacing * 10.0f);
    SceneFxEffect(scene, kFxShipFire, x, x * 1.1f, vector3<float>{}, x, -5, 15.0f * scene.shipSpacing);
    SceneFxSoundPair(scene, kSoundLandCrash, x);
}

void SceneFxSinkingShips(TScene& scene) {
    for (const int m : kAttackerShips)
        for (const auto& entry : scene.attackerMaps[m]) SceneFxSinkingShip(scene, *entry.second);
    for (const int m : kDefenderShips)
        for (const auto& entry : scene.defenderMaps[m]) SceneFxSinkingShip(scene, *entry.second);
}

}  // namespace

void CMANBattleScene::UpdateCombatEffects() {
    if (state == kStateAtomic) {
        // Only the detonation, once the last bomb reaches the surface.
        if (levelBomberBombs.empty()) return;
        const TBattleSceneActor& bomb = *levelBomberBombs.back();
        if (!SceneFxAtSurface(bomb.position, kBombBand)) return;
        StartGlobeExplosion(battlePosition);
        SceneFxShake(*this);
        SceneFxSound(*this, kSoundAtomic, bomb.position);
        return;
    }
    SceneFxBombImpacts(*this, tacticalBomberShots);
    SceneFxBombImpacts(*this, levelBomberBombs);
    SceneFxFallingAircraft(*this);
    SceneFxGunfire(*this);
    SceneFxFlak(*this);
    SceneFxTorpedoes(*this, attackerTorpedoes, attackerTorpedoEffects);
    SceneFxTorpedoes(*this, defenderTorpedoes, defenderTorpedoEffects);
    SceneFxShipsUnderFire(*this);
    SceneFxSinkingShips(*this);
}
