/*
 * Feeds small XML tables to the infantry singleton, reads the records back by animation id, and
 * then checks which clip a soldier's skeleton plays and what his animation state remembers. The
 * text built by the helpers goes through LoadFromBuffer into a table shared by the whole process,
 * so a record loaded in one test would be visible in the next unless the fixture cleared it. Clip
 * choice combines three inputs: the generic id, the clips the skeleton has and the model's profile
 * with its family offset. The last tests check the profiles by category and index, and the game's
 * own table read from its pack.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/PackReader.h"
#include "LogCapture.h"
#include "Rts/InfantryAnimations.h"
#include "Services/GameTimer.h"

namespace {

// A skeleton stand-in: a set of clips, and what was played.
class InfantryAnimTestSkeleton : public IAnimatedSkeleton {
public:
    // The set holds the clip ids the model has. With canPlay false the clips still exist but none
    // starts, which lets a test tell a missing clip from one that fails to start.
    explicit InfantryAnimTestSkeleton(std::set<int> clips, bool canPlay = true)
        : m_clips(std::move(clips)), m_canPlay(canPlay) {}
    bool HasAnimation(std::int32_t animation) const override { return m_clips.count(animation) != 0; }
    // Only clips that really start are recorded, so the size of played counts the starts and a
    // refused change leaves it untouched.
    bool PlayAnimation(std::int32_t animation, std::int32_t, float) override {
        if (!m_canPlay || !HasAnimation(animation)) return false;
        played.push_back(animation);
        return true;
    }
    void SetMovementAnimation(bool on) override { moving = on; }
    std::vector<int> played;
    bool moving = false;

private:
    std::set<int> m_clips;
    bool m_canPlay;
};

// The body is wrapped in a complete document, so an empty body is still well-formed XML and loads
// as a table with no elements. The result is the loader's own verdict.
bool InfantryAnimLoad(const std::string& body) {
    const std::string text = "<?xml version=\"1.0\"?>\n<AnimationsData>\n" + body + "</AnimationsData>\n";
    return CZRInfantry::GetInstancePtr()->LoadFromBuffer(text.data(), text.size(), "test AnimationsData.xml");
}

// Both arguments are pasted in unescaped, so extra must bring its own quoted attributes. Leaving
// an attribute out of extra is how a test makes an incomplete element.
std::string InfantryAnimElement(const char* id, const char* extra) {
    return std::string("<Animation Id=\"") + id + "\" " + extra + "/>\n";
}

// A complete set of attributes: dropping or spoiling one of them gets the element refused. NextAni
// is stored as the id of the name, here 51.
constexpr const char* kInfantryAnimFull =
    "Group=\"GANI_MOV\" GroupPos=\"INFANTRY_PS_STANDING\" MovAni=\"1\" Cycle=\"1\" NextAni=\"ANI_MOV_RUN\"";

class InfantryAnimationsTest : public ::testing::Test {
protected:
    // The records live in the singleton and outlast the test, so a table without elements is
    // loaded to put them back to their defaults.
    void TearDown() override { InfantryAnimLoad(""); }
};

}  // namespace

// Sets drop duplicates, so a set as large as the list proves that no name and no id occurs twice.
// ANI_ID_COUNT is an exclusive bound on the ids, not the number of names: 607 names are spread
// over a much wider range with gaps between the families.
TEST_F(InfantryAnimationsTest, TheNameTableHasEveryNameOnce) {
    const auto names = BuildAnimationNames();
    EXPECT_EQ(names.size(), 607u);
    std::set<std::string> unique;
    std::set<int> ids;
    for (const auto& [name, id] : names) {
        unique.insert(name);
        ids.insert(id);
        EXPECT_GE(id, 0);
        EXPECT_LT(id, ANI_ID_COUNT);
    }
    EXPECT_EQ(unique.size(), 607u);
    EXPECT_EQ(ids.size(), 607u);
    CZRInfantry* infantry = CZRInfantry::GetInstancePtr();
    // Lookup is by exact spelling and case. ANI_SG_JUMP_ON_HOLE gives 1105, while the same name
    // with SPECIAL in it, or a known name in lower case, gives -1.
    const struct {
        const char* name;
        int id;
    } cases[] = {{"ANI_MG_MOV_RUN", 5051},
                 {"ANI_SG_JUMP_ON_HOLE", 1105},
                 {"ANI_ZR_MOV_RUN", 9051},
                 {"ANI_WAITING_9_STRECTHING_BODY_FURTIVELY", 16},
                 {"ANI_WAITING_3_LIGHTNING_A_CIGAR", 10},
                 {"ANI_WWMA_WAITING_WAITING_2_CLEANING_HIS_SWEAT", 309},
                 {"ANI_WWE_WAITING_WAITING_4", 611},
                 {"ANI_MOR_WAITING_1", 6008},
                 {"ANI_PF_WAITING_4", 8011},
                 {"ANI_SG_WAITING_WAITING_1_LOOKING_TO_BOTH_SIDES_1", 908},
                 {"ANI_GEN_WAITING_SITTING", 3004},
                 {"ANI_GEN_WAITING_WAITING_10", 3017},
                 {"ANI_GEN_MOV_RUN_CRAWLED", 3054},
                 {"ANI_GEN_SPECIAL_GIVE_RETREAT_ORDER", 3202},
                 {"ANI_SPY_DEAD_POSITION_FROM_FRONTAL_FALL", 9699},
                 {"ANI_SG_SPECIAL_JUMP_ON_HOLE", -1},
                 {"ani_mg_mov_run", -1}};
    for (const auto& c : cases) EXPECT_EQ(infantry->GetAnimationId(c.name), c.id) << c.name;
    // The constant used in code and the id found by name must agree, since the table's text refers
    // to animations by name only.
    EXPECT_EQ(ANI_MG_MOV_RUN, 5051);
}

// The seven refusals are, in order: no Cycle, Cycle above 1, negative MovAni, unknown Group,
// unknown GroupPos, empty NextAni and no NextAni. A refused element must write nothing at all, not
// even its good attributes.
TEST_F(InfantryAnimationsTest, AnElementWritesItsRecordOnlyWhenEveryAttributeIsGood) {
    // One element per way of being refused, each for an id of its own; the last is complete.
    const char* refused[] = {
        "Group=\"GANI_MOV\" GroupPos=\"INFANTRY_PS_STANDING\" MovAni=\"1\" NextAni=\"ANI_MOV_RUN\"",
        "Group=\"GANI_MOV\" GroupPos=\"INFANTRY_PS_STANDING\" MovAni=\"1\" Cycle=\"2\" NextAni=\"ANI_MOV_RUN\"",
        "Group=\"GANI_MOV\" GroupPos=\"INFANTRY_PS_STANDING\" MovAni=\"-1\" Cycle=\"1\" NextAni=\"ANI_MOV_RUN\"",
        "Group=\"GANI_RUN\" GroupPos=\"INFANTRY_PS_STANDING\" MovAni=\"1\" Cycle=\"1\" NextAni=\"ANI_MOV_RUN\"",
        "Group=\"GANI_MOV\" GroupPos=\"INFANTRY_PS_LYING\" MovAni=\"1\" Cycle=\"1\" NextAni=\"ANI_MOV_RUN\"",
        "Group=\"GANI_MOV\" GroupPos=\"INFANTRY_PS_STANDING\" MovAni=\"1\" Cycle=\"1\" NextAni=\"\"",
        "Group=\"GANI_MOV\" GroupPos=\"INFANTRY_PS_STANDING\" MovAni=\"1\" Cycle=\"1\"",
    };
    // Runs parallel to refused: ids[i] receives refused[i]. Each needs its own id, or a later
    // element could hide what an earlier one wrote.
    const char* ids[] = {"ANI_MOV_WALK", "ANI_MOV_RUN_FAST", "ANI_MOV_WALK_CROUCHED", "ANI_MOV_RUN_CROUCHED",
                         "ANI_MOV_CRAWL_WITH_BODY_ON_GROUND", "ANI_MOV_ROTATE_TO_LEFT", "ANI_MOV_ROTATE_TO_RIGHT"};
    std::string body;
    for (int i = 0; i < 7; ++i) body += InfantryAnimElement(ids[i], refused[i]);
    body += InfantryAnimElement("ANI_MG_MOV_RUN", kInfantryAnimFull);
    // An unknown Id with otherwise good attributes is skipped too, and has no record that could be
    // checked afterwards.
    body += InfantryAnimElement("ANI_NO_SUCH_THING", kInfantryAnimFull);
    body += "<Group><Animation Id=\"ANI_MOV_RUN\" Group=\"GANI_SHOOT\" GroupPos=\"INFANTRY_PS_KNEE_ON_GROUND\" "
            "MovAni=\"0\" Cycle=\"0\" NextAni=\"ANI_WAITING_STANDING_BY_DEFAULT\"/></Group>\n";
    // Refused elements do not fail the load; the call still succeeds and the good elements around
    // them count.
    ASSERT_TRUE(InfantryAnimLoad(body));
    CZRInfantry* infantry = CZRInfantry::GetInstancePtr();
    for (const char* id : ids) {
        const T_AnimationData& record = CZRInfantry::GetAnimationData(infantry->GetAnimationId(id));
        // These are the defaults of a record. The cycle check is the telling one for a partial
        // write: the element with the unknown group carries Cycle 1, yet its record must still say
        // false. MovAni defaults to true, so that check alone would not notice a written 1.
        EXPECT_EQ(record.group, -1) << id;
        EXPECT_EQ(record.groupPos, -1) << id;
        EXPECT_TRUE(record.movAni) << id;
        EXPECT_FALSE(record.cycle) << id;
        EXPECT_EQ(record.nextAni, -1) << id;
    }
    const T_AnimationData& mg = CZRInfantry::GetAnimationData(5051);
    EXPECT_EQ(mg.group, GANI_MOV);
    EXPECT_EQ(mg.groupPos, INFANTRY_PS_STANDING);
    EXPECT_TRUE(mg.movAni);
    EXPECT_TRUE(mg.cycle);
    EXPECT_EQ(mg.nextAni, 51);
    // Nesting does not matter.
    const T_AnimationData& run = CZRInfantry::GetAnimationData(51);
    EXPECT_EQ(run.group, GANI_SHOOT);
    EXPECT_EQ(run.groupPos, INFANTRY_PS_KNEE_ON_GROUND);
    EXPECT_FALSE(run.movAni);
    // 0 is a real id, that of ANI_WAITING_STANDING_BY_DEFAULT; a record without a successor holds
    // -1 instead.
    EXPECT_EQ(run.nextAni, 0);
    EXPECT_EQ(infantry->GetAnimationGroup(51), GANI_SHOOT);
    // The group query takes ids outside the table and answers -1, the same value as for a record
    // still at its defaults.
    EXPECT_EQ(infantry->GetAnimationGroup(-1), -1);
    EXPECT_EQ(infantry->GetAnimationGroup(ANI_ID_COUNT), -1);
}

// The first element is complete and the text breaks off in the second. Record 51 must still read
// -1, so nothing parsed ahead of the error may remain in the table.
TEST_F(InfantryAnimationsTest, AMalformedFileLeavesEveryRecordAtItsDefaults) {
    testsupport::LogCapture log;
    const std::string broken = "<AnimationsData>\n" + InfantryAnimElement("ANI_MOV_RUN", kInfantryAnimFull) +
                               "<Animation Id=\"ANI_MOV_WALK\"";
    EXPECT_FALSE(CZRInfantry::GetInstancePtr()->LoadFromBuffer(broken.data(), broken.size(), "broken.xml"));
    EXPECT_FALSE(CZRInfantry::GetInstancePtr()->IsLoaded());
    EXPECT_EQ(CZRInfantry::GetAnimationData(51).group, -1);
    EXPECT_EQ(CZRInfantry::GetAnimationData(51).nextAni, -1);
    EXPECT_EQ(log.Count("could not be read"), 1u);
}

TEST_F(InfantryAnimationsTest, AMissingFileIsAnErrorAndLeavesTheDefaults) {
    // A good table is loaded first, so the -1 below shows that the failed Load cleared record 51
    // and not merely that it was never set.
    ASSERT_TRUE(InfantryAnimLoad(InfantryAnimElement("ANI_MOV_RUN", kInfantryAnimFull)));
    testsupport::LogCapture log;  // a fresh empty working folder: no packs, no loose tables
    EXPECT_FALSE(CZRInfantry::GetInstancePtr()->Load());
    EXPECT_EQ(CZRInfantry::GetAnimationData(51).group, -1);
    EXPECT_EQ(log.Count("Tables\\AnimationsData.xml could not be read"), 1u);
}

// The largest family base not above the id is taken off. 1105 lies between the bases 900 and 3000,
// so 205 remains; 2999 still belongs to 900 and gives 2099, while 3000 starts a new family at 0.
// The pairs sit on both sides of the steps because the families differ in width.
TEST_F(InfantryAnimationsTest, StripFamilyBaseFollowsTheThresholds) {
    const int cases[][2] = {{0, 0},       {299, 299},   {300, 0},     {599, 299},   {600, 0},    {899, 299},
                            {900, 0},     {1105, 205},  {2999, 2099}, {3000, 0},    {4999, 1999}, {5051, 51},
                            {6000, 0},    {7000, 0},    {8011, 11},   {9051, 51},   {9300, 0},   {9699, 99},
                            {9999, 399}};
    for (const auto& c : cases) EXPECT_EQ(CZRInfantry::StripFamilyBase(c[0]), c[1]) << c[0];
}

TEST_F(InfantryAnimationsTest, TheFamilyClipIsChosenOnlyWhenTheModelHasIt) {
    CZRInfantry* infantry = CZRInfantry::GetInstancePtr();
    // The fields are kind, weapon model and animation family, the last being the offset added to a
    // generic id: 51 with family 5000 asks for clip 5051.
    const T_InfantryModelProfile mg{11, 13, 5000};
    const T_InfantryModelProfile kind5{5, 0, 600};
    const T_InfantryModelProfile kind3{3, 12, 0};
    // Kind 5 prefers its own family, 600 + 51 = 651, and falls back to 351 when the model lacks
    // that clip; kind 3 with family 0 ignores 351 and keeps 51. An id already in the family, 5051,
    // is not shifted again. The last case returns 300 although the skeleton has no such clip, so a
    // result is no promise that the clip exists.
    struct {
        std::set<int> clips;
        T_InfantryModelProfile profile;
        int asked;
        int chosen;
    } cases[] = {
        {{51, 5051}, mg, 51, 5051}, {{51}, mg, 51, 51},       {{51, 351}, kind5, 51, 351},
        {{51, 651, 351}, kind5, 51, 651}, {{51, 351}, kind3, 51, 51}, {{51, 5051}, mg, 5051, 5051},
        {{51, 5051}, mg, 300, 300},
    };
    for (const auto& c : cases) {
        InfantryAnimTestSkeleton skeleton(c.clips);
        EXPECT_EQ(infantry->ChooseAnimationVariant(c.asked, skeleton, c.profile), c.chosen) << c.asked;
    }
}

TEST_F(InfantryAnimationsTest, ChangeAnimationKeepsTheStateOfTheGenericId) {
    // Record 5051 is given another group and MovAni than record 51 on purpose: if the change read
    // the data of the clip it plays, the group and movement checks below would fail.
    ASSERT_TRUE(InfantryAnimLoad(
        InfantryAnimElement("ANI_MOV_RUN", kInfantryAnimFull) +
        InfantryAnimElement("ANI_MOV_WALK", "Group=\"GANI_MOV\" GroupPos=\"INFANTRY_PS_STANDING\" MovAni=\"0\" "
                                            "Cycle=\"1\" NextAni=\"ANI_MOV_WALK\"") +
        InfantryAnimElement("ANI_MG_MOV_RUN", "Group=\"GANI_DEAD\" GroupPos=\"INFANTRY_PS_STANDING\" MovAni=\"0\" "
                                              "Cycle=\"1\" NextAni=\"ANI_MOV_WALK\"")));
    CZRInfantry* infantry = CZRInfantry::GetInstancePtr();
    const T_InfantryModelProfile mg{11, 13, 5000};
    InitGameTimer();
    T_AnimationState state;
    // The state names the clock its times are read from. The timer is not updated again in this
    // test, so start times can be compared with now exactly.
    state.timeContext = TIME_CONTEXT_BATTLE;
    const int now = GetContextTime(TIME_CONTEXT_BATTLE);

    // Only the family clip: the generic one must exist first.
    InfantryAnimTestSkeleton familyOnly({5051});
    EXPECT_FALSE(infantry->ChangeAnimation(51, 0, 30.0f, familyOnly, state, mg));
    EXPECT_TRUE(familyOnly.played.empty());

    InfantryAnimTestSkeleton skeleton({50, 51, 5051});
    // The movement group is entered by hand, 1000 before now, so a group start time that was
    // wrongly renewed would differ from the kept one.
    state.group = GANI_MOV;
    state.groupStartTime = now - 1000;
    // The skeleton has no clip 5050, so the generic 50 is played even for a machine gunner.
    ASSERT_TRUE(infantry->ChangeAnimation(50, 0, 30.0f, skeleton, state, mg));
    EXPECT_EQ(skeleton.played.back(), 50);
    EXPECT_FALSE(skeleton.moving);
    // Walking to running stays in the movement group: its start time is kept.
    ASSERT_TRUE(infantry->ChangeAnimation(51, 0, 30.0f, skeleton, state, mg));
    EXPECT_EQ(skeleton.played.back(), 5051);
    EXPECT_EQ(state.current, 51);
    EXPECT_EQ(state.group, GANI_MOV);
    EXPECT_EQ(state.groupStartTime, now - 1000);
    EXPECT_EQ(state.startTime, now);
    EXPECT_TRUE(skeleton.moving);  // record 51's data, not 5051's
    // The current animation is not restarted; the family id differs from the stored 51 and is.
    EXPECT_FALSE(infantry->ChangeAnimation(51, 0, 30.0f, skeleton, state, mg));
    EXPECT_EQ(skeleton.played.size(), 2u);
    // The running check compares the asked id with the stored generic one. 5051 is not 51, so the
    // clip starts once more, and the state again stores 51.
    EXPECT_TRUE(infantry->ChangeAnimation(5051, 0, 30.0f, skeleton, state, mg));
    EXPECT_EQ(skeleton.played.back(), 5051);
    EXPECT_EQ(state.current, 51);

    // A clip that cannot start leaves the state as it was and says so.
    InfantryAnimTestSkeleton stuck({50, 51}, false);
    const T_AnimationState before = state;
    EXPECT_FALSE(infantry->ChangeAnimation(50, 0, 30.0f, stuck, state, mg));
    EXPECT_EQ(state.current, before.current);
    EXPECT_EQ(state.group, before.group);
    // Ids outside the table are refused.
    InfantryAnimTestSkeleton any({-1, 10000});
    EXPECT_FALSE(infantry->ChangeAnimation(-1, 0, 30.0f, any, state, mg));
    EXPECT_FALSE(infantry->ChangeAnimation(10000, 0, 30.0f, any, state, mg));
}

TEST_F(InfantryAnimationsTest, ModelNumbersFallInCategoriesAndProfiles) {
    CFixedDataManager* fixed = CFixedDataManager::GetInstancePtr();
    // Below 700 the category comes from the unit's record, so 314 must have none: it then gets -1
    // for both numbers.
    fixed->DropUnitData(314);
    TF_RTSUnit* usa = fixed->CreateUnitData(315);
    ASSERT_NE(usa, nullptr);
    // For a nation's unit the category is the nation and the index the last two digits: 315 gives
    // 3 and 15. The special ranges count from their own start instead, as 979 - 950 = 29.
    usa->idnacion = 3;
    struct {
        int model;
        int category;
        int index;
    } cases[] = {{999, 11, 19}, {980, 11, 0}, {979, 9, 29}, {950, 9, 0}, {949, 10, 49}, {904, 10, 4},
                 {899, 8, 149}, {750, 8, 0},  {725, 7, 25}, {700, 7, 0}, {315, 3, 15},  {314, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetUnitCategory(c.model), c.category) << c.model;
        EXPECT_EQ(GetIndexInCategory(c.model), c.index) << c.model;
    }
    // Index 19 lies outside the spies' profiles: the empty one.
    const T_InfantryModelProfile& far = GetInfantryModelProfileOfModel(999);
    EXPECT_EQ(far.kind, 0);
    EXPECT_EQ(far.weaponModel, 0);
    EXPECT_EQ(far.animationFamily, 0);
    EXPECT_EQ(GetInfantryModelProfileOfModel(904).animationFamily, 9300);
    EXPECT_EQ(GetInfantryModelProfileOfModel(315).kind, 0);  // a vehicle's index: no soldier there
    EXPECT_EQ(GetInfantryModelProfile(8, 6).animationFamily, 900);
    // Addresses are compared, not values: a category or index out of range on either side yields
    // one shared empty profile, so callers get a valid reference without checking first.
    EXPECT_EQ(&GetInfantryModelProfile(-1, 0), &GetInfantryModelProfile(12, 0));
    EXPECT_EQ(&GetInfantryModelProfile(0, -1), &GetInfantryModelProfile(0, kInfantryProfilesPerCategory));
    // The unit table is a singleton as well, so the record made here must not stay for later
    // tests.
    fixed->DropUnitData(315);
}

// The nations' soldiers as the world numbers them (10 x mark + works family, the crews at 93..98):
// each kind wears its weapon and plays its family's clips, whatever its mark.
TEST(InfantryModelProfiles, EverySoldierOfTheWorldsNumberingHasTheProfileOfItsKind) {
    // An empty profile is all zeros, and kind 0 is also the rifleman's. Only weapon model 10 tells
    // the two apart, so all three fields are compared. The category matters besides the index:
    // anti-tank teams share kind 12 and weapon 14 but play family 8000 in category 0 and 7000 in
    // categories 3 and 4.
    const struct {
        int category, index;
        T_InfantryModelProfile profile;
    } cases[] = {
        {0, 0, {0, 10, 0}},        {0, 90, {0, 10, 0}},       // riflemen
        {4, 20, {5, 11, 600}},     {4, 40, {6, 0, 300}},      // pioneers, medics
        {2, 70, {9, 11, 900}},     {5, 70, {9, 11, 900}},     // grenadiers
        {0, 1, {11, 13, 5000}},    {6, 91, {11, 13, 5000}},   // machine-gun teams
        {0, 21, {13, 15, 6000}},   {3, 81, {13, 15, 6000}},   // mortar teams
        {0, 2, {12, 14, 8000}},    {3, 12, {12, 14, 7000}},   {4, 92, {12, 14, 7000}},  // anti-tank teams
        {1, 3, {1, 10, 0}},        {1, 13, {2, 11, 900}},     {1, 23, {3, 12, 0}},  {1, 33, {4, 11, 900}},
        {6, 93, {7, 0, 300}},      {6, 94, {8, 0, 300}},      {6, 98, {8, 0, 300}},  // crews
        {7, 0, {0, 10, 0}},        {7, 41, {11, 13, 5000}},   {7, 43, {13, 15, 6000}}, {7, 48, {5, 11, 600}},
        {9, 3, {10, 0, 3000}},     {10, 4, {14, 0, 9300}},    {11, 2, {15, 0, 9600}},
        {0, 4, {}},                {3, 15, {}},               {7, 50, {}},           // vehicles; past the minors
    };
    for (const auto& c : cases) {
        const T_InfantryModelProfile& p = GetInfantryModelProfile(c.category, c.index);
        EXPECT_EQ(p.kind, c.profile.kind) << c.category << "/" << c.index;
        EXPECT_EQ(p.weaponModel, c.profile.weaponModel) << c.category << "/" << c.index;
        EXPECT_EQ(p.animationFamily, c.profile.animationFamily) << c.category << "/" << c.index;
    }
}

// Reads the table straight from the game folder's pack, so that folder must be present. A pack
// without the entry leaves bytes empty and stops the test before the load.
TEST_F(InfantryAnimationsTest, TheShippedTableGivesEveryAnimationItsData) {
    const std::string pack = std::string(ZRHAB_GAME_DIR) + "/data_files/tables.dat";
    std::vector<T_PackEntry> entries;
    std::string error;
    ASSERT_TRUE(ListPack(pack.c_str(), nullptr, nullptr, &entries, &error)) << error;
    std::vector<std::uint8_t> bytes;
    for (const T_PackEntry& entry : entries) {
        if (entry.name == "TABLES\\ANIMATIONSDATA.XML") {
            ASSERT_TRUE(ReadPackEntry(pack.c_str(), nullptr, entry, &bytes, &error)) << error;
        }
    }
    ASSERT_FALSE(bytes.empty());
    CZRInfantry* infantry = CZRInfantry::GetInstancePtr();
    ASSERT_TRUE(infantry->LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), bytes.size(), "tables.dat"));
    for (const auto& [name, id] : BuildAnimationNames()) {
        const T_AnimationData& record = CZRInfantry::GetAnimationData(id);
        // An element that is missing or refused leaves -1 behind, so values from 0 up prove that
        // every known name has a complete element in the shipped table.
        EXPECT_GE(record.group, 0) << name;
        EXPECT_GE(record.groupPos, 0) << name;
        EXPECT_GE(record.nextAni, 0) << name;
    }
    EXPECT_EQ(CZRInfantry::GetAnimationData(ANI_MOV_RUN).group, GANI_MOV);
    EXPECT_TRUE(CZRInfantry::GetAnimationData(ANI_MOV_RUN).cycle);
    EXPECT_EQ(CZRInfantry::GetAnimationData(ANI_DEAD_DUE_TO_REAR_SHOT).group, GANI_DEAD);
    // A cycling clip may name itself as its successor.
    EXPECT_EQ(CZRInfantry::GetAnimationData(ANI_MG_MOV_RUN).nextAni, ANI_MG_MOV_RUN);
}
