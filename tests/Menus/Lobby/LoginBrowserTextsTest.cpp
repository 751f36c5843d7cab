// The text table holds every text the Login screen and the game browser show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "TestSupport.h"

namespace loginbrowsertextstest {

// Loads the shipped text table from the source tree and looks up each id, given singly or as an
// inclusive range.
TEST(LoginBrowserTexts, EveryTextOfTheLoginScreenAndTheBrowserIsInTheTable) {
    const std::string table =
        testsupport::ReadFile(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / "Textos.txt");
    ASSERT_FALSE(table.empty());
    CTexto texts;
    texts.LoadBuffer(table.data(), table.size(), "Textos.txt");
    std::vector<int> ids = {11510, 11511, 11523, 11554, 11558, 11559, 11687, 20001, 20002, 20003, 20005, 20006,
                            20007, 20032, 20042, 20050, 20051, 21786, 21787, 21788};
    for (int id = 20080; id <= 20086; ++id) ids.push_back(id);
    for (int id = 20100; id <= 20110; ++id) ids.push_back(id);
    for (int id = 20120; id <= 20130; ++id) ids.push_back(id);
    for (int id = 21775; id <= 21783; ++id) ids.push_back(id);
    for (int id : ids) {
        const char* text = texts.Find(id);
        // Ends the test at the first missing id, since building a string from null below would be
        // undefined.
        ASSERT_NE(text, nullptr) << id;
        // A text of one character fails too, but the remaining ids are still checked.
        EXPECT_GT(std::string(text).size(), 1u) << id;
    }
}

}  // namespace loginbrowsertextstest
