/*
 * Keeps the current presentation, interface, sound, network and AI services as plain pointers that
 * start at do-nothing default objects. The getters dereference them without a test, which holds
 * because the setters replace null with the default. Reset also puts back services whose setters
 * are defined elsewhere.
 */
#include "Manager/CampaignServices.h"

namespace {

ICampaignPresentation g_nullPresentation;
ICampaignInterface g_nullInterface;
ICampaignSound g_nullSound;
ICampaignNetwork g_nullNetwork;
ICampaignAI g_nullAI;

// These start as addresses of static objects, so they are set before any dynamic initialiser runs.
ICampaignPresentation* g_presentation = &g_nullPresentation;
ICampaignInterface* g_interface = &g_nullInterface;
ICampaignSound* g_sound = &g_nullSound;
ICampaignNetwork* g_network = &g_nullNetwork;
ICampaignAI* g_ai = &g_nullAI;

}  // namespace

// The reference is to the service set at the time of the call; one kept across a later Set call
// still names the earlier object.
ICampaignPresentation& CampaignServices::Presentation() { return *g_presentation; }
ICampaignInterface& CampaignServices::Interface() { return *g_interface; }
ICampaignSound& CampaignServices::Sound() { return *g_sound; }
ICampaignNetwork& CampaignServices::Network() { return *g_network; }
ICampaignAI& CampaignServices::AI() { return *g_ai; }

void CampaignServices::SetPresentation(ICampaignPresentation* service) { g_presentation = service ? service : &g_nullPresentation; }
void CampaignServices::SetInterface(ICampaignInterface* service) { g_interface = service ? service : &g_nullInterface; }
void CampaignServices::SetSound(ICampaignSound* service) { g_sound = service ? service : &g_nullSound; }
void CampaignServices::SetNetwork(ICampaignNetwork* service) { g_network = service ? service : &g_nullNetwork; }
void CampaignServices::SetAI(ICampaignAI* service) { g_ai = service ? service : &g_nullAI; }

// Passing null makes each setter choose its own default. Nothing is deleted, and a newly added
// service needs its own line here to be reset.
void CampaignServices::Reset() {
    SetTurn(nullptr);
    SetPresentation(nullptr);
    SetInterface(nullptr);
    SetSound(nullptr);
    SetNetwork(nullptr);
    SetAI(nullptr);
    SetReports(nullptr);
    SetArmyManager(nullptr);
    SetResearch(nullptr);
    SetDiplomacy(nullptr);
    SetEspionage(nullptr);
    SetCharacters(nullptr);
    SetAirNaval(nullptr);
    SetAIRuntime(nullptr);
    SetGlobeInput(nullptr);
    SetWindows(nullptr);
    SetSession(nullptr);
    SetAlerts(nullptr);
    // --- terrside
    SetTerritoryEvents(nullptr);
    // --- end terrside
    // --- buildings
    SetOrderNetwork(nullptr);
    // --- end buildings
}
