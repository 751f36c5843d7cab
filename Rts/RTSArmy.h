// A battle army: one side's nation, its fighting side, its units by class, its generals, allies
// and enemies, the compound-group slots its formations live in, its flag, the point its aircraft
// come from, its AI model and the battle factors it took from its nation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/UnitHandle.h"
#include "Serialization/Descriptor.h"

class CRTSBaseObject;
class C_RTSAirUnit;
class C_RTSBaseUnit;
class CTexture;
class IRTSGroupFormation;
class RTSCompoundGroup;
class RTSUnitGroup;
namespace AI {
class FormationLayout;
struct Order;
class UnitAIModel;
}  // namespace AI

// Usable for armies, groups and the world state: not destroyed, and not a paratrooper still
// carried by its aircraft.
bool IsActiveUnit(const C_RTSBaseUnit* unit);

class RTSArmy : public CSerializable<RTSArmy> {
public:
    static constexpr int kModifiers = 8;
    static constexpr int kNations = 8;
    static constexpr int kGenericNation = 7;
    static constexpr int kNoNation = 8;
    static constexpr int kDefaultSlots = 9;
    static constexpr int kFlagPackSlot = 10;

    // One group of aircraft of the same model while an air order is handed out.
    struct AirSquadron {
        std::int32_t index = 0;
        const void* modelKey = nullptr;
        float length = 0.0f;
        float width = 0.0f;
        std::int32_t count = 0;
        C_RTSAirUnit* leader = nullptr;
        vector3<float> forward{};
        vector3<float> side{};
    };

    // The army's AI model maker the battle AI installs; null puts back none (no model).
    using AIModelFactory = std::unique_ptr<AI::UnitAIModel> (*)(RTSArmy* army);
    static void SetAIModelFactory(AIModelFactory factory);
    static const char* GetFlagTexturePath(int nation);
    static std::uint32_t GetFlagColourOf(int nation);

    RTSArmy();
    RTSArmy(const RTSArmy&) = delete;
    RTSArmy& operator=(const RTSArmy&) = delete;
    // Deletes the AI model and the compound groups; units and generals are not touched.
    ~RTSArmy();

    // The nation (0..7; anything else is taken as 7 with a log line) and its number of group
    // slots; loads the flag and makes the AI model.
    void Init(int nation, int slotCount);
    // The army id: the nation it was created for.
    int GetId() const { return m_id; }
    int GetFaction() const { return m_id; }
    int GetNationId() const { return m_nation; }
    int GetGroupSlots() const { return static_cast<int>(m_slots.size()); }
    void SetFightingSide(int side) { m_fightingSide = side; }
    int GetFightingSide() const { return m_fightingSide; }
    void SetModifier(int index, float value);
    float GetModifier(int index) const;
    CTexture* GetFlagTexture() const { return m_flagTexture; }
    std::uint32_t GetFlagColour() const { return m_flagColour; }
    AI::UnitAIModel* GetAIModel() const { return m_aiModel.get(); }

    // ---- Relations
    bool IsEnemy(const CRTSBaseObject* unit) const;
    bool IsAllied(const CRTSBaseObject* unit) const;
    bool IsEnemyArmy(const RTSArmy* army) const;
    bool IsAlliedArmy(const RTSArmy* army) const;
    void AddAlliedNation(int nation) { m_allies.push_back(nation); }
    void AddEnemyNation(int nation) { m_enemies.push_back(nation); }
    // By army: each id once, never this army.
    void AddAlly(RTSArmy* army);
    void AddEnemy(RTSArmy* army);
    // By army id (its own id is no ally here).
    bool IsAlly(int armyId) const;
    bool IsEnemy(int armyId) const;
    const std::vector<int>& GetAllies() const { return m_allies; }
    const std::vector<int>& GetEnemies() const { return m_enemies; }

    // ---- Control
    bool IsLocalPlayerArmy() const;
    // A human plays the side: every army in a network battle, the nations connected players hold
    // in a network campaign battle, the local player's army alone otherwise.
    bool IsPC() const;

    // ---- Units
    // The unit learns its army and joins the list of its class once (crews never; a general also
    // joins the generals). Every unit that came is also kept by id in the order it came.
    void AddUnit(C_RTSBaseUnit* unit);
    bool HasUnit(const C_RTSBaseUnit* unit) const;
    // The unit left the battle: it leaves every list.
    void RemoveUnit(int unitId);
    const std::vector<int>& GetUnits() const { return m_units; }
    const std::vector<RTSUnitHandle>& GetInfantryUnits() const { return m_infantry; }
    const std::vector<RTSUnitHandle>& GetVehicleUnits() const { return m_vehicles; }
    const std::vector<RTSUnitHandle>& GetAirUnits() const { return m_air; }
    const std::vector<RTSUnitHandle>& GetNavalUnits() const { return m_naval; }
    int GetUnitCount() const;
    int GetTerrainUnitCount() const;
    int GetAliveTerrainUnitCount() const;
    int GetGeneralsUnitCount() const;
    bool HaveAvailableAirUnits(int type) const;
    bool HaveAvailableNavalUnits(int type) const;
    int CountAvailableAirUnits(int type) const;
    int CountAirUnitsOffMap(int type) const;
    int CountAvailableNavalUnits(int type) const;
    float GetTerrainPotential() const;
    float GetAirPotential() const;
    float GetAirPotentialInMap() const;
    void AddHero(C_RTSBaseUnit* unit);
    const std::vector<int>& GetHeroes() const { return m_heroes; }

    // ---- Generals
    // True when appended (or the list was empty); false when already listed.
    bool AddGeneral(C_RTSBaseUnit* general);
    bool RemoveGeneral(const C_RTSBaseUnit* general);
    const std::vector<RTSUnitHandle>& GetGenerals() const { return m_generals; }

    // ---- Positions
    // Where the army started on the battle map (its aircraft's base lies there).
    void SetPosition(const vector3<float>& position) { m_position = position; }
    const vector3<float>& GetPosition() const { return m_position; }
    // The point outside the map, beyond the start position, where its aircraft enter.
    void SetOffMapPoint(const vector3<float>& start);
    const vector3<float>& GetOffMapPoint() const { return m_offMapPoint; }
    const vector3<float>& GetCentre() const { return m_centre; }

    // ---- Compound-group slots
    // A formation of the type for the units (two at least) in a new compound group in the slot
    // (-1: the first free one, appended when none is free); null, changing nothing, otherwise.
    IRTSGroupFormation* CreateFormation(int type, const vector3<float>& position, const vector3<float>& direction,
                                        const RTSUnitGroup* units, int slot);
    // The same for a formation rebuilt from stored levels: made empty for the slot and the army,
    // then given the levels. The formation (sharing its member group's ownership), or null.
    std::shared_ptr<IRTSGroupFormation> CreateFormationFromLevels(AI::FormationLayout& levels, int slot);
    RTSCompoundGroup* GetCompoundGroup(int index) const;
    int GetCompoundGroupCount() const;
    int GetCompoundGroupId(const RTSCompoundGroup* group) const;
    void DeleteCompoundGroup(int index);
    void MoveCompoundGroup(int from, int to);
    // Owned from now on.
    void SetCompoundGroup(RTSCompoundGroup* group, int index);
    void PlaceCompoundGroup(RTSCompoundGroup* group);
    int FindSlot(const RTSCompoundGroup* entry, bool append);
    bool IsInCompoundGroup(const IRTSGroupFormation* formation) const;
    // The member group under which the first compound group holding the formation keeps it.
    std::shared_ptr<RTSCompoundGroup> FindFormationMember(const IRTSGroupFormation* formation) const;
    void DetachFormation(const IRTSGroupFormation* formation);
    IRTSGroupFormation* FindFormationWithTacticalID(int id) const;
    bool AreAllFormationsWaiting() const;

    // ---- Air orders
    // The order to every free aircraft of the type, squadron by squadron, placed off the map.
    void SendOrderToAirUnits(const AI::Order& order, int unitType);

    // ---- Per frame: groups update, empty ones go, then the AI model while the battle runs.
    void Control(std::uint32_t elapsedMs);

    // The old aggregate queries: experience-scaled strength and number of the living units.
    float GetStrength() const;
    int CountLivingUnits() const;

private:
    struct BomberTargets;
    void SendOrderToAirUnit(C_RTSAirUnit* aircraft, const AI::Order& order, int unitType, AirSquadron& squadron,
                            BomberTargets& targets);
    void ReleaseFlag();
    // A new compound group in slot id (the slot's old group deleted) holding the formed member.
    void PlaceFormedMember(int id, const std::shared_ptr<RTSCompoundGroup>& member);
    bool ShouldRunAI() const;

    int m_id = -1;
    int m_nation = kNoNation;
    std::vector<RTSCompoundGroup*> m_slots;
    std::vector<RTSUnitHandle> m_infantry;
    std::vector<RTSUnitHandle> m_vehicles;
    std::vector<RTSUnitHandle> m_air;
    std::vector<RTSUnitHandle> m_naval;
    std::vector<int> m_enemies;
    std::vector<int> m_allies;
    vector3<float> m_centre{};
    std::unique_ptr<AI::UnitAIModel> m_aiModel;
    vector3<float> m_offMapPoint{};
    CTexture* m_flagTexture = nullptr;
    std::uint32_t m_flagColour = 0;
    std::vector<RTSUnitHandle> m_generals;
    int m_fightingSide = 0;
    float m_modifiers[kModifiers] = {1, 1, 1, 1, 1, 1, 1, 1};

    std::vector<int> m_units;
    std::vector<int> m_heroes;
    vector3<float> m_position{};
};

ZR_DECLARE_CLASS_DESCRIPTION(RTSArmy);
