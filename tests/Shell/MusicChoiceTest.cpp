// The music choice among the 20 tracks, the battle music by theatre and the sound calls' switches.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Audio/MediaTestFiles.h"
#include "Audio/MusicManager.h"
#include "Audio/SoundTestSupport.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "ControlTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "HeardSounds.h"
#include "LogCapture.h"
#include "Manager/Turn.h"

namespace {

using controltest::ControlFixture;

// SetUp and Draws start from this same state. A prediction from Draws therefore holds only while
// nothing else draws from the global generator between seeding and the call under test.
constexpr std::uint32_t kSeed[3] = {0x12345678u, 0x9ABCDEF0u, 0x0F1E2D3Cu};

class MusicChoiceTest : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        // Seeded after the base set-up, so that draws made there could not shift the sequence.
        GetGlobalRandomizer().SetState(kSeed[0], kSeed[1], kSeed[2]);
        music = CMusicManager::GetInstancePtr();
        music->SetMode(APP_MODE_MENUS);
        music->StopMusicRequested();
    }
    void TearDown() override {
        // The music manager outlives the test, so it is switched on again here in case a test
        // leaves it disabled.
        music->Enable();
        music->SetMode(APP_MODE_MENUS);
        music->StopMusicRequested();
        ControlFixture::TearDown();
    }
    // The ids a fresh generator from the same seed would give for the range.
    static std::vector<int> Draws(int first, int last, int count) {
        CRandomizer copy(kSeed[0], kSeed[1], kSeed[2]);
        std::vector<int> ids;
        // The remainder is taken over the size of the range, both ends included. For 4 to 8 that
        // is five ids: a raw output of 13 gives 13 % 5 = 3, so id 7.
        for (int i = 0; i < count; ++i) ids.push_back(first + int(copy.Mix() % std::uint32_t(last - first + 1)));
        return ids;
    }
    // Makes name the current track and lets it end.
    void Ended(const char* name) {
        // Stopping a track counts as its end, yet its name stays the current one. The random
        // choice depends on both facts, hence the two checks. A failed ASSERT leaves only this
        // helper, not the test that called it.
        music->ChangeMusic(name, false);
        music->StopMusicRequested();
        ASSERT_TRUE(music->IsCurrentTrack(name));
        ASSERT_TRUE(music->IsFinished());
    }
    CMusicManager* music = nullptr;
    C_Control control;
};

TEST_F(MusicChoiceTest, TrackTableHoldsTheTwentyTracksInIdOrder) {
    EXPECT_STREQ(kMusicTracks[0], "Mgr_Batalla_Aerea.bik");
    EXPECT_STREQ(kMusicTracks[1], "Mgr_Cambio_de_Turno.bik");
    EXPECT_STREQ(kMusicTracks[8], "Mgr_Guerra_positiva.bik");
    EXPECT_STREQ(kMusicTracks[9], "Rts_Capitales.bik");
    EXPECT_STREQ(kMusicTracks[13], "Rts_Pacifico.bik");
    EXPECT_STREQ(kMusicTracks[19], "Rts_Accion_5.bik");
    const char* theatres[] = {"Rts_Humedo.bik", "Rts_Desierto.bik", "Rts_Pacifico.bik", "Rts_Nevado.bik",
                              "Rts_Capitales.bik"};
    // The index is the theatre number that ChooseLoadingPicture also gives, so 2 is the Pacific in
    // both. Outside 0 to 4 there is no track and the answer is null.
    for (int t = 0; t < 5; ++t) EXPECT_STREQ(BattleMusicOfTheatre(t), theatres[t]) << t;
    EXPECT_EQ(BattleMusicOfTheatre(5), nullptr);
    EXPECT_EQ(BattleMusicOfTheatre(-1), nullptr);
}

TEST_F(MusicChoiceTest, RandomChoiceDrawsTheSecondGeneratorAndSkipsTheCurrentTrack) {
    // Fifteen is the most that one choice draws, so this list covers all it could look at.
    const std::vector<int> draws = Draws(9, 19, 15);
    EXPECT_EQ(control.ChooseRandomMusic(9, 19), draws[0]);

    // With the first draw's track playing, the first different draw stands.
    GetGlobalRandomizer().SetState(kSeed[0], kSeed[1], kSeed[2]);
    Ended(kMusicTracks[draws[0]]);
    int expected = -1;
    // Finds the first id that differs from the playing one: draws of 12, 12, 17 with track 12
    // current would give 17. It stays -1 only if all fifteen are equal.
    for (int id : draws)
        if (id != draws[0]) {
            expected = id;
            break;
        }
    EXPECT_EQ(control.ChooseRandomMusic(9, 19), expected);
}

TEST_F(MusicChoiceTest, ASingleTrackRangeGivesThatTrackAfterFifteenDraws) {
    Ended(kMusicTracks[4]);
    // Each draw can only give 4, the current track, so each is refused. After the fifteenth the
    // choice accepts it, which keeps a range of one from looping forever.
    EXPECT_EQ(control.ChooseRandomMusic(4, 4), 4);
    CRandomizer copy(kSeed[0], kSeed[1], kSeed[2]);
    for (int i = 0; i < 15; ++i) copy.Mix();
    // The copy was advanced exactly fifteen times, so equal state words prove the number of draws,
    // which the returned id alone cannot.
    EXPECT_EQ(GetGlobalRandomizer().GetA(), copy.GetA());
    EXPECT_EQ(GetGlobalRandomizer().GetC(), copy.GetC());
}

TEST_F(MusicChoiceTest, EndedTrackIsFollowedByTheModesRandomChoice) {
    testsupport::LogCapture log;
    struct Case {
        int mode;
        int first, last;
    };
    for (const Case c : {Case{APP_MODE_CAMPAIGN, 4, 8}, Case{APP_MODE_BATTLE, 9, 19}}) {
        GetGlobalRandomizer().SetState(kSeed[0], kSeed[1], kSeed[2]);
        control.SetMode(c.mode);
        music->SetMode(c.mode);
        // Track 0 lies in neither range, so the first draw is never refused and one predicted draw
        // is enough.
        Ended(kMusicTracks[0]);
        control.Control_Musica();
        const int id = Draws(c.first, c.last, 1)[0];
        EXPECT_TRUE(music->IsCurrentTrack(kMusicTracks[id])) << c.mode;
        // The log runs on through both cases. Their ranges do not overlap, so each id is still
        // logged exactly once.
        EXPECT_EQ(log.Count("Se ha cambiado musica aleatoriamente a id " + std::to_string(id)), 1u);
    }
    // The menus choose nothing.
    control.SetMode(APP_MODE_MENUS);
    music->SetMode(APP_MODE_MENUS);
    Ended(kMusicTracks[5]);
    control.Control_Musica();
    EXPECT_TRUE(music->IsCurrentTrack(kMusicTracks[5]));
}

TEST_F(MusicChoiceTest, WhileTheMusicIsSwitchedOffNoTrackIsChosenAndOneIsOnceItIsBack) {
    testsupport::LogCapture log;
    control.SetMode(APP_MODE_CAMPAIGN);
    music->SetMode(APP_MODE_CAMPAIGN);
    // The track has to be over before the music is disabled: in this state an enabled manager
    // would bring a new choice in the very next frame.
    Ended(kMusicTracks[4]);
    // A news film switches the music off: frame after frame, nothing is picked.
    music->Disable();
    for (int frame = 0; frame < 20; ++frame) control.Control_Musica();
    EXPECT_EQ(log.Count("Se ha cambiado musica aleatoriamente"), 0u);
    EXPECT_TRUE(music->IsCurrentTrack(kMusicTracks[4]));
    // The film closes: one new track, then none while it plays.
    music->Enable();
    GetGlobalRandomizer().SetState(kSeed[0], kSeed[1], kSeed[2]);
    for (int frame = 0; frame < 20; ++frame) control.Control_Musica();
    // The first of the twenty frames chooses a track; the others find it playing and leave it
    // alone.
    EXPECT_EQ(log.Count("Se ha cambiado musica aleatoriamente"), 1u);
    // Uses the first draw only, so it relies on the seed not giving 4 here: track 4 is still
    // current and would be skipped. A changed kSeed can break this check.
    EXPECT_TRUE(music->IsCurrentTrack(kMusicTracks[Draws(4, 8, 1)[0]]));
}

TEST_F(MusicChoiceTest, VictoryOrDefeatAtTheEndOfATurnIsFollowedByTheTurnChange) {
    CMANTurn::GetInstancePtr()->SetWaitingForPlayer(false);
    control.SetMode(APP_MODE_CAMPAIGN);
    music->SetMode(APP_MODE_CAMPAIGN);
    for (const char* ended : {"Mgr_Victoria.bik", "Mgr_Derrota.bik"}) {
        Ended(ended);
        control.Control_Musica();
        EXPECT_TRUE(music->IsCurrentTrack("Mgr_Cambio_de_Turno.bik")) << ended;
    }
    // Outside the end-of-turn sequence the random choice applies.
    CMANTurn::GetInstancePtr()->SetWaitingForPlayer(true);
    Ended("Mgr_Victoria.bik");
    control.Control_Musica();
    // The campaign draws from 4 to 8, and the turn change is track 1, so this holds whatever is
    // drawn.
    EXPECT_FALSE(music->IsCurrentTrack("Mgr_Cambio_de_Turno.bik"));
    // Drops the turn along with the flag set above, so later tests do not inherit it.
    CMANTurn::ReleaseInstance();
}

TEST_F(MusicChoiceTest, BattleMusicFollowsTheTheatreOnlyWithMusicOn) {
    music->SetMode(APP_MODE_CAMPAIGN);
    C_Config::GetInstancePtr()->MUSICA = false;
    Ended(kMusicTracks[5]);
    control.PlayBattleMusic(2);
    EXPECT_TRUE(music->IsCurrentTrack(kMusicTracks[5]));
    C_Config::GetInstancePtr()->MUSICA = true;
    control.PlayBattleMusic(2);
    EXPECT_TRUE(music->IsCurrentTrack("Rts_Pacifico.bik"));
    music->StopMusicRequested();
    // Theatre 7 has no entry in the table, so the request must change nothing. The stopped track
    // keeps its name and is still the current one.
    control.PlayBattleMusic(7);
    EXPECT_TRUE(music->IsCurrentTrack("Rts_Pacifico.bik"));
}

// A battle begins as the game starts it: the theatre's track is asked for while the music still
// plays in the menus' mode (a menu track playing, one that has ended, or nothing ever played), then
// the battle mode is set and the music thread and the control's music step run. The theatre's
// track is the one heard, not a random pick.
TEST_F(MusicChoiceTest, TheTheatresTrackIsHeardWhenTheBattleBegins) {
    // ended counts only together with menuTrack; without a menu track there is nothing to play to
    // its end.
    struct Case {
        const char* what;
        bool menuTrack;
        bool ended;
    };
    const Case cases[] = {{"a menu track playing", true, false},
                          {"a menu track that ended", true, true},
                          {"nothing played before", false, false}};
    // The loudness check needs full volume, and the manager is shared, so the old value is kept
    // and put back at the end.
    const float volume = music->GetVolume();
    music->SetVolume(1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScopedTempDir dir;
        IDirectSound8* device = nullptr;
        ASSERT_EQ(Platform::CreateSoundDevice(Platform::SoundDeviceOptions{true, 22050}, &device), DS_OK);
        music->ReleaseSound();
        music->SetSoundDevice(device);
        WriteTestVideo("Sounds/Music/Mgr_Calma_total.bik", 4);
        // The track is asked for by its .bik name but lies here as a .wav. It has 132300 samples
        // of constant height, far more than the 2048 frames rendered below.
        testsupport::WriteFile("Sounds/Music/Rts_Pacifico.wav", soundtest::ConstantWave(12000, 22050 * 6));
        // Paths looked up earlier may be remembered, so the cache is emptied once the new files
        // are in place.
        ClearLoosePathCache();
        C_Config::GetInstancePtr()->MUSICA = true;
        control.SetMode(APP_MODE_MENUS);
        music->SetMode(APP_MODE_MENUS);
        if (c.menuTrack) {
            music->ChangeMusic("Mgr_Calma_total.bik", false);
            ASSERT_TRUE(music->IsPlaying());
            // Runs only in the case with an ended track. The limit on passes turns a film that
            // never ends into a failed check instead of a hang.
            for (int pass = 0; c.ended && pass < 100000 && !music->IsFinished(); ++pass) music->Update();
            ASSERT_EQ(music->IsFinished(), c.ended);
        }

        control.PlayBattleMusic(2);
        control.SetMode(APP_MODE_BATTLE);
        // Update does the music thread's work here. Several rounds give Control_Musica the chance
        // to replace the theatre's track, which it must not take.
        for (int frame = 0; frame < 3; ++frame) {
            music->Update();
            control.Control_Musica();
        }
        EXPECT_TRUE(music->IsCurrentTrack("Rts_Pacifico.bik"));
        EXPECT_TRUE(music->IsPlaying());
        EXPECT_FALSE(music->IsFinished());
        std::vector<std::int16_t> out(2048 * 2);
        ASSERT_TRUE(Platform::RenderSoundLoopback(device, out.data(), 2048));
        int peak = 0;
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        for (std::int16_t v : out) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 1000);

        // The music lets go of its sound before the device is released, as its buffers belong to
        // that device. The next case creates a new one.
        music->SetMode(APP_MODE_MENUS);
        music->ReleaseSound();
        device->Release();
    }
    music->SetVolume(volume);
}

TEST_F(MusicChoiceTest, SoundCallsRespectTheSoundAndVoiceSwitches) {
    heardtest::SoundRig sounds;
    ASSERT_TRUE(sounds.Start({12, 450}));
    const heardtest::ListenerScene scene;
    C_Config* config = C_Config::GetInstancePtr();
    const vector3<float> where{1.0f, 2.0f, 3.0f};
    struct Case {
        bool sound, voices;
        int id;
        bool is3D;
        bool plays;
    };
    // Sound 12 follows SONIDO. Id 450 follows LOCUCIONES when positioned but SONIDO when played
    // flat, so the same switches give opposite results for it. An id of -1 is refused even with
    // both on.
    const Case cases[] = {
        {true, false, 12, true, true},    {false, true, 12, true, false}, {false, true, 450, true, true},
        {true, false, 450, true, false},  {true, false, 450, false, true}, {false, true, 450, false, false},
        {true, true, -1, true, false},    {true, true, -1, false, false},
    };
    for (const Case& c : cases) {
        config->SONIDO = c.sound;
        config->LOCUCIONES = c.voices;
        // Silences the case before, so that Heard lists only what this one started.
        CSoundSystem::StopAll(kSoundCount);
        const int slot = c.is3D ? PlaySound3D(c.id, &where, 5, 0, 1.0f) : PlaySound2D(c.id, 5, 0, 1.0f);
        EXPECT_EQ(slot != -1, c.plays) << c.id << (c.is3D ? " 3D" : " 2D");
        EXPECT_EQ(heardtest::SoundRig::Heard(), c.plays ? std::vector<int>{c.id} : std::vector<int>{})
            << c.id << (c.is3D ? " 3D" : " 2D");
    }
    // A positioned sound beyond hearing from the scene camera is not played.
    config->SONIDO = true;
    CSoundSystem::StopAll(kSoundCount);
    // The same id 12 played at a point near the origin, so only the distance can make the call
    // return -1 here.
    const vector3<float> far{5000.0f, 0.0f, 0.0f};
    EXPECT_EQ(PlaySound3D(12, &far, 5, 0, 1.0f), -1);
}

}  // namespace
