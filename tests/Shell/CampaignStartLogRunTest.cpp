// The built game on the game folder the build made, started and taken into the campaign: every
// file the start-up and the campaign's start read is where they read it, so the log names no
// missing file, no pack is asked for the wrong format and the run counts no error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::vector<std::string> LinesWith(const std::string& log, const std::vector<std::string>& texts) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        for (const std::string& text : texts) {
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
                break;
            }
        }
        start = end + 1;
    }
    return found;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(CampaignStartLogRunTest, StartUpAndACampaignStartReadEveryFileFromWhereItLies) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "0"}}));
    EXPECT_EQ(RunScripted({"campaign", "quit"}), 0);
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_NE(log.find("INICIALIZANDO GLOBO"), std::string::npos) << log;
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    // A file missing from its pack, missing loose, or a model that did not load.
    const std::vector<std::string> missing = {"not found", "Not found", "no encontrado", "No se encontro",
                                              "Error Loading File", "Data pack missing"};
    EXPECT_EQ(Joined(LinesWith(log, missing)), "");
    // A Dat pack is read as one: the zip reader is never asked about it.
    EXPECT_EQ(Joined(LinesWith(log, {"Zip:", "Dat:"})), "");
    const std::string output = testsupport::ReadFile("stdout.txt") + testsupport::ReadFile("stderr.txt");
    EXPECT_NE(output.find("Error count: 0\n"), std::string::npos) << output;
}

}  // namespace
