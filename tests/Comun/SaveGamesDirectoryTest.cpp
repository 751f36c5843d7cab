/*
 * Runs the saved-game list, the folder helpers, the name rules and the two-file write against real
 * files. The tests that touch the disk first make a ScopedTempDir and then work with relative
 * paths, so that object comes before any file call. Building a CSaveGamesDirectory reads the
 * folder, which is why files are put in place before the list is declared. From then on a test
 * compares two views, what the list answers and what is on disk, because a deletion has to change
 * both.
 */
#include "Comun/SaveGamesDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// 2026-03-01 10:00:00 UTC plus some seconds.
constexpr std::int64_t kBase = 1772359200;

// Writes the file first and stamps it afterwards, since writing would set the modification time to
// now. The seconds count from the Unix epoch, and the file clock may use another epoch, so the
// value is converted with from_sys instead of being stored as it is.
void Touch(const fs::path& path, std::int64_t seconds, const std::string& bytes = "x") {
    testsupport::WriteFile(path, bytes);
    const auto system = std::chrono::sys_seconds(std::chrono::seconds(seconds));
    fs::last_write_time(path, std::chrono::file_clock::from_sys(system));
}

// Keeps the order of iteration, so comparing the result with an expected vector checks the sorting
// as well as the contents.
std::vector<std::string> Names(const CSaveGamesDirectory& list) {
    std::vector<std::string> names;
    for (const SavedGameEntry* entry : list) names.push_back(entry->name);
    return names;
}

// One folder and what its listing must give. The names are in list order and times pairs with them
// by index; times may be shorter than names, and entries past its end are not checked for time.
struct Listed {
    std::vector<std::pair<const char*, std::int64_t>> files;
    std::vector<std::string> names;
    std::vector<std::int64_t> times;
};

}  // namespace

TEST(SaveGamesDirectory, ScanOrdersNewestFirstOneEntryPerName) {
    // An entry carries the later time of its two files: a .sav at +5 with a .cfg at +6 lists as
    // +6. A .cfg without its .sav makes no entry and lends its time to no other game. Equal times
    // fall back to the name in descending byte order, so "AutoSave7" precedes "AutoSave", and "b"
    // (98), "a" (97), "B" (66) come in that order.
    const std::vector<Listed> cases = {
        {{{"Berlin.sav", kBase + 5}, {"Berlin.cfg", kBase + 6}}, {"Berlin"}, {kBase + 6}},
        {{{"Berlin.sav", kBase + 5}, {"Berlin.cfg", kBase + 5}}, {"Berlin"}, {kBase + 5}},
        {{{"AutoSave.sav", kBase}, {"AutoSave.cfg", kBase}, {"AutoSave7.sav", kBase}, {"AutoSave7.cfg", kBase}},
         {"AutoSave7", "AutoSave"},
         {kBase, kBase}},
        // Only names ending exactly in ".sav" are games; the name is all that comes before it.
        {{{"notes.txt", kBase}, {"My.Game.sav", kBase + 1}, {"plain", kBase + 2}}, {"My.Game"}, {kBase + 1}},
        {{{"Lone.sav", kBase}, {"Other.cfg", kBase + 60}}, {"Lone"}, {kBase}},
        {{{"a.b.sav", kBase}, {"a.sav", kBase + 1}, {"a.b.cfg", kBase + 3}, {"a.cfg", kBase + 1}},
         {"a.b", "a"},
         {kBase + 3, kBase + 1}},
        {{{"x.sav.tmp", kBase}, {"x.SAV", kBase}, {"x.tmp", kBase}, {".sav", kBase}, {"x.sav.cfg", kBase + 9}},
         {},
         {}},
        {{{"x.sav.sav", kBase}, {"x.sav", kBase + 1}}, {"x", "x.sav"}, {kBase + 1, kBase}},
        {{{".hidden.sav", kBase}, {"a..b.sav", kBase}, {"ok.sav", kBase}}, {"ok"}, {kBase}},
        {{{"b.sav", kBase + 1}, {"a.sav", kBase + 1}, {"B.sav", kBase + 1}}, {"b", "a", "B"}, {}},
        {{}, {}, {}},
    };
    for (const Listed& c : cases) {
        testsupport::ScopedTempDir dir;
        fs::create_directory("SaveGames");
        // A folder whose name ends in ".sav" is no game, so no case expects "Sub".
        fs::create_directory("SaveGames/Sub.sav");
        fs::create_directory("SaveGames/.pending");
        // At +100 this file is newer than the files of every case, so it would head the list if
        // the scan took games from .pending.
        Touch("SaveGames/.pending/Half.sav", kBase + 100);
        for (const auto& [file, time] : c.files) Touch(fs::path("SaveGames") / file, time);
        // The folder is made with forward slashes and listed with a trailing backslash; both
        // spellings have to reach the same place.
        CSaveGamesDirectory list("SaveGames\\");
        EXPECT_EQ(Names(list), c.names);
        EXPECT_EQ(list.IsEmpty(), c.names.empty());
        // front() on an empty vector is undefined; the newest name of an empty list is checked in
        // MissingFolderGivesAnEmptyList.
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
    // Near misses, one by one: other case, a prefix, a trailing space, the file name instead of
    // the game name, and nothing.
    for (const char* other : {"autosave", "AutoSav", "AutoSave ", "AutoSave.sav", ""}) EXPECT_FALSE(list.Contains(other)) << other;
}

TEST(SaveGamesDirectory, DeleteRemovesOnlyAMatchedPlainName) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(CreateSaveGamesFolder("SaveGames\\"));
    for (const char* f : {"Berlin.sav", "Berlin.cfg", "Paris.sav", "Paris.cfg", "My.Game.sav", "My.Game.cfg", "My.sav",
                          "My.cfg", "My.Game.txt"})
        Touch(fs::path("SaveGames") / f, kBase);
    // These lie beside SaveGames, just where "../outside" would lead if the name were joined to
    // the folder unchecked.
    testsupport::WriteFile("outside.sav", "keep");
    testsupport::WriteFile("outside.cfg", "keep");
    CSaveGamesDirectory list("SaveGames\\");
    // Berlin, Paris, My.Game and My; the .txt file adds no game.
    ASSERT_EQ(list.GetCount(), 4u);

    EXPECT_TRUE(list.Delete("Berlin"));
    EXPECT_FALSE(fs::exists("SaveGames/Berlin.sav"));
    EXPECT_FALSE(fs::exists("SaveGames/Berlin.cfg"));
    // The same list object drops the entry at once, without being built again.
    EXPECT_FALSE(list.Contains("Berlin"));
    EXPECT_EQ(list.GetCount(), 3u);

    // Not in the list, or not a plain name: nothing is deleted and the list stays.
    for (const char* refused : {"Rome", "../outside", "..", "/tmp/x", "My.Game.sav", "My.", "Paris/", "Par\nis", "paris",
                                "My.Game/../My"})
        EXPECT_FALSE(list.Delete(refused)) << refused;
    EXPECT_TRUE(fs::exists("outside.sav"));
    EXPECT_TRUE(fs::exists("outside.cfg"));
    EXPECT_TRUE(fs::exists("SaveGames/Paris.sav"));
    EXPECT_TRUE(fs::exists("SaveGames/My.Game.sav"));
    EXPECT_EQ(list.GetCount(), 3u);

    // A dotted name is its own game: "My.Game" takes exactly its two files, "My" keeps its pair.
    EXPECT_TRUE(list.Delete("My.Game"));
    EXPECT_FALSE(fs::exists("SaveGames/My.Game.sav"));
    EXPECT_FALSE(fs::exists("SaveGames/My.Game.cfg"));
    EXPECT_TRUE(fs::exists("SaveGames/My.Game.txt"));
    EXPECT_TRUE(fs::exists("SaveGames/My.sav"));
    EXPECT_TRUE(fs::exists("SaveGames/My.cfg"));
    EXPECT_TRUE(list.Contains("My"));
    EXPECT_FALSE(list.Delete("My.Game"));  // gone from the list too

    // And "My" takes its pair and leaves nothing else.
    EXPECT_TRUE(list.Delete("My"));
    EXPECT_FALSE(fs::exists("SaveGames/My.sav"));
    EXPECT_FALSE(fs::exists("SaveGames/My.cfg"));
    EXPECT_TRUE(fs::exists("SaveGames/My.Game.txt"));
    // A second list, read afresh from disk, has to agree with what the deletions left in the first
    // one.
    EXPECT_EQ((Names(CSaveGamesDirectory("SaveGames\\"))), std::vector<std::string>{"Paris"});
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(fs::exists("SaveGames/Paris.sav"));  // clearing the list deletes nothing
}

// What the main menu reads from the list: the continue button wants a game named exactly
// "AutoSave", the load button any game.
TEST(SaveGamesDirectory, AutomaticSaveIsFoundByItsExactName) {
    // autoSave says whether a game named exactly "AutoSave" is expected, any whether the list
    // holds a game at all. "AutoSave.old.sav" sets only the second, its name being "AutoSave.old";
    // a lone AutoSave.cfg sets neither.
    struct Case {
        std::vector<const char*> files;
        bool autoSave;
        bool any;
    } const cases[] = {
        {{"AutoSave.sav", "AutoSave.cfg"}, true, true},
        {{"autosave.sav", "autosave.cfg"}, false, true},
        {{"AutoSave3.sav", "AutoSave3.cfg"}, false, true},
        {{"AutoSave.cfg", "AutoSave.tmp"}, false, false},
        {{"AutoSave.old.sav"}, false, true},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        testsupport::ScopedTempDir dir;
        ASSERT_TRUE(CreateFolder("SaveGames\\"));
        for (const char* f : c.files) Touch(fs::path("SaveGames") / f, kBase);
        const CSaveGamesDirectory list("SaveGames\\");
        bool autoSave = false;
        // Finds the name by walking the entries, to show that iteration and Contains give the same
        // answer.
        for (const CSaveGamesDirectory::Entry* entry : list) autoSave = autoSave || entry->name == "AutoSave";
        // The row without files has no front(), so its failure message uses an empty text.
        EXPECT_EQ(autoSave, c.autoSave) << (c.files.empty() ? "" : c.files.front());
        EXPECT_EQ(list.Contains("AutoSave"), c.autoSave);
        EXPECT_EQ(!list.IsEmpty(), c.any);
    }
    // A missing folder is made, and holds no game.
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(CreateFolder("SaveGames\\"));
    EXPECT_TRUE(fs::is_directory("SaveGames"));
    const CSaveGamesDirectory list("SaveGames\\");
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.Contains("AutoSave"));
}

TEST(SaveGamesDirectory, TimeTextAndFolderCreation) {
    testsupport::ScopedTempDir dir;
    EXPECT_TRUE(CreateSaveGamesFolder("SaveGames\\"));
    EXPECT_TRUE(fs::is_directory("SaveGames"));
    Touch("SaveGames/keep.sav", kBase);
    EXPECT_TRUE(CreateSaveGamesFolder("SaveGames\\"));  // an existing folder is left as it is
    EXPECT_TRUE(fs::exists("SaveGames/keep.sav"));
    // A plain file already holds the name, so the folder cannot be made and the call must report
    // failure, not take the name as present.
    testsupport::WriteFile("blocker", "file");
    EXPECT_FALSE(CreateSaveGamesFolder("blocker\\"));

    SavedGameEntry entry{"x", kBase};
    const std::string text = entry.GetTimeText();
    // The expected text goes through the same local-time conversion, so the test holds in whatever
    // zone the machine is set to.
    std::time_t t = static_cast<std::time_t>(kBase);
    std::tm local{};
    localtime_r(&t, &local);
    char expected[100];
    std::strftime(expected, sizeof(expected), " %d/%b, %H:%M", &local);
    EXPECT_EQ(text, expected);
    // Stops the test before the characters at 0 and 3 are read from a text that is too short.
    ASSERT_GE(text.size(), 12u);
    EXPECT_EQ(text[0], ' ');
    EXPECT_EQ(text[3], '/');
}

// The date of a fixed moment in a fixed zone, with the C locale's month names.
TEST(SaveGamesDirectory, DateTextOfAFixedTime) {
    const char* saved = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string previous = saved ? saved : "";
    setenv("TZ", "UTC", 1);
    // localtime_r need not look at TZ again by itself, so the change is applied explicitly.
    tzset();
    const struct {
        std::int64_t time;
        const char* text;
    } cases[] = {
        {1772719620, " 05/Mar, 14:07"},  // 2026-03-05 14:07:00
        {1772719679, " 05/Mar, 14:07"},  // the seconds are not shown
        {1767225599, " 31/Dec, 23:59"},  // 2025-12-31 23:59:59
        {0, " 01/Jan, 00:00"},
    };
    for (const auto& c : cases) {
        const CSaveGamesDirectory::Entry entry{"x", c.time};
        // EXPECT, not ASSERT: after a failure the test still goes on to restore the zone below.
        EXPECT_EQ(entry.GetDateText(), c.text) << c.time;
        EXPECT_EQ(entry.GetTimeText(), c.text) << c.time;
    }
    // A variable that was not set is removed again, which is not the same as setting it to an
    // empty value.
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    // The zone belongs to the whole process, so later tests need the old one back in effect.
    tzset();
}

TEST(SaveGamesDirectory, MissingFolderGivesAnEmptyList) {
    testsupport::ScopedTempDir dir;
    // Declared before the list, because the message is written while the list is being built.
    testsupport::LogCapture log;
    CSaveGamesDirectory list("NoSuchFolder\\");
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(list.GetNewestName(), "");
    EXPECT_FALSE(list.Contains(""));
    EXPECT_FALSE(list.Delete("AutoSave"));
    // Logged once, with the trailing backslash taken off the name; the queries above add no
    // further message.
    EXPECT_EQ(log.Count("No folder \"NoSuchFolder\": no saved games"), 1u) << log.Text();
    EXPECT_FALSE(fs::exists("NoSuchFolder"));  // listing never makes the folder
}

TEST(SaveGamesDirectory, PlainNames) {
    // Dots are allowed between other characters, and so are the non-ASCII letters of "ñandú".
    for (const char* good : {"Berlin", "AutoSave12", "My Game", "a", "ñandú", "a.b", "My.Game.v2", "x.sav"})
        EXPECT_TRUE(IsPlainSaveGameName(good)) << good;
    // Refused are empty names, separators, control characters including 0x7f, characters such as
    // ':' '?' and '|', a leading dot and two dots in a row.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/abs", "C:x", "tab\there", "q?", "x|", ".hidden", "..x", "a..b",
                            "a/../b", "del\x7f"})
        EXPECT_FALSE(IsPlainSaveGameName(bad)) << bad;
    EXPECT_FALSE(IsPlainSaveGameName(std::string(65, 'a')));
    // New saves keep to names without dots.
    for (const char* good : {"Berlin", "AutoSave12", "My Game"}) EXPECT_TRUE(IsNewSaveGameName(good)) << good;
    for (const char* bad : {"a.b", "x.sav", ".", "", "a/b"}) EXPECT_FALSE(IsNewSaveGameName(bad)) << bad;
}

// A crash at any step of writing a pair leaves the old pair or the new one, never a mix, once the
// folder is recovered (as every list and load does first).
TEST(SaveGamesDirectory, PairWriteSurvivesACrashAtEveryStep) {
    // Step 3 is the turning point: a write stopped after step 2 recovers to the old pair, one
    // stopped after step 3 to the new pair.
    for (int step = 1; step <= 6; ++step) {
        testsupport::ScopedTempDir dir;
        ASSERT_TRUE(CreateSaveGamesFolder("SaveGames\\"));
        std::string error;
        ASSERT_TRUE(WriteSaveGamePair("SaveGames", "Berlin", "old-sav", "old-cfg", &error)) << error;
        SetSaveGamePairStopAfterStep(step);
        (void)WriteSaveGamePair("SaveGames", "Berlin", "new-sav", "new-cfg", &error);
        // The stop setting outlives the call, so it is switched off before the next round writes
        // its old pair, which must run to the end.
        SetSaveGamePairStopAfterStep(-1);
        // Building the list recovers the folder, so it has to come before the two reads; read
        // earlier, the files could still be in a half-finished state.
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
    // The write does not create the folder: it returns false and fills in the error text.
    EXPECT_FALSE(WriteSaveGamePair("SaveGames", "Berlin", "s", "c", &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(CreateSaveGamesFolder("SaveGames\\"));
    // "a.b" is refused here although it is a plain name that can be listed and deleted, because
    // new saves take no dots.
    for (const char* bad : {"../x", "a.b", "..", ".x", "a/b", ""})
        EXPECT_FALSE(WriteSaveGamePair("SaveGames", bad, "s", "c", &error)) << bad;
    // Where "../x" would have put its file.
    EXPECT_FALSE(fs::exists("x.sav"));
    EXPECT_TRUE(WriteSaveGamePair("SaveGames", "Berlin", "s", "c", &error));
    EXPECT_EQ(testsupport::ReadFile("SaveGames/Berlin.sav"), "s");
    EXPECT_EQ(testsupport::ReadFile("SaveGames/Berlin.cfg"), "c");
    // The refused "a.b" was neither cut down to "a" nor written whole.
    EXPECT_FALSE(fs::exists("SaveGames/a.sav"));
    EXPECT_FALSE(fs::exists("SaveGames/a.b.sav"));
}
