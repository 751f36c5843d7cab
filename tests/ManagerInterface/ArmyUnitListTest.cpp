// The unit lists of the merge window: the share of the army, the unit icons and their release.
#include <memory>

#include "CampaignWidgetTestSupport.h"
#include "Manager/Interface/ArmyUnitList.h"
#include "Manager/MANArmy.h"

namespace {

using namespace campaignwidgets;
using uInterface::CDraggableArmyUnit;
using uInterface::CDraggableArmyUnitList;

class ArmyUnitListTest : public CampaignWidgetFixture {
protected:
    // Built directly rather than by the army manager, so the caller holds the first and sole share
    // and the use counts checked below are exact.
    static std::shared_ptr<CMANArmy> MakeArmy(int id) { return std::make_shared<CMANArmy>(id, 1, nullptr, 2, 0, nullptr, nullptr); }
};

TEST_F(ArmyUnitListTest, ANewListHasNoArmyAndNoItems) {
    CDraggableArmyUnitList& list = *new CDraggableArmyUnitList(window.get(), "Army1", 1.0f);
    EXPECT_EQ(list.GetArmy(), nullptr);
    EXPECT_TRUE(list.GetItems().empty());
    EXPECT_EQ(list.GetChildCount(), 0);
    EXPECT_EQ(list.GetType(), uInterface::UI_TYPE_COMPONENTLIST);
    EXPECT_STREQ(list.GetName(), "Army1");
}

TEST_F(ArmyUnitListTest, TheListSharesItsArmyAndTheLastShareDeletesIt) {
    std::weak_ptr<CMANArmy> watch;
    {
        auto* list = new CDraggableArmyUnitList(window.get(), "Army1", 1.0f);
        auto army = MakeArmy(7);
        watch = army;
        list->SetArmy(army);
        EXPECT_EQ(army.use_count(), 2);
        {
            // An inner scope ends this third share before the count is taken again: 2, then 3,
            // then 2.
            std::shared_ptr<CMANArmy> share = list->GetArmy();
            EXPECT_EQ(share.get(), army.get());
            EXPECT_EQ(army.use_count(), 3);
        }
        EXPECT_EQ(army.use_count(), 2);
        // From here the list's share alone keeps the army alive, and the weak pointer can tell
        // without adding to the count.
        army.reset();
        EXPECT_FALSE(watch.expired());
        EXPECT_TRUE(window->RemoveChild(list));
    }
    EXPECT_TRUE(watch.expired());
}

TEST_F(ArmyUnitListTest, ReleaseAllOnAnEmptyListDoesNothing) {
    CDraggableArmyUnitList& list = *new CDraggableArmyUnitList(window.get(), "Army2", 1.0f);
    list.ReleaseAll();
    EXPECT_TRUE(list.GetItems().empty());
    EXPECT_TRUE(list.GetChildren().empty());
}

TEST_F(ArmyUnitListTest, ReleaseAllEmptiesTheItemsAndKeepsTheIconsAsChildren) {
    CDraggableArmyUnitList& list = *new CDraggableArmyUnitList(window.get(), "Army1", 1.0f);
    auto* first = new CDraggableArmyUnit(&list, "u0", nullptr);
    auto* second = new CDraggableArmyUnit(&list, "u1", nullptr);
    auto* disabled = new CDraggableArmyUnit(&list, "u2", nullptr);
    list.AddUnitIcon(first);
    list.AddUnitIcon(second);
    list.AddUnitIcon(disabled);
    list.AddUnitIcon(first);  // once only
    list.AddUnitIcon(nullptr);
    ASSERT_EQ(list.GetItems().size(), 3u);
    first->Press();
    first->SetPressed(true);
    second->SetPressed(true);
    disabled->SetPressed(true);
    // Disabled after the flag was set, since the check after the release needs an icon that is
    // both pressed and disabled.
    disabled->Disable();
    ASSERT_TRUE(first->IsHeld());

    list.ReleaseAll();
    EXPECT_TRUE(list.GetItems().empty());
    // Read once more through the base type, whose GetItems must not be left with icons that the
    // derived list has let go.
    EXPECT_TRUE(static_cast<const uInterface::CDraggableItemList&>(list).GetItems().empty());
    EXPECT_EQ(list.GetChildren().size(), 3u);
    EXPECT_FALSE(first->IsHeld());
    EXPECT_FALSE(first->IsPressed());
    EXPECT_FALSE(second->IsPressed());
    EXPECT_TRUE(disabled->IsPressed());  // a disabled icon keeps its flag
}

TEST_F(ArmyUnitListTest, AnIconDeletedElsewhereLeavesTheItems) {
    CDraggableArmyUnitList& list = *new CDraggableArmyUnitList(window.get(), "Army1", 1.0f);
    auto* icon = new CDraggableArmyUnit(&list, "u0", nullptr);
    auto* kept = new CDraggableArmyUnit(&list, "u1", nullptr);
    list.AddUnitIcon(icon);
    list.AddUnitIcon(kept);
    // RemoveChild deletes the icon, so the list has to drop its pointer at that moment; a stale
    // one would still be there for ReleaseAll at the end.
    EXPECT_TRUE(list.RemoveChild(icon));
    ASSERT_EQ(list.GetItems().size(), 1u);
    EXPECT_EQ(list.GetItems()[0], kept);
    list.ReleaseAll();
}

TEST_F(ArmyUnitListTest, ADragPayloadNamesTheIconItsUnitAndTheArmy) {
    CDraggableArmyUnitList& list = *new CDraggableArmyUnitList(window.get(), "Army1", 1.0f);
    auto army = MakeArmy(12);
    list.SetArmy(army);
    auto* icon = new CDraggableArmyUnit(&list, "u0", nullptr);
    list.AddUnitIcon(icon);
    // Two steps start the drag: the icon enters its own dragging state, and the list notes which
    // icon the payload will name.
    icon->BeginItemDrag();
    list.BeginDrag(icon);
    const uInterface::DragPayload payload = list.TakeDragPayload();
    EXPECT_EQ(payload.item, icon);
    EXPECT_EQ(payload.value, 12);
    // The payload comes back to the list it was taken from, so the drop just ends the icon's drag
    // and the count stays 1.
    list.AcceptDrop(payload);
    EXPECT_FALSE(icon->IsItemDragging());
    EXPECT_EQ(list.GetItems().size(), 1u);
    CDraggableArmyUnitList& empty = *new CDraggableArmyUnitList(window.get(), "Army2", 1.0f);
    // Without an army and without a drag the payload still has defined contents, -1 and null, and
    // taking it twice changes nothing.
    EXPECT_EQ(empty.TakeDragPayload().value, -1);
    EXPECT_EQ(empty.TakeDragPayload().item, nullptr);
}

}  // namespace
