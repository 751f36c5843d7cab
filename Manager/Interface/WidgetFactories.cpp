// The widgets of the window files' type codes: each reads its attributes, builds its widget under
// the container on top of the build stack, places it and binds the handlers its name calls for.
#include <string>

#include "Interface3D/ArrowControl3D.h"
#include "Interface3D/Button2D.h"
#include "Interface3D/CheckBox3D.h"
#include "Interface3D/EditBox3D.h"
#include "Interface3D/ExIconList.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/Flap3D.h"
#include "Interface3D/FlapGroup3D.h"
#include "Interface3D/FrameQuads.h"
#include "Interface3D/ImageList.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Variable.h"
#include "Interface3D/VideoItem.h"
#include "Manager/Interface/CampaignListWidgets.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"

namespace widgetfactories {

using uInterface::Component;
using uInterface::Composed;

// The attributes every factory reads.
struct Common {
    // The name doubles as the key by which the factories choose handlers and special widgets, so
    // renaming an element in a window file can change its behaviour.
    std::string name;
    float sizeX, sizeY, posX, posY, distanceX, distanceY;
};

// A missing attribute reads as -1 unless the caller passes another default, so it can't be told
// from a written -1. Callers for which -1 would be a harmful size or offset pass their own
// default.
float Number(const CXMLAttributes& a, const char* key, double def = -1.0) {
    return static_cast<float>(a.GetDouble(key, def));
}

Common ReadCommon(const CXMLAttributes& a) {
    // The values fill the struct by position, so their order here must match the order of its
    // members. posX2D and posY2D become the layout position, distanceX and distanceY the place on
    // the view plane.
    return {a.GetString("name", "-1"), Number(a, "sizeX"),     Number(a, "sizeY"),    Number(a, "posX2D"),
            Number(a, "posY2D"),       Number(a, "distanceX"), Number(a, "distanceY")};
}

// The view-plane position and the placement that follows from it.
void PlaceOnView(Component* widget, const Common& c) {
    // The position goes in before the update, because UpdatePlacement works from it; swapped, the
    // widget would be placed from its former position.
    widget->SetPosition2D(c.distanceX, c.distanceY);
    widget->UpdatePlacement();
}

// An empty face name is the toolkit's default face.
const char* FaceOrDefault(const std::string& face) { return face.empty() ? nullptr : face.c_str(); }

// The caption text of flaps and buttons: txtid, fuente, tamano, color, justif, negrita.
uInterface::Text3D* MakeCaption(const CXMLAttributes& a) {
    // The string is held in a local because FaceOrDefault returns a pointer into it, which must
    // stay valid during the constructor call. The caption starts without a parent; whoever asked
    // for it hands it to its owner. A missing colour, read as -1, becomes 0xFFFFFFFF in the cast,
    // and only negrita equal to 1 gives true.
    const std::string face = a.GetString("fuente", "");
    return new uInterface::Text3D(nullptr, "TitleCaption", a.GetInt("txtid", -1), a.GetInt("tamano", -1),
                                  static_cast<std::uint32_t>(a.GetInt("color", -1)), a.GetInt("justif", -1),
                                  a.GetInt("negrita", -1) == 1, FaceOrDefault(face));
}

// Null while there is no faction manager, so callers must be ready to work without a faction. The
// check comes first so that asking for the player does not depend on the manager being there.
CMANFaction* PlayerFaction() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFaction() : nullptr;
}

// Gives -1 while there is no faction manager.
int PlayerSlot() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : -1;
}

}  // namespace widgetfactories

// Builds the widgets of the container type codes. A first switch hands some codes to the other
// factories before any attribute is read; the second builds the rest here. A code known to neither
// gives null, so the caller must check the result.
MANInterfaceManager::Component* MANInterfaceManager::CreateComposedElement(int type, const CXMLAttributes& a,
                                                                         Composed* parent) {
    using namespace widgetfactories;
    using namespace uInterface;
    // The listed numbers go to CreateCampaignElement with true as first argument, whereas
    // CreateComponentElement calls the same method with false for its buttons and lines. The
    // technology card is built with the component widgets although it arrives here as a container.
    switch (type) {
        case 23: case 27: case 31: case 32: case 33: case 36: case 37: case 38: case 39: case 40: case 41:
            return CreateCampaignElement(true, type, a, parent);
        case UI_TYPE_FICHATECNOLOGIA:
            return CreateComponentElement(type, a, parent);
        default:
            break;
    }
    const Common c = ReadCommon(a);
    // Points into c, so it is valid only until this function returns.
    const char* name = c.name.c_str();
    switch (type) {
        case UI_TYPE_FLAP3D: {
            Imagen3D* face = nullptr;
            // Only an explicit 0 chooses a text caption; a missing attribute reads as -1 and gives
            // an image face.
            if (a.GetInt("imageflap", -1) != 0) {
                const std::string image = a.GetString("imagename", "-1");
                face = new Imagen3D(nullptr, image.c_str(), 1.0f, 1.0f);
                face->SetSizeByAspect(0.5f, 0.5f);
            } else {
                // The derived pointer is kept for SetFontSize, which is called only for a positive
                // sizenumber; otherwise the size given through tamano stands.
                uInterface::Text3D* caption = MakeCaption(a);
                // A row of many tabs sets a smaller caption so that their headers keep to the page.
                if (const int size = a.GetInt("sizenumber", -1); size > 0) caption->SetFontSize(size);
                face = caption;
            }
            // The face was made without a parent because its owner depends on this cast: a tab
            // group takes it through AddFlap, while another container becomes its direct parent.
            auto* group = dynamic_cast<FlapGroup3D*>(parent);
            if (!group) {
                // Not inside a tab group: the face stays as a plain child, owned like any other.
                face->SetParent(parent);
                return face;
            }
            Flap3D* flap = group->AddFlap(name, face);
            // The handler is bound to the flap, not to its face, and a null result from AddFlap is
            // passed on to the caller.
            if (flap) flap->SetEventFunctor(UI_EVENT_LEFT_DOWN, MakeFunctor(this, &MANInterfaceManager::OnFlapPressed));
            return flap;
        }
        case UI_TYPE_FLAPGROUP3D: {
            // This widget has to be the parent of the flap elements that follow, since the flap
            // case looks for a FlapGroup3D there. A missing imagegroup reads as -1 and so counts
            // as no image.
            auto* group = new FlapGroup3D(parent, name, 0.0f, 0.0f, c.sizeX, c.sizeY, a.GetInt("imagegroup", -1) == 1);
            group->SetLayoutPosition(c.posX, c.posY);
            PlaceOnView(group, c);
            return group;
        }
        case UI_TYPE_EDITBOX3D: {
            // A missing edittype gives 2; a fraction is cut off by the cast, so 1.9 becomes 1.
            const int editType = static_cast<int>(Number(a, "edittype", 2.0));
            // Only the box with this exact name takes the general key handler and passes false for
            // the flag after the edit type. Every other name is treated as a numeric field.
            const bool textBox = c.name == "EditBoxText";
            auto* box = new EditBox3D(parent, name, nullptr, editType, !textBox, true);
            box->SetLayoutPosition(c.posX, c.posY);
            box->SetEventFunctor(UI_EVENT_LEFT_DOWN, MakeFunctor(this, &MANInterfaceManager::OnEditBoxClick));
            box->SetEventFunctor(UI_EVENT_KEY, textBox ? MakeFunctor(this, &MANInterfaceManager::OnEditBoxKey)
                                                       : MakeFunctor(this, &MANInterfaceManager::OnNumericEditBoxKey));
            box->SetEventFunctor(UI_EVENT_LEFT_UP, MakeFunctor(&m_functions, &CMANInterfaceFunctions::PlayClickSound));
            PlaceOnView(box, c);
            return box;
        }
        case UI_TYPE_ARROWCONTROL3D: {
            // sizeX is cut to a whole number here, so 3.9 becomes 3, and a missing one becomes -1.
            auto* control = new ArrowControl3D(parent, name, nullptr, static_cast<int>(c.sizeX), 0.8f);
            control->SetLayoutPosition(c.posX, c.posY);
            control->SetEventFunctor(UI_EVENT_LEFT_DOWN, MakeFunctor(this, &MANInterfaceManager::OnArrowPressed));
            control->SetEventFunctor(UI_EVENT_LEFT_UP, MakeFunctor(this, &MANInterfaceManager::OnArrowReleased));
            // Keys go to the same handler as those of the numeric edit boxes, so a change to that
            // handler affects both kinds of widget.
            control->SetEventFunctor(UI_EVENT_KEY, MakeFunctor(this, &MANInterfaceManager::OnNumericEditBoxKey));
            PlaceOnView(control, c);
            return control;
        }
        case UI_TYPE_SCROLLBAR3D: {
            const float length = Number(a, "scroll_length", 0.0);
            const std::string image = a.GetString("drawingImage", "Color_Marron_borde");
            // A bar is horizontal unless the attribute says otherwise: a missing value defaults to
            // 1, and any number other than 1 makes it vertical.
            const bool horizontal = a.GetInt("horizontal", 1) == 1;
            // Built where it stands on the view plane, as every other widget is placed (the
            // container-relative pair only feeds the layout position). The view spans the
            // element's box: a vertical bar stands at its right edge, a horizontal one under it
            // (its view opens upwards from the bar).
            const float barX = horizontal ? c.distanceX : c.distanceX + c.sizeX;
            const float barY = horizontal ? c.distanceY - c.sizeY : c.distanceY;
            auto* bar = new ScrollBar3D(parent, name, length, barX, barY, c.sizeX, c.sizeY, horizontal,
                                        image.c_str());
            bar->SetLayoutPosition(c.posX, c.posY);
            bar->SetEventFunctor(UI_EVENT_LEFT_DOWN, MakeFunctor(this, &MANInterfaceManager::OnScrollBarPress));
            bar->SetEventFunctor(UI_EVENT_LEFT_UP, MakeFunctor(this, &MANInterfaceManager::OnScrollBarRelease));
            bar->SetEventFunctor(UI_EVENT_MOUSE_MOVE, MakeFunctor(this, &MANInterfaceManager::OnScrollBarDrag));
            bar->SetPosition2D(barX, barY);
            bar->UpdatePlacement();
            // Comes after the bar has been placed, because the list takes its own position from
            // the bar's. For a bar whose name is not in the table there, nothing happens.
            CreateScrolledList(bar);
            return bar;
        }
        case UI_TYPE_IMAGELIST: {
            auto* list = new ImageList(parent, name, {}, Number(a, "scale", 1.0));
            // The faction's raw-material pictures come with the economy's list fill.
            list->SetLayoutPosition(c.posX, c.posY);
            PlaceOnView(list, c);
            return list;
        }
        case UI_TYPE_LISTAFICHAS: {
            // Always the player's nation: "nacion" and the sizes are not used.
            auto* list = new ListaFichas(parent, name, PlayerSlot(), a.GetInt("claseunidad", 0), Number(a, "scale", 1.0));
            list->SetLayoutPosition(c.posX, c.posY);
            list->SetEventFunctor(UI_EVENT_LEFT_DOWN, MakeFunctor(this, &MANInterfaceManager::OnUnitCardPressed));
            list->SetEventFunctor(UI_EVENT_LEFT_UP, MakeFunctor(this, &MANInterfaceManager::OnUnitCardReleased));
            list->SetEventFunctor(UI_EVENT_RIGHT_UP, MakeFunctor(&m_functions, &CMANInterfaceFunctions::ShowUnitDetails));
            // Placed first: the cards are laid out from the list's position, within its size.
            list->SetArea(c.sizeX, c.sizeY);
            // PlaceOnView can't be used here, because Fill has to run after the position is set
            // and before the placement is updated.
            list->SetPosition2D(c.distanceX, c.distanceY);
            list->Fill();
            list->UpdatePlacement();
            return list;
        }
        case UI_TYPE_CONSTRUCTIONLIST: {
            auto* list = new ConstructionList(parent, name, Number(a, "scale", 1.0));
            list->SetLayoutPosition(c.posX, c.posY);
            list->SetEventFunctor(UI_EVENT_LEFT_DOWN,
                                  MakeFunctor(&m_functions, &CMANInterfaceFunctions::OnConstructionEntryClick));
            // The right click depends on the exact name: the two building strips open building
            // details, the two unit strips open unit details, and a strip with another name gets
            // no right-click handler.
            if (c.name == "BC_milistaed" || c.name == "TD_milistaed")
                list->SetEventFunctor(UI_EVENT_RIGHT_UP, MakeFunctor(&m_functions, &CMANInterfaceFunctions::ShowBuildingDetails));
            else if (c.name == "UC_milistaun" || c.name == "TD_milistaun")
                list->SetEventFunctor(UI_EVENT_RIGHT_UP, MakeFunctor(&m_functions, &CMANInterfaceFunctions::ShowUnitDetails));
            PlaceOnView(list, c);
            // Without an offset the icons start at the strip's own place.
            list->SetRelativePosition(Number(a, "posrelX", 0.0), Number(a, "posrelY", 0.0));
            // An unbound strip shows its stand-ins until a window binds a queue.
            list->Rebuild();
            return list;
        }
        case UI_TYPE_BUTTON2D: {
            auto* button = new Button2D(parent, name, MakeCaption(a));
            // The button takes over its container's depth before it is placed; at the top level it
            // keeps the depth it was built with.
            if (parent) button->SetDepth(parent->GetDepth());
            button->SetLayoutPosition(c.posX, c.posY);
            // The click handlers are chosen in BindWindowButtons, so a new button is wired there
            // and not in this case.
            BindWindowButtons(button);
            PlaceOnView(button, c);
            return button;
        }
        case UI_TYPE_EXICONLIST: {
            auto* list = new ExIconList(parent, name);
            list->SetLayoutPosition(c.posX, c.posY);
            list->SetEventFunctor(UI_EVENT_LEFT_DOWN, MakeFunctor(this, &MANInterfaceManager::OnExIconPressed));
            PlaceOnView(list, c);
            return list;
        }
        case UI_TYPE_BORDERQUAD:
            // Placed by its view-plane position alone.
            return new BorderQuad(parent, name, vector2<float>{c.distanceX, c.distanceY}, c.sizeX, c.sizeY);
        case UI_TYPE_TECHNOLOGYLIST: {
            auto* list = new TechnologyList(parent, name);
            list->SetLayoutPosition(c.posX, c.posY);
            list->SetEventFunctor(UI_EVENT_LEFT_DOWN, MakeFunctor(this, &MANInterfaceManager::OnTechIconPressed));
            list->SetEventFunctor(UI_EVENT_MOUSE_MOVE, MakeFunctor(this, &MANInterfaceManager::OnTechIconHover));
            PlaceOnView(list, c);
            list->SetRelativePosition(Number(a, "posrelX"), Number(a, "posrelY"));
            CMANFaction* faction = PlayerFaction();
            // Receives the address of the faction's own queue, or null when there is no player
            // faction yet; the list is made in both cases.
            list->SetResearchData(faction ? &faction->GetResearchQueue() : nullptr);
            return list;
        }
        default:
            return nullptr;
    }
}

// Gives a scroll bar the campaign list that belongs to it, found by the bar's name. The list
// becomes a child of the bar, is bound to the player's faction and filled at once. A component
// that is not a scroll bar is ignored.
void MANInterfaceManager::CreateScrolledList(Component* component) {
    using namespace uInterface;
    auto* bar = dynamic_cast<ScrollBar3D*>(component);
    if (!bar) return;
    struct Row {
        const char* bar;
        const char* list;
        int kind;  // 0 GD, 1 armies, 2 buildings, 3 army list, 4 characters
    };
    // Pairs a bar's name in the window file with the name its list gets and the class to build. A
    // new scrolled list needs a row here, and a new kind also needs a case below, because an
    // unlisted number falls to the characters list.
    static constexpr Row kRows[] = {
        {"Scroll_LOT_GD", "ListOfTerritsGD", 0},
        {"Scroll_LOT_Armies", "ListOfTerritsArmies", 1},
        {"Scroll_LOT_Buildings", "ListOfTerritsBuildings", 2},
        {"Scroll_LOA_Terrestres", "ListOfArmies_Terrestres", 3},
        {"Scroll_LOA_Aereas", "ListOfArmies_Aereas", 3},
        {"Scroll_LOA_Navales", "ListOfArmies_Navales", 3},
        {"Scroll_LOC_Generals", "ListOfCharacters_Generals", 4},
        {"Scroll_LOC_Heroes", "ListOfCharacters_Heroes", 4},
        {"Scroll_LOC_Spies", "ListOfCharacters_Spies", 4},
    };
    const std::string name = bar->GetName();
    // May be null; the list is still built and receives the null faction as it is.
    CMANFaction* faction = widgetfactories::PlayerFaction();
    for (const Row& row : kRows) {
        if (name != row.bar) continue;
        // Left of the bar, beside whose view the rows stand.
        const vector2<float> at = bar->GetPosition2D();
        // Only x is shifted, to the left by the fixed offset, so the list keeps the bar's height
        // on the view plane.
        const vector2<float> position{at.x - CCampaignFactionList::kScrollBarOffset, at.y};
        CCampaignFactionList* list = nullptr;
        switch (row.kind) {
            case 0: list = new CListOfTerritsGD(bar, row.list, position, 1.0f); break;
            case 1: list = new CListOfTerritsArmies(bar, row.list, position, 1.0f); break;
            case 2: list = new CListOfTerritsBuildings(bar, row.list, position, 1.0f); break;
            case 3: {
                // The land, air and naval rows share this class and differ by the name passed in.
                // Only the land list opens unit details on a right click.
                list = new CListOfArmiesTerrestres(bar, row.list, position, 1.0f);
                if (std::string(row.list) == "ListOfArmies_Terrestres")
                    list->SetEventFunctor(UI_EVENT_RIGHT_UP, MakeFunctor(&m_functions, &CMANInterfaceFunctions::ShowUnitDetails));
                break;
            }
            default: list = new CListOfCharacters(bar, row.list, position, 1.0f); break;
        }
        // The faction is set before the refill, which would otherwise run on a list that has not
        // been given one.
        list->SetFaction(faction);
        list->Refill();
        // At most one list is made for a bar: the first matching row ends the search.
        return;
    }
}

// Builds the simple widgets, and the technology card that CreateComposedElement passes on.
// Connector lines are tied to the latest card through m_currentTechCard, so the result depends on
// the order in which elements are created. An unknown code gives null.
MANInterfaceManager::Component* MANInterfaceManager::CreateComponentElement(int type, const CXMLAttributes& a,
                                                                          Composed* parent) {
    using namespace widgetfactories;
    using namespace uInterface;
    if (type == UI_TYPE_BUTTON3D || type == UI_TYPE_LINE) return CreateCampaignElement(false, type, a, parent);
    const Common c = ReadCommon(a);
    const char* name = c.name.c_str();
    // Sets both positions of a widget that needs nothing afterwards and returns it as the base
    // type, so a case can end in one line. It captures c by reference and must not be kept beyond
    // this call.
    auto common = [&c](Component* widget) {
        widget->SetLayoutPosition(c.posX, c.posY);
        PlaceOnView(widget, c);
        return widget;
    };
    switch (type) {
        case UI_TYPE_CHECKBOX3D: {
            auto* box = new CheckBox3D(parent, name);
            box->SetLayoutPosition(c.posX, c.posY);
            struct Binding {
                const char* name;
                void (CMANInterfaceFunctions::*handler)(Component*);
            };
            // Each name leads to a toggle handler of m_functions. A box whose name is missing here
            // is still built, but its click does nothing unless it is the one handled below.
            static constexpr Binding kBoxes[] = {
                {"TF_taxesbox", &CMANInterfaceFunctions::OnAutoTaxesToggle},
                {"TD_buildingcb", &CMANInterfaceFunctions::OnAutoBuildingsToggle},
                {"UC_unitscb", &CMANInterfaceFunctions::OnAutoUnitsToggle},
                {"MW_autounits", &CMANInterfaceFunctions::OnFactionAutoUnitsToggle},
                {"MW_autobuildings", &CMANInterfaceFunctions::OnFactionAutoBuildingsToggle},
                {"ScienceCheck", &CMANInterfaceFunctions::OnScienceCheck},
            };
            for (const Binding& b : kBoxes)
                if (c.name == b.name) box->SetEventFunctor(UI_EVENT_LEFT_DOWN, MakeFunctor(&m_functions, b.handler));
            // This box is handled by the manager itself and is not in the table, so its click has
            // one handler. Its tick is taken from the faction once, when the box is built, and is
            // off without a faction.
            if (c.name == "cb") {
                CMANFaction* faction = PlayerFaction();
                box->SetPressed(faction && faction->GetAutoTaxes());
                box->SetEventFunctor(UI_EVENT_LEFT_DOWN, MakeFunctor(this, &MANInterfaceManager::OnAutomaticTaxesBox));
            }
            PlaceOnView(box, c);
            return box;
        }
        case UI_TYPE_IMAGEN3D: {
            // An image element with this name becomes a text box instead: its width comes from the
            // file, while its height, text and style are fixed here. It gets a view-plane position
            // but no layout position.
            if (c.name == "textbox") {
                auto* box = new TextBox3D(parent, name, 14102, c.sizeX, 1.0f, 11, 0x181880u, false, "Arial");
                PlaceOnView(box, c);
                return box;
            }
            auto* image = new Imagen3D(parent, name, c.sizeX, c.sizeY);
            // Of the image elements, only the turning unit picture answers a right click here; the
            // others are plain pictures.
            if (c.name == "RotatingUnit")
                image->SetEventFunctor(UI_EVENT_RIGHT_UP, MakeFunctor(&m_functions, &CMANInterfaceFunctions::ShowUnitDetails));
            return common(image);
        }
        case UI_TYPE_TEXT3D: {
            const std::string face = a.GetString("fuente", "");
            auto* text = new Text3D(parent, name, a.GetInt("txtid", -1), a.GetInt("tamano", -1),
                                    static_cast<std::uint32_t>(a.GetInt("color", -1)), a.GetInt("justif", -1),
                                    a.GetInt("negrita", -1) == 1, FaceOrDefault(face));
            text->SetFontSize(a.GetInt("sizenumber", -1));
            // Texts are read, not typed into: the focus chain passes them by.
            text->ClearFocusable();
            return common(text);
        }
        case UI_TYPE_TEXTBOX3D:
            return common(new TextBox3D(parent, name, 0, c.sizeX, c.sizeY, 10, 0u, false, "Arial"));
        case UI_TYPE_VERTLINE:
        case UI_TYPE_HORLINE: {
            // The casts give both branches the same type, which the conditional operator needs,
            // and let either kind of line be stored in the card.
            Imagen3D* line = type == UI_TYPE_VERTLINE ? static_cast<Imagen3D*>(new VertLine(parent, name, c.sizeX))
                                                      : static_cast<Imagen3D*>(new HorLine(parent, name, c.sizeY));
            // A line joins the card created before it until the announced number is reached. With
            // n_lines 3, the third line brings the size to 3 and clears the pointer, so a fourth
            // is placed but not attached. Lines must therefore follow their own card directly,
            // before the next one.
            if (m_currentTechCard) {
                m_currentTechCard->AddLine(line);
                if (static_cast<int>(m_currentTechCard->GetLines().size()) == m_currentTechCard->GetLineCount())
                    m_currentTechCard = nullptr;
            }
            return common(line);
        }
        case UI_TYPE_FILLQUAD:
            return common(new FillQuad(parent, name, c.sizeX, c.sizeY));
        case UI_TYPE_VARIABLE:
            return CreateVariableElement(a, parent);
        case UI_TYPE_FICHATECNOLOGIA: {
            auto* card = new FichaTecnologia(parent, name, 0.7f, 0.7f, 42);
            // A missing n_lines gives -1, which the test below treats like 0. The count must be
            // set before that test reads it.
            card->SetLineCount(a.GetInt("n_lines", -1));
            card->SetEventFunctor(UI_EVENT_LEFT_DOWN, MakeFunctor(this, &MANInterfaceManager::OnTechCardPressed));
            card->SetEventFunctor(UI_EVENT_MOUSE_MOVE, MakeFunctor(this, &MANInterfaceManager::OnTechCardHover));
            PlaceOnView(card, c);
            // A card without connector lines takes none.
            m_currentTechCard = card->GetLineCount() > 0 ? card : nullptr;
            return card;
        }
        case UI_TYPE_VIDEOITEM:
            return common(new VideoItem(parent, name, c.sizeX, c.sizeY));
        default:
            return nullptr;
    }
}

// Makes a text that shows a game value. The name selects the value's kind and then its address;
// when the lookup finds no address, the widget stays unbound with the initial value given to its
// constructor. Style and placement are shared by all kinds and follow the switch.
MANInterfaceManager::Component* MANInterfaceManager::CreateVariableElement(const CXMLAttributes& a, Composed* parent) {
    using namespace widgetfactories;
    using namespace uInterface;
    const Common c = ReadCommon(a);
    const char* name = c.name.c_str();
    const std::string face = a.GetString("fuente", "Tahoma");
    Text3D* text = nullptr;
    switch (GetVariableKind(c.name)) {
        // A kind of -1 is handled as an integer, so such an element still yields a widget and not
        // null.
        case -1:
        case kVariableInt: {
            // The typed pointer is needed for Bind, which takes an address of the matching type;
            // afterwards the base pointer is enough.
            auto* v = new Variable<int>(parent, name, 0, face.c_str(), 1, false);
            if (int* address = GetIntVariable(c.name)) v->Bind(address);
            text = v;
            break;
        }
        case kVariableFloat: {
            auto* v = new Variable<float>(parent, name, 0.0f, face.c_str(), 1, false);
            if (float* address = GetFloatVariable(c.name)) v->Bind(address);
            text = v;
            break;
        }
        case kVariableText: {
            // The single 'A' is only the starting value; a bound variable is given the address of
            // the registry's characters.
            auto* v = new Variable<char>(parent, name, 'A', face.c_str(), 1, false);
            if (char* address = GetTextVariable(c.name)) v->Bind(address);
            text = v;
            break;
        }
        default:
            // A kind the registry does not know shows its own storage.
            text = new Variable<float>(parent, name, 0.0f, face.c_str(), 1, false);
            break;
    }
    // Read once because both the style call and the separate justification call below need the
    // same value.
    const std::int32_t justification = a.GetInt("justif", -1);
    text->SetTextStyle(a.GetInt("tamano", -1), static_cast<std::uint32_t>(a.GetInt("color", -1)), justification,
                       a.GetInt("negrita", -1) == 1, face.c_str());
    text->SetFontSize(a.GetInt("sizenumber", -1));
    text->SetJustification(justification);
    PlaceOnView(text, c);
    return text;
}
