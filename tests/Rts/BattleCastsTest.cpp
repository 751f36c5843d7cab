// The battle object casts: units by class and type, scenario objects by scenario type, mines.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ObjectManagerTestSupport.h"
#include "Rts/Building.h"
#include "Rts/Bridges.h"
#include "Rts/ScenarioElements.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/Trenches.h"
#include "Rts/SupplyPoints.h"
#include "Rts/Mines.h"

namespace {

using objmantest::ObjectManagerFixture;

// Every cast, by name, answering whether it gave the object back.
std::vector<std::pair<std::string, std::function<bool(CRTSBaseObject*)>>> BattleCastsAll() {
    using namespace RTSCasts;
    // The casts return pointers to different classes, hence the auto parameter. Converting the
    // answer back to the base class lets it be compared with the object passed in; null means the
    // cast refused it.
    auto same = [](auto* answer, CRTSBaseObject* object) {
        return answer != nullptr && static_cast<CRTSBaseObject*>(answer) == object;
    };
    // Each entry captures by value because the functions are used after this one has returned.
    // Scenario and Mine are plain yes or no questions with no pointer to compare.
    return {
        {"Base", [=](CRTSBaseObject* o) { return same(GetBaseUnit(o), o); }},
        {"Infantry", [=](CRTSBaseObject* o) { return same(GetInfantryUnit(o), o); }},
        {"Vehicle", [=](CRTSBaseObject* o) { return same(GetVehicleUnit(o), o); }},
        {"Terrain", [=](CRTSBaseObject* o) { return same(GetTerrainUnit(o), o); }},
        {"Air", [=](CRTSBaseObject* o) { return same(GetAirUnit(o), o); }},
        {"Naval", [=](CRTSBaseObject* o) { return same(GetNavalUnit(o), o); }},
        {"Paratrooper", [=](CRTSBaseObject* o) { return same(GetParatrooperUnit(o), o); }},
        {"Gunner", [=](CRTSBaseObject* o) { return same(GetGunnerUnit(o), o); }},
        {"ServingGunner", [=](CRTSBaseObject* o) { return same(GetServingGunnerUnit(o), o); }},
        {"Driver", [=](CRTSBaseObject* o) { return same(GetDriverUnit(o), o); }},
        {"General", [=](CRTSBaseObject* o) { return same(GetGeneralUnit(o), o); }},
        {"Static", [=](CRTSBaseObject* o) { return same(GetStaticVehicleUnit(o), o); }},
        {"Transport", [=](CRTSBaseObject* o) { return same(GetTransportVehicleUnit(o), o); }},
        {"TransportOrSupply", [=](CRTSBaseObject* o) { return same(GetTransportOrSupplyVehicle(o), o); }},
        {"Crewed", [=](CRTSBaseObject* o) { return same(GetCrewedVehicleUnit(o), o); }},
        {"Scenario", [](CRTSBaseObject* o) { return IsScenarioObject(o); }},
        {"Building", [=](CRTSBaseObject* o) { return same(GetBuilding(o), o); }},
        {"Element", [=](CRTSBaseObject* o) { return same(GetScenarioElement(o), o); }},
        {"Trench", [=](CRTSBaseObject* o) { return same(GetTrench(o), o); }},
        {"Bridge", [=](CRTSBaseObject* o) { return same(GetBridge(o), o); }},
        {"Special", [=](CRTSBaseObject* o) { return same(GetSpecialControlObject(o), o); }},
        {"Mine", [](CRTSBaseObject* o) { return IsMine(o); }},
    };
}

// Running the whole list means a test checks refusals as well as acceptances: a cast that wrongly
// lets an object through adds a name and breaks the comparison. A new cast has to be added to the
// list to be covered.
std::set<std::string> BattleCastsPassed(CRTSBaseObject* object) {
    std::set<std::string> passed;
    for (const auto& [name, cast] : BattleCastsAll())
        if (cast(object)) passed.insert(name);
    return passed;
}

class BattleCastsTest : public ObjectManagerFixture {};

TEST_F(BattleCastsTest, UnitsPassTheCastsOfTheirClassAndType) {
    // Two pairs of rows show where a cast looks beyond the class. Models 223 and 224 share type
    // 23, but only 223 has the Gunner02 node, and so only it passes Crewed. Type 25 passes both
    // Transport and TransportOrSupply, while type 26 passes just the second.
    const struct {
        int model, unitClass, type;
        std::vector<std::string> nodes;
        std::set<std::string> passed;
    } cases[] = {
        {200, 0, 0, {}, {"Base", "Infantry", "Terrain"}},
        {204, 0, 4, {}, {"Base", "Infantry", "Terrain", "Paratrooper"}},
        {207, 0, 7, {}, {"Base", "Infantry", "Terrain", "Gunner"}},
        {209, 0, 9, {}, {"Base", "Infantry", "Terrain", "Driver"}},
        {211, 0, 11, {}, {"Base", "Infantry", "Terrain", "General"}},
        {216, 1, 16, {}, {"Base", "Vehicle", "Terrain", "Static"}},
        {218, 1, 18, {}, {"Base", "Vehicle", "Terrain", "Static"}},
        {220, 1, 20, {}, {"Base", "Vehicle", "Terrain", "Static"}},
        {223, 1, 23, {"Chasis", "Gunner02"}, {"Base", "Vehicle", "Terrain", "Crewed"}},
        {224, 1, 23, {"Chasis"}, {"Base", "Vehicle", "Terrain"}},
        {225, 1, 25, {}, {"Base", "Vehicle", "Terrain", "Transport", "TransportOrSupply"}},
        {226, 1, 26, {}, {"Base", "Vehicle", "Terrain", "TransportOrSupply"}},
        {230, 2, 30, {}, {"Base", "Air"}},
        {232, 4, 32, {}, {"Base", "Naval"}},
    };
    for (const auto& c : cases) {
        // The model has to be registered with its class, type and nodes before a unit can be made
        // from it.
        AddUnit(c.model, 1, c.unitClass, c.type, c.nodes);
        T_NewUnitInfo info;
        info.armyId = 0;
        info.model = c.model;
        // Each model gets its own spot along x, so units from earlier rows, which stay in the
        // manager, are not in the way: model 200 stands at 10.5 and model 232 at 42.5.
        info.position = {10.5f + static_cast<float>(c.model - 200), 0.0f, 10.5f};
        const int id = manager->NewUnit(info);
        // The id is used to look the unit up below, so a failed creation has to end the test here.
        ASSERT_GE(id, 0) << c.model;
        EXPECT_EQ(BattleCastsPassed(manager->GetUnit(id)), c.passed) << c.model;
        // The unit's own answer must agree with the Terrain cast. It is false only for the air and
        // naval rows, 230 and 232.
        EXPECT_EQ(manager->GetUnit(id)->IsTerrainUnit(), c.passed.count("Terrain") == 1) << c.model;
    }
}

TEST_F(BattleCastsTest, OnlyAServingGunnerPassesTheServingCast) {
    C_RTSGunnerUnit gunner;
    gunner.SetUnitType(UNIT_TYPE_GUNNER);
    // The right type alone is not enough; the gunner must also be serving.
    EXPECT_EQ(RTSCasts::GetServingGunnerUnit(&gunner), nullptr);
    gunner.SetCrewState(C_RTSGunnerUnit::kCrewServing);
    EXPECT_EQ(RTSCasts::GetServingGunnerUnit(&gunner), &gunner);
    // The crew state is still serving here, so the refusal can come only from the changed type.
    gunner.SetUnitType(UNIT_TYPE_DRIVER);
    EXPECT_EQ(RTSCasts::GetServingGunnerUnit(&gunner), nullptr) << "the type decides";
}

// These objects are built directly, with no manager behind them. None of them passes Base, which
// is for units. A trench or bridge counts as an element too, a supply point passes the cast for
// special control objects, and a tree is a scenario object and nothing more. The null row requires
// every cast to accept a null pointer and refuse it.
TEST_F(BattleCastsTest, ScenarioObjectsAndMinesPassTheCastsOfTheirType) {
    C_RTSBuilding building;
    C_RTSScenarioElement element;
    CRTSTrench trench(0);
    CRTSBridge bridge;
    C_RTSTree tree;
    C_RTSSpecialControlObject special;
    C_RTSSupplyPoint supply;
    CRTSMine mine;
    const std::pair<CRTSBaseObject*, std::set<std::string>> cases[] = {
        {&building, {"Scenario", "Building"}},
        {&element, {"Scenario", "Element"}},
        {&trench, {"Scenario", "Element", "Trench"}},
        {&bridge, {"Scenario", "Element", "Bridge"}},
        {&tree, {"Scenario"}},
        {&special, {"Scenario", "Special"}},
        {&supply, {"Scenario", "Special"}},
        {&mine, {"Mine"}},
        {nullptr, {}},
    };
    // The null row has no type to print, so -99 stands in for it in the failure message.
    for (const auto& [object, passed] : cases)
        EXPECT_EQ(BattleCastsPassed(object), passed) << (object ? object->GetScenarioType() : -99);
}

}  // namespace
