// A battle army: one side's faction, its fighting side, its units (by id), heroes, allies and
// enemies, and the battle modifiers it took from its faction.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Vector.h"

class C_RTSBaseUnit;

class RTSArmy {
public:
    static constexpr int kModifiers = 8;

    RTSArmy() = default;
    // Army id (the faction id) and its number of group slots.
    void Init(int armyId, int groupSlots);
    int GetId() const { return m_id; }
    int GetFaction() const { return m_id; }
    int GetGroupSlots() const { return m_groupSlots; }
    void SetFightingSide(int side) { m_fightingSide = side; }
    int GetFightingSide() const { return m_fightingSide; }
    void SetModifier(int index, float value);
    float GetModifier(int index) const;

    // Units by id, in the order they joined; a unit joins once.
    void AddUnit(C_RTSBaseUnit* unit);
    void RemoveUnit(int unitId);
    const std::vector<int>& GetUnits() const { return m_units; }
    void AddHero(C_RTSBaseUnit* unit);
    const std::vector<int>& GetHeroes() const { return m_heroes; }

    void AddAlly(RTSArmy* army);
    void AddEnemy(RTSArmy* army);
    bool IsAlly(int armyId) const;
    bool IsEnemy(int armyId) const;
    const std::vector<int>& GetAllies() const { return m_allies; }
    const std::vector<int>& GetEnemies() const { return m_enemies; }

    // Where the army stands on the battle map (its aircraft's base lies there).
    void SetPosition(const vector3<float>& position) { m_position = position; }
    const vector3<float>& GetPosition() const { return m_position; }

    // The army's strength: the experience-scaled strength of its living units (looked up by id).
    float GetStrength() const;
    // Living units on the map.
    int CountLivingUnits() const;
    // The per-frame step.
    void Control(std::uint32_t elapsedMs);

private:
    int m_id = -1;
    int m_groupSlots = 0;
    int m_fightingSide = 0;
    float m_modifiers[kModifiers] = {1, 1, 1, 1, 1, 1, 1, 1};
    std::vector<int> m_units;
    std::vector<int> m_heroes;
    std::vector<int> m_allies;
    std::vector<int> m_enemies;
    vector3<float> m_position{};
};
