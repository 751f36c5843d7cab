// Stand-ins for the units, the path manager and the AI model a formation talks to. The units are
// records reached through distinct addresses that the formation never dereferences.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Rts/Ai/FormationServices.h"

namespace formationtest {

// The fields are plain data: the getters of FakeUnits read them and its setters write them, so a
// test arranges a unit beforehand and inspects it afterwards. Stance and level start at -1, which
// tells a value that was never set from one set to 0.
struct FakeUnit {
    int type = 0;
    float width = 1.0f, length = 1.0f;
    int footprint = 1;
    float speed = 1.0f, range = 10.0f;
    vector3<float> pos{};
    bool active = true, counts = true, enemy = false, autonomous = true, selected = false;
    float progress = 0.0f;
    int stance = -1, level = -1, groupsLeft = 0;
    IRTSFormation* formation = nullptr;
    vector3<float> offset{};
    // How far its weapons reach (0: unarmed) and how far the nearest enemy it sees stands (-1: none).
    float reach = 0.0f, enemyAt = -1.0f;
    // Appended to and never cleared here, so the orders stand in the sequence in which they were
    // given.
    std::vector<AI::Order> orders{};
};

class FakeUnits : public AI::IFormationUnits {
public:
    // The constructor registers this object and the destructor registers null, not whatever was
    // installed before. Keep one instance alive at a time: the end of either of two would leave
    // the service empty for the other.
    FakeUnits() { AI::FormationServices::InstallUnits(this); }
    ~FakeUnits() override { AI::FormationServices::InstallUnits(nullptr); }
    // Stores a copy, so later changes to the caller's record have no effect; reach the stored one
    // through Of. Each record has its own heap allocation, so the returned address stays valid
    // when the vector grows, until this object is destroyed.
    C_RTSTerrainUnit* Add(const FakeUnit& unit) {
        m_units.push_back(std::make_unique<FakeUnit>(unit));
        return reinterpret_cast<C_RTSTerrainUnit*>(m_units.back().get());
    }
    // Undoes the cast made in Add, so it may be given nothing but pointers that Add returned. The
    // records are created non-const, which makes it legal to drop the const here.
    static FakeUnit& Of(const C_RTSTerrainUnit* unit) {
        return *reinterpret_cast<FakeUnit*>(const_cast<C_RTSTerrainUnit*>(unit));
    }
    std::int32_t GetType(const C_RTSTerrainUnit* u) const override { return Of(u).type; }
    float GetWidth(const C_RTSTerrainUnit* u) const override { return Of(u).width; }
    float GetLength(const C_RTSTerrainUnit* u) const override { return Of(u).length; }
    std::int32_t GetFootprint(const C_RTSTerrainUnit* u) const override { return Of(u).footprint; }
    float GetMaxSpeed(const C_RTSTerrainUnit* u) const override { return Of(u).speed; }
    float GetEngageRange(const C_RTSTerrainUnit* u) const override { return Of(u).range; }
    vector3<float> GetPos(const C_RTSTerrainUnit* u) const override { return Of(u).pos; }
    bool CountsForSpeed(const C_RTSTerrainUnit* u) const override { return Of(u).counts; }
    bool RefreshActive(C_RTSTerrainUnit* u) override { return Of(u).active; }
    bool IsActive(const C_RTSTerrainUnit* u) const override { return Of(u).active; }
    float GetPathProgress(const C_RTSTerrainUnit* u) const override { return Of(u).progress; }
    bool HasEnemyInRange(const C_RTSTerrainUnit* u) const override { return Of(u).enemy; }
    float GetWeaponReach(const C_RTSTerrainUnit* u) const override { return Of(u).reach; }
    // Both the asked distance and the unit's own reach must cover the enemy. With enemyAt 8 and
    // f.reach 10, asking for 12 gives true and asking for 5 gives false; with enemyAt 12 even
    // asking for 20 gives false. The enemy flag plays no part.
    bool HasEnemyWithin(const C_RTSTerrainUnit* u, float reach) const override {
        const FakeUnit& f = Of(u);
        return f.enemyAt >= 0.0f && f.enemyAt <= reach && f.enemyAt <= f.reach;
    }
    void SetSlotOffset(C_RTSTerrainUnit* u, const vector3<float>& o) override { Of(u).offset = o; }
    vector3<float> GetSlotOffset(const C_RTSTerrainUnit* u) const override { return Of(u).offset; }
    void SetFormation(C_RTSTerrainUnit* u, IRTSFormation* f, std::int32_t level) override {
        Of(u).formation = f;
        Of(u).level = level;
    }
    void LeaveAllGroups(C_RTSTerrainUnit* u) override { ++Of(u).groupsLeft; }
    void SetOrder(C_RTSTerrainUnit* u, const AI::Order& order) override { Of(u).orders.push_back(order); }
    void SetAutonomous(C_RTSTerrainUnit* u, bool a) override { Of(u).autonomous = a; }
    // Sets true whatever the value was before SetAutonomous; no earlier state is remembered.
    void RestoreAutonomous(C_RTSTerrainUnit* u) override { Of(u).autonomous = true; }
    void SetStance(C_RTSTerrainUnit* u, std::int32_t s) override { Of(u).stance = s; }
    void Deselect(C_RTSTerrainUnit* u) override { Of(u).selected = false; }

private:
    std::vector<std::unique_ptr<FakeUnit>> m_units;
};

// Answers one path and records the requests.
class RecordingPaths : public AI::IFormationPaths {
public:
    RecordingPaths() { AI::FormationServices::InstallPaths(this); }
    ~RecordingPaths() override { AI::FormationServices::InstallPaths(nullptr); }
    bool FindPath(T_MpPto start, T_MpPto goal, const vector3<float>&, std::int32_t footprint,
                  std::vector<T_MpPto>* cells) override {
        // Noted before the answer is chosen, so refused requests are recorded too. Both lists grow
        // together: entry i of each belongs to the same call.
        requests.push_back({start, goal});
        footprints.push_back(footprint);
        // An empty answer stands for no path, and the caller's cells are left as they were.
        if (answer.empty()) return false;
        *cells = answer;
        return true;
    }
    bool IsAreaPassable(T_MpPto, std::int32_t) const override { return true; }
    bool FindNearestPassableCell(T_MpPto cell, std::int32_t, std::int32_t, T_MpPto* out) const override {
        *out = cell;
        return true;
    }
    std::vector<T_MpPto> answer;
    std::vector<std::pair<T_MpPto, T_MpPto>> requests;
    std::vector<int> footprints;
};

class RecordingModel : public AI::IFormationModel {
public:
    void AddOrder(const AI::Order& order) override { orders.push_back(order); }
    void Init() override { ++inits; }
    void PostEvent(const AI::Event& event) override { events.push_back(event); }
    void Update() override { ++updates; }
    // Setting goal is not enough: null is returned until hasGoal is true as well. The pointer
    // leads into this model and dies with it.
    const AI::Goal* GetTopGoal() const override { return hasGoal ? &goal : nullptr; }
    std::vector<AI::Order> orders{};
    std::vector<AI::Event> events;
    int inits = 0, updates = 0;
    bool hasGoal = false;
    AI::Goal goal;
    // The newest model made by the factory, without ownership. It is not reset when that model is
    // destroyed, so read it only while the model's owner lives.
    static RecordingModel* last;
};
inline RecordingModel* RecordingModel::last = nullptr;

// Installs a maker of recording models for the test's lifetime.
struct RecordingModels {
    RecordingModels() {
        AI::FormationServices::InstallModelFactory([](AI::Formation*) -> std::unique_ptr<AI::IFormationModel> {
            // The raw address is taken before the unique_ptr leaves, since ownership passes to the
            // caller.
            auto model = std::make_unique<RecordingModel>();
            RecordingModel::last = model.get();
            return model;
        });
    }
    ~RecordingModels() { AI::FormationServices::InstallModelFactory(nullptr); }
};

}  // namespace formationtest
