// When the built program reads the last key preset: each time a mode starts (the control's reset),
// the menus' included, whose main menu resets the control once as it is built; and it never writes
// it unasked.
#include <gtest/gtest.h>

#include <string>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(PresetRunTest, TheLastPresetIsReadOnceWhenAModeStarts) {
    // A file the reader refuses says in the log that it was read.
    const std::string refused = "not a preset file";
    const struct {
        const char* mode;
        int reads;
    } cases[] = {{"2", 1}, {"1", 1}, {"0", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        testsupport::ScopedTempDir dir;
        CopyGameData();
        std::filesystem::create_directories("MainMenu");
        testsupport::WriteFile("MainMenu/lastPreset.bin", refused);
        testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "1500"}, {"INTERFACE_MODE", c.mode}}));
        EXPECT_EQ(RunGame(), 0);
        const std::string log = testsupport::ReadFile("AppLog.txt");
        EXPECT_EQ(Count(log, "CActionInputList::LoadPreset : \"MainMenu\\lastPreset.bin\" not read"), c.reads) << log;
        EXPECT_EQ(testsupport::ReadFile("MainMenu/lastPreset.bin"), refused);
        EXPECT_FALSE(std::filesystem::exists("KeyboardPresets"));
    }
}

}  // namespace
