/*
 * Carries a player's campaign orders between network instances: each order is a message id plus a
 * short run of typed values, described by one layout table that encoding, decoding, logging and
 * handler registration all read. Outgoing orders are built by the Send methods, encoded and handed
 * to the node. Incoming packets are decoded first, then checked against the local armies,
 * territories and factions, applied, relayed through the caller's callback and logged. On the
 * server an order must also belong to the sender's own nation, while a client applies what the
 * server let through. Treaty messages leave from here too, but they use their own message format
 * and not the table.
 */
#include "Net/NetCampaignCommands.h"

#include <cmath>
#include <memory>
#include <sstream>

#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/PathManager.h"
#include "Manager/Tables/TechnologyTable.h"
#include "Net/NetControl.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "Net/NetTreaties.h"

namespace {

// Unit models: nation n owns 100 n .. 100 n + 99, its hero 950 + n.
constexpr int kMaxUnitModel = 999;

// One row per message. Each letter of fields is one value on the wire, in order: i an integer, f a
// float, b a bool, l a counted list of integers. The position of a letter is also the index of its
// value, so "ifib" means values 0 and 2 are read as integers, 1 as a float and 3 as a bool.
struct TCommandLayout {
    std::uint8_t id;
    // sent and labels are indexed in step with this string, so either may be shorter than it but
    // not longer. The spy order has five letters and only two names, so its last three values
    // travel without being logged.
    const char* fields;
    // What the sender logs: the first fields, a list by its count.
    std::vector<const char*> sent;
    // The handler's labels of the same fields.
    std::vector<const char*> labels;
};

// Built on the first call and constant afterwards, which lets LayoutOf hand out pointers into it.
// A new row is registered, encoded and decoded without further work, but it also needs a case in
// CCommandHandling::Run, otherwise the message is dropped there.
const std::vector<TCommandLayout>& Layouts() {
    static const std::vector<TCommandLayout> layouts = {
        {ID_MAN_MOVE_ARMY, "iil", {"armyId", "territId"}, {" Army: ", " Territory: "}},
        {ID_MAN_ADD_ARMY_TO_TRANSPORT, "ii", {"transportId", "armyId"}, {" TransportArmy: ", " Army: "}},
        {ID_MAN_MERGE_ARMIES, "ii", {"army1Id", "army2Id"}, {" Army1: ", " Army2: "}},
        {ID_MAN_EXTRACT_UNITS_FROM_ARMY, "il", {"armyId", "Num Units"}, {" Army: ", " Num. Units: "}},
        {ID_MAN_REPAIR_UNIT, "ii", {"armyId", "unitId"}, {" Army: ", " Unit: "}},
        {ID_MAN_CANCEL_REPAIR_UNIT, "iii", {"territId", "armyId", "unitId"}, {" Territory: ", " Army: ", " Unit: "}},
        {ID_MAN_UPGRADE_UNIT, "iii", {"armyId", "unitId", "newModel"}, {" Army: ", " Unit: ", " NewModel: "}},
        {ID_MAN_CANCEL_UPGRADE_UNIT, "iii", {"territId", "armyId", "unitId"}, {" Territory: ", " Army: ", " Unit: "}},
        {ID_MAN_SPY_ORDER, "iiiii", {"spyArmyId", "orderId"}, {" SpyArmyId: ", " OrderId: "}},
        {ID_MAN_UNLOAD_ARMY, "iii", {"transportId", "territId", "armyId"}, {" TransportId: ", " TerritId: ", " ArmyId: "}},
        {ID_MAN_SET_RESEARCH_LEVEL_RATE, "if", {"idFaction", "newRate"}, {" FactionId: ", " NewRate: "}},
        {ID_MAN_RESEARCH_TECH, "iib", {"idFaction", "idTech", "deleteTech"}, {" FactionId: ", " IdTech: ", " Delete ?: "}},
        {ID_MAN_AUTOMATIC_TASK, "iib", {"idFaction", "autoAction", "activate"}, {" FactionId: ", " Action: ", " Activate: "}},
        {ID_MAN_UPDATE_GLOBAL_TAXES, "if", {"idFaction", "newValue"}, {" FactionId: ", " NewValue: "}},
        {ID_MAN_AUTOMATIC_TERRITORY_TASK, "iib", {"idTerrit", "autoAction", "activate"},
         {" TerritoryId: ", " Action: ", " Activate: "}},
        {ID_MAN_UPDATE_TERRITORY_TAXES, "if", {"idTerrit", "newValue"}, {" TerritoryId: ", " NewRate: "}},
        {ID_MAN_CLEAN_CONSTRUCTION_LIST, "ib", {"idTerrit", "unitList"}, {" TerritoryId: ", " Units/Buildings: "}},
        {ID_MAN_INSERT_IN_CONSTRUCTION_LIST, "iib", {"idTerrit", "idElement", "unitList"},
         {" TerritoryId: ", " ElementId: ", " Units/Buildings: "}},
        {ID_MAN_DELETE_IN_CONSTRUCTION_LIST, "ifib", {"idTerrit", "cost", "posInList", "unitList"},
         {" TerritoryId: ", " Cost: ", " PosInList: ", " Units/Buildings: "}},
        {ID_MAN_DISBAND_UNIT, "ii", {"armyId", "unitId"}, {" Army: ", " Unit: "}},
        {ID_MAN_MOVE_UNIT_BTW_ARMIES, "iii", {"armyIdOrig", "armyIdDest", "unitId"},
         {" armyIdOrig: ", " armyIdDest: ", " Unit: "}},
    };
    return layouts;
}

// Returns null for an id that has no row; callers use that as the test for "not a campaign
// command".
const TCommandLayout* LayoutOf(std::uint8_t id) {
    for (const TCommandLayout& layout : Layouts())
        if (layout.id == id) return &layout;
    return nullptr;
}

std::string FloatText(float value) {
    // A stream prints up to six significant digits and no trailing zeros, so 0.25 is logged as
    // 0.25, where std::to_string would give 0.250000.
    std::ostringstream out;
    out << value;
    return out.str();
}

// The layout letter picks the member to print. A list is shown by its length only, so {3, 4, 7} is
// logged as 3.
std::string ValueText(char kind, const TNetCommandValue& value) {
    switch (kind) {
        case 'f': return FloatText(value.f);
        case 'b': return value.b ? "1" : "0";
        case 'l': return std::to_string(value.list.size());
        default: return std::to_string(value.i);
    }
}

// The values must come in the order and kinds of the layout row, as nothing compares them here.
// The encoder reads the member named by the letter, so I(5) in a float position would be sent as
// 0.0.
TNetCampaignCommand Command(std::uint8_t id, std::initializer_list<TNetCommandValue> values) {
    TNetCampaignCommand command;
    command.id = id;
    command.values = values;
    return command;
}
// I, F, B and L each fill the one member that their letter in the layout refers to and leave the
// others at zero, false or empty.
TNetCommandValue I(int value) { return TNetCommandValue{value, 0.0f, false, {}}; }
TNetCommandValue F(float value) { return TNetCommandValue{0, value, false, {}}; }
TNetCommandValue B(bool value) { return TNetCommandValue{0, 0.0f, value, {}}; }
TNetCommandValue L(const std::vector<int>& list) { return TNetCommandValue{0, 0.0f, false, list}; }

// --- the handlers

std::string RouteText(const std::vector<std::int32_t>& route) {
    // Each step is preceded by a dot: {12, 15} becomes ".12.15" and an empty route an empty text.
    std::string text;
    for (std::int32_t step : route) text += "." + std::to_string(step);
    return text;
}

// Handles one decoded message. The common pattern is to look up and check the objects first,
// change the campaign second, relay third and log last, so a message stopped by a check has
// changed nothing and reaches no other instance.
class CCommandHandling {
public:
    // Four of the members are references, so the arguments must outlive the object.
    // NetHandleCampaignCommand meets this by creating it and calling Run in a single expression.
    CCommandHandling(const NetPacket& packet, const TNetCommandOrigin& origin,
                     const std::function<void(const NetPacket&)>& relay, const TNetCampaignCommand& command)
        : m_packet(packet), m_origin(origin), m_relay(relay), m_command(command), m_layout(LayoutOf(command.id)) {}

    bool Run();

private:
    // The index is not checked. Decoding succeeds only with one value per layout letter, so an
    // index below the length of the row's fields is valid.
    std::int32_t Int(std::size_t k) const { return m_command.values[k].i; }
    float Float(std::size_t k) const { return m_command.values[k].f; }
    bool Bit(std::size_t k) const { return m_command.values[k].b; }

    std::string Prefix() const {
        return (m_origin.server ? "CNetServer :" + m_origin.name : std::string("CNetClient :")) + ": " +
               std::string(NetMessageName(m_command.id)) + " ";
    }
    // The failure of a check: the missing object's label, its id and the reason.
    bool Fail(const char* label, int id, const char* reason) const {
        // These failure helpers log and then return false, which lets a handler end with "return
        // Drop(...)" and leave exactly one line behind.
        NetRoleLog(Prefix() + label + std::to_string(id) + reason);
        return false;
    }
    // A message no instance may apply: logged, never relayed. The host refuses it to its sender.
    bool Drop(const std::string& reason) const {
        NetRoleLog(Prefix() + (m_origin.server ? "refused: " : "dropped: ") + reason);
        return false;
    }
    // Says "refused" whatever the role, so it suits checks that only the host makes, such as the
    // route check in MoveArmy.
    bool Refuse(const std::string& reason) const {
        NetRoleLog(Prefix() + "refused: " + reason);
        return false;
    }
    bool Missing(const char* label, int id) const { return Fail(label, id, " No ha encontrado el army."); }
    void Relay() const {
        // An empty callback means there is nobody to relay to; calling an empty std::function
        // would throw. What goes out is the packet as received, not a newly encoded one.
        if (m_relay) m_relay(m_packet);
    }
    // The server relays what failed here (the move phase corrects it) and says so.
    void RelayAfter(bool applied) const {
        // Clients leave at once, so neither the warning nor the relay happens there.
        if (!m_origin.server) return;
        if (!applied) NetRoleLog(Prefix() + "desync warning: not applied on the server, relayed");
        Relay();
    }
    // Needs a known layout, which decoding has already established. Moving army 12 to territory 40
    // logs " Army: 12 Territory: 40" after the prefix, and extra is appended last.
    bool Success(const std::string& extra = std::string()) const {
        std::string line = Prefix();
        for (std::size_t k = 0; k < m_layout->labels.size(); ++k)
            line += m_layout->labels[k] + ValueText(m_layout->fields[k], m_command.values[k]);
        NetRoleLog(line + extra);
        return true;
    }

    // Valid ids run from 0 to kArmySlots - 1. A result that is not null also proves that the army
    // manager exists, which is why the handlers use its instance without asking again.
    static std::shared_ptr<CMANArmy> Army(int id) {
        if (id < 0 || id >= CMANArmyManager::kArmySlots || !CMANArmyManager::IsCreated()) return nullptr;
        return CMANArmyManager::GetInstancePtr()->GetArmy(id);
    }
    // Territory ids start at 1, unlike army and nation numbers, so 0 is rejected and
    // kTerritoryCount itself is valid.
    static C_MANTerritory* Territory(int id) {
        if (id < 1 || id > CMANGlobeTerritories::kTerritoryCount || !CMANGlobeTerritories::IsCreated()) return nullptr;
        return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
    }
    static CMANFaction* Faction(int nation) {
        if (nation < 0 || nation >= CMANFaction::kNationCount || !CMANFactionManager::IsCreated()) return nullptr;
        return CMANFactionManager::GetInstancePtr()->GetFaction(nation);
    }
    // The server acts only for the sender's own nation; a client trusts the server's check.
    bool Plays(int nation) const { return !m_origin.server || (m_origin.nation >= 0 && nation == m_origin.nation); }
    bool OwnsArmy(const CMANArmy& army) const { return Plays(army.GetNation()); }
    // The campaign managers take a peer, not a nation. Nation 3 becomes kNetNationPeerBase + 3,
    // which GetPeerNation turns back into 3.
    std::uint32_t PeerOf(int nation) const { return kNetNationPeerBase + static_cast<std::uint32_t>(nation); }
    // Units are addressed by their position in the army, from 0 to GetNumUnits() - 1. Two
    // instances therefore mean the same unit only while they hold the army's units in the same
    // order.
    static CMANBaseUnit* UnitAt(const CMANArmy& army, int index) {
        return index >= 0 && index < army.GetNumUnits() ? army.GetUnit(index) : nullptr;
    }

    // The acting army of the command: exists (else the missing line) and is the sender's.
    std::shared_ptr<CMANArmy> ActingArmy(int id, const char* label, bool& handled) const {
        // handled carries the result that the caller must return when it gets null. Both failure
        // helpers return false, so "return handled" then reports a command that was not applied.
        handled = false;
        auto army = Army(id);
        if (!army) {
            handled = Missing(label, id);
            return nullptr;
        }
        if (!OwnsArmy(*army)) {
            handled = Drop("army " + std::to_string(id) + " is not of nation " + std::to_string(m_origin.nation));
            return nullptr;
        }
        return army;
    }
    // The territory of the command: present and, with owned, the sender's.
    C_MANTerritory* ActingTerritory(int id, bool owned) const {
        C_MANTerritory* territory = Territory(id);
        if (!territory) {
            Drop("territory " + std::to_string(id) + " out of range");
            return nullptr;
        }
        if (owned && !Plays(territory->GetOwner())) {
            Drop("territory " + std::to_string(id) + " is not of nation " + std::to_string(m_origin.nation));
            return nullptr;
        }
        return territory;
    }
    CMANFaction* ActingFaction(int nation) const {
        // Existence is tested before ownership, so a number outside the nations is logged as out
        // of range and not as somebody else's faction.
        CMANFaction* faction = Faction(nation);
        if (!faction) {
            Drop("faction " + std::to_string(nation) + " out of range");
            return nullptr;
        }
        if (!Plays(nation)) {
            Drop("faction " + std::to_string(nation) + " is not of nation " + std::to_string(m_origin.nation));
            return nullptr;
        }
        return faction;
    }

    // The handlers return false when a check stopped the command and true once it passed them.
    // True does not promise that the action took effect here: a move or repair that the game
    // declined still ends in Success.
    bool MoveArmy();
    bool AddArmyToTransport();
    bool MergeArmies();
    bool ExtractUnits();
    bool RepairUnit();
    bool CancelRepairOrUpgrade(bool repair);
    bool UpgradeUnit();
    bool SpyOrder();
    bool UnloadArmy();
    bool FactionCommand();
    bool TerritoryCommand();
    bool DisbandUnit();
    bool MoveUnitBetweenArmies();

    // Kept beside the decoded command because relaying needs the original packet.
    const NetPacket& m_packet;
    const TNetCommandOrigin& m_origin;
    const std::function<void(const NetPacket&)>& m_relay;
    const TNetCampaignCommand& m_command;
    const TCommandLayout* m_layout;
};

// The faction and territory handlers switch on the id a second time, and their default branch
// stands for the last id of their group listed here. An id added to a group therefore needs its
// own case there, or it would be treated as a global tax change or a queue deletion.
bool CCommandHandling::Run() {
    switch (m_command.id) {
        case ID_MAN_MOVE_ARMY: return MoveArmy();
        case ID_MAN_ADD_ARMY_TO_TRANSPORT: return AddArmyToTransport();
        case ID_MAN_MERGE_ARMIES: return MergeArmies();
        case ID_MAN_EXTRACT_UNITS_FROM_ARMY: return ExtractUnits();
        case ID_MAN_REPAIR_UNIT: return RepairUnit();
        case ID_MAN_CANCEL_REPAIR_UNIT: return CancelRepairOrUpgrade(true);
        case ID_MAN_UPGRADE_UNIT: return UpgradeUnit();
        case ID_MAN_CANCEL_UPGRADE_UNIT: return CancelRepairOrUpgrade(false);
        case ID_MAN_SPY_ORDER: return SpyOrder();
        case ID_MAN_UNLOAD_ARMY: return UnloadArmy();
        case ID_MAN_SET_RESEARCH_LEVEL_RATE:
        case ID_MAN_RESEARCH_TECH:
        case ID_MAN_AUTOMATIC_TASK:
        case ID_MAN_UPDATE_GLOBAL_TAXES: return FactionCommand();
        case ID_MAN_AUTOMATIC_TERRITORY_TASK:
        case ID_MAN_UPDATE_TERRITORY_TAXES:
        case ID_MAN_CLEAN_CONSTRUCTION_LIST:
        case ID_MAN_INSERT_IN_CONSTRUCTION_LIST:
        case ID_MAN_DELETE_IN_CONSTRUCTION_LIST: return TerritoryCommand();
        case ID_MAN_DISBAND_UNIT: return DisbandUnit();
        case ID_MAN_MOVE_UNIT_BTW_ARMIES: return MoveUnitBetweenArmies();
        default: return Drop("not a campaign command");
    }
}

// Applies the move with the route of the player who ordered it, then compares the route this
// instance ended up with against the received one and overwrites it where they differ. Without
// that last step two instances could walk the same army along different paths.
bool CCommandHandling::MoveArmy() {
    bool handled = false;
    const int territId = Int(1);
    const std::vector<std::int32_t>& received = m_command.values[2].list;
    const auto army = ActingArmy(Int(0), " Army: ", handled);
    if (!army) return handled;
    // The destination and every step are checked before the army is touched, so a single bad step
    // drops the whole order.
    if (!Territory(territId)) return Drop("territory " + std::to_string(territId) + " out of range");
    for (std::int32_t step : received)
        if (!Territory(step)) return Drop("route step " + std::to_string(step) + " out of range");
    // The sender's route is the one every instance ends with: the host walks it step by step by
    // the army's own rules (each a neighbour of the one before, one the army may pass, within its
    // range) before any instance takes it.
    if (m_origin.server && !received.empty() &&
        !AI::MANPathManager::GetInstancePtr()->IsRouteAllowed(army->GetTerritId(), territId, army->GetNation(),
                                                             AI::MANPathManager::FlagsOfArmy(*army), army->GetMovesPerTurn(),
                                                             received))
        return Refuse("army " + std::to_string(army->GetIdArmy()) + " cannot take the route" + RouteText(received) +
                      " from territory " + std::to_string(army->GetTerritId()) + " to " + std::to_string(territId));
    // An empty route is passed as null, not as an empty path. It has also skipped the host's route
    // check above, which only looks at a route that has steps.
    const MANArmyPath* route = received.empty() ? nullptr : &received;
    bool moved = army->MoveArmy(territId, route);
    // One identical second attempt follows a first refusal, and its answer is the one that counts
    // from here on.
    if (!moved) moved = army->MoveArmy(territId, route);
    if (moved) {
        // Runs only after a successful move, and the territory is looked up after the MoveArmy
        // call. An army without a territory has nothing to cancel.
        if (C_MANTerritory* here = army->GetTerritory()) here->CancelArmyRepairsAndUpgrades(army);
    }
    // The packet is relayed before the routes are compared, so the correction below is purely
    // local; a receiver that runs this handler makes its own.
    RelayAfter(moved);
    // Every instance ends with the route of the player who gave the order.
    const MANArmyPath* computed = army->GetPath();
    // text and differs are separate because a log line does not always call for a correction. With
    // no calculated path and an empty received one, the line is written but differs stays false
    // and the army keeps what it has.
    std::string text;
    bool differs = false;
    if (!computed) {
        text = " Path calculado NULL, longitud de path recibido: " + std::to_string(received.size());
        differs = !received.empty();
    } else if (computed->size() != received.size()) {
        // Paths of unequal length are logged whole, since a comparison node by node would have no
        // partner for the extra steps.
        text = "Paths diferentes: Longitud del path calculado: " + std::to_string(computed->size()) +
               "Longitud del path recibido: " + std::to_string(received.size()) + " - path recibido: " + RouteText(received) +
               " - path calculado: " + RouteText(*computed);
        differs = true;
    } else {
        // With {4, 7, 9} calculated and {4, 8, 9} received, only node 1 is logged, as 7 against 8.
        // Two empty paths skip the loop, leave text empty and log nothing.
        for (std::size_t i = 0; i < received.size(); ++i) {
            if ((*computed)[i] == received[i]) continue;
            text += "Error Nodo: " + std::to_string(i) + "valor calculado: " + std::to_string((*computed)[i]) +
                    "valor recibido: " + std::to_string(received[i]);
            differs = true;
        }
    }
    if (!text.empty()) NetRoleLog(text);
    // An army without a route object takes a new one: otherwise the received route would be lost.
    if (differs && computed)
        army->SetPath(received);
    else if (differs)
        army->ReplacePath(std::make_unique<MANArmyPath>(received));
    // The flag tells whether MoveArmy accepted the order. The result is true either way, because
    // the route has been brought in line even for a move that was not carried out.
    return Success(std::string(" Se ha hecho efectivo: ") + (moved ? "1" : "0"));
}

// Both armies must belong to the sender on the server, so nobody can board another nation's army
// or use its transport.
bool CCommandHandling::AddArmyToTransport() {
    bool handled = false;
    const auto transport = ActingArmy(Int(0), " TransportArmy: ", handled);
    if (!transport) return handled;
    const auto army = ActingArmy(Int(1), " Army: ", handled);
    if (!army) return handled;
    // The same id sent twice yields the same army object, and this comparison catches it before
    // the transport is asked to carry itself.
    if (army == transport) return Drop("an army cannot board itself");
    transport->EmbarkArmy(army);
    Relay();
    return Success();
}

// Like boarding, this needs two different armies that both pass the ownership check; the ids 7 and
// 7 would otherwise merge an army into itself.
bool CCommandHandling::MergeArmies() {
    bool handled = false;
    const auto first = ActingArmy(Int(0), " Army1: ", handled);
    if (!first) return handled;
    const auto second = ActingArmy(Int(1), " Army2: ", handled);
    if (!second) return handled;
    if (first == second) return Drop("an army cannot merge with itself");
    CMANArmyManager::GetInstancePtr()->MergeArmies(first, second);
    Relay();
    return Success();
}

// Splits the listed units off the army. For an army of four units the list {1, 3, 9} is reduced to
// {1, 3}, while the success line still gives the received count, 3.
bool CCommandHandling::ExtractUnits() {
    bool handled = false;
    const auto army = ActingArmy(Int(0), " Army: ", handled);
    if (!army) return handled;
    // An index the army does not hold contributes no unit.
    std::vector<int> indexes;
    for (std::int32_t index : m_command.values[1].list)
        if (UnitAt(*army, index)) indexes.push_back(index);
    // If no index is left, SplitArmy is not called at all. That counts as not applied, so the
    // server relays the message with the desync warning.
    const bool split = !indexes.empty() && CMANArmyManager::GetInstancePtr()->SplitArmy(army->GetIdArmy(), indexes);
    RelayAfter(split);
    return Success();
}

// Two kinds of failure are kept apart: a unit that is not in the army ends the command without a
// relay, whereas a repair that the faction declines is still relayed with the warning.
bool CCommandHandling::RepairUnit() {
    bool handled = false;
    const auto army = ActingArmy(Int(0), " Army: ", handled);
    if (!army) return handled;
    CMANBaseUnit* unit = UnitAt(*army, Int(1));
    if (!unit)
        return Fail(" Unit: ", Int(1),
                    m_origin.server ? " No se ha encontrado unidad a reparar." : " No ha encontrado unidad a reparar.");
    CMANFaction* faction = army->GetFaction();
    // An army without a faction counts as a repair that was not carried out.
    const bool repaired = faction && faction->RepairUnit(army, unit);
    RelayAfter(repaired);
    return Success();
}

// Serves both cancel messages, which share the order territory, army, unit. The territory only has
// to exist; the sender's right to give the order rests on owning the army.
bool CCommandHandling::CancelRepairOrUpgrade(bool repair) {
    C_MANTerritory* territory = ActingTerritory(Int(0), false);
    if (!territory) return false;
    bool handled = false;
    const auto army = ActingArmy(Int(1), " Army: ", handled);
    if (!army) return handled;
    // A position without a unit cancels nothing, but the message is still relayed and logged as
    // handled.
    if (CMANBaseUnit* unit = UnitAt(*army, Int(2))) {
        if (repair)
            territory->CancelRepairUnit(unit);
        else
            territory->CancelUpgradeUnit(unit);
    }
    Relay();
    return Success();
}

bool CCommandHandling::UpgradeUnit() {
    bool handled = false;
    const auto army = ActingArmy(Int(0), " Army: ", handled);
    if (!army) return handled;
    const int newModel = Int(2);
    // Checked before the unit is looked up, so an impossible model is dropped even if the unit is
    // missing as well. The accepted range is 0 to 999 inclusive.
    if (newModel < 0 || newModel > kMaxUnitModel) return Drop("unit type " + std::to_string(newModel) + " out of range");
    CMANBaseUnit* unit = UnitAt(*army, Int(1));
    CMANFaction* faction = army->GetFaction();
    // With no unit or no faction the upgrade is skipped and the message still goes on to the
    // others.
    if (unit && faction) faction->UpgradeUnit(army, unit, newModel);
    Relay();
    return Success();
}

// Ownership is checked here and the order itself by the army manager. The peer is derived from the
// army's nation, which on the server equals the sender's and on a client is the owner of the spy,
// whoever relayed the message.
bool CCommandHandling::SpyOrder() {
    bool handled = false;
    const auto spy = ActingArmy(Int(0), m_origin.server ? " Army: " : " SpyArmyId: ", handled);
    if (!spy) return handled;
    // The campaign's own handler checks the kind and keeps the targets of every kind.
    if (!CMANArmyManager::GetInstancePtr()->OnNetSpyOrder(PeerOf(spy->GetNation()), Int(0), Int(1), Int(2), Int(3), Int(4)))
        return Drop("a spy order the army cannot carry out");
    // Reached only when the manager accepted the order, so a rejected one is not spread.
    Relay();
    return Success();
}

// The territory and the army may each be -1, which skips their check and is passed on unchanged.
// Any other value has to name an existing territory, or an army that passes the ownership check.
bool CCommandHandling::UnloadArmy() {
    bool handled = false;
    const auto transport = ActingArmy(Int(0), " TransportId: ", handled);
    if (!transport) return handled;
    const int territId = Int(1);
    const int armyId = Int(2);
    // ActingArmy sets handled again, so the value returned here belongs to this second lookup and
    // not to the transport's.
    if (armyId != -1 && !ActingArmy(armyId, " Army: ", handled)) return handled;
    if (territId != -1 && !Territory(territId)) return Drop("territory " + std::to_string(territId) + " out of range");
    if (!CMANArmyManager::GetInstancePtr()->OnNetUnloadArmy(PeerOf(transport->GetNation()), Int(0), territId, armyId))
        return Drop("an unloading the fleet cannot carry out");
    Relay();
    return Success();
}

// ActingFaction returns a faction only if the manager exists, so the instance taken below needs no
// check of its own. A value that cannot be taken leaves through Drop before the relay at the end.
bool CCommandHandling::FactionCommand() {
    const int nation = Int(0);
    CMANFaction* faction = ActingFaction(nation);
    if (!faction) return false;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    switch (m_command.id) {
        case ID_MAN_SET_RESEARCH_LEVEL_RATE:
            if (!factions->OnNetSetResearchLevelRate(PeerOf(nation), nation, Float(1))) return Drop("a research rate the faction cannot take");
            break;
        case ID_MAN_RESEARCH_TECH:
            if (!factions->OnNetResearchTech(PeerOf(nation), nation, Int(1), Bit(2))) return Drop("a technology the faction cannot research");
            break;
        case ID_MAN_AUTOMATIC_TASK: {
            const bool on = Bit(2);
            // The action number picks the switch: 0 buildings, 1 units, 2 taxes, 3 research.
            // Action 1 with activate false turns automatic unit construction off. An unknown
            // number changes nothing and is not relayed.
            switch (Int(1)) {
                case 0: on ? faction->EnableAutomaticBuildingConstruction() : faction->DisableAutomaticBuildingConstruction(); break;
                case 1: on ? faction->EnableAutomaticUnitConstruction() : faction->DisableAutomaticUnitConstruction(); break;
                case 2: on ? faction->EnableAutomaticTaxesControl() : faction->DisableAutomaticTaxesControl(); break;
                case 3: on ? faction->SetGlobalAutomaticTechResearchOn() : faction->SetGlobalAutomaticTechResearchOff(); break;
                default: return Drop("automatic task " + std::to_string(Int(1)) + " out of range");
            }
            break;
        }
        // Run sends four ids here and three have their own case, so this branch is
        // ID_MAN_UPDATE_GLOBAL_TAXES.
        default: {
            const float rate = Float(1);
            // Written as a negated range so that a NaN is dropped too: every comparison with NaN
            // is false, and a test for "below 0 or above 1" would let it through.
            if (!(rate >= 0.0f && rate <= 1.0f)) return Drop("tax rate " + FloatText(rate) + " out of range");
            for (C_MANTerritory* territory : faction->GetTerritories()) territory->SetTaxRate(rate);
            // The average depends on the territories' rates, so it is refreshed once, after the
            // loop has set them all.
            faction->RefreshAverageTaxRate();
            break;
        }
    }
    Relay();
    return Success();
}

// All these commands need a territory that the sender owns, checked once at the top; the branches
// only test their own values.
bool CCommandHandling::TerritoryCommand() {
    C_MANTerritory* territory = ActingTerritory(Int(0), true);
    if (!territory) return false;
    switch (m_command.id) {
        case ID_MAN_AUTOMATIC_TERRITORY_TASK: {
            // SetAutomaticFlags takes all three flags together, so the current ones are read first
            // and only the addressed one is replaced. With buildings and taxes on, action 1 with
            // activate true gives on, on, on and leaves the other two as they were.
            bool buildings = territory->IsAutomaticBuildingConstruction();
            bool units = territory->IsAutomaticUnitConstruction();
            bool taxes = territory->IsAutomaticTaxesControl();
            bool* flags[] = {&buildings, &units, &taxes};
            // Has to come before the array access below, which holds just three entries. Unlike
            // the faction's command there is no action 3 here.
            if (Int(1) < 0 || Int(1) > 2) return Drop("automatic task " + std::to_string(Int(1)) + " out of range");
            *flags[Int(1)] = Bit(2);
            territory->SetAutomaticFlags(buildings, units, taxes);
            break;
        }
        case ID_MAN_UPDATE_TERRITORY_TAXES: {
            const float rate = Float(1);
            if (!(rate >= 0.0f && rate <= 1.0f)) return Drop("tax rate " + FloatText(rate) + " out of range");
            territory->SetTaxRate(rate);
            // The owner's average includes this territory, so it has to follow the change. An
            // owner outside the nation range has no faction and nothing to refresh.
            if (CMANFaction* owner = Faction(territory->GetOwner())) owner->RefreshAverageTaxRate();
            break;
        }
        case ID_MAN_CLEAN_CONSTRUCTION_LIST:
            if (Bit(1))
                territory->CleanUnitConstructionList();
            else
                territory->CleanBuildingConstructionList();
            break;
        case ID_MAN_INSERT_IN_CONSTRUCTION_LIST: {
            const bool unitList = Bit(2);
            const int element = Int(1);
            // The same number means a unit model or a building kind, depending on the flag, so the
            // upper limit depends on it too: 999 for units, kBuildingKinds - 1 for buildings.
            const int last = unitList ? kMaxUnitModel : C_MANTerritory::kBuildingKinds - 1;
            if (element < 0 || element > last) return Drop("element " + std::to_string(element) + " out of range");
            CMANFaction* owner = Faction(territory->GetOwner());
            // A client does not check ownership, so a territory whose owner is no nation can get
            // this far; without a faction there is nobody to build.
            if (!owner) return Drop("territory " + std::to_string(Int(0)) + " has no faction");
            if (unitList)
                owner->BuildUnit(element, territory);
            else
                owner->BuildBuilding(element, territory);
            break;
        }
        // The remaining id is ID_MAN_DELETE_IN_CONSTRUCTION_LIST. The entry is found by its
        // position in the queue; the cost only has to be a finite number.
        default: {
            const bool unitList = Bit(3);
            if (!std::isfinite(Float(1))) return Drop("cost is not a number");
            // A position beyond the queue erases nothing; the queue is processed all the same.
            if (Int(2) < 0 || !territory->RemoveFromConstructionList(unitList, Int(2))) {
                // Reached for a negative position, which is never offered to
                // RemoveFromConstructionList, and for one that the call did not remove.
                if (unitList)
                    territory->ArmyConstructionControl(false);
                else
                    territory->ProcessBuildingConstructionList(false);
            }
            break;
        }
    }
    Relay();
    return Success();
}

// Removes one unit by its position. Later commands count positions in the army as it then stands,
// so the order in which commands are applied matters.
bool CCommandHandling::DisbandUnit() {
    bool handled = false;
    const auto army = ActingArmy(Int(0), " Army: ", handled);
    if (!army) return handled;
    // If the army holds no unit at that position nothing is removed, yet the message is relayed
    // and logged like any other.
    if (CMANBaseUnit* unit = UnitAt(*army, Int(1))) army->RemoveUnit(unit, true, true);
    Relay();
    return Success();
}

// Both armies must be the sender's and must differ. A missing unit stops the command without a
// relay, while a move that fails is relayed by the server with the warning.
bool CCommandHandling::MoveUnitBetweenArmies() {
    bool handled = false;
    const auto origin = ActingArmy(Int(0), " armyIdOrig: ", handled);
    if (!origin) return handled;
    const auto destination = ActingArmy(Int(1), " armyIdDest: ", handled);
    if (!destination) return handled;
    if (origin == destination) return Drop("a unit cannot move into its own army");
    CMANBaseUnit* unit = UnitAt(*origin, Int(2));
    if (!unit) return Fail(" unitId: ", Int(2), " No ha encontrado la unidad.");
    // The room in the destination is asked first, so the origin is not touched when the
    // destination can take no more units.
    const bool moved = destination->CanAddUnit() && origin->MoveUnitTo(unit, *destination);
    RelayAfter(moved);
    return Success();
}

}  // namespace

// Gives other code the layout string without exposing the table; null means the id is no campaign
// command.
const char* NetCampaignCommandFields(std::uint8_t id) {
    const TCommandLayout* layout = LayoutOf(id);
    return layout ? layout->fields : nullptr;
}

// Writes the values in the order in which NetDecodeCampaignCommand reads them, so the two must
// change together. An id without a layout yields only what NetMessageBegin wrote.
BitStream NetEncodeCampaignCommand(const TNetCampaignCommand& command) {
    BitStream out = NetMessageBegin(command.id);
    const char* fields = NetCampaignCommandFields(command.id);
    if (!fields) return out;
    // Ends at the shorter of the layout and the values, so a command with too few values gives a
    // short message, which the receiver then rejects for reading past the end.
    for (std::size_t k = 0; fields[k] && k < command.values.size(); ++k) {
        const TNetCommandValue& value = command.values[k];
        switch (fields[k]) {
            case 'f': out.WriteFloat(value.f); break;
            case 'b': out.WriteBool(value.b); break;
            case 'l':
                // The count goes first so that the reader knows where the list ends: {5, 9} is
                // written as 2, 5, 9.
                out.WriteInt(static_cast<std::int32_t>(value.list.size()));
                for (std::int32_t entry : value.list) out.WriteInt(entry);
                break;
            default: out.WriteInt(value.i); break;
        }
    }
    return out;
}

// Returns true only if every field of the layout could be read. On failure reason is set, and
// command may already hold the fields that came before the bad one.
bool NetDecodeCampaignCommand(const NetPacket& packet, TNetCampaignCommand& command, std::string& reason) {
    command = TNetCampaignCommand{};
    command.id = NetPacketId(packet);
    const char* fields = NetCampaignCommandFields(command.id);
    if (!fields) {
        reason = "not a campaign command";
        return false;
    }
    BitStream in = NetPacketReader(packet);
    for (std::size_t k = 0; fields[k]; ++k) {
        TNetCommandValue value;
        switch (fields[k]) {
            case 'f': in.ReadFloat(value.f); break;
            case 'b': in.ReadBool(value.b); break;
            case 'l': {
                std::int32_t count = 0;
                if (!in.ReadInt(count)) break;
                // Tested before the resize, because the count comes from the network. A negative
                // count cast to size_t would ask for an enormous list, and a large one would
                // reserve memory for entries that may not be there.
                if (count < 0 || count > kNetMaxCommandList) {
                    reason = "list of " + std::to_string(count) + " entries";
                    return false;
                }
                value.list.resize(static_cast<std::size_t>(count));
                for (std::int32_t& entry : value.list) in.ReadInt(entry);
                break;
            }
            default: in.ReadInt(value.i); break;
        }
        // One test after each field covers all the reads above, including a list that breaks off
        // in the middle.
        if (in.ReadFailed()) {
            reason = "read past the end";
            return false;
        }
        // Appended only after a clean read, so on success there is exactly one value per letter.
        // The unchecked accessors of CCommandHandling rely on this.
        command.values.push_back(std::move(value));
    }
    return true;
}

// Entry point for a received command. The return value is false if the packet could not be decoded
// or a check stopped it.
bool NetHandleCampaignCommand(const NetPacket& packet, const TNetCommandOrigin& origin,
                              const std::function<void(const NetPacket&)>& relay) {
    TNetCampaignCommand command;
    std::string reason;
    if (!NetDecodeCampaignCommand(packet, command, reason)) {
        const std::string name(NetMessageName(NetPacketId(packet)));
        // The prefix is put together by hand because the class that normally supplies it needs a
        // decoded command.
        NetRoleLog((origin.server ? "CNetServer :" + origin.name : std::string("CNetClient :")) + ": " + name +
                   (origin.server ? " refused: " : " dropped: ") + reason);
        return false;
    }
    return CCommandHandling(packet, origin, relay, command).Run();
}

// Installs the same handler for every row of the table, so the set of accepted messages follows
// the layouts.
void NetRegisterCampaignCommandHandlers(NetDispatcher& dispatcher,
                                        std::function<TNetCommandOrigin(const NetPacket&)> origin,
                                        std::function<void(const NetPacket&)> relay) {
    for (const TCommandLayout& layout : Layouts()) {
        // origin and relay are captured by value and so outlive this call. origin is asked again
        // for each packet, so the sender's nation is the one valid when the packet is handled, not
        // when the handler was registered.
        dispatcher.SetHandler(layout.id, [origin, relay](const NetPacket& packet) {
            NetHandleCampaignCommand(packet, origin(packet), relay);
        });
    }
}

// --- the senders

CNetNode* CNetCampaignCommands::Node() {
    // Null when no network control exists, so every caller tests it, and the senders then do
    // nothing.
    return CNetControl::IsCreated() ? CNetControl::GetInstancePtr()->GetNetNode() : nullptr;
}

bool CNetCampaignCommands::IsActive() const {
    const CNetNode* node = Node();
    return node && node->GetKind() == CNetNode::kGameCampaign;
}

bool CNetCampaignCommands::IsNationControlledByPlayer(int nation) const {
    const CNetNode* node = Node();
    return node && node->IsNationPlayed(nation);
}

// Peer numbers have two ranges. From kNetNationPeerBase upwards the nation is the difference, so
// base + 3 is nation 3; below it the number is an index into the node's client table. Either way
// -1 means that no nation could be found.
int CNetCampaignCommands::GetPeerNation(std::uint32_t peer) const {
    if (peer >= kNetNationPeerBase) {
        const std::uint32_t nation = peer - kNetNationPeerBase;
        return nation < static_cast<std::uint32_t>(CMANFaction::kNationCount) ? static_cast<int>(nation) : -1;
    }
    const CNetNode* node = Node();
    // Needed before the array access below: only the first count entries of the client table are
    // considered.
    if (!node || peer >= static_cast<std::uint32_t>(node->Clients().count)) return -1;
    return node->Clients().clients[peer].nation;
}

void CNetCampaignCommands::WriteCountdownLog(const std::string& line) {
    if (Node()) NetRoleLog(line);
}

// Encodes the order, sends it and logs it; nothing is applied to the local campaign here. Without
// a node or a layout the call has no effect, so the Send methods can be called when no network
// game is running.
void CNetCampaignCommands::Send(TNetCampaignCommand command) {
    CNetNode* node = Node();
    const TCommandLayout* layout = LayoutOf(command.id);
    if (!node || !layout) return;
    node->SendToPeers(NetEncodeCampaignCommand(command));
    std::string line = "Sending: " + std::string(NetMessageName(command.id)) + " ";
    // Logs only the named fields. A move of army 12 to territory 40 reads "armyId 12 territId 40",
    // while the length of the path is left out because the row has just two names.
    for (std::size_t k = 0; k < layout->sent.size(); ++k)
        line += " " + std::string(layout->sent[k]) + " " + ValueText(layout->fields[k], command.values[k]);
    NetRoleLog(line);
}

// This and the Send methods below only put their arguments into the order of the layout row. The
// receiver reads by position, so swapping two integers here would go unnoticed and address the
// wrong object.
void CNetCampaignCommands::SendMoveArmy(int armyId, int territId, const std::vector<int>& path) {
    Send(Command(ID_MAN_MOVE_ARMY, {I(armyId), I(territId), L(path)}));
}
void CNetCampaignCommands::SendAddArmyToTransport(int transportId, int armyId) {
    Send(Command(ID_MAN_ADD_ARMY_TO_TRANSPORT, {I(transportId), I(armyId)}));
}
void CNetCampaignCommands::SendMergeArmies(int army1Id, int army2Id) {
    Send(Command(ID_MAN_MERGE_ARMIES, {I(army1Id), I(army2Id)}));
}
void CNetCampaignCommands::SendSpyOrder(int spyArmyId, int orderId, int targetTerritory, int orderValue, int orderUnitId) {
    Send(Command(ID_MAN_SPY_ORDER, {I(spyArmyId), I(orderId), I(targetTerritory), I(orderValue), I(orderUnitId)}));
}
// The entries are positions in the army, despite the parameter's name: the handler passes each of
// them to UnitAt. The same holds for unitId in the cancel, disband and move messages.
void CNetCampaignCommands::SendExtractUnitsFromArmy(int armyId, const std::vector<int>& unitIds) {
    Send(Command(ID_MAN_EXTRACT_UNITS_FROM_ARMY, {I(armyId), L(unitIds)}));
}
void CNetCampaignCommands::SendRepairUnit(int armyId, int unitIndex) {
    Send(Command(ID_MAN_REPAIR_UNIT, {I(armyId), I(unitIndex)}));
}
void CNetCampaignCommands::SendCancelRepairUnit(int territoryId, int armyId, int unitId) {
    Send(Command(ID_MAN_CANCEL_REPAIR_UNIT, {I(territoryId), I(armyId), I(unitId)}));
}
void CNetCampaignCommands::SendUpgradeUnit(int armyId, int unitIndex, int newModel) {
    Send(Command(ID_MAN_UPGRADE_UNIT, {I(armyId), I(unitIndex), I(newModel)}));
}
void CNetCampaignCommands::SendCancelUpgradeUnit(int territoryId, int armyId, int unitId) {
    Send(Command(ID_MAN_CANCEL_UPGRADE_UNIT, {I(territoryId), I(armyId), I(unitId)}));
}
void CNetCampaignCommands::SendUnloadArmy(int transportId, int territoryId, int armyId) {
    Send(Command(ID_MAN_UNLOAD_ARMY, {I(transportId), I(territoryId), I(armyId)}));
}
void CNetCampaignCommands::SendResearchLevelRate(int factionId, float rate) {
    Send(Command(ID_MAN_SET_RESEARCH_LEVEL_RATE, {I(factionId), F(rate)}));
}
void CNetCampaignCommands::SendResearchTech(int factionId, int technology, bool deleteTech) {
    Send(Command(ID_MAN_RESEARCH_TECH, {I(factionId), I(technology), B(deleteTech)}));
}
// autoAction must be 0 to 3 here; the territory form below accepts only 0 to 2. Other numbers are
// dropped by the receiver.
void CNetCampaignCommands::SendAutomaticTask(int factionId, int autoAction, bool activate) {
    Send(Command(ID_MAN_AUTOMATIC_TASK, {I(factionId), I(autoAction), B(activate)}));
}
// The value is a fraction, so 0.25 stands for a quarter; the receiver drops anything outside 0 to
// 1. The territory's own tax message follows the same rule.
void CNetCampaignCommands::SendUpdateGlobalTaxes(int factionId, float value) {
    Send(Command(ID_MAN_UPDATE_GLOBAL_TAXES, {I(factionId), F(value)}));
}
void CNetCampaignCommands::SendAutomaticTerritoryTask(int territoryId, int autoAction, bool activate) {
    Send(Command(ID_MAN_AUTOMATIC_TERRITORY_TASK, {I(territoryId), I(autoAction), B(activate)}));
}
void CNetCampaignCommands::SendUpdateTerritoryTaxes(int territoryId, float value) {
    Send(Command(ID_MAN_UPDATE_TERRITORY_TAXES, {I(territoryId), F(value)}));
}
// unitList chooses the queue in all three construction messages: true for units, false for
// buildings.
void CNetCampaignCommands::SendCleanConstructionList(int territoryId, bool unitList) {
    Send(Command(ID_MAN_CLEAN_CONSTRUCTION_LIST, {I(territoryId), B(unitList)}));
}
void CNetCampaignCommands::SendInsertInConstructionList(int territoryId, int elementId, bool unitList) {
    Send(Command(ID_MAN_INSERT_IN_CONSTRUCTION_LIST, {I(territoryId), I(elementId), B(unitList)}));
}
// The only row with a float between integers, "ifib", so the cost has to stay in second place.
void CNetCampaignCommands::SendDeleteInConstructionList(int territoryId, float cost, int posInList, bool unitList) {
    Send(Command(ID_MAN_DELETE_IN_CONSTRUCTION_LIST, {I(territoryId), F(cost), I(posInList), B(unitList)}));
}
void CNetCampaignCommands::SendDisbandUnit(int armyId, int unitId) {
    Send(Command(ID_MAN_DISBAND_UNIT, {I(armyId), I(unitId)}));
}
void CNetCampaignCommands::SendMoveUnitBetweenArmies(int armyIdOrig, int armyIdDest, int unitId) {
    Send(Command(ID_MAN_MOVE_UNIT_BTW_ARMIES, {I(armyIdOrig), I(armyIdDest), I(unitId)}));
}

namespace {

// Copies the clauses one to one and in order. The braces fill TTradingItem by position, so its
// members must keep the order kind, id, amount, interest, turns.
std::vector<TTradingItem> TradingItems(const std::vector<TreatyClause>& clauses) {
    std::vector<TTradingItem> items;
    items.reserve(clauses.size());
    for (const TreatyClause& c : clauses) items.push_back({c.kind, c.id, c.amount, c.interest, c.turns});
    return items;
}

}  // namespace

// Builds one message and then takes one of two ways: a host passes it to the treaty routine of its
// own server, a client sends it to its peers. Without a node nothing happens and nothing is
// logged.
void CNetCampaignCommands::SendTreatyNegotiation(int decisionType, int petitioner, int demanded,
                                                 const std::vector<TreatyClause>& firstItems,
                                                 const std::vector<TreatyClause>& secondItems, bool inNegotiation) {
    CNetNode* node = Node();
    if (!node) return;
    TNetTreatyNegotiation message;
    message.decisionType = decisionType;
    message.petitioner = petitioner;
    message.demanded = demanded;
    message.firstItems = TradingItems(firstItems);
    message.secondItems = TradingItems(secondItems);
    message.inNegotiation = inNegotiation;
    if (node->IsServer()) {
        // The host's own messages are routed by its server as a client's would be, never sent to itself.
        if (auto* server = dynamic_cast<CNetServer*>(node)) NetOwnTreatyNegotiation(*server, message, NetTreatyCampaign());
    } else {
        node->SendToPeers(NetWriteTreatyNegotiation(message));
        // A unilateral act needs no answer: the next proposal starts a new negotiation.
        if (NetIsUnilateralProposal(message)) NetTreatyCampaign().SetNewNegotiation(true);
    }
    NetRoleLog("Sending: ID_MAN_TREATY_NEGOTIATION  decisionType " + std::to_string(decisionType) + " petitioner " +
               std::to_string(petitioner) + " demanded " + std::to_string(demanded));
}

// A host records the state directly on its server object. A client reports it with a treaty
// message in which only the decision type is set, so the receiver has to recognise
// kNetTreatyWindowOpened before it reads the other fields as a proposal.
void CNetCampaignCommands::SendOpenedDiplomaticWindow() {
    CNetNode* node = Node();
    if (!node) return;
    if (auto* server = dynamic_cast<CNetServer*>(node)) {
        server->SetNegotiating();
    } else if (!node->IsServer()) {
        TNetTreatyNegotiation message;
        message.decisionType = kNetTreatyWindowOpened;
        node->SendToPeers(NetWriteTreatyNegotiation(message));
    }
    NetRoleLog("Sending: OpenedDiplomaticWindow ");
}

// The one shared instance, created on the first call.
CNetCampaignCommands& NetCampaignCommands() {
    static CNetCampaignCommands commands;
    return commands;
}
