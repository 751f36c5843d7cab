// The battle unit table of the generated world: every unit id the campaign fields has a row whose
// class and type fit the works that build it, the hand-written rows replace the generated ones of
// their ids, and the game's reader loads the written table so that the initial armies keep every
// unit the world gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "Comun/FixedDataNames.h"
#include "Rts/InfantryAnimations.h"
#include "Rts/SingledOutIds.h"
#include "Tools/WorldGen/WorldGenTestWorld.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"
#include "tools/WorldGen/Content.h"
#include "tools/WorldGen/Tables.h"

namespace {

using namespace worldgen;

// Walks the rows and BattleUnitIds by one shared index, so a missing, extra or misplaced row shows
// up as an id mismatch at its position. The strictly rising ids also rule out duplicates.
TEST(WorldGenBattleUnits, EveryCampaignIdHasARowThatFitsItsWorks) {
    const std::vector<T_BattleUnitContent> rows = MakeBattleUnits();
    const std::vector<int> world = BattleUnitIds();
    // Must stop the test on a difference, since the loop reads world[i] for each index of rows.
    ASSERT_EQ(rows.size(), world.size());
    ASSERT_EQ(world.size(), CampaignUnitIds().size() + CrewUnitIds().size());
    std::map<int, std::set<int>> typesOfNation;
    int previous = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const T_BattleUnitContent& row = rows[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.id, world[i]);
        EXPECT_GT(row.id, previous);
        previous = row.id;
        int unitClass = -1, type = -1;
        ASSERT_TRUE(BattleKindOfUnit(row.id, &unitClass, &type));
        EXPECT_EQ(row.unitClass, unitClass);
        EXPECT_EQ(row.type, type);
        EXPECT_FALSE(row.name.empty());
        EXPECT_GT(row.dimx, 0.0f);
        EXPECT_GT(row.velmax, 0.0f);
        EXPECT_GT(row.armour, 0.0f);
        // Weapon ids have to fit the weapon table's slots. A row without weapons passes here,
        // because crews are unarmed by design.
        for (int weapon : row.weapons) {
            EXPECT_GE(weapon, 0);
            EXPECT_LT(weapon, CFixedDataManager::kWeaponSlots);
        }
        // The nation follows from the id: below 700 it is the hundreds digit, so 523 gives 5; from
        // 980 on it is the offset, so 982 gives 2; heroes count from kFirstHeroUnit. Any other id
        // is expected under nation 7.
        const int expectedNation = row.id < 700    ? row.id / 100
                                   : row.id >= 980 ? row.id - 980
                                   : IsHeroUnit(row.id) ? row.id - kFirstHeroUnit
                                                        : 7;
        EXPECT_EQ(row.nation, expectedNation);
        // Only the nations' own id blocks count towards the spread, so a shared model cannot stand
        // in for a kind that a nation lacks.
        if (row.id < 700) typesOfNation[row.nation].insert(row.type);
    }
    // Each nation fields a spread of kinds: riflemen, machine guns, tanks, self-propelled guns,
    // fighters, both kinds of bomber and every kind of ship.
    for (int n = 0; n < kPlayableCount; ++n) {
        SCOPED_TRACE(n);
        for (int type : {0, 12, 13, 14, 23, 21, 27, 28, 29, 32, 33, 34, 35, 36, 37})
            EXPECT_TRUE(typesOfNation[n].count(type)) << "type " << type;
    }
}

// Builds a whole world's content and checks each campaign unit's battle row against the first
// works in the table below that can build it. Both lists come from the same BuildContent call, so
// they are compared by position once the crew rows are taken out.
TEST(WorldGenBattleUnits, ClassAndTypeAgreeWithTheCampaignWorks) {
    const auto shape = worldgentest::MakeBlockWorld();
    const T_WorldContent content = BuildContent(*shape, 11, {});
    ASSERT_EQ(content.units.size() + CrewUnitIds().size(), content.battleUnits.size());
    // Infantry works train no gunners, drivers or generals.
    const std::set<int> barracksTypes = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 13, 14, 15};
    struct Works {
        int building;
        int unitClass;
        std::set<int> types;
    };
    // The search below stops at the first entry whose flag the unit has, so the order here
    // matters. A unit flagged for both barracks is held to the narrower elite set, because that
    // entry stands before the ordinary barracks.
    const Works works[] = {
        {14, 0, {38}},                      // the intelligence office's agents
        {7, 3, {40, 41}},                   // rocket works
        {8, 3, {42}},                       // atomic weapons works
        {1, 0, {1, 2, 3, 4, 10}},           // elite barracks
        {0, 0, barracksTypes},              // barracks (the heroes and spies are checked by id)
        {2, 1, {16, 18, 20}},               // cannon works: the towed guns
        {3, 1, {17, 19, 22, 24, 25, 26}},
        {4, 1, {17, 19, 21, 23}},
        {5, 1, {19, 21, 23, 24}},
        {6, 2, {27, 28, 29, 30, 31}},
        {kDocks, 4, {32, 33, 34, 35, 36, 37}},
    };
    // The crews' rows stand between the campaign's; no campaign record is made for them.
    std::vector<T_BattleUnitContent> campaignRows;
    for (const T_BattleUnitContent& row : content.battleUnits) {
        // CrewUnitType gives a negative number for an id that is no crew, which is how the
        // campaign's rows are told apart.
        if (CrewUnitType(row.id) < 0) campaignRows.push_back(row);
    }
    ASSERT_EQ(campaignRows.size(), content.units.size());
    for (std::size_t i = 0; i < content.units.size(); ++i) {
        const T_UnitContent& unit = content.units[i];
        const T_BattleUnitContent& row = campaignRows[i];
        SCOPED_TRACE(unit.id);
        ASSERT_EQ(row.id, unit.id);
        EXPECT_EQ(row.transport, unit.transport);
        // Heroes have no works at all, so they must leave the loop here; the search below would
        // find nothing and stop the test.
        if (IsHeroUnit(unit.id)) {
            EXPECT_EQ(row.unitClass, 0);
            EXPECT_EQ(row.type, 39);  // each nation's hero, never built
            EXPECT_EQ(std::count(unit.buildings.begin(), unit.buildings.end(), true), 0);
            continue;
        }
        const Works* made = nullptr;
        for (const Works& w : works) {
            if (unit.buildings[static_cast<std::size_t>(w.building)]) {
                made = &w;
                break;
            }
        }
        // Every unit that is not a hero needs at least one works from the table. A unit built only
        // in a works not listed there stops the test here, before the null pointer is used.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(row.unitClass, made->unitClass) << "works " << made->building;
        EXPECT_TRUE(made->types.count(row.type)) << "works " << made->building << " type " << row.type;
    }
}

// Each nation's crews are soldiers without weapons, the last rows of their nation and type, and
// the campaign has no record of them to build or field.
TEST(WorldGenBattleUnits, EachNationsCrewsAreTheLastSoldiersOfTheirTypeAndBattleRowsOnly) {
    const std::vector<T_BattleUnitContent> rows = MakeBattleUnits();
    const std::vector<int> campaign = CampaignUnitIds();
    std::map<std::pair<int, int>, int> lastOf;
    // Later rows overwrite earlier ones, so each nation and type ends up with the id of its last
    // row. This relies on the rows standing in ascending id order.
    for (const T_BattleUnitContent& row : rows) lastOf[{row.nation, row.type}] = row.id;
    ASSERT_EQ(CrewUnitIds().size(), kCrewTypes.size() * kPlayableCount);
    for (int id : CrewUnitIds()) {
        SCOPED_TRACE(id);
        const auto row = std::find_if(rows.begin(), rows.end(), [id](const T_BattleUnitContent& r) { return r.id == id; });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->unitClass, 0);
        EXPECT_EQ(row->type, CrewUnitType(id));
        // Crew ids lie inside the nation's own hundred, like its campaign units, so the nation is
        // again the hundreds digit.
        EXPECT_EQ(row->nation, id / 100);
        EXPECT_TRUE(row->weapons.empty());
        // Being last means that a search for a nation's first row of a type meets the ordinary
        // soldiers before the crew.
        EXPECT_EQ(lastOf[std::make_pair(row->nation, row->type)], id);
        EXPECT_EQ(std::count(campaign.begin(), campaign.end(), id), 0);
        // A crew id must not coincide with one of the ids that unit_ids singles out for particular
        // vehicles.
        EXPECT_FALSE(unit_ids::IsJeepModel(id) || unit_ids::IsAmphibiousModel(id) || id == unit_ids::kSteadyBlendVehicle);
    }
    const auto shape = worldgentest::MakeBlockWorld();
    const T_WorldContent content = BuildContent(*shape, 11, {});
    // A crew id may appear neither among the campaign's unit records nor, below, in any army of
    // any start date.
    for (const T_UnitContent& unit : content.units) EXPECT_LT(CrewUnitType(unit.id), 0) << unit.id;
    for (const T_DateContent& date : content.dates)
        for (const std::vector<T_ArmyContent>& armies : date.armies)
            for (const T_ArmyContent& army : armies)
                for (int unit : army.units) EXPECT_LT(CrewUnitType(unit), 0) << unit;
}

// Every soldier the world fields has an entry in the battle's model profiles, and an armed one the
// weapon model of his first weapon, so that his shooting clips fire it; the kinds that carry their
// own clips (machine guns, mortars, anti-tank weapons) play them. The heroes and spies keep the
// fixed ranges' entries.
TEST(WorldGenBattleUnits, EverySoldierRowHasTheModelProfileOfItsWeapon) {
    // Counts the soldiers that reach the end of the loop, so the test cannot pass by skipping
    // nearly every row.
    int soldiers = 0;
    for (const T_BattleUnitContent& row : MakeBattleUnits()) {
        if (row.unitClass != 0) continue;
        SCOPED_TRACE(row.id);
        int category = -1, index = -1;
        // Turns an id into the profile table's category and index: 312 gives 3 and 12, 704 gives 7
        // and 4, 953 gives 9 and 3, 982 gives 11 and 2. The ranges from 900 up are tried from the
        // highest down, because 982 would also satisfy the lower bounds. A soldier id from 750 to
        // 899 fits no range, keeps -1 and fails the assertion.
        if (row.id < 700) category = row.id / 100, index = row.id % 100;
        else if (row.id < 750) category = 7, index = row.id - 700;
        else if (row.id >= 980) category = 11, index = row.id - 980;
        else if (row.id >= 950) category = 9, index = row.id - 950;
        else if (row.id >= 900) category = 10, index = row.id - 900;
        ASSERT_GE(category, 0);
        const T_InfantryModelProfile& profile = GetInfantryModelProfile(category, index);
        // A profile with all three fields zero is taken to mean that the soldier has no entry.
        EXPECT_FALSE(profile.kind == 0 && profile.weaponModel == 0 && profile.animationFamily == 0);
        // Categories above 7 need only have an entry; their weapon models and animations are not
        // compared, and they are left out of the count.
        if (category > 7) continue;
        // Only the first weapon decides the model. An unarmed row, or a weapon with no carried
        // item, gives a negative item and the profile must then hold 0.
        const int item = row.weapons.empty() ? -1 : fixeddata::CarriedWeaponItem(row.weapons[0]);
        EXPECT_EQ(profile.weaponModel, item < 0 ? 0 : item) << row.type;
        // Types 12 and 14 each have one fixed animation family, and -1 means that nothing is
        // checked. Type 13 is handled apart because it may use either of two families.
        const int family = row.type == 12 ? 5000 : row.type == 14 ? 6000 : -1;
        if (family > 0) {
            EXPECT_EQ(profile.animationFamily, family) << row.type;
        }
        if (row.type == 13) {
            EXPECT_TRUE(profile.animationFamily == 7000 || profile.animationFamily == 8000);
        }
        ++soldiers;
    }
    EXPECT_GT(soldiers, 7 * 30);
}

// Parses a small hand-written table, merges it with the generated rows through WriteContentTables,
// then reads the written file back as text to see which attributes each id ended up with.
TEST(WorldGenBattleUnits, HandRowsReplaceTheGeneratedRowsOfTheirIds) {
    testsupport::ScopedTempDir dir;
    std::vector<T_HandUnitRow> hand;
    ASSERT_TRUE(ReadBattleUnitsText("<Units>\n"
                                    "  <unit_fixed_data idunit=\"5\" idnacion=\"0\" idclase=\"1\" idtipo=\"23\" nombre=\"Own\"/>\n"
                                    "  <unit_fixed_data idunit=\"954\" idclase=\"0\" idtipo=\"11\" extra=\"kept\"/>\n"
                                    "  <unit_fixed_data idunit=\"x\" idclase=\"0\"/>\n"
                                    "  <unit_fixed_data idunit=\"1000\" idclase=\"0\"/>\n"
                                    "  <other idunit=\"6\"/>\n"
                                    "</Units>\n",
                                    &hand));
    // Of the five elements only ids 5 and 954 are taken. The id that is no number, the id 1000 and
    // the element with another name are dropped without making the whole read fail.
    ASSERT_EQ(hand.size(), 2u);
    T_WorldContent content;
    content.battleUnits = MakeBattleUnits();
    content.handBattleUnits = hand;
    ASSERT_TRUE(WriteContentTables(content, "w", ""));
    const std::string table = testsupport::ReadFile("w/Tables/Units/Units.xml");
    // Captures the id and then the rest of the attributes, so it matches only rows written with
    // idunit first and as digits.
    const std::regex row("<unit_fixed_data idunit=\"(\\d+)\"([^>]*)/>");
    std::vector<int> ids;
    std::map<int, std::string> attributes;
    for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it) {
        ids.push_back(std::stoi((*it)[1]));
        attributes[ids.back()] = (*it)[2];
    }
    // Two hand rows add only one row to the total: one takes the place of a generated row and the
    // other brings a new id.
    ASSERT_EQ(ids.size(), content.battleUnits.size() + 1);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // A hand row keeps exactly its own attributes.
    auto pairs = [](const std::string& text) {
        // A set makes the comparison independent of attribute order, while a missing or an added
        // attribute still shows.
        std::set<std::string> found;
        const std::regex pair("(\\w+)=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it)
            found.insert((*it)[0]);
        return found;
    };
    EXPECT_EQ(pairs(attributes[5]),
              (std::set<std::string>{"idnacion=\"0\"", "idclase=\"1\"", "idtipo=\"23\"", "nombre=\"Own\""}));
    // The attribute named extra must come through as it was, and no generated attribute may be
    // mixed in.
    EXPECT_EQ(pairs(attributes[954]), (std::set<std::string>{"idclase=\"0\"", "idtipo=\"11\"", "extra=\"kept\""}));
    // Id 1 has no hand row, so it shows the generated form, which writes nation, class and type as
    // names where the hand rows above use numbers.
    EXPECT_NE(attributes[1].find("idnacion=\"GERMANY\" idclase=\"INFANTRY\" idtipo=\"INFANTRY - MACHINEGUN\""),
              std::string::npos)
        << attributes[1];
}

class WorldGenBattleTable : public worldgenturns::TurnsTest {
protected:
    // The fixed data manager is a singleton that outlives the test, so its tables are released
    // here and the next test loads its own.
    void TearDown() override {
        CFixedDataManager::ReleaseInstance();
        TurnsTest::TearDown();
    }
};

// The sum of the units each territory's armies list in the written initial-army table.
int UnitsListed(const std::string& path) {
    const std::string text = testsupport::ReadFile(path);
    // Matches each numbered unit count, so numUnits01="4" and numUnits02="3" together add 7 to the
    // total.
    const std::regex count("numUnits\\d\\d=\"(\\d+)\"");
    int total = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), count); it != std::sregex_iterator(); ++it)
        total += std::stoi((*it)[1]);
    return total;
}

// Runs the whole path: the generator writes the tables, the game's loader reads them, and the
// initial armies are raised from them. The units found in the armies are then compared with the
// number that the written army table lists.
TEST_F(WorldGenBattleTable, TheGameLoadsTheTableAndTheInitialArmiesKeepEveryUnit) {
    namespace fs = std::filesystem;
    const fs::path source(ZRHAB_SOURCE_DIR);
    // The units option hands the generator the hand-written unit table, which is where the
    // generals checked further down come from.
    const auto run = tooltest::RunToolProgram(
        ZRHAB_WORLDGEN, {"--seed", "7", "--out", ".", "--tile-size", "32", "--units",
                         (source / "data/Tables/Units/Units.xml").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    fs::create_directories("Tables/Weapons");
    // The unit rows name weapons by id, so the shipped weapon table is put beside the generated
    // unit table before both are loaded.
    fs::copy_file(source / "data/Tables/Weapons/Weapons.xml", "Tables/Weapons/Weapons.xml");
    // Files have just been written, so remembered path lookups are dropped before the loader
    // searches for them.
    ClearLoosePathCache();

    CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    ASSERT_TRUE(table->LoadTables());
    for (int id : CampaignUnitIds()) {
        SCOPED_TRACE(id);
        const TF_RTSUnit* record = table->GetUnitData(id);
        ASSERT_NE(record, nullptr);
        int unitClass = -1, type = -1;
        ASSERT_TRUE(BattleKindOfUnit(id, &unitClass, &type));
        EXPECT_EQ(record->idclase, unitClass);
        EXPECT_EQ(record->idtipo, type);
        EXPECT_GT(record->value, 0);
        EXPECT_GT(record->valueEighth, 0);
        // The stored weapon count has to match the list's real length, and each listed id must
        // lead to a weapon record.
        EXPECT_EQ(static_cast<int>(record->idarma.size()), record->narmas);
        for (std::int32_t weapon : record->idarma) EXPECT_NE(table->GetWeaponData(weapon), nullptr) << weapon;
    }
    // The hand-written generals come with the generated rows.
    for (int n = 0; n < kPlayableCount; ++n) {
        ASSERT_NE(table->GetUnitData(950 + n), nullptr) << n;
        EXPECT_EQ(table->GetUnitData(950 + n)->idtipo, 11);
        EXPECT_EQ(table->GetUnitData(950 + n)->idnacion, n);
    }
    const std::string loadLog = testsupport::ReadFile(m_dir.Path() / "capture.txt");
    // A successful return is not enough: the captured log may not mention either loader by name.
    EXPECT_EQ(loadLog.find("CFixedDataUnitLoader"), std::string::npos) << loadLog;
    EXPECT_EQ(loadLog.find("CFixedDataWeaponsLoader"), std::string::npos) << loadLog;

    CMANGlobeTerritories* territories = CMANGlobeTerritories::GetInstancePtr();
    // The territories come first, because the initial armies are placed on them. The unit tables
    // are already loaded by now, so the armies' unit ids can find their records.
    territories->LoadTerritories();
    territories->InitializeInitialArmies();
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    // The table lists the playable nations' armies; the minor nations' territories raise their
    // garrisons of model 700 on top.
    int units = 0, empty = 0, garrisons = 0;
    for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
        const auto army = armies->GetArmy(id);
        // An army queued for deletion still occupies its slot until it is purged, so it is skipped
        // along with the empty slots.
        if (!army || armies->IsQueuedForDeletion(army.get())) continue;
        if (army->GetNation() < kPlayableCount) {
            units += army->GetNumUnits();
        } else {
            garrisons += army->GetNumUnits();
        }
        // Adds one for each live army without units. The total must be zero, since an army whose
        // units were all refused would otherwise remain as an empty shell.
        empty += army->GetNumUnits() == 0;
    }
    const int listed = UnitsListed("Tables/Territories/InitialArmies_1939.xml");
    // Guards the equality below, which would also hold if both sides were zero.
    EXPECT_GT(listed, 0);
    EXPECT_EQ(units, listed);
    EXPECT_GT(garrisons, 0);
    EXPECT_EQ(empty, 0);
}

}  // namespace

namespace kindsfight {

// Life a shooter takes off the target per second of the automatic resolution, on average, with
// its best weapon that may aim at the target's class.
double DamageRate(const CFixedDataManager& table, const TF_RTSUnit& shooter, const TF_RTSUnit& target) {
    // Stays zero when no weapon may aim at the target, and callers rely on that exact value.
    // Weapons are compared and not added up, so only the strongest one counts.
    double best = 0.0;
    for (std::int32_t id : shooter.idarma) {
        const TF_RTSWeapon* w = table.GetWeaponData(id);
        if (!w) continue;
        // The value for the target's class works only as a gate: zero or less rules the weapon
        // out, while a positive value does not scale the damage. Targets of classes above 2 can be
        // aimed at by every weapon.
        const double aim = target.idclase == 0 ? w->VSinfanteria
                           : target.idclase == 1 ? w->VSvehiculos
                           : target.idclase == 2 ? w->VSaviones
                                                 : 1.0;
        if (aim <= 0.0) continue;
        const double bonus = target.idclase == 0 ? shooter.bonusVSinfanteria
                             : target.idclase == 1 ? shooter.bonusVSvehiculos
                             : target.idclase == 2 ? shooter.bonusVSaviones
                                                   : 0.0;
        // With power 40, no bonuses and armour 10, a shot takes 40 / 10 * 5 = 20 life. Armour
        // below 1 counts as 1, which keeps the division defined.
        const double shot = (w->potenciadisparo + shooter.bonuspotenciadisparo) * (1.0 + bonus) /
                            std::max(1.0, static_cast<double>(target.blindaje)) * 5.0;
        // The reload time is in milliseconds and at least 1. A shot of 20 with a reload of 2000
        // gives 10 life a second; for a class 2 shooter the reload becomes 10000 and the rate 2,
        // and if its type is also 28 the rate falls to 0.2.
        double reload = std::max(1, w->timerecarga);
        if (shooter.idclase == 2) reload *= 5.0;
        if (shooter.idtipo == 28) reload *= 10.0;
        best = std::max(best, shot * 1000.0 / reload);
    }
    return best;
}

// The first model of the nation's own list with the type.
const TF_RTSUnit* FirstOfType(const CFixedDataManager& table, int nation, int type) {
    // Follows the order of CampaignUnitIds and returns null when the nation has no such type.
    // Shared models from 700 up are never returned, so the caller below fetches the ships by id.
    for (int id : CampaignUnitIds()) {
        if (id / 100 != nation || id >= 700) continue;
        const TF_RTSUnit* record = table.GetUnitData(id);
        if (record && record->idtipo == type) return record;
    }
    return nullptr;
}

}  // namespace kindsfight

// Compares damage rates in both directions for pairs of kinds, using the tables as the game loads
// them. It fights no battle: a kind outfights another when its rate against it is strictly higher
// than the rate it suffers in return.
TEST_F(WorldGenBattleTable, EachKindOutfightsWhatItIsBuiltToFight) {
    namespace fs = std::filesystem;
    const fs::path source(ZRHAB_SOURCE_DIR);
    const auto run = tooltest::RunToolProgram(
        ZRHAB_WORLDGEN, {"--seed", "7", "--out", ".", "--tile-size", "32", "--units",
                         (source / "data/Tables/Units/Units.xml").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    fs::create_directories("Tables/Weapons");
    fs::copy_file(source / "data/Tables/Weapons/Weapons.xml", "Tables/Weapons/Weapons.xml");
    ClearLoosePathCache();
    CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    ASSERT_TRUE(table->LoadTables());

    // The ships are shared between nations and lie outside the nations' id blocks, so they are
    // taken at fixed offsets and their types confirmed before the rates are compared.
    const TF_RTSUnit* battleship = table->GetUnitData(kFirstSharedShip);
    const TF_RTSUnit* destroyer = table->GetUnitData(kFirstSharedShip + 3);
    ASSERT_TRUE(battleship && destroyer);
    EXPECT_EQ(battleship->idtipo, 32);
    EXPECT_EQ(destroyer->idtipo, 35);
    EXPECT_GT(kindsfight::DamageRate(*table, *battleship, *destroyer), kindsfight::DamageRate(*table, *destroyer, *battleship));
    for (int nation = 0; nation < kPlayableCount; ++nation) {
        SCOPED_TRACE(nation);
        const struct {
            int hunter, prey;
        } pairs[] = {{27, 28}, {27, 29}, {18, 23}, {19, 23}, {16, 28}};
        for (const auto& p : pairs) {
            const TF_RTSUnit* hunter = kindsfight::FirstOfType(*table, nation, p.hunter);
            const TF_RTSUnit* prey = kindsfight::FirstOfType(*table, nation, p.prey);
            // A nation without one of the two kinds skips that pair. The aircraft and type 23 are
            // required of every nation by the first test, but types 16, 18 and 19 are not.
            if (!hunter || !prey) continue;
            EXPECT_GT(kindsfight::DamageRate(*table, *hunter, *prey), kindsfight::DamageRate(*table, *prey, *hunter))
                << p.hunter << " against " << p.prey;
        }
    }
    // Small arms leave armour alone.
    const TF_RTSUnit* rifles = kindsfight::FirstOfType(*table, 0, 0);
    const TF_RTSUnit* tank = kindsfight::FirstOfType(*table, 0, 23);
    ASSERT_TRUE(rifles && tank);
    // An exact comparison is sound here, because the rate keeps its starting value of zero when
    // every weapon is ruled out by its aim.
    EXPECT_EQ(kindsfight::DamageRate(*table, *rifles, *tank), 0.0);
    // Every type a campaign unit brings has a row with weapons, but for the unarmed kinds.
    std::set<int> armedTypes;
    // Gathers types over all nations and shared models, so one armed model anywhere is enough for
    // its type.
    for (int id : CampaignUnitIds()) {
        const TF_RTSUnit* record = table->GetUnitData(id);
        if (record && record->narmas > 0) armedTypes.insert(record->idtipo);
    }
    for (int type : {0, 3, 12, 13, 16, 18, 20, 22, 23, 27, 28, 29, 32, 33, 35, 40, 41, 42})
        EXPECT_TRUE(armedTypes.count(type)) << type;
}
