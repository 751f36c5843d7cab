// The text table holds every text the direct-connection entry, clients and quick host show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "TestSupport.h"

namespace multiplayertextstest {

TEST(MultiplayerTexts, EveryTextOfTheEntryTheClientsAndTheQuickHostIsInTheTable) {
    const std::string table =
        testsupport::ReadFile(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / "Textos.txt");
    ASSERT_FALSE(table.empty());
    CTexto texts;
    texts.LoadBuffer(table.data(), table.size(), "Textos.txt");
    std::vector<int> ids = {11510, 11512, 11523, 11527, 11528, 11529, 11539, 11540, 11541, 11542, 11543,
                            11550, 11551, 11554, 11564, 11566, 11567, 11568, 11579, 11650, 11659, 11705, 21708};
    // The loops include both ends: this one adds the five place names, 11651 to 11655.
    for (int id = 11651; id <= 11655; ++id) ids.push_back(id);
    for (int id = 11670; id <= 11675; ++id) ids.push_back(id);
    for (int id = 11695; id <= 11699; ++id) ids.push_back(id);
    for (int id = 11814; id <= 11820; ++id) ids.push_back(id);
    for (int id = 13000; id <= 13005; ++id) ids.push_back(id);
    for (int id : ids) {
        const char* text = texts.Find(id);
        // Stops the test on a missing id, because building a std::string from a null pointer below
        // is undefined.
        ASSERT_NE(text, nullptr) << id;
        // Requires at least two characters, so an empty entry or a lone letter does not count as a
        // text.
        EXPECT_GT(std::string(text).size(), 1u) << id;
    }
    // The quick host fills in two nation names, one for each side, so the sentence must offer
    // exactly two places.
    EXPECT_EQ(CTexto::CountPlaceholders(texts.Find(11659)), 2);
    EXPECT_STREQ(texts.Find(11527), "LAN Game");
}

}  // namespace multiplayertextstest
