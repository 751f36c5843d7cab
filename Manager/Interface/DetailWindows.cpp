/*
 * Fills the windows that describe a unit, a building, a raw material or a technology. A Show
 * method takes the component that was clicked, works out from its name or type which entry is
 * meant, and writes title, description and picture into the window. A null element means the entry
 * stored beforehand by a SetPending call, except for technologies, which have none. For the first
 * three the subject is given to the shared viewer before its picture is put on the window, because
 * the picture is read from the viewer at that moment.
 */
#include "Manager/Interface/DetailWindows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Comun/FixedDataManager.h"
#include "Comun/Texto.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/DetailListAccess.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/TerritoryDetailsWindow.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANUnit.h"
#include "Services/Log.h"

namespace {

using uInterface::Component;
using uInterface::Window3D;

IMANDetailsViewer g_noViewer;
// Never null: Set puts the default viewer back when it is given null, so the Show methods use it
// without a check.
IMANDetailsViewer* g_viewer = &g_noViewer;

// Entries to show when Show gets no element, -1 for none. Show does not clear them, so they stay
// until they are set again or ResetDetailWindowsState runs.
int g_pendingUnit = -1;
int g_pendingBuilding = -1;
int g_pendingRaw = -1;

constexpr int kLastBuildingKind = 29;
constexpr int kLastRawMaterial = 14;
constexpr const char* kRotatingElement = "RotElem";

MANInterfaceManager& Manager() { return *MANInterfaceManager::GetInstancePtr(); }

bool NameIs(const Component* component, const char* name) {
    return component && std::strcmp(component->GetName(), name) == 0;
}

int PlayerSlot() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : -1;
}

uInterface::Text3D* TextOf(Window3D* window, const char* name) {
    return dynamic_cast<uInterface::Text3D*>(window->FindComponent(name));
}

void SetTitle(Window3D* window, int textId) {
    if (uInterface::Text3D* title = TextOf(window, "UnitName")) title->SetTextId(textId);
}

void SetTitle(Window3D* window, const std::string& text) {
    if (uInterface::Text3D* title = TextOf(window, "UnitName")) {
        // For names that are plain strings and have no text id, so the id is set to -1 before the
        // string is given.
        title->SetTextId(-1);
        title->SetText(text.c_str());
    }
}

// The description into "textbox"; with the scroll step, its scroll bar moves by one text line.
void SetDescription(Window3D* window, int textId, bool scrollStep) {
    uInterface::Text3D* box = TextOf(window, "textbox");
    if (!box) return;
    box->SetTextId(textId);
    if (!scrollStep) return;
    // The text box may lie several containers deep, so the nearest scroll bar above it is looked
    // for. Without one the text is set all the same.
    for (Component* c = box->GetParent(); c; c = c->GetParent()) {
        if (auto* bar = dynamic_cast<uInterface::ScrollBar3D*>(c)) {
            bar->SetContentSize(box->GetLineHeight());
            return;
        }
    }
}

// The turning model on the target image: the rotating element is made once and kept by the
// window; the viewer's picture goes on the image.
void ShowTurningModel(Window3D* window, const char* targetName) {
    auto* target = dynamic_cast<uInterface::Imagen3D*>(window->FindComponent(targetName));
    if (!target) return;
    IMANDetailsViewer& viewer = MANDetailsViewer::Get();
    // Looked up by the name given just below, which is what keeps a second Show from adding
    // another element. If the viewer makes none, the next Show tries again.
    if (!window->FindComponent(kRotatingElement)) {
        if (Component* element = viewer.CreateRotatingElement(window, target)) element->SetName(kRotatingElement);
    }
    const TRefPtr<CTexture> picture = viewer.GetTexture();
    if (picture) target->ShowTexture(picture);
}

// Unit kind, name and description of a unit of an army.
struct UnitSubject {
    // The model decides whether there is anything to show. Name and character text are filled only
    // for a unit that is a character, and -1 means no such text.
    int model = -1;
    std::string name;
    int characterText = -1;
};

UnitSubject SubjectOf(const CMANBaseUnit* unit) {
    UnitSubject subject;
    if (!unit) return subject;
    subject.model = unit->GetModelId();
    const CMANCharacterExtension* character = unit->FindCharacter();
    if (character && character->IsCharacter()) {
        subject.name = character->GetName();
        // A character's text follows its picture number, counted from kCharacterTexts. A negative
        // number leaves the text at -1 and DescriptionText then takes the general's default.
        if (character->GetPictureNumber() >= 0)
            subject.characterText = CMANUnitDetailsWindow::kCharacterTexts + character->GetPictureNumber();
    }
    return subject;
}

// The unit the element stands for; model -1 when it stands for none.
UnitSubject UnitOfElement(Component* element) {
    if (!element) {
        // A pending unit is known by its model only, so a character shown this way gets the
        // model's name and not its own.
        UnitSubject pending;
        pending.model = g_pendingUnit;
        return pending;
    }
    if (NameIs(element, "AIRU_units")) return SubjectOf(detaillists::PickedArmyUnit(element));
    // The turning picture in the army window has no pick of its own. It stands for the unit picked
    // in that window's list.
    if (NameIs(element, "RotatingUnit")) {
        Window3D* army = Manager().FindWindow("ArmyDetails");
        Component* list = army ? army->FindComponent("AIRU_units") : nullptr;
        return SubjectOf(list ? detaillists::PickedArmyUnit(list) : nullptr);
    }
    // A name that none of the tests below knows leaves the model at -1, and Show then opens
    // nothing.
    UnitSubject subject;
    if (NameIs(element, "TransportedUnitsList") || NameIs(element, "UpgradeUnitsList"))
        subject.model = detaillists::PickedUnitModel(element);
    else if (NameIs(element, "milistafichas"))
        subject.model = detaillists::PickedUnitCard(element);
    else if (NameIs(element, "UC_milistaun") || NameIs(element, "TD_milistaun"))
        subject.model = detaillists::PickedQueueElement(element, CMANTerritoryDetailsWindow::GetCurrentTerritory());
    else if (NameIs(element, "MW_units"))
        subject.model = detaillists::PickedQueueElement(element, nullptr);
    return subject;
}

}  // namespace

IMANDetailsViewer& MANDetailsViewer::Get() { return *g_viewer; }
void MANDetailsViewer::Set(IMANDetailsViewer* viewer) { g_viewer = viewer ? viewer : &g_noViewer; }

// ---- Unit details

void CMANUnitDetailsWindow::SetPendingUnit(int model) { g_pendingUnit = model; }
int CMANUnitDetailsWindow::GetPendingUnit() { return g_pendingUnit; }

// The unit type decides first, and the model counts only for types 7 to 10 and 15 or for a type
// outside the table. Model 72 with type 8 gives 14623, but with type 0 it gives 14600. The result
// is -1 when there is no text.
int CMANUnitDetailsWindow::DescriptionText(int model, int unitType, int characterText, int playerNation) {
    int byModel = -1;
    if (model == 72 || model == 372 || model == 472) byModel = 14623;
    if (model == 360 || model == 361) byModel = 14621;
    switch (unitType) {
        case 11: return characterText >= 0 ? characterText : kGeneralWithoutCharacter;
        case 39: return playerNation >= 0 ? kHeroTexts + playerNation : -1;
        case 7: case 8: case 9: case 10: case 15: return byModel;
        default: break;
    }
    // Indexed by unit type, so the order and the 43 places matter: type 12 gives 14607. The -1
    // entries at 7 to 11, 15 and 39 are never read, because the switch returns for those types.
    static constexpr int kByType[43] = {
        14600, 14601, 14602, 14603, 14604, 14605, 14606, -1,    -1,    -1,    -1,    -1,    14607, 14608, 14609,
        -1,    14610, 14611, 14612, 14613, 14614, 14615, 14616, 14617, 14621, 14618, 14619, 14622, 14624, 14625,
        14616, 14626, 14627, 14628, 14629, 14630, 14631, 14632, 14636, -1,    14633, 14634, 14635};
    // A unit without a fixed-data record arrives here with type -1, and this test keeps it from
    // indexing the table.
    if (unitType < 0 || unitType > 42) return byModel;
    return kByType[unitType];
}

void CMANUnitDetailsWindow::Show(Component* element) {
    MANInterfaceManager& manager = Manager();
    if (manager.GetActiveWindow() == "UnitDetails") return;
    // The window file is read on the first request.
    if (!manager.GetWindow("UnitDetails")) return;
    const UnitSubject unit = UnitOfElement(element);
    // Checked before the window is made visible, so a click that stands for no unit doesn't open
    // an empty window.
    if (unit.model < 0 || manager.GetActiveWindow() == "UnitDetails") return;
    manager.VisualizeWindow("UnitDetails", true);
    Window3D* window = manager.FindWindow("UnitDetails");
    if (!window) return;
    if (!unit.name.empty())
        SetTitle(window, unit.name);
    else
        SetTitle(window, kNameTexts + unit.model);
    const TF_RTSUnit* record =
        CFixedDataManager::IsCreated() ? CFixedDataManager::GetInstancePtr()->GetUnitData(unit.model) : nullptr;
    const int unitClass = record ? record->idclase : -1;
    const int unitType = record ? record->idtipo : -1;
    const int player = PlayerSlot();
    // Has to come before ShowTurningModel, which takes its picture from the viewer.
    MANDetailsViewer::Get().SetUnit(unit.model, player, unitClass == 0, unitType);
    ShowTurningModel(window, "RotatingUnitFinal");
    // Type 39 is named after the player's faction slot, so this replaces the title set above from
    // the model.
    if (unitType == 39 && player >= 0) SetTitle(window, kHeroName + player);
    const int description = DescriptionText(unit.model, unitType, unit.characterText, player);
    if (description >= 0) SetDescription(window, description, true);
}

// ---- Building details

void CMANBuildingDetailsWindow::SetPendingBuilding(int kind) { g_pendingBuilding = kind; }
int CMANBuildingDetailsWindow::GetPendingBuilding() { return g_pendingBuilding; }

// Only fills the window and does not make it visible, unlike the unit and raw-material versions.
void CMANBuildingDetailsWindow::Show(Component* element) {
    Window3D* window = Manager().FindWindow("BuildingDetails");
    if (!window) return;
    int kind = -1;
    if (!element) {
        kind = g_pendingBuilding;
    } else if (NameIs(element, "BC_milistaed") || NameIs(element, "TD_milistaed")) {
        kind = detaillists::PickedQueueElement(element, CMANTerritoryDetailsWindow::GetCurrentTerritory());
    } else if (NameIs(element, "MW_buildings")) {
        kind = detaillists::PickedQueueElement(element, nullptr);
    } else if (NameIs(element, "TD_buildings")) {
        kind = detaillists::PickedBuildingIcon(element);
    } else if (NameIs(element, "milistaedificios")) {
        if (const uInterface::FichaEdificio* card = detaillists::PickedBuildingCard(element)) kind = card->GetKind();
    }
    // Covers the -1 of an unknown element or an empty pick as well as kinds above 29, which would
    // run past the block of building texts.
    if (kind < 0 || kind > kLastBuildingKind) return;
    MANDetailsViewer::Get().SetBuilding(kModelBase + kind);
    ShowTurningModel(window, "RotatingBuilding");
    SetTitle(window, kNameTexts + kind);
    SetDescription(window, kDescriptionTexts + kind, true);
}

// ---- Raw-material details

void CMANRawDetailsWindow::SetPendingRawMaterial(int index) { g_pendingRaw = index; }
int CMANRawDetailsWindow::GetPendingRawMaterial() { return g_pendingRaw; }

void CMANRawDetailsWindow::Show(Component* element) {
    MANInterfaceManager& manager = Manager();
    if (manager.GetActiveWindow() == "RawDetails") return;
    if (!manager.GetWindow("RawDetails")) return;
    // The index is read from the clicked list before the window is brought up. Components other
    // than the two lists leave it at -1.
    int raw = -1;
    if (!element)
        raw = g_pendingRaw;
    else if (NameIs(element, "lista_raws_grande") || NameIs(element, "TF_RawList"))
        raw = detaillists::PickedRawMaterial(element);
    if (manager.GetActiveWindow() == "RawDetails") return;
    manager.VisualizeWindow("RawDetails", true);
    Window3D* window = manager.FindWindow("RawDetails");
    if (!window || raw < 0 || raw > kLastRawMaterial) return;
    MANDetailsViewer::Get().SetRawMaterial(raw);
    ShowTurningModel(window, "RotatingRaw");
    SetTitle(window, kNameTexts + raw);
    SetDescription(window, kDescriptionTexts + raw, true);
}

// ---- Technology details

void CMANTechDetailsWindow::Show(Component* element) {
    Window3D* window = Manager().FindWindow("TechDetails");
    if (!window || !element) return;
    bool icon = false;
    const int technology = detaillists::PickedTechnology(element, &icon);
    if (technology < 0 || technology > kLastTechnology) {
        // Only a number above the last technology is logged. A negative one just means that
        // nothing was picked.
        if (technology >= 0)
            ZR_LOG(LOG_LEVEL_NORMAL, "CMANTechDetailsWindow::Show", "tecnologia %d fuera de rango", technology);
        return;
    }
    if (auto* image = dynamic_cast<uInterface::Imagen3D*>(window->FindComponent("TechImage"))) {
        char name[32];
        // The number is padded to four digits, so technology 7 loads "Tech_0007".
        std::snprintf(name, sizeof name, "Tech_%04d", technology);
        // The scope lasts to the end of this block, so the image must be loaded inside it to come
        // from the campaign texture pack.
        const CModelPackScope pack(MANInterfaceManager::kCampaignTexturePack, -1);
        image->LoadImage(name);
    }
    SetTitle(window, kNameTexts + technology);
    // The scroll step is set only when an icon or a card was clicked, not for an entry picked in a
    // list.
    SetDescription(window, kDescriptionTexts + technology, icon);
}

// Forgets the pending entries and resets the territory window's state with them. The viewer stays
// as it was set.
void ResetDetailWindowsState() {
    g_pendingUnit = -1;
    g_pendingBuilding = -1;
    g_pendingRaw = -1;
    CMANTerritoryDetailsWindow::Reset();
}
