/*
 * Builds one object per player order, configures it from the XML table and keeps the order buttons
 * in step with the selected units. Load creates the orders and the name map before parsing,
 * because the parse callback looks up both. Each Refresh copies the selection into m_walk, clears
 * the variable buttons, picks the orders that suit the selection and binds them to the panel, then
 * cancels or runs the pending order. Hot keys take a separate path that ends the pending order
 * before running the struck one. The manager owns the orders and user groups; the panel is only
 * borrowed.
 */
#include "Rts/Interface/ActionManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "Rts/Interface/InterfaceActions.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/UnitTypeNames.h"
#include "Services/Log.h"

namespace {

constexpr const char* kOnStartElement = "CRTSInterfaceActionManager::OnStartElement";
constexpr int kUnitStateCarried = 8;
constexpr int kUnitTypeGeneral = 11;
constexpr int kUnitTypeTransport = 25;
constexpr int kClockContextRestricted = 6;

// Serves twice: CreateAction walks it to build the orders, and Load turns it into the map from
// table names to ids. An id with no case in NewAction, such as 2 or 7, has a name but no object,
// so a table row for it is logged and skipped.
const struct {
    int id;
    const char* name;
} kActionNames[] = {
    {0, "RTSI_ACTION_WITHDRAWAL"},
    {1, "RTSI_ACTION_ATTACK_POS"},
    {2, "RTSI_ACTION_TAKE_COVER"},
    {3, "RTSI_ACTION_CAMOUFLAGE"},
    {4, "RTSI_ACTION_REPAIR"},
    {5, "RTSI_ACTION_HEAL"},
    {6, "RTSI_ACTION_ENTRENCH"},
    {7, "RTSI_ACTION_COVER_AREA"},
    {8, "RTSI_ACTION_MAKE_MARCHING_FORMATION"},
    {9, "RTSI_ACTION_MAKE_ATTACK_FORMATION"},
    {10, "RTSI_ACTION_MAKE_DEFENSE_FORMATION"},
    {11, "RTSI_ACTION_CALL_FIGHTERS"},
    {12, "RTSI_ACTION_CALL_TACTICAL_BOMBING"},
    {13, "RTSI_ACTION_CALL_LEVEL_BOMBING"},
    {14, "RTSI_ACTION_CALL_RECONNAISSANCE_ARICRAFT"},
    {15, "RTSI_ACTION_CALL_NAVAL_BOMBING"},
    {16, "RTSI_ACTION_CALL_PARACHUTERS"},
    {17, "RTSI_ACTION_INFANTRY_STAND_UP"},
    {18, "RTSI_ACTION_INFANTRY_KNEE_DOWN"},
    {19, "RTSI_ACTION_INFANTRY_LIE_DOWN"},
    {20, "RTSI_ACTION_SUPPLY"},
    {21, "RTSI_ACTION_LAY_MINE"},
    {22, "RTSI_ACTION_SWEEP_MINES"},
    {23, "RTSI_ACTION_ENTER_BUILDING"},
    {24, "RTSI_ACTION_CLIMB_TRANSPORT"},
    {25, "RTSI_ACTION_DESCEND_TRANSPORT"},
    {26, "RTSI_ACTION_HOOK_CANNON"},
    {27, "RTSI_ACTION_ASSIGN_TO_GENERAL"},
    {28, "RTSI_ACTION_REMOVE_ASIGNED_UNITS"},
    {29, "RTSI_ACTION_STOP"},
    {30, "RTSI_ACTION_ATTACK_ZONE"},
    {31, "RTSI_ACTION_DEFEND_ZONE"},
    {32, "RTSI_ACTION_MOVE_ZONE"},
    {33, "RTSI_ACTION_EXIT_BUILDING"},
    {34, "RTSI_ACTION_CAMOUFLAGE_BUILDING"},
    {37, "RTSI_ACTION_UNHOOK_CANNON"},
    {38, "RTSI_ACTION_MINIMAP_STRATEGIC_POINTS"},
    {39, "RTSI_ACTION_MINIMAP_TERRAIN"},
    {40, "RTSI_ACTION_MINIMAP_UNITS"},
    {41, "RTSI_ACTION_ZOOM"},
    {42, "RTSI_ACTION_EXPERT_MODE"},
    {43, "RTS_ACTION_AGGRESSIVE"},
    {44, "RTS_ACTION_AUTONOMOUS"},
};

// The caller owns the returned object. Null means that no order exists for the id, and
// CreateAction then leaves it out of m_actions.
CRTSInterfaceAction* NewAction(int id) {
    switch (id) {
    case 0: return new CRTSInterfaceActionWithDrawal;
    case 1: return new CRTSInterfaceActionAttackPos;
    case 3: return new CRTSInterfaceActionCamouflage;
    case 4: return new CRTSInterfaceActionRepair;
    case 5: return new CRTSInterfaceActionHeal;
    case 6: return new CRTSInterfaceActionEntrench;
    // Three orders share one class and differ by formation type: ids 8, 9 and 10 make types 2, 0
    // and 1. BreaksASelectedFormation compares this type, not the id.
    case 8: return new CRTSInterfaceActionMakeFormation(2);
    case 9: return new CRTSInterfaceActionMakeFormation(0);
    case 10: return new CRTSInterfaceActionMakeFormation(1);
    case 11: return new CRTSInterfaceActionCallFighters;
    case 12: return new CRTSInterfaceActionCallTacticalBombing;
    case 13: return new CRTSInterfaceActionCallLevelBombing;
    case 14: return new CRTSInterfaceActionCallReconnaissanceAircraft;
    case 15: return new CRTSInterfaceActionCallNavalBombing;
    case 16: return new CRTSInterfaceActionCallParachuters;
    case 17: return new CRTSInterfaceActionStandUp;
    case 18: return new CRTSInterfaceActionKneeDown;
    case 19: return new CRTSInterfaceActionLieDown;
    case 20: return new CRTSInterfaceActionSupply;
    case 21: return new CRTSInterfaceActionLayMine;
    case 22: return new CRTSInterfaceActionSweepMines;
    case 23: return new CRTSInterfaceActionEnterBuilding;
    case 24: return new CRTSInterfaceActionClimbTransport;
    case 25: return new CRTSInterfaceActionDescendTransport;
    case 26: return new CRTSInterfaceActionHookCannon;
    case 27: return new CRTSInterfaceActionAssignToGeneral;
    case 28: return new CRTSInterfaceActionRemoveAsignedUnits;
    case 29: return new CRTSInterfaceActionStop;
    case 30: return new CRTSInterfaceActionAttackZone;
    case 31: return new CRTSInterfaceActionDefendZone;
    case 32: return new CRTSInterfaceActionMoveZone;
    case 33: return new CRTSInterfaceActionExitBuilding;
    case 34: return new CRTSInterfaceActionCamouflageBuilding;
    case 37: return new CRTSInterfaceActionUnhookCannon;
    case 38: return new CRTSInterfaceActionMinimapStratPoints;
    case 39: return new CRTSInterfaceActionMinimapTerrain;
    case 40: return new CRTSInterfaceActionMinimapUnits;
    case 41: return new CRTSInterfaceActionZoom;
    case 42: return new CRTSInterfaceActionExpertMode;
    case 43: return new CRTSInterfaceActionAggressive;
    case 44: return new CRTSInterfaceActionAutonomous;
    default: return nullptr;
    }
}

// The orders that may still take a button while the clock context is the restricted one;
// LayoutButtons passes over the others.
bool Whitelisted(int id) {
    static const int kIds[] = {0, 3, 8, 9, 10, 17, 18, 19, 29, 38, 39, 40, 41, 42, 43, 44};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

}  // namespace

// Folds one selected unit into the summary and adds its type to the list. The list may hold
// duplicates here; LayoutButtons sorts and thins it after the last unit.
void SelectionSummary::AddUnit(const T_OrderUnit& unit, std::vector<int>& types) {
    if (unit.general) {
        // Only the first general sets the pointer and any later one clears it, so it is non-null
        // exactly when one general was counted. It points into m_walk, so the summary has to be
        // rebuilt after each new walk before it is read.
        onlyGeneral = generalCount == 0 ? &unit : nullptr;
        ++generalCount;
    }
    // An assigned unit raises only hasAssigned. The general, non-general and formation flags
    // therefore describe the unassigned part of the selection, while generalCount above includes
    // assigned generals too.
    if (unit.assigned) {
        hasAssigned = true;
    } else {
        if (unit.general)
            hasGeneral = true;
        else
            hasNonGeneral = true;
        if (unit.inFormation) inFormation = true;
    }
    // Infantry being carried adds no type, so it neither brings orders of its own nor blocks those
    // of the other units. A carried general still counts.
    if (!(unit.infantry && unit.state == kUnitStateCarried && !unit.general)) types.push_back(unit.unitType);
}

CRTSInterfaceActionManager::CRTSInterfaceActionManager() = default;

CRTSInterfaceActionManager::~CRTSInterfaceActionManager() { DeleteAll(); }

bool CRTSInterfaceActionManager::Load(IRTSButtonPanel* panel) {
    // A battle that was not released still holds its orders and bindings.
    if (m_loaded || !m_actions.empty() || !m_userGroups.empty()) Release();
    // Has to be set before CreateAction, which binds the user group buttons through it.
    m_panel = panel;
    m_pending = nullptr;
    m_inputConsumed = false;
    // These defaults also wipe the values of an earlier battle, and they stand if the table has no
    // GeneralProperties element.
    m_variableActionsStartPos = 10;
    m_startFormationPreviewDelay = 500;
    m_startFormationPreviewPixelThreshold = 15;
    CreateAction();
    for (const auto& entry : kActionNames) m_actionTypesMap[entry.name] = entry.id;
    SetNoActionButtonTextures();
    std::string path = "Tables\\RTS Interface\\";
    path += "RTSInterfaceActions.xml";
    XmlParseFile(path.c_str(), 0);
    m_loaded = true;
    return true;
}

void CRTSInterfaceActionManager::CreateAction() {
    for (const auto& entry : kActionNames) {
        CRTSInterfaceAction* action = NewAction(entry.id);
        if (!action) continue;
        action->SetManager(this);
        action->SetId(entry.id);
        // The map is ordered by id, and LayoutButtons hands out free slots in that order.
        m_actions[entry.id] = action;
    }
    CreateUserGroups();
}

// Gives the nine groups the fixed buttons 236 to 244 and binds them once. They never enter
// m_shown, so the per-frame clearing and layout leave them alone.
void CRTSInterfaceActionManager::CreateUserGroups() {
    for (int n = 0; n < kUserGroupCount; ++n) {
        auto* group = new CRTSInterfaceActionUserGroup;
        group->SetManager(this);
        group->SetGroup(n);
        group->SetButtonPosition(kUserGroupFirstButton + n);
        if (m_panel) m_panel->BindButtonAction(kUserGroupFirstButton + n, group);
        m_userGroups.push_back(group);
    }
}

void CRTSInterfaceActionManager::SetNoActionButtonTextures() {
    IRTSOrderWorld& world = OrderWorld();
    std::string path = world.IsLowDetailInterface() ? "RTS\\Textures\\Interface\\Screen Interface_Low\\"
                                                    : "RTS\\Textures\\Interface\\Screen Interface\\";
    path += "Boton_No_Action.dds";
    // The same picture serves all three looks, so an empty slot does not change when pressed or
    // disabled.
    m_emptyButton.normal = world.LoadTexture(path);
    m_emptyButton.disabled = world.LoadTexture(path);
    m_emptyButton.pressed = world.LoadTexture(path);
}

// Frees the orders and groups without touching the panel, so the destructor does not depend on the
// panel still being alive. Release is the way to also unbind the buttons.
void CRTSInterfaceActionManager::DeleteAll() {
    for (auto& [id, action] : m_actions) delete action;
    m_actions.clear();
    for (CRTSInterfaceAction* group : m_userGroups) delete group;
    m_userGroups.clear();
}

void CRTSInterfaceActionManager::Release() {
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInterfaceActionManager::Release", "Antes for_each ReleaseEnvironmentSetsContainer");
    // The screen interface must not keep functors that are about to go.
    if (m_panel) {
        // The buttons must be unbound before the deletes below, since both m_shown and the groups'
        // own positions are needed to find them.
        for (const auto& [button, action] : m_shown) m_panel->ClearButtonAction(button);
        for (CRTSInterfaceAction* group : m_userGroups) m_panel->ClearButtonAction(group->GetButtonPosition());
    }
    for (auto& [id, action] : m_actions) delete action;
    m_actions.clear();
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInterfaceActionManager::Release", "Despues for_each ReleaseEnvironmentSetsContainer");
    for (CRTSInterfaceAction* group : m_userGroups) delete group;
    m_userGroups.clear();
    m_shown.clear();
    m_actionTypesMap.clear();
    m_pending = nullptr;
    m_emptyButton = ButtonTextureSet{};
    m_panel = nullptr;
    m_walk.clear();
    m_loaded = false;
}

// ---- The table

int CRTSInterfaceActionManager::ReadKey(const std::string& text) {
    // An absent attribute is normal and gives -1 without a log line; only a name that is present
    // but unknown is logged.
    if (text.empty()) return -1;
    std::string upper = text;
    // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
    // char can hold for accented letters.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const struct {
        const char* name;
        int code;
    } kNamed[] = {{"CONTROL", 0x11}, {"ALT", 0xA4},  {"ALTGR", 0xA5}, {"INSERT", 0x2D}, {"INICIO", 0x24},
                  {"REPAG", 0x21},   {"SUPR", 0x2E}, {"END", 0x23},   {"AVPAG", 0x22}};
    for (const auto& named : kNamed)
        if (upper == named.name) return named.code;
    // One letter or digit stands for its own key.
    if (upper.size() == 1 && std::isalnum(static_cast<unsigned char>(upper[0]))) return upper[0];
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInterfaceActionManager::ReadKey", "Unknown key name \"%s\" in RTSInterfaceActions.xml",
           text.c_str());
    return -1;
}

void CRTSInterfaceActionManager::ReadKeys(const CXMLAttributes& attributes, CRTSInterfaceAction* action) {
    IRTSOrderWorld& world = OrderWorld();
    int key = ReadKey(attributes.GetString("key", ""));
    // -1 means no key and is never registered. Otherwise the order keeps what RegisterKey returns,
    // not the key code itself. The modifier follows the same rule.
    if (key != -1) key = world.RegisterKey(std::toupper(key));
    action->SetKey(key);
    int modifier = ReadKey(attributes.GetString("modifier", ""));
    if (modifier != -1) modifier = world.RegisterKey(std::toupper(modifier));
    action->SetModifier(modifier);
}

std::vector<int> CRTSInterfaceActionManager::ReadApplyTo(const CXMLAttributes& attributes) {
    std::vector<int> types;
    const CRTSUnitTypeNames& names = CRTSUnitTypeNames::GetInstance();
    // Reads applyTo00, applyTo01 and so on up to applyTo42, and stops at the first one missing or
    // empty. With 00, 01 and 03 present, only the first two are taken, so the numbering must have
    // no gaps.
    for (int i = 0; i <= 42; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%02d", "applyTo", i);
        const std::string value = attributes.GetString(name, "");
        if (value.empty()) break;
        types.push_back(names.TextToUnitType(value));
    }
    return types;
}

void CRTSInterfaceActionManager::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) {
    if (std::strcmp(name, "GeneralProperties") == 0) {
        m_variableActionsStartPos = attributes.GetInt("variableActionsStartPos", 10);
        m_startFormationPreviewDelay = attributes.GetInt("startFormationPreviewDelay", 500);
        m_startFormationPreviewPixelThreshold = attributes.GetInt("startFormationPreviewPixelThreshold", 15);
        return;
    }
    // Other elements, the root included, are passed over silently.
    if (std::strcmp(name, "RTSInterfaceAction") != 0) return;
    const std::string idName = attributes.GetString("Id", "");
    if (idName.empty()) {
        ZR_LOG(LOG_LEVEL_NORMAL, kOnStartElement, "No Action ID in RTSInterfaceActions.xml");
        return;
    }
    const auto type = m_actionTypesMap.find(idName);
    if (type == m_actionTypesMap.end()) {
        ZR_LOG(LOG_LEVEL_NORMAL, kOnStartElement,
               "Parsing action type from RTSInterfaceActions.xml not inserted in m_actionTypesMap");
        return;
    }
    CRTSInterfaceAction* action = FindAction(type->second);
    if (!action) {
        ZR_LOG(LOG_LEVEL_NORMAL, kOnStartElement, "Unknown Action ID in RTSInterfaceActions.xml");
        return;
    }
    ReadKeys(attributes, action);
    action->SetAlwaysVisible(attributes.GetBool("alwaysVisible", false));
    action->SetStateButton(attributes.GetBool("StateButton", false));
    // -1 marks an order without a place of its own; LayoutButtons then assigns it one.
    const int position = attributes.GetInt("fixedButtonPos", -1);
    action->SetFixedPosition(position != -1);
    action->SetButtonPosition(position);
    action->AddApplyTo(ReadApplyTo(attributes));
    // Such an order enters m_shown once, here, and stays there because ClearVariableButtons skips
    // what is always visible. Its button starts disabled.
    if (action->IsAlwaysVisible() && action->HasFixedPosition()) {
        m_shown[position] = action;
        if (m_panel) {
            m_panel->SetButtonTextures(position, action->GetTextures());
            m_panel->DisableButton(position);
        }
    }
}

// ---- Per frame

void CRTSInterfaceActionManager::WalkSelection() { OrderWorld().WalkSelection(m_walk); }

void CRTSInterfaceActionManager::Update() {
    if (!m_loaded) return;
    // The walk comes first so that orders reading GetWalk in UpdateCursor see the current
    // selection.
    WalkSelection();
    for (const auto& [button, action] : m_shown) action->UpdateCursor();
    for (CRTSInterfaceAction* group : m_userGroups) group->UpdateCursor();
}

void CRTSInterfaceActionManager::ProcessHotKeys() {
    if (!m_loaded) return;
    WalkSelection();
    // Handles one order's key. The pending order is deactivated and forgotten before Run, so an
    // order that makes itself pending while running is not wiped out afterwards. This also holds
    // when the struck order is the pending one.
    auto strike = [this](CRTSInterfaceAction* action, bool press) {
        action->CheckHotKey();
        if (!action->IsHotKeyTriggered()) return;
        // A struck key ends whatever waits, formations included.
        if (m_pending) {
            m_pending->Deactivate();
            m_inputConsumed = true;
        }
        m_pending = nullptr;
        // Shown orders get their button pressed in; user groups are run without that.
        if (press && m_panel) m_panel->PressButton(action->GetButtonPosition(), true);
        action->Run();
    };
    // A copy: a run may change what is shown.
    const std::map<int, CRTSInterfaceAction*> shown = m_shown;
    for (const auto& [button, action] : shown) strike(action, true);
    for (CRTSInterfaceAction* group : m_userGroups) strike(group, false);
}

void CRTSInterfaceActionManager::Refresh() {
    // Cleared before the loaded check, so a manager without a battle never reports the mouse as
    // used.
    m_inputConsumed = false;
    if (!m_loaded) return;
    WalkSelection();
    ClearVariableButtons();
    LayoutButtons();
    BindButtons();
    // A pending order that allows it is dropped when the camera mode is neither 0 nor 1, when the
    // primary button is released, or when the secondary one is released over the interface. A
    // secondary release elsewhere goes through to the order's Run below.
    if (m_pending && m_pending->CanBeInterrupted()) {
        const T_BattlePointer& pointer = BattlePointer();
        const int mode = OrderWorld().GetCameraMode();
        if ((mode != 0 && mode != 1) || pointer.primaryReleased ||
            (pointer.secondaryReleased && pointer.pointerOverInterface)) {
            m_pending->Deactivate();
            m_inputConsumed = true;
            m_pending = nullptr;
        }
    }
    // Whatever survived the check runs again each frame and claims the mouse input for that frame.
    if (m_pending) {
        m_pending->Run();
        m_inputConsumed = true;
    }
}

// The same layout as in Refresh, for use between frames: the pending order and the input flag are
// left as they are.
void CRTSInterfaceActionManager::RebuildButtons() {
    WalkSelection();
    ClearVariableButtons();
    LayoutButtons();
    BindButtons();
}

// Gives back the slots filled for the last selection, returning each to the empty look with no
// latch and no tool tip. Without this, orders of a former selection would keep their buttons.
void CRTSInterfaceActionManager::ClearVariableButtons() {
    static const std::vector<std::string> kNoLines;
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it->second->IsAlwaysVisible()) {
            ++it;
            continue;
        }
        if (m_panel) {
            m_panel->ClearButtonLatch(it->first);
            m_panel->SetButtonTextures(it->first, m_emptyButton);
            m_panel->DisableButton(it->first);
            m_panel->SetButtonToolTipLines(it->first, kNoLines);
        }
        // erase returns the next valid iterator, so the loop advances either here or in the branch
        // above, never both.
        it = m_shown.erase(it);
    }
}

// The order that made a selected formation stays on its button, pressed, so that the player can
// break the formation up with it (its click or key does that while the type is selected).
bool CRTSInterfaceActionManager::BreaksASelectedFormation(const CRTSInterfaceAction& action) const {
    // The cast is null for any order that does not make a formation. The type list is refilled by
    // LayoutButtons before ShowFor asks.
    const auto* make = dynamic_cast<const CRTSInterfaceActionMakeFormation*>(&action);
    return make && std::find(m_selectedFormationTypes.begin(), m_selectedFormationTypes.end(),
                             make->GetFormationType()) != m_selectedFormationTypes.end();
}

// Decides whether an order gets a button for the current selection; later rules override earlier
// ones. A state button needs one selected type it applies to, an ordinary order needs all of them.
// With types 5 and 11 selected, an order for type 5 alone shows only if it is a state button.
bool CRTSInterfaceActionManager::ShowFor(CRTSInterfaceAction* action) {
    bool show = false;
    if (action->IsStateButton()) {
        for (int type : m_selectedUnitTypes)
            if (action->AppliesTo(type) && !IsShown(action)) {
                show = true;
                break;
            }
    } else {
        show = !IsShown(action);
        for (int type : m_selectedUnitTypes)
            if (!show || !action->AppliesTo(type)) {
                show = false;
                break;
            }
    }
    const int id = action->GetId();
    // With an unassigned unit in formation, only withdrawal, assign to general, stop and
    // aggressive remain, plus the order that breaks that formation.
    if (show && m_summary.inFormation)
        show = id == 0 || id == 27 || id == 29 || id == 43 || BreaksASelectedFormation(*action);
    // State buttons are hidden as soon as one assigned unit is selected.
    if (action->IsStateButton() && show && m_summary.hasAssigned) show = false;
    // When the unassigned units are all generals, the orders of the general type show even if a
    // rule above hid them. If the single general is being carried, the transport's orders show as
    // well, but entering a building, climbing a transport and assigning to a general are refused
    // outright.
    if (m_summary.hasGeneral && !m_summary.hasNonGeneral) {
        if (action->AppliesTo(kUnitTypeGeneral)) show = true;
        if (m_summary.onlyGeneral && m_summary.onlyGeneral->state == kUnitStateCarried) {
            if (action->AppliesTo(kUnitTypeTransport)) show = true;
            if (id == 23 || id == 24 || id == 27) return false;
        }
    }
    return show;
}

// Needs a fresh m_walk and cleared variable buttons, so callers run WalkSelection and
// ClearVariableButtons first.
void CRTSInterfaceActionManager::LayoutButtons() {
    m_selectedUnitTypes.clear();
    m_summary.Clear();
    for (const T_OrderUnit& unit : m_walk) m_summary.AddUnit(unit, m_selectedUnitTypes);
    std::sort(m_selectedUnitTypes.begin(), m_selectedUnitTypes.end());
    // unique removes only neighbouring duplicates, so the sort above is required.
    m_selectedUnitTypes.erase(std::unique(m_selectedUnitTypes.begin(), m_selectedUnitTypes.end()),
                              m_selectedUnitTypes.end());
    // With no types to serve, only the always visible buttons remain.
    if (m_selectedUnitTypes.empty()) return;
    m_selectedFormationTypes.clear();
    if (m_summary.inFormation) OrderWorld().GetSelectedFormationTypes(m_selectedFormationTypes);
    const bool restricted = OrderWorld().GetClockContext() == kClockContextRestricted;
    int next = m_variableActionsStartPos;
    for (const auto& [id, action] : m_actions) {
        // Free slots run up to 15, or from 23 to 25 if the start position lies there. From the
        // default start of 10, six orders fill 10 to 15; next is then 16 and the loop ends, so
        // lower ids win when room is short.
        if (!(next < 16 || (next >= 23 && next <= 25))) break;
        if (!action) continue;
        if (restricted && !Whitelisted(id)) continue;
        if (!ShowFor(action)) continue;
        int position = next;
        // An order with its own place does not use up a free slot.
        if (action->HasFixedPosition())
            position = action->GetButtonPosition();
        else
            ++next;
        m_shown[position] = action;
        // The order has to know its slot, because the push, release, enable and disable calls find
        // the button through it.
        action->SetButtonPosition(position);
        if (m_panel) {
            m_panel->SetButtonTextures(position, action->GetTextures());
            m_panel->EnableButton(position);
        }
    }
}

void CRTSInterfaceActionManager::BindButtons() {
    if (!m_panel) return;
    const IRTSOrderWorld& world = OrderWorld();
    for (const auto& [button, action] : m_shown) {
        m_panel->BindButtonAction(button, action);
        // The list is shared between orders, so it is emptied before each one to keep the previous
        // lines out.
        m_toolTipLines.clear();
        // Tool-tip texts are numbered by order id from 12000: stop, id 29, reads text 12029.
        world.GetTextLines(kToolTipTextBase + action->GetId(), m_toolTipLines);
        m_panel->SetButtonToolTipLines(button, m_toolTipLines);
    }
}

// ---- For the orders

void CRTSInterfaceActionManager::FinishAction(CRTSInterfaceAction* action) {
    if (!action) return;
    // Deactivates the order and marks the mouse input as used, so the same click is not taken
    // again this frame. It does not change m_pending itself.
    action->Deactivate();
    m_inputConsumed = true;
}

void CRTSInterfaceActionManager::PushActionButton(CRTSInterfaceAction* action) {
    // Acts on the position the order was last given. A null order or a missing panel makes this
    // and the three calls below do nothing.
    if (action && m_panel) m_panel->PressButton(action->GetButtonPosition(), true);
}
void CRTSInterfaceActionManager::ReleaseActionButton(CRTSInterfaceAction* action) {
    if (action && m_panel) m_panel->ClearButtonLatch(action->GetButtonPosition());
}
void CRTSInterfaceActionManager::EnableActionButton(CRTSInterfaceAction* action) {
    if (action && m_panel) m_panel->EnableButton(action->GetButtonPosition());
}
void CRTSInterfaceActionManager::DisableActionButton(CRTSInterfaceAction* action) {
    if (action && m_panel) m_panel->DisableButton(action->GetButtonPosition());
}
void CRTSInterfaceActionManager::SetTabHighlight(int button, bool on) {
    if (m_panel) m_panel->SetTabHighlight(button, on);
}

CRTSInterfaceAction* CRTSInterfaceActionManager::FindAction(int id) const {
    // find is used because operator[] would insert a null entry for an unknown id.
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

bool CRTSInterfaceActionManager::IsShown(const CRTSInterfaceAction* action) const {
    // m_shown is keyed by button, so an order has to be searched for by pointer. User groups are
    // never found here.
    for (const auto& [button, shown] : m_shown)
        if (shown == action) return true;
    return false;
}
