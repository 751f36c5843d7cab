#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Audio/WaveReader.h"
#include "TestSupport.h"

extern char** environ;

namespace {

int RunSoundGen(const std::string& folder) {
    std::vector<std::string> all{ZRHAB_SOUNDGEN, folder};
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The file names the lines of a table name ("<id> <file> ; comment").
std::vector<std::string> TableFiles(const std::string& text) {
    std::vector<std::string> files;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int id = -1;
        std::string file;
        if (fields >> id >> file) {
            char name[32];
            std::snprintf(name, sizeof(name), "snd%03d.wav", id);
            EXPECT_EQ(file, name) << line;
            files.push_back(file);
        }
    }
    return files;
}

}  // namespace

TEST(SoundGen, EveryOutputReadsBackThroughTheReaders) {
    testsupport::ScopedTempDir dir;
    ASSERT_EQ(RunSoundGen("Sounds/Fx"), 0);

    std::set<std::string> named;
    for (const char* table : {"ess_fx.cfg", "ess_sa.cfg"}) {
        const std::string text = testsupport::ReadFile(dir.Path() / "Sounds/Fx" / table);
        const std::vector<std::string> files = TableFiles(text);
        EXPECT_FALSE(files.empty()) << table;
        named.insert(files.begin(), files.end());
    }
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "Sounds/Fx")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".wav") continue;
        written.insert(name);
        SCOPED_TRACE(name);
        const std::string gamePath = "Sounds\\Fx\\" + name;
        CWavLoader loader;
        ASSERT_EQ(loader.Open(gamePath.c_str(), nullptr), CWavLoader::kOk);
        const WAVEFORMATEX* format = loader.GetFormat();
        EXPECT_EQ(format->wFormatTag, 1);
        EXPECT_EQ(format->nChannels, 1);
        EXPECT_EQ(format->wBitsPerSample, 16);
        EXPECT_EQ(format->nSamplesPerSec, 22050u);
        const std::string file = testsupport::ReadFile(entry.path());
        // The data chunk is the file's tail, right behind the 44-byte header.
        ASSERT_EQ(loader.GetUnread() + 44u, file.size());
        std::vector<std::uint8_t> data(loader.GetUnread());
        std::uint32_t got = 0;
        ASSERT_EQ(loader.Read(static_cast<std::uint32_t>(data.size()), data.data(), &got), CWavLoader::kOk);
        EXPECT_EQ(std::string(data.begin(), data.end()), file.substr(44));
        // Not silence.
        EXPECT_NE(std::string(data.begin(), data.end()), std::string(data.size(), '\0'));

        CWavStream stream;
        ASSERT_TRUE(stream.Open(gamePath.c_str()));
        EXPECT_EQ(stream.GetPlayLength(), static_cast<std::uint32_t>(std::uint64_t(data.size()) * 1000 / 44100));
        EXPECT_GT(stream.GetPlayLength(), 0u);
    }
    EXPECT_EQ(named, written);
    // 24 effects and the menus' two interface sounds, 62 of the infantry's, 15 voices; 32 of the
    // battle kinds and their 28 voices; 12 of the campaign interface; 41 answers to the player's
    // battle orders.
    EXPECT_EQ(written.size(), 221u);
}

TEST(SoundGen, SameSeedsMakeTheSameBytes) {
    testsupport::ScopedTempDir dir;
    ASSERT_EQ(RunSoundGen("a"), 0);
    ASSERT_EQ(RunSoundGen("b"), 0);
    std::size_t compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "a")) {
        EXPECT_EQ(testsupport::ReadFile(entry.path()),
                  testsupport::ReadFile(dir.Path() / "b" / entry.path().filename()));
        ++compared;
    }
    EXPECT_EQ(compared, 223u);  // the sounds and their two tables
}

// The battle kinds' looping sounds (a burning wreck, engines, water and forest nearby) run on from
// their last sample into their first: the jump there is no bigger than the sound's usual large
// steps. Their first and last samples are not silence cut short.
TEST(SoundGen, TheLoopingSoundsHaveNoSeam) {
    testsupport::ScopedTempDir dir;
    ASSERT_EQ(RunSoundGen("out"), 0);
    for (int id : {30, 31, 42, 43, 44, 45, 46, 150, 151}) {
        SCOPED_TRACE(id);
        char name[32];
        std::snprintf(name, sizeof name, "snd%03d.wav", id);
        const std::string file = testsupport::ReadFile(dir.Path() / "out" / name);
        ASSERT_GT(file.size(), 44u + 22050u);
        std::vector<int> samples;
        for (std::size_t i = 44; i + 1 < file.size(); i += 2)
            samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(file[i]) |
                                                        (static_cast<std::uint8_t>(file[i + 1]) << 8)));
        std::vector<int> steps;
        for (std::size_t i = 0; i + 1 < samples.size(); ++i) steps.push_back(std::abs(samples[i + 1] - samples[i]));
        std::sort(steps.begin(), steps.end());
        const int large = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(samples.front() - samples.back()), large);
    }
}
