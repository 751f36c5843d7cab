/*
 * Runs one battle presentation from start to teardown: it resets the scene, has the set-up fill
 * the actor maps, settles state, camera, clock, duration and sound, then draws the models until
 * the presentation is closed. StartBattle drives this order, and later steps depend on earlier
 * ones, since the special weapon can replace the state that duration, globe mode, volume and
 * sounds are chosen by. The actor maps, projectile lists, flag sprites and sound handles are owned
 * here and freed by the Release functions. Close undoes the changes made to the shared engine:
 * effects volume, camera stack, light, globe mode and army visibility.
 */
#include "Manager/BattleScene/BattleScene.h"

#include <algorithm>
#include <cstdio>

#include "Comun/MANRTSBattleData.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/Texture.h"
#include "Manager/BattleManager.h"
#include "Manager/BattleScene/BattleSceneServices.h"
#include "Manager/MANBattle.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Services/Log.h"

namespace {

constexpr float kFlagHeight = 0.025f;
// StartSounds adds Rand() % 2, so the aircraft sound is number 61 or 62.
constexpr int kAircraftSoundA = 61;
constexpr int kV1Sound = 296;
constexpr int kV2Sound = 297;
constexpr float kNavalVolumeFactor = 0.05f;
constexpr float kNavalGlobeMode = 3.0f;

bool ContainsNation(const std::vector<int>& nations, int nation) {
    return std::find(nations.begin(), nations.end(), nation) != nations.end();
}

}  // namespace

CMANBattleScene::CMANBattleScene(IBattleSceneServices* sceneServices)
    : services(sceneServices != nullptr ? sceneServices : &GetBattleSceneEngineServices()) {
    // Drawn from the default seed 1: the state becomes 214013 + 2531011 = 2745024, whose upper
    // bits give 41, and 41 % 3 = 2 makes this 0.3. The possible values are 0.2, 0.25 and 0.3.
    fightStart = 0.2f + 0.05f * static_cast<float>(Rand() % 3);
}

int CMANBattleScene::Rand() {
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The result lies in
    // 0..32767, so callers can take a remainder without meeting a negative number.
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7fffu);
}

std::uint32_t CMANBattleScene::Now() const { return services->GetClockMs(); }

// ---- Start ------------------------------------------------------------------------------------------

void CMANBattleScene::Start() {
    const CMANBattleManager* manager = CMANBattleManager::GetInstancePtr();
    const CMANBattle* battle = manager != nullptr ? manager->GetPendingBattle() : nullptr;
    if (battle == nullptr) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANBattleScene::Start", "No pending battle to present");
        ResetForStart();
        // Set after the reset, which would otherwise leave kStateAirVsGround. IsClosedAtOnce is
        // true for this state, so there is nothing to play.
        state = kStateNothing;
        return;
    }
    StartBattle(*battle, *CMANRTSBattleData::GetInstancePtr());
}

// Sets the per-presentation values back but leaves the actor maps, projectiles, flags and camera
// stack alone; Close has to have emptied those. It zeroes pushedCameras without popping, so a
// camera still pushed would be forgotten.
void CMANBattleScene::ResetForStart() {
    firstUpdate = true;
    // Must be read after a running presentation is closed: during a naval one the current volume
    // is the lowered one, and saving it would make the reduction permanent.
    savedVolume = services->GetEffectsVolume();
    ReleaseSounds();
    specialWeapon = kWeaponNone;
    state = kStateAirVsGround;
    progress = 0.0f;
    pushedCameras = 0;
    originTerritory = -1;
    defenderHasAntiAircraft = false;
    attackerLosesAircraft = false;
    defenderLosesAircraft = false;
    surfaceFactor = 0.99903f;
    lowFactor = 1.0001f;
    flightFactor = 1.06f;
    fighterFactor = 1.07f;
    focusActor = nullptr;
    camera = nullptr;
    atomicNation = -1;
    attackerGroundUnits = 0;
    defenderGroundUnits = 0;
    droppedActors = 0;
}

void CMANBattleScene::StartBattle(const CMANBattle& battle, const CMANRTSBattleData& record) {
    // A presentation left running is ended first, so nothing of it leaks into this one.
    if (presenting) Close();
    presenting = true;
    ResetForStart();
    attackerNations = battle.attackers;
    defenderNations = battle.defenders;
    battleTerritory = battle.territory != nullptr ? battle.territory->GetId() : -1;
    // Every battle draws its own numbers, the same in every run.
    SeedRandom(static_cast<std::uint32_t>(std::max(battleTerritory, 0)) + 1u);

    // On failure presenting stays true, so a later Close still restores the volume and shows the
    // armies. No camera, flags or sounds exist in that case.
    if (!SetUpActors(battle, record)) return;

    ChooseFocusActor();
    if (specialWeapon != kWeaponNone) {
        ReleaseUnshownForSpecialWeapon();
    } else {
        // Set again here because an earlier atomic presentation leaves 2 behind and the reset does
        // not touch it.
        bombsPerLevelBomber = 6;
    }
    // Hidden only once the unshown groups are gone: Close shows again the units of the actors it
    // still holds.
    HideUnitModels();
    services->SetArmiesShown(false);
    CreateCamera();
    startTime = Now();
    if (state == kStateNaval) services->SetGlobeMode(kNavalGlobeMode);
    // Needs the final state and the focus actor, and has to come before the first Update so that
    // invDuration belongs to this presentation.
    ComputeDuration();
    if (state == kStateNaval) services->SetEffectsVolume(savedVolume * kNavalVolumeFactor);
    Update(true);
    // Put back after the placing call above, so IsFirstUpdate still answers true when StartBattle
    // returns.
    firstUpdate = true;
    if (state == kStateNaval && camera != nullptr) {
        // The light points from 1.07 times the camera position towards the camera's target. Close
        // sets another direction once the scene's cameras are gone.
        vector3<float> light = camera->GetTarget() - camera->GetPosition() * 1.07f;
        light.SafeNormalize();
        services->SetLightDirection(light);
    }
    SetUpFlags();
    StartSounds();
}

// Picks the actor whose side decides the duration. The first non-empty map in the order wins, and
// within it the lowest unit id, because the maps are sorted. Attackers are searched when the
// player attacks or no defender actor exists; a player on neither side gets the defenders. The
// result stays null if none of the listed maps has an actor, for instance when the defenders have
// only bombers.
void CMANBattleScene::ChooseFocusActor() {
    focusActor = nullptr;
    if (specialWeapon != kWeaponNone) return;
    const auto first = [](const TActorMap& map) { return map.empty() ? nullptr : map.begin()->second; };
    if (CountSideActors(0) == 0 || IsAttackerNation(services->GetPlayerNation())) {
        static constexpr int kOrder[] = {kAttTacticalBombers, kAttLevelBombers, kAttAirTransports, kAttReconnaissance,
                                         kAttFighters,        kAttSubmarines,   kAttBattleships,   kAttCruisers,
                                         kAttDestroyers,      kAttCarriers,     kAttTroopships};
        for (int index : kOrder) {
            if ((focusActor = first(attackerMaps[index])) != nullptr) return;
        }
    } else {
        static constexpr int kOrder[] = {kDefFighters, kDefSubmarines, kDefBattleships, kDefCruisers,
                                         kDefDestroyers, kDefCarriers, kDefTroopships};
        for (int index : kOrder) {
            if ((focusActor = first(defenderMaps[index])) != nullptr) return;
        }
    }
}

// Frees the groups a special weapon does not show and replaces the state found by the set-up. The
// focus pointer is dropped first because its actor may be among those freed. For the atomic weapon
// the level bombers are kept, while both V-weapon maps are emptied.
void CMANBattleScene::ReleaseUnshownForSpecialWeapon() {
    focusActor = nullptr;
    for (int index : {kAttTacticalBombers, kAttAirTransports, kAttFighters, kAttReconnaissance, kAttSubmarines,
                      kAttBattleships, kAttCruisers, kAttDestroyers, kAttCarriers, kAttTroopships}) {
        ClearModelGroup(attackerMaps[index]);
    }
    for (TActorMap& map : defenderMaps) ClearModelGroup(map);
    if (specialWeapon != kWeaponAtomic) ClearModelGroup(attackerMaps[kAttLevelBombers]);
    if (specialWeapon == kWeaponV2 || specialWeapon == kWeaponAtomic) ClearModelGroup(attackerMaps[kAttV1]);
    if (specialWeapon == kWeaponAtomic) ClearModelGroup(attackerMaps[kAttV2]);
    ReleaseProjectiles();
    if (specialWeapon == kWeaponV1) {
        state = kStateV1;
    } else if (specialWeapon == kWeaponV2) {
        state = kStateV2;
    } else {
        state = kStateAtomic;
        bombsPerLevelBomber = 2;
        // Arms StartGlobeExplosion for a single explosion; no other state arms it.
        explosionPending = true;
    }
}

float CMANBattleScene::BaseDuration(int sceneState) {
    if (sceneState == kStateNaval) return 10000.0f;
    if (sceneState == kStateV1 || sceneState == kStateV2) return 5000.0f;
    return 7000.0f;
}

// The air against ground, air against air, naval, V1, V2 and atomic states are the ones that play,
// as does any value not listed.
bool CMANBattleScene::IsClosedAtOnce(int sceneState) {
    switch (sceneState) {
    case kStateAirVsShips:
    case kStateShipsVsNothing:
    case kStateOnlySupportAircraft:
    case kStateShipsVsAir:
    case kStateGround:
    case kStateNothing:
        return true;
    default:
        return false;
    }
}

void CMANBattleScene::ComputeDuration() {
    const float base = BaseDuration(state);
    // Taken from the base, not from the adjusted duration, so shortening the scene does not speed
    // up what is scaled by it. A naval scene without defender aircraft losses lasts 9000 ms with a
    // factor of 1/10000, so elapsed time times the factor ends at 0.9; the atomic one ends at
    // 9000/7000, about 1.29.
    invDuration = 1.0f / base;
    duration = base;
    if (state == kStateV1 || state == kStateV2) return;
    if (state == kStateAtomic) {
        duration = 9000.0f;
    } else if (state == kStateNaval) {
        if (!defenderLosesAircraft) duration -= 1000.0f;
    } else if (focusActor != nullptr) {
        const bool attacking = IsAttackerNation(focusActor->nation);
        const bool defending = IsDefenderNation(focusActor->nation);
        // Cuts one second when the focus actor's side loses no aircraft. A nation listed on both
        // sides counts as attacking, and one on neither side leaves the duration unchanged.
        if ((attacking && !attackerLosesAircraft) || (!attacking && defending && !defenderLosesAircraft)) {
            duration -= 1000.0f;
        }
    }
}

void CMANBattleScene::SetUpFlags() {
    // The lambda below makes a sprite for every texture in the list, so leftovers from an earlier
    // call would get a second sprite.
    ReleaseFlags();
    const auto make = [this](const std::vector<int>& nations, std::vector<TRefPtr<CTexture>>& textures,
                             std::vector<C_Sprite2D*>& sprites, const char* name) {
        for (int nation : nations) textures.push_back(services->LoadFlagTexture(nation));
        for (const TRefPtr<CTexture>& texture : textures) {
            C_Sprite2D* sprite = new C_Sprite2D();
            sprite->Init(name, 0.0f, kFlagHeight, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_FROM_HEIGHT, texture, 1, true);
            sprites.push_back(sprite);
        }
    };
    make(attackerNations, attackerFlagTextures, attackerFlagSprites, "AttackShipFlag");
    make(defenderNations, defenderFlagTextures, defenderFlagSprites, "DefenseShipFlag");
}

void CMANBattleScene::StartSounds() {
    int aircraft = 0;
    // Starts behind the two V-weapon maps, which have their own sounds below. CountSideAircraft(1)
    // would include them and start the aircraft sound for a lone V1.
    for (int index = kAttTacticalBombers; index <= kAttReconnaissance; ++index) {
        aircraft += static_cast<int>(attackerMaps[index].size());
    }
    aircraft += CountSideAircraft(0);
    if (aircraft > 0) {
        const int sound = kAircraftSoundA + Rand() % 2;
        const int handle = services->PlaySound3D(sound, battlePosition, 0, 3, 1.0f);
        sounds.push_back(handle);
    }
    if (state == kStateV1) services->PlaySound3D(kV1Sound, battlePosition, 0, 0, 1.0f);
    if (state == kStateV2) services->PlaySound3D(kV2Sound, battlePosition, 0, 0, 1.0f);
}

// ---- Render, close ------------------------------------------------------------------------------------

void CMANBattleScene::Render() {
    services->SetArmiesShown(false);
    for (const TActorMap& map : attackerMaps) {
        for (const auto& [id, actor] : map) {
            // An instance of -1 means the actor has no model; the release functions make the same
            // test before deleting.
            if (actor->modelInstance != -1) services->RenderObject(actor->modelInstance);
        }
    }
    for (const TActorMap& map : defenderMaps) {
        for (const auto& [id, actor] : map) {
            if (actor->modelInstance != -1) services->RenderObject(actor->modelInstance);
        }
    }
    for (const TActorList* list : {&tacticalBomberShots, &levelBomberBombs}) {
        for (const TBattleSceneActor* bomb : *list) {
            if (bomb->modelInstance != -1) services->RenderObject(bomb->modelInstance);
        }
    }
    // Flag sprites are built in every state that reaches SetUpFlags, but drawn only in naval
    // scenes.
    if (state == kStateNaval) {
        for (C_Sprite2D* sprite : attackerFlagSprites) services->RenderSprite(*sprite);
        for (C_Sprite2D* sprite : defenderFlagSprites) services->RenderSprite(*sprite);
    }
}

void CMANBattleScene::ReleaseSounds() {
    if (services->IsSoundEnabled()) {
        for (int handle : sounds) {
            if (handle != -1) services->ReleaseSound(handle);
        }
    }
    // Emptied even when sound is off, so old handles are not released later if sound is switched
    // on again.
    sounds.clear();
}

void CMANBattleScene::ReleaseFlags() {
    for (C_Sprite2D* sprite : attackerFlagSprites) delete sprite;
    for (C_Sprite2D* sprite : defenderFlagSprites) delete sprite;
    attackerFlagSprites.clear();
    defenderFlagSprites.clear();
    attackerFlagTextures.clear();
    defenderFlagTextures.clear();
}

void CMANBattleScene::ReleaseProjectiles() {
    for (TActorList* list : {&tacticalBomberShots, &levelBomberBombs, &attackerTorpedoes, &defenderTorpedoes}) {
        for (TBattleSceneActor* projectile : *list) {
            if (projectile->modelInstance != -1) services->DeleteObject(projectile->modelInstance);
            delete projectile;
        }
        list->clear();
    }
    // The aims and torpedo effects go together with the projectiles, so no entry remains for one
    // that was deleted.
    tacticalBomberShotAims.clear();
    levelBomberBombAims.clear();
    attackerTorpedoAims.clear();
    defenderTorpedoAims.clear();
    attackerTorpedoEffects.clear();
    defenderTorpedoEffects.clear();
}

// Deletes every actor and its model on both sides. With showUnits false the campaign units are not
// accessed at all, because the test stops before reading the unit's life.
void CMANBattleScene::ReleaseActors(bool showUnits) {
    const auto release = [this, showUnits](TActorMap& map) {
        for (auto& [id, actor] : map) {
            if (actor->modelInstance != -1) services->DeleteObject(actor->modelInstance);
            // The resolution's losses are applied after the close: a unit still alive gets its
            // globe model back.
            if (showUnits && actor->unit != nullptr && actor->unit->GetLife() > 0.0f) {
                services->SetUnitModelVisible(*actor->unit, true);
            }
            delete actor;
        }
        map.clear();
    };
    for (TActorMap& map : attackerMaps) release(map);
    for (TActorMap& map : defenderMaps) release(map);
    // This pointer and the two downed lists refer to actors without owning them, so they must be
    // emptied once the maps have deleted theirs.
    focusActor = nullptr;
    attackerDownedList.clear();
    defenderDownedList.clear();
}

void CMANBattleScene::Close() {
    // Only a started presentation saved a volume to go back to.
    const bool started = presenting;
    presenting = false;
    explosionPending = false;
    services->StopGlobeExplosion();
    firstUpdate = true;

    ReleaseSounds();
    if (started && services->GetEffectsVolume() != savedVolume) services->SetEffectsVolume(savedVolume);

    ReleaseFlags();

    // Every camera the scene pushed is popped before the light is worked out below, so
    // GetCurrentCamera returns the one that was active underneath.
    for (; pushedCameras > 0; --pushedCameras) services->PopCamera();
    pushedCameras = 0;
    camera = nullptr;
    // The state is not reset by Close, so it still tells here whether StartBattle changed the
    // light.
    if (state == kStateNaval) {
        if (const C_Camera* current = services->GetCurrentCamera()) {
            vector3<float> light = -(current->GetRight() - current->GetForward() * 1.2f + current->GetUpAxis() * 0.4f);
            light.SafeNormalize();
            services->SetLightDirection(light);
        }
    }

    ReleaseActors(true);
    services->SetArmiesShown(true);

    ReleaseProjectiles();
    attackerStartPoints.clear();
    attackerEndPoints.clear();
    defenderStartPoints.clear();
    defenderEndPoints.clear();
    shakeOffset = vector3<float>{0.0f, 0.0f, 0.0f};
    originTerritory = -1;
    shakeEvents.clear();

    if (services->GetGlobeMode() != 1.0f) services->SetGlobeMode(1.0f);
}

// ---- queries ------------------------------------------------------------------------------------------

int CMANBattleScene::CountSideActors(int side) const {
    int count = 0;
    if (side == 1) {
        for (const TActorMap& map : attackerMaps) count += static_cast<int>(map.size());
    } else if (side == 0) {
        for (const TActorMap& map : defenderMaps) count += static_cast<int>(map.size());
    }
    return count;
}

int CMANBattleScene::CountSideAircraft(int side) const {
    int count = 0;
    if (side == 1) {
        // Relies on the enum order: V1 and V2 come first, so they count as attacking aircraft,
        // although TBattleSceneActor::IsAircraft is false for them.
        for (int index = kAttV1; index <= kAttReconnaissance; ++index) {
            count += static_cast<int>(attackerMaps[index].size());
        }
    } else if (side == 0) {
        for (int index = kDefTacticalBombers; index <= kDefReconnaissance; ++index) {
            count += static_cast<int>(defenderMaps[index].size());
        }
    }
    return count;
}

bool CMANBattleScene::IsAttackerNation(int nation) const { return ContainsNation(attackerNations, nation); }

bool CMANBattleScene::IsDefenderNation(int nation) const { return ContainsNation(defenderNations, nation); }

void CMANBattleScene::StartGlobeExplosion(const vector3<float>& point) {
    // Only the first call after arming has an effect, so the caller may repeat it every frame.
    // Close disarms it as well, which drops an explosion that was never started.
    if (!explosionPending) return;
    services->StartGlobeExplosion(point);
    explosionPending = false;
}
