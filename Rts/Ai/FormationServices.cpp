#include "Rts/Ai/FormationServices.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "Comun/FixedDataManager.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/AIModel.h"
#include "Rts/BattleUnits.h"
#include "Rts/TerrainUnit.h"
#include "Rts/UnitNetwork.h"

namespace AI {
namespace {

FormationConstants::Reader g_constantsReader = nullptr;

// The game's ground units. What a unit does not keep itself (its slot offset) is kept here.
class GroundUnits : public IFormationUnits {
public:
    std::int32_t GetType(const C_RTSTerrainUnit* unit) const override {
        const TF_RTSUnit* record = unit->GetRecord();
        return record ? record->idtipo : -1;
    }
    float GetWidth(const C_RTSTerrainUnit* unit) const override {
        const TF_RTSUnit* record = unit->GetRecord();
        return record ? record->dimx : 0.0f;
    }
    float GetLength(const C_RTSTerrainUnit* unit) const override {
        const TF_RTSUnit* record = unit->GetRecord();
        return record ? record->dimz : 0.0f;
    }
    std::int32_t GetFootprint(const C_RTSTerrainUnit* unit) const override {
        const TF_RTSUnit* record = unit->GetRecord();
        return record ? record->dimc : 1;
    }
    float GetMaxSpeed(const C_RTSTerrainUnit* unit) const override { return unit->GetMaxSpeed(); }
    float GetEngageRange(const C_RTSTerrainUnit* unit) const override { return unit->GetEngageRange(); }
    vector3<float> GetPos(const C_RTSTerrainUnit* unit) const override {
        vector3<float> p{};
        unit->GetPosition(&p.x, &p.y, &p.z);
        return p;
    }
    // A gun on its carrier and a soldier on a transport ride: their own speed does not count.
    bool CountsForSpeed(const C_RTSTerrainUnit* unit) const override {
        C_RTSTerrainUnit* any = const_cast<C_RTSTerrainUnit*>(unit);
        if (RTSCasts::GetStaticVehicleUnit(any) && unit->GetState() == 11) return false;
        if (RTSCasts::GetInfantryUnit(any) && unit->GetState() == 8) return false;
        return true;
    }
    bool RefreshActive(C_RTSTerrainUnit* unit) override { return unit->IsActiveFormationUnit(); }
    bool IsActive(const C_RTSTerrainUnit* unit) const override { return unit->IsActiveFormationUnit(); }
    float GetPathProgress(const C_RTSTerrainUnit* unit) const override { return unit->GetPathProgress(); }
    bool HasEnemyInRange(const C_RTSTerrainUnit* unit) const override {
        return HasEnemyWithin(unit, std::numeric_limits<float>::infinity());
    }
    float GetWeaponReach(const C_RTSTerrainUnit* unit) const override {
        float reach = 0.0f;
        for (int w = 0; w < unit->GetMEC().GetNumWeapons(); ++w) reach = std::max(reach, unit->GetWeaponMaxRange(w, nullptr));
        return reach;
    }
    // The enemies the unit sees stand as far as its sight: only one within a weapon's reach counts.
    bool HasEnemyWithin(const C_RTSTerrainUnit* unit, float reach) const override {
        const CRTSMultipleEnemysController& mec = unit->GetMEC();
        const int weapons = mec.GetNumWeapons();
        for (int e = 0; e < mec.GetNumEnemiesInRange(); ++e) {
            const CRTSMultipleEnemysController::MECenemyInRangeData* entry = mec.GetEnemyInRangeData(e);
            const CRTSBaseObject* enemy = entry ? entry->enemy.Get() : nullptr;
            if (!enemy || entry->distance > reach) continue;
            for (int w = 0; w < weapons; ++w)
                if (unit->GetWeaponMaxRange(w, enemy) >= entry->distance) return true;
        }
        return false;
    }
    void SetSlotOffset(C_RTSTerrainUnit* unit, const vector3<float>& offset) override { m_offsets[unit] = offset; }
    vector3<float> GetSlotOffset(const C_RTSTerrainUnit* unit) const override {
        auto found = m_offsets.find(unit);
        return found == m_offsets.end() ? vector3<float>{} : found->second;
    }
    void SetFormation(C_RTSTerrainUnit* unit, IRTSFormation* formation, std::int32_t level) override {
        unit->SetFormation(formation, level);
        if (formation == nullptr) m_offsets.erase(unit);
    }
    void LeaveAllGroups(C_RTSTerrainUnit* unit) override { unit->LeaveAllGroups(); }
    void SetOrder(C_RTSTerrainUnit* unit, const Order& order) override { unit->SetOrder(order); }
    // A network client's units take their goals from the server: a broken formation there does not
    // let them make their own.
    void SetAutonomous(C_RTSTerrainUnit* unit, bool autonomous) override {
        if (autonomous && RTSUnitNetwork::IsNetworkGame() && !RTSUnitNetwork::IsServer()) autonomous = false;
        if (UnitAIModel* model = unit->GetAIModel()) model->SetAutonomous(autonomous);
    }
    // Back to what the unit's own model gives it: a player's soldier leaving a formation waits
    // for his orders again. The least model has no default of its own and is left free.
    void RestoreAutonomous(C_RTSTerrainUnit* unit) override {
        const AIModel* model = dynamic_cast<const AIModel*>(unit->GetAIModel());
        SetAutonomous(unit, model ? model->GetDefaultAutonomous() : true);
    }
    void SetStance(C_RTSTerrainUnit* unit, std::int32_t stance) override {
        if (AIModel* model = dynamic_cast<AIModel*>(unit->GetAIModel())) model->SetStance(stance);
    }
    void Deselect(C_RTSTerrainUnit* unit) override {
        if (unit->IsSelected()) unit->Deselect();
    }
    bool PlaceAt(C_RTSTerrainUnit* unit, const vector3<float>& point, float heading) override {
        vector3<float> at = point;
        if (!unit->GetValidDest(&at)) return false;
        unit->StopMovement();
        unit->SetPosition(at, true);
        unit->SetHeading(heading);
        unit->StopMovement();
        return true;
    }

private:
    std::unordered_map<const C_RTSTerrainUnit*, vector3<float>> m_offsets;
};

// No path manager: no path, every area passable.
class NoPaths : public IFormationPaths {
public:
    bool FindPath(T_MpPto, T_MpPto, const vector3<float>&, std::int32_t, std::vector<T_MpPto>*) override {
        return false;
    }
    bool IsAreaPassable(T_MpPto, std::int32_t) const override { return true; }
    bool FindNearestPassableCell(T_MpPto cell, std::int32_t, std::int32_t, T_MpPto* out) const override {
        *out = cell;
        return true;
    }
};

GroundUnits g_groundUnits;
NoPaths g_noPaths;
IFormationUnits* g_units = nullptr;
IFormationPaths* g_paths = nullptr;
FormationServices::ModelFactory g_modelFactory = nullptr;

}  // namespace

void FormationConstants::Install(Reader reader) { g_constantsReader = reader; }

// Without a reader of its own a formation reads the battle AI's constants table.
FormationConstants::Values FormationConstants::Read() {
    if (g_constantsReader) return g_constantsReader();
    const T_RTSAIConstants& c = RTSAIConstants();
    return Values{c.MIN_ANGLE_FOR_FACING, c.ASSAULT_ANGLE, c.FORMATION_STATE_TIME_OUT_INTERVAL};
}

namespace FormationServices {
IFormationUnits* Units() { return g_units ? g_units : &g_groundUnits; }
IFormationPaths* Paths() { return g_paths ? g_paths : &g_noPaths; }
std::unique_ptr<IFormationModel> MakeModel(Formation* formation) {
    return g_modelFactory ? g_modelFactory(formation) : nullptr;
}
void InstallUnits(IFormationUnits* units) { g_units = units; }
void InstallPaths(IFormationPaths* paths) { g_paths = paths; }
void InstallModelFactory(ModelFactory factory) { g_modelFactory = factory; }
}  // namespace FormationServices

}  // namespace AI
