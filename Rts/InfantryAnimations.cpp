/*
 * Keeps the table of animation records, switches figures from clip to clip and finds the soldier
 * profile of a unit model. Loading parses the XML through OnStartElement, which turns names into
 * ids and fills one static table shared by the whole program. ChangeAnimation picks the figure's
 * family variant, starts it, and then writes the generic id, group and times into the caller's
 * state. On the model side, a number becomes a category and an index, and these pick a profile
 * from a table built on first use. The name maps must be filled before a file is parsed, which the
 * constructor sees to.
 */
#include "Rts/InfantryAnimations.h"

#include <array>
#include <cstring>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/Skeleton.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// A static inside a function exists from its first use, so the table is ready even if the
// singleton is constructed during static initialisation. The static GetAnimationData reads it
// without an instance.
T_AnimationData* AnimationRecords() {
    static T_AnimationData records[ANI_ID_COUNT];
    return records;
}

// GetAnimationData returns a reference, so an id outside the table needs an object that outlives
// the call; the empty profile below serves the same purpose.
const T_AnimationData kDefaultAnimationData{};
const T_InfantryModelProfile kEmptyProfile{};

// What a nation's soldiers wear, kind by kind: kind, weapon model and clip family.
struct T_NationSoldiers {
    // The order matters: NationSoldiers fills these members by position.
    T_InfantryModelProfile rifleman, guard, raider, sniper, airborne, pioneer, medic, gunner, crew, grenadier,
        machineGunner, antitank, mortar;
};

constexpr T_InfantryModelProfile kCrewProfile{8, 0, 300};

// By nation 0..6, then the minor nations (category 7). The anti-tank teams of the USA and the
// United Kingdom carry the bazooka, the others the one-shot launcher.
constexpr T_NationSoldiers NationSoldiers(int category) {
    const int antitankFamily = category == 3 || category == 4 ? 7000 : 8000;
    // Each entry is kind, weapon model and family base. Kind 10 is left out here because the
    // generals' row uses it.
    return {{0, 10, 0},  {1, 10, 0},  {2, 11, 900}, {3, 12, 0},     {4, 11, 900},
            {5, 11, 600}, {6, 0, 300}, {7, 0, 300},  kCrewProfile,   {9, 11, 900},
            {11, 13, 5000}, {12, 14, antitankFamily}, {13, 15, 6000}};
}

// The world's soldier models within a nation's hundred: 10 x mark + works family, the families
// 0..3 training soldiers (the unit kinds recipe's lists), and the crews at 93, 94, 96 and 98.
const T_InfantryModelProfile* NationSoldierAt(const T_NationSoldiers& n, int index) {
    // The pointers lead into the caller's set, so a result must be copied before that set goes
    // away. Each list has ten entries, one a mark, which requires an index from 0 to 99.
    const T_InfantryModelProfile* const family0[10] = {&n.rifleman, &n.rifleman, &n.pioneer, &n.rifleman, &n.medic,
                                                       &n.rifleman, &n.rifleman, &n.grenadier, &n.rifleman, &n.rifleman};
    const T_InfantryModelProfile* const family1[10] = {&n.machineGunner, &n.machineGunner, &n.mortar, &n.machineGunner,
                                                       &n.mortar, &n.machineGunner, &n.mortar, &n.machineGunner,
                                                       &n.mortar, &n.machineGunner};
    const T_InfantryModelProfile* const family3[10] = {&n.guard, &n.raider, &n.sniper, &n.airborne, &n.guard,
                                                       &n.raider, &n.sniper, &n.airborne, &n.guard, &n.grenadier};
    // The crews must be picked out before the index is split: 93 would otherwise read as mark 9 of
    // family 3, a grenadier, and 94 as family 4, which has no soldier.
    switch (index) {
        case 93: return &n.gunner;
        case 94: case 96: case 98: return &n.crew;
        default: break;
    }
    // Index 23 is mark 2 of family 3, the sniper; 42 is family 2, the anti-tank soldier whatever
    // the mark. Families 4 to 9 give no profile.
    const int mark = index / 10;
    switch (index % 10) {
        case 0: return family0[mark];
        case 1: return family1[mark];
        case 2: return &n.antitank;
        case 3: return family3[mark];
        default: return nullptr;
    }
}

// The minor nations' models 700..749 by last digit.
const T_InfantryModelProfile* MinorSoldierAt(const T_NationSoldiers& n, int index) {
    const T_InfantryModelProfile* const byDigit[10] = {&n.rifleman, &n.machineGunner, &n.antitank, &n.mortar,
                                                       &n.rifleman, &n.antitank, &n.rifleman, &n.machineGunner,
                                                       &n.pioneer, &n.medic};
    // The pattern repeats every ten models, so 702 and 712 are both anti-tank soldiers.
    return byDigit[index % 10];
}

using ProfileRow = std::array<T_InfantryModelProfile, kInfantryProfilesPerCategory>;
using ProfileTable = std::array<ProfileRow, kUnitCategoryCount>;

// Rows by category; indices not listed stay all zeros (no model). The nations' rows follow the
// world's numbering of its soldier models; the rows from 750 up are the fixed ranges'.
ProfileTable BuildProfiles() {
    // The braces zero every row, which is what leaves an unlisted index with the empty profile.
    ProfileTable table{};
    for (int category = 0; category <= 7; ++category) {
        const T_NationSoldiers soldiers = NationSoldiers(category);
        // Category 7 stops at 50 entries, since model 750 already belongs to category 8.
        const int count = category == 7 ? 50 : kInfantryProfilesPerCategory;
        for (int index = 0; index < count; ++index) {
            const T_InfantryModelProfile* p =
                category == 7 ? MinorSoldierAt(soldiers, index) : NationSoldierAt(soldiers, index);
            // Copied by value, because the pointer leads into this pass's local set.
            if (p) table[static_cast<std::size_t>(category)][static_cast<std::size_t>(index)] = *p;
        }
    }
    // Both ends are filled, and a later call overwrites an earlier one. The single-index calls
    // below rely on that: index 6 of category 8, model 756, first gets the row's profile and then
    // its own, so they must stay after the wide ones.
    const auto fill = [&table](int category, int first, int last, T_InfantryModelProfile p) {
        for (int i = first; i <= last; ++i) table[static_cast<std::size_t>(category)][static_cast<std::size_t>(i)] = p;
    };
    // 8: 750..899
    fill(8, 0, 8, {9, 10, 0});
    fill(8, 6, 6, {9, 11, 900});
    // 9: 950..979, the generals
    fill(9, 0, 6, {10, 0, 3000});
    // 10: 900..949, the heroes
    fill(10, 0, 6, {14, 0, 9000});
    fill(10, 4, 4, {14, 0, 9300});
    // 11: 980 and above, the spies
    fill(11, 0, 6, {15, 0, 9600});
    return table;
}

const ProfileTable& Profiles() {
    // Built once, at the first request; later calls return the same table, so references into it
    // stay valid.
    static const ProfileTable table = BuildProfiles();
    return table;
}

// The fixed ranges from 700 up: first model number and category, tested in this order.
struct T_CategoryRange {
    int first;
    int category;
};
// Highest first, because the search takes the first range that starts at or below the number. 955
// passes over 980 and stops at 950, category 9; with 700 in front, all of them would end up in
// category 7.
constexpr T_CategoryRange kCategoryRanges[] = {{980, 11}, {950, 9}, {900, 10}, {750, 8}, {700, 7}};

}  // namespace

bool CSkeletonAnimationTarget::HasAnimation(std::int32_t animation) const { return m_skeleton.HasAnimation(animation); }

bool CSkeletonAnimationTarget::PlayAnimation(std::int32_t animation, std::int32_t blendMs, float fps) {
    // The skeleton takes an unsigned time, and a negative blend would turn into one of many days;
    // it becomes no blend instead.
    return m_skeleton.PlayAnimation(animation, static_cast<std::uint32_t>(blendMs < 0 ? 0 : blendMs), fps);
}

void CSkeletonAnimationTarget::SetMovementAnimation(bool on) { m_skeleton.SetHorizontalRootMotion(on); }

CZRInfantry::CZRInfantry() {
    // The names come first, since OnStartElement can accept no element without them. The last call
    // clears the shared table, so constructing another instance would drop loaded records.
    FillAnimationNames();
    FillAnimationGroupNames();
    FillPostureNames();
    ResetRecords();
}

void CZRInfantry::FillAnimationNames() {
    // If a name occurs twice in the list, the later id replaces the earlier.
    for (auto& [name, id] : BuildAnimationNames()) m_animationNames[name] = id;
}

void CZRInfantry::FillAnimationGroupNames() {
    for (auto& [name, id] : BuildAnimationGroupNames()) m_groupNames[name] = id;
}

void CZRInfantry::FillPostureNames() {
    for (auto& [name, id] : BuildPostureNames()) m_postureNames[name] = id;
}

void CZRInfantry::ResetRecords() {
    T_AnimationData* records = AnimationRecords();
    for (int i = 0; i < ANI_ID_COUNT; ++i) records[i] = T_AnimationData{};
    m_loaded = false;
}

bool CZRInfantry::Load() {
    // Clears what an earlier load left, so that an animation the new file does not list has the
    // defaults and not its old data.
    ResetRecords();
    // A half-read file would leave a mix of old and new records: it counts as not read at all.
    m_loaded = XmlParseFile(kFileName, 0);
    if (!m_loaded) {
        ResetRecords();
        // A warning: a missing pack or a parse error has already been logged as the error it is.
        ZR_LOG(LOG_LEVEL_WARNING, "CZRInfantry::Load", "Animation data file %s could not be read: no animation data",
               kFileName);
    }
    return m_loaded;
}

bool CZRInfantry::LoadFromBuffer(const char* data, std::size_t size, const char* nameForErrors) {
    ResetRecords();
    m_loaded = ParseBuffer(data, size, nameForErrors, 0);
    if (!m_loaded) {
        ResetRecords();
        ZR_LOG(LOG_LEVEL_WARNING, "CZRInfantry::Load", "Animation data file %s could not be read: no animation data",
               nameForErrors ? nameForErrors : "");
    }
    return m_loaded;
}

int CZRInfantry::Lookup(const std::map<std::string, int>& names, const char* text) {
    // An absent attribute, an empty one and an unknown name all give -1, so callers need a single
    // test.
    if (!text || !*text) return -1;
    const auto it = names.find(text);
    return it == names.end() ? -1 : it->second;
}

int CZRInfantry::GetAnimationId(const std::string& name) const { return Lookup(m_animationNames, name.c_str()); }

// An element counts as a whole or not at all: the record is written after all its attributes have
// passed, so a bad one leaves the record as it was. Rejecting it does not stop the parse. When an
// id appears twice, the later valid element wins.
void CZRInfantry::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) {
    if (!name || std::strcmp(name, "Animation") != 0) return;
    const int id = Lookup(m_animationNames, attributes.Lookup("Id"));
    if (id < 0) return;
    const int group = Lookup(m_groupNames, attributes.Lookup("Group"));
    if (group < 0) return;
    const int groupPos = Lookup(m_postureNames, attributes.Lookup("GroupPos"));
    if (groupPos < 0) return;
    // The fallback of -1 is neither 0 nor 1, so an absent flag rejects the element just as a wrong
    // value does.
    const int movAni = attributes.GetInt("MovAni", -1);
    if (movAni != 0 && movAni != 1) return;
    const int cycle = attributes.GetInt("Cycle", -1);
    if (cycle != 0 && cycle != 1) return;
    const int nextAni = Lookup(m_animationNames, attributes.Lookup("NextAni"));
    if (nextAni < 0) return;
    // The id indexes the table directly, so the ids in the name list must lie below ANI_ID_COUNT.
    T_AnimationData& record = AnimationRecords()[id];
    record.group = group;
    record.groupPos = groupPos;
    record.movAni = movAni == 1;
    record.cycle = cycle == 1;
    record.nextAni = nextAni;
}

// Takes the family base off and leaves the generic id: 911 gives 11, 5008 gives 8, 9604 gives 4,
// and 17 stays 17. The tests run from the highest base down, as each would also accept the ids
// above it. A new family needs its line at the right height here.
int CZRInfantry::StripFamilyBase(int id) {
    if (id > 9599) return id - 9600;
    if (id > 9299) return id - 9300;
    if (id > 8999) return id - 9000;
    if (id > 7999) return id - 8000;
    if (id > 6999) return id - 7000;
    if (id > 5999) return id - 6000;
    if (id > 4999) return id - 5000;
    if (id >= 3000) return id - 3000;
    if (id >= 900) return id - 900;
    if (id >= 600) return id - 600;
    if (id >= 300) return id - 300;
    return id;
}

int CZRInfantry::ChooseAnimationVariant(int id, const IAnimatedSkeleton& skeleton,
                                        const T_InfantryModelProfile& profile) const {
    // An id that already carries a family base is taken as it is, so a base is not added twice.
    if (id >= ANI_FAMILY_WWMA) return id;
    // With family 900, id 8 becomes 908 if the skeleton has that clip. If not, kinds 5 and 10 may
    // borrow the WWMA clip, and the rest fall back to the generic id, which is not checked here.
    if (skeleton.HasAnimation(id + profile.animationFamily)) return id + profile.animationFamily;
    if ((profile.kind == 5 || profile.kind == 10) && skeleton.HasAnimation(id + ANI_FAMILY_WWMA))
        return id + ANI_FAMILY_WWMA;
    return id;
}

bool CZRInfantry::ChangeAnimation(int id, std::int32_t blendMs, float fps, IAnimatedSkeleton& skeleton,
                                  T_AnimationState& state, const T_InfantryModelProfile& profile) const {
    // Ids outside the table have no record to take the data from.
    if (id < 0 || id >= ANI_ID_COUNT) return false;
    // The requested id itself must be on the skeleton, even when a family variant is what will
    // play.
    if (!skeleton.HasAnimation(id)) return false;
    // The state holds ids without their base, so this stops a repeat of a generic id but not of a
    // family one: with current 8, a request for 8 is refused and one for 908 starts again.
    if (state.current == id) return false;
    const int variant = ChooseAnimationVariant(id, skeleton, profile);
    // Not started: the figure keeps its state, and the caller hears so.
    if (!skeleton.PlayAnimation(variant, blendMs, fps)) return false;
    const int now = GetContextTime(state.timeContext);
    const int generic = StripFamilyBase(id);
    // Group and movement come from the generic record, so variants of one clip behave alike
    // whatever their own records say.
    const T_AnimationData& record = AnimationRecords()[generic];
    state.current = generic;
    state.startTime = now;
    // The group's clock restarts only when the group changes, so it runs on across clips of one
    // group; the soldier's sitting down depends on that. The comparison must come before the new
    // group is stored.
    if (record.group != state.group) state.groupStartTime = now;
    state.group = record.group;
    // Set after the clip has started, so a refused switch does not change how the old clip moves
    // the figure.
    skeleton.SetMovementAnimation(record.movAni);
    return true;
}

bool CZRInfantry::ChangeAnimation(int id, std::int32_t blendMs, float fps, CSkeleton& skeleton,
                                  T_AnimationState& state, const T_InfantryModelProfile& profile) const {
    // The adapter lives for this call alone; it holds a reference to the skeleton and owns
    // nothing.
    CSkeletonAnimationTarget target(skeleton);
    return ChangeAnimation(id, blendMs, fps, target, state, profile);
}

int CZRInfantry::GetAnimationGroup(int id) const { return GetAnimationData(id).group; }

const T_AnimationData& CZRInfantry::GetAnimationData(int id) {
    if (id < 0 || id >= ANI_ID_COUNT) return kDefaultAnimationData;
    return AnimationRecords()[id];
}

int GetUnitCategory(int modelNumber) {
    // From 700 up the number alone decides, without a unit record: 755 is category 8. Below that
    // the nation in the record is the category, and a nation outside 0..6 gives -1.
    for (const T_CategoryRange& range : kCategoryRanges)
        if (modelNumber >= range.first) return range.category;
    const TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(modelNumber);
    if (!record || record->idnacion < 0 || record->idnacion > 6) return -1;
    return record->idnacion;
}

// The index counts from the start of the range, so 755 gives 5. Below 700 it counts from the
// nation's hundred: 312 with nation 3 gives 12. If the record's nation does not match the hundred,
// the result can fall outside 0..99.
int GetIndexInCategory(int modelNumber) {
    for (const T_CategoryRange& range : kCategoryRanges)
        if (modelNumber >= range.first) return modelNumber - range.first;
    const int category = GetUnitCategory(modelNumber);
    return category < 0 ? -1 : modelNumber - 100 * category;
}

const T_InfantryModelProfile& GetInfantryModelProfile(int category, int index) {
    // Takes in the -1 of an unknown model and any index out of range, so callers can pass both on
    // unchecked and still get a valid reference.
    if (category < 0 || category >= kUnitCategoryCount || index < 0 || index >= kInfantryProfilesPerCategory)
        return kEmptyProfile;
    return Profiles()[static_cast<std::size_t>(category)][static_cast<std::size_t>(index)];
}

const T_InfantryModelProfile& GetInfantryModelProfileOfModel(int modelNumber) {
    return GetInfantryModelProfile(GetUnitCategory(modelNumber), GetIndexInCategory(modelNumber));
}
