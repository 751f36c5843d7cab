/*
 * Hands out the globe input and campaign window services. Each pointer starts at a default object
 * and returns to it when a setter gets null, so the getters can dereference without a test.
 */
#include "Manager/CampaignServices.h"

namespace {

IMANGlobeInput g_nullGlobeInput;
IMANCampaignWindows g_nullWindows;
IMANGlobeInput* g_globeInput = &g_nullGlobeInput;
IMANCampaignWindows* g_windows = &g_nullWindows;

}  // namespace

IMANGlobeInput& CampaignServices::GlobeInput() { return *g_globeInput; }
void CampaignServices::SetGlobeInput(IMANGlobeInput* service) { g_globeInput = service ? service : &g_nullGlobeInput; }
IMANCampaignWindows& CampaignServices::Windows() { return *g_windows; }
void CampaignServices::SetWindows(IMANCampaignWindows* service) { g_windows = service ? service : &g_nullWindows; }
