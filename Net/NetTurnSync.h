// The campaign's move phase over the network: when every player has ended the turn the server
// sends its picture of the campaign (economy, armies, territories, the battle generator's words);
// each client checks its own state against it, logs every difference and corrects the values
// that drift. Both ends log a hash of their state every turn, so a desync shows in the logs.
//
// Every section carries its count (both ends are ours), and a client applies a message only once
// it has read it whole and found every count and army id in range.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class BitStream;
struct NetPacket;

inline constexpr int kNetMaxFactionSlots = 47;
inline constexpr int kNetMaxArmies = 2000;
inline constexpr int kNetFirstTerritory = 1;
inline constexpr int kNetLastTerritory = 600;
inline constexpr int kNetMaxArmyUnits = 200;
inline constexpr int kNetRawMaterials = 15;

// One faction as the check section carries it (22 items; the slot is item 1).
struct TNetFactionTurnState {
    std::int32_t slot = 0;
    float credits = 0.0f;
    std::int32_t petroleum = 0;
    // Total incomes, total expenses, army and building maintenance, research, unit and building
    // construction, trading, loans and territory losses.
    std::array<float, 10> economy{};
    std::int32_t armies = 0;
    std::int32_t spies = 0;
    float potential = 0.0f;
    float distrust = 0.0f;
    std::int32_t buildings = 0;
    bool autoResearch = false;
    float researchRate = 0.0f;
    std::int32_t technologies = 0;
    std::array<bool, kNetRawMaterials> rawMaterials{};
    bool operator==(const TNetFactionTurnState&) const = default;
};

// One army as the check section carries it (after its id, 11 items).
struct TNetArmyTurnState {
    std::int32_t id = 0;
    std::int32_t units = 0;
    float potential = 0.0f;
    std::int32_t territory = 0;
    float life = 0.0f;
    std::int32_t pathSize = 0;
    std::int32_t lastPathTerritory = 0;
    std::int32_t nextPathTerritory = 0;
    std::int32_t oldOrderTerritory = 0;
    std::int32_t oldTerritory = 0;
    std::int32_t order = 0;
    std::int32_t orderTerritory = 0;
    bool operator==(const TNetArmyTurnState&) const = default;
};

struct TNetTerritoryTurnState {
    std::int32_t id = 0;
    float taxRate = 0.0f;
    std::int32_t owner = 0;
    std::int32_t affinity = 0;
    std::int32_t buildings = 0;
    bool autoBuildings = false;
    bool autoUnits = false;
    bool autoTaxes = false;
    std::int32_t population = 0;
    bool operator==(const TNetTerritoryTurnState&) const = default;
};

// What the client takes over as the server has it.
struct TNetFactionCorrection {
    std::int32_t slot = 0;
    std::array<float, 3> copied{};
    std::int32_t petroleum = 0;
    float credits = 0.0f;
    bool operator==(const TNetFactionCorrection&) const = default;
};
struct TNetTerritoryAffinity {
    std::int32_t id = 0;
    std::int32_t affinity = 0;
    bool operator==(const TNetTerritoryAffinity&) const = default;
};
struct TNetUnitTurnState {
    std::int32_t id = 0;
    float life = 0.0f;
    float experience = 0.0f;
    float morale = 0.0f;
    bool operator==(const TNetUnitTurnState&) const = default;
};
struct TNetArmyUnits {
    std::int32_t armyId = 0;
    std::vector<TNetUnitTurnState> units;
    bool operator==(const TNetArmyUnits&) const = default;
};
// Kinds of army whose position the move phase carries.
enum class ENetArmyKind : std::uint8_t { Other = 0, Spy = 1, Naval = 2 };
struct TNetArmyPosition {
    std::int32_t armyId = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool operator==(const TNetArmyPosition&) const = default;
};

// The whole picture, section by section.
struct TNetMovePhase {
    std::vector<TNetFactionTurnState> factions;
    std::vector<TNetArmyTurnState> armies;
    std::vector<TNetTerritoryTurnState> territories;
    std::array<std::uint32_t, 3> generator{};
    std::vector<TNetFactionCorrection> corrections;
    std::vector<TNetTerritoryAffinity> affinities;
    std::vector<TNetArmyUnits> units;
    std::vector<TNetArmyPosition> positions;
    bool operator==(const TNetMovePhase&) const = default;
};

// What the move phase needs of the campaign: its picture and the corrections. The shell fills it
// from the live campaign; the default has no campaign (an empty picture, nothing to correct).
class INetTurnCampaign {
public:
    virtual ~INetTurnCampaign() = default;
    // The live state, every section: the factions in slot order, the living armies in id order,
    // the land territories in id order, positions only for spy and naval armies.
    virtual void Capture(TNetMovePhase&) const {}
    // The kind of a living army of the picture.
    virtual ENetArmyKind GetArmyKind(int /*army*/) const { return ENetArmyKind::Other; }
    // The campaign's turn number (for the log).
    virtual int GetTurn() const { return 0; }
    virtual void SetGeneratorWords(const std::array<std::uint32_t, 3>&) {}
    virtual void SetFactionCopiedValues(int /*slot*/, const std::array<float, 3>&) {}
    virtual void AddFactionPetroleum(int /*slot*/, int /*amount*/) {}
    virtual void AddFactionCredits(int /*slot*/, float /*amount*/) {}
    virtual void SetOwnerAffinity(int /*territory*/, int /*affinity*/) {}
    virtual void SetUnitLife(int /*army*/, int /*unit*/, float) {}
    virtual void SetUnitExperience(int /*army*/, int /*unit*/, float) {}
    virtual void SetUnitMorale(int /*army*/, int /*unit*/, float) {}
    virtual void SetSpyPosition(int /*army*/, float, float, float) {}
    virtual void SetNavalPosition(int /*army*/, float, float, float) {}
};
void SetNetTurnCampaign(INetTurnCampaign* campaign);
INetTurnCampaign& NetTurnCampaign();

// The picture of the campaign as the interface gives it.
TNetMovePhase NetCaptureMovePhase(const INetTurnCampaign& campaign);
// ID_MAN_MOVE_PHASE with the id byte.
void NetWriteMovePhase(const TNetMovePhase& phase, BitStream& out);
// The fields after the id byte. False, with the reason in *problem, when a read runs past the
// end, a count lies outside its bounds or an army id outside 0..1999; out is unusable then.
bool NetReadMovePhase(BitStream& in, TNetMovePhase& out, std::string* problem);
// A 64-bit FNV-1a hash over the picture's bytes as they travel.
std::uint64_t NetMovePhaseHash(const TNetMovePhase& phase);
// "state hash turn N: 0123456789abcdef" (the role's prefix goes before it).
std::string NetStateHashLine(int turn, std::uint64_t hash);

// The client's handling of ID_MAN_MOVE_PHASE against the campaign: read it whole, check
// sections 1 to 3 against the local picture (log only), then apply the corrections and log the
// corrected state's hash. False (nothing applied, one line logged) for a message that does not
// read whole.
bool NetApplyMovePhase(const NetPacket& packet, INetTurnCampaign& campaign);
