// Campaign units: potential, life, experience and morale rules, unit types and model numbers,
// transport of armies, workshop state and upgrades, the kinds made per table entry, the model
// host calls (a recording host), the unit id bounds and the saved layout's byte-exact round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "Comun/AffineParts.h"
#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Manager/MANUnit.h"
#include "TerritoryWorldSupport.h"

namespace {

using territoryworld::Decode;
using territoryworld::Encode;

// Keeps instances as plain transforms and records what was asked of it.
class RecordingModelHost : public IMANModelHost {
public:
    // Starts at the origin with unit scale, hidden and opaque, so a test can tell a value the unit
    // set from one it never touched.
    struct Instance {
        vector3<float> position{};
        _TQUATERNION rotation{};
        vector3<float> scale{1.0f, 1.0f, 1.0f};
        bool visible = false;
        float alpha = 1.0f;
    };

    // Answers from the set a test fills, so the choice between model file variants can be checked
    // without any files on disk.
    bool FileExists(const std::string& path) const override { return existing.count(path) != 0; }
    bool UseLowResolutionTextures() const override { return lowResolution; }
    int GetTextureReduction() const override { return reduction; }
    // Keeps the history as well as the current level, because a caller that changes the level and
    // puts it back would otherwise leave no trace.
    void SetTextureReduction(int levels) override {
        reduction = levels;
        reductions.push_back(levels);
    }
    // Nation, pack, draw and advisor calls share one list, so their order relative to each other
    // can be compared.
    void SelectNationTextures(int nation) override { calls.push_back("nation " + std::to_string(nation)); }
    void OpenUnitModelPack() override { calls.push_back("open pack"); }
    void CloseUnitModelPack() override { calls.push_back("close pack"); }
    // The handle is the index into the instance list. That list only grows, so a reloaded model
    // gets a new number even after the old one was deleted. The request is recorded before the
    // failure check, so refused loads show up too.
    int LoadModel(const std::string& file, const std::string& textures, int mode) override {
        loads.push_back(file + "|" + textures + "|" + std::to_string(mode));
        if (failLoads) return -1;
        instances.push_back(Instance{});
        live.insert(static_cast<int>(instances.size()) - 1);
        return static_cast<int>(instances.size()) - 1;
    }
    bool HasInstance(int instance) const override { return live.count(instance) != 0; }
    // Only the live set shrinks; the transform stays in the list. HasInstance turns false while
    // the other handles keep their indexes.
    void DeleteInstance(int instance) override {
        deleted.push_back(instance);
        live.erase(instance);
    }
    // The bounds-checked access throws for -1 or an unknown handle, so a unit that moves a model
    // it does not have fails the test instead of passing quietly.
    void SetPosition(int i, const vector3<float>& p) override { instances.at(static_cast<std::size_t>(i)).position = p; }
    void SetRotation(int i, const _TQUATERNION& q) override { instances.at(static_cast<std::size_t>(i)).rotation = q; }
    _TQUATERNION GetRotation(int i) const override { return instances.at(static_cast<std::size_t>(i)).rotation; }
    void SetScale(int i, const vector3<float>& s) override { instances.at(static_cast<std::size_t>(i)).scale = s; }
    vector3<float> GetScale(int i) const override { return instances.at(static_cast<std::size_t>(i)).scale; }
    // Composed as the scene composes its objects.
    T_Matrix44 GetWorldMatrix(int i) const override {
        const Instance& x = instances.at(static_cast<std::size_t>(i));
        T_AffineParts parts;
        parts.t = x.position;
        parts.q = x.rotation;
        parts.k = x.scale;
        return ComposeAffineMatrix(parts);
    }
    _TQUATERNION GetWorldRotation(int i) const override { return instances.at(static_cast<std::size_t>(i)).rotation; }
    vector3<float> GetWorldPosition(int i) const override { return instances.at(static_cast<std::size_t>(i)).position; }
    // One box serves every instance. A test has to fill it before LoadModel, because the fitted
    // scale is worked out from it during loading.
    T_BBox8 GetModelWorldBox(int) const override { return modelBox; }
    void SetAlpha(int i, float a) override { instances.at(static_cast<std::size_t>(i)).alpha = a; }
    void SetVisible(int i, bool show) override { instances.at(static_cast<std::size_t>(i)).visible = show; }
    void Draw(int i, int pass) override { calls.push_back("draw " + std::to_string(i) + " pass " + std::to_string(pass)); }
    bool CastRayAtGlobe(const T_Ray& ray, vector3<float>& hit) const override {
        // A smooth sphere of radius 12.5 about the origin.
        vector3<float> point;
        if (!IntersectRaySphere(ray, {}, 12.5f, &point)) return false;
        hit = point;
        return true;
    }
    void QueueAdvisorText(int id, int a, int b, int c) override {
        calls.push_back("advisor " + std::to_string(id) + " " + std::to_string(a) + std::to_string(b) +
                        std::to_string(c));
    }

    std::set<std::string> existing;
    bool lowResolution = false;
    bool failLoads = false;
    int reduction = 0;
    std::vector<int> reductions;
    std::vector<std::string> loads;
    std::vector<std::string> calls;
    std::vector<int> deleted;
    std::vector<Instance> instances;
    std::set<int> live;
    T_BBox8 modelBox{};
};

// Starts each test with empty unit and weapon tables and no model host, so units are headless
// unless a test installs one. The host is a local of the test body and is gone when TearDown runs,
// so the pointer is cleared before the world is taken down.
class UnitTest : public territoryworld::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CFixedDataManager::ReleaseInstance();
        SetMANModelHost(nullptr);
    }
    void TearDown() override {
        SetMANModelHost(nullptr);
        WorldTest::TearDown();
        CFixedDataManager::ReleaseInstance();
    }
    // A table entry of the unit id.
    static TF_RTSUnit* Entry(int id, int unitClass, int unitType, int potential = 0, int transport = 0, int nation = 0) {
        TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(id);
        record->idclase = unitClass;
        record->idtipo = unitType;
        record->value = potential;
        // The copy is twice the value so that tests can tell which of the two a method reads:
        // GetPotencial works from the value, GetPotentialValue from the copy.
        record->valueCopy = potential * 2;
        record->transport = transport;
        record->idnacion = nation;
        return record;
    }
    // Armies stand in territory 5, which is the origin territory the transport tests later expect
    // from a ship that loaded one.
    std::shared_ptr<CMANArmy> Army(int nation, EMANArmyKind kind = EMANArmyKind::Land) {
        return CMANArmyManager::GetInstancePtr()->CreateArmy(nation, 5, 0, nullptr, nullptr, kind);
    }
};

TEST_F(UnitTest, PotentialFollowsLifeAndExperienceLevel) {
    struct Case {
        float experience;
        float life;
        int base;
        float potential;
        int value;  // with the second copy of the base, twice the base here
    };
    // Both results are base x life / 100 x (1 + 0.2 x level), with one level per full 100 points
    // of experience. Row 5: 499 points are still level 4, so 40 x 0.25 x 1.8 = 18, and from the
    // doubled copy 80 x 0.45 = 36.
    const Case cases[] = {
        {230.0f, 50.0f, 200, 140.0f, 280},  // level 2: 200 x 0.5 x 1.4
        {99.9f, 100.0f, 100, 100.0f, 200},  // level 0
        {100.0f, 100.0f, 100, 120.0f, 240},
        {500.0f, 100.0f, 100, 200.0f, 400},
        {499.0f, 25.0f, 40, 18.0f, 36},     // level 4: 40 x 0.25 x 1.8
        {0.0f, 0.0f, 300, 0.0f, 0},
    };
    Entry(10, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.experience);
        // Changes the base in the shared record instead of making a new entry; the unit reads it
        // from there. The unit itself is new for each case because experience adds up.
        CFixedDataManager::GetInstancePtr()->GetUnitData(10)->value = c.base;
        CFixedDataManager::GetInstancePtr()->GetUnitData(10)->valueCopy = c.base * 2;
        CMANBaseUnit unit(10);
        unit.AddExperience(c.experience, 0);
        unit.SetLife(c.life);
        EXPECT_NEAR(unit.GetPotencial(), c.potential, 1e-3f);
        EXPECT_EQ(unit.GetPotentialValue(), c.value);
    }
}

TEST_F(UnitTest, ExperienceLifeAndMoraleStayInTheirRanges) {
    struct ExperienceCase {
        float start;
        float add;
        float result;
        int level;
    };
    // Experience is held between 0 and 500: 480 + 50 stops at 500 and 300 - 600 stops at 0. A
    // level needs its full hundred, so 99.9 is still level 0 and 100 is level 1.
    const ExperienceCase experience[] = {
        {480.0f, 50.0f, 500.0f, 5}, {300.0f, -600.0f, 0.0f, 0}, {0.0f, 99.9f, 99.9f, 0}, {0.0f, 100.0f, 100.0f, 1}};
    for (const auto& c : experience) {
        CMANBaseUnit unit(1);
        unit.AddExperience(c.start, 3);
        // The returned pointer leads to the stored total after clamping, not to the amount that
        // was added.
        const float* stored = unit.AddExperience(c.add, 6);
        EXPECT_FLOAT_EQ(*stored, c.result);
        EXPECT_EQ(unit.GetExperienceLevel(), c.level);
    }

    struct LifeCase {
        float value;
        float stored;
    };
    // Values between 0 and 1 are raised to 1, so a unit with a trace of life left does not round
    // away. Zero and negative values are stored as they come, and anything above 100 is cut to
    // 100.
    const LifeCase life[] = {{0.4f, 1.0f}, {0.0f, 0.0f}, {-3.0f, -3.0f}, {250.0f, 100.0f}, {55.5f, 55.5f}};
    for (const auto& c : life) {
        CMANBaseUnit unit(1);
        unit.SetLife(c.value);
        EXPECT_FLOAT_EQ(unit.GetLife(), c.stored) << c.value;
    }
    // Only the 250 case ends at 100, and the line carries the value after the cut. The starting
    // life set at construction does not write it.
    EXPECT_EQ(LogCount("Setting new life: 100 to the unit Id: "), 1u);

    CMANBaseUnit unit(1);
    EXPECT_FLOAT_EQ(unit.GetMorale(), 100.0f);
    unit.AddMorale(20.0f);
    EXPECT_FLOAT_EQ(unit.GetMorale(), 100.0f);
    // Unlike life, morale stops at 0 on the way down. Because -4 and then -5 both end at 0, adding
    // 42 gives 42; without the lower bound it would give 33.
    unit.SetMorale(-4.0f);
    EXPECT_FLOAT_EQ(unit.GetMorale(), 0.0f);
    unit.AddMorale(-5.0f);
    EXPECT_FLOAT_EQ(unit.GetMorale(), 0.0f);
    unit.AddMorale(42.0f);
    EXPECT_FLOAT_EQ(unit.GetMorale(), 42.0f);
}

TEST_F(UnitTest, UnitTypesNamesConsumptionAndModelNumbers) {
    // Names lead back to their type number, except for type 15, whose name is not found and gives
    // -1.
    for (int type = 0; type < manunit::kUnitTypes; ++type) {
        const std::string name = manunit::GetUnitTypeName(type);
        EXPECT_EQ(manunit::GetUnitTypeByName(name), type == 15 ? -1 : type) << type;
    }
    // Numbers outside the name table give an empty string and not a null pointer, so callers can
    // use the result directly.
    EXPECT_STREQ(manunit::GetUnitTypeName(43), "");
    EXPECT_STREQ(manunit::GetUnitTypeName(-1), "");
    EXPECT_STREQ(manunit::GetUnitTypeName(MAN_TYPE_AIRCRAFT_CARRIER), "AIRCRAFT CARRIER");

    // Indexed by unit type. The battleship is type 32 and uses 10, the figure unit 40 returns
    // further down.
    const int consumption[manunit::kUnitTypes] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 3, 0, 3,
                                                  1, 5, 4, 1, 1, 6, 7, 9, 6, 5, 10, 8, 12, 7, 5, 5, 0, 0, 0, 0, 0};
    for (int type = 0; type < manunit::kUnitTypes; ++type)
        EXPECT_EQ(manunit::GetPetroleumConsumptionOfType(type), consumption[type]) << type;

    struct ModelCase {
        int id;
        int unitClass;
        int unitType;
        int model;
    };
    // In class 0, types 12, 13 and 14 borrow a model 10, 11 and 12 numbers below their id, so 212,
    // 213 and 214 all show 202. If that would fall below zero the id is kept, as for 1 and 5,
    // while 11 - 11 = 0 is accepted. Id 214 in class 1 keeps its own number.
    const ModelCase models[] = {{212, 0, 12, 202}, {213, 0, 13, 202}, {214, 0, 14, 202},
                                {214, 1, 14, 214}, {215, 0, 0, 215},  {32, 4, 32, 32},
                                {1, 0, 12, 1},     {11, 0, 13, 0},    {5, 0, 14, 5}};
    for (const auto& c : models) {
        Entry(c.id, c.unitClass, c.unitType);
        CMANBaseUnit unit(c.id);
        EXPECT_EQ(unit.GetModelNumber(), c.model) << c.id;
    }

    Entry(40, MAN_UNIT_CLASS_NAVAL, MAN_TYPE_BATTLESHIP);
    Entry(41, MAN_UNIT_CLASS_INFANTRY, MAN_TYPE_INFANTRY_REGULAR);
    // With the oil rule off even a battleship costs nothing. With it on the type decides, and
    // regular infantry stays at 0.
    C_Config::GetInstancePtr()->USE_OF_OIL = false;
    EXPECT_EQ(CMANBaseUnit(40).GetPetroleumConsumption(), 0);
    C_Config::GetInstancePtr()->USE_OF_OIL = true;
    EXPECT_EQ(CMANBaseUnit(40).GetPetroleumConsumption(), 10);
    EXPECT_EQ(CMANBaseUnit(41).GetPetroleumConsumption(), 0);

    // Upkeep is the table's eighth of the price.
    for (const auto& [price, upkeep] : {std::pair{0, 0}, std::pair{7, 0}, std::pair{8, 1}, std::pair{1203, 150}}) {
        CFixedDataManager::GetInstancePtr()->GetUnitData(41)->value = price;
        // The records are filled by hand here, so the test does the whole-number division itself:
        // 1203 / 8 gives 150 and 7 / 8 gives 0. The unit only returns the stored figure.
        CFixedDataManager::GetInstancePtr()->GetUnitData(41)->valueEighth = price / 8;
        EXPECT_EQ(CMANBaseUnit(41).GetMaintenanceValue(), upkeep) << price;
    }
    // No record exists for this id, so the upkeep falls back to 0.
    EXPECT_EQ(CMANBaseUnit(4242).GetMaintenanceValue(), 0);
}

TEST_F(UnitTest, ArmourAndFirePowerComeFromTheTables) {
    struct Case {
        int weapons;
        std::vector<std::int32_t> ids;
        bool weaponRecord;
        float power;
    };
    // Fire power is the unit's bonus plus the power of its first weapon: 2.5 + 40 = 42.5. A second
    // weapon adds nothing. With no weapons, or with a weapon id that has no record, the result is
    // 0 and the bonus is not counted alone.
    const Case cases[] = {
        {0, {}, true, 0.0f}, {1, {7}, true, 42.5f}, {2, {7, 8}, true, 42.5f}, {1, {9}, false, 0.0f}};
    for (const Case& c : cases) {
        // Empties the tables for each case so that weapon 7 from an earlier one cannot remain.
        // Records fetched before this call must not be used after it, which is why the entry is
        // created again.
        CFixedDataManager::ReleaseInstance();
        TF_RTSUnit* entry = Entry(110, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_ARTILLERY_STATIC);
        entry->blindaje = 35.0f;
        entry->bonuspotenciadisparo = 2.5f;
        entry->narmas = c.weapons;
        entry->idarma = c.ids;
        if (c.weaponRecord) CFixedDataManager::GetInstancePtr()->CreateWeaponData(7)->potenciadisparo = 40.0f;
        CMANBaseUnit unit(110);
        EXPECT_FLOAT_EQ(unit.GetFirePower(), c.power) << c.weapons;
        EXPECT_FLOAT_EQ(unit.GetArmour(), 35.0f);
    }
}

TEST_F(UnitTest, ConstructionDefaults) {
    Entry(7, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK, 50);
    // Read before the units are made: the first one takes the current counter value and the next
    // one follows. Creating another object in between would shift both expected ids.
    const int counter = CMANBaseObject::GetObjectCounter();
    CMANBaseUnit unit(7);
    CMANBaseUnit next(7);
    EXPECT_EQ(unit.GetObjectId(), counter);
    EXPECT_EQ(next.GetObjectId(), counter + 1);
    EXPECT_EQ(unit.GetObjectType(), MAN_OBJECT_UNIT);
    EXPECT_EQ(unit.GetTypeId(), 7);
    EXPECT_EQ(unit.GetModelInstance(), -1);
    EXPECT_EQ(unit.GetGlobeData(), nullptr);
    EXPECT_EQ(unit.GetServiceState(), 0);
    EXPECT_EQ(unit.GetUpgradeTarget(), -1);
    EXPECT_EQ(unit.GetOriginTerritory(), -1);
    EXPECT_FALSE(unit.IsCharacterUnit());
    EXPECT_FALSE(unit.GetCharacter().IsCharacter());
    EXPECT_FLOAT_EQ(unit.GetLife(), 100.0f);
    EXPECT_FLOAT_EQ(unit.GetExperience(), 0.0f);
    EXPECT_FLOAT_EQ(unit.GetMoveSpeed(), 0.025f);
    EXPECT_FLOAT_EQ(unit.GetTurnRate(), 0.19634955f);
    const vector3<float> up = unit.GetUpVector();
    EXPECT_NEAR(up.Length(), 1.0f, 1e-6f);
    // The starting up vector has length 1, so its direction is checked through ratios: x : y : z
    // is 0.125 : 1 : -0.75.
    EXPECT_NEAR(up.x / up.y, 0.125f, 1e-5f);
    EXPECT_NEAR(up.z / up.y, -0.75f, 1e-5f);

    // Has to be set before the unit is constructed to be seen by it. Movement becomes ten times
    // faster, 0.025 to 0.25, and turning doubles from pi / 16 to pi / 8.
    C_Config::GetInstancePtr()->PRUEBAS = true;
    CMANBaseUnit testing(7);
    EXPECT_FLOAT_EQ(testing.GetMoveSpeed(), 0.25f);
    EXPECT_FLOAT_EQ(testing.GetTurnRate(), 0.3926991f);

    CMANBaseSceneObject* scene = nullptr;
    // A minimal scene object with no model, enough to show that the base constructor sets the
    // object type and keeps the id it was given.
    struct Scene : CMANBaseSceneObject {
        Scene() : CMANBaseSceneObject(123, nullptr) {}
        int CreateModelInstance(int) override { return -1; }
    } building;
    scene = &building;
    EXPECT_EQ(scene->GetObjectType(), MAN_OBJECT_SCENE);
    EXPECT_EQ(scene->GetTypeId(), 123);
}

TEST_F(UnitTest, KindsFollowTheTableEntry) {
    struct Case {
        int id;
        int unitClass;
        int unitType;
        const std::type_info* kind;
    };
    // The class picks the kind, and within class 0 the types 38 and 39 and the entry 951 of type
    // 11 have kinds of their own. Classes 5 and -1 match no kind, so Create returns null even
    // though the table entry exists.
    const Case cases[] = {
        {100, 0, 0, &typeid(CMANInfantryUnit)}, {951, 0, 11, &typeid(CMANGeneralUnit)},
        {102, 0, 38, &typeid(CMANSpyUnit)},     {103, 0, 39, &typeid(CMANVorodanUnit)},
        {104, 1, 23, &typeid(CMANVehicleUnit)}, {105, 2, 27, &typeid(CMANAirUnit)},
        {106, 3, 40, &typeid(CMANBombUnit)},    {107, 4, 32, &typeid(CMANNavalUnit)},
        {108, 5, 0, nullptr},                   {109, -1, -1, nullptr},
    };
    for (const Case& c : cases) {
        Entry(c.id, c.unitClass, c.unitType);
        const std::unique_ptr<CMANBaseUnit> unit = CMANBaseUnit::Create(c.id, nullptr);
        if (!c.kind) {
            EXPECT_EQ(unit, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(unit, nullptr) << c.id;
        // Applied to a reference to a polymorphic object, typeid gives the class it was really
        // made as. The match is exact, so a plain CMANBaseUnit would not pass for any of these.
        const CMANBaseUnit& made = *unit;
        EXPECT_EQ(typeid(made), *c.kind) << c.id;
    }
    // A general becomes a character of type 2 at construction.
    const auto general = CMANBaseUnit::Create(951, nullptr);
    // The entry 951 made in the loop is still in the table, so this unit is built from the same
    // record.
    EXPECT_TRUE(general->GetCharacter().IsCharacter());
    EXPECT_EQ(general->GetCharacter().GetCharacterType(), MAN_CHARACTER_GENERAL);
    EXPECT_EQ(general->GetCharacter().GetFlags().size(), 5u);
}

TEST_F(UnitTest, UnitIdsOutsideTheTableAreRefusedWithALogLine) {
    Entry(20, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK, 30);
    Entry(21, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK, 60);
    struct Case {
        int id;
        const char* log;
    };
    // One id above the range, one below it, and 77, which is in range but has no entry. Create
    // treats them alike: null and one log line each.
    const Case cases[] = {{1000, "Unidad 1000 no cargada"}, {-1, "Unidad -1 no cargada"}, {77, "Unidad 77 no cargada"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CMANBaseUnit::Create(c.id, nullptr), nullptr);
        EXPECT_EQ(LogCount(c.log), 1u) << c.id;
    }
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    // The constructor cannot refuse as Create does, so the unit exists without a record. Its
    // getters then return -1 or 0, and the error count rises once for the construction, not again
    // for each getter.
    CMANBaseUnit outside(4321);
    EXPECT_EQ(outside.GetUnitRecord(), nullptr);
    EXPECT_EQ(outside.GetUnitType(), -1);
    EXPECT_FLOAT_EQ(outside.GetPotencial(), 0.0f);
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount(), errors + 1);

    CMANBaseUnit unit(20);
    // -1 means refused, and the unit stays what it was. A missing entry is refused in the same way
    // as an id outside the range.
    EXPECT_EQ(unit.ChangeUnitType(1000, false, {}), -1);
    EXPECT_EQ(unit.ChangeUnitType(-5, false, {}), -1);
    EXPECT_EQ(unit.ChangeUnitType(99, false, {}), -1);  // no entry
    EXPECT_EQ(unit.GetTypeId(), 20);
    unit.SetUpgradeTarget(1500);
    EXPECT_EQ(unit.GetUpgradeTarget(), -1);
    // Three of the four candidates lie outside 0..999 and are passed over without ending the
    // search. 21 remains and wins with 60 against the unit's own 30.
    EXPECT_EQ(unit.GetBestUpgradeType({-3, 1000, 21, 5000}), 21);
    EXPECT_EQ(LogCount("outside 0..999 skipped"), 4u);
}

TEST_F(UnitTest, WorkshopRepairAndUpgrade) {
    Entry(30, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK, 30);
    Entry(31, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK, 60);
    Entry(32, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK, 90);
    Entry(33, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK, 90);
    Entry(34, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TRANSPORT, 500);
    Entry(35, MAN_UNIT_CLASS_NAVAL, MAN_TYPE_DESTROYER, 10);
    Entry(36, MAN_UNIT_CLASS_NAVAL, MAN_TYPE_DESTROYER, 80);

    CMANBaseUnit unit(30);
    unit.SetLife(40.0f);
    unit.SetServiceState(CMANBaseUnit::SERVICE_REPAIR);
    // Repair restores full life and also ends the service, so the state returns to 0 and no
    // service territory is left.
    unit.CompleteRepair();
    EXPECT_FLOAT_EQ(unit.GetLife(), 100.0f);
    EXPECT_EQ(unit.GetServiceState(), 0);
    EXPECT_EQ(unit.GetServiceTerritory(), nullptr);

    struct UpgradeCase {
        std::vector<int> candidates;
        int best;
    };
    // A candidate must have the unit's own type and a strictly higher value than the unit. Unit 34
    // is worth 500 but is a transport, so it never beats the tanks. Between 32 and 33, both worth
    // 90, the order of the list decides.
    const UpgradeCase upgrades[] = {
        {{31, 32, 33, 34}, 32},  // the first of equals wins; other types never
        {{33, 32}, 33},
        {{30}, -1},              // not above its own
        {{34, 35, 36}, -1},
        {{}, -1},
    };
    for (const auto& c : upgrades) EXPECT_EQ(unit.GetBestUpgradeType(c.candidates), c.best);
    // 36 has the same type and a higher value, 80 against 10, so it is the ship's class that rules
    // the upgrade out.
    EXPECT_EQ(CMANBaseUnit(35).GetBestUpgradeType({36}), -1);  // ships get none

    unit.AddExperience(210.0f, 0);
    unit.SetLife(70.0f);
    unit.SetServiceState(CMANBaseUnit::SERVICE_UPGRADE);
    unit.SetUpgradeTarget(32);
    // 0 means the unit already has this type. Nothing is done, so the pending upgrade state stays
    // in place.
    EXPECT_EQ(unit.ChangeUnitType(30, true, {}), 0);
    EXPECT_EQ(unit.GetServiceState(), 2);
    // 1 means the type changed. The service state and the upgrade target are cleared, while life
    // and experience carry over to the new type.
    EXPECT_EQ(unit.ChangeUnitType(32, false, {}), 1);
    EXPECT_EQ(unit.GetTypeId(), 32);
    EXPECT_EQ(unit.GetServiceState(), 0);
    EXPECT_EQ(unit.GetUpgradeTarget(), -1);
    EXPECT_FLOAT_EQ(unit.GetLife(), 70.0f);
    EXPECT_FLOAT_EQ(unit.GetExperience(), 210.0f);
    // The new base is used with the old condition: 210 points are level 2, so 90 x 0.7 x 1.4 =
    // 88.2.
    EXPECT_NEAR(unit.GetPotencial(), 90.0f * 0.7f * 1.4f, 1e-3f);
}

TEST_F(UnitTest, TransportTakesArmiesUpToItsCapacity) {
    // The last argument is the number of armies the unit can carry: two for the ship, none for the
    // tank.
    Entry(50, MAN_UNIT_CLASS_NAVAL, MAN_TYPE_TROOPSHIP, 10, 2);
    Entry(51, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK, 10, 0);
    CMANBaseUnit ship(50);
    auto a = Army(1);
    auto b = Army(1);
    auto c = Army(1);
    EXPECT_TRUE(ship.IsTransport());
    EXPECT_TRUE(ship.AddTransportedArmy(a, true));
    EXPECT_EQ(ship.GetOriginTerritory(), 5);
    EXPECT_TRUE(ship.AddTransportedArmy(b, false));
    EXPECT_FALSE(ship.CanLoadMoreArmies());
    // The third army is turned away and the list is left as it was, with two aboard.
    EXPECT_FALSE(ship.AddTransportedArmy(c, false));
    ASSERT_EQ(ship.GetTransportedArmies().size(), 2u);

    std::weak_ptr<CMANArmy> gone;
    {
        auto temporary = Army(2);
        gone = temporary;
        CMANArmyManager::GetInstancePtr()->DeleteArmy(temporary);
    }
    // Removing an army the manager has already deleted, or one that never came aboard, reports
    // false and leaves the ship's list alone.
    EXPECT_FALSE(ship.RemoveTransportedArmy(gone));
    EXPECT_FALSE(ship.RemoveTransportedArmy(c));
    // Taking out the first army moves the second to the front and frees one place, so the ship can
    // load again.
    EXPECT_TRUE(ship.RemoveTransportedArmy(a));
    ASSERT_EQ(ship.GetTransportedArmies().size(), 1u);
    EXPECT_EQ(ship.GetTransportedArmies()[0].lock(), b);
    EXPECT_TRUE(ship.CanLoadMoreArmies());

    CMANBaseUnit tank(51);
    EXPECT_FALSE(tank.IsTransport());
    EXPECT_FALSE(tank.AddTransportedArmy(c, false));
    EXPECT_FALSE(tank.HasTransportedArmies());
}

TEST_F(UnitTest, ArmiesAboardSinkWithTheirCarrier) {
    Entry(52, MAN_UNIT_CLASS_NAVAL, MAN_TYPE_TROOPSHIP, 10, 2);
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    auto a = Army(3);
    auto b = Army(3);
    // The ids are kept because the test gives up its pointers below and then has only the manager
    // to ask.
    const int idA = a->GetIdArmy();
    const int idB = b->GetIdArmy();
    {
        auto ship = CMANBaseUnit::Create(52, nullptr);
        ASSERT_TRUE(ship->AddTransportedArmy(a, false));
        ASSERT_TRUE(ship->AddTransportedArmy(b, false));
        // Drops the test's own references while the ship still lists the armies. The ship is
        // destroyed at the end of this block, and that is what deletes the armies aboard.
        a.reset();
        b.reset();
    }
    armies->PurgeDeletedArmies();  // deleted armies leave their slots at the purge
    EXPECT_EQ(armies->GetArmy(idA), nullptr);
    EXPECT_EQ(armies->GetArmy(idB), nullptr);
}

TEST_F(UnitTest, InfantryCarriesNothingAndFacingFollowsTheNation) {
    // The entry offers room for three armies, yet the infantry kind refuses them. The table's
    // capacity alone does not make a carrier.
    Entry(60, MAN_UNIT_CLASS_INFANTRY, MAN_TYPE_INFANTRY_REGULAR, 10, 3);
    auto infantry = CMANBaseUnit::Create(60, nullptr);
    auto army = Army(1);
    EXPECT_FALSE(infantry->AddTransportedArmy(army, false));

    struct Case {
        int nation;
        float facing;
    };
    // Soldiers turn a quarter less than vehicles: 7 pi / 4 for the first three nations, else pi / 4.
    const Case cases[] = {{0, 5.497787f}, {1, 5.497787f}, {2, 5.497787f}, {3, 0.7853982f}, {6, 0.7853982f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(infantry->GetFacingForArmy(Army(c.nation)), c.facing) << c.nation;
    // With no army to ask for a nation, the facing is pi / 4, the same as for nations from 3 on.
    EXPECT_FLOAT_EQ(infantry->GetFacingForArmy(std::weak_ptr<CMANArmy>()), 0.7853982f);
}

TEST_F(UnitTest, HeadlessUnitsKeepWorkingWithoutModels) {
    Entry(70, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK, 10);
    auto unit = CMANBaseUnit::Create(70, nullptr);
    // Without a host there is nothing to load and the handle stays -1. The later calls must still
    // work from values kept in the unit itself: the point (0, 0, 25) gives an up vector with z =
    // 1, and the heading reads back as set.
    unit->LoadModel();
    EXPECT_EQ(unit->GetModelInstance(), -1);
    unit->PlaceOnGlobe({0.0f, 0.0f, 25.0f}, 1.0f, true);
    EXPECT_FLOAT_EQ(unit->GetUpVector().z, 1.0f);
    unit->SetHeading(2.0f);
    EXPECT_FLOAT_EQ(unit->GetHeading(), 2.0f);
    unit->SetVisible(true);
    unit->SetAlpha(0.5f);
    unit->Draw();
    unit->ReleaseModel();
    EXPECT_EQ(unit->ChangeUnitType(70, true, {}), 0);
}

TEST_F(UnitTest, ModelFilesAndTextureFolders) {
    // Model 212 resolves to 202 for this infantry type, so the files asked for are named after
    // unit0202, with the number padded to four digits.
    Entry(212, MAN_UNIT_CLASS_INFANTRY, MAN_TYPE_INFANTRY_MACHINEGUN);
    RecordingModelHost host;
    SetMANModelHost(&host);
    host.reduction = 1;
    struct Case {
        bool testing;
        bool lowResolution;
        std::set<std::string> existing;
        std::string load;
    };
    const std::string base = "RTS\\Models\\Units\\unit0202";
    // Low resolution takes the "b" file even when "d" exists, together with the low texture
    // folder. Testing mode prefers "d", then "c", and ignores "b". When no variant is present the
    // plain name is requested without asking whether it exists.
    const Case cases[] = {
        {false, false, {}, base + ".e3d|RTS\\Textures\\Units\\|2"},
        {false, true, {base + "b.e3d", base + "d.e3d"}, base + "b.e3d|RTS\\Textures\\Units_Low\\|2"},
        {true, false, {base + "b.e3d", base + "c.e3d"}, base + "c.e3d|RTS\\Textures\\Units\\|2"},
        {true, false, {base + "d.e3d", base + "c.e3d"}, base + "d.e3d|RTS\\Textures\\Units\\|2"},
        {true, false, {}, base + ".e3d|RTS\\Textures\\Units\\|2"},
    };
    for (const Case& c : cases) {
        C_Config::GetInstancePtr()->PRUEBAS = c.testing;
        host.lowResolution = c.lowResolution;
        host.existing = c.existing;
        host.loads.clear();
        host.reductions.clear();
        CMANBaseUnit unit(212);
        unit.LoadModel();
        ASSERT_EQ(host.loads.size(), 1u);
        EXPECT_EQ(host.loads[0], c.load);
        // The texture reduction is set to 2 for the load and put back to 1 afterwards, so one
        // unit's loading does not change the level for whatever is loaded next.
        EXPECT_EQ(host.reductions, (std::vector<int>{2, 1}));
        EXPECT_TRUE(unit.HasModel());
        const int instance = unit.GetModelInstance();
        unit.ReleaseModel();
        EXPECT_EQ(unit.GetModelInstance(), -1);
        EXPECT_EQ(host.deleted.back(), instance);
    }
    // A host that returns -1 leaves the unit without a model, the same state as a unit that never
    // loaded one.
    host.failLoads = true;
    CMANBaseUnit failed(212);
    failed.LoadModel();
    EXPECT_EQ(failed.GetModelInstance(), -1);
}

TEST_F(UnitTest, BoxesFittingAndPlacement) {
    TF_RTSUnit* tank = Entry(80, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK);
    // Table sizes are scaled by 0.02 and centred in x and z: 100 wide gives x from -1 to 1 and 200
    // long gives z from -2 to 2. The height starts at the ground, so 50 gives y from 0 to 1.
    tank->dimx = 100.0f;
    tank->dimy = 50.0f;
    tank->dimz = 200.0f;
    TF_RTSUnit* plane = Entry(81, MAN_UNIT_CLASS_AERIAL, MAN_TYPE_FIGHTER);
    plane->dimx = 100.0f;
    plane->dimy = 50.0f;
    plane->dimz = 200.0f;
    RecordingModelHost host;
    SetMANModelHost(&host);

    CMANBaseUnit air(81);
    air.InitBoxes();
    // For an aircraft the length is cut to 0.3 of the table figure, 2 x 0.3 = 0.6, while the
    // height is kept in full.
    EXPECT_FLOAT_EQ(air.GetLocalBox().corner[0].z, 2.0f * 0.3f);
    EXPECT_FLOAT_EQ(air.GetLocalBox().corner[0].y, 1.0f);

    // The model box of the vehicle: 0.5 wide, 1 long; the width limits the scale.
    host.modelBox.corner[1] = {0.25f, 0.0f, 0.5f};
    // Corners 1 to 2 span the width and 2 to 3 the length. Corner 0 stays at the origin, and the
    // expected scale still comes out.
    host.modelBox.corner[2] = {-0.25f, 0.0f, 0.5f};
    host.modelBox.corner[3] = {-0.25f, 0.0f, -0.5f};
    auto vehicle = CMANBaseUnit::Create(80, nullptr);
    vehicle->LoadModel();
    ASSERT_TRUE(vehicle->HasModel());
    // 0.056181 / 0.5 is about 0.1124 and 0.107438 / 1 is 0.107438. The smaller of the two is
    // taken, so the model fits in both directions.
    const float scale = std::fmin(0.056181f / 0.5f, 0.107438f / 1.0f);
    EXPECT_FLOAT_EQ(vehicle->GetModelScale().x, scale);
    const T_BBox8& local = vehicle->GetLocalBox();
    // Corners 0 to 3 are the top face and 4 to 7 the bottom face in the same order. The order
    // differs from the model box above, where corner 1 still has positive z, so indexes cannot be
    // carried from one box to the other.
    const float corners[8][3] = {{1, 1, 2}, {1, 1, -2}, {-1, 1, -2}, {-1, 1, 2},
                                 {1, 0, 2}, {1, 0, -2}, {-1, 0, -2}, {-1, 0, 2}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(local.corner[i].x, corners[i][0]);
        EXPECT_FLOAT_EQ(local.corner[i].y, corners[i][1]);
        EXPECT_FLOAT_EQ(local.corner[i].z, corners[i][2]);
    }

    // Placed on the globe's north pole without orientation: the box stands on the point.
    vehicle->PlaceOnGlobe({0.0f, 12.5f, 0.0f}, 0.0f, false);
    EXPECT_FLOAT_EQ(vehicle->GetStoredPosition().y, 12.5f);
    const T_BBox8 world = vehicle->GetWorldBox();
    EXPECT_NEAR(world.corner[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(world.corner[0].y, 13.5f, 1e-5f);
    T_BBox8 scaled{};
    // The box grows from the point it stands on, not from its centre: 12.5 + 2 x 1 = 14.5 at the
    // top.
    vehicle->GetScaledWorldBox(scaled, 2.0f);
    EXPECT_NEAR(scaled.corner[0].y, 14.5f, 1e-5f);
    vector3<float> hit{};
    // The ray is given as direction, then origin. Starting at y = 20 and going down, it meets the
    // top face at 12.5 + 1 = 13.5. Moved to x = 5 it passes outside the box, which reaches only to
    // x = 1.
    EXPECT_TRUE(vehicle->IntersectRay(T_Ray{{0.0f, -1.0f, 0.0f}, {0.0f, 20.0f, 0.0f}}, hit));
    EXPECT_NEAR(hit.y, 13.5f, 1e-4f);
    EXPECT_FALSE(vehicle->IntersectRay(T_Ray{{0.0f, -1.0f, 0.0f}, {5.0f, 20.0f, 0.0f}}, hit));

    // Oriented on the globe: stands along the radius, without a footprint (nothing to settle on)
    // and with one on the smooth sphere, whatever the heading.
    struct Placement {
        vector3<float> point;
        float heading;
        float sdim;
    };
    const Placement placements[] = {
        {{12.5f, 0.0f, 0.0f}, 0.0f, 0.0f},  {{12.5f, 0.0f, 0.0f}, 1.0f, 20.0f},
        {{0.0f, 0.0f, -12.5f}, 2.5f, 20.0f}, {{3.0f, 8.0f, -9.1f}, 4.0f, 35.0f},
        {{-7.0f, -7.0f, 7.0f}, 0.3f, 0.0f},
    };
    for (const Placement& c : placements) {
        SCOPED_TRACE(c.point.z);
        // Written into the shared table record, which the next placement reads, so the same
        // vehicle can be tried with and without a footprint.
        tank->sdimx = tank->sdimz = c.sdim;
        vehicle->PlaceOnGlobe(c.point, c.heading, true);
        vector3<float> radial = c.point;
        radial.Normalize();
        EXPECT_NEAR(Dot(vehicle->GetUpVector(), radial), 1.0f, 1e-5f);
        // Pitch is the angle between the radius and the world's y axis: a point on the equator
        // such as (12.5, 0, 0) gives pi / 2. Yaw is the direction of the radius around that axis.
        EXPECT_NEAR(vehicle->GetPlacementPitch(), std::acos(radial.y), 1e-4f);
        EXPECT_NEAR(vehicle->GetPlacementYaw(), VectorAngleY(radial), 1e-4f);
        const T_Matrix44 m = vehicle->GetWorldMatrix();
        // The second row of the matrix is the model's up axis. It also carries the model scale, so
        // it is normalized before the comparison with the radius.
        vector3<float> upRow{m.m21, m.m22, m.m23};
        upRow.Normalize();
        EXPECT_NEAR(Dot(upRow, radial), 1.0f, 1e-3f);
        // The unit keeps the distance of the point it was given. (-7, -7, 7) is about 12.12 from
        // the centre, and the unit stays there instead of being moved to the sphere's 12.5.
        EXPECT_NEAR(Dot(vehicle->GetPosition(), radial), c.point.Length(), 1e-4f);
    }
    vehicle->SetVisible(true);
    EXPECT_TRUE(host.instances[static_cast<std::size_t>(vehicle->GetModelInstance())].visible);
    vehicle->Draw();
    EXPECT_EQ(host.calls.back(), "draw " + std::to_string(vehicle->GetModelInstance()) + " pass 2");
}

TEST_F(UnitTest, HeadingTowardsADirection) {
    CMANBaseUnit unit(1);
    struct Case {
        vector3<float> direction;
        float heading;
    };
    // Headings turn about the y axis from +z: -x is a quarter turn, -z a half and +x three
    // quarters, within 0 to 2 pi. The length does not matter, as (0, 0, -3) shows, and a zero
    // vector gives 0.
    const Case cases[] = {{{0, 0, 1}, 0.0f},
                          {{1, 0, 0}, 4.712389f},
                          {{-1, 0, 0}, 1.5707964f},
                          {{0, 0, 0}, 0.0f},
                          {{0, 0, -3}, 3.1415927f}};
    for (const Case& c : cases)
        EXPECT_NEAR(unit.GetHeadingTowards(c.direction), c.heading, 1e-5f) << c.direction.x << c.direction.z;
}

TEST_F(UnitTest, UpgradeReloadsTheModelInTheNationsPack) {
    TF_RTSUnit* from = Entry(130, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK, 10, 0, 1);
    TF_RTSUnit* to = Entry(131, MAN_UNIT_CLASS_VEHICLE, MAN_TYPE_TANK, 20, 0, 1);
    from->dimx = to->dimx = 10.0f;
    RecordingModelHost host;
    SetMANModelHost(&host);
    host.modelBox.corner[1] = {0.25f, 0.0f, 0.5f};
    host.modelBox.corner[2] = {-0.25f, 0.0f, 0.5f};
    host.modelBox.corner[3] = {-0.25f, 0.0f, -0.5f};
    CMANVehicleUnit unit(130, nullptr);
    unit.LoadModel();
    const int first = unit.GetModelInstance();
    // Moves the model directly in the host. The unit can only find this position by asking the old
    // instance, so the check on z = 3 shows that it is handed over to the new model.
    host.SetPosition(first, {1.0f, 2.0f, 3.0f});
    // Forgets what the first load recorded, so the comparison below sees only the calls of the
    // upgrade.
    host.calls.clear();
    EXPECT_EQ(unit.ChangeUnitType(131, true, {}), 1);
    // The nation's textures are selected before its pack is opened, and the pack is closed again
    // once the model is loaded.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"nation 1", "open pack", "close pack"}));
    EXPECT_EQ(host.deleted.back(), first);
    ASSERT_TRUE(unit.HasModel());
    EXPECT_NE(unit.GetModelInstance(), first);
    EXPECT_FLOAT_EQ(unit.GetPosition().z, 3.0f);
    EXPECT_NE(host.loads.back().find("unit0131.e3d"), std::string::npos);
    EXPECT_FLOAT_EQ(unit.GetModelScale().x, 0.107438f);

    // Model 130 doubles its fitted scale.
    EXPECT_EQ(unit.ChangeUnitType(130, true, {}), 1);
    // Going back to the cheaper type is accepted as well, 10 against 20: ChangeUnitType does not
    // compare values, only GetBestUpgradeType does.
    EXPECT_FLOAT_EQ(unit.GetModelScale().x, 0.107438f * 2.0f);
}

TEST_F(UnitTest, SavedLayoutRoundTripsByteForByte) {
    TF_RTSUnit* ship = Entry(90, MAN_UNIT_CLASS_NAVAL, MAN_TYPE_TROOPSHIP, 70, 2, 2);
    ship->dimx = 30.0f;
    auto a = Army(2);
    auto b = Army(2);
    CMANNavalUnit unit(90, nullptr);
    // The saved parts get values that differ from the defaults of a new unit, so a field lost in
    // saving or loading cannot pass unnoticed.
    unit.AddExperience(345.5f, 2);
    unit.SetLife(63.25f);
    unit.SetMorale(12.5f);
    unit.SetCharacterUnit(true);
    unit.SetServiceState(CMANBaseUnit::SERVICE_REPAIR);
    unit.GetCharacter().Init(&unit, MAN_TYPE_TROOPSHIP, 2, MAN_CHARACTER_HERO);
    unit.GetCharacter().SetName("Captain");
    unit.GetCharacter().GetBonusRecord().SetBonus(3, 0.75f);
    unit.GetCharacter().SetPictureNumber(12);
    ASSERT_TRUE(unit.AddTransportedArmy(a, true));
    ASSERT_TRUE(unit.AddTransportedArmy(b, false));

    const std::string bytes = Encode(unit);
    ASSERT_FALSE(bytes.empty());
    // The loader makes the unit of its saved type first; the body carries only what changes.
    CMANNavalUnit read(90, nullptr);
    ASSERT_EQ(Decode(bytes, read), SERIALIZED_FILE_OK);
    // Saving the loaded unit again compares the whole layout at once, including fields that no
    // getter here exposes.
    EXPECT_EQ(Encode(read), bytes);
    // The record is not part of the saved data. The loaded unit points at the same table entry as
    // any other unit of type 90.
    EXPECT_EQ(read.GetUnitRecord(), ship);
    EXPECT_FLOAT_EQ(read.GetExperience(), 345.5f);
    EXPECT_FLOAT_EQ(read.GetLife(), 63.25f);
    EXPECT_FLOAT_EQ(read.GetMorale(), 12.5f);
    EXPECT_EQ(read.GetPetroleumConsumption(), 5);
    EXPECT_TRUE(read.IsCharacterUnit());
    EXPECT_EQ(read.GetServiceState(), 1);
    EXPECT_EQ(read.GetOriginTerritory(), 5);
    ASSERT_NE(read.FindCharacter(), nullptr);
    EXPECT_EQ(read.GetCharacter().GetName(), "Captain");
    EXPECT_EQ(read.GetCharacter().GetCharacterType(), MAN_CHARACTER_HERO);
    EXPECT_FLOAT_EQ(read.GetCharacter().GetBonus(3), 0.75f);
    EXPECT_EQ(read.GetCharacter().GetPictureNumber(), 12);
    // The carried armies come back aboard once the archive ran its deferred steps.
    ASSERT_EQ(read.GetTransportedArmies().size(), 2u);
    // The same army objects as before, found again through the manager. The ship's data refers to
    // them and does not hold copies.
    EXPECT_EQ(read.GetTransportedArmies()[0].lock(), a);
    EXPECT_EQ(read.GetTransportedArmies()[1].lock(), b);

    // Not saved: the upgrade target, the unit's own bonus, the object's placement and boxes.
    unit.SetUpgradeTarget(91);
    unit.GetBonus().SetBonus(0, 9.0f);
    unit.SetHidden(true);
    unit.StoreHeading(1.25f);
    unit.InitBoxes();
    // The original unit is saved once more after the changes above. Equal bytes prove that none of
    // them reaches the layout.
    EXPECT_EQ(Encode(unit), bytes);

    // A truncated stream is refused.
    CMANNavalUnit broken(90, nullptr);
    // Half of the stream has to give an error code. The unit may be partly filled by then, so its
    // contents are not checked.
    EXPECT_NE(Decode(bytes.substr(0, bytes.size() / 2), broken), SERIALIZED_FILE_OK);
    // A carrier takes the armies aboard down with it when it is destroyed. Three ships here may
    // list the same two armies, so the copies let go of them and only the original unit still
    // holds them at the end of the test.
    read.GetTransportedArmies().clear();
    broken.GetTransportedArmies().clear();
}

TEST_F(UnitTest, DescriptionsListTheSavedParts) {
    // Vitals, carried armies, character flag, state, character, origin and the check of what
    // was read (no stream bits); no parent part.
    EXPECT_EQ(CClassDescriptor<CMANBaseUnit>::GetInstancePtr()->GetPartCount(), 7u);
    EXPECT_EQ(CClassDescriptor<TV_MAN_Unit>::GetInstancePtr()->GetPartCount(), 5u);
    EXPECT_EQ(CClassDescriptor<CMANCharacterExtension>::GetInstancePtr()->GetPartCount(), 7u);
    EXPECT_EQ(CClassDescriptor<CBonus>::GetInstancePtr()->GetPartCount(), 1u);
    CMANBaseUnit unit(1);
    EXPECT_EQ(unit.GetClassDescription(), CClassDescriptor<CMANBaseUnit>::GetInstancePtr());
    CMANNavalUnit naval(1, nullptr);
    // The ship shares the description of the base class, so a unit's kind is not visible in the
    // saved body. That is why a unit of the right kind has to be made before its data is read.
    EXPECT_EQ(naval.GetClassDescription(), CClassDescriptor<CMANBaseUnit>::GetInstancePtr());
}

}  // namespace
