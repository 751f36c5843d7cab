// The saved layouts of armies, units and characters: the army table's slots with their keys, the
// army made again from its key on load, placement and paths after the load, the unit bodies with
// their carried armies and owned character records, and the weak army pointers.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ArchiveSpelling.h"
#include "LogCapture.h"
#include "Manager/ArmyMovementSupport.h"
#include "Manager/ArmySerialization.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/PathManager.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "Manager/TerritorySerialization.h"
#include "Manager/UnitSerialization.h"
#include "Serialization/ArchiveTestSupport.h"
#include "Serialization/SerializedFile.h"

namespace {

// A unit's weak reference to an army, as a root of its own.
class WeakHolder : public CSerializable<WeakHolder> {
public:
    // One weak pointer goes out as a presence value and, when the army is alive, its id.
    std::weak_ptr<CMANArmy> army;
    // A count comes first, then one presence and id for each element; an empty pointer is a single
    // presence 0 but still counts.
    std::vector<std::weak_ptr<CMANArmy>> list;
};

}  // namespace

ZR_CLASS_DESCRIPTION(WeakHolder) {
    SetClassName("WeakHolder");
    // The order of these two calls is the order in the stream: the lone pointer's values come
    // before the list's count, as the expected run in WeakArmyPointersArePresenceAndId spells
    // them.
    AddMember(&WeakHolder::army);
    AddMember(&WeakHolder::list);
}

namespace {

using archivespell::Append;
using archivespell::Bool;
using archivespell::Float;
using archivespell::Int;
using archivespell::Raw;
using archivespell::Spell;
using archivespell::Values;

// SetUp registers these record ids with the class and type noted beside each. They have to stay
// under 1000, which BadKeysAreRefusedWithALogLine uses as the first unit type past the table.
constexpr int kInfantry = 10;  // class 0, type 0
constexpr int kShip = 11;      // class 4, type 37, carries two armies
constexpr int kSpy = 12;       // class 0, type 38
constexpr int kHero = 13;      // class 0, type 39
constexpr int kFighter = 14;   // class 2, type 27
constexpr int kFlyingBomb = 15;  // class 3, type 40

// Accepts every move, so that MoveArmy in the path test depends on the map and not on turn rules,
// and its registration can be asserted.
class AnyMoveRules : public IFactionTurnRules {
public:
    bool RegisterArmyMove(CMANFaction&, CMANArmy*) override { return true; }
    void UnregisterArmyMove(CMANFaction&, CMANArmy*) override {}
};

// Notes the id of each army whose path markers it is asked to rebuild, in call order, so a test
// can tell which armies a load touched.
class MarkerHost : public IMANArmyOrderHost {
public:
    std::vector<int> rebuilt;
    void RebuildPathMarkers(CMANArmy& army, int) override { rebuilt.push_back(army.GetIdArmy()); }
};

class ArmySerializationTest : public ::testing::Test {
protected:
    // A land chain 1-2-3 of nation 3, every territory with two free squares.
    void SetUp() override {
        // Rules and host are registered by address and are members of this fixture, so TearDown
        // has to unregister both before the fixture is destroyed.
        IFactionTurnRules::Set(&rules);
        armymove::SetHost(&host);
        QueryWorld::UnitRecord(kInfantry, 0, 0);
        QueryWorld::UnitRecord(kShip, 4, 37);
        // UnitRecord takes only id, class and type, so the room for two armies is set on the
        // record afterwards. CarriedArmiesAreIdsAttachedOnceTheLoadEnds puts two aboard.
        CFixedDataManager::GetInstancePtr()->GetUnitData(kShip)->transport = 2;
        QueryWorld::UnitRecord(kSpy, 0, 38);
        QueryWorld::UnitRecord(kHero, 0, 39);
        QueryWorld::UnitRecord(kFighter, 2, 27);
        QueryWorld::UnitRecord(kFlyingBomb, 3, 40);
        factions->CreateFaction(3);
        // The entry at index 0 is filler, so that links[id] gives the neighbours of territory id
        // directly: territory 2 borders 1 and 3.
        const std::vector<std::vector<std::int32_t>> links = {{}, {2}, {1, 3}, {2}};
        for (int id = 1; id <= 3; ++id) {
            C_MANTerritory& t = world.Territory(id, 3, false, links[static_cast<std::size_t>(id)]);
            // Both squares have the territory's id as x and differ only in z, 1 or 2, so z alone
            // tells a test which square an army took.
            t.GetData()->squares.push_back(square(vector3<float>{static_cast<float>(id), 0.0f, 1.0f}, false));
            t.GetData()->squares.push_back(square(vector3<float>{static_cast<float>(id), 0.0f, 2.0f}, false));
        }
    }
    void TearDown() override {
        IFactionTurnRules::Set(nullptr);
        armymove::SetHost(nullptr);
        AI::MANPathManager::GetInstancePtr()->Release();
    }

    CMANArmyManager& Manager() { return *CMANArmyManager::GetInstancePtr(); }
    // An empty list is allowed and asks for an army with a unit count of 0, which the test of
    // armies saved by their key alone relies on.
    std::shared_ptr<CMANArmy> Make(int nation, int territ, std::vector<int> units) {
        return Manager().CreateArmy(nation, territ, static_cast<int>(units.size()), units.data(), nullptr);
    }
    std::string Save() {
        std::ostringstream out(std::ios::binary);
        EXPECT_TRUE(WriteSerializedFile(out, Manager()));
        return out.str();
    }
    // Reads over whatever the army manager holds at that moment and returns the status code;
    // LoadFresh is the variant that drops the manager first.
    int Load(const std::string& bytes) {
        std::istringstream in(bytes, std::ios::binary);
        return ReadSerializedFile(in, Manager(), false, static_cast<std::uint32_t>(bytes.size()));
    }
    // Loads into a fresh army manager, as the start of a campaign leaves it.
    int LoadFresh(const std::string& bytes) {
        // Armies that a test still holds by shared_ptr outlive the released manager, which is why
        // tests can go on comparing the loaded army with the one they saved.
        CMANArmyManager::ReleaseInstance();
        return Load(bytes);
    }
    // Reads a hand-spelled run into the army manager.
    bool ReadBits(const std::string& bits) {
        // Skips the file wrapper that Load goes through, so a test can feed a run of values that
        // no save would produce.
        const BitStream stream = archivetest::FromBits(bits);
        return archivetest::Read(stream, Manager());
    }
    std::string Bits() { return archivetest::WriteBits(Manager()); }

    // One capture serves the whole test, so counts add up over every load and loop pass in it.
    testsupport::LogCapture log;
    AnyMoveRules rules;
    MarkerHost host;
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
};

// A free slot is a single presence 0, so an army in slot id is preceded by exactly id of these
// values.
Values FreeSlots(int count) { return Values(static_cast<std::size_t>(count), Raw(0)); }

TEST_F(ArmySerializationTest, AFreeTableIsOneValueAndARepeatCount) {
    const std::string bits = Bits();
    EXPECT_EQ(bits, Spell(FreeSlots(2000)));
    // By hand: the Elias-delta count 2000 (N = 2001: "000 1", the length 11 below its top bit
    // "011", then 10 bits), the 64 one bits, nothing else.
    EXPECT_EQ(bits.size(), 4u + 3u + 10u + 64u);
    // 2001 takes 11 bits and 11 is 1011 in binary. Three zeros announce its four digits, which
    // gives 000 followed by 1011.
    EXPECT_EQ(bits.substr(0, 7), "0001011");
    // The part counts pin the layout: describing one more or one fewer member changes the saved
    // form and fails here, even where no other test looks at that member.
    EXPECT_EQ(CClassDescriptor<CMANArmyManager>::GetInstancePtr()->GetPartCount(), 1u);
    EXPECT_EQ(CClassDescriptor<CMANArmy>::GetInstancePtr()->GetPartCount(), 40u);
}

TEST_F(ArmySerializationTest, AnArmysKeyComesBeforeItsMembers) {
    auto army = Make(3, 2, {kInfantry, kHero});
    ASSERT_TRUE(army);
    const int id = army->GetIdArmy();
    // Presence, nation, territory, id and unit count, the unit types: full 32-bit codes as they
    // are; then the army's own members, ints with their top bit flipped.
    Values values = FreeSlots(id);
    Append(values, {Raw(1), Raw(3), Raw(2), Raw(static_cast<std::uint32_t>(id)), Raw(2), Raw(kInfantry), Raw(kHero),
                    Int(id), Int(2)});
    // With false the spelling stops before the last value's repeat count. That count depends on
    // the value that follows, so a prefix cannot include it.
    const std::string prefix = Spell(values, false);
    EXPECT_EQ(Bits().substr(0, prefix.size()), prefix);
}

TEST_F(ArmySerializationTest, AnArmyWithoutUnitsIsSavedByItsKeyAndEndsFree) {
    auto empty = Make(3, 1, {});
    auto next = Make(3, 1, {kInfantry});
    ASSERT_TRUE(empty && next);
    const int id = empty->GetIdArmy();
    Values values = FreeSlots(id);
    // The unit count 0 ends the first army's record, with no unit types and no members behind it.
    // The final 1 and 3 are already the presence and nation of the army in the following slot.
    Append(values, {Raw(1), Raw(3), Raw(1), Raw(static_cast<std::uint32_t>(id)), Raw(0), Raw(1), Raw(3)});
    const std::string prefix = Spell(values, false);
    const std::string bits = Bits();
    EXPECT_EQ(bits.substr(0, prefix.size()), prefix);

    ASSERT_EQ(LoadFresh(Save()), SERIALIZED_FILE_OK);
    // An army without units does not come back: its slot is free after the load, while the army in
    // the next slot keeps its own id.
    EXPECT_EQ(Manager().GetArmy(id), nullptr);
    ASSERT_TRUE(Manager().GetArmy(next->GetIdArmy()));
    EXPECT_EQ(Manager().GetArmyCount(), 1);
}

TEST_F(ArmySerializationTest, ALoadLeavesNoArmyTheSaveDidNotHave) {
    auto kept = Make(3, 1, {kInfantry, kInfantry});
    const std::string bytes = Save();
    // The campaign start made more armies than the saved game holds.
    CMANArmyManager::ReleaseInstance();
    auto first = Make(3, 1, {kSpy});
    auto second = Make(3, 2, {kInfantry});
    // A new manager hands out the same ids again, so the spy army now sits in the very slot the
    // saved army will be read into.
    ASSERT_EQ(first->GetIdArmy(), kept->GetIdArmy());
    ASSERT_EQ(Load(bytes), SERIALIZED_FILE_OK);
    EXPECT_EQ(Manager().GetArmyCount(), 1);
    auto read = Manager().GetArmy(kept->GetIdArmy());
    ASSERT_TRUE(read);
    // The slot gets a new army object and the old one is not refilled. As first is still held
    // here, its address cannot be reused, so the comparison means something.
    EXPECT_NE(read, first);
    EXPECT_EQ(read->GetNumUnits(), 2);
    EXPECT_FALSE(read->IsSpy());
    // This slot was taken before the load but is free in the save, so the load has to empty it.
    EXPECT_EQ(Manager().GetArmy(second->GetIdArmy()), nullptr);
}

TEST_F(ArmySerializationTest, TheArmysClassFollowsItsFirstUnit) {
    struct Case {
        std::vector<int> units;
        EMANArmyKind kind;
    };
    // Mixed armies show that only the first unit counts: a hero leading infantry gives Vorodan,
    // while a spy in second place leaves the army Land.
    const Case cases[] = {{{kSpy}, EMANArmyKind::Spy},
                          {{kHero, kInfantry}, EMANArmyKind::Vorodan},
                          {{kShip, kInfantry}, EMANArmyKind::Naval},
                          {{kFighter}, EMANArmyKind::Air},
                          {{kFlyingBomb}, EMANArmyKind::Bomb},
                          {{kInfantry, kSpy}, EMANArmyKind::Land}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units.front());
        // Each case starts with an empty table, so the army of the case before is not saved along
        // with this one.
        CMANArmyManager::ReleaseInstance();
        auto army = Make(3, 1, c.units);
        ASSERT_TRUE(army);
        ASSERT_EQ(LoadFresh(Save()), SERIALIZED_FILE_OK);
        auto read = Manager().GetArmy(army->GetIdArmy());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetKind(), c.kind);
        ASSERT_EQ(read->GetNumUnits(), static_cast<int>(c.units.size()));
        for (std::size_t i = 0; i < c.units.size(); ++i)
            EXPECT_EQ(read->GetUnit(static_cast<int>(i))->GetUnitId(), c.units[i]);
    }
}

TEST_F(ArmySerializationTest, AirArmiesTakeASquareAfterTheLoadOthersTheirSavedPlace) {
    auto fighter = Make(3, 2, {kFighter});
    auto troops = Make(3, 2, {kInfantry});
    ASSERT_TRUE(fighter && troops);
    // This is exactly the second square of territory 2, so the nearest square after the load must
    // be the one with z 2, not z 1.
    fighter->SetModelPosition({2.0f, 0.0f, 2.0f});
    // No square lies at this point. Reading z 7 back therefore shows that a land army keeps its
    // saved position and is not moved onto a square.
    troops->SetModelPosition({5.0f, 6.0f, 7.0f});
    const std::string bytes = Save();
    ASSERT_EQ(LoadFresh(bytes), SERIALIZED_FILE_OK);
    auto air = Manager().GetArmy(fighter->GetIdArmy());
    auto land = Manager().GetArmy(troops->GetIdArmy());
    ASSERT_TRUE(air && land);
    // The fighter stands on the square nearest its saved place, which its territory now holds.
    const C_MANTerritory* two = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(2);
    // Only the army manager is replaced by the load; the territories stay. One occupied square in
    // all means the fighter took one and the troops took none.
    int occupied = 0;
    for (const square& place : two->GetData()->squares) occupied += place.m_occupied ? 1 : 0;
    EXPECT_EQ(occupied, 1);
    EXPECT_EQ(air->GetSquareTerritId(), 2);
    EXPECT_FLOAT_EQ(air->GetSquare().m_position.z, 2.0f);
    EXPECT_EQ(land->GetSquareTerritId(), troops->GetSquareTerritId());
    EXPECT_FLOAT_EQ(land->GetModelPosition().z, 7.0f);
}

TEST_F(ArmySerializationTest, ARegisteredMoveGetsItsPathBackAfterTheLoad) {
    auto moving = Make(3, 1, {kInfantry});
    auto standing = Make(3, 1, {kInfantry});
    ASSERT_TRUE(moving && standing);
    CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(1)->AddArmy(moving);
    CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(1)->AddArmy(standing);
    ASSERT_TRUE(moving->MoveArmy(3));
    ASSERT_TRUE(moving->IsMoveRegistered());
    // Path, orders and index are copied by value here, so the checks after the load compare with
    // the state at the moment of saving.
    const MANArmyPath path = *moving->GetPath();
    const auto orders = moving->GetOrders();
    const std::uint32_t index = moving->GetPathIndex();
    const std::string bytes = Save();

    // Drops any id noted while the move was ordered; what the list holds afterwards comes from the
    // load alone. It must be the moving army once and not the standing one.
    host.rebuilt.clear();
    ASSERT_EQ(LoadFresh(bytes), SERIALIZED_FILE_OK);
    auto read = Manager().GetArmy(moving->GetIdArmy());
    ASSERT_TRUE(read && read->GetPath());
    EXPECT_EQ(*read->GetPath(), path);
    EXPECT_EQ(read->GetPathIndex(), index);
    EXPECT_EQ(read->GetOrders(), orders);
    EXPECT_EQ(host.rebuilt, std::vector<int>{moving->GetIdArmy()});
    EXPECT_EQ(log.Count("Log de orden: 1"), 1u);
    EXPECT_EQ(log.Count("Log de orden: 0"), 1u);
    auto still = Manager().GetArmy(standing->GetIdArmy());
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->HavePath());
    // The load normalises nothing here: saving again gives the same bytes.
    EXPECT_EQ(Save(), bytes);
}

TEST_F(ArmySerializationTest, BadKeysAreRefusedWithALogLine) {
    struct Case {
        const char* name;
        Values values;
    };
    // These runs begin at slot 0, so 0 is the id that fits and 5 belongs to another slot.
    // Territory 601 lies just past the last valid id, 600.
    const Case cases[] = {
        {"presence 2", {Raw(2)}},
        {"nation 47", {Raw(1), Raw(47), Raw(1), Raw(0), Raw(1), Raw(kInfantry)}},
        {"another slot's id", {Raw(1), Raw(3), Raw(1), Raw(5), Raw(1), Raw(kInfantry)}},
        {"17 units", {Raw(1), Raw(3), Raw(1), Raw(0), Raw(17)}},
        {"a territory past the table", {Raw(1), Raw(3), Raw(601), Raw(0), Raw(1), Raw(kInfantry)}},
        {"a unit type past the table", {Raw(1), Raw(3), Raw(1), Raw(0), Raw(1), Raw(1000)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMANArmyManager::ReleaseInstance();
        EXPECT_FALSE(ReadBits(Spell(c.values)));
        // A refused key must not leave a half-made army in the table.
        EXPECT_EQ(Manager().GetArmyCount(), 0);
    }
    // The reads would also fail by running out of bits, since the runs end early. The log lines
    // are what show that the values themselves were turned down.
    EXPECT_GE(log.Count("Ejercito guardado incorrecto"), 4u);
    EXPECT_EQ(log.Count("fuera de la tabla"), 1u);
}

TEST_F(ArmySerializationTest, MembersThatDisagreeWithTheKeyAreRefused) {
    auto army = Make(3, 1, {kInfantry});
    const int id = army->GetIdArmy();
    std::string bits = Bits();
    // The free slots before it, its presence 1, then its nation 3 after a repeat count of 0.
    Values before = FreeSlots(id);
    before.push_back(Raw(1));
    const std::size_t at = Spell(before, false).size();
    // Confirms the offset before anything is overwritten: the single bit 1 is the repeat count 0
    // of the presence, and the nation's 32-bit code starts right behind it.
    ASSERT_EQ(bits.substr(at, 33), "1" + bitstring::Code32(3));
    // The new code is as long as the old one, so all later bits keep their place. The key now says
    // nation 4, a valid number, while the army's own members still say 3.
    bits.replace(at + 1, 32, bitstring::Code32(4));
    CMANArmyManager::ReleaseInstance();
    EXPECT_FALSE(ReadBits(bits));
    // The line reports nation 3, the one read from the members, and not the 4 that the key was
    // changed to.
    EXPECT_EQ(log.Count("Ejercito guardado incorrecto en el hueco " + std::to_string(id) + ": id " + std::to_string(id) + ", nacion 3"), 1u);
}

// ---- units and characters

Values UnitBody(const CMANBaseUnit& unit, const Values& carried, const Values& character) {
    // Spells a unit's body in saved order. The carried armies and the character vary in length, so
    // the caller passes them ready-made; an absent one is still a single 0.
    const TV_MAN_Unit& vitals = unit.GetVitals();
    Values values = {Float(vitals.experience), Float(vitals.life), Float(vitals.morale),
                     Int(vitals.petroleumConsumption), Raw(static_cast<std::uint32_t>(vitals.unitType))};
    Append(values, carried);
    Append(values, {Bool(unit.IsCharacterUnit()), Int(unit.GetServiceState())});
    Append(values, character);
    // The origin territory closes the body, which lets the refusal test reach it as the last value
    // whatever the length of the name.
    values.push_back(Int(unit.GetOriginTerritory()));
    return values;
}

Values CharacterBody(const CMANCharacterExtension& character) {
    // The leading 1 is the character's presence, written by the unit that owns it. A unit without
    // a character has a lone 0 in this place.
    Values values = {Raw(1), Bool(character.IsCharacter()), Raw(static_cast<std::uint32_t>(character.GetName().size()))};
    // A character is shifted from the signed range -128..127 to 0..255 and spelled as a value with
    // maximum 255: 'A' is 65 and becomes 193.
    for (char c : character.GetName()) values.push_back({static_cast<std::uint32_t>(c + 128) & 0xFF, 255u});
    values.push_back(Raw(static_cast<std::uint32_t>(character.GetCharacterType())));
    values.push_back(Raw(1));  // the bonus the character owns
    values.push_back(Raw(5));
    // GetBonusRecord is not a const method, hence the cast; the factors are only read here.
    for (int i = 0; i < CBonus::kCount; ++i) values.push_back(Float(const_cast<CMANCharacterExtension&>(character).GetBonusRecord().GetBonus(i)));
    values.push_back(Raw(static_cast<std::uint32_t>(character.GetFlags().size())));
    for (bool flag : character.GetFlags()) values.push_back(Bool(flag));
    values.push_back(Int(character.GetPictureNumber()));
    return values;
}

TEST_F(ArmySerializationTest, AnOrdinaryUnitsBody) {
    CMANBaseUnit unit(kInfantry);
    unit.SetLife(40.0f);
    unit.SetServiceState(CMANBaseUnit::SERVICE_UPGRADE);
    // FindCharacter only looks, whereas GetCharacter makes a character when there is none. Calling
    // the latter here would turn the expected presence 0 into a full body.
    EXPECT_EQ(unit.FindCharacter(), nullptr);
    // Nothing carried: one count 0; no character: one presence 0.
    EXPECT_EQ(archivetest::WriteBits(unit), Spell(UnitBody(unit, {Raw(0)}, {Raw(0)})));
}

TEST_F(ArmySerializationTest, ACharactersBodyAndItsBonus) {
    CMANBaseUnit unit(kHero);
    unit.SetCharacterUnit(true);
    CMANCharacterExtension& character = unit.GetCharacter();
    ASSERT_TRUE(character.Init(&unit, 39, 3, MAN_CHARACTER_OTHER));
    character.SetName("Alba");
    character.GetBonusRecord().SetBonus(2, 1.2f);
    EXPECT_EQ(archivetest::WriteBits(unit), Spell(UnitBody(unit, {Raw(0)}, CharacterBody(character))));

    // Read back into a unit whose character already exists: a fresh record replaces it.
    CMANBaseUnit read(kHero);
    read.GetCharacter().SetName("Old");
    ASSERT_TRUE(archivetest::Read(archivetest::Write(unit), read));
    ASSERT_NE(read.FindCharacter(), nullptr);
    EXPECT_EQ(read.GetCharacter().GetName(), "Alba");
    EXPECT_EQ(read.GetCharacter().GetCharacterType(), MAN_CHARACTER_OTHER);
    EXPECT_FLOAT_EQ(read.GetCharacter().GetBonus(2), 1.2f);
    EXPECT_EQ(read.GetCharacter().GetFlags().size(), 5u);
    // Comparing the whole runs also covers the members that the checks above do not name.
    EXPECT_EQ(archivetest::WriteBits(read), archivetest::WriteBits(unit));

    // A body without a character deletes the one the unit had.
    CMANBaseUnit plain(kHero);
    // Nobody has asked this unit for its character, so it is written with presence 0 although its
    // type is the hero's.
    ASSERT_TRUE(archivetest::Read(archivetest::Write(plain), read));
    EXPECT_EQ(read.FindCharacter(), nullptr);
}

TEST_F(ArmySerializationTest, UnitValuesNoUnitCanHoldAreRefused) {
    CMANBaseUnit unit(kHero);
    unit.GetCharacter().Init(&unit, 39, 3, MAN_CHARACTER_HERO);
    const Values good = UnitBody(unit, {Raw(0)}, CharacterBody(unit.GetCharacter()));
    CMANBaseUnit read(kHero);
    // The unchanged body has to be accepted first; only then can a refusal below be put down to
    // the one value that was replaced.
    ASSERT_TRUE(archivetest::Read(archivetest::FromBits(Spell(good)), read));
    struct Case {
        const char* name;
        std::size_t index;  // into the body's values
        archivespell::Value value;
    };
    // Vitals 0..4, carried count 5, flag 6, state 7, the character's presence 8, its flag 9, its
    // name's length 10 and characters, then its type.
    const std::size_t presence = 8;
    // The name's characters start at index 11, so the type follows them: a name of four letters
    // puts it at 15. The length is taken from the unit because Init decides the name.
    const std::size_t type = 11 + unit.GetCharacter().GetName().size();
    const Case cases[] = {{"unit state 3", 7, Int(3)},
                          {"boarding territory 601", good.size() - 1, Int(601)},
                          {"carried count past the army table", 5, Raw(2001)},
                          {"character presence 2", presence, Raw(2)},
                          {"character type 4", type, Raw(4)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case alters a new copy of the good body, so one bad value never carries over into
        // the next case.
        Values bad = good;
        bad[c.index] = c.value;
        CMANBaseUnit target(kHero);
        EXPECT_FALSE(archivetest::Read(archivetest::FromBits(Spell(bad)), target));
    }
}

TEST_F(ArmySerializationTest, AnOwnedBonusIsAlwaysReadIntoAFreshRecord) {
    CMANCharacterExtension saved;
    const std::string bits = archivetest::WriteBits(saved);
    CMANCharacterExtension read;
    // 9 differs from the 0 that the saved record holds, so a factor left over from before the read
    // would show up.
    read.GetBonusRecord().SetBonus(0, 9.0f);
    ASSERT_TRUE(archivetest::Read(archivetest::Write(saved), read));
    // The factor set before the load does not survive: the bonus was made anew and read.
    EXPECT_FLOAT_EQ(read.GetBonusRecord().GetBonus(0), 0.0f);
    EXPECT_EQ(archivetest::WriteBits(read), bits);
}

TEST_F(ArmySerializationTest, CarriedArmiesAreIdsAttachedOnceTheLoadEnds) {
    // The fleet is made before its passengers, so its slot is read first, at a time when the
    // armies it carries do not exist yet. Their ids can only be turned into pointers once the
    // whole table is in.
    auto fleet = Make(3, 1, {kShip});
    auto a = Make(3, 1, {kInfantry});
    auto b = Make(3, 1, {kInfantry});
    ASSERT_TRUE(fleet && a && b);
    CMANBaseUnit* ship = fleet->GetUnit(0);
    ASSERT_TRUE(ship->AddTransportedArmy(a, true));
    ASSERT_TRUE(ship->AddTransportedArmy(b, false));
    // The count comes first, then the ids in boarding order. The differing flags of the two calls
    // above leave no value of their own in this list.
    const Values carried = {Raw(2), Raw(static_cast<std::uint32_t>(a->GetIdArmy())),
                            Raw(static_cast<std::uint32_t>(b->GetIdArmy()))};
    EXPECT_EQ(archivetest::WriteBits(*ship), Spell(UnitBody(*ship, carried, {Raw(0)})));

    ASSERT_EQ(LoadFresh(Save()), SERIALIZED_FILE_OK);
    auto readFleet = Manager().GetArmy(fleet->GetIdArmy());
    ASSERT_TRUE(readFleet);
    const auto& aboard = readFleet->GetUnit(0)->GetTransportedArmies();
    ASSERT_EQ(aboard.size(), 2u);
    // The passengers must be the newly loaded armies. The objects a and b are still alive in this
    // test but belong to the released manager, so comparing with them would be wrong.
    EXPECT_EQ(aboard[0].lock(), Manager().GetArmy(a->GetIdArmy()));
    EXPECT_EQ(aboard[1].lock(), Manager().GetArmy(b->GetIdArmy()));
    EXPECT_EQ(readFleet->GetUnit(0)->GetOriginTerritory(), 1);

    // A dead passenger is left out of the count.
    CMANBaseUnit lone(kShip);
    {
        // The inner block gives up the test's own shared_ptr, and deleting and purging make the
        // manager let go of its one. Only with both gone does the unit's weak pointer expire.
        auto gone = Make(3, 1, {kInfantry});
        ASSERT_TRUE(lone.AddTransportedArmy(gone, false));
        Manager().DeleteArmy(gone);
        Manager().PurgeDeletedArmies();
    }
    EXPECT_EQ(archivetest::WriteBits(lone), Spell(UnitBody(lone, {Raw(0)}, {Raw(0)})));
    lone.GetTransportedArmies().clear();
}

TEST_F(ArmySerializationTest, WeakArmyPointersArePresenceAndId) {
    auto army = Make(3, 1, {kInfantry});
    WeakHolder holder;
    holder.army = army;
    holder.list = {army, std::weak_ptr<CMANArmy>{}};
    const std::uint32_t id = static_cast<std::uint32_t>(army->GetIdArmy());
    // In order: presence and id of the single pointer, the list's count 2, presence and id of its
    // first element, then a lone 0 for the empty second one.
    EXPECT_EQ(archivetest::WriteBits(holder), Spell({Raw(1), Raw(id), Raw(2), Raw(1), Raw(id), Raw(0)}));

    WeakHolder read;
    ASSERT_TRUE(archivetest::Read(archivetest::Write(holder), read));
    // The army manager is not replaced in this test, so the id leads back to the same army object
    // that was written.
    EXPECT_EQ(read.army.lock(), army);
    ASSERT_EQ(read.list.size(), 2u);
    EXPECT_EQ(read.list[0].lock(), army);
    EXPECT_TRUE(read.list[1].expired());

    struct Bad {
        const char* name;
        Values values;
    };
    // The table has 2000 slots numbered from 0, so 1999 is the last valid id and 2000 the first to
    // be refused.
    const Bad bad[] = {{"presence 2", {Raw(2)}}, {"id 2000", {Raw(1), Raw(2000)}}};
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.name);
        WeakHolder target;
        EXPECT_FALSE(archivetest::Read(archivetest::FromBits(Spell(c.values)), target));
    }
}

}  // namespace
