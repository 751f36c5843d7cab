// The start-up fonts: the faces of the game's font folder for the whole process and the font
// resource of the data folder for the time of the start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Comun/LoosePath.h"
#include "Engine/Render/FontManager.h"
#include "LogCapture.h"
#include "Platform/Text/FontFace.h"
#include "PlatformText/FontFiles.h"
#include "Shell/GlobalInit.h"
#include "TestSupport.h"

namespace {

TEST(StartupFontsTest, TheFontFolderFacesAreRegisteredForTheProcess) {
    if (!fonttest::HaveTahoma()) GTEST_SKIP() << "no test font";
    testsupport::ScopedTempDir dir;
    ClearLoosePathCache();
    std::filesystem::create_directory("Fonts");
    testsupport::WriteFile("Fonts/Face.ttf", fonttest::RenamedTahoma("Zrfntq"));
    ASSERT_FALSE(Platform::HasFontFamily("Zrfntq"));
    InstallGameFonts();
    const auto& names = CFontManager::GetInstancePtr()->GetFamilyNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Zrfntq"), names.end());
    EXPECT_TRUE(Platform::HasFontFamily("Zrfntq"));
    EXPECT_EQ(CFontManager::GetInstancePtr()->GetFolder(), "Fonts\\");
}

TEST(StartupFontsTest, TheDataFontResourceLastsUntilItIsRemoved) {
    if (!fonttest::HaveTahoma()) GTEST_SKIP() << "no test font";
    testsupport::LogCapture log;  // its folder is the game folder
    ClearLoosePathCache();
    std::filesystem::create_directory("data_files");
    testsupport::WriteFile("data_files/common_data2.dat", fonttest::RenamedTahoma("Zrdatq"));
    EXPECT_TRUE(AddStartupFontResource());
    EXPECT_TRUE(Platform::HasFontFamily("Zrdatq"));
    RemoveStartupFontResource();
    EXPECT_FALSE(Platform::HasFontFamily("Zrdatq"));
    RemoveStartupFontResource();  // a second removal does nothing
    EXPECT_EQ(log.Count("Font resource"), 0u) << log.Text();
}

TEST(StartupFontsTest, AMissingOrBrokenFontResourceIsLoggedAndStartUpGoesOn) {
    const struct {
        const char* content;  // null: no file
    } cases[] = {{nullptr}, {"not a font at all"}};
    for (const auto& c : cases) {
        testsupport::LogCapture log;  // its folder is the game folder
        ClearLoosePathCache();
        std::filesystem::create_directory("data_files");
        if (c.content) testsupport::WriteFile("data_files/common_data2.dat", c.content);
        EXPECT_FALSE(AddStartupFontResource());
        EXPECT_EQ(log.Count("CommonGlobalInit : Font resource data_files\\common_data2.dat not available"), 1u)
            << log.Text();
        RemoveStartupFontResource();  // nothing was added: nothing to remove
    }
}

}  // namespace
