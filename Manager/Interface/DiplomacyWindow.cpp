/*
 * Shows a treaty negotiation in its window: names, flags, emblems, resources, treaties in force,
 * button states and the leader's video and phrase. Elements are looked up by name at each call,
 * and a missing one is skipped. RefreshNegotiationWindow sets what depends on the two nations and
 * on whose side is shown, while UpdateNegotiationStatus follows the offers as they change. Button
 * states, the status line and the resource texts are worked out apart from the window and then
 * applied to it. Clause rules and tree enabling are passed on to CMANTreatyOffers.
 */
#include "Manager/Interface/DiplomacyWindow.h"

#include "Manager/Interface/TreatyOffers.h"

#include <cstdio>
#include <utility>

#include "Comun/Texto.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/VideoItem.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"

namespace {

using uInterface::Component;
using uInterface::Window3D;

// The kinds whose treaty rows carry a duration.
constexpr int kEmbargoKind = 6;
constexpr int kAllianceKind = TreatyKind::kAgreement17;

// A missing text becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string TextOf(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

template <class T>
T* Find(Window3D* window, const char* name) {
    // Gives null for a null window, an unknown name or an element of another type, so the callers
    // below can pass a window on untested.
    return window ? dynamic_cast<T*>(window->FindComponent(name)) : nullptr;
}

void SetText(Window3D* window, const char* element, const std::string& text) {
    if (auto* label = Find<uInterface::Text3D>(window, element)) label->SetText(text.c_str());
}

// A button and the caption the window file sets beside it come and go together.
void ShowButton(Window3D* window, const char* element, bool on) {
    // The caption's name is the button's with "Caption" added: "trading_clear" goes with
    // "trading_clearCaption". Each is looked up separately, so a button without a caption still
    // works.
    if (!window) return;
    if (Component* button = window->FindComponent(element)) button->SetVisible(on);
    if (Component* caption = window->FindComponent((std::string(element) + "Caption").c_str())) caption->SetVisible(on);
}

void Apply(Window3D* window, const char* element, CMANDiplomacyWindow::Show show) {
    // Keep is not the same as hidden: the element stays as an earlier call left it.
    if (show == CMANDiplomacyWindow::Show::kKeep) return;
    ShowButton(window, element, show == CMANDiplomacyWindow::Show::kShown);
}

// The format must take one %s and then one floating-point value, in that order; an integer
// conversion such as %d would be undefined here. "%s %.0f%%" with "Trust" and 45.0 gives "Trust
// 45%". A result longer than 255 characters is cut.
std::string Format(const char* format, const std::string& label, double value) {
    char text[256];
    std::snprintf(text, sizeof text, format, label.c_str(), value);
    return text;
}

// The emblem images are named after the textures they show at first; the window load gives the
// player's emblem its nation's name, so it is looked for under both.
uInterface::Imagen3D* PlayerEmblem(Window3D* window, int playerNation) {
    // The name 0 is tried first, then the player's own number: for nation 3 that is
    // "MarcaAgua_3.dds".
    if (auto* image = Find<uInterface::Imagen3D>(window, "MarcaAgua_0.dds")) return image;
    char name[32];
    std::snprintf(name, sizeof name, "MarcaAgua_%d.dds", playerNation);
    return Find<uInterface::Imagen3D>(window, name);
}

}  // namespace

// ---- Decisions

CMANDiplomacyWindow::Buttons CMANDiplomacyWindow::ButtonStates(bool playerIsSide0, bool playerListEmpty,
                                                               bool counterpartListEmpty, bool enableButtons,
                                                               bool networkGame, bool awaitingAnswer) {
    Buttons b;
    // The first matching case wins, so waiting for an answer hides all three buttons even when the
    // lists hold offers.
    if (playerIsSide0 && awaitingAnswer) {
        b.clear = b.propose = b.give = Show::kHidden;
    } else if (!playerIsSide0) {
        b.give = b.propose = Show::kHidden;
        // With the other side's proposal on show the player can clear it, but can neither propose
        // nor give.
        b.clear = Show::kShown;
    } else if (playerListEmpty && counterpartListEmpty) {
        b.clear = b.propose = b.give = Show::kHidden;
    } else if (enableButtons) {
        // One clause in the player's list and none in the other, outside a network game, shows all
        // three buttons. Adding a clause to the counterpart's list then hides the gift and leaves
        // clear and propose.
        b.clear = b.propose = Show::kShown;
        // A gift: only the player gives, and never over the network.
        b.give = counterpartListEmpty && !playerListEmpty && !networkGame ? Show::kShown : Show::kHidden;
    }
    // With clauses on the lists but enableButtons false, no case above applies and the values
    // Buttons starts with are returned.
    return b;
}

std::string CMANDiplomacyWindow::StatusLine(int level, int status, int attitude) {
    // A side without a relation record shows no names rather than a neighbouring text.
    const std::string levelName = level >= 0 && level <= 4 ? TextOf(kLevelNameText + level) : std::string();
    // The names are consecutive texts, so status 2 reads kStatusNameText + 2. A value outside 0..3
    // leaves the brackets empty and the rest of the line in place.
    const std::string statusName = status >= 0 && status <= 3 ? TextOf(kStatusNameText + status) : std::string();
    char text[512];
    std::snprintf(text, sizeof text, "%s ( %s ) - %s: %d%%", levelName.c_str(), statusName.c_str(),
                  TextOf(kAttitudeText).c_str(), attitude);
    return text;
}

std::vector<std::pair<std::string, std::string>> CMANDiplomacyWindow::ResourceTexts(const CMANFaction& player,
                                                                                     const CMANFaction& counterpart) {
    // The labels are fetched once and shared by both sides. Each pair below is an element name and
    // its finished text, which UpdateResourceTexts writes without knowing what it means.
    const std::string distrust = TextOf(kDistrustText);
    const std::string money = TextOf(kMoneyText);
    const std::string petroleum = TextOf(kPetroleumText);
    const std::string power = TextOf(kPowerText);
    // The cast drops any fraction, whereas the money and power texts are rounded by %.0f: 12.6
    // would show as 12 here and as 13 there.
    auto oil = [&petroleum](const CMANFaction& f) {
        char text[256];
        // No digits for none: the label and a blank.
        std::snprintf(text, sizeof text, "%s %.0d", petroleum.c_str(), static_cast<int>(f.GetPetroleum()));
        return std::string(text);
    };
    // The diplomacy factor is a fraction shown as a percentage, so 0.45 reads 45%.
    return {
        {"UserConfidence", Format("%s %.0f%%", distrust, 100.0 * player.GetDiplomacyFactor(false))},
        {"AIConfidence", Format("%s %.0f%%", distrust, 100.0 * counterpart.GetDiplomacyFactor(false))},
        {"UserMoney", Format("%s %.0f", money, player.GetCredits())},
        {"AIMoney", Format("%s %.0f", money, counterpart.GetCredits())},
        {"UserPetroleo", oil(player)},
        {"AIPetroleo", oil(counterpart)},
        {"UserPower", Format("%s: %.0f", power, player.GetStrength())},
        {"AIPower", Format("%s: %.0f", power, counterpart.GetStrength())},
    };
}

// ---- The window and its lists

Window3D* CMANDiplomacyWindow::FindNegotiationWindow() {
    // Null both when there is no interface manager and when it has no such window; the functions
    // taking a window accept that null.
    return MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr()->GetWindow(kWindow) : nullptr;
}

uInterface::VideoItem* CMANDiplomacyWindow::FindLeaderVideo(Window3D* window) {
    return Find<uInterface::VideoItem>(window, "Video");
}

bool CMANDiplomacyWindow::VisualizeNegotiationWindow() {
    return MANInterfaceManager::IsCreated() && MANInterfaceManager::GetInstancePtr()->VisualizeWindow(kWindow, true);
}

bool CMANDiplomacyWindow::IsNegotiationWindowVisible(Window3D* window) const { return window && window->IsVisible(); }

std::vector<TreatyClause>* CMANDiplomacyWindow::ClearOfferList(Window3D* window, bool playerList) {
    auto* list = Find<uInterface::CTradingList>(window, playerList ? kPlayerList : kCounterpartList);
    if (!list) return nullptr;
    list->ClearClauses();
    // Points at the list's own clauses, not at a copy, so it must not be used after the list is
    // gone. Null means the list was not found.
    return &list->GetClauseVector();
}

bool CMANDiplomacyWindow::AddOfferClause(Window3D* window, bool playerList, const TreatyClause& clause) {
    auto* list = Find<uInterface::CTradingList>(window, playerList ? kPlayerList : kCounterpartList);
    // False covers both a missing list and a clause that the list would not take.
    return list && list->AddClause(clause);
}

// ---- Filling

void CMANDiplomacyWindow::UpdateNamesAndFlags(const CMANTreatyNegotiation& negotiation, Window3D* window) {
    const CMANFaction* player = negotiation.GetPlayer();
    const CMANFaction* counterpart = negotiation.GetCounterpart();
    // Both factions are needed before anything is written, so the window never shows one new name
    // beside an old one.
    if (!window || !player || !counterpart) return;
    SetText(window, "UserCountry", TextOf(kCountryNameText + player->GetNation()));
    SetText(window, "AICountry", TextOf(kCountryNameText + counterpart->GetNation()));
    const std::pair<const char*, int> flags[] = {{"UserFlag", player->GetNation()}, {"AIFlag", counterpart->GetNation()}};
    for (const auto& [element, nation] : flags) {
        auto* image = Find<uInterface::Imagen3D>(window, element);
        if (!image) continue;
        char texture[32];
        // The number is padded to three digits: nation 7 loads "Flag007.dds".
        std::snprintf(texture, sizeof texture, "Flag%03d.dds", nation);
        // Loaded from the window textures without renaming the element.
        image->LoadImage(texture);
    }
}

void CMANDiplomacyWindow::UpdateResourceTexts(const CMANTreatyNegotiation& negotiation, Window3D* window) {
    const CMANFaction* player = negotiation.GetPlayer();
    const CMANFaction* counterpart = negotiation.GetCounterpart();
    if (!window || !player || !counterpart) return;
    for (const auto& [element, text] : ResourceTexts(*player, *counterpart)) SetText(window, element.c_str(), text);
}

void CMANDiplomacyWindow::FillTreatyList(const CMANTreatyNegotiation& negotiation, Window3D* window) {
    auto* scroll = Find<uInterface::ScrollBar3D>(window, "sb");
    auto* list = Find<uInterface::CTreatyList>(window, "tdl");
    if (!list) return;
    // Emptied before the factions are checked, so that without a pair the list is blank instead of
    // keeping the last pair's treaties.
    list->ClearContents();
    const CMANFaction* player = negotiation.GetPlayer();
    const CMANFaction* counterpart = negotiation.GetCounterpart();
    if (player && counterpart) {
        // The index and the duration carry over from the last treaty that set them.
        int item = 0;
        int duration = 0;
        // The clauses in force between the two: the record the executed treaties fill.
        for (const TTreaty& treaty : player->GetClausesInForce(counterpart->GetNation())) {
            // Only these two kinds set the index. After a technology treaty with technology 12, a
            // following row of another kind is also given 12.
            if (treaty.kind == TreatyKind::kRawMaterial) item = treaty.resource;
            else if (treaty.kind == TreatyKind::kTechnology) item = treaty.technology;
            // The duration likewise changes for two kinds only; the turns left are taken from each
            // treaty itself.
            if (treaty.kind == kEmbargoKind || treaty.kind == kAllianceKind) duration = treaty.duration;
            list->AddTreatyRow(item, player->GetNation(), counterpart->GetNation(), duration,
                               static_cast<float>(treaty.amount), treaty.kind, treaty.turnsLeft);
        }
    }
    list->Invalidate();
    if (scroll) {
        // Measured after the rows are added, because the height depends on them. One row's height
        // is added as spare room at the end.
        scroll->SetContentSize(list->GetContentHeight() + kTreatyRowHeight);
        scroll->Invalidate();
    }
}

void CMANDiplomacyWindow::RefreshNegotiationWindow(const CMANTreatyNegotiation& negotiation) {
    Window3D* window = negotiation.GetWindow();
    // The window comes from the negotiation, which may have none yet.
    if (!window) return;
    // The answer buttons are for a proposal on screen.
    for (const char* name : {"trading_accept", "trading_reject"}) ShowButton(window, name, !negotiation.IsPlayerSide0());
    const CMANFaction* player = negotiation.GetPlayer();
    const CMANFaction* counterpart = negotiation.GetCounterpart();
    if (player && counterpart) {
        char texture[32];
        uInterface::Imagen3D* own = PlayerEmblem(window, player->GetNation());
        if (own) {
            std::snprintf(texture, sizeof texture, "MarcaAgua_%d.dds", player->GetNation());
            own->LoadImage(texture);
        }
        auto* other = Find<uInterface::Imagen3D>(window, "MarcaAgua_1.dds");
        // When the player's nation is 1, the search for the player's emblem can end at this same
        // element. Without the comparison the counterpart's emblem would then be loaded over the
        // player's.
        if (other && other != own) {
            // Only the playable nations have an emblem of their own.
            const int nation = counterpart->IsMainNation() ? counterpart->GetNation() : player->GetNation();
            std::snprintf(texture, sizeof texture, "MarcaAgua_%d.dds", nation);
            other->LoadImage(texture);
        }
    }
    UpdateNamesAndFlags(negotiation, window);
    UpdateResourceTexts(negotiation, window);
}

void CMANDiplomacyWindow::UpdateNegotiationStatus(const CMANTreatyNegotiation& negotiation, Window3D* window,
                                                  bool enableButtons) {
    if (!window) return;
    // The list is refilled from the treaties in force, not from the offers under discussion, which
    // only decide the buttons further down.
    FillTreatyList(negotiation, window);
    UpdateTreeEnables(window);
    // The line mixes the two sides: the level is the counterpart's, while the status and the
    // attitude are the player's.
    SetText(window, "zr_status",
            StatusLine(negotiation.GetCounterpartLevel(), negotiation.GetPlayerStatus(), negotiation.GetPlayerAttitude()));
    const bool playerIsSide0 = negotiation.IsPlayerSide0();
    // Offers belong to side 0 and demands to the other side, so the two change places when the
    // player is not side 0. Reading them unswapped would take one side's clauses for the other's.
    const std::vector<TreatyClause>& playerList = playerIsSide0 ? negotiation.GetOffers() : negotiation.GetDemands();
    const std::vector<TreatyClause>& counterpartList = playerIsSide0 ? negotiation.GetDemands() : negotiation.GetOffers();
    const Buttons buttons = ButtonStates(playerIsSide0, playerList.empty(), counterpartList.empty(), enableButtons,
                                         CampaignServices::Network().IsActive(), negotiation.IsAwaitingAnswer());
    // The states are applied one by one, and a button marked as keep is left alone.
    Apply(window, "trading_clear", buttons.clear);
    Apply(window, "trading_propose", buttons.propose);
    Apply(window, "trading_give", buttons.give);
    // After an answer the player may start over with the same nation.
    Apply(window, "trading_new_propose",
          playerIsSide0 && negotiation.GetAnswerPhrase() != 0 ? Show::kShown : Show::kHidden);
    UpdateResourceTexts(negotiation, window);
    // This works on the negotiation's own window, not on the one passed in.
    ApplyClauseRules();
}

// ---- The leader video

void CMANDiplomacyWindow::PlayLeaderVideo(uInterface::VideoItem* video, const std::string& file, bool loop) {
    // A null video is ignored here and in the three functions below, so the result of
    // FindLeaderVideo can be passed straight on.
    if (!video) return;
    if (loop) video->PlayLooped(file.c_str());
    else video->PlayOnce(file.c_str());
}

void CMANDiplomacyWindow::StopLeaderVideo(uInterface::VideoItem* video) {
    if (video) video->Stop();
}

void CMANDiplomacyWindow::EndLeaderVideoLoop(uInterface::VideoItem* video) {
    if (video) video->EndLoop();
}

bool CMANDiplomacyWindow::IsLeaderVideoPlaying(uInterface::VideoItem* video) const { return video && video->IsPlaying(); }

bool CMANDiplomacyWindow::SetStatesmanPhrase(const std::string& text) {
    // The phrase goes to the window of the negotiation under way. With no negotiation, no window
    // or no such label, nothing is written and the result is false.
    Window3D* window = CMANTreatyNegotiation::IsCreated() ? CMANTreatyNegotiation::GetInstance().GetWindow() : nullptr;
    auto* phrase = Find<uInterface::Text3D>(window, "frase_zr");
    if (!phrase) return false;
    phrase->SetText(text.c_str());
    return true;
}

void CMANDiplomacyWindow::UpdateTreeEnables(Window3D* window) { CMANTreatyOffers::UpdateTreeEnables(window); }

void CMANDiplomacyWindow::ApplyClauseRules() {
    // Does nothing before a negotiation exists. The window handed on can be null, as
    // RefreshNegotiationWindow also allows for.
    if (CMANTreatyNegotiation::IsCreated()) CMANTreatyOffers::ApplyClauseRules(CMANTreatyNegotiation::GetInstance().GetWindow());
}

void CMANDiplomacyWindow::HideUnilateralNodes() {
    if (CMANTreatyNegotiation::IsCreated()) CMANTreatyOffers::HideUnilateralNodes(CMANTreatyNegotiation::GetInstance().GetWindow());
}
