// Window files: child counts make the widget tree, type 1 is skipped, tool-tips stay on the
// elements that keep them, marks take the player's nation, and bad files leave the registry sound.
#include <clocale>

#include "Interface3D/Button3D.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/Imagen3D.h"
#include "ManagerInterface/WindowFileSupport.h"

namespace {

using windowfiletest::WindowFileTest;
// Each test writes small window files, loads them and compares the resulting tree, registry and
// manager state with what the element order implies. Parents are checked by name, because the
// files carry nesting only as child counts. The later tests reload a file over a window in use,
// read numbers under another locale and follow the close buttons' functors back to the manager.
constexpr int kList = 29;  // a plain container of the window files
constexpr int kQuad = 17;  // a plain leaf

// A expects 3 children: a1, a2 and a3 fill it, since title between them is skipped without using
// up a place, so w1 falls to the window. B expects 2 and gets b1 and C; C expects 1 and gets c1,
// which completes both at once, so w2 is the window's again.
TEST_F(WindowFileTest, ChildCountsPlaceEachElement) {
    WriteWindow("counts", Window("counts") + Composed(kList, "A", 3) + Element(kQuad, "a1") + Element(kQuad, "a2") +
                              Element(1, "title") + Element(kQuad, "a3") + Element(kQuad, "w1") +
                              Composed(kList, "B", 2) + Element(kQuad, "b1") + Composed(kList, "C", 1) +
                              Element(kQuad, "c1") + Element(kQuad, "w2"));
    uInterface::Window3D* window = Load("counts");
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* element;
        const char* parent;
    };
    // Three inside A (type 1 not counted), the fourth in the window; C closes B with it.
    for (const Case& c : {Case{"a1", "A"}, Case{"a2", "A"}, Case{"a3", "A"}, Case{"w1", "counts"}, Case{"b1", "B"},
                          Case{"C", "B"}, Case{"c1", "C"}, Case{"w2", "counts"}, Case{"A", "counts"}}) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(ParentName(window->FindComponent(c.element)), c.parent);
    }
    EXPECT_EQ(window->FindComponent("title"), nullptr);
    // The cursor shows the load.
    EXPECT_EQ(services.cursors, (std::vector<int>{46, 45}));
    EXPECT_NE(window->GetEventFunctor(UI_EVENT_LEFT_DOWN), nullptr);
    EXPECT_NE(window->GetEventFunctor(UI_EVENT_LEFT_UP), nullptr);
}

// Seven elements carry the same id 77, but text, tbox and quad end with an empty list. That
// differs from an element that keeps tool-tips and was given none: noTip holds one entry, -1.
TEST_F(WindowFileTest, ToolTipsOnlyOnTheElementsThatKeepThem) {
    const std::string tip = "tooltipId=\"77\"";
    WriteWindow("tips", Window("tips") + Composed(kList, "list", 0, tip) + Element(4, "check", tip) +
                            Element(5, "image", tip) + Element(6, "text", tip) + Element(12, "tbox", tip) +
                            Element(17, "quad", tip) + Element(30, "video", tip) + Element(5, "noTip"));
    uInterface::Window3D* window = Load("tips");
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* element;
        std::vector<std::int32_t> ids;
    };
    for (const Case& c : {Case{"list", {77}}, Case{"check", {77}}, Case{"image", {77}}, Case{"text", {}},
                          Case{"tbox", {}}, Case{"quad", {}}, Case{"video", {77}}, Case{"noTip", {-1}}}) {
        SCOPED_TRACE(c.element);
        uInterface::Component* widget = window->FindComponent(c.element);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->GetToolTipIds(), c.ids);
    }
}

// The files name their marks with nation 0, and loading turns the _0 into _3 for the fixture's
// player. The new name is also the component's name, so a lookup by the name in the file finds
// nothing.
TEST_F(WindowFileTest, NationalMarksTakeThePlayersNation) {
    WriteWindow("marks", Window("marks") + Element(5, "sello_0.dds") + Element(5, "MarcaAgua_0.dds"));
    uInterface::Window3D* window = Load("marks");
    ASSERT_NE(window, nullptr);
    for (const char* mark : {"sello_3.dds", "MarcaAgua_3.dds"}) {
        auto* image = dynamic_cast<uInterface::Imagen3D*>(window->FindComponent(mark));
        ASSERT_NE(image, nullptr) << mark;
        EXPECT_FALSE(image->AcceptsMouse());
    }
    EXPECT_EQ(window->FindComponent("sello_0.dds"), nullptr);
}

// The container in the first file asks for 5 children and gets 1, leaving 4 places open at the end
// of the file. If that count lived on into the next load, x would land in unfinished instead of in
// next. The element early stands before its file's window element and so has no window to join.
TEST_F(WindowFileTest, ElementsOutsideAWindowAreIgnoredAndEachFileStartsAfresh) {
    // A file that leaves its container open does not capture the next file's elements.
    WriteWindow("open", Window("open") + Composed(kList, "unfinished", 5) + Element(kQuad, "inside"));
    WriteWindow("next", Element(kQuad, "early") + Window("next") + Element(kQuad, "x"));
    Load("open");
    uInterface::Window3D* next = Load("next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(ParentName(next->FindComponent("x")), "next");
    EXPECT_EQ(next->FindComponent("early"), nullptr);
    EXPECT_EQ(ui->FindWindow("open")->FindComponent("x"), nullptr);
    // A missing file registers nothing and marks nothing.
    ui->LoadWindow("missing");
    EXPECT_EQ(ui->FindWindow("missing"), nullptr);
    EXPECT_EQ(ui->GetLastFileWindow(), nullptr);
    // A name too long for a path is refused.
    ui->LoadWindow(std::string(300, 'w'));
    // The two entries are open and next; neither the missing file nor the 300-character name added
    // one.
    EXPECT_EQ(ui->GetRegistry().size(), 2u);
}

// A reload has to keep the window's slot in the registry while dropping each reference to the old
// object: its stack entry and the keyboard focus on one of its components. Window two, active at
// the time, must stay active and keep slot 1.
TEST_F(WindowFileTest, ReadingAFileAgainReplacesTheWindowInPlace) {
    WriteWindow("one", Window("one") + Element(kQuad, "old"));
    WriteWindow("two", Window("two"));
    Load("one");
    Load("two");
    ASSERT_TRUE(ui->VisualizeWindow("one", false));
    ASSERT_TRUE(ui->VisualizeWindow("two", true));
    ASSERT_EQ(ui->GetWindowStack().size(), 1u);
    // Puts the focus on a component that the reload will destroy, so the focus check at the end
    // has something to detect.
    ui->SetKeyboardFocus(ui->FindWindow("one")->FindComponent("old"));

    WriteWindow("one", Window("one") + Element(kQuad, "new"));
    uInterface::Window3D* again = Load("one");
    ASSERT_EQ(ui->GetRegistry().size(), 2u);
    // Compares addresses, not names: slot 0 must own the very window that the lookup returned
    // after the reload.
    EXPECT_EQ(ui->GetRegistry()[0].get(), again);
    EXPECT_EQ(std::string(ui->GetRegistry()[1]->GetName()), "two");
    EXPECT_NE(again->FindComponent("new"), nullptr);
    EXPECT_EQ(again->FindComponent("old"), nullptr);
    // Nothing points into the window that went.
    EXPECT_TRUE(ui->GetWindowStack().empty());
    EXPECT_EQ(ui->GetKeyboardFocus(), nullptr);
    EXPECT_EQ(ui->GetActiveWindow(), "two");
}

// No widget is made for code 99, yet its count still applies: the 2 elements after it are consumed
// and dropped, and the third goes to the window. Ignoring the count as well would put lost1 and
// lost2 in the window.
TEST_F(WindowFileTest, AContainerOfAnUnknownCodeDropsItsChildren) {
    WriteWindow("unknown", Window("unknown") + Composed(99, "nothing", 2) + Element(kQuad, "lost1") +
                               Element(kQuad, "lost2") + Element(kQuad, "kept"));
    uInterface::Window3D* window = Load("unknown");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->FindComponent("lost1"), nullptr);
    EXPECT_EQ(window->FindComponent("lost2"), nullptr);
    EXPECT_EQ(ParentName(window->FindComponent("kept")), "unknown");
}

// In a German or French locale the C library expects a decimal comma, so a locale-dependent parser
// would stop at the point and read 2.5 as 2. The file is loaded while such a locale is set, to
// show that the reader does not depend on it.
TEST_F(WindowFileTest, NumbersReadTheSameInEveryLocale) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because later setlocale calls may overwrite the text behind the
    // returned pointer.
    const std::string saved = before ? before : "C";
    // Takes the first of the two locales that is installed. With neither, the test still runs in
    // the current locale, and the failure message says which case it was.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    WriteWindow("locale", Window("locale") +
                              "<component_data type=\"17\" name=\"q\" sizeX=\"2.5\" sizeY=\"0.75\"/>\n"
                              "<component_data type=\"17\" name=\"bad\" sizeX=\"abc\" sizeY=\" 1.5x\"/>\n");
    uInterface::Window3D* window = Load("locale");
    // Restored before the first assertion, because a failing ASSERT leaves the test at once and
    // the locale is shared by the whole process.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_NE(window, nullptr);
    auto* quad = dynamic_cast<uInterface::FillQuad*>(window->FindComponent("q"));
    auto* bad = dynamic_cast<uInterface::FillQuad*>(window->FindComponent("bad"));
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(bad, nullptr);
    EXPECT_FLOAT_EQ(quad->GetScale().x, 2.5f) << (comma ? "comma locale" : "C locale only");
    EXPECT_FLOAT_EQ(quad->GetScale().y, 0.75f);
    // A malformed number reads as its prefix: none, or "1.5".
    EXPECT_FLOAT_EQ(bad->GetScale().x, 0.0f);
    EXPECT_FLOAT_EQ(bad->GetScale().y, 1.5f);
}

// A window may come without a close button, and such a window is passed over. Where there is one,
// releasing it calls the manager itself, while pressing it goes through the manager's functions
// object, so the two functors have different types and targets.
TEST_F(WindowFileTest, CloseButtonsAnswerThroughTheManager) {
    for (const char* name : {"Economy", "AttackResolution", "BattleStatistics", "plain"}) {
        WriteWindow(name, Window(name));
        uInterface::Window3D* window = Load(name);
        ASSERT_NE(window, nullptr);
        auto* button = window->GetCloseButton();
        if (!button) continue;
        auto* release = dynamic_cast<TSpecificVoidFunctor<MANInterfaceManager>*>(button->GetEventFunctor(UI_EVENT_LEFT_UP));
        auto* press = dynamic_cast<TInterfaceFunctor*>(button->GetEventFunctor(UI_EVENT_LEFT_DOWN));
        ASSERT_NE(release, nullptr) << name;
        ASSERT_NE(press, nullptr) << name;
        EXPECT_EQ(release->GetObject(), ui);
        EXPECT_EQ(press->GetObject(), &ui->GetFunctions());
    }
}

}  // namespace
