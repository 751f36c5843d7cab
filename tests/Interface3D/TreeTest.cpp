// Tree rows: their parts, the layout of expanded rows one button height apart and 0.25 further in
// per level, every expanded level counted, expanding on a click of the button, the search by name,
// picking only what is shown, and rows taken out of the tree.
#include <gtest/gtest.h>

#include <string>

#include "Interface3D/FillQuad.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/TextMeasure.h"
#include "Interface3D/Tree.h"

namespace {

using uInterface::Tree;
using uInterface::TreeNode;

// Eight pixels a character; a line as high as the pixel size.
class TreeTextMeasure : public uInterface::TextMeasure {
public:
    // Empty text returns early with the raster at its defaults, so it has no measured size. Other
    // text takes its pixel size from Extent, and the texture size is fixed whatever the text:
    // "root" gives 4 * 8 = 32 pixels on a texture 1024 wide, which holds up to 128 characters.
    uInterface::TextRaster Rasterise(const std::string& text, int pixelSize, std::uint32_t, const char*, bool) override {
        uInterface::TextRaster r;
        if (text.empty()) return r;
        Extent(text, nullptr, pixelSize, &r.pixelWidth, &r.pixelHeight);
        r.textureWidth = 1024;
        r.textureHeight = 64;
        return r;
    }
    void Extent(const std::string& text, S3D::TextFont*, int pixelSize, std::int32_t* w, std::int32_t* h) override {
        *w = static_cast<std::int32_t>(text.size()) * 8;
        *h = pixelSize;
    }
};

// With this height the expected positions are round numbers: the third row below a root at y = 0
// has its top at -3 * 0.5 = -1.5.
constexpr float kTreeButton = 0.5f;

// The fixture owns the text measure that the interface code reaches through a global pointer.
// Trees made in a test body that are held by a unique_ptr or by value are destroyed before
// TearDown, while the measure is still set.
class TreeTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        uInterface::SetTextMeasure(&measure);
        for (const char* name : {"Work In Progress.dds", "Work In Progress_b.dds", "Work In Progress_c.dds", "mas.dds",
                                 "menos.dds", "TreeButton.dds", "TreeButton_b.dds", "TreeButton_c.dds", "TreeButton_d.dds"})
            PutWindowTexture(name, 16, 16);
    }
    void TearDown() override {
        // The pointer is cleared before the member it refers to goes away with the fixture.
        uInterface::SetTextMeasure(nullptr);
        UITest::TearDown();
    }
    // A row whose button is kTreeButton high, added to its parent row when there is one.
    static Tree* MakeTreeRow(uInterface::Composed* parent, const char* name) {
        // The constructor gets the parent in every case, but AddNode is called just when the
        // parent is itself a Tree. The cast gives null for a null parent and for a plain Composed
        // window, so such a row becomes a root. The caller gets a raw pointer; tests without a
        // window put the root in a unique_ptr.
        auto* row = new Tree(parent, name, -1);
        row->GetButton()->SetQuadScale(kTreeButton, 3.0f);
        if (auto* tree = dynamic_cast<Tree*>(parent)) tree->AddNode(row);
        return row;
    }
    // The pixel of the plane point (x, y) at the default depth.
    InterfaceInputEvent TreeClick(float x, float y) const {
        // The point goes through pixels, so the tests aim well inside a row: its position is the
        // button's top left corner, and 0.25 below it is the middle of a button 0.5 high.
        int px = 0, py = 0;
        PixelOf({x, y, 101.0f}, &px, &py);
        return EventAt(px, py);
    }
    TreeTextMeasure measure;
};

TEST_F(TreeTest, ANodeBuildsItsSignCaptionAndButton) {
    Tree root(nullptr, "root", -1);
    root.SetPosition2D(1.0f, 2.0f);
    ASSERT_NE(root.GetSign(), nullptr);
    ASSERT_NE(root.GetCaption(), nullptr);
    ASSERT_NE(root.GetButton(), nullptr);
    EXPECT_STREQ(root.GetSign()->GetName(), "mas");
    EXPECT_STREQ(root.GetCaption()->GetName(), "NodeCaption");
    EXPECT_STREQ(root.GetButton()->GetName(), "TreeButton.dds");
    EXPECT_EQ(root.GetType(), uInterface::UI_TYPE_TREENODE);
    EXPECT_EQ(root.GetCaption()->GetJustification(), uInterface::TEXT_JUSTIFY_LEFT);
    EXPECT_FLOAT_EQ(root.GetButton()->GetWidth(), 3.0f);
    // A caption not measured yet (no texture: 0 high) still takes a line's height, so that the rows
    // of a tree are not drawn over one another.
    EXPECT_FLOAT_EQ(root.GetCaption()->GetTextHeight(), 0.0f);
    // This row keeps the height the constructor chose, since it is not made by MakeTreeRow: a line
    // of 0.3 plus 0.1 gives 0.4.
    EXPECT_NEAR(root.GetButton()->GetHeight(), 0.3f + 0.1f, 1e-5f);
    EXPECT_TRUE(root.GetButton()->IsFocusable());
    EXPECT_FALSE(root.GetSign()->IsFocusable());
    EXPECT_FALSE(root.GetCaption()->IsFocusable());
    EXPECT_NEAR(root.GetButton()->GetPosition2D().x, 1.0f, 1e-4f);
    EXPECT_NEAR(root.GetButton()->GetPosition2D().y, 2.0f, 1e-4f);
    // The sign is inset by 0.1 from the button's top left corner, to the right and downwards: from
    // (1, 2) to (1.1, 1.9). The caption follows the sign after a gap of 0.05.
    EXPECT_NEAR(root.GetSign()->GetPosition2D().x, 1.1f, 1e-4f);
    EXPECT_NEAR(root.GetSign()->GetPosition2D().y, 1.9f, 1e-4f);
    EXPECT_NEAR(root.GetCaption()->GetPosition2D().x, 1.1f + root.GetSign()->GetWidth() + 0.05f, 1e-4f);
    EXPECT_NEAR(root.GetCaption()->GetPosition2D().y, 1.91f, 1e-4f);
    // A lone row reports a third more than its button: 0.4 * 4/3 is about 0.533. Rows that have
    // child rows are counted in whole button heights in the tests below.
    EXPECT_NEAR(root.GetTotalHeight(), root.GetButtonHeight() * 1.3333334f, 1e-5f);
    EXPECT_FALSE(root.IsExpanded());
    EXPECT_FALSE(root.HasChildren());
    EXPECT_TRUE(root.IsVisible());
}

TEST_F(TreeTest, ExpandedRowsStandOneButtonApartIndentedAQuarter) {
    struct Case {
        const char* row;
        float x, y;
    };
    // Root button at (1, 2).
    const Case collapsed[] = {{"a", 1.25f, 2.5f}, {"b", 1.25f, 2.5f}, {"c", 1.25f, 2.5f}};
    // Expanded, row n has its top at 2 - 0.5 * n, so c, the third, is at 0.5. Collapsed, all three
    // share one place a button height above the root, 2 + 0.5 = 2.5.
    const Case expanded[] = {{"a", 1.25f, 1.5f}, {"b", 1.25f, 1.0f}, {"c", 1.25f, 0.5f}};
    auto* root = new Tree(nullptr, "root", -1);
    std::unique_ptr<Tree> owner(root);
    root->GetButton()->SetQuadScale(kTreeButton, 3.0f);
    root->SetPosition2D(1.0f, 2.0f);
    for (const char* name : {"a", "b", "c"}) MakeTreeRow(root, name);
    EXPECT_EQ(root->GetChildCount(), 3);
    // The total height counts the child rows even while the root is collapsed: 4 * 0.5 = 2.
    EXPECT_NEAR(root->GetTotalHeight(), 4 * kTreeButton, 1e-5f);
    for (const Case& c : collapsed) {
        SCOPED_TRACE(c.row);
        const vector2<float> at = root->FindNode(c.row)->GetButtonPosition();
        EXPECT_NEAR(at.x, c.x, 1e-4f);
        EXPECT_NEAR(at.y, c.y, 1e-4f);
    }
    // The positions are read straight after this call, so SetExpanded has to lay the rows out
    // itself, without Relayout or Update.
    root->SetExpanded(true);
    for (const Case& c : expanded) {
        SCOPED_TRACE(c.row);
        // FindNode returns a TreeNode. The cast gives null both for a missing row and for one that
        // is not a Tree, and the assertion stops the test in either case.
        auto* row = dynamic_cast<Tree*>(root->FindNode(c.row));
        ASSERT_NE(row, nullptr);
        EXPECT_NEAR(row->GetButtonPosition().x, c.x, 1e-4f);
        EXPECT_NEAR(row->GetButtonPosition().y, c.y, 1e-4f);
        // Expanding a row sets the flag of its direct child rows too.
        EXPECT_TRUE(row->IsExpanded());
    }
    EXPECT_NEAR(root->GetVisibleHeight(), 4 * kTreeButton, 1e-5f);
}

TEST_F(TreeTest, LayoutCountsEveryExpandedLevel) {
    // root: a (a1, a2 (a2x, a2y)), b
    struct Case {
        const char* row;
        float x, y;
    };
    // Rows are placed depth first: y is -0.5 times the place in that order and x is 0.25 times the
    // depth. a2y is fifth at depth 3, so (0.75, -2.5); b comes after the whole subtree of a,
    // sixth, so -3.
    const Case cases[] = {
        {"a", 0.25f, -0.5f},  {"a1", 0.5f, -1.0f},  {"a2", 0.5f, -1.5f},
        {"a2x", 0.75f, -2.0f}, {"a2y", 0.75f, -2.5f}, {"b", 0.25f, -3.0f},
    };
    Tree* root = MakeTreeRow(nullptr, "root");
    std::unique_ptr<Tree> owner(root);
    Tree* a = MakeTreeRow(root, "a");
    MakeTreeRow(a, "a1");
    Tree* a2 = MakeTreeRow(a, "a2");
    MakeTreeRow(a2, "a2x");
    MakeTreeRow(a2, "a2y");
    MakeTreeRow(root, "b");
    root->SetPosition2D(0.0f, 0.0f);
    a2->SetExpandedAll(true);  // expands a2 only, then lays the whole tree out from its root
    EXPECT_FALSE(root->IsExpanded());
    root->SetExpandedAll(true);
    // Relayout returns the height it laid out: the root and six rows below it, 7 * 0.5 = 3.5.
    EXPECT_NEAR(root->Relayout(), 7 * kTreeButton, 1e-5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        TreeNode* row = root->FindNode(c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_NEAR(row->GetButtonPosition().x, c.x, 1e-4f);
        EXPECT_NEAR(row->GetButtonPosition().y, c.y, 1e-4f);
    }
    // Hidden rows are left out of the layout.
    a2->SetVisible(false);  // a row with child rows stays shown; its rows are hidden
    EXPECT_TRUE(a2->IsVisible());
    EXPECT_FALSE(root->FindNode("a2x")->IsVisible());
    root->Relayout();
    // With a2x and a2y hidden, a, a1 and a2 are left above b, which moves up two rows from -3 to
    // -2.
    EXPECT_NEAR(root->FindNode("b")->GetButtonPosition().y, -2.0f, 1e-4f);
}

TEST_F(TreeTest, FindNodeSearchesEveryLevel) {
    Tree* root = MakeTreeRow(nullptr, "root");
    std::unique_ptr<Tree> owner(root);
    Tree* a = MakeTreeRow(root, "a");
    // The inner call returns a1, which becomes the parent of a1x, so the row sought lies three
    // levels below the root.
    Tree* deep = MakeTreeRow(MakeTreeRow(a, "a1"), "a1x");
    Tree* b = MakeTreeRow(root, "b");
    struct Case {
        const char* name;
        TreeNode* want;
    };
    // The search includes the row it starts from, and an unknown or null name gives null.
    const Case cases[] = {{"root", root}, {"a", a}, {"a1x", deep}, {"b", b}, {"nowhere", nullptr}, {nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        EXPECT_EQ(root->FindNode(c.name), c.want);
    }
    // The search goes downwards only: b is a sibling of a, so it is not found from a.
    EXPECT_EQ(a->FindNode("b"), nullptr);
}

TEST_F(TreeTest, AClickOnTheButtonOfARowWithChildRowsTogglesIt) {
    uInterface::Composed window(nullptr);
    Tree* root = MakeTreeRow(&window, "root");
    Tree* a = MakeTreeRow(root, "a");
    Tree* a1 = MakeTreeRow(a, "a1");
    Tree* leaf = MakeTreeRow(root, "leaf");
    root->SetPosition2D(0.0f, 0.0f);
    window.Update();
    struct Step {
        const char* what;
        Tree* clicked;
        float x, y;
        bool used;
        bool rootExpanded, aExpanded;
    };
    // The steps build on one another, so their order matters. Expanding the root also sets the
    // flag of a, which is why aExpanded is true after the first step. In the second step the root
    // reports the click as used but keeps its own state. Once a is collapsed, leaf moves up from
    // -1.5 to -1, so y = -1.25 hits its button.
    const Step steps[] = {
        {"root's button expands it", root, 1.0f, -0.25f, true, true, true},
        {"a click on a child row is the child's", root, 1.5f, -0.75f, true, true, true},
        {"a's button collapses a", a, 1.5f, -0.75f, true, true, false},
        {"a row without child rows never toggles", leaf, 1.5f, -1.25f, false, true, false},
        {"a miss", root, 9.0f, 5.0f, false, true, false},
        {"root's button collapses it", root, 1.0f, -0.25f, true, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.clicked->ToggleOnClick(TreeClick(s.x, s.y)), s.used);
        window.Update();
        EXPECT_EQ(root->IsExpanded(), s.rootExpanded);
        EXPECT_EQ(a->IsExpanded(), s.aExpanded);
        // The leaf's flag may be set along with the root's, as for any direct child row. It must
        // just not stay set once the root is collapsed.
        EXPECT_FALSE(leaf->IsExpanded() && !root->IsExpanded());
    }
    EXPECT_FALSE(leaf->HasChildren());
    EXPECT_TRUE(a->HasChildren());
    (void)a1;
}

TEST_F(TreeTest, PicksReachOnlyShownRowsAndTheDeepestOne) {
    uInterface::Composed window(nullptr);
    Tree* root = MakeTreeRow(&window, "root");
    Tree* a = MakeTreeRow(root, "a");
    Tree* a1 = MakeTreeRow(a, "a1");
    // This quad covers the place above the root where the collapsed rows wait, from y = 0.5 down
    // to 0. A pick at (1, 0.25) lies on both and must give the quad.
    auto* behind = new uitest::QuadComponent(&window, "behind", 2.0f, 2.0f);
    behind->SetPosition2D(0.0f, 2.0f);
    root->SetPosition2D(0.0f, 0.0f);
    window.Update();
    struct Case {
        const char* what;
        bool expandAll;
        float x, y;
        uInterface::Component* want;
    };
    const Case cases[] = {
        {"the root's button", false, 1.0f, -0.25f, root},
        // Collapsed rows wait above their parent; they must not hide what lies there.
        {"where collapsed rows wait", false, 1.0f, 0.25f, behind},
        {"below a collapsed root", false, 1.0f, -0.75f, nullptr},
        {"a shown row", true, 1.0f, -0.75f, a},
        {"a row two levels down", true, 1.0f, -1.25f, a1},
    };
    // The pick has to return the row itself, not its button, sign or caption. Expanded, a spans y
    // from -0.5 to -1 and a1 from -1 to -1.5, so -0.75 and -1.25 hit their middles.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root->SetExpandedAll(c.expandAll);
        window.Update();
        EXPECT_EQ(window.GetComponentAt(TreeClick(c.x, c.y)), c.want);
    }
}

TEST_F(TreeTest, ARowTakenOutOfTheTreeIsForgotten) {
    Tree* root = MakeTreeRow(nullptr, "root");
    std::unique_ptr<Tree> owner(root);
    Tree* a = MakeTreeRow(root, "a");
    MakeTreeRow(root, "b");
    root->SetPosition2D(0.0f, 0.0f);
    root->SetExpanded(true);
    // The raw pointer to a is not used after this call.
    EXPECT_TRUE(root->RemoveChild(a));
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(root->FindNode("a"), nullptr);
    root->Relayout();
    // With a gone, b becomes the first row below the root and moves from -1 to -0.5.
    EXPECT_NEAR(root->FindNode("b")->GetButtonPosition().y, -0.5f, 1e-4f);
    TreeNode* b = root->FindNode("b");
    EXPECT_TRUE(root->RemoveChild(b));
    EXPECT_FALSE(root->HasChildren());
}

TEST_F(TreeTest, TheSignShowsOnRowsWithChildRowsAndChildRowsOnlyWhenExpanded) {
    // Quads drawn: each sets its world transform once.
    auto quadsDrawn = [this](TreeNode& node) {
        // The log is emptied first so that just this render is counted. rfind with position 0
        // tests whether a line begins with the text.
        Forget();
        node.Render();
        int n = 0;
        for (const std::string& line : Lines()) n += line.rfind("SetTransform(256,", 0) == 0 ? 1 : 0;
        return n;
    };
    Tree* root = MakeTreeRow(nullptr, "root");
    std::unique_ptr<Tree> owner(root);
    Tree* leaf = MakeTreeRow(root, "leaf");
    root->Update();
    struct Case {
        const char* what;
        Tree* node;
        bool expand, show;
        int quads;
    };
    // Captions add nothing to these counts. Expanded, the root's button and sign and the leaf's
    // button make 3. The leaf is rendered directly in its own cases, so it draws its button even
    // though the root is collapsed.
    const Case cases[] = {
        {"a row without child rows: button only", leaf, false, true, 1},
        {"a hidden row", leaf, false, false, 0},
        {"a collapsed row with a child row: button and sign", root, false, true, 2},
        {"expanded: its shown child row too", root, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root->SetExpanded(c.expand);
        c.node->SetVisible(c.show);
        root->Update();
        EXPECT_EQ(quadsDrawn(*c.node), c.quads);
        // The second case hides the leaf, and the last one needs it shown again to reach 3 quads.
        leaf->SetVisible(true);
    }
}

}  // namespace
