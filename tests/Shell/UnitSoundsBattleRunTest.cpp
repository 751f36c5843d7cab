// An infantry battle heard: the two companies of the infantry battle set-up fight through the
// game's start-up functions while the game's sound system, started as the program starts it on the
// game folder's sounds, plays on OpenAL's loopback device. A soldier shot dead is heard crying out,
// the player's soldier out of ammunition says so.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "Audio/SoundDevice.h"
#include "Audio/SoundEffect.h"
#include "Config/Config.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ObjectManager.h"
#include "Shell/GlobalInit.h"
#include "Support/InfantryBattleSetup.h"

namespace {

constexpr int kBattleSoundsTicks = 60;

bool BattleSoundsAny(const std::set<int>& heard, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (heard.count(id)) return true;
    return false;
}

std::string BattleSoundsList(const std::set<int>& heard) {
    std::string text;
    for (int id : heard) text += std::to_string(id) + " ";
    return text;
}

}  // namespace

TEST(UnitSoundsBattleRunTest, ASoldierFallingInABattleIsHeardAndThePlayersUnitsSpeak) {
    infantrybattle::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    infantrybattle::InfantryBattle battle(options);
    ASSERT_TRUE(battle.Start()) << battle.Error();
    ASSERT_TRUE(battle.InBattle());

    // The game's sound system on the game folder's sounds, as the program's start-up makes it.
    C_Config* config = C_Config::GetInstancePtr();
    config->SONIDO = true;
    config->LOCUCIONES = true;
    CSoundDevice::SetDeviceOptions(Platform::SoundDeviceOptions{true, 22050}, true);
    ASSERT_TRUE(StartSoundSystem(nullptr, *config));

    std::set<int> heard;
    CSoundDevice& device = CSoundSystem::GetDevice();
    const auto play = [&](int ticks) {
        for (int tick = 0; tick < ticks && battle.InBattle(); ++tick) {
            battle.Tick();
            // Nothing is rendered, so a started sound keeps its voice: note it, then free the voices.
            for (int i = 0; i < device.GetVoiceCount(); ++i) {
                const T_SoundVoice* voice = device.GetVoice(i);
                if (voice && voice->buffer && voice->owner) heard.insert(voice->owner->GetId());
            }
            CSoundSystem::StopAll(kSoundCount);
        }
    };
    battle.CloseUnderTestOrders();
    play(kBattleSoundsTicks);
    EXPECT_FALSE(BattleSoundsAny(heard, 110, 125)) << "nobody fell yet";

    // One of the enemy's riflemen is shot by the player's nearest soldier, who has spent his last
    // round: the enemy's cry, the player's soldier's voice.
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    const int playerArmy = manager->GetPlayerArmyId();
    C_RTSInfantryUnit* mine = nullptr;
    C_RTSInfantryUnit* enemy = nullptr;
    for (C_RTSInfantryUnit* soldier : manager->GetInfantry()) {
        if (!soldier || soldier->IsDestroyed() || soldier->IsGeneral() || soldier->IsInBuilding()) continue;
        C_RTSInfantryUnit*& slot = soldier->GetArmyId() == playerArmy ? mine : enemy;
        if (!slot) slot = soldier;
    }
    ASSERT_TRUE(mine && enemy);
    enemy->ModifyLife(-150.0f, mine);
    ASSERT_TRUE(enemy->IsDestroyed());
    mine->AddAmmo(-200.0f);
    play(kBattleSoundsTicks);
    ASSERT_TRUE(battle.InBattle());

    CSoundSystem::Release(kSoundCount);
    CSoundDevice::SetDeviceOptions({}, false);
    SCOPED_TRACE("heard: " + BattleSoundsList(heard));
    EXPECT_TRUE(BattleSoundsAny(heard, 110, 125)) << "the fallen soldier's cry";
    EXPECT_TRUE(BattleSoundsAny(heard, 667, 668)) << "out of ammunition";
    std::printf("heard in the battle: %s\n", BattleSoundsList(heard).c_str());
}
