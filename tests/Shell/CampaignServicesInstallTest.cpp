// The one start-up function of the campaign installs every service the game implements and leaves
// the network's at their null defaults; the end of a turn is heard through the
// sound system, and the turn's date reaches the treaty records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeardSounds.h"
#include "Manager/CampaignServices.h"
#include "Manager/FactionAIModel.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Turn.h"
#include "Config/Config.h"
#include "Shell/CampaignSession.h"

namespace {

// The address of each service the table holds.
struct ServiceTable {
    const void* presentation = &CampaignServices::Presentation();
    const void* interface = &CampaignServices::Interface();
    const void* sound = &CampaignServices::Sound();
    const void* network = &CampaignServices::Network();
    const void* ai = &CampaignServices::AI();
    const void* reports = &CampaignServices::Reports();
    const void* territoryEvents = &CampaignServices::TerritoryEvents();
    const void* armyManager = &CampaignServices::ArmyManager();
    const void* research = &CampaignServices::Research();
    const void* diplomacy = &CampaignServices::Diplomacy();
    const void* orderNetwork = &CampaignServices::OrderNetwork();
    const void* espionage = &CampaignServices::Espionage();
    const void* characters = &CampaignServices::Characters();
    const void* airNaval = &CampaignServices::AirNaval();
    const void* aiRuntime = &CampaignServices::AIRuntime();
    const void* globeInput = &CampaignServices::GlobeInput();
    const void* windows = &CampaignServices::Windows();
    const void* turn = &CampaignServices::Turn();
    const void* session = &CampaignServices::Session();
    const void* alerts = &CampaignServices::Alerts();
};

class CampaignServicesInstallTest : public ::testing::Test {
protected:
    void TearDown() override {
        CampaignServices::Reset();
        CMANTurn::ReleaseInstance();
        CMANArmyManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
    }
};

TEST_F(CampaignServicesInstallTest, TheGamesServicesAreInstalledAndTheLaterOnesStayNull) {
    CampaignServices::Reset();
    const ServiceTable defaults;
    InstallCampaignServices();
    const ServiceTable installed;
    EXPECT_NE(dynamic_cast<CMANCampaignAI*>(&CampaignServices::AI()), nullptr);
    const std::vector<std::pair<const char*, bool>> changed = {
        {"presentation", installed.presentation != defaults.presentation},
        {"sound", installed.sound != defaults.sound},
        {"ai", installed.ai != defaults.ai},
        {"armyManager", installed.armyManager != defaults.armyManager},
        {"diplomacy", installed.diplomacy != defaults.diplomacy},
        {"airNaval", installed.airNaval != defaults.airNaval},
        {"aiRuntime", installed.aiRuntime != defaults.aiRuntime},
        {"globeInput", installed.globeInput != defaults.globeInput},
        {"windows", installed.windows != defaults.windows},
        {"turn", installed.turn != defaults.turn},
        {"session", installed.session != defaults.session},
        {"interface", installed.interface != defaults.interface},
        {"reports", installed.reports != defaults.reports},
        {"territoryEvents", installed.territoryEvents != defaults.territoryEvents},
        {"research", installed.research != defaults.research},
        {"espionage", installed.espionage != defaults.espionage},
        {"alerts", installed.alerts != defaults.alerts},
    };
    for (const auto& [name, installedOwn] : changed) EXPECT_TRUE(installedOwn) << name;
    // The network game owns these.
    const std::vector<std::pair<const char*, bool>> kept = {
        {"network", installed.network == defaults.network},
        {"orderNetwork", installed.orderNetwork == defaults.orderNetwork},
        {"characters", installed.characters == defaults.characters},
    };
    for (const auto& [name, null] : kept) EXPECT_TRUE(null) << name;
    InstallCampaignServices();
    const ServiceTable again;
    EXPECT_EQ(again.ai, installed.ai) << "installing twice changes nothing";
    EXPECT_EQ(again.sound, installed.sound);
}

TEST_F(CampaignServicesInstallTest, TheEndOfATurnIsHeardThroughTheSoundSystem) {
    constexpr int kTurnChangeSound = 270;
    heardtest::SoundRig sounds;
    ASSERT_TRUE(sounds.Start({kTurnChangeSound}));
    C_Config* config = C_Config::GetInstancePtr();
    const bool savedSound = config->SONIDO;
    const bool savedMusic = config->MUSICA;
    config->SONIDO = true;
    config->MUSICA = false;  // no music track in the test's folder
    InstallCampaignServices();
    CMANFactionManager::GetInstancePtr()->GoToNextTurn();
    EXPECT_EQ(heardtest::SoundRig::Heard(), std::vector<int>{kTurnChangeSound});
    CSoundSystem::StopAll(kSoundCount);
    config->SONIDO = false;
    CampaignServices::Sound().Play2DSound(kTurnChangeSound, 1.0f);
    EXPECT_TRUE(heardtest::SoundRig::Heard().empty()) << "sound switched off";
    config->SONIDO = savedSound;
    config->MUSICA = savedMusic;
}

TEST_F(CampaignServicesInstallTest, TreatyRecordsTakeTheTurnsDate) {
    InstallCampaignServices();
    CMANTurn* turn = CMANTurn::GetInstancePtr();
    turn->SetDate(1, 9, 1939);
    EXPECT_EQ(CampaignServices::Diplomacy().GetDateText(), std::string(turn->GetDateText()));
    EXPECT_FALSE(CampaignServices::Diplomacy().GetDateText().empty());
}

}  // namespace
