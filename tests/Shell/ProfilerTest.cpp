/*
 * Checks the text of a profile report, where its lines go on the screen, and that profiling leaves
 * the log's normal count alone. The screen handler takes BeginOutput, one Output per row and then
 * EndOutput, and passes each finished line to a drawing callback, which here stores it for
 * inspection.
 */
#include "Services/Profiler.h"

#include <gtest/gtest.h>

#include <vector>

#include "Services/Log.h"
#include "TestSupport.h"

namespace {

TEST(ProfilerTest, RowLayoutPadsNumbersAndIndentsByDepth) {
    // Times are padded to three whole digits and calls to at least three, so 1234 just widens its
    // column; each level of depth adds one blank before the name.
    EXPECT_EQ(FormatProfileRow(12.5f, 3.25f, 7, "General render", 0), "  012.500   003.250   007   General render  ");
    EXPECT_EQ(FormatProfileRow(100.0f, 0.0f, 1234, "RTS Control", 2), "  100.000   000.000   1234     RTS Control  ");
}

TEST(ProfilerTest, ScreenHandlerDrawsHeaderRowsAndFooterDownTheScreen) {
    struct Line {
        float x, y;
        std::uint32_t colour;
        std::string text;
    };
    std::vector<Line> lines;
    CScreenProfileOutputHandler handler(10.0f, 20.0f, 15.0f, 0x00FF00u,
                                        [&](float x, float y, std::uint32_t c, const std::string& t) {
                                            lines.push_back({x, y, c, t});
                                        });
    handler.BeginOutput();
    handler.Output(50.0f, 25.0f, 3, "Main loop", 1);
    handler.EndOutput();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "------ Profiling system results ------");
    // The position moves down before drawing: 20 + 15 = 35 for the first line, 20 + 4 * 15 = 80
    // for the fourth.
    EXPECT_FLOAT_EQ(lines[0].y, 35.0f);
    EXPECT_EQ(lines[3].text, "  050.000   025.000   003    Main loop  ");
    EXPECT_FLOAT_EQ(lines[3].y, 80.0f);
    EXPECT_EQ(lines[4].text, "--------------------------------------");
    // The colour was given without alpha; the handler makes it opaque.
    EXPECT_EQ(lines[4].colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(handler.GetCurrentY(), 110.0f);
}

TEST(ProfilerTest, ScopesAndTheReportAtExitLeaveNoTrace) {
    testsupport::ScopedTempDir dir;
    C_Log* log = C_Log::GetInstancePtr();
    const int normalBefore = log->GetNormalCount();
    for (int i = 0; i < 10000; ++i) CProfileScope scope("Control de Sonido");
    CProfileLogHandler handler;
    ReportProfile(&handler);
    EXPECT_EQ(log->GetNormalCount(), normalBefore);
}

}  // namespace
