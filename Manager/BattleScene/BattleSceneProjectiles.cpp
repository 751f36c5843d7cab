// The projectiles of the presentation: bombs of the attacking tactical and level bombers (the
// atomic bomb in its own state) and torpedoes of either side's submarines. Launched here when a
// launcher may fire; each frame this also works out how far every projectile moves along its path,
// which the frame applies when it places them.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "Engine/Scene/DynamicObject.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneServices.h"

namespace {

using TActor = TBattleSceneActor;
using TScene = CMANBattleScene;

constexpr float kRange = 1.75f;
constexpr float kAtomicRange = 1.25f;
constexpr std::uint32_t kTacticalCadenceMs = 250;
constexpr std::uint32_t kTorpedoCadenceMs = 500;
// The bomb's roll per update: 15 degrees.
constexpr float kBombRollStep = 0.2617994f;
constexpr float kAimSpread = 0.07f;
constexpr int kSoundRelease = 65;
constexpr int kBulletModel = 2;
constexpr float kBulletScale = 0.4f;
constexpr int kAtomicBombModel = 852;
constexpr float kAtomicBombScale = 0.008f;
// Every launched torpedo is filed under this key; the lists are only walked.
constexpr int kTorpedoKey = 69;

// Clock differences are unsigned, so a wrapped clock still gives the time since the last shot.
std::uint32_t SceneShotElapsed(std::uint32_t now, std::uint32_t last) { return now - last; }

bool SceneShotInRange(const TScene& scene, const TActor& launcher, float range) {
    return (launcher.position - scene.battlePosition).Length() < range;
}

// The n-th actor of a map in its order.
TActor* SceneShotNth(const TScene::TActorMap& map, std::size_t n) {
    auto it = map.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(n));
    return it->second;
}

TActor* SceneShotNew(TScene& scene, int kind, const TActor& launcher) {
    auto* projectile = new TActor();
    projectile->kind = kind;
    projectile->nation = -1;
    projectile->position = launcher.position;
    projectile->startPoint = launcher.position;
    projectile->targetPoint = scene.battlePosition;
    projectile->roll = 0.0f;
    projectile->yawOffset = 0.0f;
    projectile->rollStep = 0.0f;
    projectile->pathStart = scene.progress;
    return projectile;
}

void SceneShotPlaceModel(TScene& scene, const TActor& bomb, float scale) {
    CDynamicObject* object = scene.Services().GetObject(bomb.modelInstance);
    if (!object) return;
    object->UpdateWorldBBox();
    object->SetPosition(bomb.startPoint);
    object->SetScale(vector3<float>{scale, scale, scale});
}

// A bomb of a tactical or level bomber: it aims at the bomber's end point spread by up to three
// steps per axis, at a point inside the globe, so that it crosses the surface on its way.
void SceneShotDropBomb(TScene& scene, TActor& bomber, TScene::TActorList& bombs, TScene::TPointList& aims,
                       bool atomic, std::uint32_t now) {
    TActor* bomb = SceneShotNew(scene, TActor::kBullet, bomber);
    bomb->rollStep = scene.Rand() % 2 == 1 ? kBombRollStep : -kBombRollStep;
    float scale = kBulletScale;
    if (atomic) {
        bomb->modelInstance = scene.LoadSceneUnitModel(kAtomicBombModel, bomber.nation);
        scale = kAtomicBombScale;
    } else {
        char path[64];
        std::snprintf(path, sizeof path, "RTS\\Models\\Bullet\\bullet%02d.e3d", kBulletModel);
        // A model that fails gives -1: the bomb flies all the same, unseen.
        bomb->modelInstance = scene.Services().LoadObject(path, "RTS\\Textures\\Bullet\\", 2);
    }
    SceneShotPlaceModel(scene, *bomb, scale);

    vector3<float> aim = bomber.endPoint;
    for (float* axis : {&aim.z, &aim.y, &aim.x}) {
        const float sign = scene.Rand() % 2 == 0 ? 1.0f : -1.0f;
        *axis += sign * static_cast<float>(scene.Rand() % 4) * kAimSpread;
    }
    // The aim direction at 0.95 x 12.5 from the globe centre.
    const float length = aim.Length();
    bomb->endPoint = length > 0.0f ? aim * (0.95f / (length * 0.08f)) : aim;
    bomb->direction = bomb->endPoint - bomb->startPoint;
    scene.BuildActorPath(*bomb, true);
    bombs.push_back(bomb);
    aims.push_back(bomber.direction);

    scene.Services().PlaySound3D(kSoundRelease, bomber.position, 0, 0, 1.0f);
    bomber.lastShotTime = now;
}

vector3<float> SceneShotToRadius(const vector3<float>& p, float radius) {
    const float length = p.Length();
    return length > 0.0f ? p * (radius / length) : p;
}

// A torpedo runs below the surface from the submarine 1.5 fleet lengths towards the other fleet.
// It has no model: its wakes and its hit show it.
void SceneShotLaunchTorpedo(TScene& scene, TActor& submarine, const vector3<float>& fleet,
                            TScene::TActorList& torpedoes, TScene::TPointList& aims,
                            std::multimap<int, TActor*>& launched, std::uint32_t now) {
    TActor* torpedo = SceneShotNew(scene, TActor::kTorpedo, submarine);
    torpedo->heightMode = -1;
    const float radius = scene.globeRadius * scene.surfaceFactor;
    torpedo->startPoint = SceneShotToRadius(submarine.position, radius);
    torpedo->endPoint = SceneShotToRadius(torpedo->startPoint + fleet * 1.5f, radius);
    torpedo->direction = torpedo->endPoint - torpedo->startPoint;
    scene.BuildActorPath(*torpedo, true);
    torpedoes.push_back(torpedo);
    aims.push_back(submarine.direction);
    launched.emplace(kTorpedoKey, torpedo);
    submarine.lastShotTime = now;
}

void SceneShotTorpedoes(TScene& scene, const TScene::TActorMap& submarines, int max, const vector3<float>& fleet,
                        TScene::TActorList& torpedoes, TScene::TPointList& aims,
                        std::multimap<int, TActor*>& launched, std::uint32_t now) {
    if (submarines.empty() || torpedoes.size() >= static_cast<std::size_t>(std::max(max, 0))) return;
    const auto pick = static_cast<unsigned>(scene.Rand()) % static_cast<unsigned>(submarines.size());
    TActor* submarine = SceneShotNth(submarines, pick);
    if (SceneShotElapsed(now, submarine->lastShotTime) >= kTorpedoCadenceMs)
        SceneShotLaunchTorpedo(scene, *submarine, fleet, torpedoes, aims, launched, now);
}

// The displacement of every projectile along its path in this frame.
void SceneShotFlight(const TScene& scene, const TScene::TActorList& projectiles, TScene::TPointList& aims) {
    if (aims.size() < projectiles.size()) aims.resize(projectiles.size());
    for (std::size_t i = 0; i < projectiles.size(); ++i) {
        const TActor& projectile = *projectiles[i];
        const auto& path = projectile.path;
        if (path.m_nodes.empty()) continue;
        // A projectile launched at the very end has no time left: it is at its end point.
        const float left = 1.0f - projectile.pathStart;
        const float t = left != 0.0f ? (scene.progress - projectile.pathStart) / left : 1.0f;
        const float length = path.DistanceToNode(static_cast<unsigned>(path.m_nodes.size() - 1));
        aims[i] = path.GetPointAtDistanceClamped(t * length) - projectile.position;
    }
}

std::size_t SceneShotLimit(int per, std::size_t launchers) {
    return static_cast<std::size_t>(std::max(per, 0)) * launchers;
}

}  // namespace

void CMANBattleScene::UpdateProjectiles() {
    const std::uint32_t now = Now();
    TActorMap& tactical = attackerMaps[kAttTacticalBombers];
    TActorMap& level = attackerMaps[kAttLevelBombers];
    const std::size_t tacticalLimit = SceneShotLimit(shotsPerTacticalBomber, tactical.size());
    const std::size_t levelLimit = SceneShotLimit(bombsPerLevelBomber, level.size());
    // Once every bomb has gone, nothing more happens outside a naval battle: projectiles keep the
    // displacement last stored for them.
    if (state != kStateNaval && tacticalBomberShots.size() >= tacticalLimit && levelBomberBombs.size() >= levelLimit)
        return;

    if (!tactical.empty() && tacticalBomberShots.size() < tacticalLimit) {
        for (auto& entry : tactical) {
            TBattleSceneActor& bomber = *entry.second;
            if (SceneShotElapsed(now, bomber.lastShotTime) >= kTacticalCadenceMs &&
                SceneShotInRange(*this, bomber, kRange))
                SceneShotDropBomb(*this, bomber, tacticalBomberShots, tacticalBomberShotAims, false, now);
        }
    }

    if (!level.empty() && levelBomberBombs.size() < levelLimit) {
        const auto pick = static_cast<unsigned>(Rand()) % static_cast<unsigned>(level.size());
        TBattleSceneActor& bomber = *SceneShotNth(level, pick);
        const bool atomic = state == kStateAtomic;
        // The cadence is drawn whether or not the bomber is in range.
        const auto cadence = static_cast<std::uint32_t>((Rand() % 6 + 25) * 10);
        if (SceneShotElapsed(now, bomber.lastShotTime) >= cadence &&
            SceneShotInRange(*this, bomber, atomic ? kAtomicRange : kRange))
            SceneShotDropBomb(*this, bomber, levelBomberBombs, levelBomberBombAims, atomic, now);
    }

    if (attackerStartPoints.size() > TBattleSceneActor::kSubmarine &&
        defenderStartPoints.size() > TBattleSceneActor::kSubmarine) {
        const vector3<float> fleet =
            defenderStartPoints[TBattleSceneActor::kSubmarine] - attackerStartPoints[TBattleSceneActor::kSubmarine];
        SceneShotTorpedoes(*this, attackerMaps[kAttSubmarines], attackerTorpedoesMax, fleet, attackerTorpedoes,
                           attackerTorpedoAims, attackerTorpedoEffects, now);
        SceneShotTorpedoes(*this, defenderMaps[kDefSubmarines], defenderTorpedoesMax, -fleet, defenderTorpedoes,
                           defenderTorpedoAims, defenderTorpedoEffects, now);
    }

    SceneShotFlight(*this, tacticalBomberShots, tacticalBomberShotAims);
    SceneShotFlight(*this, levelBomberBombs, levelBomberBombAims);
    SceneShotFlight(*this, attackerTorpedoes, attackerTorpedoAims);
    SceneShotFlight(*this, defenderTorpedoes, defenderTorpedoAims);
}
