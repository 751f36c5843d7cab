// The font manager removes its files with the paths it found them at, not by resolving game paths
// again: at process exit the loose-file cache and the font system may already be gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Comun/LoosePath.h"
#include "Engine/Render/FontManager.h"
#include "LogCapture.h"
#include "Platform/Text/FontFace.h"
#include "PlatformText/FontFiles.h"

namespace {

class FontManagerExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fonttest::HaveTahoma()) GTEST_SKIP() << "the Tahoma-compatible font is not installed";
        std::filesystem::create_directories(log.Dir() / "Fonts");
        testsupport::WriteFile(log.Dir() / "Fonts" / "exit_face.ttf", fonttest::RenamedTahoma("Fmgrtx"));
        ClearLoosePathCache();
    }
    testsupport::LogCapture log;  // its folder is the working directory
};

TEST_F(FontManagerExitTest, RemovalNeedsNoGamePathAnyMore) {
    {
        CFontManager manager;
        manager.Install("Fonts\\");
        ASSERT_TRUE(Platform::HasFontFamily("Fmgrtx"));
        // The folder moves away and the cache forgets it: "Fonts\" resolves to nothing now.
        std::filesystem::rename(log.Dir() / "Fonts", log.Dir() / "Moved");
        ClearLoosePathCache();
    }
    EXPECT_FALSE(Platform::HasFontFamily("Fmgrtx"));
}

TEST_F(FontManagerExitTest, TheProcessWideManagerEndsCleanlyAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CFontManager::GetInstancePtr()->Install("Fonts\\");
            if (!Platform::HasFontFamily("Fmgrtx")) std::_Exit(3);
            std::exit(0);  // statics are destroyed: the font system before the manager
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
