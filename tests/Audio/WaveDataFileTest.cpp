// The loader reading effects through a data file: from the effects pack and from the loose tree.
#include <gtest/gtest.h>

#include "Audio/WaveReader.h"
#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/DataFileTestSupport.h"
#include "WaveTestFiles.h"

using namespace wavetest;

namespace {

class WaveDataFileTest : public datatest::DataFileFixture {};

// Asks for everything in one Read and trims to the count returned, so a short read shows up as a
// mismatch in the caller's comparison.
std::string ReadAll(CWavLoader& loader) {
    std::string out(loader.GetUnread(), '\0');
    std::uint32_t got = 0;
    EXPECT_EQ(loader.Read(static_cast<std::uint32_t>(out.size()), reinterpret_cast<std::uint8_t*>(out.data()), &got),
              CWavLoader::kOk);
    out.resize(got);
    return out;
}

}  // namespace

TEST_F(WaveDataFileTest, LooseTreeThroughTheDataFile) {
    // Has to come before SelectPack, so that the sound is looked up in the loose tree.
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    const std::string data = Pattern(333, 12);
    Write("Sounds/Fx/snd007.wav", Riff(PcmFmt(2, 22050, 8) + Chunk("data", data)));
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(38));
    CWavLoader loader;
    ASSERT_EQ(loader.Open("Sounds\\Fx\\snd007.wav", &file), CWavLoader::kOk);
    // The loader keeps its own copy: the data file may move on to other files.
    CWavLoader missing;
    // Uses the same data file while `loader` is still open; the reads below must not notice.
    EXPECT_EQ(missing.Open("Sounds\\Fx\\snd008.wav", &file), CWavLoader::kFail);
    EXPECT_EQ(loader.GetFormat()->nChannels, 2);
    EXPECT_EQ(ReadAll(loader), data);
    ASSERT_EQ(loader.ResetToData(), CWavLoader::kOk);
    EXPECT_EQ(ReadAll(loader), data);
}

TEST_F(WaveDataFileTest, PackEntryThroughTheDataFile) {
    const std::string data = Pattern(64, 13);
    // Entry names are stored in upper case but asked for in mixed case. The second entry claims
    // 900 data bytes and holds only 64.
    WriteDat("fx_sounds.dat", {{"SOUNDS\\FX\\SND001.WAV", Riff(PcmFmt(1, 11025, 16) + Chunk("data", data))},
                               {"SOUNDS\\FX\\SND002.WAV", Riff(PcmFmt(1, 11025, 16) + LyingChunk("data", 900, data))}});
    CDataFile file;
    // Selecting 38 reaches the entries of fx_sounds.dat, so the pack must be written first.
    ASSERT_TRUE(file.SelectPack(38));
    CWavLoader loader;
    ASSERT_EQ(loader.Open("Sounds\\Fx\\snd001.wav", &file), CWavLoader::kOk);
    EXPECT_EQ(ReadAll(loader), data);
    CWavLoader bad;
    EXPECT_EQ(bad.Open("Sounds\\Fx\\snd002.wav", &file), CWavLoader::kFail);
    // The log names the path as requested, not as stored in the pack.
    EXPECT_NE(LogText().find("Bad sound Sounds\\Fx\\snd002.wav: \"data\" chunk beyond the file"), std::string::npos);
}
