// Compound-group operations: copies and assignment, generals held by whether they have units,
// the same-group test, dissolving members of one formation type, taking over the generals' units,
// the player's numbered groups in the army's slots, blocked player orders and formations rebuilt
// from stored levels. Every step keeps the group lists exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Rts/Ai/FormationLayout.h"
#include "Rts/CompoundGroup.h"
#include "Rts/GeneralUnit.h"
#include "Rts/Selection.h"
#include "UnitOrdersTestSupport.h"

namespace {

class CgoFormation : public IRTSGroupFormation {
public:
    CgoFormation(int type, int units) : m_type(type), m_units(units) {}
    int GetFormationType() const override { return m_type; }
    int GetLevelState(int) const override { return FORMED; }
    bool HasCommonSpeed() const override { return false; }
    float GetSpeed() const override { return 0.0f; }
    float GetSpeedLimit() const override { return 0.0f; }
    float GetProgress() const override { return 0.0f; }
    int GetUnitCount() const override { return m_units; }
    vector3<float> GetPosition() const override { return {}; }
    void SetOrder(const AI::Order&) override {}
    void Update() override {}

private:
    int m_type;
    int m_units;
};

// Has the signature SetFormationFactory takes, but uses just the type and the number of units. The
// unit pointers are not kept, so the formation can outlive the units it was made for.
std::unique_ptr<IRTSGroupFormation> CgoMakeFormation(RTSUnitGroup&, int type, const vector3<float>&,
                                                     const vector3<float>&, const std::vector<C_RTSTerrainUnit*>& units) {
    return std::make_unique<CgoFormation>(type, static_cast<int>(units.size()));
}

// The stored levels stand for the units the test hands over here.
std::vector<C_RTSBaseUnit*> g_cgoLevelUnits;
// Returns null before touching the group when no units are set, which is the "nothing in the
// levels" case. Otherwise it has to add the units itself, because the group it is given gets them
// from nowhere else here. Type 7 is fixed so that the test can recognise this maker's formation.
std::unique_ptr<IRTSGroupFormation> CgoMakeFromLevels(RTSUnitGroup& group, AI::FormationLayout&) {
    if (g_cgoLevelUnits.empty()) return nullptr;
    for (C_RTSBaseUnit* unit : g_cgoLevelUnits) group.AddUnit(unit);
    return std::make_unique<CgoFormation>(7, static_cast<int>(g_cgoLevelUnits.size()));
}

// Adds short makers for riflemen, generals and member groups to the orders fixture, and one check,
// ExpectListsExact, that the tests repeat after the steps that change a group. A group knows its
// units and a unit lists its groups, and the check compares the two sides.
class CompoundGroupOpsTest : public unitorderstest::UnitOrdersFixture {
protected:
    // Both factories are static and the unit list is global, so without this they would carry over
    // into the next test: a test that expects no maker would find one, and the list would hold
    // pointers to units of a finished test.
    void TearDown() override {
        RTSUnitGroup::SetFormationFactory(nullptr);
        RTSUnitGroup::SetLevelsFormationFactory(nullptr);
        g_cgoLevelUnits.clear();
        unitorderstest::UnitOrdersFixture::TearDown();
    }
    // Riflemen stand at z 10.5 and generals at z 20.5, so a test may give both the same x without
    // putting them on the same spot. The 1 is the unit type that the order by type uses further
    // down.
    C_RTSBaseUnit* Rifle(float x) { return AddOrdersUnit(0, 1, x, 10.5f); }
    C_RTSGeneralUnit* General(float x) { return AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, x, 20.5f); }
    // Compares the group by address and does not dereference it, so the pointer of an already
    // deleted group may be passed. A null unit or one that is no terrain unit gives false.
    static bool Lists(const C_RTSBaseUnit* unit, const RTSUnitGroup* group) {
        const auto* terrain = dynamic_cast<const C_RTSTerrainUnit*>(unit);
        return terrain && std::count(terrain->GetGroups().begin(), terrain->GetGroups().end(), group) == 1;
    }
    // Exactly the ground units the group reaches (own, members', generals) list it, each once.
    void ExpectListsExact(const RTSBaseCompoundGroup& group, const char* step) {
        // The generals are appended because the list of reachable ground units is not relied on to
        // contain them. An id that turns up twice does no harm, since the list is just searched.
        std::vector<int> reached = group.GetReachableGroundUnits();
        for (int id : group.GetGenerals()) reached.push_back(id);
        // Walks all the manager's units, not just the reached ones, so a unit that left the group
        // but still lists it fails as well: it has count 1 where 0 is expected.
        for (const C_RTSBaseUnit* unit : manager->GetUnits()) {
            const auto* terrain = dynamic_cast<const C_RTSTerrainUnit*>(unit);
            if (!terrain) continue;
            const long count = std::count(terrain->GetGroups().begin(), terrain->GetGroups().end(), &group);
            const bool expected = std::find(reached.begin(), reached.end(), unit->GetId()) != reached.end();
            EXPECT_EQ(count, expected ? 1 : 0) << step << ": unit " << unit->GetId();
        }
    }
    // Makes a member group of army 0 with id -1. With the default type -1 it has no formation;
    // with a type of 0 or more it forms up facing +z, and the tests that ask for this install
    // CgoMakeFormation first.
    std::shared_ptr<RTSCompoundGroup> Member(std::initializer_list<C_RTSBaseUnit*> units, int type = -1) {
        auto member = std::make_shared<RTSCompoundGroup>(-1, manager->GetArmy(0));
        // The qualified call takes the base class's plain AddUnit, whatever the compound class
        // does under that name, so the unit becomes an own unit of the member.
        for (C_RTSBaseUnit* unit : units) member->RTSUnitGroup::AddUnit(unit);
        if (type >= 0) {
            EXPECT_TRUE(member->FormUp(type, {}, {0.0f, 0.0f, 1.0f}));
        }
        return member;
    }
};

TEST_F(CompoundGroupOpsTest, AGeneralIsHeldAsGeneralOnlyWithAssignedUnits) {
    struct Case {
        bool withUnits, selected;
        bool amongGenerals, unitsSelected;
    };
    // Whether he has units decides alone if he is held as a general. His units become selected
    // just when both flags are true, as in the first row.
    const Case cases[] = {
        {true, true, true, true},
        {true, false, true, false},  // not selected himself: his units are left as they are
        {false, true, false, false},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        C_RTSGeneralUnit* general = General(20.5f);
        C_RTSBaseUnit* a = Rifle(10.5f);
        C_RTSBaseUnit* b = Rifle(12.5f);
        if (c.withUnits) general->AssignUnits({a, b});
        general->SetSelected(c.selected);
        RTSCompoundGroup group(1, manager->GetArmy(0));
        group.AddGeneral(general);
        // The second call must change nothing. The count stays 1 both when he is held as a general
        // and when he is held as an own unit.
        group.AddGeneral(general);
        const int id = general->GetId();
        EXPECT_EQ(group.HasGeneral(id), c.amongGenerals) << c.withUnits << c.selected;
        EXPECT_EQ(group.IsMember(id), !c.amongGenerals) << c.withUnits << c.selected;
        EXPECT_EQ(group.GetCount(), 1) << "held once";
        EXPECT_EQ(a->IsSelected(), c.unitsSelected);
        // With units the count is the general plus a and b, 3; without them he counts alone, 1.
        EXPECT_EQ(group.GetUnitCount(), c.withUnits ? 3 : 1);
        EXPECT_TRUE(group.IsChanged());
        ExpectListsExact(group, "added");

        // AddUnitOrGeneral takes the same way; a rifleman is always an own unit.
        RTSCompoundGroup other(2, manager->GetArmy(0));
        other.AddUnitOrGeneral(general);
        // In the rows with units, a is now reached twice, as an own unit and through his general.
        // The exact check below still wants the group in his list one time, so adding must not
        // list it again.
        other.AddUnitOrGeneral(a);
        EXPECT_EQ(other.HasGeneral(id), c.withUnits);
        EXPECT_TRUE(other.IsMember(a->GetId()));
        ExpectListsExact(other, "unit or general");

        group.RemoveGeneral(general);
        EXPECT_FALSE(group.HasGeneral(id));
        ExpectListsExact(group, "removed");
        a->SetSelected(false);
    }
}

TEST_F(CompoundGroupOpsTest, TheGeneralMovesBetweenOwnUnitsAndGeneralsAsHisUnitsChange) {
    C_RTSGeneralUnit* general = General(20.5f);
    C_RTSBaseUnit* a = Rifle(10.5f);
    C_RTSBaseUnit* b = Rifle(12.5f);
    RTSCompoundGroup group(1, manager->GetArmy(0));
    group.AddUnitOrGeneral(general);
    ASSERT_TRUE(group.IsMember(general->GetId()));

    // From here on the test calls just the general and not the group, yet the group's answers must
    // change. A change to his units therefore has to reach the groups that hold him.
    ASSERT_TRUE(general->AssignUnit(a));
    EXPECT_TRUE(group.HasGeneral(general->GetId())) << "promoted";
    EXPECT_FALSE(group.IsMember(general->GetId()));
    EXPECT_EQ(group.GetUnitCount(), 2);
    ExpectListsExact(group, "promoted");

    general->AssignUnit(b);
    // Removing a leaves b, so he stays a general: the limit is no units at all, not fewer than
    // before.
    general->RemoveUnit(a);
    EXPECT_TRUE(group.HasGeneral(general->GetId())) << "still one unit";
    general->RemoveUnit(b);
    EXPECT_FALSE(group.HasGeneral(general->GetId())) << "demoted";
    EXPECT_TRUE(group.IsMember(general->GetId()));
    ExpectListsExact(group, "demoted");

    // Assigning and releasing in bulk must promote and demote him just as the single steps above
    // did.
    general->AssignUnits({a, b});
    ASSERT_TRUE(group.HasGeneral(general->GetId()));
    general->ReleaseAll();
    EXPECT_TRUE(group.IsMember(general->GetId())) << "released his units";
    EXPECT_EQ(group.GetUnitCount(), 1);
    ExpectListsExact(group, "released");
}

TEST_F(CompoundGroupOpsTest, ReleasingAGeneralLetsHisFormationsUnitsGoToo) {
    C_RTSGeneralUnit* general = General(20.5f);
    C_RTSBaseUnit* a = Rifle(10.5f);
    C_RTSBaseUnit* b = Rifle(12.5f);
    C_RTSBaseUnit* c = Rifle(14.5f);
    general->AssignUnits({a, b, c});
    // b and c go into a formation while a stays outside it, so ReleaseAll has to empty both
    // places. The two counts below would show a unit left in either.
    ASSERT_NE(general->CreateFormation(0, 0.0f, {0.0f, 0.0f, 1.0f}, {b->GetId(), c->GetId()}), nullptr);
    general->ReleaseAll();
    EXPECT_EQ(general->GetCommandGroup().GetUnitCount(), 0);
    EXPECT_EQ(general->GetUnitCount(), 0);
    ExpectListsExact(general->GetCommandGroup(), "released");
}

TEST_F(CompoundGroupOpsTest, CopiesAndAssignmentShareMembersAndKeepTheLists) {
    C_RTSGeneralUnit* general = General(30.5f);
    C_RTSBaseUnit* own = Rifle(10.5f);
    C_RTSBaseUnit* m1 = Rifle(12.5f);
    C_RTSBaseUnit* m2 = Rifle(14.5f);
    C_RTSBaseUnit* g1 = Rifle(16.5f);
    C_RTSBaseUnit* other = Rifle(18.5f);
    general->AssignUnit(g1);
    auto member = Member({m1, m2});
    // The source has id 4 and army 1, although the units belong to army 0. That lets the checks
    // tell apart what a copy takes over, the army, and what it does not, the id, which becomes -1.
    RTSCompoundGroup source(4, manager->GetArmy(1));
    source.AddUnitOrGeneral(own);
    source.AddGroup(member);
    source.AddGeneral(general);

    std::unique_ptr<RTSCompoundGroup> copy = RTSCompoundGroup::CopyOf(source);
    EXPECT_EQ(copy->GetId(), -1);
    EXPECT_EQ(copy->GetArmy(), manager->GetArmy(1));
    EXPECT_TRUE(copy->IsChanged());
    EXPECT_EQ(copy->GetUnitCount(), source.GetUnitCount());
    ASSERT_EQ(copy->GetGroups().size(), 1u);
    EXPECT_EQ(copy->GetGroups().front(), member) << "the member is shared, not copied";
    // The three holders are the local variable, the source and the copy. After Assign replaces the
    // copy's content below, two are left.
    EXPECT_EQ(member.use_count(), 3);
    EXPECT_TRUE(copy->HasGeneral(general->GetId()));
    // The ids differ, 4 and -1, so the comparison goes by content and not by id.
    EXPECT_TRUE(copy->IsSameAs(source));
    EXPECT_TRUE(source.IsSameAs(*copy));
    ExpectListsExact(*copy, "copied");

    RTSCompoundGroup replacement(5, nullptr);
    replacement.AddUnitOrGeneral(other);
    // own is in the old content and in the new one. The exchange has to end with him listed
    // exactly once, neither dropped with the old units nor added on top. The order, other before
    // own, is kept too.
    replacement.AddUnitOrGeneral(own);
    copy->Assign(replacement);
    EXPECT_TRUE(copy->GetGroups().empty());
    EXPECT_TRUE(copy->GetGenerals().empty());
    EXPECT_EQ(copy->GetTerrainUnitIds(), (std::vector<int>{other->GetId(), own->GetId()}));
    EXPECT_EQ(member.use_count(), 2);
    ExpectListsExact(*copy, "assigned");

    // An assignment that clears the target before it reads the source would lose both units here.
    copy->Assign(*copy);
    EXPECT_EQ(copy->GetUnitCount(), 2) << "assigning a group to itself changes nothing";

    copy->ReleaseAll();
    EXPECT_EQ(copy->GetUnitCount(), 0);
    ExpectListsExact(*copy, "released");
    // Filling the copy again gives its destructor all three kinds of content to let go: an own
    // unit, a shared member and a general with his unit.
    copy->CopyFrom(source);
    // The address is taken before the reset and later serves just for comparison with the units'
    // lists.
    const RTSUnitGroup* gone = copy.get();
    copy.reset();
    for (const C_RTSBaseUnit* unit : {own, m1, m2, g1, other, static_cast<C_RTSBaseUnit*>(general)})
        EXPECT_FALSE(Lists(unit, gone)) << "a deleted copy is listed nowhere";
    ExpectListsExact(source, "source untouched");
}

TEST_F(CompoundGroupOpsTest, SameGroupNeedsTheSameUnitsMembersAndGenerals) {
    C_RTSGeneralUnit* general = General(30.5f);
    C_RTSBaseUnit* a = Rifle(10.5f);
    C_RTSBaseUnit* b = Rifle(12.5f);
    C_RTSBaseUnit* c = Rifle(14.5f);
    C_RTSBaseUnit* d = Rifle(16.5f);
    general->AssignUnits({c, d});
    auto member = Member({a, b});
    RTSCompoundGroup first(1, nullptr), same(2, nullptr), noGeneral(3, nullptr), plain(4, nullptr);
    first.AddGroup(member);
    first.AddGeneral(general);
    // Added in the opposite order to first, so equality must not depend on the order of adding.
    same.AddGeneral(general);
    same.AddGroup(member);
    // Five units as well, but the general's units are own units and he is no general here.
    noGeneral.AddGroup(member);
    noGeneral.AddUnitOrGeneral(c);
    noGeneral.AddUnitOrGeneral(d);
    // AddUnitOrGeneral would hold him as a general, since he has c and d. The base call makes him
    // an own unit, which brings the count to 2 + 2 + 1 = 5, the same as first, so comparing counts
    // is not enough.
    noGeneral.RTSUnitGroup::AddUnit(general);
    // The member's units as own units.
    plain.AddUnitOrGeneral(a);
    plain.AddUnitOrGeneral(b);
    EXPECT_EQ(noGeneral.GetUnitCount(), first.GetUnitCount());
    EXPECT_TRUE(first.IsSameAs(same));
    EXPECT_TRUE(same.IsSameAs(first));
    EXPECT_FALSE(first.IsSameAs(noGeneral)) << "a general missing in the other";
    EXPECT_FALSE(first.IsSameAs(plain));
    same.RemoveMember(member);
    EXPECT_FALSE(first.IsSameAs(same));
}

TEST_F(CompoundGroupOpsTest, MembersOfOneFormationTypeDissolveAndLeaveTheArmysGroups) {
    // Must come before the members are made, because lines and column form up inside Member.
    RTSUnitGroup::SetFormationFactory(&CgoMakeFormation);
    RTSArmy* army = manager->GetArmy(0);
    std::vector<C_RTSBaseUnit*> u;
    for (int i = 0; i < 6; ++i) u.push_back(Rifle(10.5f + 2.0f * static_cast<float>(i)));
    auto lines = Member({u[0], u[1]}, 1);
    auto column = Member({u[2], u[3]}, 2);
    auto loose = Member({u[4], u[5]});
    // Made with new and handed to the army, which keeps it in slot 0; the test does not delete it.
    // It shares lines with the selection, so that dissolving lines in one group can be seen in the
    // other.
    auto* slot = new RTSCompoundGroup(0, army);
    slot->AddGroup(lines);
    army->SetCompoundGroup(slot, 0);
    RTSCompoundGroup selection(-1, army);
    for (const auto& member : {lines, column, loose}) selection.AddGroup(member);

    const auto removed = selection.RemoveGroupsOfType(1);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed.front(), lines);
    EXPECT_EQ(selection.GetGroups(), (std::vector<std::shared_ptr<RTSCompoundGroup>>{column, loose}));
    // u[0] and u[1] stay in the selection as its own units, so the total is still 2 + 2 + 2 = 6.
    EXPECT_EQ(selection.GetTerrainUnitIds(), (std::vector<int>{u[0]->GetId(), u[1]->GetId()}));
    EXPECT_TRUE(slot->GetGroups().empty()) << "the army's group let the formation go";
    EXPECT_EQ(selection.GetUnitCount(), 6);
    ExpectListsExact(selection, "type 1 dissolved");
    // The slot now reaches nobody, so this fails if any unit still lists it.
    ExpectListsExact(*slot, "slot");

    EXPECT_TRUE(selection.RemoveGroupsOfType(5).empty());
    EXPECT_TRUE(selection.RemoveGroupsOfType(-1).empty()) << "a member never formed up has no type";
    EXPECT_EQ(selection.GetGroups().size(), 2u);
}

TEST_F(CompoundGroupOpsTest, TakingOverTheGeneralsUnitsLeavesNoGeneral) {
    C_RTSGeneralUnit* general = General(30.5f);
    C_RTSBaseUnit* a = Rifle(10.5f);
    C_RTSBaseUnit* b = Rifle(12.5f);
    C_RTSBaseUnit* c = Rifle(14.5f);
    C_RTSBaseUnit* own = Rifle(16.5f);
    general->AssignUnits({a, b, c});
    ASSERT_NE(general->CreateFormation(0, 0.0f, {0.0f, 0.0f, 1.0f}, {b->GetId(), c->GetId()}), nullptr);
    RTSCompoundGroup selection(-1, manager->GetArmy(0));
    selection.AddUnitOrGeneral(own);
    selection.AddUnitOrGeneral(general);
    ASSERT_TRUE(selection.HasGeneral(general->GetId()));
    EXPECT_EQ(selection.GetUnitCount(), 5);

    // There are no member groups here, so this step must leave own and the general in place. The
    // final five ids show that neither was lost.
    selection.RemoveAllGroups();
    selection.TakeOverGeneralsUnits();
    EXPECT_TRUE(selection.GetGenerals().empty());
    EXPECT_EQ(general->GetUnitCount(), 0);
    std::vector<int> ids = selection.GetTerrainUnitIds();
    std::sort(ids.begin(), ids.end());
    // The general is expected as well: without units he is no longer held as a general but stays
    // as an own unit.
    std::vector<int> expected{a->GetId(), b->GetId(), c->GetId(), own->GetId(), general->GetId()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(selection.GetUnitCount(), 5);
    for (const C_RTSBaseUnit* unit : {a, b, c}) EXPECT_EQ(dynamic_cast<const C_RTSTerrainUnit*>(unit)->GetGeneral(), -1);
    ExpectListsExact(selection, "taken over");
    ExpectListsExact(general->GetCommandGroup(), "his group");
}

TEST_F(CompoundGroupOpsTest, TheSelectionStoredTwiceMovesBetweenArmySlots) {
    RTSArmy* army = manager->GetArmy(0);
    C_RTSBaseUnit* a = Rifle(10.5f);
    C_RTSBaseUnit* b = Rifle(12.5f);
    C_RTSBaseUnit* c = Rifle(14.5f);
    manager->SelectUnit(a, false, false, true);
    manager->SelectUnit(b, true, false, true);
    ASSERT_TRUE(manager->AssignSelectionToGroup(2));
    // Keeping the raw pointer lets the later comparison show that slot 6 holds the very same
    // object and not an equal one.
    RTSCompoundGroup* stored = army->GetCompoundGroup(2);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetId(), 2);
    EXPECT_EQ(stored->GetUnitCount(), 2);
    ExpectListsExact(*stored, "stored");

    // Storing the unchanged selection in its own slot again must neither empty the slot nor make a
    // second group; the move to slot 6 then starts from there.
    ASSERT_TRUE(manager->AssignSelectionToGroup(2));
    ASSERT_TRUE(manager->AssignSelectionToGroup(6));
    EXPECT_EQ(army->GetCompoundGroup(2), nullptr);
    EXPECT_EQ(army->GetCompoundGroup(6), stored) << "moved, not copied";
    EXPECT_EQ(stored->GetId(), 6);
    EXPECT_EQ(army->GetCompoundGroupCount(), 1);

    // Another selection is a new group; the army's update keeps both.
    manager->SelectUnit(c, true, false, true);
    ASSERT_TRUE(manager->AssignSelectionToGroup(1));
    EXPECT_EQ(army->GetCompoundGroupCount(), 2);
    EXPECT_EQ(army->GetCompoundGroup(1)->GetUnitCount(), 3);
    army->Control(50);
    EXPECT_EQ(army->GetCompoundGroupCount(), 2);

    manager->UnselectAll();
    // Groups 1 and 6 both hold a and b. Recalling 6 must bring back just these two, in the order
    // they were selected, and leave c unselected.
    manager->SelectPlayerGroup(6, false);
    EXPECT_EQ(manager->GetSelection(), (std::vector<int>{a->GetId(), b->GetId()}));
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(c->IsSelected());
    ExpectListsExact(manager->GetSelectionGroup(), "recalled");
}

TEST_F(CompoundGroupOpsTest, AFormationOfTheSelectionTakesAnArmySlotAndStaysSelected) {
    RTSUnitGroup::SetFormationFactory(&CgoMakeFormation);
    RTSArmy* army = manager->GetArmy(0);
    C_RTSGeneralUnit* general = General(30.5f);
    C_RTSBaseUnit* a = Rifle(10.5f);
    C_RTSBaseUnit* b = Rifle(12.5f);
    C_RTSBaseUnit* c = Rifle(14.5f);
    general->AssignUnits({b, c});
    manager->SelectUnit(a, false, false, true);
    manager->SelectUnit(general, true, false, true);
    ASSERT_TRUE(manager->GetSelectionGroup().HasGeneral(general->GetId()));
    const vector3<float> east{1.0f, 0.0f, 0.0f};
    ASSERT_TRUE(manager->FormFormation(3, &east));
    RTSCompoundGroup& selection = manager->GetSelectionGroup();
    ASSERT_EQ(selection.GetGroups().size(), 1u);
    const std::shared_ptr<RTSCompoundGroup> member = selection.GetGroups().front();
    ASSERT_NE(member->GetFormation(), nullptr);
    EXPECT_EQ(member->GetFormation()->GetFormationType(), 3);
    // The four are a, the general, b and c. Just a and the general were selected; b and c came
    // through him, and he has no units afterwards.
    EXPECT_EQ(member->GetUnitCount(), 4) << "the general's units came along";
    EXPECT_EQ(general->GetUnitCount(), 0);
    // The member's id is the number of the army slot that took it, so it leads back to the army's
    // group.
    const int slot = member->GetId();
    ASSERT_NE(army->GetCompoundGroup(slot), nullptr);
    EXPECT_TRUE(army->GetCompoundGroup(slot)->HasGroup(member.get()));
    ExpectListsExact(selection, "formed");
    manager->Control(50);
    EXPECT_EQ(selection.GetGroups().size(), 1u) << "shared with the army: no orphan";
}

TEST_F(CompoundGroupOpsTest, BlockedPlayerOrdersReachNoUnit) {
    C_RTSBaseUnit* a = Rifle(10.5f);
    C_RTSBaseUnit* b = Rifle(12.5f);
    // The blocked pass has to run first: an order given in the open pass would stay on a and spoil
    // the check that he has none.
    for (const bool blocked : {true, false}) {
        manager->SetPlayerOrdersBlocked(blocked);
        manager->SelectUnit(a, false, false, true);
        manager->SelectUnit(b, true, false, true);
        AI::Order order(AI::Order::GOTO_POS);
        order.pos3D = {40.0f, 0.0f, 40.0f};
        order.fromPlayer = true;
        EXPECT_EQ(manager->GiveOrderToSelection(&order), !blocked);
        manager->SetOrientationPoint({50.0f, 0.0f, 50.0f});
        EXPECT_EQ(manager->GiveOrientedMoveOrder(), !blocked);
        EXPECT_EQ(a->GetOrder() != nullptr, !blocked) << blocked;
        // Goes by army and type and not by the selection, so the block has to hold on this path
        // too.
        EXPECT_EQ(manager->GiveOrderToArmyUnitsOfType(&order, 1, true), !blocked);
    }
}

TEST_F(CompoundGroupOpsTest, AFormationRebuiltFromLevelsTakesASlot) {
    RTSArmy* army = manager->GetArmy(0);
    AI::FormationLayout levels;
    EXPECT_EQ(army->CreateFormationFromLevels(levels, -1), nullptr) << "no maker";
    RTSUnitGroup::SetLevelsFormationFactory(&CgoMakeFromLevels);
    EXPECT_EQ(army->CreateFormationFromLevels(levels, -1), nullptr) << "no unit in the levels";
    EXPECT_EQ(army->CreateFormationFromLevels(levels, 40), nullptr);
    // None of the failed attempts may leave a group behind in a slot.
    EXPECT_EQ(army->GetCompoundGroupCount(), 0);

    g_cgoLevelUnits = {Rifle(10.5f), Rifle(12.5f), Rifle(14.5f)};
    std::shared_ptr<IRTSGroupFormation> formation = army->CreateFormationFromLevels(levels, 4);
    ASSERT_NE(formation, nullptr);
    EXPECT_EQ(formation->GetFormationType(), 7);
    RTSCompoundGroup* group = army->GetCompoundGroup(4);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetGroups().size(), 1u);
    EXPECT_EQ(group->GetGroups().front()->GetFormation(), formation.get());
    EXPECT_EQ(group->GetUnitCount(), 3);
    EXPECT_EQ(army->FindFormationMember(formation.get())->GetId(), 4);
    ExpectListsExact(*group, "rebuilt");
    // The formation outlives its slot while the caller holds it.
    army->DeleteCompoundGroup(4);
    // The returned shared pointer keeps the formation alive. The 3 is the count stored when it was
    // made, so it can be read although the slot's group is gone.
    EXPECT_EQ(formation->GetUnitCount(), 3);
}


TEST_F(CompoundGroupOpsTest, ALayoutPlacesEveryUnitTheGroupReachesAndTheMoveFollowsIt) {
    C_RTSBaseUnit* own = Rifle(20.5f);
    std::vector<C_RTSBaseUnit*> u{Rifle(10.5f), Rifle(12.5f), Rifle(14.5f)};
    auto member = Member({u[0], u[1], u[2]});
    struct Case {
        bool withOwnUnit;
        std::size_t points;
    };
    // The member is shared by both passes and must survive the end of the first group. The own
    // unit adds one point, from 3 to 4.
    for (const Case& c : {Case{false, 3u}, Case{true, 4u}}) {
        RTSCompoundGroup group(1, manager->GetArmy(0));
        group.AddGroup(member);
        if (c.withOwnUnit) group.AddUnitOrGeneral(own);
        T_FormationPreview layout;
        const vector3<float> at{60.0f, 0.0f, 60.0f}, east{1.0f, 0.0f, 0.0f};
        group.BuildLayout(&layout, at, east);
        EXPECT_FALSE(group.IsChanged()) << "offsets brought up to date first";
        ASSERT_EQ(layout.points.size(), c.points);
        EXPECT_FLOAT_EQ(layout.point.x, 60.0f);
        EXPECT_FLOAT_EQ(layout.direction.x, 1.0f);
        group.GoToLayout(layout);
        // Point i belongs to unit i of this list, so BuildLayout and GoToLayout have to go through
        // the units in the same order. The count checked above keeps the index within the points.
        const std::vector<int> units = group.GetReachableUnits();
        for (std::size_t i = 0; i < units.size(); ++i) {
            const C_RTSBaseUnit* unit = manager->GetUnit(units[i]);
            ASSERT_NE(unit->GetOrder(), nullptr);
            EXPECT_TRUE(unit->GetOrder()->fromPlayer);
            EXPECT_FLOAT_EQ(unit->GetOrder()->pos3D.x, layout.points[i].x);
            EXPECT_FLOAT_EQ(unit->GetOrder()->pos3D.z, layout.points[i].z);
        }
    }
    RTSCompoundGroup empty(2, nullptr);
    // With no units, no army and a null layout the call must simply return; reaching the end of
    // the test is the check.
    empty.BuildLayout(nullptr, {}, {});
}

}  // namespace
