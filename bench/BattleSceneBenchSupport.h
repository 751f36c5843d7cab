// What the presentation benchmarks share: services over the engine with a fixed campaign clock and
// optionally stubbed effects and sounds, and a scene filled with 17 actors in every one of its 24
// maps, laid out around a battle point on the globe the way the set-up lays out formations.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneServices.h"

namespace scenebench {

// Forwards to the engine's services, except the clock (set by the benchmark), the territories
// (one fixed centre) and, when stubbed, the effects and sounds (nothing starts).
class CBenchSceneServices final : public IBattleSceneServices {
public:
    // Holds a reference to the engine's services and does not own them. The flag affects
    // CreateEffect and PlaySound3D alone; models, camera and globe calls reach the engine in both
    // modes.
    explicit CBenchSceneServices(bool stubEffects) : m_stub(stubEffects), m_engine(GetBattleSceneEngineServices()) {}

    // Does not advance by itself: the scene sees time pass when the benchmark writes a new value,
    // and a held value repeats the same moment.
    std::uint32_t clock = 0;
    // Counts requests, including those that a stubbed run drops, so call counts can be compared
    // between the two modes.
    long long effects = 0;
    long long sounds = 0;

    std::uint32_t GetClockMs() const override { return clock; }
    // Gives the same point as FillScene's battlePosition for any territory number, and reports
    // success each time.
    bool GetTerritoryCentre(int, vector3<float>& centre) const override {
        centre = vector3<float>{0.0f, 0.0f, 12.5f};
        return true;
    }
    // Even numbers are sea. Together with GetTerritoryAtPoint, a point with x > 0 is territory 2
    // and therefore sea, while x = 0 or less is territory 1 and therefore land.
    bool IsSeaTerritory(int territory) const override { return territory % 2 == 0; }
    int GetTerritoryAtPoint(const vector3<float>& point) const override { return point.x > 0.0f ? 2 : 1; }
    // Nation 0 is the attacker in FillScene, so the player is on the attacking side.
    int GetPlayerNation() const override { return 0; }
    void SetArmiesShown(bool) override {}
    void SetUnitModelVisible(CMANBaseUnit&, bool) override {}
    float GetGlobeMode() const override { return m_engine.GetGlobeMode(); }
    void SetGlobeMode(float mode) override { m_engine.SetGlobeMode(mode); }
    bool IntersectGlobe(const T_Ray& ray, vector3<float>& hit, vector3<float>& normal) const override {
        return m_engine.IntersectGlobe(ray, hit, normal);
    }
    void SetLightDirection(const vector3<float>& direction) override { m_engine.SetLightDirection(direction); }
    void StartGlobeExplosion(const vector3<float>& point) override { m_engine.StartGlobeExplosion(point); }
    void StopGlobeExplosion() override { m_engine.StopGlobeExplosion(); }
    int BeginUnitModelLoad(int nation) override { return m_engine.BeginUnitModelLoad(nation); }
    void EndUnitModelLoad(int opened) override { m_engine.EndUnitModelLoad(opened); }
    bool ModelFileExists(const std::string& path) const override { return m_engine.ModelFileExists(path); }
    bool IsTestMode() const override { return false; }
    bool IsLowQualityUnitTextures() const override { return m_engine.IsLowQualityUnitTextures(); }
    int LoadObject(const std::string& path, const std::string& folder, int mode) override {
        return m_engine.LoadObject(path, folder, mode);
    }
    CDynamicObject* GetObject(int instance) const override { return m_engine.GetObject(instance); }
    void DeleteObject(int instance) override { m_engine.DeleteObject(instance); }
    void RenderObject(int instance) override { m_engine.RenderObject(instance); }
    int CreateEffect(int definition, const vector3<float>& position, const vector3<float>& second,
                     const vector3<float>& a, const vector3<float>& b, const vector3<float>& c, int duration,
                     float scale, std::uint32_t word, bool flag) override {
        ++effects;
        // Comes after the count and before the engine call: a stubbed request is still counted,
        // starts nothing and returns -1.
        if (m_stub) return -1;
        return m_engine.CreateEffect(definition, position, second, a, b, c, duration, scale, word, flag);
    }
    // The benchmark keeps the effect managers (and their loaded definitions) between its cases.
    void ReleaseEffectManagers() override {}
    int PlaySound3D(int sound, const vector3<float>& position, int owner, std::uint32_t flags,
                    float volume) override {
        ++sounds;
        if (m_stub) return -1;
        return m_engine.PlaySound3D(sound, position, owner, flags, volume);
    }
    void ReleaseSound(int handle) override { m_engine.ReleaseSound(handle); }
    bool IsSoundEnabled() const override { return m_engine.IsSoundEnabled(); }
    float GetEffectsVolume() const override { return m_engine.GetEffectsVolume(); }
    void SetEffectsVolume(float volume) override { m_engine.SetEffectsVolume(volume); }
    void PushCamera(C_Camera* camera) override { m_engine.PushCamera(camera); }
    void PopCamera() override { m_engine.PopCamera(); }
    C_Camera* GetCurrentCamera() const override { return m_engine.GetCurrentCamera(); }
    bool WorldToScreen(const C_Camera& camera, const vector3<float>& point, int& x, int& y) const override {
        return m_engine.WorldToScreen(camera, point, x, y);
    }
    void GetScreenSize(int& width, int& height) const override { m_engine.GetScreenSize(width, height); }
    TRefPtr<CTexture> LoadFlagTexture(int nation) override { return m_engine.LoadFlagTexture(nation); }
    void RenderSprite(C_Sprite2D& sprite) override { m_engine.RenderSprite(sprite); }

private:
    bool m_stub;
    IBattleSceneServices& m_engine;
};

// Keeps the direction of p and gives it the length radius. For (-4, 0, 12.5) the length is about
// 13.12, so radius 12.5 scales by 0.952 to about (-3.81, 0, 11.91). A zero vector has no direction
// and comes back unchanged, which avoids dividing by zero.
inline vector3<float> Lifted(vector3<float> p, float radius) {
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return length > 0.0f ? p * (radius / length) : p;
}

// Kind of each attacker map and defender map, in record order.
constexpr int kAttackerKinds[CMANBattleScene::kAttackerMaps] = {
    TBattleSceneActor::kV1,        TBattleSceneActor::kV2,        TBattleSceneActor::kTacticalBomber,
    TBattleSceneActor::kLevelBomber, TBattleSceneActor::kAirTransport, TBattleSceneActor::kFighter,
    TBattleSceneActor::kReconnaissance, TBattleSceneActor::kSubmarine, TBattleSceneActor::kBattleship,
    TBattleSceneActor::kCruiser,   TBattleSceneActor::kDestroyer, TBattleSceneActor::kCarrier,
    TBattleSceneActor::kTroopship};
// Entry m is the kind put into defenderMaps[m], so the order has to follow the maps. The defender
// has no V1 or V2, hence 11 entries against the attacker's 13.
constexpr int kDefenderKinds[CMANBattleScene::kDefenderMaps] = {
    TBattleSceneActor::kTacticalBomber, TBattleSceneActor::kLevelBomber, TBattleSceneActor::kAirTransport,
    TBattleSceneActor::kFighter,   TBattleSceneActor::kReconnaissance, TBattleSceneActor::kSubmarine,
    TBattleSceneActor::kBattleship, TBattleSceneActor::kCruiser,  TBattleSceneActor::kDestroyer,
    TBattleSceneActor::kCarrier,   TBattleSceneActor::kTroopship};

// A presentation of the given state around (0, 0, 12.5): the attacker comes from -x, the defender
// waits at the battle point; every map holds 17 actors, a third of them lost between 0.3 and 0.58.
// modelOf(kind, nation) gives each actor's model instance (-1: none).
template <class ModelOf>
void FillScene(CMANBattleScene& scene, int state, ModelOf modelOf) {
    const float radius = 12.5f;
    // A fixed seed, so that the scene's own random draws repeat from one run to the next.
    scene.SeedRandom(12345u);
    scene.state = state;
    scene.specialWeapon = 0;
    scene.battlePosition = vector3<float>{0.0f, 0.0f, radius};
    scene.originPosition = Lifted(vector3<float>{-4.0f, 0.0f, radius}, radius);
    scene.globeRadius = radius;
    scene.progress = 0.0f;
    scene.startTime = 0;
    // With startTime 0, progress is the clock times this value: 3150 ms gives 0.45. It has to stay
    // the inverse of duration below.
    scene.invDuration = 1.0f / 7000.0f;
    scene.duration = 7000.0f;
    scene.defenderHasAntiAircraft = true;
    scene.attackerStartPoints.assign(13, vector3<float>{});
    scene.attackerEndPoints.assign(13, vector3<float>{});
    scene.defenderStartPoints.assign(13, vector3<float>{});
    scene.defenderEndPoints.assign(13, vector3<float>{});
    for (int kind = 0; kind < 13; ++kind) {
        // Sets neighbouring paths 0.02 apart in y, from 0 for kind 0 to 0.24 for kind 12. The
        // offsets are added before Lifted, so each point still ends at its exact height.
        const float k = 0.02f * static_cast<float>(kind);
        scene.attackerStartPoints[kind] = Lifted(vector3<float>{-1.2f, k, radius}, radius * 1.06f);
        scene.attackerEndPoints[kind] = Lifted(vector3<float>{1.2f, k, radius}, radius * 1.06f);
        scene.defenderStartPoints[kind] = Lifted(vector3<float>{0.4f, 0.3f + k, radius}, radius * 1.07f);
        scene.defenderEndPoints[kind] = Lifted(vector3<float>{-0.4f, 0.3f + k, radius}, radius * 1.07f);
    }
    // Ship anchors at the surface, the two fleets facing each other.
    scene.attackerStartPoints[5] = Lifted(vector3<float>{-0.12f, 0.0f, radius}, radius * 0.99903f);
    // Has to follow the loop above, which also writes index 5 and would put the anchors back at
    // flight height. The end points of index 5 keep the loop's values.
    scene.defenderStartPoints[5] = Lifted(vector3<float>{0.12f, 0.0f, radius}, radius * 0.99903f);
    // Runs on through all maps of both sides instead of restarting, so no unit id occurs twice in
    // the scene.
    int unitId = 1;
    // Fills one map with a formation. The kind is set before IsShip and IsVWeapon are asked, and
    // the points, height mode and roll step before BuildActorPath is called with the actor.
    const auto fill = [&](CMANBattleScene::TActorMap& map, int kind, bool attacker) {
        for (int slot = 0; slot < CMANBattleScene::kFormationSlots; ++slot) {
            TBattleSceneActor* actor = scene.NewActor();
            actor->kind = kind;
            actor->nation = attacker ? 0 : 1;
            actor->unitId = unitId;
            const bool ship = actor->IsShip();
            const float side = attacker ? -1.0f : 1.0f;
            // Six slots to a column: slot 16 has row 4 and column 2, giving offsets of 0.12 and
            // 0.06. Seventeen slots make two full columns and one of five.
            const float row = 0.03f * static_cast<float>(slot % 6);
            const float column = 0.03f * static_cast<float>(slot / 6);
            const float height = ship ? radius * 0.99903f : radius * (kind == TBattleSceneActor::kFighter ? 1.07f : 1.06f);
            // Before lifting, each aircraft crosses 1.6 in x whatever its row, so the formation
            // keeps its spacing. An attacker in slot 1 goes from x = -0.83 to +0.77, and a
            // defender there from +0.83 to -0.77.
            actor->startPoint = Lifted(vector3<float>{side * (0.8f + row), column - 0.05f, radius}, height);
            actor->endPoint = Lifted(vector3<float>{-side * (0.8f - row), column - 0.05f, radius}, height);
            if (ship) {
                // Replaces the flight points just set: ships stand still, with start and end
                // equal, near the battle point and on their own side of it.
                actor->startPoint = Lifted(vector3<float>{side * (0.1f + row), column, radius}, height);
                actor->endPoint = actor->startPoint;
                actor->heightMode = -1;
                actor->rollStep = 0.0f;
            } else {
                // Goes with the height chosen above: 2 for fighters at 1.07 radii, 1 for the other
                // aircraft at 1.06.
                actor->heightMode = kind == TBattleSceneActor::kFighter ? 2 : 1;
            }
            if (actor->IsVWeapon()) {
                actor->rollStep = 0.0f;
                actor->deathFraction = 0.0f;
            } else {
                // Slots 0, 3, 6, 9, 12 and 15 get 0.30, 0.42, 0.54, 0.34, 0.46 and 0.58. At
                // progress 0.45 slots 0, 3 and 9 are thus past their moment, while 6, 12 and 15
                // are still to come. The value 10 lies far beyond the progress these benchmarks
                // reach.
                actor->deathFraction = slot % 3 == 0 ? 0.3f + 0.04f * static_cast<float>(slot % 8) : 10.0f;
            }
            actor->targetPoint = scene.battlePosition;
            actor->position = actor->startPoint;
            actor->modelInstance = modelOf(kind, actor->nation);
            scene.BuildActorPath(*actor, true);
            // The key equals the unitId stored in the actor, since the counter moves on only here.
            // A repeated key would make emplace leave the new actor out of the map.
            map.emplace(unitId++, actor);
        }
    };
    for (int m = 0; m < CMANBattleScene::kAttackerMaps; ++m) fill(scene.attackerMaps[m], kAttackerKinds[m], true);
    for (int m = 0; m < CMANBattleScene::kDefenderMaps; ++m) fill(scene.defenderMaps[m], kDefenderKinds[m], false);
    // Must match the nation numbers that fill gives the actors: 0 for attackers, 1 for defenders.
    scene.attackerNations = {0};
    scene.defenderNations = {1};
}

}  // namespace scenebench
