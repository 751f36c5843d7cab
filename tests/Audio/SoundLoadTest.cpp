// Start-up loading of the numbered sounds through the effects' data file.
#include <gtest/gtest.h>

#include "Audio/SoundEffect.h"
#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/DataFileTestSupport.h"
#include "SoundTestSupport.h"

namespace {

// Runs the sound system on top of the data file fixture. The base is set up first and torn down
// last, so the sounds are released while the fixture's environment still stands.
class SoundLoadTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        CSoundDevice::SetDeviceOptions(Platform::SoundDeviceOptions{true, 22050}, true);
    }
    void TearDown() override {
        CSoundSystem::Release(kSoundCount);
        CSoundDevice::SetDeviceOptions({}, false);
        DataFileFixture::TearDown();
    }
};

// A sound counts only when its loose file exists; it is then read through the data file. Looking
// for the many ids that have no file writes nothing.
TEST_F(SoundLoadTest, OnlySoundsWithALooseFileLoadAndMissingOnesAreNotLogged) {
    const std::string wave = soundtest::ConstantWave(6000, 2205);
    struct Case {
        bool looseOnly;
        bool packed0, packed1, loose1;
    };
    // The first pass reads loose files with nothing packed. The second allows packs and puts
    // sounds 0 and 1 in one, but 0 has no loose file, so it must stay without a buffer although
    // its data could be read. Sound 2 exists nowhere in either pass.
    for (const Case c : {Case{true, false, false, true}, Case{false, true, true, true}}) {
        ResetManager();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(c.looseOnly);
        std::vector<datatest::DatRecord> records;
        if (c.packed0) records.push_back({"SOUNDS\\FX\\SND000.WAV", wave});
        if (c.packed1) records.push_back({"SOUNDS\\FX\\SND001.WAV", wave});
        // Written even when there are no records, because SelectPack must succeed in both passes.
        WriteDat("fx_sounds.dat", records);
        if (c.loose1) Write("Sounds/Fx/snd001.wav", wave);
        CDataFile file;
        ASSERT_TRUE(file.SelectPack(38));
        T_AudioSettings settings{};
        settings.soundOn = 1;
        settings.effectsVolume = 1.0f;
        ASSERT_TRUE(CSoundSystem::Init(nullptr, kSoundCount, "Sounds\\Fx\\", settings, &file));
        EXPECT_FALSE(CSoundSystem::GetSet(0)->HasBuffer()) << "a pack entry without its loose file is no sound";
        EXPECT_TRUE(CSoundSystem::GetSet(1)->HasBuffer()) << c.looseOnly;
        EXPECT_FALSE(CSoundSystem::GetSet(2)->HasBuffer());
        const vector3<float> origin{0.0f, 0.0f, 0.0f};
        EXPECT_GE(CSoundSystem::PlaySound(1, nullptr, 0, origin, nullptr, 0, 1.0f), 0);
        EXPECT_EQ(CSoundSystem::PlaySound(2, nullptr, 0, origin, nullptr, 0, 1.0f), -1);
        // The sets go before the data file that Init was given is closed.
        CSoundSystem::Release(kSoundCount);
        file.Close();
        // The log is closed before its text is read, then opened again for the next pass and for
        // the fixture's teardown.
        C_Log::GetInstancePtr()->Close();
        const std::string log = LogText();
        EXPECT_EQ(log.find("Fichero"), std::string::npos) << log.substr(0, 400);
        C_Log::GetInstancePtr()->Open(LOG_LEVEL_NORMAL);
    }
}

}  // namespace
