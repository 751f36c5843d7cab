// zrhab-windowgen run as the build runs it: the shipped recipes make every window the game opens,
// the same bytes every run, files the game's XML reader takes with every child count met; a
// window that lacks an element the game looks up fails the check and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Comun/XMLParser.h"
#include "Manager/Interface/WindowElementNames.h"
#include "TestSupport.h"
#include "tests/Tools/ToolRunner.h"
#include "tools/WindowGen/WindowCheck.h"

namespace fs = std::filesystem;

namespace {

const fs::path kWindowRecipes = fs::path(ZRHAB_SOURCE_DIR) / "data/Recipes/Windows";

tooltest::T_ToolResult WindowGenTool(const std::vector<std::string>& args) {
    return tooltest::RunToolProgram(ZRHAB_WINDOWGEN, args);
}

// The temporary stream closes at the end of the statement, so the text is complete on disk before
// the tool is started. A bare name such as one.txt has no parent path and skips the folder step.
// Binary mode keeps line ends as given.
void WindowGenWrite(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Replays the child-count step of the campaign's window reader over the game's own XML reader:
// every element must land in an open container.
class WindowGenReplay : public CXMLParser {
public:
    // The stack holds how many children each open container still awaits, innermost on top. An
    // outer container of 2 with a text and an inner container of 2 goes 1000,2 then 1000,1 then
    // 1000,1,2; the inner's first text gives 1000,1,1 and its second closes both, leaving 999.
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) override {
        const std::string element = name;
        if (element == "window_data") {
            ++windows;
            window = attributes.GetString("name", "-1");
            // The window declares no child count, so a large number stands in for it and keeps the
            // bottom entry open while elements arrive. A window whose direct children used up all
            // 1000 would be counted as an orphan below.
            stack.push_back(1000);
            return;
        }
        if (element != "composed_data" && element != "component_data") return;
        if (stack.empty()) {
            ++orphans;
            return;
        }
        // Names are gathered before the skip below, so a skipped component still counts as present
        // in the name lookup. An element without a name is entered as "-1".
        names.insert(attributes.GetString("name", "-1"));
        const int type = attributes.GetInt("type", -1);
        if (element == "component_data" && type == 1) return;
        // A container with no count, or a count of 0, is handled as a leaf: it uses up one place
        // in its parent and opens nothing.
        const int children = element == "composed_data" ? attributes.GetInt("numComponents", -1) : 0;
        if (children > 0) {
            // The parent is not charged here. It loses one place when this container's last child
            // arrives and the loop below pops the entry.
            stack.push_back(children);
            return;
        }
        // One leaf can finish several nested containers at once, so the loop climbs outwards until
        // it meets one that still awaits a child.
        while (!stack.empty()) {
            if (--stack.back() >= 1) break;
            stack.pop_back();
        }
        if (stack.empty()) ++orphans;
    }
    int windows = 0;
    int orphans = 0;
    std::string window;
    std::set<std::string> names;
    std::vector<int> stack;
};

}  // namespace

TEST(WindowGenTool, TheShippedRecipesMakeEveryWindowTheGameOpens) {
    testsupport::ScopedTempDir dir;
    const auto first = WindowGenTool({"--check", "a", kWindowRecipes.string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto second = WindowGenTool({"--check", "b", kWindowRecipes.string()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    int files = 0;
    for (const auto& entry : fs::directory_iterator("a/Tables/Windows")) {
        ++files;
        const std::string name = entry.path().filename().string();
        const std::string bytes = testsupport::ReadFile(entry.path());
        EXPECT_EQ(bytes, testsupport::ReadFile(fs::path("b/Tables/Windows") / name)) << name;
        WindowGenReplay replay;
        ASSERT_TRUE(replay.ParseBuffer(bytes.data(), bytes.size(), name.c_str(), 0)) << name;
        EXPECT_EQ(replay.windows, 1) << name;
        EXPECT_EQ(replay.orphans, 0) << name;
        // One entry left means that just the window's own entry is still open. A container that
        // declares 3 children and gets 2 would stay on the stack and make the size 2.
        EXPECT_EQ(replay.stack.size(), 1u) << name << ": a container is left short";
        EXPECT_EQ(replay.window + ".xml", name);
        // A window without an entry in the name table gives a null pointer here and has no element
        // names to meet; its child counts are checked all the same.
        if (const auto* entryNames = windowelements::FindWindowElementNames(replay.window)) {
            for (const std::string_view element : entryNames->elements) {
                EXPECT_TRUE(replay.names.count(std::string(element))) << name << " lacks " << element;
            }
        }
    }
    // The loop above starts from the files that were made, so it cannot notice an absent one. This
    // one starts from the table, and the recipes may make more windows than the table names.
    for (const auto& entry : windowelements::kWindowElementNames)
        EXPECT_TRUE(fs::exists(fs::path("a/Tables/Windows") / (std::string(entry.window) + ".xml"))) << entry.window;
    EXPECT_GE(files, static_cast<int>(std::size(windowelements::kWindowElementNames)));
}

TEST(WindowGenTool, AWindowWithoutAnElementTheGameLooksUpFailsTheCheck) {
    testsupport::ScopedTempDir dir;
    // Every shipped recipe but the messages', which come back without the alert's text box.
    fs::create_directories("recipes");
    // The other recipes are copied unchanged so that the check finds the rest of the windows, and
    // the altered one is what makes it fail.
    for (const auto& entry : fs::directory_iterator(kWindowRecipes))
        if (entry.path().filename() != "Messages.txt")
            fs::copy_file(entry.path(), fs::path("recipes") / entry.path().filename());
    std::string messages = testsupport::ReadFile(kWindowRecipes / "Messages.txt");
    const std::string box = "window Warning size=20,12 title=14183\n  image textbox ";
    const auto at = messages.find(box);
    // The search text repeats the shipped recipe word for word, spaces included. If that recipe is
    // edited, the test stops here instead of calling replace with npos, which would throw.
    ASSERT_NE(at, std::string::npos);
    // Just the element's name changes, from textbox to picture; it stays an image, so the recipe
    // is still well formed and fails on the lookup alone.
    messages.replace(at, box.size(), "window Warning size=20,12 title=14183\n  image picture ");
    WindowGenWrite("recipes/Messages.txt", messages);

    const auto checked = WindowGenTool({"--check", "out", "recipes"});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_NE(checked.err.find("the window Warning (Messages.txt) lacks the element \"textbox\" the game looks up"),
              std::string::npos)
        << checked.err;
    // This has to come before the unchecked run, which writes to the same output folder.
    EXPECT_FALSE(fs::exists("out/Tables/Windows/Warning.xml"));
    // Without the check the same recipes still make their files.
    const auto unchecked = WindowGenTool({"out", "recipes"});
    EXPECT_EQ(unchecked.exitCode, 0) << unchecked.err;
    EXPECT_TRUE(fs::exists("out/Tables/Windows/Warning.xml"));
}

TEST(WindowGenTool, MissingWindowsAndTwiceMadeWindowsAreRefused) {
    testsupport::ScopedTempDir dir;
    WindowGenWrite("one.txt", "window Warning size=8,6\n  image textbox\n  button alert_ok\n");
    const auto partial = WindowGenTool({"--check", "out", "one.txt"});
    EXPECT_EQ(partial.exitCode, 1);
    EXPECT_NE(partial.err.find("no recipe makes the window Economy, which the game opens"), std::string::npos)
        << partial.err;
    // The recipe does make Warning, so the report must name the windows that are absent and leave
    // this one out.
    EXPECT_EQ(partial.err.find("no recipe makes the window Warning"), std::string::npos);
    WindowGenWrite("two.txt", "window Warning size=8,6\n");
    // No --check is given here: two recipes for one window are refused in a plain run too.
    const auto twice = WindowGenTool({"out", "one.txt", "two.txt"});
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_NE(twice.err.find("the window Warning is made by both one.txt and two.txt"), std::string::npos)
        << twice.err;
    const auto bad = WindowGenTool({"out", "one.txt", "missing.txt"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(WindowGenTool({"--bogus", "out", "one.txt"}).exitCode, 2);
    // None of the four runs may leave an output folder, not even the one where one.txt was good
    // and missing.txt could not be read.
    EXPECT_FALSE(fs::exists("out"));
}

TEST(WindowGenTool, TheReadBackFindsBrokenFiles) {
    const struct {
        const char* xml;
        const char* problem;
    } cases[] = {
        {"<component_data type=\"6\"/><window_data name=\"W\"/>", "component_data before window_data"},
        {"<window_data name=\"W\"/><composed_data type=\"38\" numComponents=\"2\"/><component_data type=\"6\"/>",
         "a container's elements are missing at the end of the file"},
        {"<window_data name=\"W\"/><window_data name=\"V\"/>", "a second window_data"},
        {"<composed_data type=\"38\"", "a tag is not closed"},
        {"", "no window_data"},
    };
    for (const auto& c : cases) {
        windowgen::WindowFileSummary summary;
        std::vector<std::string> problems;
        EXPECT_FALSE(windowgen::ReadWindowFile(c.xml, &summary, &problems)) << c.xml;
        ASSERT_FALSE(problems.empty()) << c.xml;
        // The first problem is the one compared, so a reader that goes on and reports more still
        // passes.
        EXPECT_EQ(problems.front(), c.problem) << c.xml;
    }
    // A skipped element between a container's children uses up none of its count.
    windowgen::WindowFileSummary summary;
    std::vector<std::string> problems;
    EXPECT_TRUE(windowgen::ReadWindowFile("<window_data name=\"W\"/><composed_data type=\"38\" numComponents=\"1\"/>"
                                          "<component_data type=\"1\"/><component_data type=\"6\" name=\"t\"/>",
                                          &summary, &problems));
    // The container and the skipped component have no name and are listed as empty strings, in
    // file order. The replay class above enters "-1" for such elements instead.
    EXPECT_EQ(summary.elementNames, (std::vector<std::string>{"", "", "t"}));
}

TEST(WindowGenTool, TheCommandLineFollowsTheToolsHabits) {
    testsupport::ScopedTempDir dir;
    const auto help = WindowGenTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: zrhab-windowgen"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const struct {
        std::vector<std::string> args;
        // Exit code 2 stands for a command line that cannot be used, 1 for a usable one whose
        // recipe cannot be read.
        int exitCode;
    } cases[] = {{{}, 2}, {{"out"}, 2}, {{"--check"}, 2}, {{"-x", "out", "r.txt"}, 2}, {{"out", "nothing.txt"}, 1}};
    for (const auto& c : cases) {
        const auto r = WindowGenTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << (c.args.empty() ? "" : c.args[0]);
        // A failing run keeps standard output empty, while --help writes there and leaves the
        // error stream empty.
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists("out"));
}
