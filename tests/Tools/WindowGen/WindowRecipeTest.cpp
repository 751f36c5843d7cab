// The window recipe reader and writer: nesting becomes child counts, groups and labels are laid
// out, the bytes of a small recipe are fixed, and malformed recipes are refused with their line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/WindowGen/WindowCheck.h"
#include "tools/WindowGen/WindowRecipe.h"

namespace {

// The error text is shared by the parsing and the writing step, so a test need not know which of
// the two refused the recipe.
struct WindowGenOutcome {
    bool ok = false;
    std::string error;
    std::vector<windowgen::WindowFile> files;
};

WindowGenOutcome WindowGenRun(const std::string& text) {
    WindowGenOutcome out;
    windowgen::Recipe recipe;
    // The && keeps a recipe that failed to parse from being written. The name test.txt is what the
    // expected messages begin with, as in "test.txt:2:".
    out.ok = windowgen::ParseRecipe(text, "test.txt", &recipe, &out.error) &&
             windowgen::EmitWindows(recipe, &out.files, &out.error);
    return out;
}

// The numComponents of each composed element, in file order.
std::vector<int> WindowGenCounts(const std::string& xml) {
    std::vector<int> counts;
    const std::string key = "numComponents=\"";
    // Searching from at + 1 moves past the match just found. The text handed to stoi begins with
    // the digits and runs on to the end of the file; stoi stops at the closing quote, so 3" gives
    // 3.
    for (auto at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1))
        counts.push_back(std::stoi(xml.substr(at + key.size())));
    return counts;
}

}  // namespace

TEST(WindowRecipe, NestingBecomesChildCounts) {
    const struct {
        const char* what;
        const char* body;
        // An outer container's count comes before those of the containers inside it. In the scroll
        // case the variable, its label, the icon and the caption make 4, and the icon's own 0
        // follows, because the caption is the icon's sibling and not its child.
        std::vector<int> counts;
    } cases[] = {
        {"three children, the fourth back in the window",
         "  quad q at=0,0\n    text a\n    text b\n    text c\n  text d\n", {3}},
        {"a finished inner container counts once for the outer",
         "  quad outer\n    text a\n    quad inner\n      text b\n      text c\n", {2, 2}},
        {"a skipped element counts for nothing", "  quad q\n    text a\n    component 1\n    text b\n", {2}},
        {"a label and a caption are children too",
         "  scroll s\n    var v label=5\n    icon i size=1,1 caption=6\n", {4, 0}},
        {"a group's elements belong to the container around it",
         "  quad q\n    group step=0,1\n      text a\n      text b\n    text c\n", {3}},
        {"an empty container", "  list MW_units\n", {0}},
    };
    for (const auto& c : cases) {
        // The body is indented by two spaces because it continues this window line. The window
        // itself writes no numComponents, so elements directly under it, like the fourth text of
        // the first case, appear in no count.
        const WindowGenOutcome out = WindowGenRun(std::string("window W size=4,4\n") + c.body);
        ASSERT_TRUE(out.ok) << c.what << ": " << out.error;
        ASSERT_EQ(out.files.size(), 1u);
        EXPECT_EQ(WindowGenCounts(out.files[0].xml), c.counts) << c.what;
        windowgen::WindowFileSummary summary;
        std::vector<std::string> problems;
        // Reading the file back shows that the declared counts agree with the elements that follow
        // them, which the list of numbers alone would not show.
        EXPECT_TRUE(windowgen::ReadWindowFile(out.files[0].xml, &summary, &problems)) << c.what;
        EXPECT_EQ(summary.window, "W");
    }
}

TEST(WindowRecipe, ASmallRecipeGivesTheseBytes) {
    // The positions can be worked out by hand. The window's corner is at (-3, 2); the group moves
    // its elements by (1, 1), so the label lands at distance (-2, 1), and the variable, 2 further
    // right, at (0, 1). Inside the scroll posX2D restarts from the scroll's corner, while the
    // distance adds up the whole chain: -3 + 0.5 + 0.25 = -2.25 and 2 - 2 - 0.25 = -0.25.
    const WindowGenOutcome out = WindowGenRun(
        "# a comment\n"
        "window Small size=8,8 title=10213   # centred: the frame, 6 wide, has its corner at (-3, 2)\n"
        "  group at=1,1 step=0,0.5 color=0x00E8F0F0 justif=2\n"
        "    var v_taxes at=2,0 label=11813\n"
        "  scroll Scroll_LOT_GD at=0.5,2 size=3,1 horizontal=0\n"
        "    text \"Two words\" at=0.25,0.25 txt=5\n"
        "  icon MenuLoadButton at=0.5,3 size=0.5,0.5 image=TreeButton\n"
        "  button alert_ok image=Bintcen.dds\n");
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.files.size(), 1u);
    EXPECT_EQ(out.files[0].name, "Small");
    // The colour is written in decimal: 0x00E8F0F0 is 15266032. Attributes the recipe does not
    // give are left out, so the button has no position. Any change of attribute order, spacing or
    // number format fails this comparison.
    EXPECT_EQ(out.files[0].xml,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<window_file>\n"
              "<window_data name=\"Small\" sizeX=\"8\" sizeY=\"8\" posX2D=\"-3\" posY2D=\"2\" type=\"1001\" "
              "distanceX=\"-3\" distanceY=\"2\" titleTxt=\"10213\"/>\n"
              "  <component_data type=\"6\" name=\"v_taxesLabel\" posX2D=\"1\" posY2D=\"1\" distanceX=\"-2\" "
              "distanceY=\"1\" txtid=\"11813\" color=\"15266032\" justif=\"2\"/>\n"
              "  <component_data type=\"19\" name=\"v_taxes\" posX2D=\"3\" posY2D=\"1\" distanceX=\"0\" "
              "distanceY=\"1\" color=\"15266032\" justif=\"2\"/>\n"
              "  <composed_data type=\"13\" numComponents=\"1\" name=\"Scroll_LOT_GD\" sizeX=\"3\" sizeY=\"1\" "
              "posX2D=\"0.5\" posY2D=\"2\" distanceX=\"-2.5\" distanceY=\"0\" horizontal=\"0\"/>\n"
              "    <component_data type=\"6\" name=\"Two words\" posX2D=\"0.25\" posY2D=\"0.25\" distanceX=\"-2.25\" "
              "distanceY=\"-0.25\" txtid=\"5\"/>\n"
              "  <composed_data type=\"23\" numComponents=\"0\" name=\"MenuLoadButton\" sizeX=\"0.5\" sizeY=\"0.5\" "
              "posX2D=\"0.5\" posY2D=\"3\" distanceX=\"-2.5\" distanceY=\"-1\" imagename=\"TreeButton\"/>\n"
              "  <component_data type=\"0\" name=\"alert_ok\" imagename=\"Bintcen.dds\"/>\n"
              "</window_file>\n");
    // The label made from label=11813 takes the variable's name with Label added and stands before
    // it, so it is listed as an element of its own.
    EXPECT_EQ(out.files[0].elementNames,
              (std::vector<std::string>{"v_taxesLabel", "v_taxes", "Scroll_LOT_GD", "Two words", "MenuLoadButton",
                                        "alert_ok"}));
}

// An unplaced window's frame, corners included, is centred across the camera plane: a 34-tile
// window builds a frame 19 units wide (two runs of 16 top tiles between 1.5-unit corners).
TEST(WindowRecipe, AnUnplacedWindowsFrameIsCentred) {
    struct Case {
        int tiles;
        int type;
        double frame;
    };
    // 35 tiles give the same 19 units as 34, so an odd tile adds nothing, and a single tile still
    // gives the two corners, 3 units. The type matters as well: 10 tiles are 8 units in type 1002
    // and 5 in type 1000.
    for (const Case& c : {Case{34, 1001, 19.0}, Case{35, 1001, 19.0}, Case{8, 1003, 6.0}, Case{1, 1001, 3.0},
                          Case{10, 1002, 8.0}, Case{10, 1000, 5.0}}) {
        SCOPED_TRACE(c.tiles);
        EXPECT_DOUBLE_EQ(windowgen::FrameWidth(c.tiles, c.type), c.frame);
        // The recipe gives no at=, since a placed window would keep its own corner instead of
        // being centred. The height stays at 8 tiles, 4 units, so the upper edge is at half of
        // that, 2, in each case.
        const WindowGenOutcome out = WindowGenRun("window W size=" + std::to_string(c.tiles) + ",8 type=" +
                                                  std::to_string(c.type) + "\n");
        ASSERT_TRUE(out.ok) << out.error;
        std::ostringstream corner;
        // A stream prints -3 or -9.5 without trailing zeros, as the file does; std::to_string
        // would give -3.000000 and never match.
        corner << "posX2D=\"" << -c.frame / 2 << "\" posY2D=\"2\"";
        EXPECT_NE(out.files[0].xml.find(corner.str()), std::string::npos) << out.files[0].xml;
    }
}

// The window is 8 tiles, 4 units, high and the image 9 units, yet it is accepted because it lies
// in a scroll. The same overrun inside a quad is refused in the malformed cases below. Its
// distance is the window's corner (-3, 2) moved by the scroll's 0.5 each way: (-2.5, 1.5).
TEST(WindowRecipe, AScrolledContentMayRunPastTheWindowAndKeepsItsPlace) {
    // A tree taller than its window scrolls in its view; it is placed like any element.
    const WindowGenOutcome out =
        WindowGenRun("window W size=8,8\n  scroll s at=0.5,0.5 size=3,2 horizontal=0\n    image tall at=0,0 size=3,9\n");
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_NE(out.files[0].xml.find("name=\"tall\" sizeX=\"3\" sizeY=\"9\" posX2D=\"0\" posY2D=\"0\" "
                                    "distanceX=\"-2.5\" distanceY=\"1.5\""),
              std::string::npos)
        << out.files[0].xml;
}

TEST(WindowRecipe, OneBlockMakesSeveralWindowsOfTheSameLayout) {
    const WindowGenOutcome out = WindowGenRun("window A B C size=4,4 at=1,2 type=1003\n  text t at=1,1\n");
    ASSERT_TRUE(out.ok) << out.error;
    // The names on the window line become files in the order they are written, each with the full
    // set of elements.
    ASSERT_EQ(out.files.size(), 3u);
    EXPECT_EQ(out.files[2].name, "C");
    // With at=1,2 given, the corner is taken as it stands and not centred, so the position and the
    // distance are the same pair.
    EXPECT_NE(out.files[1].xml.find("<window_data name=\"B\" sizeX=\"4\" sizeY=\"4\" posX2D=\"1\" posY2D=\"2\" "
                                    "type=\"1003\" distanceX=\"1\" distanceY=\"2\"/>"),
              std::string::npos);
    // Positions on the camera plane follow the window's corner; y grows upwards there.
    EXPECT_NE(out.files[0].xml.find("distanceX=\"2\" distanceY=\"1\""), std::string::npos);
}

TEST(WindowRecipe, MalformedRecipesAreRefusedWithTheirLine) {
    const struct {
        // Sizes are in tiles of half a unit, so the 4 x 4 windows here measure 2 x 2 units. The
        // image at 0.5 in a quad at 1 starts at 1.5 and would end at 2.5, past the edge.
        // 0x80000000 is one more than the largest signed 32-bit integer.
        const char* text;
        const char* error;
    } cases[] = {
        {"window W size=4,4\n\ttext a\n", "test.txt:2: indent with spaces, not tabs"},
        {"window W size=4,4\n  label a\n", "test.txt:2: unknown element \"label\""},
        {"window W size=4,4\n  text a image=x.dds\n", "test.txt:2: a text does not read image"},
        {"window W size=4,4\n  text a txtid=12x\n", "test.txt:2: txtid=12x is not a 32-bit integer"},
        {"window W size=4,4\n  text a color=0x80000000\n", "test.txt:2: color=0x80000000 is not a 32-bit integer"},
        {"window W size=4,4\n  images a scale=big\n", "test.txt:2: scale=big is not a number"},
        {"window W size=4,4\n  text a\n    text b\n", "test.txt:2: a text holds no elements"},
        {"window W size=4,4\n  text txt=5 a\n", "test.txt:2: the name \"a\" must come before the attributes"},
        {"window W size=4,4\n  text \"a\n", "test.txt:2: a quote is not closed"},
        {"window W\n  text a\n", "test.txt:1: a window needs size=W,H in whole tiles"},
        {"window W size=4.5,4\n", "test.txt:1: a window needs size=W,H in whole tiles"},
        {"window W size=4,4\n  text a at=1\n", "test.txt:2: at=1 is not X,Y"},
        {"window W size=4,4\n  button b at=1,1\n", "test.txt:2: a button is placed by its window, not by at="},
        {"window W size=4,4\n  composed 99\n", "test.txt:2: no widget has the composed code 99"},
        {"window W size=4,4\n  text a txt=1 txt=2\n", "test.txt:2: the attribute txt is given twice"},
        {"  window W size=4,4\n", "test.txt:1: the first line must not be indented"},
        {"text a\n", "test.txt:1: only windows stand at the left margin"},
        {"window W size=4,4\n    text a\n  text b\n", "test.txt:3: the indentation lines up with no block above"},
        {"window W size=4,4 colour=1\n", "test.txt:1: a window does not read colour"},
        {"window W size=4,4\n  quad q at=1,1\n    image i at=0.5,0 size=1,1\n",
         "test.txt:3: (1.5, 1) size 1 x 1 lies outside its window of 2 x 2 units"},
        {"window W size=4,4\n  quad q\n    text a bogus=1\n", "test.txt:3: a text does not read bogus"},
        // A tab group is sized in its pages' grid steps of 0.2: 11 steps are 2.2 units.
        {"window W size=4,4\n  flaps g size=11,5\n", "test.txt:2: (0, 0) size 11 x 5 lies outside its window of 2 x 2 units"},
    };
    for (const auto& c : cases) {
        const WindowGenOutcome out = WindowGenRun(c.text);
        EXPECT_FALSE(out.ok) << c.text;
        EXPECT_EQ(out.error, c.error) << c.text;
    }
}

// The corner of this 4 x 4 window is (-2, 1): its frame is 4 units wide and its height is 2 units.
// The group has no step or position, so its three elements share that corner.
TEST(WindowRecipe, GroupStylesReachOnlyTheTypesThatReadThem) {
    const WindowGenOutcome out =
        WindowGenRun("window W size=4,4\n  group color=255 tip=7\n    text a\n    check b\n    text c color=1\n");
    ASSERT_TRUE(out.ok) << out.error;
    const std::string& xml = out.files[0].xml;
    // The closing "/>" is part of the search, so the match also proves that nothing follows the
    // colour, the group's tool-tip included.
    EXPECT_NE(xml.find("name=\"a\" posX2D=\"0\" posY2D=\"0\" distanceX=\"-2\" distanceY=\"1\" color=\"255\"/>"),
              std::string::npos);
    // A check box reads no colour, and tool-tips are never handed down.
    EXPECT_NE(xml.find("name=\"b\" posX2D=\"0\" posY2D=\"0\" distanceX=\"-2\" distanceY=\"1\"/>"), std::string::npos);
    // The element's own colour 1 replaces the group's 255.
    EXPECT_NE(xml.find("name=\"c\" posX2D=\"0\" posY2D=\"0\" distanceX=\"-2\" distanceY=\"1\" color=\"1\"/>"),
              std::string::npos);
}

// Ten steps of 0.2 are 2 units, exactly the width and height of a window of 4 x 4 tiles, so the
// group just fits. Read as tiles or units, a size of 10 would run past the edge. The malformed
// cases above hold the other side of the limit, 11 steps.
TEST(WindowRecipe, ATabGroupFillsItsWindowInGridSteps) {
    const WindowGenOutcome out = WindowGenRun("window W size=4,4\n  flaps g size=10,10\n    flap t imageflap=0\n");
    EXPECT_TRUE(out.ok) << out.error;
}
