// The shipped text tables read whole: every line is a comment, a blank or one text, and no id is
// given twice (a second line would silently win over the first and show another meaning).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

struct Table {
    const char* file;
    std::size_t atLeast;  // a cut-short table would also be "unique"
};

TEST(TextTableIds, EveryIdOfTheShippedTablesIsGivenOnce) {
    const std::regex text(R"(^TXT(\d+) = "[^"]*"\s*$)");
    for (const Table& table : {Table{"Textos.txt", 3000}, Table{"TextosVisores.txt", 400}}) {
        SCOPED_TRACE(table.file);
        std::ifstream in(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / table.file);
        ASSERT_TRUE(in.is_open());
        std::map<int, int> firstLine;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line.rfind("//", 0) == 0) continue;
            std::smatch match;
            ASSERT_TRUE(std::regex_match(line, match, text)) << "line " << number << ": " << line;
            const int id = std::stoi(match[1]);
            const auto [at, fresh] = firstLine.emplace(id, number);
            EXPECT_TRUE(fresh) << "TXT" << id << " on line " << number << " and line " << at->second;
        }
        EXPECT_GE(firstLine.size(), table.atLeast);
    }
}

}  // namespace
