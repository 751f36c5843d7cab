// The campaign's narrow services: Reset hands every one back to its null default.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Manager/CampaignServices.h"

namespace {

// One service: how to install a stand-in (null restores the default) and where the getter points.
struct ServiceSlot {
    std::string name;
    std::function<void(bool)> install;  // true: the stand-in, false: the default
    // The getter is asked anew on each call, so one slot can be read before the install, after it
    // and after the reset.
    std::function<const void*()> current;
    const void* standIn;
};

template <class Service>
ServiceSlot Slot(const std::string& name, Service& standIn, void (*set)(Service*), Service& (*get)()) {
    return {name, [&standIn, set](bool on) { set(on ? &standIn : nullptr); }, [get] { return static_cast<const void*>(&get()); },
            &standIn};
}

TEST(CampaignServicesTest, ResetLeavesEveryServiceAtItsNullDefault) {
    ICampaignPresentation presentation;
    ICampaignInterface interface;
    ICampaignSound sound;
    ICampaignNetwork network;
    ICampaignAI ai;
    ICampaignReports reports;
    ICampaignTerritoryEvents territoryEvents;
    IMANArmyManagerServices armyManager;
    ICampaignResearch research;
    ICampaignDiplomacy diplomacy;
    ICampaignOrderNetwork orderNetwork;
    ICampaignEspionage espionage;
    ICampaignCharacters characters;
    ICampaignAirNaval airNaval;
    ICampaignAIRuntime aiRuntime;
    IMANGlobeInput globeInput;
    IMANCampaignWindows windows;
    using S = CampaignServices;
    const std::vector<ServiceSlot> slots = {
        Slot("presentation", presentation, &S::SetPresentation, &S::Presentation),
        Slot("interface", interface, &S::SetInterface, &S::Interface),
        Slot("sound", sound, &S::SetSound, &S::Sound),
        Slot("network", network, &S::SetNetwork, &S::Network),
        Slot("ai", ai, &S::SetAI, &S::AI),
        Slot("reports", reports, &S::SetReports, &S::Reports),
        Slot("territory events", territoryEvents, &S::SetTerritoryEvents, &S::TerritoryEvents),
        Slot("army manager", armyManager, &S::SetArmyManager, &S::ArmyManager),
        Slot("research", research, &S::SetResearch, &S::Research),
        Slot("diplomacy", diplomacy, &S::SetDiplomacy, &S::Diplomacy),
        Slot("order network", orderNetwork, &S::SetOrderNetwork, &S::OrderNetwork),
        Slot("espionage", espionage, &S::SetEspionage, &S::Espionage),
        Slot("characters", characters, &S::SetCharacters, &S::Characters),
        Slot("air and naval", airNaval, &S::SetAirNaval, &S::AirNaval),
        Slot("ai runtime", aiRuntime, &S::SetAIRuntime, &S::AIRuntime),
        Slot("globe input", globeInput, &S::SetGlobeInput, &S::GlobeInput),
        Slot("windows", windows, &S::SetWindows, &S::Windows),
    };
    std::vector<const void*> defaults;
    for (const ServiceSlot& slot : slots) {
        slot.install(false);
        defaults.push_back(slot.current());
    }
    for (const ServiceSlot& slot : slots) {
        slot.install(true);
        ASSERT_EQ(slot.current(), slot.standIn) << slot.name;
    }
    CampaignServices::Reset();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].current(), defaults[i]) << slots[i].name;
        EXPECT_NE(slots[i].current(), slots[i].standIn) << slots[i].name;
    }
}

}  // namespace
