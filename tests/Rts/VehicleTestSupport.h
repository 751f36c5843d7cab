// Vehicles for the vehicle tests: model files with named dummies at given places, unit table rows,
// and vehicles made through the object manager as the battle makes them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ObjectManagerTestSupport.h"
#include "Services/Log.h"
#include "TestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"

namespace vehicletest {

// A dummy of a vehicle model: a name at a place, with a box when hi differs from lo.
struct VehicleTestNode {
    std::string name;
    vector3<float> at{};
    vector3<float> lo{}, hi{};
};

inline std::string VehicleTestModelBytes(const std::string& rootName, const std::vector<VehicleTestNode>& nodes) {
    objmantest::ObjmanNode root{rootName, {}, {}, {{"Body", {-1.0f, 0.0f, -2.0f}, {1.0f, 1.5f, 2.0f}, {}}}};
    for (const VehicleTestNode& n : nodes) root.children.push_back({n.name, n.lo, n.hi, {}});
    std::unique_ptr<CDynamicObject> object = objmantest::ObjmanBuild(root, 5);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        T_AffineParts parts;
        parts.t = nodes[i].at;
        object->GetChild(static_cast<std::uint32_t>(i + 1))->SetAffineParts(parts);
    }
    CModelWriter writer(411);
    writer.AddObject(*object);
    return writer.GetBytes();
}

// A wheeled truck: pairs of wheels of radius 0.5 from the front back, driver and passenger seats.
inline std::vector<VehicleTestNode> VehicleTestTruckNodes(int pairs) {
    std::vector<VehicleTestNode> nodes;
    for (int i = 0; i < pairs; ++i) {
        const float z = 1.5f - 3.0f * static_cast<float>(i) / std::max(1, pairs - 1);
        nodes.push_back({"RuedaIzq" + std::to_string(i), {-1.0f, 0.5f, z}, {-0.2f, -0.5f, -0.5f}, {0.2f, 0.5f, 0.5f}});
        nodes.push_back({"RuedaDch" + std::to_string(i), {1.0f, 0.5f, z}, {-0.2f, -0.5f, -0.5f}, {0.2f, 0.5f, 0.5f}});
    }
    nodes.push_back({"Chasis", {0.0f, 0.8f, 0.0f}});
    nodes.push_back({"Driver00", {-0.5f, 1.2f, 1.0f}});
    nodes.push_back({"Co-Driver00", {0.5f, 1.2f, 1.0f}});
    nodes.push_back({"Passenger00", {0.0f, 1.2f, -1.0f}});
    return nodes;
}

// A tracked tank: the four track ends, both tracks, a turret.
inline std::vector<VehicleTestNode> VehicleTestTankNodes() {
    return {{"Chasis", {0.0f, 0.8f, 0.0f}},
            {"Torreta", {0.0f, 1.6f, 0.0f}},
            {"CadenaIzq", {-1.2f, 0.4f, 0.0f}, {-0.3f, -0.4f, -2.5f}, {0.3f, 0.4f, 2.5f}},
            {"CadenaDch", {1.2f, 0.4f, 0.0f}, {-0.3f, -0.4f, -2.5f}, {0.3f, 0.4f, 2.5f}},
            {"IniCadIzq", {-1.2f, 0.0f, 2.5f}},
            {"FinCadIzq", {-1.2f, 0.0f, -2.5f}},
            {"IniCadDch", {1.2f, 0.0f, 2.5f}},
            {"FinCadDch", {1.2f, 0.0f, -2.5f}},
            {"Commander00", {0.0f, 2.0f, 0.0f}},
            {"Escotilla00", {0.0f, 1.9f, 0.2f}}};
}

// The process log into a file of the fixture's folder, read back by the test (the working folder
// stays where the game folder is).
class VehicleTestLog {
public:
    explicit VehicleTestLog(const std::filesystem::path& file) : m_file(file) {
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName(m_file.string());
        log->Open(LOG_LEVEL_NORMAL);
    }
    ~VehicleTestLog() { C_Log::GetInstancePtr()->Close(); }
    std::size_t Count(const std::string& needle) const {
        const std::string text = testsupport::ReadFile(m_file);
        std::size_t count = 0;
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
        return count;
    }

private:
    std::filesystem::path m_file;
};

// A vehicle given a fixed path of cells, as the path finder would hand it over.
class VehicleDriveProbe : public C_RTSVehicleUnit {
public:
    void FollowCells(const std::vector<T_MpPto>& cells) { AdoptPath(cells); }
    float Remaining() const { return GetRemainingPathLength(); }
    float TargetSpeed() const { return m_velocity.x; }
    // The height the hull settles to, as the ground it last followed gave it.
    void SetHullTargetHeight(float height) { targetHeight = height; }
};

class VehicleFixture : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        manager->SetPlayerArmy(0);
    }
    void TearDown() override {
        AI::SetUnitAIModelFactory(nullptr);
        objmantest::ObjectManagerFixture::TearDown();
    }
    // A vehicle row of the unit table and its model file.
    TF_RTSUnit* AddVehicleType(int model, int type, const std::vector<VehicleTestNode>& nodes, int wheelPairs = 0) {
        TF_RTSUnit* record = AddUnit(model, 0, UNIT_CLASS_VEHICLE, type, {}, false);
        record->velmax = 36.0f;  // 10 m/s
        record->dimy = 2.0f;
        record->dimz = 5.0f;
        record->sdimx = 2.4f;
        record->sdimz = 5.0f;
        record->nruedas = wheelPairs;
        std::string path = modelmasters::UnitFile(model, "", 0);
        for (char& c : path)
            if (c == '\\') c = '/';
        Write(path, VehicleTestModelBytes("unit" + std::to_string(model), nodes));
        return record;
    }
    // A probe of the model outside the manager's list (the test steps it), with the manager's
    // master model.
    std::unique_ptr<VehicleDriveProbe> NewProbe(int model, float x, float z, float heading = 0.0f, int id = 900) {
        if (!manager->LoadUnitMaster(model)) return nullptr;
        auto probe = std::make_unique<VehicleDriveProbe>();
        T_UnitInitValues values;
        values.heading = heading;
        const vector3<float> at{x, C_Mapa::GetInstancePtr()->GetTerrainHeight(x, z), z};
        if (!probe->Init(id, model, CFixedDataManager::GetInstancePtr()->GetUnitData(model), at, values,
                         manager->GetUnitMaster(model)->model))
            return nullptr;
        return probe;
    }
    C_RTSVehicleUnit* NewVehicle(int model, float x, float z, float heading = 0.0f, int army = 0) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.position = {x, 0.0f, z};
        info.values.heading = heading;
        info.snapToCell = false;
        return RTSCasts::GetVehicleUnit(manager->GetUnit(manager->NewUnit(info)));
    }
};

}  // namespace vehicletest
