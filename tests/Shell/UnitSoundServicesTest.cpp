// The units' sounds as a player hears them: the game's unit sounds over the sound system on
// OpenAL's loopback device, in a battle of the object manager. A soldier shot dead cries out once;
// the player's soldier out of ammunition says so, the enemy's does not; sound switched off is
// silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "Config/Config.h"
#include "HeardSounds.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BattleUnits.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ObjectManagerTestSupport.h"
#include "Rts/VehicleUnit.h"
#include "Services/GameTimer.h"
#include "Shell/Control.h"
#include "Shell/RTSControlServices.h"
#include "Shell/UnitSoundServices.h"

namespace {

// The first three are the model numbers under which SetUp adds the records and by which the tests
// ask for new units. kHeardEngine is a sound id, so it must also be in the list the sound rig
// loads.
constexpr int kHeardSoldier = 131;
constexpr int kHeardEnemy = 132;
constexpr int kHeardTruck = 133;
constexpr int kHeardEngine = 45;

// The clock handed to the platform is a plain function without state of its own, so its time lives
// in this global. Only SetUp moves it: the frames of the tests pass their 50 ms to the manager
// directly, and this clock stands still meanwhile.
DWORD g_unitSoundsHeardNow = 0;
DWORD UnitSoundsHeardClock() { return g_unitSoundsHeardNow; }

// Runs a real battle manager with two armies over a sound device whose playing sounds can be
// listed. SetUp has a strict order: settings and clock, then the sound rig, then records and
// models, then armies, and the unit sounds last, when all they play through is ready.
class UnitSoundServicesTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        ObjectManagerFixture::SetUp();
        C_Config* config = C_Config::GetInstancePtr();
        // The settings belong to a shared configuration object, so the old values are saved before
        // being overwritten and TearDown puts them back for the tests that follow.
        m_savedSound = config->SONIDO;
        m_savedVoices = config->LOCUCIONES;
        config->SONIDO = config->LOCUCIONES = true;
        config->ACTIVE_LIFE = config->ACTIVE_AMMO = true;
        // Far from any time a voice line was played at before.
        Platform::SetTimeSourceForTesting(&UnitSoundsHeardClock);
        g_unitSoundsHeardNow = 7000000;
        InitGameTimer();
        UpdateGameTimer();
        // The control counts its last voice from its making: the next line must be due.
        C_Control::GetInstancePtr();
        g_unitSoundsHeardNow += 5000;
        UpdateGameTimer();
        ASSERT_TRUE(sounds.Start({110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 667,
                                  668, 30, 31, 40, 41, kHeardEngine}));
        listener = std::make_unique<heardtest::ListenerScene>();
        for (int model : {kHeardSoldier, kHeardEnemy}) {
            TF_RTSUnit* record = AddUnit(model, model == kHeardSoldier ? 0 : 1, 0, 0);
            record->dimy = 1.8f;
            record->blindaje = 100.0f;
        }
        TF_RTSUnit* truck = AddUnit(kHeardTruck, 0, UNIT_CLASS_VEHICLE, UNIT_TYPE_TRANSPORT);
        truck->idsndMotor = kHeardEngine;
        truck->blindaje = 20.0f;
        truck->dimz = 4.0f;
        // The sound rig works in a folder of its own: the soldiers' models go there too.
        std::filesystem::copy(Path("RTS"), std::filesystem::current_path() / "RTS",
                              std::filesystem::copy_options::recursive);
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        manager->SetBattleSeed(1944);
        // The start-up's own installation, as the game runs it.
        InstallUnitSoundServices();
    }
    void TearDown() override {
        // The game's unit sounds are taken out first, so that nothing done later in the teardown
        // can start a sound through them. The sounds are then stopped while the listener still
        // exists, and the manager's own teardown comes last.
        RTSUnitSounds::SetUnitSounds(nullptr);
        CSoundSystem::StopAll(kSoundCount);
        listener.reset();
        C_Config* config = C_Config::GetInstancePtr();
        config->SONIDO = m_savedSound;
        config->LOCUCIONES = m_savedVoices;
        Platform::SetTimeSourceForTesting(nullptr);
        ObjectManagerFixture::TearDown();
    }
    // The army picks the record as well: army 0, the player's, gets kHeardSoldier and army 1 gets
    // kHeardEnemy. NewUnit returns an id, which is looked up and narrowed, and the tests check the
    // resulting pointer before they use it.
    C_RTSInfantryUnit* HeardSoldier(int army, float x, float z) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = army == 0 ? kHeardSoldier : kHeardEnemy;
        info.position = {x, 0.0f, z};
        return RTSCasts::GetInfantryUnit(manager->GetUnit(manager->NewUnit(info)));
    }
    static bool IsDeathCry(int id) { return id >= 110 && id <= 125; }

    heardtest::SoundRig sounds;
    std::unique_ptr<heardtest::ListenerScene> listener;
    bool m_savedSound = false, m_savedVoices = false;
};

}  // namespace

TEST_F(UnitSoundServicesTest, ASoldierShotDeadInBattleIsHeardCryingOutOnce) {
    C_RTSInfantryUnit* mine = HeardSoldier(0, 20.5f, 20.5f);
    C_RTSInfantryUnit* enemy = HeardSoldier(1, 24.5f, 20.5f);
    ASSERT_TRUE(mine && enemy);
    // Five frames of 50 ms pass with both soldiers alive, so a sound found later must come from
    // the death and not from the start of the battle.
    for (int frame = 0; frame < 5; ++frame) manager->Control(50);
    EXPECT_TRUE(heardtest::SoundRig::Heard().empty()) << "the living are quiet";

    // The loss of 150 is larger than the 100 set as blindaje in the record, so one hit is enough.
    // The shooter is passed along as the cause.
    enemy->ModifyLife(-150.0f, mine);
    ASSERT_TRUE(enemy->IsDestroyed());
    // Another 20 frames, one second of battle, run after the death. A cry started again in later
    // frames would show up as a second entry in the list.
    for (int frame = 0; frame < 20; ++frame) manager->Control(50);
    const std::vector<int> heard = heardtest::SoundRig::Heard();
    ASSERT_EQ(heard.size(), 1u);
    // Which cry is played is open, so the test accepts the whole range from 110 to 125.
    EXPECT_TRUE(IsDeathCry(heard[0])) << heard[0];
}

TEST_F(UnitSoundServicesTest, ThePlayersSoldierOutOfAmmunitionSaysSoAndTheEnemysDoesNot) {
    C_RTSInfantryUnit* mine = HeardSoldier(0, 20.5f, 20.5f);
    C_RTSInfantryUnit* enemy = HeardSoldier(1, 24.5f, 20.5f);
    ASSERT_TRUE(mine && enemy);
    // A line already waiting in the queue could hold back the new one, so the test insists on an
    // empty queue before it starts.
    ASSERT_TRUE(C_Control::GetInstancePtr()->GetVoiceQueue().empty());
    // The enemy goes first on purpose. If the player's soldier spoke first, his line would already
    // be in the list and the enemy's silence could not be seen so plainly.
    enemy->AddAmmo(-200.0f);
    EXPECT_TRUE(heardtest::SoundRig::Heard().empty());
    mine->AddAmmo(-200.0f);
    // No frame is run in between: the line is heard as soon as AddAmmo has taken the last round.
    const std::vector<int> heard = heardtest::SoundRig::Heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0] == 667 || heard[0] == 668) << heard[0];
}

TEST_F(UnitSoundServicesTest, WithSoundAndVoicesOffNothingIsHeard) {
    C_Config* config = C_Config::GetInstancePtr();
    // SetUp switched both settings on, and this overrides them after the services are installed,
    // so they have to be looked at when a sound is due and not just at installation.
    config->SONIDO = config->LOCUCIONES = false;
    C_RTSInfantryUnit* mine = HeardSoldier(0, 20.5f, 20.5f);
    C_RTSInfantryUnit* enemy = HeardSoldier(1, 24.5f, 20.5f);
    ASSERT_TRUE(mine && enemy);
    mine->AddAmmo(-200.0f);
    enemy->ModifyLife(-150.0f, mine);
    for (int frame = 0; frame < 20; ++frame) manager->Control(50);
    EXPECT_TRUE(heardtest::SoundRig::Heard().empty());
}

TEST_F(UnitSoundServicesTest, ATrucksEngineIsHeardWhileItTurnsAndFallsSilentWhenItIsDestroyed) {
    T_NewUnitInfo info;
    info.armyId = 0;
    info.model = kHeardTruck;
    info.position = {20.5f, 0.0f, 20.5f};
    C_RTSVehicleUnit* truck = RTSCasts::GetVehicleUnit(manager->GetUnit(manager->NewUnit(info)));
    ASSERT_NE(truck, nullptr);
    // Past the engine's restart wait.
    for (int frame = 0; frame < 40; ++frame) manager->Control(50);
    // Counts how many voices play the engine sound now, so a result of 2 would reveal a second
    // loop laid over the first.
    const auto engineHeard = [] {
        const std::vector<int> heard = heardtest::SoundRig::Heard();
        return std::count(heard.begin(), heard.end(), kHeardEngine);
    };
    EXPECT_EQ(engineHeard(), 0) << "standing still";
    // A turn on the spot runs the engine.
    truck->SetWantedHeading(3.0f);
    // The engine has three frames in which to start, and the count must still be one: later frames
    // keep the running loop and do not start another.
    for (int frame = 0; frame < 3; ++frame) manager->Control(50);
    EXPECT_EQ(engineHeard(), 1) << "one engine loop";
    truck->ModifyLife(-1000.0f);
    ASSERT_TRUE(truck->IsDestroyed());
    // No frame runs between the blow and this check, so the destruction itself stops the loop and
    // does not leave it to the next update.
    EXPECT_EQ(engineHeard(), 0) << "the wreck's engine is silent";
    const std::vector<int> heard = heardtest::SoundRig::Heard();
    // Either of the two fire sounds may be chosen, so their counts are added: 1 + 0 and 0 + 1 both
    // pass, while silence or both at once fail.
    EXPECT_TRUE(std::count(heard.begin(), heard.end(), 30) + std::count(heard.begin(), heard.end(), 31) == 1)
        << "the wreck burns";
}

TEST(UnitSoundServicesInstall, TheBattleControlsStartUpInstallsTheGamesUnitSounds) {
    RTSUnitSounds::SetUnitSounds(nullptr);
    // Sounds() returns a reference even after nullptr was set, so there is always an object to
    // call. The cast is done on its address because a failed pointer cast gives nullptr, where a
    // failed reference cast would throw.
    EXPECT_EQ(dynamic_cast<CGameUnitSounds*>(&RTSUnitSounds::Sounds()), nullptr);
    InstallRTSControlServices();
    EXPECT_NE(dynamic_cast<CGameUnitSounds*>(&RTSUnitSounds::Sounds()), nullptr);
    // The start-up call installed the control's services together with the unit sounds, so both
    // are taken out again before other tests run.
    C_RTSControl::SetServices(nullptr);
    RTSUnitSounds::SetUnitSounds(nullptr);
}

namespace {

// The game's looping unit sounds on the loopback device, without a battle: an engine loop is heard
// until its holder stops it, and a handle whose voice went to another sound stops nothing.
class UnitSoundLoopsTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_Config* config = C_Config::GetInstancePtr();
        m_savedSound = config->SONIDO;
        config->SONIDO = true;
        ASSERT_TRUE(sounds.Start({12, 13, 40, 41}));
        listener = std::make_unique<heardtest::ListenerScene>();
    }
    void TearDown() override {
        CSoundSystem::StopAll(kSoundCount);
        listener.reset();
        C_Config::GetInstancePtr()->SONIDO = m_savedSound;
    }
    // Walks the device's voices and returns the first one playing the given sound, or nullptr. A
    // voice may be missing, or have no buffer or owner, so all three are checked before the id is
    // read.
    static const T_SoundVoice* LoopVoiceOf(int sound) {
        CSoundDevice& device = CSoundSystem::GetDevice();
        for (int i = 0; i < device.GetVoiceCount(); ++i) {
            const T_SoundVoice* voice = device.GetVoice(i);
            if (voice && voice->buffer && voice->owner && voice->owner->GetId() == sound) return voice;
        }
        return nullptr;
    }

    heardtest::SoundRig sounds;
    std::unique_ptr<heardtest::ListenerScene> listener;
    // An instance of the fixture's own, not installed for the game, so LoopCount covers just the
    // loops of the running test. Being declared after the rig, it is destroyed before it.
    CGameUnitSounds loops;
    bool m_savedSound = false;
};

}  // namespace

TEST_F(UnitSoundLoopsTest, AnEngineLoopIsHeardLoopingUntilItsHolderStopsIt) {
    const vector3<float> at{5.0f, 0.0f, 5.0f};
    const int handle = loops.StartLoop(40, at, 5.0f);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(heardtest::SoundRig::Heard(), std::vector<int>{40});
    const T_SoundVoice* voice = LoopVoiceOf(40);
    ASSERT_NE(voice, nullptr);
    DWORD status = 0;
    ASSERT_TRUE(SUCCEEDED(voice->buffer->GetStatus(&status)));
    EXPECT_TRUE(status & DSBSTATUS_LOOPING);
    EXPECT_EQ(voice->flags & 3, 3) << "kept positioned and never taken over";

    // The recorded frequency is read before the first move, as the base for what follows: at 22050
    // Hz, for example, a pitch of 2 must give 44100.
    DWORD recorded = 0;
    ASSERT_TRUE(SUCCEEDED(voice->buffer->GetFrequency(&recorded)));
    loops.MoveLoop(handle, {8.0f, 0.0f, 5.0f}, 5.0f, 2.0f);
    DWORD raised = 0;
    ASSERT_TRUE(SUCCEEDED(voice->buffer->GetFrequency(&raised)));
    EXPECT_EQ(raised, recorded * 2);
    loops.MoveLoop(handle, {9.0f, 0.0f, 5.0f}, 5.0f, 0.0f);
    ASSERT_TRUE(SUCCEEDED(voice->buffer->GetFrequency(&raised)));
    EXPECT_EQ(raised, recorded * 2) << "pitch 0 leaves the frequency";
    EXPECT_EQ(loops.LoopCount(), 1);

    loops.StopLoop(handle);
    EXPECT_TRUE(heardtest::SoundRig::Heard().empty());
    EXPECT_EQ(loops.LoopCount(), 0);
    // From here on the handle is stale. Stopping or moving it again must do nothing, and the same
    // holds for 0, the value StartLoop gives when it starts no loop, and for negative numbers.
    loops.StopLoop(handle);
    loops.MoveLoop(handle, at, 1.0f, 1.0f);
    loops.StopLoop(0);
    loops.StopLoop(-5);
    EXPECT_TRUE(heardtest::SoundRig::Heard().empty()) << "a stopped or unknown handle is ignored";
}

TEST_F(UnitSoundLoopsTest, AHandleWhoseVoiceWentToAnotherSoundStopsNothing) {
    const int handle = loops.StartLoop(40, {5.0f, 0.0f, 5.0f}, 5.0f);
    ASSERT_GT(handle, 0);
    // A mode release stops every sound; the next sounds take the voices over.
    CSoundSystem::StopAll(kSoundCount);
    // PlaySound2D reports success with 0 or more, unlike StartLoop, whose handles begin above 0.
    ASSERT_GE(PlaySound2D(12, 0, 0, 1.0f), 0);
    ASSERT_GE(PlaySound2D(13, 0, 0, 1.0f), 0);
    std::vector<int> before = heardtest::SoundRig::Heard();
    // Both lists are sorted before they are compared, so the test depends on which sounds play and
    // not on the order of their voices.
    std::sort(before.begin(), before.end());
    ASSERT_EQ(before, (std::vector<int>{12, 13}));
    // The loop object was not told of the StopAll and still has the handle. It must notice that
    // the voice now plays something else, or this move would shift a stranger's pitch and the stop
    // below would cut it off.
    loops.MoveLoop(handle, {1.0f, 0.0f, 1.0f}, 1.0f, 3.0f);
    loops.StopLoop(handle);
    std::vector<int> after = heardtest::SoundRig::Heard();
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(loops.LoopCount(), 0);
}

TEST_F(UnitSoundLoopsTest, WithSoundOffNoLoopStarts) {
    C_Config::GetInstancePtr()->SONIDO = false;
    // A 0 here tells the caller that there is nothing to stop later, and the count shows that no
    // entry was kept for the refused loop.
    EXPECT_EQ(loops.StartLoop(40, {5.0f, 0.0f, 5.0f}, 5.0f), 0);
    EXPECT_TRUE(heardtest::SoundRig::Heard().empty());
    EXPECT_EQ(loops.LoopCount(), 0);
}
