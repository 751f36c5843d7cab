#include "Comun/SaveGamesDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// 2026-03-01 10:00:00 UTC plus some seconds.
constexpr std::int64_t kBase = 1772359200;

void Touch(const fs::path& path, std::int64_t seconds, const std::string& bytes = "x") {
    testsupport::WriteFile(path, bytes);
    const auto system = std::chrono::sys_seconds(std::chrono::seconds(seconds));
    fs::last_write_time(path, std::chrono::file_clock::from_sys(system));
}

std::vector<std::string> Names(const CSaveGamesDirectory& list) {
    std::vector<std::string> names;
    for (const SavedGameEntry* entry : list) names.push_back(entry->name);
    return names;
}

struct Listed {
    std::vector<std::pair<const char*, std::int64_t>> files;
    std::vector<std::string> names;
    std::vector<std::int64_t> times;
};

}  // namespace

TEST(SaveGamesDirectory, ScanOrdersNewestFirstOneEntryPerName) {
    const std::vector<Listed> cases = {
        {{{"Berlin.sav", kBase + 5}, {"Berlin.cfg", kBase + 6}}, {"Berlin"}, {kBase + 6}},
        {{{"Berlin.sav", kBase + 5}, {"Berlin.cfg", kBase + 5}}, {"Berlin"}, {kBase + 5}},
        {{{"AutoSave.sav", kBase}, {"AutoSave.cfg", kBase}, {"AutoSave7.sav", kBase}, {"AutoSave7.cfg", kBase}},
         {"AutoSave7", "AutoSave"},
         {kBase, kBase}},
        {{{"notes.txt", kBase}, {"My.Game.sav", kBase + 1}, {"plain", kBase + 2}}, {"plain", "My", "notes"}, {}},
        {{{"Lone.sav", kBase}, {"Other.cfg", kBase + 60}}, {"Other", "Lone"}, {}},
        {{{"b.sav", kBase + 1}, {"a.sav", kBase + 1}, {"B.sav", kBase + 1}}, {"b", "a", "B"}, {}},
        {{}, {}, {}},
    };
    for (const Listed& c : cases) {
        testsupport::ScopedTempDir dir;
        fs::create_directory("SaveGames");
        fs::create_directory("SaveGames/Sub.sav");
        for (const auto& [file, time] : c.files) Touch(fs::path("SaveGames") / file, time);
        CSaveGamesDirectory list("SaveGames\\");
        EXPECT_EQ(Names(list), c.names);
        EXPECT_EQ(list.IsEmpty(), c.names.empty());
        if (!c.names.empty()) {
            EXPECT_EQ(list.GetNewestName(), c.names.front());
        }
        std::size_t i = 0;
        for (const SavedGameEntry* entry : list) {
            if (i < c.times.size()) {
                EXPECT_EQ(entry->time, c.times[i]) << entry->name;
            }
            ++i;
        }
    }
}

TEST(SaveGamesDirectory, ContainsIsExactAndCaseSensitive) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(CreateSaveGamesFolder("SaveGames\\"));
    Touch("SaveGames/AutoSave.sav", kBase);
    CSaveGamesDirectory list("SaveGames\\");
    EXPECT_TRUE(list.Contains("AutoSave"));
    for (const char* other : {"autosave", "AutoSav", "AutoSave ", "AutoSave.sav", ""}) EXPECT_FALSE(list.Contains(other)) << other;
}

TEST(SaveGamesDirectory, DeleteRemovesOnlyAMatchedPlainName) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(CreateSaveGamesFolder("SaveGames\\"));
    for (const char* f : {"Berlin.sav", "Berlin.cfg", "Paris.sav", "Paris.cfg", "My.Game.sav", "My.sav"})
        Touch(fs::path("SaveGames") / f, kBase);
    testsupport::WriteFile("outside.sav", "keep");
    CSaveGamesDirectory list("SaveGames\\");
    ASSERT_EQ(list.GetCount(), 3u);

    EXPECT_TRUE(list.Delete("Berlin"));
    EXPECT_FALSE(fs::exists("SaveGames/Berlin.sav"));
    EXPECT_FALSE(fs::exists("SaveGames/Berlin.cfg"));
    EXPECT_FALSE(list.Contains("Berlin"));
    EXPECT_EQ(list.GetCount(), 2u);

    // Not in the list, or not a plain name: nothing is deleted and the list stays.
    for (const char* refused : {"Rome", "../outside", "..", "/tmp/x", "My.Game", "Paris/", "Par\nis", "paris"})
        EXPECT_FALSE(list.Delete(refused)) << refused;
    EXPECT_TRUE(fs::exists("outside.sav"));
    EXPECT_TRUE(fs::exists("SaveGames/Paris.sav"));
    EXPECT_TRUE(fs::exists("SaveGames/My.Game.sav"));
    EXPECT_EQ(list.GetCount(), 2u);

    // "My" matches the entry made from My.sav and My.Game.sav: only My.sav/My.cfg go.
    EXPECT_TRUE(list.Delete("My"));
    EXPECT_TRUE(fs::exists("SaveGames/My.Game.sav"));
    EXPECT_FALSE(fs::exists("SaveGames/My.sav"));
}

TEST(SaveGamesDirectory, TimeTextAndFolderCreation) {
    testsupport::ScopedTempDir dir;
    EXPECT_TRUE(CreateSaveGamesFolder("SaveGames\\"));
    EXPECT_TRUE(fs::is_directory("SaveGames"));
    Touch("SaveGames/keep.sav", kBase);
    EXPECT_TRUE(CreateSaveGamesFolder("SaveGames\\"));  // an existing folder is left as it is
    EXPECT_TRUE(fs::exists("SaveGames/keep.sav"));
    testsupport::WriteFile("blocker", "file");
    EXPECT_FALSE(CreateSaveGamesFolder("blocker\\"));

    SavedGameEntry entry{"x", kBase};
    const std::string text = entry.GetTimeText();
    std::time_t t = static_cast<std::time_t>(kBase);
    std::tm local{};
    localtime_r(&t, &local);
    char expected[100];
    std::strftime(expected, sizeof(expected), " %d/%b, %H:%M", &local);
    EXPECT_EQ(text, expected);
    ASSERT_GE(text.size(), 12u);
    EXPECT_EQ(text[0], ' ');
    EXPECT_EQ(text[3], '/');
}

TEST(SaveGamesDirectory, MissingFolderGivesAnEmptyList) {
    testsupport::ScopedTempDir dir;
    CSaveGamesDirectory list("NoSuchFolder\\");
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetNewestName(), "");
}

TEST(SaveGamesDirectory, PlainNames) {
    for (const char* good : {"Berlin", "AutoSave12", "My Game", "a", "ñandú"}) EXPECT_TRUE(IsPlainSaveGameName(good)) << good;
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/abs", "C:x", "a.b", "tab\there", "q?", "x|"})
        EXPECT_FALSE(IsPlainSaveGameName(bad)) << bad;
    EXPECT_FALSE(IsPlainSaveGameName(std::string(65, 'a')));
}

// A crash at any step of writing a pair leaves the old pair or the new one, never a mix, once the
// folder is recovered (as every list and load does first).
TEST(SaveGamesDirectory, PairWriteSurvivesACrashAtEveryStep) {
    for (int step = 1; step <= 6; ++step) {
        testsupport::ScopedTempDir dir;
        ASSERT_TRUE(CreateSaveGamesFolder("SaveGames\\"));
        std::string error;
        ASSERT_TRUE(WriteSaveGamePair("SaveGames", "Berlin", "old-sav", "old-cfg", &error)) << error;
        SetSaveGamePairStopAfterStep(step);
        (void)WriteSaveGamePair("SaveGames", "Berlin", "new-sav", "new-cfg", &error);
        SetSaveGamePairStopAfterStep(-1);
        CSaveGamesDirectory list("SaveGames\\");
        const std::string sav = testsupport::ReadFile("SaveGames/Berlin.sav");
        const std::string cfg = testsupport::ReadFile("SaveGames/Berlin.cfg");
        if (step < 3) {
            EXPECT_EQ(sav, "old-sav") << step;
            EXPECT_EQ(cfg, "old-cfg") << step;
        } else {
            EXPECT_EQ(sav, "new-sav") << step;
            EXPECT_EQ(cfg, "new-cfg") << step;
        }
        EXPECT_FALSE(fs::exists("SaveGames/.pending")) << step;
        EXPECT_EQ(Names(list), std::vector<std::string>{"Berlin"});
    }
}

TEST(SaveGamesDirectory, PairWriteRefusesBadNamesAndMissingFolder) {
    testsupport::ScopedTempDir dir;
    std::string error;
    EXPECT_FALSE(WriteSaveGamePair("SaveGames", "Berlin", "s", "c", &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(CreateSaveGamesFolder("SaveGames\\"));
    for (const char* bad : {"../x", "a.b", ""}) EXPECT_FALSE(WriteSaveGamePair("SaveGames", bad, "s", "c", &error)) << bad;
    EXPECT_FALSE(fs::exists("x.sav"));
    EXPECT_TRUE(WriteSaveGamePair("SaveGames", "Berlin", "s", "c", &error));
    EXPECT_EQ(testsupport::ReadFile("SaveGames/Berlin.sav"), "s");
    EXPECT_EQ(testsupport::ReadFile("SaveGames/Berlin.cfg"), "c");
}
