// Dragging items between lists: the protocol between an item, its list and the window (a small
// window stand-in of this file plays the window's part), the item following the mouse, picks
// answering the item, and removal or clearing letting the window forget the dragged item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Comun/Geometry.h"
#include "Interface3D/DraggableItemList.h"
#include "Interface3D/InterfaceTestSupport.h"

namespace {

using uInterface::CDraggableItem;
using uInterface::CDraggableItemList;
using uInterface::Component;
using uInterface::Composed;
using uInterface::DragPayload;

// The window's side of the protocol: it keeps the dragged item and hands a drop to the first
// other draggable list among its direct children under the point, or back to the item's list.
class DragListWindow : public Composed {
public:
    DragListWindow() : Composed(nullptr) {}
    // The pointer is only borrowed: this class never deletes the item, and ForgetComponent clears
    // the pointer when the item or one of its ancestors goes.
    void SetDraggedItem(CDraggableItem* item) { m_dragged = item; }
    bool IsDraggingItem() const { return m_dragged != nullptr; }
    CDraggableItem* GetDraggedItem() const { return m_dragged; }
    // Finds the receiving list with a ray through the pixel, then moves the payload from the
    // source to it in one call. Without a drag, an item, an owning list or a ray it returns with
    // nothing delivered, and it leaves m_dragged for the caller to clear.
    void DropDraggedItem(CDraggableItem* item, int x, int y) {
        if (!m_dragged || !item) return;
        CDraggableItemList* source = item->GetOwnerList();
        if (!source) return;
        T_Ray ray;
        if (!uInterface::PickRay(x, y, &ray)) return;
        // Direct children are tried in list order and the first match ends the search, so of two
        // overlapping lists the earlier child receives the drop.
        for (Component* child : m_children) {
            auto* target = dynamic_cast<CDraggableItemList*>(child);
            // Skipping the source does not lose a drop over it, because the search then ends
            // without a target and the fallback below gives the payload back.
            if (!target || target == source || !child->HitTest(ray)) continue;
            // The payload is taken from the source, never from the target, so the value that
            // arrives is the source's own.
            target->AcceptDrop(source->TakeDragPayload());
            return;
        }
        source->AcceptDrop(source->TakeDragPayload());
    }
    void ForgetComponent(Component* component) override {
        // Walks from the dragged item up through its parents, so removing its list or anything
        // higher ends the drag as well as removing the item itself. This needs the parent links to
        // be still in place when the call comes.
        for (Component* c = m_dragged; c; c = c->GetParent())
            if (c == component) {
                m_dragged = nullptr;
                break;
            }
        // The base class is told in either case, whether or not the component had to do with the
        // drag.
        Composed::ForgetComponent(component);
    }

private:
    CDraggableItem* m_dragged = nullptr;
};

// A campaign-like item: a 1 x 1 quad that runs the start and the drop of the protocol.
class DragListItem : public CDraggableItem {
public:
    // The counter is optional and borrowed. When one is given it must outlive the item, since the
    // destructor writes to it.
    DragListItem(Composed* parent, const char* name, float x, float y, int* deleted = nullptr)
        : CDraggableItem(parent, name), m_deleted(deleted) {
        SetPosition2D(x, y);
    }
    ~DragListItem() override {
        if (m_deleted) ++*m_deleted;
    }
    // The icon's quad follows at once, not only at the next frame.
    void UpdatePosition3D() override {
        // The base call comes first because it brings m_position3D up to date; the quad then
        // copies that value. An item without an object just skips the copy.
        CDraggableItem::UpdatePosition3D();
        if (GetObject()) GetObject()->SetPosition(m_position3D);
    }
    bool IsAvailable() const override { return available; }

    // Starts a drag in the order the protocol needs: the list notes the item for its payload, the
    // item anchors itself to the grabbed pixel, and the window learns of it last. The item must be
    // in a list already, as the owner is used unchecked.
    void StartAt(DragListWindow& window, int x, int y) {
        GetOwnerList()->BeginDrag(this);
        AnchorAt(x, y);
        OnStartDrag(this);
        window.SetDraggedItem(this);
    }
    void DropAt(DragListWindow& window, int x, int y) {
        // The drop runs while the window still holds the item, because DropDraggedItem returns at
        // once when nothing is being dragged. Clearing the window first would lose the payload.
        window.DropDraggedItem(this, x, y);
        window.SetDraggedItem(nullptr);
        OnStopDrag(this);
    }

    // Tests switch this off to make a pick pass over the item.
    bool available = true;

private:
    int* m_deleted;
};

// One AcceptDrop call as a list received it. The names are copied into strings, so a record stays
// readable after the list and item are gone.
struct DragListCall {
    std::string list;
    std::string item;
    std::int64_t value;
};

// A list that records what it is told; its payload names the item it began dragging.
class DragRecordingList : public CDraggableItemList {
public:
    // Several lists can share one calls vector, which puts their calls in one sequence. The vector
    // is borrowed and must outlive them.
    DragRecordingList(Composed* parent, const char* name, std::vector<DragListCall>* calls, std::int64_t value = 0)
        : CDraggableItemList(parent, name, 1.0f), m_calls(calls), m_value(value) {}
    void AcceptDrop(const DragPayload& payload) override {
        // A payload without an item is recorded under an empty name instead of being read through
        // a null pointer.
        m_calls->push_back({GetName(), payload.item ? payload.item->GetName() : "", payload.value});
    }
    void BeginDrag(CDraggableItem* item) override { m_begun = item; }
    // Hands out the item noted by BeginDrag, or null if no drag began here. The value tells which
    // list the payload came from.
    DragPayload TakeDragPayload() override { return {m_begun, nullptr, m_value}; }
    void Populate() override {
        ++populated;
        // Items are 1 wide and placed 2 apart, so they do not overlap. With the default count of 0
        // a rebuilt list stays empty.
        for (int i = 0; i < populateCount; ++i) AddItem(new DragListItem(this, "filled", 2.0f * i, 0.0f));
    }
    int populated = 0;
    int populateCount = 0;

private:
    std::vector<DragListCall>* m_calls;
    std::int64_t m_value;
    CDraggableItem* m_begun = nullptr;
};

class DraggableItemListTest : public uitest::UITest {
protected:
    // The pixel of the plane point (x, y) at the default depth.
    void PlanePixel(float x, float y, int* px, int* py) const { PixelOf({x, y, 101.0f}, px, py); }
    // Naming the list as parent makes the item a child of it; only AddItem also enters it among
    // the list's items. Both steps are needed for an item that can be dragged.
    static DragListItem* AddDragItem(CDraggableItemList& list, const char* name, float x, float y, int* deleted = nullptr) {
        auto* item = new DragListItem(&list, name, x, y, deleted);
        list.AddItem(item);
        return item;
    }
};

TEST_F(DraggableItemListTest, ADropGoesToTheFirstOtherListUnderThePointOrBackToTheSource) {
    struct Case {
        const char* what;
        float x, y;  // the drop point on the plane
        const char* receiver;
        std::int64_t value;  // the payload comes from the source whatever list receives it
    };
    // Each list has a 1 by 1 item reaching right and down from its position, and most drop points
    // are such a quad's middle: an item at (3, 0) has its middle at (3.5, -0.5). The point (3.5,
    // 5) lies above them all.
    const Case cases[] = {
        {"a second list", 3.5f, -0.5f, "second", 1},
        {"empty window space", 3.5f, 5.0f, "source", 1},
        {"a component that is no list", 9.5f, -0.5f, "source", 1},
        {"its own list", 0.5f, -0.5f, "source", 1},
        {"two overlapping lists", 6.5f, -0.5f, "earlier", 1},
        {"a list nested in another component", 12.5f, -0.5f, "source", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DragListCall> calls;
        DragListWindow window;
        auto* source = new DragRecordingList(&window, "source", &calls, 1);
        auto* second = new DragRecordingList(&window, "second", &calls, 2);
        // Both this list and the next get an item at (6, 0). Their order of creation decides which
        // one receives the drop at (6.5, -0.5).
        auto* earlier = new DragRecordingList(&window, "earlier", &calls, 3);
        auto* later = new DragRecordingList(&window, "later", &calls, 4);
        new uitest::QuadComponent(&window, "plain", 1.0f, 1.0f);
        // The new quad is reached as the last child, which works because its constructor has just
        // appended it to the window.
        window.GetChildren().back()->SetPosition2D(9.0f, 0.0f);
        // The window's search looks at direct children only. It meets this holder, which is no
        // draggable list, so the list nested inside is never a target and the drop returns to the
        // source.
        auto* holder = new Composed(&window);
        auto* nested = new DragRecordingList(holder, "nested", &calls, 5);
        DragListItem* item = AddDragItem(*source, "tank", 0.0f, 0.0f);
        AddDragItem(*second, "s", 3.0f, 0.0f);
        AddDragItem(*earlier, "e", 6.0f, 0.0f);
        AddDragItem(*later, "l", 6.0f, 0.0f);
        AddDragItem(*nested, "n", 12.0f, 0.0f);

        int px = 0, py = 0;
        // The item is grabbed at the middle of its quad, which covers x 0 to 1 and y -1 to 0.
        PlanePixel(0.5f, -0.5f, &px, &py);
        item->StartAt(window, px, py);
        EXPECT_TRUE(window.IsDraggingItem());
        EXPECT_TRUE(item->IsItemDragging());
        PlanePixel(c.x, c.y, &px, &py);
        item->DropAt(window, px, py);

        // The lists share one vector, so a size of 1 shows that exactly one of them received the
        // drop, exactly once.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].list, c.receiver);
        EXPECT_EQ(calls[0].item, "tank");
        EXPECT_EQ(calls[0].value, c.value);
        EXPECT_FALSE(window.IsDraggingItem());
        EXPECT_FALSE(item->IsItemDragging());
    }
}

TEST_F(DraggableItemListTest, ADraggedItemFollowsTheMouseOnItsPlane) {
    struct Case {
        const char* what;
        bool dragging;
        float toX, toY;
        float wantX, wantY;  // the item's plane position afterwards
    };
    // The grabbed point stays under the mouse. The item at (0, 0) is held at (0.5, -0.5), so
    // moving the mouse to (2.5, -1.5) puts the item at (2.0, -1.0), not at the mouse point itself.
    const Case cases[] = {
        {"dragged", true, 2.5f, -1.5f, 2.0f, -1.0f},
        {"dragged back and forth", true, -1.5f, 0.5f, -2.0f, 1.0f},
        {"not dragged", false, 2.5f, -1.5f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DragListCall> calls;
        DragListWindow window;
        auto* list = new DragRecordingList(&window, "source", &calls);
        DragListItem* item = AddDragItem(*list, "tank", 0.0f, 0.0f);
        int px = 0, py = 0;
        PlanePixel(0.5f, -0.5f, &px, &py);
        // Without a started drag, DragTo must leave the item where it is.
        if (c.dragging) item->StartAt(window, px, py);
        PlanePixel(c.toX, c.toY, &px, &py);
        item->DragTo(px, py);
        // Pixel rounding: within a pixel's width at the plane.
        EXPECT_NEAR(item->GetPosition2D().x, c.wantX, 0.15f);
        EXPECT_NEAR(item->GetPosition2D().y, c.wantY, 0.15f);
        // This holds in the undragged row too: capturing the mouse does not depend on a drag being
        // under way.
        EXPECT_TRUE(item->CapturesMouse());
    }
}

TEST_F(DraggableItemListTest, APickAnswersTheAvailableItemNotTheList) {
    std::vector<DragListCall> calls;
    DragListWindow window;
    auto* list = new DragRecordingList(&window, "lista", &calls);
    DragListItem* a = AddDragItem(*list, "a", 0.0f, 0.0f);
    DragListItem* hidden = AddDragItem(*list, "hidden", 3.0f, 0.0f);
    // Two items share the place (3, 0). The first is made unavailable, so the pick has to go past
    // it to this one.
    DragListItem* under = AddDragItem(*list, "under", 3.0f, 0.0f);
    hidden->available = false;
    struct Case {
        float x, y;
        Component* want;
    };
    const Case cases[] = {{0.5f, -0.5f, a}, {3.5f, -0.5f, under}, {8.0f, -0.5f, nullptr}};
    int ax = 0, ay = 0;
    PlanePixel(0.5f, -0.5f, &ax, &ay);
    for (const Case& c : cases) {
        int px = 0, py = 0;
        PlanePixel(c.x, c.y, &px, &py);
        // The window's pick goes down to the item itself and does not stop at the list that
        // contains it.
        EXPECT_EQ(window.GetComponentAt(EventAt(px, py)), c.want);
        // Each case starts from a remembered item, which a miss forgets.
        list->GetComponentAt(EventAt(ax, ay));
        // Selecting the first item beforehand gives the last row something to lose: the miss must
        // turn the selection from that item to null.
        ASSERT_EQ(list->GetSelectedItem(), a);
        EXPECT_EQ(list->GetComponentAt(EventAt(px, py)), c.want);
        EXPECT_EQ(list->GetSelectedItem(), c.want);
    }
    // The list holds three items as children, yet its child count reports none.
    EXPECT_EQ(list->GetChildCount(), 0);
    EXPECT_EQ(list->GetType(), uInterface::UI_TYPE_COMPONENTLIST);
    EXPECT_FALSE(list->GetFlag());
}

TEST_F(DraggableItemListTest, RemovingOrClearingLetsTheWindowForgetTheDraggedItem) {
    enum class How { RemoveItem, DeleteItem, Clear, RemoveListFromWindow, SetItemSize };
    struct Case {
        const char* what;
        How how;
        // Counts the destructor calls of two children, the item and the extra one. It is 0 when
        // the item is only handed back, 1 when it alone is deleted, and 2 when the list loses
        // both.
        int deletedWant;
    };
    const Case cases[] = {
        {"the item taken out of its list", How::RemoveItem, 0},
        {"the item deleted", How::DeleteItem, 1},
        {"the list cleared", How::Clear, 2},
        {"the list removed from the window", How::RemoveListFromWindow, 2},
        {"the list rebuilt at a new item size", How::SetItemSize, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the window, so it is still there when children destroyed along with the
        // window add to it.
        int deleted = 0;
        std::vector<DragListCall> calls;
        DragListWindow window;
        auto* list = new DragRecordingList(&window, "source", &calls);
        DragListItem* item = AddDragItem(*list, "tank", 0.0f, 0.0f, &deleted);
        // A child of the list that was never passed to AddItem. It separates the two collections:
        // removing the real item empties GetItems but leaves one entry in GetChildren.
        new DragListItem(list, "not an item", 4.0f, 0.0f, &deleted);
        int px = 0, py = 0;
        PlanePixel(0.5f, -0.5f, &px, &py);
        // This pick makes the list remember the item, so the later checks for a null selection
        // test a real change.
        window.GetComponentAt(EventAt(px, py));
        item->StartAt(window, px, py);
        ASSERT_EQ(window.GetDraggedItem(), item);
        switch (c.how) {
            // RemoveItem releases the item without deleting it. Ownership passes to the caller,
            // which is why the branch below deletes it.
            case How::RemoveItem: list->RemoveItem(item); break;
            // Here the item's own destruction has to undo its entries: item, child, selection and
            // the window's dragged item.
            case How::DeleteItem: delete item; break;
            case How::Clear: list->Clear(); break;
            case How::RemoveListFromWindow: window.RemoveChild(list); break;
            // populateCount is 0 in this test, so the rebuild deletes both old children and adds
            // no new ones.
            case How::SetItemSize: list->SetItemSize(2.0f); break;
        }
        EXPECT_FALSE(window.IsDraggingItem());
        EXPECT_EQ(deleted, c.deletedWant);
        if (c.how == How::RemoveItem) {
            EXPECT_FALSE(item->IsItemDragging());
            EXPECT_EQ(item->GetParent(), nullptr);
            EXPECT_TRUE(list->GetItems().empty());
            EXPECT_EQ(list->GetChildren().size(), 1u);
            EXPECT_EQ(list->GetSelectedItem(), nullptr);
            delete item;
        } else if (c.how == How::DeleteItem) {
            EXPECT_TRUE(list->GetItems().empty());
            EXPECT_EQ(list->GetChildren().size(), 1u);
            EXPECT_EQ(list->GetSelectedItem(), nullptr);
        } else if (c.how != How::RemoveListFromWindow) {
            // Reached only for Clear and SetItemSize. After its removal from the window the list
            // must not be read any more, so that case checks just the window and the counter.
            EXPECT_TRUE(list->GetChildren().empty());
            EXPECT_EQ(list->GetSelectedItem(), nullptr);
        }
    }
}

TEST_F(DraggableItemListTest, RemoveItemTakesEveryOccurrence) {
    std::vector<DragListCall> calls;
    DragRecordingList list(nullptr, "lista", &calls);
    DragListItem* a = AddDragItem(list, "a", 0.0f, 0.0f);
    DragListItem* b = AddDragItem(list, "b", 2.0f, 0.0f);
    // The items are now a, b, a. Removing only the first match would leave two entries, while the
    // test expects b alone.
    list.AddItem(a);
    ASSERT_EQ(list.GetItems().size(), 3u);
    list.RemoveItem(a);
    ASSERT_EQ(list.GetItems().size(), 1u);
    EXPECT_EQ(list.GetItems().front(), b);
    EXPECT_FALSE(list.HasChild(a));
    // Once removed, the item no longer belongs to the list and has to be deleted here.
    delete a;
}

TEST_F(DraggableItemListTest, ANewItemSizeRebuildsTheItems) {
    std::vector<DragListCall> calls;
    DragRecordingList list(nullptr, "lista", &calls);
    list.populateCount = 3;
    AddDragItem(list, "old", 0.0f, 0.0f);
    list.SetItemSize(1.5f);
    EXPECT_FLOAT_EQ(list.GetItemSize(), 1.5f);
    EXPECT_EQ(list.populated, 1);
    // Three and not four: the old item is gone before Populate adds its own.
    EXPECT_EQ(list.GetItems().size(), 3u);
    EXPECT_EQ(list.GetChildren().size(), 3u);
    // Every item outlined after the children are drawn.
    Forget();
    list.RenderWithOutlines();
    // One such draw call is expected for each of the three items.
    EXPECT_EQ(Rec()->CallLines("DrawPrimitiveUP").size(), 3u);
}

TEST_F(DraggableItemListTest, TheItemsMoveWithTheList) {
    std::vector<DragListCall> calls;
    DragRecordingList list(nullptr, "lista", &calls);
    // The list is placed before its items are added, and they still keep the positions they were
    // given: the first stays at (0, 0) and is not shifted to (1, 1).
    list.SetPosition2D(1.0f, 1.0f);
    DragListItem* a = AddDragItem(list, "a", 0.0f, 0.0f);
    DragListItem* b = AddDragItem(list, "b", 2.0f, 0.0f);
    // The same step is added to the list and to its items. The list goes from (1, 1) to (2, -1)
    // and the second item from (2, 0) to (3, -2).
    list.Translate({1.0f, -2.0f, 0.0f});
    EXPECT_NEAR(a->GetPosition2D().x, 1.0f, 1e-4f);
    EXPECT_NEAR(a->GetPosition2D().y, -2.0f, 1e-4f);
    EXPECT_NEAR(b->GetPosition2D().x, 3.0f, 1e-4f);
    // The list keeps a position of its own.
    EXPECT_NEAR(list.GetPosition2D().x, 2.0f, 1e-4f);
    EXPECT_NEAR(list.GetPosition2D().y, -1.0f, 1e-4f);
    int px = 0, py = 0;
    // The second item now covers x 3 to 4 and y -3 to -2, so this is its middle. The hit shows
    // that the pick follows the move without an update in between.
    PixelOf({3.5f, -2.5f, 101.0f}, &px, &py);
    EXPECT_TRUE(list.HitTest(RayAt(px, py)));
}

}  // namespace
