// The player orders over a fake battle and a recording button panel: hot keys, the button layout,
// the pending order, the orders sent, the table's errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "Rts/Interface/ActionManager.h"
#include "Rts/Interface/InterfaceActions.h"
#include "Rts/Interface/PointerState.h"

namespace {

// One order as the fake world received it. unitType also tells the route: -1 went to the
// selection, -2 to a single unit by handle, any other value to a unit type.
struct OrdersSentOrder {
    AI::Order order;
    int unitType = -1;  // -1: to the selection
    bool direct = false;
};

// A battle made of plain fields. Tests set what the orders may ask about, such as keys, selection,
// target and camera, and read back what the orders did from sent, voices, cursors and calls. Calls
// are kept as short words in the order they came, so a test can compare whole sequences. Several
// answers are fixed: the player has an army, and no building is selected.
class OrdersFakeWorld final : public IRTSOrderWorld {
public:
    // Both sets hold key entries as given out by RegisterKey or named by the kOrderKey constants,
    // not virtual key codes. Pressed is the stroke, held the keys that are down with it.
    std::set<int> held, pressed;
    std::vector<int> registered;
    std::vector<T_OrderUnit> units;
    std::vector<int> formationTypes;
    T_OrderTarget target;
    bool terrainHit = true;
    int mapSize = 100;
    // Cells that are not listed have flags 0; bit 0 makes a cell impassable.
    std::map<std::pair<int, int>, int> cellFlags;
    int aircraft = 0, ships = 0;
    int cameraMode = 0, clockContext = 0;
    vector3<float> lookAt{};
    std::vector<OrdersSentOrder> sent;
    std::vector<std::pair<int, int>> voices;
    std::vector<int> cursors;
    std::set<int> groups;
    int selectedGroup = -1;
    std::vector<std::string> calls;

    bool IsKeyHeld(int entry) const override { return held.count(entry) != 0; }
    bool IsKeyPressed(int entry) const override { return pressed.count(entry) != 0; }
    // The same virtual key gets the same entry on every call: the first key is stored and returns
    // 141 + 1 = 142, and finding it again at index 0 returns 142 + 0. Tests rely on this when they
    // compare an action's key with Entry().
    int RegisterKey(int virtualKey) override {
        for (std::size_t i = 0; i < registered.size(); ++i)
            if (registered[i] == virtualKey) return 142 + static_cast<int>(i);
        registered.push_back(virtualKey);
        return 141 + static_cast<int>(registered.size());
    }
    int Entry(int virtualKey) { return RegisterKey(virtualKey); }
    void WalkSelection(std::vector<T_OrderUnit>& out) const override { out = units; }
    void WalkStances(std::vector<T_OrderStance>& out) const override {
        out.clear();
        for (const T_OrderUnit& u : units) out.push_back({u.weapons > 0, 0});
    }
    int GetSelectionUnitCount() const override { return static_cast<int>(units.size()); }
    void GetSelectedFormationTypes(std::vector<int>& types) const override { types = formationTypes; }
    bool HasSelectedBuilding() const override { return false; }
    T_OrderTarget GetTarget() const override { return target; }
    bool PickTerrain(int, int) const override { return terrainHit; }
    int GetMapWidth() const override { return mapSize; }
    int GetMapHeight() const override { return mapSize; }
    int GetCellFlags(int x, int z) const override {
        const auto it = cellFlags.find({x, z});
        return it == cellFlags.end() ? 0 : it->second;
    }
    bool IsCellPassable(int x, int z) const override { return (GetCellFlags(x, z) & 1) == 0; }
    bool HasPlayerArmy() const override { return true; }
    // The type is ignored here and for ships, so one number makes each type available at once.
    int CountAvailableAircraft(int) const override { return aircraft; }
    int CountAvailableShips(int) const override { return ships; }
    bool GiveOrderToSelection(const AI::Order& order) override {
        sent.push_back({order, -1, false});
        return true;
    }
    bool GiveOrderToUnitType(const AI::Order& order, int type, bool direct) override {
        sent.push_back({order, type, direct});
        return true;
    }
    // The receiving handle is not recorded; -2 only shows that a single unit was addressed and not
    // the selection.
    bool GiveOrderToUnit(const RTSObjectHandle&, const AI::Order& order) override {
        sent.push_back({order, -2, false});
        return true;
    }
    void AssignSelectionToGeneral(const RTSObjectHandle&) override { calls.push_back("assign"); }
    void RemoveAssignedUnits() override { calls.push_back("remove"); }
    void SetSelectedBuildingCamouflaged(bool) override {}
    void SetSelectionStance(int stance) override { calls.push_back("stance" + std::to_string(stance)); }
    void SetSelectionAutonomy(bool) override {}
    bool GroupExists(int n) const override { return groups.count(n) != 0; }
    bool IsGroupSelected(int n) const override { return selectedGroup == n; }
    // The group is remembered, so a later stroke of its key finds it. SelectGroup, by contrast,
    // leaves selectedGroup alone, and a test has to set that field itself.
    bool CreateGroupFromSelection(int n) override {
        calls.push_back("create" + std::to_string(n));
        groups.insert(n);
        return true;
    }
    void SelectGroup(int n, bool add) override { calls.push_back("select" + std::to_string(n) + (add ? "+" : "")); }
    void DeleteGroup(int n) override {
        calls.push_back("delete" + std::to_string(n));
        groups.erase(n);
    }
    bool GetGroupCentre(int, vector3<float>* centre) const override {
        *centre = {5, 0, 5};
        return true;
    }
    void BreakFormation(int) override { calls.push_back("break"); }
    void SetPreviewOrigin(const vector3<float>&) override { calls.push_back("origin"); }
    void SetPreviewDirectionTarget(const vector3<float>&) override { calls.push_back("direction"); }
    // A standing preview is not reported, and refreshing one leaves no trace; what a test can
    // count is the creation of a preview.
    bool HasFormationPreview() const override { return false; }
    void RefreshFormationPreview() override {}
    void CreateFormationPreview(int, const vector3<float>&) override { calls.push_back("preview"); }
    void CommitFormationPreview() override {}
    void ClearSelectionFormations() override {}
    void CreateFormation(int type, const vector3<float>&) override { calls.push_back("form" + std::to_string(type)); }
    void ClearFormationTargets() override {}
    void ClearPreview() override {}
    int GetCameraMode() const override { return cameraMode; }
    vector3<float> GetCameraLookAt() const override { return lookAt; }
    void LookAt(const vector3<float>&) override { calls.push_back("look"); }
    int GetClockContext() const override { return clockContext; }
    bool IsNetworkGame() const override { return false; }
    bool IsLowDetailInterface() const override { return false; }
    void SetCursor(int kind) override { cursors.push_back(kind); }
    void PlayVoice(int first, int last) override { voices.push_back({first, last}); }
    void GetTextLines(int textId, std::vector<std::string>& lines) const override {
        lines.push_back("text " + std::to_string(textId));
    }
    TRefPtr<CTexture> LoadTexture(const std::string&) override { return {}; }
};

// A button panel that keeps the last state of each button by its id. Pressing a button here only
// notes the press and its latch; it does not run the bound action, so tests call the action
// themselves.
class OrdersRecordingPanel final : public IRTSButtonPanel {
public:
    std::map<int, TBoolReturnFunctor*> actions;
    std::map<int, bool> enabled;
    std::map<int, bool> latched;
    std::map<int, bool> highlight;
    std::vector<int> pressedButtons;
    // A null action is ignored and leaves an earlier binding in place.
    void BindButtonAction(int id, TBoolReturnFunctor* action) override {
        if (action) actions[id] = action;
    }
    void ClearButtonAction(int id) override { actions.erase(id); }
    void SetButtonTextures(int, const ButtonTextureSet&) override {}
    void EnableButton(int id) override { enabled[id] = true; }
    // Disabling also drops the binding, so enabling the button again is not enough to make it
    // work; the action has to be bound anew.
    void DisableButton(int id) override {
        enabled[id] = false;
        actions.erase(id);
    }
    void ClearButtonLatch(int id) override { latched[id] = false; }
    bool PressButton(int id, bool latch) override {
        latched[id] = latch;
        pressedButtons.push_back(id);
        return true;
    }
    void SetTabHighlight(int id, bool on) override { highlight[id] = on; }
    void SetButtonToolTipLines(int, const std::vector<std::string>&) override {}
    bool HasButton(int) const override { return true; }
};

// The folder the tables are read from, and a table of orders written into it.
class ActionManagerTest : public ::testing::Test {
protected:
    // The order world, the pointer state and the bombing drag live outside the fixture. They are
    // set afresh so that a button or a drag left over from an earlier test cannot trigger
    // anything.
    void SetUp() override {
        SetOrderWorld(&world);
        BattlePointer() = T_BattlePointer{};
        CRTSInterfaceActionCallLevelBombing::Drag() = T_LevelBombingDrag{};
    }
    void TearDown() override {
        // The manager lets go of its buttons while panel and world still exist and the world is
        // still installed. After that the global pointer is cleared, because the world it names is
        // a member of this fixture.
        manager.Release();
        SetOrderWorld(nullptr);
        BattlePointer() = T_BattlePointer{};
    }
    // The table as the game folder would give it.
    void ParseTable(const std::string& body) {
        // Adds the declaration and the root element, so a test only writes the entries it cares
        // about.
        const std::string xml = "<?xml version=\"1.0\"?>\n<RTSInterfaceActions>\n" + body + "</RTSInterfaceActions>\n";
        ASSERT_TRUE(manager.ParseBuffer(xml.data(), xml.size(), "RTSInterfaceActions.xml", 0));
    }
    // Every order applies to riflemen (0) and tanks (23).
    static std::string AllOrders(const std::string& general = "") {
        // Thirteen orders without a fixed button, all competing for the variable ones, which is
        // more than fit. The caller's text goes in front so that general properties are read
        // before the orders.
        std::string out = general;
        for (const char* name :
             {"RTSI_ACTION_WITHDRAWAL", "RTSI_ACTION_ATTACK_POS", "RTSI_ACTION_CAMOUFLAGE", "RTSI_ACTION_REPAIR",
              "RTSI_ACTION_HEAL", "RTSI_ACTION_ENTRENCH", "RTSI_ACTION_MAKE_MARCHING_FORMATION",
              "RTSI_ACTION_INFANTRY_KNEE_DOWN", "RTSI_ACTION_SUPPLY", "RTSI_ACTION_ASSIGN_TO_GENERAL",
              "RTSI_ACTION_STOP", "RTSI_ACTION_MOVE_ZONE", "RTS_ACTION_AGGRESSIVE"})
            out += std::string("<RTSInterfaceAction Id=\"") + name +
                   "\" applyTo00=\"UNIT_TYPE_INFANTRY_REGULAR\" applyTo01=\"UNIT_TYPE_VEHICLE_TANK\"/>\n";
        return out;
    }
    // The smallest unit the orders accept: infantry of type 0 with one weapon, not in a formation
    // and not retreating.
    static T_OrderUnit Rifleman() {
        T_OrderUnit u;
        u.unitType = 0;
        u.unitClass = 0;
        u.infantry = true;
        u.weapons = 1;
        return u;
    }
    // The manager is loaded first, because the table only fills in actions that already exist.
    void Load(const std::string& body) {
        manager.Load(&panel);
        ParseTable(body);
    }
    // Ids in the order of the buttons they lie on, so a comparison checks the layout as well as
    // the choice.
    std::vector<int> ShownIds() const {
        std::vector<int> ids;
        for (const auto& [button, action] : manager.GetShownButtons()) ids.push_back(action->GetId());
        return ids;
    }
    std::vector<int> ShownButtons() const {
        std::vector<int> ids;
        for (const auto& [button, action] : manager.GetShownButtons()) ids.push_back(button);
        return ids;
    }
    // Plays a click on a button as one frame: the pointer reports the release, Refresh handles it,
    // then the action runs. A waiting target order is thus cancelled before the new one starts, as
    // in the battle. The flag is cleared afterwards, or the next Refresh would see a second click.
    // The action must exist, since FindAction is not checked.
    void Click(int actionId) {
        BattlePointer().primaryReleased = true;
        manager.Refresh();  // a primary click cancels what waits, before any button
        (*manager.FindAction(actionId))();
        BattlePointer().primaryReleased = false;
    }
    // One frame in which the secondary button comes up, which is how a waiting order gets its
    // target. The target, the world point and any held keys must be set before the call.
    void SecondaryRelease() {
        BattlePointer().secondaryReleased = true;
        manager.Refresh();
        BattlePointer().secondaryReleased = false;
    }

    // Declared ahead of the manager so that they are destroyed after it; the manager keeps using
    // both until it is gone.
    OrdersFakeWorld world;
    OrdersRecordingPanel panel;
    CRTSInterfaceActionManager manager;
};

TEST_F(ActionManagerTest, HotKeyFollowsItsModifierRule) {
    Load("<RTSInterfaceAction Id=\"RTSI_ACTION_STOP\" key=\"s\"/>\n"
         "<RTSInterfaceAction Id=\"RTSI_ACTION_WITHDRAWAL\" key=\"r\" modifier=\"ALT\"/>\n");
    CRTSInterfaceAction* plain = manager.FindAction(29);
    CRTSInterfaceAction* withAlt = manager.FindAction(0);
    // Groups count from 0 and their keys from 1, so index 2 answers the digit 3.
    auto* group = static_cast<CRTSInterfaceActionUserGroup*>(manager.GetUserGroups()[2]);
    ASSERT_EQ(plain->GetKey(), world.Entry('S'));
    ASSERT_EQ(withAlt->GetModifier(), world.Entry(0xA4));
    ASSERT_EQ(group->GetKey(), world.Entry('3'));
    ASSERT_EQ(group->GetModifier(), -2);
    // The modifier entry -1, the Alt entry of the table (58 here by its test) and -2.
    withAlt->SetModifier(kOrderKeyAlt);
    // A modifier of -1 wants no modifier key at all. A named modifier must be held, and Control
    // beside it does no harm. With -2 the key works alone or with Control but not with Alt, AltGr
    // or Shift. Alt is set by hand above because the fake gives the table's Alt an entry of its
    // own, apart from kOrderKeyAlt; with one entry, a single set of held keys drives all three
    // rules.
    const struct {
        std::set<int> held;
        bool plain, alt, group;
    } cases[] = {
        {{}, true, false, true},
        {{kOrderKeyControl}, false, false, true},
        {{kOrderKeyAlt}, false, true, false},
        {{kOrderKeyAltGr}, false, false, false},
        {{kOrderKeyShift}, false, false, false},
        {{kOrderKeyControl, kOrderKeyAlt}, false, true, false},
    };
    for (const auto& c : cases) {
        world.held = c.held;
        // All three keys are struck together, so the results can differ only through the held
        // modifiers.
        world.pressed = {plain->GetKey(), world.Entry('R'), group->GetKey()};
        plain->CheckHotKey();
        withAlt->CheckHotKey();
        group->CheckHotKey();
        EXPECT_EQ(plain->IsHotKeyTriggered(), c.plain) << c.held.size();
        EXPECT_EQ(withAlt->IsHotKeyTriggered(), c.alt) << c.held.size();
        EXPECT_EQ(group->IsHotKeyTriggered(), c.group) << c.held.size();
    }
    world.pressed.clear();
    world.held.clear();
    // No modifier is held, the state in which this key did fire, so only the missing stroke can
    // keep it quiet.
    plain->CheckHotKey();
    EXPECT_FALSE(plain->IsHotKeyTriggered());
}

TEST_F(ActionManagerTest, VariableButtonsFollowTheStartPosition) {
    // The variable buttons form two runs, one ending at 15 and one at 25. Starting at 10 leaves
    // room for six of the thirteen orders, starting at 23 for three. A start outside the runs,
    // such as 16, 22 or 26, lays out none.
    const struct {
        int start;
        std::vector<int> buttons;
    } cases[] = {
        {10, {10, 11, 12, 13, 14, 15}}, {23, {23, 24, 25}}, {16, {}}, {22, {}}, {26, {}},
    };
    for (const auto& c : cases) {
        // Takes the previous row's table away, so that its start position and bindings do not
        // carry over.
        manager.Release();
        Load(AllOrders("<GeneralProperties variableActionsStartPos=\"" + std::to_string(c.start) + "\"/>\n"));
        world.units = {Rifleman()};
        manager.Refresh();
        EXPECT_EQ(ShownButtons(), c.buttons) << c.start;
    }
}

TEST_F(ActionManagerTest, FormationMembersKeepOnlyFourOrders) {
    // Starting at 23 leaves only three variable buttons, one too few for the four orders that
    // remain. Stop and the aggressive order are therefore moved to fixed buttons by a second entry
    // with the same id, which adds to the first one.
    Load(AllOrders("<GeneralProperties variableActionsStartPos=\"23\"/>\n") +
         "<RTSInterfaceAction Id=\"RTSI_ACTION_STOP\" fixedButtonPos=\"30\"/>\n"
         "<RTSInterfaceAction Id=\"RTS_ACTION_AGGRESSIVE\" fixedButtonPos=\"31\"/>\n");
    T_OrderUnit u = Rifleman();
    u.inFormation = true;
    world.units = {u, u};
    manager.Refresh();
    EXPECT_EQ(ShownIds(), (std::vector<int>{0, 27, 29, 43}));
    // Nothing selected: no variable order.
    world.units.clear();
    // The orders with fixed buttons vanish as well: without alwaysVisible, they too need a
    // selected unit they apply to.
    manager.Refresh();
    EXPECT_TRUE(ShownIds().empty());
}

TEST_F(ActionManagerTest, AFormationsOwnOrderStaysOnItsButtonPressedAndBreaksItUp) {
    Load(AllOrders());
    T_OrderUnit u = Rifleman();
    u.inFormation = true;
    world.units = {u, u};
    // The marching formation's order (8) stays with a marching formation, not with another kind.
    const struct {
        std::vector<int> types;
        std::vector<int> shown;
    } cases[] = {
        {{2}, {0, 8, 27, 29, 43}},
        {{0}, {0, 27, 29, 43}},
        {{1, 2}, {0, 8, 27, 29, 43}},
        {{}, {0, 27, 29, 43}},
    };
    for (const auto& c : cases) {
        world.formationTypes = c.types;
        manager.Refresh();
        EXPECT_EQ(ShownIds(), c.shown) << c.types.size();
    }
    world.formationTypes = {2};
    manager.Refresh();
    // Refresh lays the orders out; it takes Update to show the button pressed.
    manager.Update();
    CRTSInterfaceAction* formation = manager.FindAction(8);
    EXPECT_TRUE(panel.latched[formation->GetButtonPosition()]) << "shown pressed: a marching formation is selected";
    // With its own formation selected, the order acts at once: it breaks the formation up, leaves
    // nothing waiting for a target and lets the button come up again. For loose units the same
    // click would begin a new formation and wait.
    Click(8);
    EXPECT_EQ(world.calls, (std::vector<std::string>{"break"}));
    EXPECT_EQ(manager.GetPendingAction(), nullptr);
    EXPECT_FALSE(panel.latched[formation->GetButtonPosition()]);
}

// The shipped table: the formation orders answer Alt and a digit, the user groups the digit alone
// (or with Control), so one key never does both.
TEST_F(ActionManagerTest, TheShippedFormationKeysAreNotTheUserGroupsKeys) {
    // Reads the table that ships with the game, not a test table, so a change of keys there is
    // caught here. Binary mode keeps the bytes as they are in the file.
    std::ifstream in(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data/Tables/RTS Interface/RTSInterfaceActions.xml",
                     std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(table.empty());
    manager.Load(&panel);
    ASSERT_TRUE(manager.ParseBuffer(table.data(), table.size(), "RTSInterfaceActions.xml", 0));
    const int alt = world.Entry(0xA4);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        // Orders 8, 9 and 10 are paired with the first three user groups, each pair on the same
        // digit.
        CRTSInterfaceAction* formation = manager.FindAction(std::vector<int>{8, 9, 10}[static_cast<std::size_t>(n)]);
        CRTSInterfaceAction* group = manager.GetUserGroups()[static_cast<std::size_t>(n)];
        ASSERT_EQ(formation->GetKey(), group->GetKey()) << "the same digit";
        EXPECT_EQ(formation->GetModifier(), alt);
        // With Control the group entry is held too, the combination that redefines a group. The
        // Alt row holds two entries for one key: the order compares against the entry the table
        // registered, while the group is kept back by kOrderKeyAlt. With only one of them held,
        // one side of the check would be missing.
        const struct {
            std::set<int> held;
            bool formation, group;
        } cases[] = {
            {{}, false, true},
            {{kOrderKeyControl, kOrderKeyGroupRedefine}, false, true},
            {{kOrderKeyAlt, alt}, true, false},
        };
        for (const auto& c : cases) {
            world.held = c.held;
            world.pressed = {group->GetKey()};
            formation->CheckHotKey();
            group->CheckHotKey();
            EXPECT_EQ(formation->IsHotKeyTriggered(), c.formation) << c.held.size();
            EXPECT_EQ(group->IsHotKeyTriggered(), c.group) << c.held.size();
        }
    }
    world.held.clear();
    world.pressed.clear();
}

// A formation made by the player is broken up by its order's key: the order is on its button
// while the formation is selected, and its key reaches it there.
TEST_F(ActionManagerTest, TheFormationsKeyBreaksTheSelectedFormationUp) {
    Load("<RTSInterfaceAction Id=\"RTSI_ACTION_MAKE_ATTACK_FORMATION\" key=\"2\" modifier=\"ALT\" "
         "applyTo00=\"UNIT_TYPE_INFANTRY_REGULAR\"/>\n");
    T_OrderUnit u = Rifleman();
    u.inFormation = true;
    world.units = {u, u};
    world.formationTypes = {0};
    manager.Refresh();
    manager.Update();
    CRTSInterfaceAction* formation = manager.FindAction(9);
    // ProcessHotKeys reaches orders that are laid out on a button, so the key could not work if
    // the order were not shown.
    ASSERT_TRUE(manager.IsShown(formation));
    // Both Alt entries are down, the general one and the one registered for this order's modifier.
    world.held = {kOrderKeyAlt, formation->GetModifier()};
    world.pressed = {formation->GetKey()};
    manager.ProcessHotKeys();
    world.held.clear();
    world.pressed.clear();
    EXPECT_EQ(world.calls, (std::vector<std::string>{"break"}));
    // Nothing waits and nothing was sent: the stroke broke the formation up and did not begin a
    // new one.
    EXPECT_EQ(manager.GetPendingAction(), nullptr);
    EXPECT_TRUE(world.sent.empty());
}

TEST_F(ActionManagerTest, PendingFormationRefusesClicksButNotHotKeys) {
    // Hot keys reach the orders on buttons: stop is the second variable one.
    Load("<RTSInterfaceAction Id=\"RTSI_ACTION_MAKE_MARCHING_FORMATION\" applyTo00=\"UNIT_TYPE_INFANTRY_REGULAR\"/>\n"
         "<RTSInterfaceAction Id=\"RTSI_ACTION_STOP\" key=\"s\" applyTo00=\"UNIT_TYPE_INFANTRY_REGULAR\"/>\n");
    world.units = {Rifleman(), Rifleman()};
    manager.Refresh();
    // The riflemen are not in a formation, so this click starts one and leaves it waiting for its
    // place on the ground.
    Click(8);
    CRTSInterfaceAction* formation = manager.FindAction(8);
    ASSERT_EQ(manager.GetPendingAction(), formation);
    // Another button is refused: the formation keeps waiting and nothing is sent.
    Click(29);
    // This is where a waiting formation differs from a waiting target order, which the same click
    // would have cancelled. Here the click changes nothing, and the stop action returns without
    // sending its order.
    EXPECT_EQ(manager.GetPendingAction(), formation);
    EXPECT_TRUE(world.sent.empty());
    // The stop key ends it and runs.
    world.pressed = {manager.FindAction(29)->GetKey()};
    manager.ProcessHotKeys();
    world.pressed.clear();
    EXPECT_EQ(manager.GetPendingAction(), nullptr);
    // The formation must also be deactivated, not just dropped as the pending action, or it would
    // still count itself active.
    EXPECT_FALSE(formation->IsActive());
    ASSERT_EQ(world.sent.size(), 1u);
    EXPECT_EQ(world.sent[0].order.type, AI::Order::STOP);
}

TEST_F(ActionManagerTest, AttackPositionTakesTheObjectOrTheGround) {
    Load(AllOrders());
    world.units = {Rifleman()};
    BattlePointer().cursorWorldPoint = {10, 0, 20};
    // With no object under the pointer the order goes to the ground, with an enemy unit it goes to
    // that unit, and with a unit that is no enemy it is refused. Cursor 15 shows a target that
    // would be taken, 16 one that would not.
    const struct {
        int kind;
        bool enemy;
        int expected;  // order type, -1 none
        int cursor;
    } cases[] = {
        {T_OrderTarget::kNone, false, AI::Order::ATTACK_POS, 15},
        {T_OrderTarget::kUnit, true, AI::Order::ATTACK_UNIT, 15},
        {T_OrderTarget::kUnit, false, -1, 16},
    };
    for (const auto& c : cases) {
        world.sent.clear();
        world.cursors.clear();
        world.target = T_OrderTarget{};
        world.target.kind = c.kind;
        world.target.enemy = c.enemy;
        // The handle is filled in only for a unit, so the ground row can check that the order
        // carries the empty id -1.
        if (c.kind == T_OrderTarget::kUnit) world.target.handle.kind = 0, world.target.handle.id = 7;
        manager.Refresh();
        Click(1);
        // The cursor is chosen in Update from what lies under the pointer, before any button is
        // released.
        manager.Update();
        ASSERT_FALSE(world.cursors.empty());
        EXPECT_EQ(world.cursors.back(), c.cursor);
        // Held only during the release, since the enqueue key is read when the order is sent and
        // not when its button is clicked.
        world.held = {kOrderKeyEnqueue};
        SecondaryRelease();
        world.held.clear();
        if (c.expected < 0) {
            EXPECT_TRUE(world.sent.empty());
            EXPECT_EQ(manager.GetPendingAction(), manager.FindAction(1));
            // A refused target keeps the order waiting. This click ends the wait; the stop order
            // it sends is dropped when sent is cleared for the next row.
            Click(29);  // a click elsewhere ends the wait
            continue;
        }
        ASSERT_EQ(world.sent.size(), 1u);
        const AI::Order& order = world.sent[0].order;
        EXPECT_EQ(order.type, c.expected);
        EXPECT_EQ(order.object.id, c.kind == T_OrderTarget::kUnit ? 7 : -1);
        // The ground point travels with the order even when an object is its target.
        EXPECT_EQ(order.pos3D, (vector3<float>{10, 0, 20}));
        EXPECT_TRUE(order.enqueue);
        EXPECT_TRUE(order.fromPlayer);
        EXPECT_EQ(manager.GetPendingAction(), nullptr);
    }
}

TEST_F(ActionManagerTest, ImmediateOrdersSendTheirOrder) {
    Load(AllOrders());
    // State 1 marks a unit that is already retreating.
    T_OrderUnit retreating = Rifleman();
    retreating.state = 1;
    struct Case {
        int action;
        std::vector<T_OrderUnit> units;
        bool enqueue;
        int type;
        float number;
        std::pair<int, int> voice;
    };
    // Kneeling sends a change of position with the number 2, enqueued or not as the key says.
    // Withdrawal works as a switch over the whole selection: if every unit is retreating it sends
    // a stop, but a single unit that is not turns it into a retreat for all. A voice of -9 or a
    // number of kNoNumber means the row does not check that part.
    const Case cases[] = {
        {18, {Rifleman()}, false, AI::Order::CHANGE_POS_STATUS, 2.0f, {549, 549}},
        {18, {Rifleman()}, true, AI::Order::CHANGE_POS_STATUS, 2.0f, {549, 549}},
        {0, {retreating, retreating}, false, AI::Order::STOP, AI::kNoNumber, {-9, -9}},
        {0, {Rifleman(), retreating}, false, AI::Order::TACTICAL_RETREAT, AI::kNoNumber, {-9, -9}},
    };
    for (const Case& c : cases) {
        world.sent.clear();
        world.voices.clear();
        world.units = c.units;
        manager.Refresh();
        manager.Update();
        if (c.enqueue) world.held = {kOrderKeyEnqueue};
        Click(c.action);
        world.held.clear();
        // Exactly one order: these actions send on the click itself and do not wait for a target.
        ASSERT_EQ(world.sent.size(), 1u) << c.action;
        EXPECT_EQ(world.sent[0].order.type, c.type);
        EXPECT_EQ(world.sent[0].order.enqueue, c.enqueue);
        if (c.number != AI::kNoNumber) {
            EXPECT_EQ(world.sent[0].order.number, c.number);
        }
        if (c.voice.first > 0) {
            ASSERT_EQ(world.voices.size(), 1u);
            EXPECT_EQ(world.voices[0], c.voice);
        }
    }
}

TEST_F(ActionManagerTest, LevelBombingHeadingFromTheDrag) {
    Load("<RTSInterfaceAction Id=\"RTSI_ACTION_CALL_LEVEL_BOMBING\" alwaysVisible=\"1\" fixedButtonPos=\"5\"/>\n");
    // With no aircraft available the order could not be given.
    world.aircraft = 2;
    // The drag from start to end gives a ground heading measured from +z towards +x, and the order
    // carries pi/2 minus that heading, with 0 replaced by a full turn. East: pi/2 - pi/2 = 0, sent
    // as 2 pi. North: pi/2 - 0 = pi/2. A drag without length has no direction and sends the large
    // negative number in its place.
    const struct {
        vector3<float> end;
        float number;
    } cases[] = {
        // Due east the ground heading is pi/2: a quarter turn back gives 0, sent as 2 pi.
        {{20, 0, 10}, 6.2831855f},
        // Due north (+z): heading 0, sent as pi/2.
        {{10, 0, 20}, 1.5707964f},
        // Released where it started: no heading.
        {{10, 0, 10}, -2147483648.0f},
    };
    for (const auto& c : cases) {
        world.sent.clear();
        T_BattlePointer& pointer = BattlePointer();
        Click(13);
        pointer.cursorWorldPoint = {10, 0, 10};
        // The frame of the press fixes the place to bomb at (10, 0, 10). Where the button is
        // released later decides only the heading, which is why pos3D is the same in each row.
        pointer.secondaryPressed = pointer.secondaryDown = true;
        manager.Refresh();
        pointer.secondaryPressed = false;
        pointer.cursorWorldPoint = c.end;
        pointer.secondaryDown = false;
        SecondaryRelease();
        ASSERT_EQ(world.sent.size(), 1u);
        EXPECT_EQ(world.sent[0].unitType, 29);
        EXPECT_TRUE(world.sent[0].direct);
        EXPECT_EQ(world.sent[0].order.type, AI::Order::ATTACK_POS);
        EXPECT_EQ(world.sent[0].order.pos3D, (vector3<float>{10, 0, 10}));
        EXPECT_NEAR(world.sent[0].order.number, c.number, 1e-5f);
        // The drag is shared static state; if it stayed started, the next row would measure its
        // heading from an old starting point.
        EXPECT_FALSE(CRTSInterfaceActionCallLevelBombing::Drag().started);
        EXPECT_EQ(world.voices.back(), (std::pair<int, int>{772, 773}));
    }
}

TEST_F(ActionManagerTest, DragPreviewStartsPastThePixelThresholdEitherWay) {
    Load("<RTSInterfaceAction Id=\"RTSI_ACTION_CALL_LEVEL_BOMBING\" alwaysVisible=\"1\" fixedButtonPos=\"5\"/>\n");
    world.aircraft = 1;
    T_BattlePointer& pointer = BattlePointer();
    // The preview needs 16 pixels along one axis and more than 500 ms. The axes are tested apart:
    // (-15, 15) is about 21 pixels away diagonally and still too short. Movement to the left or
    // upwards counts as much as to the right. A long drag held for exactly 500 ms is not enough,
    // nor is a long hold with almost no movement.
    const struct {
        int dx, dy, heldMs;
        bool preview;
    } cases[] = {
        {-16, 0, 600, true}, {16, 0, 600, true}, {0, -16, 600, true}, {-15, 15, 600, false},
        {-40, 0, 500, false}, {-3, -3, 900, false},
    };
    for (const auto& c : cases) {
        world.calls.clear();
        Click(13);
        pointer.x = 500, pointer.y = 400;
        pointer.secondaryPressed = pointer.secondaryDown = true;
        manager.Refresh();
        pointer.secondaryPressed = false;
        pointer.x += c.dx, pointer.y += c.dy;
        // The hold time is given by the test and not measured, so the limit can be hit exactly.
        pointer.secondaryHeldMs = c.heldMs;
        manager.Refresh();
        // Exactly one direction call is expected, for the single Refresh made after the pointer
        // moved.
        const bool previewed = std::count(world.calls.begin(), world.calls.end(), "direction") == 1;
        EXPECT_EQ(previewed, c.preview) << c.dx << " " << c.dy << " " << c.heldMs;
        pointer.secondaryDown = false;
        // The release ends the order whether or not a preview was shown, so the next row starts
        // with nothing waiting.
        SecondaryRelease();
    }
}

TEST_F(ActionManagerTest, FormationFacesOnlyAPointOnTheGround) {
    Load("<RTSInterfaceAction Id=\"RTSI_ACTION_MAKE_ATTACK_FORMATION\" applyTo00=\"UNIT_TYPE_INFANTRY_REGULAR\"/>\n");
    world.units = {Rifleman(), Rifleman(), Rifleman()};
    manager.Refresh();
    T_BattlePointer& pointer = BattlePointer();
    for (bool onGround : {false, true}) {
        world.calls.clear();
        Click(9);
        pointer.x = 300, pointer.y = 300;
        pointer.secondaryPressed = pointer.secondaryDown = true;
        manager.Refresh();
        pointer.secondaryPressed = false;
        // 60 pixels and 800 ms pass both drag limits, so only the missing ground can hold the
        // preview back.
        pointer.x = 360, pointer.secondaryHeldMs = 800;
        world.terrainHit = onGround;
        manager.Refresh();
        EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "preview"), onGround ? 1 : 0);
        // The ground is back before the release: the drag off the ground costs the formation its
        // preview, but the order itself is still carried out.
        world.terrainHit = true;
        pointer.secondaryDown = false;
        SecondaryRelease();
        EXPECT_EQ(world.calls.back(), "form0");
        EXPECT_EQ(world.voices.back(), (std::pair<int, int>{493, -1}));
        EXPECT_EQ(manager.GetPendingAction(), nullptr);
    }
}

TEST_F(ActionManagerTest, LevelBombingDragClearsOnCancel) {
    Load("<RTSInterfaceAction Id=\"RTSI_ACTION_CALL_LEVEL_BOMBING\" alwaysVisible=\"1\" fixedButtonPos=\"5\"/>\n");
    world.aircraft = 1;
    Click(13);
    // The press alone marks the drag as started, before any movement.
    BattlePointer().secondaryPressed = true;
    manager.Refresh();
    BattlePointer().secondaryPressed = false;
    ASSERT_TRUE(CRTSInterfaceActionCallLevelBombing::Drag().started);
    world.cameraMode = 2;  // the camera leaves the strategy modes: the run is cancelled
    manager.Refresh();
    EXPECT_EQ(manager.GetPendingAction(), nullptr);
    // Cancelling has to clear the drag as well as the pending order, because the drag is static
    // and would otherwise be taken up by the next bombing run.
    EXPECT_FALSE(CRTSInterfaceActionCallLevelBombing::Drag().started);
}

TEST_F(ActionManagerTest, NavalBombingCallsEachShipType) {
    Load("<RTSInterfaceAction Id=\"RTSI_ACTION_CALL_NAVAL_BOMBING\" alwaysVisible=\"1\" fixedButtonPos=\"6\"/>\n");
    // The fake gives this count for whatever type is asked, so all three ship types have one
    // ready.
    world.ships = 1;
    BattlePointer().cursorWorldPoint = {30, 0, 40};
    Click(15);
    SecondaryRelease();
    // One order per ship type, each with the same target point. Unlike the bomber call, these are
    // not sent as direct orders.
    ASSERT_EQ(world.sent.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(world.sent[i].unitType, (std::vector<int>{32, 33, 35})[i]);
        EXPECT_FALSE(world.sent[i].direct);
        EXPECT_EQ(world.sent[i].order.pos3D, (vector3<float>{30, 0, 40}));
    }
}

TEST_F(ActionManagerTest, TableMergesEntriesAndLogsItsErrorsOnce) {
    testsupport::LogCapture log;
    // The first three entries each cause one of the errors counted below, and reading goes on
    // after each of them. The two entries for stop are merged: the second adds its unit types to
    // the list and replaces the key.
    Load("<RTSInterfaceAction key=\"x\"/>\n"
         "<RTSInterfaceAction Id=\"RTSI_ACTION_NOTHING\"/>\n"
         "<RTSInterfaceAction Id=\"RTSI_ACTION_TAKE_COVER\"/>\n"
         "<RTSInterfaceAction Id=\"RTSI_ACTION_STOP\" key=\"s\" applyTo00=\"UNIT_TYPE_INFANTRY_REGULAR\"/>\n"
         "<RTSInterfaceAction Id=\"RTSI_ACTION_STOP\" key=\"INICIO\" applyTo00=\"UNIT_TYPE_VEHICLE_TANK\" "
         "applyTo01=\"UNIT_TYPE_UNKNOWN\" applyTo03=\"UNIT_TYPE_VEHICLE_TRANSPORT\"/>\n");
    const CRTSInterfaceAction* stop = manager.FindAction(29);
    // Type 0 comes from the first entry, 23 and -1 from the second, where the unknown type is kept
    // as -1. The transport at applyTo03 is missing because the numbering has a gap at 02, and
    // reading stops there.
    EXPECT_EQ(stop->GetApplyTo(), (std::vector<int>{0, 23, -1}));
    EXPECT_EQ(stop->GetKey(), world.Entry(0x24));
    for (const char* text : {"No Action ID in RTSInterfaceActions.xml",
                             "Parsing action type from RTSInterfaceActions.xml not inserted in m_actionTypesMap",
                             "Unknown Action ID in RTSInterfaceActions.xml"})
        EXPECT_EQ(log.Count(text), 1) << text;
}

TEST_F(ActionManagerTest, ReadKeyTakesLettersDigitsAndNames) {
    testsupport::LogCapture log;
    const struct {
        const char* text;
        int code;
    } cases[] = {{"a", 'A'}, {"Z", 'Z'}, {"7", '7'}, {"inicio", 0x24}, {"AltGr", 0xA5}, {"", -1}, {"#", -1}, {"F13", -1}};
    for (const auto& c : cases) EXPECT_EQ(CRTSInterfaceActionManager::ReadKey(c.text), c.code) << c.text;
    // Two, not three: "#" and "F13" are reported, while an empty text means no key was set and
    // passes silently.
    EXPECT_EQ(log.Count("Unknown key name"), 2);
}

TEST_F(ActionManagerTest, ReleaseUnbindsEveryButton) {
    Load(AllOrders() + "<RTSInterfaceAction Id=\"RTSI_ACTION_ZOOM\" alwaysVisible=\"1\" fixedButtonPos=\"40\"/>\n");
    world.units = {Rifleman()};
    manager.Refresh();
    // Makes sure there were bindings to remove, or the check after the release would pass on an
    // empty panel.
    ASSERT_FALSE(panel.actions.empty());
    manager.Release();
    EXPECT_TRUE(panel.actions.empty());
    // A second load after a battle that was not released starts clean.
    manager.Load(&panel);
    manager.Load(&panel);
    // Nine groups and not eighteen: a second load replaces the first one's actions and does not
    // add to them.
    EXPECT_EQ(manager.GetUserGroups().size(), 9u);
}

TEST_F(ActionManagerTest, ScreenControlsStayEnabledOnTheirButtonsAndTheReconButtonStaysOff) {
    Load("<RTSInterfaceAction Id=\"RTSI_ACTION_ZOOM\" alwaysVisible=\"1\" fixedButtonPos=\"30\"/>\n"
         "<RTSInterfaceAction Id=\"RTSI_ACTION_MINIMAP_UNITS\" alwaysVisible=\"1\" fixedButtonPos=\"33\"/>\n"
         "<RTSInterfaceAction Id=\"RTSI_ACTION_EXPERT_MODE\" alwaysVisible=\"1\" fixedButtonPos=\"40\"/>\n"
         "<RTSInterfaceAction Id=\"RTSI_ACTION_CALL_RECONNAISSANCE_ARICRAFT\" alwaysVisible=\"1\" "
         "fixedButtonPos=\"25\"/>\n");
    // The load lays each on its button disabled.
    for (int button : {30, 33, 40, 25}) EXPECT_FALSE(panel.enabled[button]) << button;
    // Update alone switches these on. Nothing is selected and Refresh has not run, so the screen
    // controls depend on neither, while the reconnaissance call still needs aircraft and the fake
    // has none.
    manager.Update();
    for (int button : {30, 33, 40}) EXPECT_TRUE(panel.enabled[button]) << button;
    EXPECT_FALSE(panel.enabled[25]) << "no aircraft answers the reconnaissance call";
}

TEST_F(ActionManagerTest, UserGroupKeysCreateSelectAndCentre) {
    Load("");
    world.units = {Rifleman()};
    CRTSInterfaceAction* group = manager.GetUserGroups()[2];
    // One stroke of the group's key with the given keys held, handled in a single ProcessHotKeys.
    // Everything is released afterwards so that the next stroke is a new one.
    auto strike = [&](std::set<int> held) {
        world.held = std::move(held);
        world.pressed = {group->GetKey()};
        manager.ProcessHotKeys();
        world.pressed.clear();
        world.held.clear();
    };
    // The group does not exist yet, so the key alone does nothing; the comparison below, which
    // starts with the creation, proves it.
    strike({});  // nothing to select yet
    strike({kOrderKeyGroupRedefine, kOrderKeyControl});
    EXPECT_EQ(world.calls, (std::vector<std::string>{"create2"}));
    EXPECT_EQ(world.voices.back(), (std::pair<int, int>{490, -1}));
    strike({});
    // The fake does not mark a group as selected by itself. With the group selected, the same key
    // no longer selects it but moves the camera to its centre.
    world.selectedGroup = 2;
    strike({});
    EXPECT_EQ(world.calls, (std::vector<std::string>{"create2", "select2", "look"}));
    manager.Update();
    // The tab of the selected group is lit in Update, not at the stroke.
    EXPECT_TRUE(panel.highlight[238]);
}

TEST_F(ActionManagerTest, PendingTargetEndsOnClicksAndCameraModes) {
    Load(AllOrders());
    world.units = {Rifleman()};
    // The wait ends on a primary click, on a secondary release over the interface, and when the
    // camera enters mode 2. Mode 1 by itself does not end it, and a secondary release on the
    // ground whose target does not fit leaves the order waiting for another try.
    const struct {
        bool primary, secondary, overInterface;
        int cameraMode;
        bool cancelled;
    } cases[] = {
        {true, false, false, 0, true},   {false, true, true, 1, true},   {false, false, false, 2, true},
        {false, true, false, 0, false},  // a failing target on the ground keeps it waiting
        {false, false, false, 1, false},
    };
    for (const auto& c : cases) {
        manager.Refresh();
        Click(4);  // repair: waits for a damaged vehicle of the player
        ASSERT_EQ(manager.GetPendingAction(), manager.FindAction(4));
        // An empty target, so that repair finds nothing to accept and no row can send an order.
        world.target = T_OrderTarget{};
        T_BattlePointer& pointer = BattlePointer();
        pointer.primaryReleased = c.primary;
        pointer.secondaryReleased = c.secondary;
        pointer.pointerOverInterface = c.overInterface;
        world.cameraMode = c.cameraMode;
        manager.Refresh();
        EXPECT_EQ(manager.GetPendingAction() == nullptr, c.cancelled) << c.primary << c.secondary << c.cameraMode;
        // The input counts as used even in the frame that cancels the order, so the same click
        // does not also act on the battle.
        EXPECT_TRUE(manager.IsInputConsumed());
        EXPECT_TRUE(world.sent.empty());
        pointer = T_BattlePointer{};
        world.cameraMode = 0;
        // Rows that keep waiting are ended by hand, deactivated first and then dropped, so the
        // next click finds no pending order.
        if (manager.GetPendingAction()) manager.GetPendingAction()->Deactivate(), manager.SetPendingAction(nullptr);
    }
}

TEST_F(ActionManagerTest, RestrictedClockContextLaysOutOnlyItsOrders) {
    Load(AllOrders());
    world.units = {Rifleman()};
    // A restricted clock context filters the orders before they are laid out. Attack position (1)
    // and repair (4) are in the table and apply to riflemen, yet neither gets a button.
    world.clockContext = 6;
    manager.Refresh();
    EXPECT_EQ(ShownIds(), (std::vector<int>{0, 3, 8, 18, 29, 43}));
}

TEST_F(ActionManagerTest, HookTargetsVehiclesFromAGunAndGunsFromVehicles) {
    Load("<RTSInterfaceAction Id=\"RTSI_ACTION_HOOK_CANNON\" applyTo00=\"UNIT_TYPE_VEHICLE_TRANSPORT\" "
         "applyTo01=\"UNIT_TYPE_VEHICLE_ARTILLERY_STATIC\"/>\n");
    T_OrderUnit gun;
    // The gun has its own handle id, 3, because it becomes the object of the order when the gun is
    // what is selected.
    gun.unitType = 20, gun.unitClass = 1, gun.staticGun = true, gun.handle.kind = 0, gun.handle.id = 3;
    T_OrderUnit truck;
    truck.unitType = 25, truck.unitClass = 1, truck.transportOrSupply = true;
    T_OrderTarget freeTruck;
    freeTruck.kind = T_OrderTarget::kUnit, freeTruck.transportOrSupply = true, freeTruck.handle.id = 9;
    T_OrderTarget staticGun;
    staticGun.kind = T_OrderTarget::kUnit, staticGun.staticGun = true, staticGun.handle.id = 8;
    // The object of the order is the gun in both rows, and the vehicle is the one that receives
    // it. With gun 3 selected, the order goes to the truck under the pointer; with the truck
    // selected, it goes to the selection and names gun 8.
    const struct {
        T_OrderUnit selected;
        T_OrderTarget target;
        int receiver;  // -1 the selection, -2 the target vehicle
        int object;
    } cases[] = {{gun, freeTruck, -2, 3}, {truck, staticGun, -1, 8}};
    for (const auto& c : cases) {
        world.sent.clear();
        world.units = {c.selected};
        manager.Refresh();
        // The one order is shown for either side of the pair, as its entry applies to transports
        // and to static artillery.
        ASSERT_EQ(ShownIds(), (std::vector<int>{26}));
        Click(26);
        // Set after the click, since the target is read when the secondary button is released.
        world.target = c.target;
        SecondaryRelease();
        ASSERT_EQ(world.sent.size(), 1u);
        EXPECT_EQ(world.sent[0].unitType, c.receiver);
        EXPECT_EQ(world.sent[0].order.type, AI::Order::LOAD_CANNON);
        EXPECT_EQ(world.sent[0].order.object.id, c.object);
    }
}

}  // namespace
