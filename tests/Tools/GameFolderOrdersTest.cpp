// The battle orders' data in the game folder the build made: the order table with an entry for
// each of the 41 orders that have an order object, with readable keys, every order button in its three looks in both interface folders, and the
// voices the orders answer with.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "GameFileSupport.h"

namespace {

TEST(GameFolderOrders, TableNamesEachOrderOnceWithReadableKeys) {
    const std::string table = tooltest::GameFile("Tables/RTS Interface/RTSInterfaceActions.xml", "tables.dat");
    ASSERT_FALSE(table.empty());
    std::set<std::string> ids;
    const std::regex entry(R"re(<RTSInterfaceAction Id="([A-Z_]+)"([^>]*)/>)re");
    const std::regex key(R"re(\bkey="([^"]*)")re");
    const std::regex named("^([A-Z0-9]|INICIO|INSERT|REPAG|AVPAG|SUPR|END|CONTROL|ALT|ALTGR)$");
    int entries = 0;
    for (std::sregex_iterator it(table.begin(), table.end(), entry), end; it != end; ++it, ++entries) {
        EXPECT_TRUE(ids.insert((*it)[1]).second) << (*it)[1] << " twice";
        const std::string attributes = (*it)[2];
        std::smatch k;
        if (std::regex_search(attributes, k, key)) {
            EXPECT_TRUE(std::regex_match(k[1].str(), named)) << k[1];
        }
    }
    // Take cover and cover area have a name but no order object: an entry would only be logged.
    EXPECT_EQ(entries, 41);
    EXPECT_EQ(ids.count("RTSI_ACTION_TAKE_COVER"), 0u);
    EXPECT_EQ(ids.count("RTSI_ACTION_COVER_AREA"), 0u);
    EXPECT_NE(table.find("<GeneralProperties variableActionsStartPos=\"10\""), std::string::npos);
}

TEST(GameFolderOrders, EveryButtonHasItsThreeLooks) {
    for (int id = 0; id <= 44; ++id)
        for (const char* look : {"", "_disabled", "_pushed"}) {
            char name[40];
            std::snprintf(name, sizeof name, "iaction_%02d%s.dds", id, look);
            const std::string path = std::string("RTS/Textures/Interface/Screen Interface/") + name;
            EXPECT_GT(tooltest::GameFile(path.c_str(), "tex_interface.dat").size(), 128u) << name;
            const std::string low = std::string("RTS/Textures/Interface/Screen Interface_Low/") + name;
            EXPECT_GT(tooltest::GameFile(low.c_str(), "tex_interface.dat").size(), 128u) << name;
        }
    EXPECT_FALSE(tooltest::GameFile("RTS/Textures/Interface/Screen Interface/Boton_No_Action.dds", "tex_interface.dat").empty());
}

TEST(GameFolderOrders, OrderVoicesAreThere) {
    namespace fs = std::filesystem;
    const fs::path fx = fs::path(ZRHAB_BINARY_DIR) / "game" / "Sounds/Fx";
    for (int id : {490, 491, 492, 493, 500, 507, 546, 549, 550, 551, 558, 600, 603, 607, 619, 704, 707, 710, 711, 760, 768,
                   772, 776, 790, 795}) {
        char name[16];
        std::snprintf(name, sizeof name, "snd%03d.wav", id);
        EXPECT_TRUE(fs::exists(fx / name)) << name;
    }
}

}  // namespace
