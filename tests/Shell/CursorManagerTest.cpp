// The cursor kinds: replacements while the battle loads or presents, the one "cannot do" cursor,
// the current kind left alone unless forced, files loaded once and the arrow for a file that cannot
// be read, frames stepped by the refresh, and the 47 cursors the game folder ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LogCapture.h"
#include "Platform/Win32/AniCursor.h"
#include "Platform/Win32/Win32.h"
#include "Shell/CursorManager.h"
#include "Services/GameTimer.h"
#include "TestSupport.h"

namespace {

// A small cursor file for every kind in the working folder; kind 3 has two frames of 1 jiffy.
void WriteCursorFiles() {
    for (int kind = 0; kind < CCursorManager::kKindCount; ++kind) {
        std::string path = CCursorManager::FileName(kind);
        for (char& c : path)
            if (c == '\\') c = '/';
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Platform::AniCursor cursor;
        const int frames = kind == 3 ? 2 : 1;
        for (int f = 0; f < frames; ++f)
            cursor.frames.push_back({2, 2, 0, 0, {0xFF000000u + static_cast<std::uint32_t>(kind), 0, 0, 0xFFFFFFFFu}});
        for (int f = 0; f < frames; ++f) cursor.sequence.push_back(static_cast<std::uint32_t>(f));
        cursor.defaultRate = 1;
        cursor.rates.assign(cursor.sequence.size(), 1);
        const auto bytes = Platform::WriteAniCursor(cursor);
        testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    }
}

class CursorManagerTest : public ::testing::Test {
protected:
    void SetUp() override { WriteCursorFiles(); }
    void TearDown() override { SetTimeContext(TIME_CONTEXT_MENUS); }
    testsupport::LogCapture m_log;  // also the working folder
};

TEST_F(CursorManagerTest, KindsAreReplacedByContextAndImpossibleActionsShowKind12) {
    const struct {
        int context, kind, shown;
    } cases[] = {
        {TIME_CONTEXT_BATTLE, 3, 3},      {TIME_CONTEXT_BATTLE, 14, 12},   {TIME_CONTEXT_BATTLE, 44, 12},
        {TIME_CONTEXT_BATTLE, 15, 15},    {TIME_CONTEXT_BATTLE, 45, 45},   {TIME_CONTEXT_BATTLE, -1, -1},
        {TIME_CONTEXT_LOADING, 1, 12},    {TIME_CONTEXT_LOADING, 2, 2},    {TIME_CONTEXT_LOADING, 21, 12},
        {TIME_CONTEXT_LOADING, 33, 33},   {TIME_CONTEXT_LOADING, 45, 12},  {TIME_CONTEXT_LOADING, -1, 12},
        {TIME_CONTEXT_PRESENTATION, 30, 12}, {TIME_CONTEXT_CAMPAIGN, 30, 12}, {TIME_CONTEXT_CAMPAIGN, 31, 31},
        {TIME_CONTEXT_LOADING, 35, 12},   {TIME_CONTEXT_PRESENTATION2, 27, 12}, {TIME_CONTEXT_PRESENTATION2, 26, 12},
        {TIME_CONTEXT_MENUS, 16, 12},     {TIME_CONTEXT_PRESENTATION, 16, 12},  {TIME_CONTEXT_BATTLE, 13, 13},
        {TIME_CONTEXT_PRESENTATION, 33, 33}, {TIME_CONTEXT_PRESENTATION, 0, 0},
    };
    CCursorManager cursors;
    for (const auto& c : cases) {
        SetTimeContext(c.context);
        EXPECT_TRUE(cursors.SetCursor(c.kind, true));
        EXPECT_EQ(cursors.GetCurrentKind(), c.shown) << c.context << " " << c.kind;
        // The system shows the kind's own cursor, or none for -1.
        EXPECT_EQ(GetCursor(), c.shown < 0 ? nullptr : cursors.GetHandle(c.shown)) << c.context << " " << c.kind;
        if (c.shown >= 0) {
            EXPECT_NE(cursors.GetHandle(c.shown), nullptr);
        }
    }
}

TEST_F(CursorManagerTest, StartsWithTheDefaultKindAndCountsRefreshes) {
    CCursorManager cursors;
    EXPECT_EQ(cursors.GetCurrentKind(), CCursorManager::kKindDefault);
    EXPECT_EQ(GetCursor(), cursors.GetHandle(CCursorManager::kKindDefault));
    EXPECT_NE(GetCursor(), nullptr);
    cursors.Refresh();
    cursors.Refresh();
    EXPECT_EQ(cursors.GetRefreshCount(), 2);
    // Only the default kind is loaded so far.
    for (int kind = 0; kind < CCursorManager::kKindCount; ++kind)
        EXPECT_EQ(cursors.GetHandle(kind) != nullptr, kind == CCursorManager::kKindDefault) << kind;
}

TEST_F(CursorManagerTest, TheCurrentKindIsSetAgainOnlyWhenForced) {
    CCursorManager cursors;
    ASSERT_TRUE(cursors.SetCursor(3));
    HCURSOR three = cursors.GetHandle(3);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    SetCursor(arrow);
    EXPECT_TRUE(cursors.SetCursor(3));
    EXPECT_EQ(GetCursor(), arrow);  // the system was not called
    EXPECT_TRUE(cursors.SetCursor(3, true));
    EXPECT_EQ(GetCursor(), three);
    EXPECT_EQ(cursors.GetHandle(3), three);  // loaded once
    // The refresh puts the current kind back, whatever another call left.
    SetCursor(arrow);
    cursors.Refresh();
    EXPECT_EQ(GetCursor(), three);
    // -1 shows no image until another kind comes; the refresh keeps it so.
    EXPECT_TRUE(cursors.SetCursor(-1));
    cursors.Refresh();
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_TRUE(cursors.SetCursor(0));
    EXPECT_EQ(GetCursor(), cursors.GetHandle(0));
}

TEST_F(CursorManagerTest, AFileThatCannotBeReadShowsTheArrowAndIsTriedAgain) {
    CCursorManager cursors;
    const std::string missing = "RTS/Textures/Interface/Cursor Icons/rts_goto.ani";
    const std::string kept = testsupport::ReadFile(missing);
    std::filesystem::remove(missing);
    testsupport::WriteFile("RTS/Textures/Interface/Cursor Icons/rts_attack.ani", "RIFF\x10 not a cursor at all");
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    const std::size_t linesBefore = m_log.Count("CCursorManager");

    EXPECT_FALSE(cursors.SetCursor(3));
    EXPECT_EQ(cursors.GetCurrentKind(), 3);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(m_log.Count("CCursorManager"), linesBefore);  // a missing file is not reported
    cursors.Refresh();
    EXPECT_EQ(GetCursor(), arrow);

    EXPECT_FALSE(cursors.SetCursor(1));
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(m_log.Count("rts_attack.ani\" refused"), 1u) << m_log.Text();

    // Tried again at the next change to the kind.
    testsupport::WriteFile(missing, kept);
    EXPECT_TRUE(cursors.SetCursor(3));
    EXPECT_NE(cursors.GetHandle(3), nullptr);
    EXPECT_EQ(GetCursor(), cursors.GetHandle(3));

    // Kinds without a file are refused and leave the cursor alone.
    EXPECT_FALSE(cursors.SetCursor(47));
    EXPECT_FALSE(cursors.SetCursor(-2));
    EXPECT_EQ(cursors.GetCurrentKind(), 3);
    EXPECT_EQ(m_log.Count("outside -1..46"), 2u);
}

DWORD g_now = 0;
DWORD TestClock() { return g_now; }

TEST_F(CursorManagerTest, TheRefreshStepsAnAnimatedCursor) {
    Platform::SetTimeSourceForTesting(TestClock);
    g_now = 10000;
    CCursorManager cursors;
    ASSERT_TRUE(cursors.SetCursor(3));
    const struct {
        DWORD at;
        unsigned frame;
    } frames[] = {{10000, 0}, {10016, 0}, {10017, 1}, {10033, 1}, {10034, 0}, {10050, 1}};
    for (const auto& f : frames) {
        g_now = f.at;
        cursors.Refresh();
        EXPECT_EQ(Platform::GetCursorFrameForTesting(), f.frame) << f.at;
    }
    Platform::SetTimeSourceForTesting(nullptr);
}

TEST_F(CursorManagerTest, WithoutCursorFilesTheDefaultKindShowsTheArrow) {
    std::filesystem::remove_all("RTS");
    CCursorManager cursors;
    EXPECT_EQ(cursors.GetCurrentKind(), CCursorManager::kKindDefault);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

// The game folder ships a well-formed cursor for every kind, where the manager looks for it.
TEST(CursorManagerGameFolderTest, EveryKindHasItsCursorInTheGameFolder) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(ZRHAB_GAME_DIR);
    {
        CCursorManager cursors;
        for (int kind = 0; kind < CCursorManager::kKindCount; ++kind) {
            EXPECT_TRUE(cursors.SetCursor(kind, true)) << CCursorManager::FileName(kind);
            const int shown = cursors.GetCurrentKind();
            EXPECT_NE(cursors.GetHandle(shown), nullptr) << kind;
        }
    }
    std::filesystem::current_path(previous);
}

}  // namespace
