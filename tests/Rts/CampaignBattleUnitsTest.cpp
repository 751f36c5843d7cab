// The campaign's units through the object manager: guns with their crew, ships at the naval points
// for their own nation, the spread around each entry point, carried paratroopers, the generic
// nation, and the write-back that pairs each entry with the unit made from it.
#include <gtest/gtest.h>

#include <cmath>

#include "CampaignUnitsFixture.h"
#include "LogCapture.h"
#include "Rts/CampaignUnits.h"
#include "Rts/ScriptExport.h"

namespace {

using campaignunitstest::CampaignUnitsFixture;

class CampaignBattleUnitsTest : public CampaignUnitsFixture {
protected:
    void SetUp() override {
        CampaignUnitsFixture::SetUp();
        SetPoints(
            "<StartPoint type=\"0\" posX=\"20\" posY=\"0\" posZ=\"30\"/>"
            "<StartPoint type=\"1\" posX=\"100\" posY=\"0\" posZ=\"90\"/>"
            "<NavalPoint posX=\"5\" posY=\"0\" posZ=\"120\"/><NavalPoint posX=\"15\" posY=\"0\" posZ=\"120\"/>"
            "<NavalPoint posX=\"25\" posY=\"0\" posZ=\"120\"/><NavalPoint posX=\"35\" posY=\"0\" posZ=\"120\"/>");
        AddUnitModel(5, 0, 0, 0);          // rifleman of nation 0
        AddUnitModel(505, 5, 0, 0);        // rifleman of nation 5
        AddUnitModel(567, 5, 0, 7);        // the anti-tank gun's crew
        AddUnitModel(955, 5, 1, 18, 2);    // the anti-tank gun
        AddUnitModel(368, 3, 0, 7);        // a field gun's crew
        AddUnitModel(953, 3, 1, 20, 2);    // the field gun
        AddUnitModel(800, 0, 4, 40, 3);    // a ship whose table nation is 0
        AddUnitModel(310, 3, 0, 0);        // rifleman of nation 3
    }
};

TEST_F(CampaignBattleUnitsTest, AGunBringsItsCrewFirstOnItsCell) {
    Record().Init(12.0f, 1, 2);
    Record().AddNation(5, 1, 10, 1);
    Record().AddUnit(18, 5, 955, 100.0f, 80.0f, 60.0f, false, 0, nullptr);
    MakeArmies(5);
    manager->InitUnitsFromMGRData();
    ASSERT_EQ(manager->GetUnits().size(), 2u);
    EXPECT_EQ(Unit(0)->GetModelNumber(), 567);
    EXPECT_EQ(Unit(1)->GetModelNumber(), 955);
    float cx, cy, cz, gx, gy, gz;
    Unit(0)->GetPosition(&cx, &cy, &cz);
    Unit(1)->GetPosition(&gx, &gy, &gz);
    EXPECT_EQ(C_Mapa::CellOf(cx, cz), C_Mapa::CellOf(gx, gz));
    // The crew starts green and calm; the gun takes the entry's values.
    EXPECT_FLOAT_EQ(Unit(0)->GetExperience(), 0.0f);
    EXPECT_FLOAT_EQ(Unit(0)->GetLife(), 80.0f);
    EXPECT_FLOAT_EQ(Unit(1)->GetExperience(), 100.0f);
    EXPECT_FLOAT_EQ(Unit(1)->GetBaseMorale(), 60.0f);
    EXPECT_FLOAT_EQ(Unit(1)->GetMorale(), 100.0f) << "the battle starts steady";
    EXPECT_EQ(Record().GetNation(5)->GetItem(0)->battleUnitId, 1);
    // The start point of type 1 is the nation's entry point: the spread stays around it.
    EXPECT_LE(std::fabs(gx - 100.0f), 3.0f);
    EXPECT_LE(std::fabs(gz - 90.0f), 3.0f);
}

TEST_F(CampaignBattleUnitsTest, EachNationSpreadsAroundItsOwnEntryPoint) {
    Record().Init(12.0f, 1, 2);
    Record().AddNation(0, 0, 10, 1);
    Record().AddNation(3, 1, 10, 0);
    for (int i = 0; i < 3; ++i) {
        Record().AddUnit(0, 0, 5, 0.0f, 100.0f, 50.0f, false, 0, nullptr);
        Record().AddUnit(0, 3, 310, 0.0f, 100.0f, 50.0f, false, 0, nullptr);
    }
    MakeArmies(0);
    // The draws the spread makes: radius 4, 5 and 6 for each nation, dx then dz.
    CRandomizer expected = GetGlobalRandomizer();
    manager->InitUnitsFromMGRData();
    ASSERT_EQ(manager->GetUnits().size(), 6u);
    const int starts[2][2] = {{20, 30}, {100, 90}};
    for (int nation = 0; nation < 2; ++nation) {
        for (int i = 0; i < 3; ++i) {
            const int r = 4 + i;
            const int dx = static_cast<int>(expected.Mix() % static_cast<std::uint32_t>(2 * r + 1));
            const int dz = static_cast<int>(expected.Mix() % static_cast<std::uint32_t>(2 * r + 1));
            const C_RTSBaseUnit* unit = Unit(nation * 3 + i);
            float x, y, z;
            unit->GetPosition(&x, &y, &z);
            EXPECT_EQ(C_Mapa::CellOf(x, z), (C_Mapa::T_Cell{starts[nation][0] + dx - r, starts[nation][1] + dz - r}));
            EXPECT_EQ(unit->GetArmyId(), nation == 0 ? 0 : 3);
        }
    }
    // Both sides face the map centre.
    const float west[3] = {20.0f, 0.0f, 30.0f};
    EXPECT_FLOAT_EQ(Unit(0)->GetHeading(), SideHeadingTowardCentre(west, 128, 128));
}

TEST_F(CampaignBattleUnitsTest, ShipsSailFromTheNavalPointsForTheirOwnNation) {
    Record().Init(12.0f, 1, 1);
    Record().AddNation(3, 0, 10, 0);
    Record().AddUnit(40, 3, 800, 0.0f, 100.0f, 50.0f, false, 0, nullptr);
    Record().AddUnit(40, 3, 800, 0.0f, 100.0f, 50.0f, false, 0, nullptr);
    Record().AddUnit(0, 3, 310, 0.0f, 100.0f, 50.0f, false, 0, nullptr);
    MakeArmies(0);
    manager->InitUnitsFromMGRData();
    ASSERT_EQ(manager->GetUnits().size(), 3u);
    for (int i = 0; i < 2; ++i) {
        float x, y, z;
        Unit(i)->GetPosition(&x, &y, &z);
        EXPECT_EQ(C_Mapa::CellOf(x, z), (C_Mapa::T_Cell{5 + 10 * i, 120}));
        EXPECT_EQ(Unit(i)->GetArmyId(), 3);
    }
    // The table keeps its nation; the land unit after the ships faces the last ship's heading.
    EXPECT_EQ(CFixedDataManager::GetInstancePtr()->GetUnitData(800)->idnacion, 0);
    EXPECT_FLOAT_EQ(Unit(2)->GetHeading(), Unit(1)->GetHeading());
}

TEST_F(CampaignBattleUnitsTest, TheGenericNationFightsAsNationSevenAndAMissingPointMeansTheCentre) {
    testsupport::LogCapture log;
    AddUnitModel(705, 7, 0, 0);
    Record().Init(12.0f, 1, 1);
    Record().AddNation(9, 3, 10, 1);  // no StartPoint of type 3
    Record().AddUnit(0, 9, 705, 0.0f, 100.0f, 50.0f, false, 0, nullptr);
    MakeArmies(0);
    manager->InitUnitsFromMGRData();
    ASSERT_EQ(manager->GetUnits().size(), 1u);
    EXPECT_EQ(Unit(0)->GetArmyId(), 7);
    float x, y, z;
    Unit(0)->GetPosition(&x, &y, &z);
    EXPECT_LE(std::fabs(x - 64.0f), 3.0f);
    EXPECT_LE(std::fabs(z - 64.0f), 3.0f);
    EXPECT_FLOAT_EQ(Unit(0)->GetHeading(), 0.0f);
    EXPECT_EQ(log.Count("has no StartPoint 3"), 1u);
}

TEST_F(CampaignBattleUnitsTest, EntriesWithoutATableRecordAreSkippedAndLogged) {
    testsupport::LogCapture log;
    Record().Init(12.0f, 1, 1);
    Record().AddNation(0, 0, 10, 1);
    Record().AddUnit(0, 0, 5, 0.0f, 100.0f, 50.0f, false, 0, nullptr);
    Record().AddUnit(0, 0, 4321, 0.0f, 100.0f, 50.0f, false, 0, nullptr);
    Record().AddUnit(0, 0, -1, 0.0f, 70.0f, 50.0f, false, 0, nullptr);
    Record().AddUnit(0, 0, 5, 0.0f, 100.0f, 50.0f, false, 0, nullptr);
    MakeArmies(0);
    manager->InitUnitsFromMGRData();
    EXPECT_EQ(manager->GetUnits().size(), 2u);
    EXPECT_EQ(log.Count("model 4321 is not in the unit table"), 1u);
    const auto* nation = Record().GetNation(0);
    EXPECT_EQ(nation->GetItem(0)->battleUnitId, 0);
    EXPECT_EQ(nation->GetItem(1)->battleUnitId, -1);
    EXPECT_EQ(nation->GetItem(2)->battleUnitId, -1);
    EXPECT_EQ(nation->GetItem(3)->battleUnitId, 1);
}

// ---- Write-back

const T_UnitCharacter* WriteBackCharacterOf(const TRTSCharacter* character) {
    return reinterpret_cast<const T_UnitCharacter*>(character);
}

bool WriteBackTestReader(const TRTSCharacter* character, T_UnitCharacter* out) {
    *out = *WriteBackCharacterOf(character);
    return true;
}

TEST_F(CampaignBattleUnitsTest, TheWriteBackPairsEachEntryWithItsOwnUnit) {
    T_UnitCharacter hero;
    hero.kind = kHeroCharacterKind;
    hero.bonus[0] = 1.5f;
    SetBattleCharacterReader(&WriteBackTestReader);
    Record().Init(12.0f, 1, 2);
    Record().AddNation(3, 0, 10, 0);
    Record().AddUnit(20, 3, 953, 0.0f, 100.0f, 50.0f, false, 0, nullptr);           // entry 0: gun + crew
    Record().AddUnit(0, 3, -1, 10.0f, 70.0f, 30.0f, false, 0, nullptr);             // entry 1: empty
    Record().AddUnit(0, 3, 310, 0.0f, 100.0f, 80.0f, false, 0,
                     reinterpret_cast<TRTSCharacter*>(&hero));                       // entry 2: a hero
    Record().AddUnit(0, 3, 310, 0.0f, 100.0f, 50.0f, false, 0, nullptr);            // entry 3: lost
    MakeArmies(3);
    manager->InitUnitsFromMGRData();
    ASSERT_EQ(manager->GetUnits().size(), 4u);
    // Crew 0, gun 1, hero 2, the last soldier 3.
    Unit(0)->SetLife(10.0f);
    Unit(1)->SetLife(45.0f);
    Unit(1)->AddExperience(120.0f);
    Unit(1)->SetMorale(66.0f);
    Unit(2)->SetLife(90.0f);
    manager->RemoveUnit(3);
    manager->WriteBackBattleUnits();
    SetBattleCharacterReader(nullptr);

    const auto* nation = Record().GetNation(3);
    EXPECT_FLOAT_EQ(nation->GetItem(0)->life, 45.0f);  // the gun's, not the crew's
    EXPECT_FLOAT_EQ(nation->GetItem(0)->experience, 120.0f);
    EXPECT_FLOAT_EQ(nation->GetItem(0)->morale, 66.0f);
    EXPECT_FLOAT_EQ(nation->GetItem(1)->life, 70.0f);  // the empty entry keeps its values
    EXPECT_FLOAT_EQ(nation->GetItem(1)->experience, 10.0f);
    EXPECT_FLOAT_EQ(nation->GetItem(2)->life, 90.0f);
    EXPECT_FLOAT_EQ(nation->GetItem(2)->morale, 100.0f);  // 1.5 x 80, held to 100
    EXPECT_FLOAT_EQ(nation->GetItem(3)->life, 0.0f);      // gone from the battle
}

TEST_F(CampaignBattleUnitsTest, AnEmptyRecordMakesNothing) {
    manager->InitUnitsFromMGRData();
    EXPECT_TRUE(manager->GetUnits().empty());
    manager->WriteBackBattleUnits();
}

}  // namespace
