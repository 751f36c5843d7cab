// The built game played by a scripted player in a scratch game folder: from the main menu into a
// battle or the campaign, and back out of them with Esc.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& text : lines) {
        const std::size_t found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << log;
        at = found + text.size();
    }
}

// A run in the shipped configuration with the first layer given; the script's own time-outs end
// a run that goes wrong, the execution time is only a backstop.
// map: the battle map (ID_MAPA) when not empty.
std::string Play(const std::string& interfaceMode, const std::vector<std::string>& steps, int* code,
                 const std::string& map = "") {
    CopyGameData();
    std::vector<std::pair<std::string, std::string>> keys = {{"EXECUTION_TIME", "600000"},
                                                              {"INTERFACE_MODE", interfaceMode}};
    if (!map.empty()) keys.push_back({"ID_MAPA", map});
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith(keys));
    *code = RunScripted(steps);
    return testsupport::ReadFile("AppLog.txt");
}

// Nothing the shell reports about textures left alive, neither in the log nor on the terminal.
void ExpectNoTextureReport(const std::string& log) {
    EXPECT_EQ(log.find("remaining textures"), std::string::npos) << log;
    for (const char* output : {"stdout.txt", "stderr.txt"})
        EXPECT_EQ(testsupport::ReadFile(output).find("RemainingTexture"), std::string::npos) << output;
}

// The pixels of a screenshot the game saved with F12.
std::vector<std::uint8_t> Screenshot(const char* name) {
    const std::string bytes = testsupport::ReadFile(name);
    Platform::ImageData image;
    if (bytes.empty() || Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image) != Platform::ImageResult::Ok)
        return {};
    return image.levels.empty() ? std::vector<std::uint8_t>{} : image.levels[0].bytes;
}

// Bytes with some colour in them (every alpha byte is opaque, so leave it out).
std::size_t LitBytes(const std::vector<std::uint8_t>& bgra) {
    std::size_t lit = 0;
    for (std::size_t i = 0; i < bgra.size(); ++i)
        if (i % 4 != 3 && bgra[i] > 0x40) ++lit;
    return lit;
}

TEST(ScriptedRunTest, AGameStartedFromTheMainMenuLeavesTheMenusOnceAndShowsItsOwnFrames) {
    const struct {
        const char* key;
        const char* state;
        const char* init;
        const char* release;
    } cases[] = {
        {"start:battle", "battle", "RTSGlobalInit : Starting game", "MainLoop : Releasing battle mode"},
        {"start:campaign", "campaign", "MANGlobalInit : Starting game", "MainLoop : Releasing campaign mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        testsupport::ScopedTempDir dir;
        int code = -1;
        const std::string log = Play("2", {"menus", "key:F12", c.key, c.state, "key:F12", "quit"}, &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
        ExpectInOrder(log, {"ScriptedPlayer : in menus", "CGameStateMenu::OnExit : for each", c.init,
                            std::string("ScriptedPlayer : in ") + c.state, "ScriptedPlayer : quit",
                            "MainLoop : Main loop finished", c.release, "WinMain : Releasing game states"});
        EXPECT_EQ(Count(log, "CGameStateMenu::OnExit : for each"), 1u) << "the menus are released once";
        EXPECT_EQ(Count(log, c.init), 1u) << "the game is entered once";
        ExpectNoTextureReport(log);
        // F12 in the game saves the game's own frame, not the main menu's.
        const std::vector<std::uint8_t> menu = Screenshot("zrhab_screenshot_shot000.bmp");
        const std::vector<std::uint8_t> game = Screenshot("zrhab_screenshot_shot001.bmp");
        ASSERT_FALSE(menu.empty());
        ASSERT_EQ(game.size(), menu.size());
        EXPECT_GT(LitBytes(menu), 0u);
        EXPECT_GT(LitBytes(game), 0u) << "the game's frame is presented";
        EXPECT_NE(game, menu);
    }
}

TEST(ScriptedRunTest, EscLeavesTheEmptyBattleAndTheCampaignMenuLeavesTheCampaign) {
    const struct {
        const char* interfaceMode;
        std::vector<std::string> steps;
        std::vector<std::string> inOrder;
        std::size_t menuExits;  // the last at shut-down
    } cases[] = {
        {"2",
         {"menus", "start:battle", "battle", "key:Esc", "menus", "start:campaign", "campaign", "key:Esc", "menuexit", "menus",
          "quit"},
         {"ScriptedPlayer : in battle", "Tiempo total de carga del inicio del BackToMENUfromRTS: ",
          "ScriptedPlayer : in menus", "ScriptedPlayer : in campaign",
          "Tiempo total de carga del inicio del BackToMENUfromMAN: ", "ScriptedPlayer : in menus",
          "ScriptedPlayer : quit"},
         3},
        {"1",
         {"battle", "key:Esc", "menus", "quit"},
         {"ScriptedPlayer : in battle", "Tiempo total de carga del inicio del BackToMENUfromRTS: ",
          "ScriptedPlayer : in menus", "ScriptedPlayer : quit"},
         1},
        {"0",
         {"campaign", "key:Esc", "menuexit", "menus", "quit"},
         {"ScriptedPlayer : in campaign", "Tiempo total de carga del inicio del BackToMENUfromMAN: ",
          "ScriptedPlayer : in menus", "ScriptedPlayer : quit"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interfaceMode);
        testsupport::ScopedTempDir dir;
        // Only the packs: the campaign's loose textures (the menu window's frame among them) are
        // missing, and the window still opens, draws and closes.
        CopyGameData();
        int code = -1;
        // A map that is not shipped: the battle stays empty, and Esc leaves an empty battle.
        const std::string log = Play(c.interfaceMode, c.steps, &code, "999");
        EXPECT_EQ(code, 0);
        EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
        ExpectInOrder(log, c.inOrder);
        EXPECT_EQ(Count(log, "CGameStateMenu::OnExit : for each"), c.menuExits);
        // The transitions released the modes: nothing is left for the shut-down to release.
        EXPECT_EQ(log.find("MainLoop : Releasing battle mode"), std::string::npos);
        EXPECT_EQ(log.find("MainLoop : Releasing campaign mode"), std::string::npos);
        ExpectNoTextureReport(log);
    }
}

}  // namespace
