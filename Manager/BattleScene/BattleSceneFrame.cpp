// The presentation's frame: the actors placed in a fixed order, the projectiles, the losses decided
// by the resolution turned into falling aircraft and burning ships, the camera, the effects and
// the flags; and the teardown when the scene goes with its battle manager.
#include <cstddef>
#include <vector>
#include <initializer_list>

#include "Engine/Render/Sprite2D.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneServices.h"

namespace {

constexpr float kPi = 3.14159265f;
// Ships are placed only in the first frames; afterwards they stay where they are.
constexpr float kShipPlacementEnd = 0.01f;
// Index of the submarines' anchor, above which the nation flags float.
constexpr std::size_t kFlagAnchor = 5;
constexpr float kFlagLift = 1.04f;
constexpr float kFlagStep = 0.005f;

bool IsAirMapActor(const TBattleSceneActor& actor) { return actor.IsAircraft() || actor.IsVWeapon(); }

}  // namespace

CMANBattleScene::~CMANBattleScene() {
    // A campaign that ends during a naval presentation would otherwise keep the lowered volume.
    if (presenting && services->GetEffectsVolume() != savedVolume) services->SetEffectsVolume(savedVolume);
    presenting = false;

    // The sounds end by themselves: only the handles go.
    sounds.clear();
    sounds.shrink_to_fit();
    ReleaseFlags();
    ReleaseActors(false);
    ReleaseProjectiles();
    attackerStartPoints.clear();
    attackerEndPoints.clear();
    defenderStartPoints.clear();
    defenderEndPoints.clear();
    shakeEvents.clear();
    camera = nullptr;

    if (services->GetGlobeMode() != 1.0f) services->SetGlobeMode(1.0f);
    // Both effect managers go; their getters make them again on next use.
    services->ReleaseEffectManagers();
}

void CMANBattleScene::Update(bool fromStart) {
    firstUpdate = false;
    const auto advance = [this] {
        // The clock wraps at 32 bits: the difference is taken unsigned.
        progress = static_cast<float>(static_cast<std::uint32_t>(Now() - startTime)) * invDuration;
    };
    if (!fromStart) advance();

    const vector3<float> noAim{0.0f, 0.0f, 0.0f};
    // One placement: the move, then the muzzles (-1: none) and the propellers.
    const auto place = [this, &noAim](TActorMap& map, int dummies, bool propellers) {
        for (auto& [id, actor] : map) {
            MoveActor(*actor, false, noAim, true);
            if (dummies >= 0) CollectActorDummies(*actor, dummies);
            if (propellers) SpinPropellers(*actor);
        }
    };
    place(attackerMaps[kAttTacticalBombers], 1, true);
    place(attackerMaps[kAttV1], -1, false);
    place(attackerMaps[kAttV2], -1, false);
    place(attackerMaps[kAttLevelBombers], 1, true);
    place(attackerMaps[kAttAirTransports], -1, true);
    place(attackerMaps[kAttReconnaissance], -1, true);
    place(attackerMaps[kAttFighters], 1, true);
    const bool shipsMove = progress < kShipPlacementEnd;
    if (shipsMove) {
        for (int map = kAttSubmarines; map <= kAttTroopships; ++map) place(attackerMaps[map], 1, false);
    }
    place(defenderMaps[kDefTacticalBombers], 0, true);
    place(defenderMaps[kDefLevelBombers], 0, true);
    place(defenderMaps[kDefAirTransports], -1, true);
    place(defenderMaps[kDefReconnaissance], -1, true);
    place(defenderMaps[kDefFighters], 0, true);
    if (shipsMove) {
        for (int map = kDefSubmarines; map <= kDefTroopships; ++map) place(defenderMaps[map], 1, false);
    }

    if (fromStart) return;

    UpdateProjectiles();
    const auto placeProjectiles = [this](TActorList& list, const TPointList& aims) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The aim lists run parallel to the projectile lists; a missing entry faces nowhere new.
            const vector3<float> aim = i < aims.size() ? aims[i] : list[i]->direction;
            MoveActor(*list[i], true, aim, false);
        }
    };
    placeProjectiles(tacticalBomberShots, tacticalBomberShotAims);
    placeProjectiles(levelBomberBombs, levelBomberBombAims);
    placeProjectiles(attackerTorpedoes, attackerTorpedoAims);
    placeProjectiles(defenderTorpedoes, defenderTorpedoAims);

    advance();
    UpdateLosses();
    UpdateCamera();
    UpdateCombatEffects();
    PlaceFlags(attackerFlagSprites, attackerStartPoints);
    PlaceFlags(defenderFlagSprites, defenderStartPoints);
}

void CMANBattleScene::PlaceFlags(const std::vector<C_Sprite2D*>& sprites, const TPointList& anchors) {
    if (sprites.empty() || camera == nullptr || anchors.size() <= kFlagAnchor) return;
    int width = 0, height = 0;
    services->GetScreenSize(width, height);
    if (width <= 0 || height <= 0) return;
    for (std::size_t m = 0; m < sprites.size(); ++m) {
        const vector3<float> point = anchors[kFlagAnchor] * (kFlagLift - kFlagStep * static_cast<float>(m));
        int x = 0, y = 0;
        services->WorldToScreen(*camera, point, x, y);
        C_Sprite2D* sprite = sprites[m];
        sprite->SetPosition(static_cast<float>(x) / static_cast<float>(width) - 0.5f * sprite->GetFractionWidth(),
                            static_cast<float>(y) / static_cast<float>(height));
    }
}

void CMANBattleScene::UpdateLosses() {
    const auto down = [this](TActorMap& map, TActorList& downed) {
        for (auto& [id, actor] : map) {
            if (actor->destroyed || actor->deathFraction > progress) continue;
            actor->destroyed = true;
            actor->pathStart = progress;
            if (!IsAirMapActor(*actor)) continue;  // a ship sinks where it is
            BuildActorPath(*actor, false);
            downed.push_back(actor);
            if (actor->kind == TBattleSceneActor::kV1) continue;  // keeps its roll
            // The sign is drawn first.
            const float sign = Rand() % 2 == 0 ? -1.0f : 1.0f;
            const float k = static_cast<float>(Rand() % 5);
            const float base = actor->kind == TBattleSceneActor::kV2 ? 15.0f : 10.0f;
            actor->rollStep = sign * (base + k * kPi) / 180.0f;
        }
    };
    for (int map : {kAttTacticalBombers, kAttV1, kAttV2, kAttLevelBombers, kAttAirTransports, kAttFighters,
                    kAttReconnaissance, kAttSubmarines, kAttBattleships, kAttCruisers, kAttDestroyers, kAttCarriers,
                    kAttTroopships})
        down(attackerMaps[map], attackerDownedList);
    for (TActorMap& map : defenderMaps) down(map, defenderDownedList);
}

float CMANBattleScene::GetGroupSpacing(int group) const {
    static constexpr int kGroupMaps[] = {kAttTacticalBombers, kAttLevelBombers, kAttAirTransports};
    if (group < 0 || group > 2) return 0.0f;
    const std::size_t n = attackerMaps[kGroupMaps[group]].size();
    if (n <= 3) return 0.0f;
    if (n <= 6) return 0.25f;
    if (n <= 10) return 0.5f;
    if (n <= 15) return 0.75f;
    if (n <= 17) return 1.0f;
    // Larger groups are cut at 17 by the set-up; the term falls back as for a small group.
    return 0.0f;
}

void CMANBattleScene::ClearModelGroup(TActorMap& map) {
    for (auto& [id, actor] : map) {
        if (actor->modelInstance != -1) services->DeleteObject(actor->modelInstance);
        if (focusActor == actor) focusActor = nullptr;
        for (TActorList* downed : {&attackerDownedList, &defenderDownedList})
            std::erase(*downed, actor);
        delete actor;
    }
    map.clear();
}
