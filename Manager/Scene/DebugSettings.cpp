/*
 * Shows status lines on the globe screen and carries out the debug keys, both only while PRUEBAS
 * is set in the configuration. BuildOverlayLines works out the text and DrawOverlay sends it to
 * the screen. HandleDebugKeys divides the keys by game kind: the poll keys need an active network
 * game, the keys that change the campaign need the modifier held and no network, and the fog,
 * reload and trees keys work in both.
 */
#include "Manager/Scene/DebugSettings.h"

#include <memory>

#include "Comun/Texto.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Scene/Globe.h"
#include "Config/Config.h"

namespace {

// Used while no other object is set, so Polls always has one to return. An object given to
// SetPolls is not owned and has to outlive its use.
IMANDebugPolls g_defaultPolls;
IMANDebugPolls* g_polls = nullptr;

bool TestMode() { return C_Config::GetInstancePtr()->PRUEBAS; }

// The land territory under the cursor; null over none or over the sea.
C_MANTerritory* LandUnderCursor() {
    if (!CMANGlobeTerritories::IsCreated()) return nullptr;
    const int id = CampaignServices::GlobeInput().GetTerritoryUnderCursor();
    C_MANTerritory* territory = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
    return territory && !territory->IsSeaTerritory() ? territory : nullptr;
}

CMANFaction* OwnerOf(const C_MANTerritory* territory) {
    if (!territory || !CMANFactionManager::IsCreated()) return nullptr;
    return CMANFactionManager::GetInstancePtr()->GetFaction(territory->GetOwner());
}

// The names lie in nation order from kNationNameText, so nation 3 has that text id plus 3. A
// missing text gives an empty name, as a std::string must not be built from null.
std::string NationName(int nation) {
    const char* text = CTexto::GetInstancePtr()->GetText(CMANSettings::kNationNameText + nation);
    return text ? text : "";
}

}  // namespace

void CMANSettings::SetPolls(IMANDebugPolls* polls) { g_polls = polls; }
IMANDebugPolls& CMANSettings::Polls() { return g_polls ? *g_polls : g_defaultPolls; }

std::vector<CMANSettings::TLine> CMANSettings::BuildOverlayLines() const {
    std::vector<TLine> lines;
    // Moves on only when the fog line was added, so the faction line takes the first place while
    // the fog is on.
    float y = kFirstLineY;
    const C_Config& config = *C_Config::GetInstancePtr();
    // Only the test mode shows the overlay (a spectator's view has no debug line either).
    if (!config.PRUEBAS) return lines;
    if (!config.FOG_OF_WAR) {
        lines.push_back({kLineX, y, kLineHeight, kLineColour, "Fog of war disabled"});
        y -= kLineStep;
    }
    if (!CMANFactionManager::IsCreated()) return lines;
    const CMANFactionManager& factions = *CMANFactionManager::GetInstancePtr();
    const int view = factions.GetViewFactionIndex();
    const CMANFaction* faction = factions.GetFaction(view);
    if (!faction) {
        lines.push_back({kLineX, y, kLineHeight, kLineColour, "InterfaceInformation about: Unavailable Faction"});
    } else if (faction->GetNation() != factions.GetPlayerFactionIndex()) {
        // Reached only when the viewed faction is not the player's own; for that one no line is
        // added.
        const int nation = faction->GetNation();
        lines.push_back({kLineX, y, kLineHeight, kLineColour,
                         "InterfaceInformation about: " + NationName(nation) + " (id = " + std::to_string(nation) +
                             ")" + " PRESS 'L' TO RELOAD AN ACTIVE WINDOW"});
    }
    return lines;
}

void CMANSettings::DrawOverlay() const {
    IMANGlobeInput& screen = CampaignServices::GlobeInput();
    for (const TLine& line : BuildOverlayLines()) screen.DrawGlyphText(line.x, line.y, line.height, line.argb, line.text);
}

void CMANSettings::HandleDebugKeys(const TMANDebugKeys& keys, C_Globe* globe) {
    // A development aid: nothing here runs outside the test mode.
    if (!TestMode()) return;
    const bool network = CampaignServices::Network().IsActive();
    if (network) {
        IMANDebugPolls& polls = Polls();
        // A new poll needs a node and no open poll. The argument is 2 when the poll state is -2
        // and 1 in the other states.
        if (keys.Released(kPollKey) && polls.HasNode() && !polls.HasOpenPoll())
            polls.CreateNewPoll(polls.GetPollState() == -2 ? 2 : 1);
        if (keys.Released(kVoteYesKey) && polls.HasOpenPoll()) polls.Vote(true);
        if (keys.Released(kVoteNoKey) && polls.HasOpenPoll()) polls.Vote(false);
    }
    C_Config& config = *C_Config::GetInstancePtr();
    if (keys.Pressed(kFogKey)) {
        config.FOG_OF_WAR = !config.FOG_OF_WAR;
        if (CMANArmyManager::IsCreated()) {
            CMANArmyManager& armies = *CMANArmyManager::GetInstancePtr();
            // Fog on: each army fades to what the player may see; off: every army opaque.
            if (config.FOG_OF_WAR) armies.UpdateArmiesVisibility();
            // Runs after the visibility update, whose result it shows while the fog is on.
            armies.ApplyArmiesAlpha(config.FOG_OF_WAR);
        }
    }
    if (keys.Pressed(kReloadKey) && MANInterfaceManager::IsCreated()) {
        // The active window is read again from its file (a window's layout edited while playing).
        MANInterfaceManager::GetInstancePtr()->ReloadActiveWindow();
    }
    if (keys.Pressed(kTreesKey) && globe) globe->SetDrawTrees(!globe->GetDrawTrees());

    if (keys.Held(kModifierKey) && !network) {
        // Both are looked up once, before any of the keys below acts. A conquest does not change
        // owner, so money granted in the same call still goes to the former owner.
        C_MANTerritory* land = LandUnderCursor();
        CMANFaction* owner = OwnerOf(land);
        if (keys.Released(kRemoveArmyKey) && CMANArmyManager::IsCreated()) {
            CMANArmyManager& armies = *CMANArmyManager::GetInstancePtr();
            // Either may stay null. The shared pointers keep each army alive while it is being
            // detached.
            std::shared_ptr<CMANArmy> first, second;
            armies.PickArmyAtCursor(first, second, false);
            if (first) armies.DetachArmy(first);
            if (second) armies.DetachArmy(second);
        }
        if (keys.Released(kConquerKey) && land && CMANFactionManager::IsCreated()) {
            const int player = CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex();
            // A negative index means there is no player to take the land. Land the player already
            // owns is left alone, so its affinity is not reset.
            if (player >= 0 && land->GetOwner() != player) {
                land->SetOwner(player, false);
                land->SetOwnerAffinity(kConquestAffinity);
            }
        }
        if (keys.Released(kMoneyKey) && owner) owner->AddCredits(kMoneyGrant);
        if (keys.Released(kGoodsKey) && owner) owner->AddPetroleum(kGoodsGrant);
        // Once the queue holds kResearchLimit entries the key does nothing.
        if (keys.Released(kResearchKey) && owner &&
            static_cast<int>(owner->GetResearchQueue().size()) < kResearchLimit)
            owner->AdvanceResearch();
        if (keys.Released(kBuildKey) && land) land->BuildAllUnitsAndBuildings();
        if (keys.Released(kFactionFlagKey) && owner) {
            if (owner->IsGlobalAutomaticTechResearch())
                owner->SetGlobalAutomaticTechResearchOff();
            else
                owner->SetGlobalAutomaticTechResearchOn();
            // The recount follows the switch in both directions.
            owner->CountRawMaterials();
        }
    }
}
