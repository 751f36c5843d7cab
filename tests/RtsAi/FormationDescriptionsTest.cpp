// The saved form of formations, their levels and the formation descriptions: value logs written by
// hand from the layouts, byte-exact round trips, the one shared description, and what a read must
// refuse or leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Comun/MathDescriptors.h"
#include "LogCapture.h"
#include "Platform/Net/BitStream.h"
#include "Rts/Ai/Formation.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/Ai/FormationLayout.h"
#include "Rts/Ai/FormationLevel.h"
#include "Rts/Ai/GameGroupModels.h"
#include "Rts/DescriptionSteps.h"
#include "Rts/UnitOrdersTestSupport.h"

namespace {

using FormDescLog = CSerializer::ValueLog;
// The bound of a value that may use all 32 bits. A log entry is a pair of the written code and the
// largest code allowed at that place; counts, states, floats and ids carry this bound, pointers
// and flags a smaller one.
constexpr std::uint32_t kFormDescMax = 0xFFFFFFFFu;
// A pointer bound the units' own descriptions decide: any value, the same throughout one match.
constexpr std::uint32_t kFormDescAnyBound = 0xFFFFFFFEu;
// The slot number a level keeps for a unit that got no place. It is stored and read back like any
// other slot number.
constexpr std::uint32_t kFormDescNoSlot = 1073741823u;

// Flipping the sign bit makes unsigned order follow signed order: -1 becomes 0x7FFFFFFF, 0 becomes
// 0x80000000 and 4 becomes 0x80000004. Used for ids; level states are written by a plain cast
// instead.
std::uint32_t FormDescInt(int value) { return static_cast<std::uint32_t>(value) ^ 0x80000000u; }
// Expected logs hold codes, not floats, so a float has to pass through the quantizer before it can
// be compared.
std::uint32_t FormDescFloat(float value) { return TDefaultQuantizer<float>::Quantize(value); }
void FormDescAdd(FormDescLog* log, std::uint32_t code, std::uint32_t max = kFormDescMax) { log->emplace_back(code, max); }
void FormDescAddFloat(FormDescLog* log, float value) { FormDescAdd(log, FormDescFloat(value)); }
// Three separate entries in the order x, y, z.
void FormDescAddVector(FormDescLog* log, const vector3<float>& v) {
    for (float c : {v.x, v.y, v.z}) FormDescAddFloat(log, c);
}

// The log is attached before the write, so it takes every value from the first one on. A failed
// write is a non-fatal expectation: the caller still gets the log up to that point. The bytes are
// filled only on request.
template <class T>
FormDescLog FormDescWrite(const T& root, std::vector<unsigned char>* bytes = nullptr) {
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive;
    FormDescLog log;
    archive.SetValueLog(&log);
    EXPECT_TRUE(archive.WriteObject(coder, root)) << archive.GetErrorText();
    if (bytes) bytes->assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return log;
}

template <class T>
std::vector<unsigned char> FormDescBytes(const T& root) {
    std::vector<unsigned char> bytes;
    FormDescWrite(root, &bytes);
    return bytes;
}

// Reads into an object the test has already built. Pointer codes resolve to the objects that root
// already holds, so its graph must have been built like the writer's. The error text is replaced
// on every call, also by a read that succeeds.
template <class T>
bool FormDescRead(const std::vector<unsigned char>& bytes, T& root, std::string* error = nullptr) {
    BitStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
    CBitCoder coder(stream);
    CSerializer archive;
    const bool ok = archive.ReadObject(coder, root);
    if (error) *error = archive.GetErrorText();
    return ok;
}

// Where expected occurs in log as one run (kFormDescAnyBound matching one bound throughout),
// from the first occurrence on.
std::vector<long> FormDescFindAll(const FormDescLog& log, const FormDescLog& expected) {
    std::vector<long> found;
    // Adding on the left side avoids an unsigned underflow when expected is longer than the log;
    // the loop then does not run and nothing is found.
    for (std::size_t at = 0; at + expected.size() <= log.size(); ++at) {
        std::uint32_t bound = 0;
        bool haveBound = false, match = true;
        for (std::size_t i = 0; i < expected.size() && match; ++i) {
            const auto& want = expected[i];
            const auto& got = log[at + i];
            // An ordinary entry must agree in both code and bound.
            if (want.second != kFormDescAnyBound) {
                match = want == got;
                continue;
            }
            // The first wildcard of a run fixes the bound and the later ones must repeat it.
            // Expected codes 2 and 3 match {2, 7}, {3, 7} but not {2, 7}, {3, 8}. The bound is
            // forgotten for the next start position.
            if (!haveBound) bound = got.second, haveBound = true;
            match = want.first == got.first && got.second == bound;
        }
        if (match) found.push_back(static_cast<long>(at));
    }
    return found;
}

// The only place where expected occurs; -1 when it does not, -2 when it occurs more than once.
long FormDescFind(const FormDescLog& log, const FormDescLog& expected) {
    const std::vector<long> all = FormDescFindAll(log, expected);
    // Both failures are negative, so a caller that asks for a position at or past some size
    // refuses "missing" and "twice" with the same check.
    return all.empty() ? -1 : all.size() > 1 ? -2 : all.front();
}

// Whether expected occurs somewhere at or after from.
bool FormDescOccurs(const FormDescLog& log, const FormDescLog& expected, std::size_t from) {
    for (long at : FormDescFindAll(log, expected))
        if (at >= static_cast<long>(from)) return true;
    return false;
}

FormDescLog FormDescPrefix(const FormDescLog& log, std::size_t count) {
    // Clamped to the log's length: a log that is too short gives a short prefix, and the
    // comparison fails instead of reading past the end.
    return FormDescLog(log.begin(), log.begin() + static_cast<long>(std::min(count, log.size())));
}

// A stream of hand-picked codes, read into whatever root the test names.
struct FormDescRawCodes : CSerializable<FormDescRawCodes> {
    // Pairs of code and bound, written in this order with nothing before or between them.
    FormDescLog codes;
};

// The common part of every model as the root description writes it, alone.
struct FormDescCommonPartProbe : CSerializable<FormDescCommonPartProbe> {
    // Must be set before the probe is written, because the write step dereferences it.
    AI::UnitAIModel* model = nullptr;
};

}  // namespace

// The whole description is one function step, so the stream holds the listed codes and nothing
// else. Reading is refused: the bytes are meant for another type of root.
ZR_CLASS_DESCRIPTION(FormDescRawCodes) {
    SetClassName("FormDescRawCodes");
    AddMemberDescriptor(std::make_unique<CFunctionStep<FormDescRawCodes>>(
        [](const FormDescRawCodes& raw, CSerializer& archive) {
            // Each code goes out with its own bound, which therefore has to be the one the reader
            // expects at that place. With the root as entry 1, the first pointer has bound 2, and
            // the bound grows by one with every new object.
            for (const auto& [code, max] : raw.codes) archive.WriteValue(code, max);
        },
        [](FormDescRawCodes&, CSerializer& archive) { archive.Fail("raw codes are written only"); }));
}

ZR_CLASS_DESCRIPTION(FormDescCommonPartProbe) {
    SetClassName("FormDescCommonPartProbe");
    AddMemberDescriptor(std::make_unique<CFunctionStep<FormDescCommonPartProbe>>(
        [](const FormDescCommonPartProbe& probe, CSerializer& archive) {
            // Calls the base class's descriptor directly, so just the UnitAIModel part is written,
            // whatever the model's real type is.
            CClassDescriptor<AI::UnitAIModel>::GetInstancePtr()->Serialize(*probe.model, archive);
        },
        [](FormDescCommonPartProbe&, CSerializer& archive) { archive.Fail("the probe is written only"); }));
}

namespace {

// Turns hand-made codes into bytes that FormDescRead can feed to a root of any described type.
std::vector<unsigned char> FormDescRawBytes(const FormDescLog& codes) {
    FormDescRawCodes raw;
    raw.codes = codes;
    return FormDescBytes(raw);
}

// Gives every test one shared description, "Wedge", with two levels: a tank level (type 23) and
// behind it a soldier level (type 1). Tests build a writer and a reader from equal squads at
// different places, write one and read it into the other.
class FormationDescriptionsTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        AI::FormationInfoManager* formations = AI::FormationInfoManager::GetInstance();
        // The name tables come first: the type names put into the text below are asked for
        // afterwards, and parsing has to recognise them again.
        formations->FillNameTables();
        const std::string tank = AI::FormationUnitTypeName(23), soldier = AI::FormationUnitTypeName(1);
        // The factors differ from each other where possible so that a swapped order shows in the
        // log. The second level gives no distance to the next one and is therefore expected as 0.
        ASSERT_TRUE(formations->ParseText(
            "<Formations><Formation Name=\"Wedge\" Type=\"OFFENSIVE\" SupportLevel=\"1\" RandomFactor=\"0.25\" "
            "BetweenRowsDistanceFactor=\"1.5\" InRowDistanceFactor=\"2\" UnitsPerRowRatio=\"2\">"
            "<ExcludedType Type=\"TYPE_SUPPLY_VEHICLE\"/>"
            "<FormationLevel DistanceToNextLevel=\"5\"><AllowedType Type=\"" + tank + "\"/></FormationLevel>"
            "<FormationLevel><AllowedType Type=\"" + soldier + "\"/></FormationLevel>"
            "</Formation></Formations>",
            "test"));
        // Looked up by type, not by name; the formations made by Formed ask for the same type and
        // so share this object.
        info = formations->GetFormationInfo(AI::FormationInfo::OFFENSIVE);
        ASSERT_NE(info, nullptr);
    }
    // Runs after the test's local formations are gone. The group models are uninstalled here even
    // if the test did not install them or stopped at a failed assertion, so they cannot leak into
    // the next test. The base fixture, set up first, goes last.
    void TearDown() override {
        AI::UninstallGameGroupModels();
        AI::FormationInfoManager::ReleaseInstance();
        UnitOrdersFixture::TearDown();
    }
    // A tank and two soldiers of army 0.
    std::vector<C_RTSTerrainUnit*> Squad(float x) {
        // The order counts: index 0 is the tank, 1 and 2 are the soldiers. A braced list is
        // evaluated from left to right, so two squads are also created in the same order, as a
        // read between their graphs needs.
        return {AddOrdersUnit<C_RTSVehicleUnit>(0, 23, x, 20.5f), AddOrdersUnit(0, 1, x + 2.0f, 20.5f),
                AddOrdersUnit(0, 1, x + 4.0f, 20.5f)};
    }
    // Every formation made here has the same type, centre and facing. Two of them differ only in
    // their units and, if given, their id, so a difference after a read comes from the stream.
    std::unique_ptr<AI::Formation> Formed(const std::vector<C_RTSTerrainUnit*>& units, int id = 3) {
        return std::make_unique<AI::Formation>(id, manager->GetArmy(0), AI::FormationInfo::OFFENSIVE,
                                               vector3<float>{20.0f, 0.0f, 40.0f}, vector3<float>{0.0f, 0.0f, 1.0f},
                                               units);
    }
    // The description's stream, whole.
    FormDescLog InfoPart() const {
        FormDescLog log;
        FormDescAdd(&log, 0);  // OFFENSIVE
        // Two levels follow, each as a count of allowed types, the types, and the distance to the
        // next level: 1, 23, 5.0 and then 1, 1, 0.0.
        FormDescAdd(&log, 2);
        FormDescAdd(&log, 1), FormDescAdd(&log, 23), FormDescAddFloat(&log, 5.0f);
        FormDescAdd(&log, 1), FormDescAdd(&log, 1), FormDescAddFloat(&log, 0.0f);
        // One excluded type, the supply vehicle, whose number is 26.
        FormDescAdd(&log, 1), FormDescAdd(&log, 26);
        // The support level.
        FormDescAdd(&log, 1);
        // The two twos are the units per row and the distance in a row, 1.5 is the distance
        // between rows and 0.25 the random factor. The name "Wedge" has no entry.
        for (float f : {2.0f, 2.0f, 1.5f, 0.25f}) FormDescAddFloat(&log, f);
        return log;
    }
    // A level's stream, its unit references through codes and its description's code, all with
    // the given bound (the code itself for a first meeting is the caller's business).
    static FormDescLog LevelPart(const AI::FormationLevel& level, const std::map<const C_RTSTerrainUnit*, std::uint32_t>& codes,
                                 std::uint32_t infoCode, std::uint32_t bound) {
        // Every unit of the level must have an entry in codes; at() throws for one that is
        // missing. One bound serves all the pointers, which holds while the level meets no new
        // object. Where it does, the caller overwrites the entry.
        FormDescLog log;
        FormDescAdd(&log, static_cast<std::uint32_t>(level.GetState()));
        FormDescAdd(&log, static_cast<std::uint32_t>(level.GetUnits().size()));
        for (const C_RTSTerrainUnit* unit : level.GetUnits()) FormDescAdd(&log, codes.at(unit), bound);
        FormDescAdd(&log, static_cast<std::uint32_t>(level.GetSlots().size()));
        for (const vector3<float>& slot : level.GetSlots()) FormDescAddVector(&log, slot);
        FormDescAdd(&log, static_cast<std::uint32_t>(level.GetSlotOfUnit().size()));
        // Slot numbers have the full bound, which also leaves room for the number that means no
        // place.
        for (std::uint32_t slot : level.GetSlotOfUnit()) FormDescAdd(&log, slot);
        FormDescAdd(&log, static_cast<std::uint32_t>(level.GetArrivalOrder().size()));
        for (const AI::FormationLevel::UnitAndTime& entry : level.GetArrivalOrder()) {
            FormDescAdd(&log, codes.at(entry.unit), bound);
            // The entry's index into the level's units; a read refuses one that lies past them.
            FormDescAdd(&log, entry.index);
            FormDescAddFloat(&log, entry.time);
        }
        FormDescAdd(&log, infoCode, bound);
        FormDescAddFloat(&log, level.GetWidestUnit());
        FormDescAddFloat(&log, level.GetLongestUnit());
        // The randomizer's three state words go last, so a level that was read continues the same
        // random sequence as the writer's.
        for (std::uint32_t word : {level.GetRandomizer().GetA(), level.GetRandomizer().GetB(), level.GetRandomizer().GetC()})
            FormDescAdd(&log, word);
        return log;
    }
    // The formation's own layout: the group part over its fields, then its members.
    static FormDescLog FormationPart(const AI::Formation& formation, std::uint32_t firstUnit, std::uint32_t model,
                                     std::uint32_t modelBound, std::uint32_t army, std::uint32_t infoCode,
                                     std::uint32_t infoBound, std::uint32_t levels, const vector3<float>& offset) {
        // Pointers are numbered as they are met, with the root as 1. A new object has its code
        // equal to its bound, a known one has a smaller code, and null is 0. Null uses up no
        // number: without units or model the model is {0, 2} and the army after it {2, 2}.
        FormDescLog log;
        FormDescAdd(&log, FormDescInt(formation.GetId()));
        FormDescAdd(&log, static_cast<std::uint32_t>(formation.GetUnits().size()));
        // The units are the first pointers met, so each is new and takes the next number.
        for (std::uint32_t i = 0; i < formation.GetUnits().size(); ++i) FormDescAdd(&log, firstUnit + i, firstUnit + i);
        // The count of aircraft, which a formation must keep at zero.
        FormDescAdd(&log, 0);
        FormDescAddVector(&log, formation.GetCentre());
        FormDescAdd(&log, model, modelBound);
        FormDescAdd(&log, army, army);
        // A flag, hence the bound 1.
        FormDescAdd(&log, formation.MustRebuild() ? 1u : 0u, 1u);
        FormDescAdd(&log, infoCode, infoBound);
        // The list of levels is itself reached through a pointer; here stands just its number, and
        // its content comes after this whole layout.
        FormDescAdd(&log, levels, levels);
        FormDescAddVector(&log, formation.GetDestCenter());
        FormDescAddVector(&log, formation.GetFacing());
        FormDescAddVector(&log, formation.GetRearPoint());
        FormDescAddFloat(&log, formation.GetOrientation());
        FormDescAddFloat(&log, formation.GetMinSpeed());
        FormDescAddFloat(&log, formation.GetDepth());
        FormDescAddFloat(&log, formation.GetAverageProgress());
        // The offset belongs to the compound group that holds the formation; without one it is
        // zero.
        FormDescAddVector(&log, offset);
        return log;
    }
    // The probe is the root of its own stream, so pointer numbers in the result start again at 2
    // and do not fit a larger stream unchanged.
    static FormDescLog CommonPart(AI::UnitAIModel& model) {
        FormDescCommonPartProbe probe;
        probe.model = &model;
        return FormDescWrite(probe);
    }

    // Owned by the formation manager and gone once TearDown releases it.
    const AI::FormationInfo* info = nullptr;
};

// The type names are fixed strings with the class or struct keyword and the allocator spelled out.
// They must come out the same with every compiler, which typeid names would not. The vector has no
// class name to test, so both sides of that case are left empty.
TEST_F(FormationDescriptionsTest, TheDescriptionsAreRegisteredUnderTheirNames) {
    const struct {
        std::string name, type, wantName, wantType;
    } cases[] = {
        {CClassDescriptor<AI::Formation>::GetInstancePtr()->GetClassName(),
         CClassDescriptor<AI::Formation>::GetInstancePtr()->GetTypeName(), "AI::Formation", "class AI::Formation"},
        {CClassDescriptor<AI::FormationInfo>::GetInstancePtr()->GetClassName(),
         CClassDescriptor<AI::FormationInfo>::GetInstancePtr()->GetTypeName(), "AI::FormationInfo",
         "class AI::FormationInfo"},
        {CClassDescriptor<AI::FormationLevelInfo>::GetInstancePtr()->GetClassName(),
         CClassDescriptor<AI::FormationLevelInfo>::GetInstancePtr()->GetTypeName(), "AI::FormationLevelInfo",
         "class AI::FormationLevelInfo"},
        {CClassDescriptor<AI::FormationLevel>::GetInstancePtr()->GetClassName(),
         CClassDescriptor<AI::FormationLevel>::GetInstancePtr()->GetTypeName(), "AI::FormationLevel",
         "class AI::FormationLevel"},
        {CClassDescriptor<AI::FormationLevel::UnitAndTime>::GetInstancePtr()->GetClassName(),
         CClassDescriptor<AI::FormationLevel::UnitAndTime>::GetInstancePtr()->GetTypeName(),
         "AI::FormationLevel::UnitAndTime", "struct AI::FormationLevel::UnitAndTime"},
        {"", CPrimitiveDescriptor<std::vector<AI::FormationLevel>>::GetInstancePtr()->GetTypeName(), "",
         "class std::vector<class AI::FormationLevel,class std::allocator<class AI::FormationLevel> >"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.name, c.wantName);
        EXPECT_EQ(c.type, c.wantType);
    }
}

TEST_F(FormationDescriptionsTest, AFormationWithoutLevelsWritesItsLevelsAsTheCountZero) {
    AI::Formation formation(4, manager->GetArmy(0));
    ASSERT_NE(formation.GetLevels(), nullptr);
    ASSERT_TRUE(formation.GetLevels()->empty());
    // No model, army 2, no description, levels 3; the army writes nothing, the levels their count.
    FormDescLog expected = FormationPart(formation, 2, 0, 2, 2, 0, 3, 3, {});
    // The content of the list follows the head: one count, and no entries for levels.
    FormDescAdd(&expected, 0);
    EXPECT_EQ(FormDescWrite(formation), expected);
}

// What a pointer leads to is written after the root's own values, in the order of the numbers:
// units, army, description, levels. By the time the levels are written, all they point to is
// known, so they hold references only.
TEST_F(FormationDescriptionsTest, AFormationAndItsLevelsWriteTheirDescriptionOnceAndReferToItAfter) {
    const std::vector<C_RTSTerrainUnit*> squad = Squad(10.5f);
    std::unique_ptr<AI::Formation> formation = Formed(squad);
    ASSERT_EQ(formation->GetUnits().size(), 3u);
    ASSERT_EQ(formation->GetLevels()->size(), 2u);
    const FormDescLog log = FormDescWrite(*formation);
    // Units 2..4 in the formation's order, no model, army 5, description 6, levels 7.
    const FormDescLog head = FormationPart(*formation, 2, 0, 5, 5, 6, 6, 7, {});
    EXPECT_EQ(FormDescPrefix(log, head.size()), head);
    // The description whole, once.
    const long infoAt = FormDescFind(log, InfoPart());
    // Also fails when the description is missing or written twice, as both give a negative
    // position.
    EXPECT_GE(infoAt, static_cast<long>(head.size()));
    // The levels after it, every unit and the description referred back to.
    std::map<const C_RTSTerrainUnit*, std::uint32_t> codes;
    // The same numbers the head gave the units: 2, 3 and 4.
    for (std::uint32_t i = 0; i < formation->GetUnits().size(); ++i) codes[formation->GetUnits()[i]] = 2 + i;
    FormDescLog levels;
    FormDescAdd(&levels, 2);
    // The units' own data lies between the head and the levels and can add further objects, so the
    // bound is unknown here. It stays constant across both levels because they meet nothing new.
    for (const AI::FormationLevel& level : *formation->GetLevels())
        for (const auto& entry : LevelPart(level, codes, 6, kFormDescAnyBound)) levels.push_back(entry);
    EXPECT_TRUE(FormDescOccurs(log, levels, static_cast<std::size_t>(infoAt) + 1));
}

// With the list as root, no formation introduces the units first, so the levels have to do it. Two
// lists are built alike from separate squads; the second is read from the first one's bytes.
TEST_F(FormationDescriptionsTest, LevelsWrittenAloneMeetTheirUnitsAndDescriptionFirstThenReferBack) {
    const std::vector<C_RTSTerrainUnit*> units[2] = {Squad(10.5f), Squad(30.5f)};
    std::vector<AI::FormationLevel> levels[2];
    for (int side = 0; side < 2; ++side) {
        levels[side].resize(2);
        AI::FormationLevel& front = levels[side][0];
        front.Init(0, info);
        front.AddUnit(units[side][1]);
        front.AddUnit(units[side][2]);
        // One place for two soldiers: one of them stands nowhere.
        front.CopySlots({{1.0f, 0.0f, 0.0f}}, 0);
        // The slots must be in place before they are assigned: with one slot for two soldiers, one
        // soldier is left with the number for no place.
        front.AssignSlots({0.0f, 0.0f, 0.0f}, true);
        AI::FormationLevel& back = levels[side][1];
        back.Init(1, info);
        back.AddUnit(units[side][0]);
        back.CopySlots({{0.0f, 0.0f, -2.0f}}, 0);
        back.AssignSlots({0.0f, 0.0f, 0.0f}, true);
        // A state other than the front level's, so that the check after the read shows it was
        // carried over for the right level.
        back.SetState(AI::FormationLevel::FORMED);
    }
    // Makes sure the case is really there; without it the round trip would say nothing about units
    // without a place.
    ASSERT_NE(std::find(levels[0][0].GetSlotOfUnit().begin(), levels[0][0].GetSlotOfUnit().end(), kFormDescNoSlot),
              levels[0][0].GetSlotOfUnit().end());

    const FormDescLog log = FormDescWrite(levels[0]);
    // The list is entry 1: soldiers 2 and 3 are met first, the description 4, the tank 5.
    FormDescLog expected;
    FormDescAdd(&expected, 2);
    // After the soldiers took 2 and 3, the next free number is 4. The arrival entries thus refer
    // back with bound 4, and the description, new here, is {4, 4}.
    FormDescLog front = LevelPart(levels[0][0], {{units[0][1], 2}, {units[0][2], 3}}, 4, 4);
    // Each soldier is new where the level lists him; the arrival entries refer back to him.
    front[2] = {2, 2};
    // Positions 2 and 3 of the part are the unit references, after the state and the unit count.
    front[3] = {3, 3};
    expected.insert(expected.end(), front.begin(), front.end());
    // The tank takes 5, so from there on the bound is 6 and the description is referred to as {4,
    // 6}.
    FormDescLog back = LevelPart(levels[0][1], {{units[0][0], 5}}, 4, 6);
    back[2] = {5, 5};
    expected.insert(expected.end(), back.begin(), back.end());
    EXPECT_EQ(FormDescPrefix(log, expected.size()), expected);
    // The description's values come after both levels are complete, and exactly once.
    EXPECT_GE(FormDescFind(log, InfoPart()), static_cast<long>(expected.size()));

    // Read into the second list: the same bytes again, the place of none included.
    std::vector<unsigned char> bytes;
    FormDescWrite(levels[0], &bytes);
    std::string error;
    ASSERT_TRUE(FormDescRead(bytes, levels[1], &error)) << error;
    EXPECT_EQ(FormDescBytes(levels[1]), bytes);
    EXPECT_EQ(levels[1][0].GetSlotOfUnit(), levels[0][0].GetSlotOfUnit());
    // The codes resolved to the reader's own soldiers, not to the writer's.
    EXPECT_EQ(levels[1][0].GetUnits(), (std::vector<C_RTSTerrainUnit*>{units[1][1], units[1][2]}));
    EXPECT_EQ(levels[1][1].GetState(), AI::FormationLevel::FORMED);
    EXPECT_EQ(levels[1][1].GetDescription(), info);
}

TEST_F(FormationDescriptionsTest, AFormationReadIntoAGraphBuiltTheSameWayWritesTheSameBytes) {
    std::unique_ptr<AI::Formation> formations[2] = {Formed(Squad(10.5f)), Formed(Squad(30.5f))};
    // Moves the writer away from its freshly built condition. Otherwise the reader, built the same
    // way, could agree without having taken anything from the stream.
    formations[0]->UpdateCentre();
    formations[0]->SetState(AI::FormationLevel::FORMING);
    const std::vector<unsigned char> bytes = FormDescBytes(*formations[0]);
    std::string error;
    ASSERT_TRUE(FormDescRead(bytes, *formations[1], &error)) << error;
    EXPECT_EQ(FormDescBytes(*formations[1]), bytes);
    EXPECT_EQ(formations[1]->GetCentre(), formations[0]->GetCentre());
    EXPECT_EQ(formations[1]->GetDescription(), info);
    EXPECT_EQ(formations[1]->GetLevelState(1), AI::FormationLevel::FORMING);
    // The read must leave each unit pointing at the reader's formation.
    for (C_RTSTerrainUnit* unit : formations[1]->GetUnits()) EXPECT_EQ(unit->GetFormation(), formations[1].get());
}

TEST_F(FormationDescriptionsTest, ASnapshotNeverRewritesTheSharedDescription) {
    // The writer's formation follows a description of its own; the reader's the shared one.
    AI::FormationInfo theirs = *info;
    theirs.SetName("Theirs");
    theirs.SetFactors(9.0f, 8.0f, 7.0f, 0.0f);
    theirs.SetSupportLevel(5);
    const std::vector<C_RTSTerrainUnit*> squad = Squad(10.5f);
    AI::Formation writer(3, manager->GetArmy(0));
    AI::FormationLayout layout;
    layout.Build(&theirs, squad, {20.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f});
    writer.InitFromLayout(layout);
    // Entering the assault also sets the formation's own flag, as the next line confirms; the
    // stream carries the levels' states but not that flag.
    writer.SetState(AI::FormationLevel::ASSAULT);
    ASSERT_TRUE(writer.IsInAssault());
    std::unique_ptr<AI::Formation> reader = Formed(Squad(30.5f));

    // Started after both formations are built, so only messages from the reads are counted.
    testsupport::LogCapture capture;
    std::string error;
    // A differing description does not fail the read: its values are taken from the stream, but
    // the shared object keeps its own and one message reports the difference.
    ASSERT_TRUE(FormDescRead(FormDescBytes(writer), *reader, &error)) << error;
    EXPECT_EQ(reader->GetDescription(), info);
    EXPECT_EQ(info->GetName(), "Wedge");
    EXPECT_EQ(info->GetUnitsPerRowRatio(), 2.0f);
    EXPECT_EQ(info->GetInRowDistanceFactor(), 2.0f);
    EXPECT_EQ(info->GetBetweenRowsDistanceFactor(), 1.5f);
    EXPECT_EQ(info->GetSupportLevel(), 1u);
    EXPECT_EQ(capture.Count("Formations.xml"), 1u);
    // The levels take the stream's states; the assault flag stays the reader's.
    EXPECT_EQ(reader->GetLevelState(0), AI::FormationLevel::ASSAULT);
    EXPECT_FALSE(reader->IsInAssault());
    // Told once for the description.
    ASSERT_TRUE(FormDescRead(FormDescBytes(writer), *reader, &error)) << error;
    // The second read brings the same difference and must not repeat the message.
    EXPECT_EQ(capture.Count("Formations.xml"), 1u);
}

TEST_F(FormationDescriptionsTest, ANewObjectWhereTheReaderHoldsNoneFailsTheRunCleanly) {
    // A description where the reader's formation has none.
    AI::Formation described(5, manager->GetArmy(0));
    // Gives the formation a description without any units, so the description is the one thing the
    // two sides disagree on.
    described.Rebuild(info);
    ASSERT_EQ(described.GetDescription(), info);
    AI::Formation bare(5, manager->GetArmy(0));
    std::string error;
    // The stream announces an object at a place where the reader has null. The read must report
    // this and leave the pointer null rather than make an object up.
    EXPECT_FALSE(FormDescRead(FormDescBytes(described), bare, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(bare.GetDescription(), nullptr);

    // A model where the reader's formation has none.
    AI::InstallGameGroupModels();
    AI::Formation modelled(5, manager->GetArmy(0));
    ASSERT_NE(modelled.GetAIModel(), nullptr);
    AI::UninstallGameGroupModels();
    AI::Formation modelless(5, manager->GetArmy(0));
    ASSERT_EQ(modelless.GetAIModel(), nullptr);
    EXPECT_FALSE(FormDescRead(FormDescBytes(modelled), modelless, &error));
    // FormDescRead has replaced the text of the first failure, so this checks the message of the
    // second.
    EXPECT_FALSE(error.empty());
}

TEST_F(FormationDescriptionsTest, TheFormationsModelIsAGroupModelWhoseGroupIsTheFormation) {
    AI::InstallGameGroupModels();
    std::unique_ptr<AI::Formation> formations[2] = {Formed(Squad(10.5f)), Formed(Squad(30.5f))};
    auto* model = dynamic_cast<AI::GameFormationModel*>(formations[0]->GetAIModel());
    ASSERT_NE(model, nullptr);
    // The game's model type is saved through the description of the general group model, not
    // through one of its own.
    EXPECT_EQ(model->GetClassDescription(), CClassDescriptor<AI::UnitGroupAIModel>::GetInstancePtr());
    const FormDescLog log = FormDescWrite(*formations[0]);
    // Units 2..4, the model 5, the army 6, the description 7, the levels 8.
    const FormDescLog head = FormationPart(*formations[0], 2, 5, 5, 6, 7, 7, 8, {});
    EXPECT_EQ(FormDescPrefix(log, head.size()), head);
    FormDescLog part = CommonPart(model->GetScriptModel());
    // The part's pointer codes (its orders' objects) were bound by the probe's own table; in the
    // formation's stream they share the bound of the group pointer after them.
    for (auto& code : part)
        if (code.second == 2) code.second = kFormDescAnyBound;
    // The group pointer is 1, the root, so the model's group is the formation being written. Two
    // full-width zeros end the part.
    part.insert(part.end(), {{1, kFormDescAnyBound}, {0, kFormDescMax}, {0, kFormDescMax}});
    EXPECT_TRUE(FormDescOccurs(log, part, head.size()));

    std::vector<unsigned char> bytes;
    FormDescWrite(*formations[0], &bytes);
    std::string error;
    ASSERT_TRUE(FormDescRead(bytes, *formations[1], &error)) << error;
    EXPECT_EQ(FormDescBytes(*formations[1]), bytes);
}

TEST_F(FormationDescriptionsTest, AFormationsPlaceInItsCompoundGroupIsTheOffsetOfTheGroupThatHoldsIt) {
    AI::InstallGameGroupModels();
    // Equal ids and equally built squads, 20 apart, so that the first group's formation can be
    // read into the second's.
    RTSUnitGroup groups[2] = {RTSUnitGroup(3, manager->GetArmy(0)), RTSUnitGroup(3, manager->GetArmy(0))};
    for (int side = 0; side < 2; ++side) {
        for (C_RTSTerrainUnit* unit : Squad(10.5f + 20.0f * static_cast<float>(side))) groups[side].AddUnit(unit);
        ASSERT_TRUE(groups[side].FormUp(AI::FormationInfo::OFFENSIVE, {20.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f}));
    }
    auto* formation = dynamic_cast<AI::Formation*>(groups[0].GetFormation());
    ASSERT_NE(formation, nullptr);
    EXPECT_EQ(formation->GetGroup(), &groups[0]);
    // Set after FormUp and different from zero, so the last vector of the head can only have come
    // from the group.
    groups[0].SetGroupOffset({1.0f, 0.0f, -2.0f});
    const FormDescLog log = FormDescWrite(*formation);
    // The numbers are those of a formation that stands alone: the compound group gets none in the
    // head and shows there only through its offset.
    const FormDescLog head = FormationPart(*formation, 2, 5, 5, 6, 7, 7, 8, {1.0f, 0.0f, -2.0f});
    EXPECT_EQ(FormDescPrefix(log, head.size()), head);

    std::vector<unsigned char> bytes;
    FormDescWrite(*formation, &bytes);
    std::string error;
    ASSERT_TRUE(FormDescRead(bytes, *dynamic_cast<AI::Formation*>(groups[1].GetFormation()), &error)) << error;
    // The read passes the offset on to the compound group that holds the reader's formation.
    EXPECT_EQ(groups[1].GetGroupOffset(), (vector3<float>{1.0f, 0.0f, -2.0f}));

    // Applying a layout puts the formation at its compound group's centre.
    AI::FormationLayout layout;
    // Only a placement and no units are set, as the test is just about the offset going back to
    // zero.
    layout.SetPlacement({30.0f, 0.0f, 30.0f}, {1.0f, 0.0f, 0.0f});
    formation->ApplyLayout(layout);
    EXPECT_EQ(groups[0].GetGroupOffset(), (vector3<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(FormationDescriptionsTest, UnitsTheStreamLeavesOutLeaveTheFormationAndTheOthersKeepTheirLevels) {
    const std::vector<C_RTSTerrainUnit*> writerUnits = Squad(10.5f);
    // The stream lists two units, codes 2 and 3, which resolve to the reader's tank and first
    // soldier. The second soldier is not mentioned.
    std::unique_ptr<AI::Formation> writer = Formed({writerUnits[0], writerUnits[1]});
    const std::vector<C_RTSTerrainUnit*> readerUnits = Squad(30.5f);
    std::unique_ptr<AI::Formation> reader = Formed(readerUnits);
    ASSERT_EQ(reader->GetUnits().size(), 3u);
    std::string error;
    ASSERT_TRUE(FormDescRead(FormDescBytes(*writer), *reader, &error)) << error;
    EXPECT_EQ(reader->GetUnits(), (std::vector<C_RTSTerrainUnit*>{readerUnits[0], readerUnits[1]}));
    // Dropping a unit from the list must also clear its pointer back to the formation.
    EXPECT_EQ(readerUnits[2]->GetFormation(), nullptr);
    EXPECT_EQ(readerUnits[0]->GetFormation(), reader.get());
    // Tanks stand in level 0 of the wedge and soldiers in level 1; the units that stay must not
    // lose this number when the third one leaves.
    EXPECT_EQ(readerUnits[0]->GetFormationLevel(), 0);
    EXPECT_EQ(readerUnits[1]->GetFormation(), reader.get());
    EXPECT_EQ(readerUnits[1]->GetFormationLevel(), 1);
}

TEST_F(FormationDescriptionsTest, ALevelOrFormationThatWouldActOnNonsenseFailsTheRead) {
    const std::vector<C_RTSTerrainUnit*> squad = Squad(10.5f);
    const FormDescLog randomizer{{0, kFormDescMax}, {0, kFormDescMax}, {0, kFormDescMax}};
    // withUnit says whether the list needs a level with a unit before the read, so that pointer
    // code 2 has an object to resolve to; reason is a part of the expected error text.
    struct Case {
        const char* what;
        FormDescLog codes;
        bool withUnit;
        const char* reason;
    };
    // count 1, then the level: state, units, slots, unit slots, arrival, description, sizes.
    FormDescLog badIndex{{1, kFormDescMax}, {0, kFormDescMax}, {1, kFormDescMax}, {2, 2}, {0, kFormDescMax},
                         {0, kFormDescMax}, {1, kFormDescMax}, {2, 3}, {5, kFormDescMax}, {0, kFormDescMax},
                         {0, 3}, {0, kFormDescMax}, {0, kFormDescMax}};
    // Completes the level, so the read cannot fail for lack of data. Apart from the index 5 with
    // just one unit, the codes are well formed.
    badIndex.insert(badIndex.end(), randomizer.begin(), randomizer.end());
    // The unit is {0, 2}, a null. It takes no number, so the description further on still has
    // bound 2.
    FormDescLog noUnit{{1, kFormDescMax}, {0, kFormDescMax}, {1, kFormDescMax}, {0, 2}, {0, kFormDescMax},
                       {0, kFormDescMax}, {0, kFormDescMax}, {0, 2}, {0, kFormDescMax}, {0, kFormDescMax}};
    noUnit.insert(noUnit.end(), randomizer.begin(), randomizer.end());
    // The two state cases end right after the state, which must therefore be refused before
    // anything further is read. A state of -1 is all ones, since states are stored by a plain
    // cast.
    const Case cases[] = {
        {"state 4", {{1, kFormDescMax}, {4, kFormDescMax}}, false, "state is out of range"},
        {"state -1", {{1, kFormDescMax}, {kFormDescMax, kFormDescMax}}, false, "state is out of range"},
        {"arrival index past the units", badIndex, true, "arrival entry"},
        {"a null unit", noUnit, false, "unit that is none"},
    };
    for (const Case& c : cases) {
        // Levels are held by value, so a read can add one to an empty list; only the objects they
        // point to must exist beforehand.
        std::vector<AI::FormationLevel> levels;
        if (c.withUnit) {
            levels.resize(1);
            levels[0].Init(0, info);
            levels[0].AddUnit(squad[1]);
        }
        std::string error;
        EXPECT_FALSE(FormDescRead(FormDescRawBytes(c.codes), levels, &error)) << c.what;
        // Checks the reason as well, because a wrong bound or a short stream would also make the
        // read fail.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }

    // A formation holds no aircraft.
    AI::Formation formation(4, manager->GetArmy(0));
    std::string error;
    // Id 4, no units, then an aircraft count of 1. The stream ends there, so the count alone must
    // be enough to refuse it.
    EXPECT_FALSE(FormDescRead(FormDescRawBytes({{FormDescInt(4), kFormDescMax}, {0, kFormDescMax}, {1, kFormDescMax}}),
                              formation, &error));
    EXPECT_NE(error.find("aircraft"), std::string::npos) << error;
}

}  // namespace
