// The campaign's item lists: a pick on an item answers the list and remembers the item, the
// placeholder icon, the items moving together, the pair of the two latest selections and Clear.
#include <gtest/gtest.h>

#include "Interface3D/EventAssociatedComponentList.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/InterfaceTestSupport.h"

namespace {

using uInterface::CEventAssociatedComponentList;
using uInterface::CTwoSelectableComponentList;
using uInterface::Component;

// An item with a quad, counting its deletions, that a subclass may make unavailable.
class ComponentListItem : public uitest::QuadComponent {
public:
    // Passing the list as parent makes this a child of it, but not yet one of its items; that
    // takes AddItem. The quad is one unit square with its top left corner at (x, y).
    ComponentListItem(uInterface::Composed* parent, const char* name, float x, float y, bool available = true,
                      int* deleted = nullptr)
        : QuadComponent(parent, name, 1.0f, 1.0f), m_available(available), m_deleted(deleted) {
        SetPosition2D(x, y);
    }
    // Counts every destruction, whoever causes it, so the tests can tell a deleted item from one
    // that was merely dropped.
    ~ComponentListItem() override {
        if (m_deleted) ++*m_deleted;
    }
    // Fixed at construction. An unavailable item keeps its quad, but a pick must not select it.
    bool IsAvailable() const override { return m_available; }

private:
    bool m_available;
    // Null when nobody counts. The counter belongs to the test and must outlive the item, because
    // the destructor writes to it.
    int* m_deleted;
};

class ComponentListTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PutWindowTexture("Work In Progress.dds", 16, 16);
    }
    // A list item whose quad covers (x, y) to (x + 1, y - 1) on the plane.
    static ComponentListItem* AddListItem(CEventAssociatedComponentList& list, const char* name, float x, float y,
                                          bool available = true, int* deleted = nullptr) {
        // Two steps are needed: the constructor enters the child list, and AddItem enters the list
        // of items that can be selected.
        auto* item = new ComponentListItem(&list, name, x, y, available, deleted);
        list.AddItem(item);
        return item;
    }
    // The pixel of the plane point (x, y) at the default depth.
    InterfaceInputEvent ClickAtPlane(float x, float y) const {
        // The point is rounded to a whole pixel, so the ray passes only near it. The tests aim
        // well inside an item, not at its edges.
        int px = 0, py = 0;
        PixelOf({x, y, 101.0f}, &px, &py);
        return EventAt(px, py);
    }
};

TEST_F(ComponentListTest, APickAnswersTheListAndRemembersTheAvailableItem) {
    struct Case {
        const char* what;
        float x, y;
        bool listAnswered;
        const char* selected;  // null: none
    };
    // Items are one unit wide and start at x = 0, 2, 4, 4 and 6, so each click at .5 falls in the
    // middle of one. The last case clicks three units above the row.
    const Case cases[] = {
        {"first item", 0.5f, -0.5f, true, "a"},
        {"second item", 2.5f, -0.5f, true, "b"},
        {"unavailable item with an available one under it", 4.5f, -0.5f, true, "d"},
        {"unavailable item alone", 6.5f, -0.5f, false, nullptr},
        {"empty space", 0.5f, 3.0f, false, nullptr},
    };
    CEventAssociatedComponentList list(nullptr, "lista", 1.0f);
    AddListItem(list, "a", 0.0f, 0.0f);
    AddListItem(list, "b", 2.0f, 0.0f);
    // Added before d at the same place, so the pick meets c first and has to go on past it.
    AddListItem(list, "c", 4.0f, 0.0f, false);
    AddListItem(list, "d", 4.0f, 0.0f);
    AddListItem(list, "e", 6.0f, 0.0f, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start each case from a remembered selection, which a miss must forget.
        list.GetComponentAt(ClickAtPlane(0.5f, -0.5f));
        // Without a selection to begin with, a null after a miss would prove nothing.
        ASSERT_NE(list.GetSelectedItem(), nullptr);
        Component* answer = list.GetComponentAt(ClickAtPlane(c.x, c.y));
        // The caller gets the list itself, never the item. The item is read afterwards through
        // GetSelectedItem.
        EXPECT_EQ(answer, c.listAnswered ? &list : nullptr);
        if (c.selected) {
            ASSERT_NE(list.GetSelectedItem(), nullptr);
            EXPECT_STREQ(list.GetSelectedItem()->GetName(), c.selected);
        } else {
            EXPECT_EQ(list.GetSelectedItem(), nullptr);
        }
    }
}

TEST_F(ComponentListTest, AWindowPickReachesTheListFunctorsThroughTheList) {
    uInterface::Composed window(nullptr);
    auto* list = new CTwoSelectableComponentList(&window, "lista", 1.0f);
    AddListItem(*list, "a", 0.0f, 0.0f);
    AddListItem(*list, "b", 2.0f, 0.0f);
    // The window's pick goes down into the list, so the selection is made on the way and the list
    // comes back as the answer.
    EXPECT_EQ(window.GetComponentAt(ClickAtPlane(2.5f, -0.5f)), list);
    ASSERT_NE(list->GetSelectedItem(), nullptr);
    EXPECT_STREQ(list->GetSelectedItem()->GetName(), "b");
    // The list reports no children although it holds two. Code that needs the real number has to
    // use GetItems or GetChildren.
    EXPECT_EQ(list->GetChildCount(), 0);
    EXPECT_EQ(list->GetType(), uInterface::UI_TYPE_COMPONENTLIST);
}

TEST_F(ComponentListTest, AnEmptyListIsNeverHitAndStandsAtTheOrigin) {
    CEventAssociatedComponentList list(nullptr, "lista", 1.0f);
    // The list has no place of its own: it reads its position from the first item. With no item
    // there is nothing to move, and it goes on answering the origin.
    list.SetPosition2D(3.0f, 2.0f);
    EXPECT_FLOAT_EQ(list.GetPosition2D().x, 0.0f);
    EXPECT_FLOAT_EQ(list.GetPosition2D().y, 0.0f);
    EXPECT_FALSE(list.HitTest(RayAt(512, 384)));
    EXPECT_EQ(list.GetComponentAt(EventAt(512, 384)), nullptr);
    EXPECT_FLOAT_EQ(list.GetWidth(), 1.0f);
    EXPECT_FLOAT_EQ(list.GetHeight(), 1.0f);
}

TEST_F(ComponentListTest, TheItemSizeShowsOnlyThePlaceholderAtTheListsPosition) {
    CEventAssociatedComponentList list(nullptr, "lista", 1.0f);
    int deleted = 0;
    AddListItem(list, "old", 0.0f, 0.0f, true, &deleted);
    // Moves the old item to (1, 2). The placeholder that replaces it must take over this position.
    list.SetPosition2D(1.0f, 2.0f);
    // The first size replaces the old item and the second replaces the earlier placeholder, so
    // there is one item after either call.
    for (float size : {2.5f, 0.75f}) {
        SCOPED_TRACE(size);
        list.SetItemSize(size);
        EXPECT_FLOAT_EQ(list.GetItemSize(), size);
        ASSERT_EQ(list.GetItems().size(), 1u);
        ASSERT_EQ(list.GetChildren().size(), 1u);
        EXPECT_TRUE(list.IsPlaceholderShown());
        auto* icon = dynamic_cast<uInterface::Imagen3D*>(list.GetItems().front());
        ASSERT_NE(icon, nullptr);
        EXPECT_STREQ(icon->GetName(), "Building000");
        EXPECT_FLOAT_EQ(icon->GetScale().x, size);
        EXPECT_FLOAT_EQ(icon->GetScale().y, size);
        EXPECT_NEAR(icon->GetPosition2D().x, 1.0f, 1e-4f);
        EXPECT_NEAR(icon->GetPosition2D().y, 2.0f, 1e-4f);
    }
    // Only the old item carries the counter, so the second replacement adds nothing to it.
    EXPECT_EQ(deleted, 1);
}

TEST_F(ComponentListTest, ClearDeletesEveryChildItDrops) {
    int deleted = 0;
    CTwoSelectableComponentList list(nullptr, "lista", 1.0f);
    AddListItem(list, "a", 0.0f, 0.0f, true, &deleted);
    AddListItem(list, "b", 2.0f, 0.0f, true, &deleted);
    // A child that never went through AddItem. Clear has to delete it as well, which makes the
    // total three and not two.
    new ComponentListItem(&list, "not an item", 5.0f, 0.0f, true, &deleted);
    // Fills the selected item and the pair, so that Clear has pointers to deleted items to forget.
    list.GetComponentAt(ClickAtPlane(0.5f, -0.5f));
    list.RememberSelection();
    list.Clear();
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(list.GetChildren().empty());
    EXPECT_TRUE(list.GetItems().empty());
    EXPECT_EQ(list.GetSelectedItem(), nullptr);
    EXPECT_EQ(list.GetSelectionPair()[0], nullptr);
    EXPECT_EQ(list.GetSelectionPair()[1], nullptr);
}

TEST_F(ComponentListTest, AnItemTakenOutOfTheListIsForgotten) {
    int deleted = 0;
    CTwoSelectableComponentList list(nullptr, "lista", 1.0f);
    ComponentListItem* a = AddListItem(list, "a", 0.0f, 0.0f, true, &deleted);
    ComponentListItem* b = AddListItem(list, "b", 2.0f, 0.0f, true, &deleted);
    list.GetComponentAt(ClickAtPlane(0.5f, -0.5f));
    // Item a is now known in three places besides the child list: the items, the selected item and
    // the pair. Removing it must clean up all of them, or a deleted object would stay reachable.
    list.RememberSelection();
    ASSERT_EQ(list.GetSelectedItem(), a);
    // Removal also deletes the child, so a must not be used after this line.
    EXPECT_TRUE(list.RemoveChild(a));
    EXPECT_EQ(deleted, 1);
    ASSERT_EQ(list.GetItems().size(), 1u);
    EXPECT_EQ(list.GetItems().front(), b);
    EXPECT_EQ(list.GetSelectedItem(), nullptr);
    EXPECT_EQ(list.GetSelectionPair()[0], nullptr);
    EXPECT_EQ(list.GetSelectionPair()[1], nullptr);
    // What is left still picks and moves.
    EXPECT_EQ(list.GetComponentAt(ClickAtPlane(2.5f, -0.5f)), &list);
    // The list's position is that of its first item, which is now b at x = 2.
    EXPECT_NEAR(list.GetPosition2D().x, 2.0f, 1e-4f);
}

TEST_F(ComponentListTest, TheItemsMoveTogether) {
    CEventAssociatedComponentList list(nullptr, "lista", 1.0f);
    ComponentListItem* a = AddListItem(list, "a", 0.0f, 0.0f);
    ComponentListItem* b = AddListItem(list, "b", 1.5f, 0.0f);
    // Item a goes from (0, 0) to (1, 2) and b from (1.5, 0) to (2.5, 2); the list then reports a's
    // place.
    list.Translate({1.0f, 2.0f, 0.0f});
    EXPECT_NEAR(a->GetPosition2D().x, 1.0f, 1e-4f);
    EXPECT_NEAR(a->GetPosition2D().y, 2.0f, 1e-4f);
    EXPECT_NEAR(b->GetPosition2D().x, 2.5f, 1e-4f);
    EXPECT_NEAR(list.GetPosition3D().x, a->GetPosition3D().x, 1e-4f);
    EXPECT_NEAR(list.GetPosition2D().y, 2.0f, 1e-4f);
    // The displacement to the new place moves every child.
    const vector3<float> from = list.GetPosition3D();
    // The move is the difference between the new and the old place, here -3 in x, applied to each
    // item: 1 becomes -2 and 2.5 becomes -0.5. The spacing of 1.5 is kept.
    list.SetPosition3D(from.x - 3.0f, from.y, from.z);
    EXPECT_NEAR(a->GetPosition2D().x, -2.0f, 1e-4f);
    EXPECT_NEAR(b->GetPosition2D().x, -0.5f, 1e-4f);
    EXPECT_NEAR(list.GetPosition2D().x, -2.0f, 1e-4f);
    // The list's box is the first item's.
    list.UpdateBoundingBox();
    const T_BBox8& box = list.GetBoundingBox();
    // One unit, although the two items together span 2.5.
    EXPECT_NEAR(uInterface::BoxExtentX(box), 1.0f, 1e-4f);
    // Any item is a hit of the list: (0.2, 1.5) lies on the second item only.
    const InterfaceInputEvent onB = ClickAtPlane(0.2f, 1.5f), off = ClickAtPlane(5.0f, 5.0f);
    // Item b now covers x from -0.5 to 0.5, outside the list's own box. The hit must therefore
    // come from asking the items, not from that box.
    EXPECT_TRUE(list.HitTest(RayAt(onB.mouseX, onB.mouseY)));
    EXPECT_FALSE(list.HitTest(RayAt(off.mouseX, off.mouseY)));
}

TEST_F(ComponentListTest, ThePairKeepsTheTwoLatestSelections) {
    struct Case {
        const char* what;
        int timeStep;  // fake clock advance before each selection
    };
    // With the clock standing still, all three selections carry the same time, so the oldest has
    // to be found without relying on a difference in time.
    const Case cases[] = {{"clock advancing", 10}, {"within one millisecond", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uitest::g_fakeTime = 100;
        CTwoSelectableComponentList list(nullptr, "lista", 1.0f);
        Component* a = AddListItem(list, "a", 0.0f, 0.0f);
        Component* b = AddListItem(list, "b", 2.0f, 0.0f);
        Component* d = AddListItem(list, "d", 4.0f, 0.0f);
        // A pick only sets the selected item; RememberSelection is what enters it into the pair.
        // The clock moves first, so in the first case the selections fall at 110, 120 and 130.
        auto select = [&](float x) {
            uitest::g_fakeTime += c.timeStep;
            list.GetComponentAt(ClickAtPlane(x, -0.5f));
            list.RememberSelection();
        };
        select(0.5f);
        select(2.5f);
        // Held by reference, so the check after the third selection sees the updated pair.
        const auto& pair = list.GetSelectionPair();
        ASSERT_EQ(pair.size(), 2u);
        // Which of the two places an entry takes is left open; only the membership counts.
        EXPECT_TRUE((pair[0] == a && pair[1] == b) || (pair[0] == b && pair[1] == a));
        select(4.5f);  // replaces the older, a
        EXPECT_TRUE((pair[0] == d && pair[1] == b) || (pair[0] == b && pair[1] == d));
        // Both entries outlined, after the children.
        Forget();
        list.Render();
        // One call for each outline, and none from the items themselves.
        EXPECT_EQ(Rec()->CallLines("DrawPrimitiveUP").size(), 2u);
    }
}

}  // namespace
