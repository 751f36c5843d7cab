// The window-file factories of the campaign's lists, cards, trees and icons, the plain 3D button
// and the 3D line: each element becomes its widget under the parent, placed, with its handlers.
#include <charconv>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "Interface3D/Button3D.h"
#include "Interface3D/FrameQuads.h"
#include "Interface3D/Line.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Tree.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/ArmyDetailsList.h"
#include "Manager/Interface/ArmyUnitList.h"
#include "Manager/Interface/ArmyUnitPanels.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/CardLists.h"
#include "Manager/Interface/IconLists.h"
#include "Manager/Interface/InternalAffairsList.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/TreatyLists.h"
#include "Services/Log.h"

namespace {

using uInterface::Component;
using uInterface::Composed;
using Handler = void (CMANInterfaceFunctions::*)(Component*);

// Event slots as SetEventFunctor takes them; the handlers below are bound to widgets by these
// numbers.
constexpr int kRelease = 0;
constexpr int kPress = 1;
constexpr int kSecondaryRelease = 4;
constexpr int kSecondaryPress = 5;

// A number given as text, read in the C locale whatever the process's locale; the leading number
// of the text counts, and a text without one is 0 (a missing attribute is -1).
float ReadNumber(const CXMLAttributes& attributes, const char* name, const char* fallback = "-1") {
    // The fallback is text as well and goes through the same parsing, so a caller's default such
    // as "1" is read like a written value.
    const std::string text = attributes.GetString(name, fallback);
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by
    // hand: " +1.5" reads as 1.5.
    if (begin < end && *begin == '+') ++begin;
    float value = 0.0f;
    const auto result = std::from_chars(begin, end, value);
    // Text after the number is ignored, so "1,5" reads as 1. A value too large for a float, such
    // as "1e99", is reported as an error and gives 0.
    return result.ec == std::errc() ? value : 0.0f;
}

std::string ReadName(const CXMLAttributes& attributes) { return attributes.GetString("name", ""); }

// An element without these attributes gets (-1, -1), which cannot be told apart from a written -1.
vector2<float> ReadDistance(const CXMLAttributes& attributes) {
    return {ReadNumber(attributes, "distanceX"), ReadNumber(attributes, "distanceY")};
}

// Compares whole names with case: "Army1" does not match "army1" or "Army10".
bool NameIs(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* candidate : names)
        if (name == candidate) return true;
    return false;
}

// The Button3D's release handler by its name; the click sound for any other name.
Handler ButtonReleaseHandler(const std::string& name) {
    using F = CMANInterfaceFunctions;
    if (name == "BS_ok") return &F::OnCloseButton;
    if (name == "cancelar") return &F::OnCloseReportWindow;
    // These names share one handler, which has to tell them apart by the component it is given.
    // The credit and loan buttons below instead have a handler for each side, the ending "_o"
    // choosing side 1.
    if (NameIs(name, {"b_trading_money_ok", "b_trading_money_ok_o", "b_trading_oil_ok", "b_trading_oil_ok_o",
                      "b_trading_raw_ok", "b_trading_raw_ok_o", "b_trading_tech_ok", "b_trading_tech_ok_o",
                      "b_trading_grant_ok", "b_trading_grant_ok_o"}))
        return &F::OnTradingItemConfirm;
    if (name == "b_trading_credit_ok_o") return &F::OnCreditOkSide1;
    if (name == "b_trading_credit_ok") return &F::OnCreditOkSide0;
    if (name == "b_trading_loan_ok") return &F::OnLoanOkSide0;
    if (name == "b_trading_loan_ok_o") return &F::OnLoanOkSide1;
    if (name == "Naval_button_ok") return &F::OnNavalButtonOk;
    if (name == "Air_button_ok") return &F::OnAirButtonOk;
    if (name == "BDA1_yes") return &F::OnBDA1Yes;
    if (name == "BDA1_no") return &F::OnBDA1No;
    if (NameIs(name, {"alert_ok", "UCF_button"})) return &F::OnDiscardReportWindow;
    if (NameIs(name, {"Boton_LOT", "TD_ListOfTerritsButton", "territorieslist_MOW", "territorieslist_MET",
                      "territorieslist_MIA", "territorieslist"}))
        return &F::OnListOfTerritoriesButton;
    if (NameIs(name, {"Boton_LOA", "armieslist_MOW"})) return &F::OnListOfArmiesButton;
    if (NameIs(name, {"Boton_LOC", "heroeslist_MOW"})) return &F::OnListOfCharactersButton;
    return &F::PlayClickSound;
}

}  // namespace

// Binds the toggle to release for the names STFaction0 to STFaction6 and leaves other components
// alone.
void MANInterfaceManager::BindStatisticsFactionToggle(Component* component) {
    if (!component) return;
    const char* name = component->GetName();
    // The order of the tests keeps the reads inside the string: nine equal characters mean name[9]
    // exists, and if it is the terminator the test stops there before name[10]. "STFaction7" and
    // "STFaction10" are both turned away.
    if (std::strncmp(name, "STFaction", 9) != 0 || name[9] < '0' || name[9] > '6' || name[10] != '\0') return;
    component->SetEventFunctor(kRelease, new (std::nothrow) TInterfaceFunctor(&m_functions,
                                                                              &CMANInterfaceFunctions::OnStatisticsToggle));
}

// Builds the widget for one element of a window file and returns it, or null when the type or name
// has no widget here. The composed flag chooses between two separate sets of type numbers, so a
// number must be added to the right switch. The common attributes are read once at the top; a
// missing size or distance is -1 and a missing scale is 1.
MANInterfaceManager::Component* MANInterfaceManager::CreateCampaignElement(bool composed, int type,
                                                                          const CXMLAttributes& attributes,
                                                                          Composed* parent) {
    using namespace uInterface;
    using F = CMANInterfaceFunctions;
    // Makes a new functor for each slot. It is given the address of m_functions, so that member
    // must outlive the widgets' use of their handlers.
    const auto bind = [this](Component* widget, int kind, Handler handler) {
        // An allocation that fails leaves the slot empty.
        if (auto* functor = new (std::nothrow) TInterfaceFunctor(&m_functions, handler)) widget->SetEventFunctor(kind, functor);
    };
    const std::string name = ReadName(attributes);
    const float sizeX = ReadNumber(attributes, "sizeX");
    const float sizeY = ReadNumber(attributes, "sizeY");
    const vector2<float> distance = ReadDistance(attributes);
    const float scale = ReadNumber(attributes, "scale", "1");
    // Places a list in a fixed order: layout position, own position, contents, then
    // UpdatePlacement, which therefore runs with the rows already there. The compile-time test
    // lets lists outside CCampaignList through, even if they have no Fill.
    const auto commonPlacement = [&](auto* list) {
        list->SetLayoutPosition(ReadNumber(attributes, "posX2D"), ReadNumber(attributes, "posY2D"));
        list->SetPosition2D(distance.x, distance.y);
        // The icon lists and queues are filled by their windows from the campaign.
        if constexpr (std::is_base_of_v<CCampaignList, std::remove_pointer_t<decltype(list)>>) list->Fill();
        list->UpdatePlacement();
    };

    // Of the elements that are not composed, types 0 and 34 alone are built; the rest return null
    // here and do not reach the second switch.
    if (!composed) {
        switch (type) {
            case 0: {
                // The cast also gives null for a null parent, so that case takes the same logged
                // way out.
                Window3D* window = dynamic_cast<Window3D*>(parent);
                if (!window) {
                    // A button joins its window's bottom row: outside a window it has no place.
                    ZR_LOG(LOG_LEVEL_NORMAL, "MANInterfaceManager::CreateCampaignElement",
                           "Button3D \"%s\" outside a window: not created", name.c_str());
                    return nullptr;
                }
                const std::string image = attributes.GetString("imagename", "icono_generales.dds");
                auto* button = new Button3D(window, name.c_str(), image.c_str(), {});
                // The button takes its window's depth, so that the two lie on the same plane.
                button->SetDepth(window->GetDepth());
                bind(button, kPress, &F::PressButton);
                bind(button, kRelease, ButtonReleaseHandler(name));
                return button;
            }
            case 34: {
                // A coordinate missing from the file becomes -1 and not 0, so a line through the
                // origin has to write its zeros.
                const vector3<float> begin{ReadNumber(attributes, "beginx"), ReadNumber(attributes, "beginy"),
                                           ReadNumber(attributes, "beginz")};
                const vector3<float> end{ReadNumber(attributes, "endx"), ReadNumber(attributes, "endy"),
                                         ReadNumber(attributes, "endz")};
                auto* line = new CLine(parent, begin, end, attributes.GetInt("color", -1));
                line->SetEndPoints(begin, end);
                return line;
            }
            default:
                return nullptr;
        }
    }

    switch (type) {
        case 23: {
            const std::string image = attributes.GetString("imagename", "");
            // An empty image name is passed on as it is; this type has no default picture, unlike
            // the button above.
            auto* icon = new PulsableIcon(parent, name.c_str(), image.c_str(), sizeX, sizeY);
            icon->SetPosition2D(distance.x, distance.y);
            bind(icon, kPress, &F::PressIcon);
            bind(icon, kRelease, &F::ReleaseIcon);
            return icon;
        }
        case 41: {
            const std::string image = attributes.GetString("imagename", "");
            auto* icon = new PulsableIconBipolar(parent, name.c_str(), image.c_str(), sizeX, sizeY);
            icon->SetPosition2D(distance.x, distance.y);
            bind(icon, kPress, &F::ToggleBipolarIcon);
            // The two-state icon acts on press. Its release slot is filled here for the statistics
            // names alone, so other icons of this type get no release handler.
            BindStatisticsFactionToggle(icon);
            return icon;
        }
        case 40: {
            auto* icon = new CTechnologyIcon(parent, name.c_str(), sizeX, sizeY);
            icon->SetPosition2D(distance.x, distance.y);
            bind(icon, kPress, &F::OnTechnologyIconPress);
            // Details open on the secondary release, as for the lists below, which leaves the
            // primary press for choosing the technology.
            bind(icon, kSecondaryRelease, &F::ShowTechDetails);
            return icon;
        }
        case 31: {
            // The position goes in through the constructor, so no SetPosition2D follows, as with
            // the treaty list and the selector below.
            auto* list = new CTradingList(parent, name.c_str(), distance, 0);
            bind(list, kPress, &F::OnTradingListClick);
            return list;
        }
        case 32:
            return new CTreatyList(parent, name.c_str(), distance, 0);
        case 33: {
            auto* list = new ItemSelectionList(parent, name.c_str(), distance, scale);
            // The selector's constructor compares against the same name to choose its layout.
            // Renaming the element means changing both places, or the layout and the handlers no
            // longer match.
            if (name == "TD_ListaTerrit") {
                bind(list, kPress, &F::OnTerritorySelectorPress);
                bind(list, kRelease, &F::OnTerritorySelectorRelease);
            } else {
                bind(list, kPress, &F::OnSelectorPress);
                bind(list, kRelease, &F::OnSelectorRelease);
            }
            return list;
        }
        case 27: {
            auto* tree = new Tree(parent, name.c_str(), attributes.GetInt("txtid", -1));
            // A node inside another tree is handed to that tree and its distance attributes are
            // not used; a root tree stands at its distance.
            if (auto* parentTree = dynamic_cast<Tree*>(parent)) parentTree->AddNode(tree);
            else tree->SetPosition2D(distance.x, distance.y);
            // Moves the tree behind its parent's other children in the child order. The test is
            // needed because a null parent reaches this point: the cast above then gives null and
            // takes the root branch.
            if (parent) parent->MoveChildToLast(tree);
            bind(tree, kPress, &F::OnTreatyTreeClick);
            return tree;
        }
        case 37: {
            auto* list = new ListaFichasEdificios(parent, name.c_str(), attributes.GetInt("nacion", -1), scale);
            list->SetLayoutPosition(ReadNumber(attributes, "posX2D"), ReadNumber(attributes, "posY2D"));
            list->SetPosition2D(distance.x, distance.y);
            // The steps follow the order of commonPlacement but call Fill without its type test,
            // so this list is filled whatever its base class. The nation is -1 when the file gives
            // none.
            list->Fill();
            list->UpdatePlacement();
            bind(list, kPress, &F::OnBuildingCardEvent);
            bind(list, kRelease, &F::OnBuildingCardRelease);
            bind(list, kSecondaryPress, &F::ShowBuildingDetails);
            return list;
        }
        case 38: {
            auto* quad = new CBackgroundQuad(parent, name.c_str(), distance, sizeX, sizeY);
            // This one name gets a features list inside the quad, at a fixed scale of 1 whatever
            // the file says. The caller receives the quad and reaches the list through it.
            if (name == "quadfeatures") {
                auto* features = new CUnitFeaturesList_AIRU(quad, "AIRU_UnitFeaturesList", 1.0f);
                // The place is read back from the quad, so the list starts where the quad really
                // is.
                const vector2<float> at = quad->GetPosition2D();
                features->SetPosition2D(at.x, at.y);
            }
            return quad;
        }
        case 39: {
            // The scale is fixed at 1 and commonPlacement is not used, so the file's scale and
            // layout position have no effect and nothing fills the list here.
            auto* list = new CEconomyRawList(parent, name.c_str(), distance, 1.0f);
            bind(list, kSecondaryRelease, &F::ShowRawDetails);
            return list;
        }
        // The one type that leaves the switch by break; its widget is chosen by name below.
        case 36:
            break;
        default:
            return nullptr;
    }

    // Type 36: the name chooses the list.
    const char* n = name.c_str();
    // Names must match exactly. A list built here without a bind call, such as MIA_listado, gets
    // no handler from this factory.
    if (name == "TD_buildings") {
        auto* list = new CBuildingIconList(parent, n, scale);
        commonPlacement(list);
        bind(list, kSecondaryRelease, &F::ShowBuildingDetails);
        return list;
    }
    if (name == "TD_armies") {
        auto* list = new CArmyIconList(parent, n, scale);
        commonPlacement(list);
        bind(list, kSecondaryRelease, &F::ShowTerritoryArmyDetails);
        return list;
    }
    if (name == "MIA_listado") {
        auto* list = new CInternalAffairsList(parent, n, scale);
        commonPlacement(list);
        return list;
    }
    // The report pages start empty and take neither scale nor handlers; their rows come later
    // through AddItem.
    if (NameIs(name, {"ConstructedUnits", "territories", "ConstructedBuildings", "affinities", "spyActions"}))
        return new CReportList(parent, n, distance);
    if (NameIs(name, {"Army1", "Army2"})) {
        auto* list = new CDraggableArmyUnitList(parent, n, scale);
        // Placed by distance alone: the layout attributes are not read, and Fill and
        // UpdatePlacement are not called.
        list->SetPosition2D(distance.x, distance.y);
        return list;
    }
    if (name == "AIRU_units" || name == "TransportedUnitsList" || name == "UpgradeUnitsList") {
        // The pointer is of the common base Composed so that the three lists share the placement
        // and the handler below.
        Composed* list = nullptr;
        if (name == "AIRU_units") list = new CArmyUnitList_AIRU(parent, n, scale);
        else if (name == "TransportedUnitsList") list = new CTransportedUnitsList_AIRU(parent, n, scale);
        else list = new CUpgradeUnitsList_AIRU(parent, n, scale);
        list->SetPosition2D(distance.x, distance.y);
        bind(list, kSecondaryRelease, &F::ShowUnitDetails);
        return list;
    }
    if (name == "MW_units") {
        auto* list = new CArmiesGlobalQueue(parent, n, scale);
        commonPlacement(list);
        // Unlike the territory lists above, the two global queues also answer the press, each with
        // its own refresh handler, besides opening details on the secondary release.
        bind(list, kPress, &F::OnRefreshUnitQueueList);
        bind(list, kSecondaryRelease, &F::ShowUnitDetails);
        return list;
    }
    if (name == "MW_buildings") {
        auto* list = new CBuildingsGlobalQueue(parent, n, scale);
        commonPlacement(list);
        bind(list, kPress, &F::OnRefreshBuildingQueueList);
        bind(list, kSecondaryRelease, &F::ShowBuildingDetails);
        return list;
    }
    if (name == "EA_diplomatic") {
        auto* list = new CExternalAgreementList(parent, n, scale);
        commonPlacement(list);
        return list;
    }
    if (name == "ListaNacionesNeutrales") {
        auto* list = new CExternalNeutralNationsList(parent, n, scale);
        commonPlacement(list);
        return list;
    }
    // An unknown name ends like an unknown type, with null but without a log entry, so callers
    // must be ready for it.
    return nullptr;
}
