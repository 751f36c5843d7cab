// The territory's side records: their class descriptions and byte-exact round trips through the
// archive, army references resolved through the army manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Manager/TerritoryRecords.h"
#include "Manager/TerritorySerialization.h"
#include "TerritoryWorldSupport.h"

namespace {

using territoryworld::Decode;
using territoryworld::Encode;
using territoryworld::WorldTest;

// A root for the plain record: the archive's roots are serializable objects.
class SquareHolder : public CSerializable<SquareHolder> {
public:
    // The record is held once directly and once in a vector, so that both ways of storing it go
    // through the archive.
    square value;
    std::vector<square> list;
};

}  // namespace

// Both members have to be added here for the archive to carry them; the round trip below checks
// that each one comes back.
ZR_CLASS_DESCRIPTION(SquareHolder) {
    SetClassName("SquareHolder");
    AddMember(&SquareHolder::value);
    AddMember(&SquareHolder::list);
}

namespace {

class RecordsTest : public WorldTest {
protected:
    // Builds the army through the manager because decoding looks armies up there. The count must
    // stay between 1 and 3, as there are only three model ids to draw from.
    std::shared_ptr<CMANArmy> Army(int units) {
        const int models[3] = {10, 11, 12};
        return CMANArmyManager::GetInstancePtr()->CreateArmy(2, -1, units, models, nullptr);
    }
};

TEST_F(RecordsTest, DescriptionsNameTheirTypes) {
    EXPECT_EQ(CClassDescriptor<T_RepairCenterData>::GetInstancePtr()->GetClassName(), "T_RepairCenterData");
    EXPECT_EQ(CClassDescriptor<T_UpgradeCenterData>::GetInstancePtr()->GetClassName(), "T_UpgradeCenterData");
    EXPECT_EQ(CClassDescriptor<square>::GetInstancePtr()->GetClassName(), "square");
    EXPECT_EQ(CClassDescriptor<ConstructElem>::GetInstancePtr()->GetClassName(), "ConstructElem");
    // The eight parts are the eight fields compared in the round trip below. A field added to the
    // record needs a part in its description, a new count here and a comparison there.
    EXPECT_EQ(CClassDescriptor<ConstructElem>::GetInstancePtr()->GetPartCount(), 8u);
    EXPECT_EQ(CClassDescriptor<square>::GetInstancePtr()->GetPartCount(), 2u);
    // Unit and army share one step: the unit is coded as its place in the army.
    EXPECT_EQ(CClassDescriptor<T_RepairCenterData>::GetInstancePtr()->GetPartCount(), 2u);
    // One part more than the repair entry, for the id of the new unit.
    EXPECT_EQ(CClassDescriptor<T_UpgradeCenterData>::GetInstancePtr()->GetPartCount(), 3u);
}

TEST_F(RecordsTest, ConstructElemRoundTrips) {
    struct Case {
        const char* name;
        ConstructElem element;
    };
    ConstructElem unit;
    unit.m_kind = 998;
    unit.m_turns = 4;
    unit.m_name = "Infanteria de montana";
    unit.m_cost = -2.75f;
    unit.m_orderId = 50000;
    unit.m_producerKind = static_cast<ManBuildingType>(29);
    unit.m_territoryId = 600;
    unit.m_isUnit = true;
    // The producer kind, the unit flag and the name keep their defaults here, so this case covers
    // zeros and an empty string next to a very large cost.
    ConstructElem building;
    building.m_kind = 0;
    building.m_turns = 0;
    building.m_cost = 1e9f;
    building.m_orderId = 0;
    building.m_territoryId = 1;
    const Case cases[] = {{"unit", unit}, {"building with an empty name", building}, {"default", ConstructElem{}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = Encode(c.element);
        ConstructElem read;
        // Filled beforehand so that an empty name in the bytes must really overwrite the old text.
        // If reading skipped empty strings, the second and third cases would fail.
        read.m_name = "not empty";
        ASSERT_EQ(Decode(bytes, read), SERIALIZED_FILE_OK);
        EXPECT_EQ(read.m_kind, c.element.m_kind);
        EXPECT_EQ(read.m_turns, c.element.m_turns);
        EXPECT_EQ(read.m_name, c.element.m_name);
        EXPECT_EQ(read.m_cost, c.element.m_cost);
        EXPECT_EQ(read.m_orderId, c.element.m_orderId);
        EXPECT_EQ(read.m_producerKind, c.element.m_producerKind);
        EXPECT_EQ(read.m_territoryId, c.element.m_territoryId);
        EXPECT_EQ(read.m_isUnit, c.element.m_isUnit);
        // Encoding the result again and comparing bytes also catches differences that the
        // comparisons by field cannot show.
        EXPECT_EQ(Encode(read), bytes);
    }
}

TEST_F(RecordsTest, SquaresRoundTripInsideTheirOwner) {
    SquareHolder holder;
    holder.value = square({1.0f, -12.68f, 0.125f}, true);
    // The values are chosen to expose lossy storage: 1e-7 would vanish if rounded to a few
    // decimals, and -0.0 compares equal to 0.0, so a sign lost in reading shows up only in the
    // byte comparison at the end.
    holder.list = {square({0.0f, 0.0f, 0.0f}, false), square({3.5f, 1e-7f, -0.0f}, true)};
    const std::string bytes = Encode(holder);
    SquareHolder read;
    ASSERT_EQ(Decode(bytes, read), SERIALIZED_FILE_OK);
    EXPECT_EQ(read.value.m_position.y, -12.68f);
    EXPECT_TRUE(read.value.m_occupied);
    ASSERT_EQ(read.list.size(), 2u);
    EXPECT_EQ(read.list[1].m_position.y, 1e-7f);
    EXPECT_TRUE(read.list[1].m_occupied);
    EXPECT_FALSE(read.list[0].m_occupied);
    EXPECT_EQ(Encode(read), bytes);
}

// A unit is stored as its place in the army, so decoding must find the army first and then take
// the unit at that place. The army is still alive, so the pointers read back must be the very same
// objects; the repair uses the last of three units and the upgrade the first.
TEST_F(RecordsTest, RepairAndUpgradeEntriesFindTheirArmyAndUnitAgain) {
    std::shared_ptr<CMANArmy> army = Army(3);
    ASSERT_NE(army, nullptr);
    T_RepairCenterData repair;
    repair.m_army = army;
    repair.m_unit = army->GetUnit(2);
    repair.m_cost = 1234;
    const std::string repairBytes = Encode(repair);
    T_RepairCenterData readRepair;
    ASSERT_EQ(Decode(repairBytes, readRepair), SERIALIZED_FILE_OK);
    EXPECT_EQ(readRepair.m_army.lock(), army);
    EXPECT_EQ(readRepair.m_unit, army->GetUnit(2));
    EXPECT_EQ(readRepair.m_cost, 1234);
    EXPECT_EQ(Encode(readRepair), repairBytes);

    T_UpgradeCenterData upgrade;
    upgrade.m_army = army;
    upgrade.m_unit = army->GetUnit(0);
    upgrade.m_newUnitId = 999;
    upgrade.m_cost = -5;
    const std::string upgradeBytes = Encode(upgrade);
    T_UpgradeCenterData readUpgrade;
    ASSERT_EQ(Decode(upgradeBytes, readUpgrade), SERIALIZED_FILE_OK);
    EXPECT_EQ(readUpgrade.m_army.lock(), army);
    EXPECT_EQ(readUpgrade.m_unit, army->GetUnit(0));
    EXPECT_EQ(readUpgrade.m_newUnitId, 999);
    EXPECT_EQ(readUpgrade.m_cost, -5);
    EXPECT_EQ(Encode(readUpgrade), upgradeBytes);
}

TEST_F(RecordsTest, AUnitOutsideItsArmyReadsAsNoUnit) {
    std::shared_ptr<CMANArmy> army = Army(2);
    std::shared_ptr<CMANArmy> other = Army(3);
    T_RepairCenterData repair;
    repair.m_army = army;
    // The borrowed unit is third in its own army, while this army has only two, so there is no
    // place to store for it. The army reference must survive even though the unit is lost.
    repair.m_unit = other->GetUnit(2);  // not one of the army's units
    repair.m_cost = 1;
    T_RepairCenterData read;
    ASSERT_EQ(Decode(Encode(repair), read), SERIALIZED_FILE_OK);
    EXPECT_EQ(read.m_army.lock(), army);
    EXPECT_EQ(read.m_unit, nullptr);
    // The lookup answers null for a place past the end, a negative place or a missing army, so
    // callers can pass on a decoded place unchecked. Place 1 is the last valid one in this army of
    // two.
    EXPECT_EQ(territoryserial::UnitAt(army, 16), nullptr);
    EXPECT_EQ(territoryserial::UnitAt(army, -1), nullptr);
    EXPECT_EQ(territoryserial::UnitAt(nullptr, 0), nullptr);
    EXPECT_EQ(territoryserial::UnitAt(army, 1), army->GetUnit(1));
}

TEST_F(RecordsTest, AGoneArmyReadsAndCopiesAsEmpty) {
    std::shared_ptr<CMANArmy> army = Army(1);
    T_UpgradeCenterData upgrade;
    upgrade.m_army = army;
    upgrade.m_unit = army->GetUnit(0);
    upgrade.m_newUnitId = 7;
    upgrade.m_cost = 3;
    CMANArmyManager::GetInstancePtr()->DeleteArmy(army);
    CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
    // The record holds its army weakly, but this local pointer owns it. Without the reset the army
    // would outlive its removal from the manager and the reference would not expire.
    army.reset();
    // Copying must cope with an expired army: the reference stays empty and the plain values are
    // carried over.
    const T_UpgradeCenterData copy(upgrade);
    EXPECT_TRUE(copy.m_army.expired());
    EXPECT_EQ(copy.m_newUnitId, 7);

    // Saved without an army: read back empty, with no unit.
    T_UpgradeCenterData read;
    // Any non-null address will do, since it is only compared and never followed. It proves that
    // reading clears the unit and does not merely leave a null that was there before.
    read.m_unit = reinterpret_cast<CMANBaseUnit*>(&read);
    ASSERT_EQ(Decode(Encode(upgrade), read), SERIALIZED_FILE_OK);
    EXPECT_TRUE(read.m_army.expired());
    EXPECT_EQ(read.m_unit, nullptr);
    EXPECT_EQ(read.m_cost, 3);
}

TEST_F(RecordsTest, DefaultsOfTheRecords) {
    // A const object without an initializer compiles only if its type has a constructor of its own
    // or default values for its fields, so these declarations are part of the check.
    const T_UpgradeCenterData upgrade;
    EXPECT_EQ(upgrade.m_unit, nullptr);
    EXPECT_TRUE(upgrade.m_army.expired());
    const T_RepairCenterData repair;
    EXPECT_TRUE(repair.m_army.expired());
    const ConstructElem element;
    EXPECT_TRUE(element.m_name.empty());
}

}  // namespace
