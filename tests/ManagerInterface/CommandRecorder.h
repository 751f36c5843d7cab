// Records the campaign commands the windows send, as a network game would: each message is its id
// byte, then 32-bit fields (ints and floats) and one bit per bool, in the order the message defines;
// a treaty clause is one block of 20 bytes (kind, id, amount, interest, turns).
// While it lives the campaign believes a network game runs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Manager/CampaignServices.h"
#include "Manager/Negotiation.h"
#include "Platform/Net/BitStream.h"

// Stands in for both campaign network interfaces and turns what the windows send into readable
// messages. The constructor hooks it into the campaign services; from then on a Send call opens a
// message through Begin and appends its fields through chained writers, which work on the newest
// message. A test then picks messages with Ids, Of or Messages and reads the fields back with the
// Next calls. Reading must follow the order of writing, because a stream holds no field names or
// types.
class CCommandRecorder : public ICampaignOrderNetwork, public ICampaignNetwork {
public:
    // Unscoped with int as its base, so the values go to Begin and compare with Ids() without a
    // cast. Begin writes an id in 8 bits, so a new one must stay below 256.
    enum : int {
        kExtractUnits = 96,
        kRepairUnit = 97,
        kCancelRepair = 98,
        kUpgradeUnit = 99,
        kCancelUpgrade = 100,
        kUnloadArmy = 102,
        kResearchRate = 103,
        kResearchTech = 104,
        kAutomaticTask = 105,
        kGlobalTaxes = 106,
        kTerritoryTask = 107,
        kTerritoryTaxes = 108,
        kCleanList = 109,
        kInsertInList = 110,
        kDeleteInList = 111,
        kTreatyNegotiation = 112,
        kDisbandUnit = 113,
        kMoveUnit = 115,
    };

    CCommandRecorder() {
        CampaignServices::SetOrderNetwork(this);
        CampaignServices::SetNetwork(this);
    }
    // Sets both services to null and does not put back what was there before. With two recorders
    // alive, the first to go would also unhook the other.
    ~CCommandRecorder() override {
        CampaignServices::SetOrderNetwork(nullptr);
        CampaignServices::SetNetwork(nullptr);
    }
    // The services are given the address of this object, and a copy's destructor would unhook the
    // original.
    CCommandRecorder(const CCommandRecorder&) = delete;
    CCommandRecorder& operator=(const CCommandRecorder&) = delete;

    bool IsActive() const override { return true; }

    void SendInsertInConstructionList(int territoryId, int elementId, bool unitList) override {
        Begin(kInsertInList).Int(territoryId).Int(elementId).Bool(unitList);
    }
    void SendRepairUnit(int armyId, int unitIndex) override { Begin(kRepairUnit).Int(armyId).Int(unitIndex); }
    void SendUpgradeUnit(int armyId, int unitIndex, int newModel) override {
        Begin(kUpgradeUnit).Int(armyId).Int(unitIndex).Int(newModel);
    }
    void SendExtractUnitsFromArmy(int armyId, const std::vector<int>& unitIds) override {
        // The count goes before the ids, so a reader knows how many follow: army 3 with units {7,
        // 9} is read as 3, 2, 7, 9.
        Begin(kExtractUnits).Int(armyId).Int(static_cast<int>(unitIds.size()));
        for (int id : unitIds) Int(id);
    }
    void SendCancelRepairUnit(int territoryId, int armyId, int unitId) override {
        Begin(kCancelRepair).Int(territoryId).Int(armyId).Int(unitId);
    }
    void SendCancelUpgradeUnit(int territoryId, int armyId, int unitId) override {
        Begin(kCancelUpgrade).Int(territoryId).Int(armyId).Int(unitId);
    }
    void SendUnloadArmy(int transportId, int territoryId, int armyId) override {
        Begin(kUnloadArmy).Int(transportId).Int(territoryId).Int(armyId);
    }
    void SendResearchLevelRate(int factionId, float rate) override { Begin(kResearchRate).Int(factionId).Float(rate); }
    void SendResearchTech(int factionId, int technology, bool deleteTech) override {
        Begin(kResearchTech).Int(factionId).Int(technology).Bool(deleteTech);
    }
    void SendAutomaticTask(int factionId, int autoAction, bool activate) override {
        Begin(kAutomaticTask).Int(factionId).Int(autoAction).Bool(activate);
    }
    void SendAutomaticTerritoryTask(int territoryId, int autoAction, bool activate) override {
        Begin(kTerritoryTask).Int(territoryId).Int(autoAction).Bool(activate);
    }
    void SendUpdateGlobalTaxes(int factionId, float value) override { Begin(kGlobalTaxes).Int(factionId).Float(value); }
    void SendUpdateTerritoryTaxes(int territoryId, float value) override {
        Begin(kTerritoryTaxes).Int(territoryId).Float(value);
    }
    void SendCleanConstructionList(int territoryId, bool unitList) override {
        Begin(kCleanList).Int(territoryId).Bool(unitList);
    }
    void SendDeleteInConstructionList(int territoryId, float cost, int posInList, bool unitList) override {
        // The cost lies between the two ints, so the reading order is NextInt, NextFloat, NextInt,
        // NextBool.
        Begin(kDeleteInList).Int(territoryId).Float(cost).Int(posInList).Bool(unitList);
    }
    void SendDisbandUnit(int armyId, int unitId) override { Begin(kDisbandUnit).Int(armyId).Int(unitId); }
    void SendMoveUnitBetweenArmies(int armyIdOrig, int armyIdDest, int unitId) override {
        Begin(kMoveUnit).Int(armyIdOrig).Int(armyIdDest).Int(unitId);
    }
    void SendTreatyNegotiation(int decisionType, int petitioner, int demanded, const std::vector<TreatyClause>& firstItems,
                               const std::vector<TreatyClause>& secondItems, bool inNegotiation) override {
        Begin(kTreatyNegotiation).Int(decisionType).Int(petitioner).Int(demanded).Items(firstItems).Items(secondItems).Bool(inNegotiation);
    }

    // One recorded message: its id and its stream.
    struct Message {
        int id = 0;
        // Keeps its own read position, so reading a field uses it up for later readers of the same
        // message.
        BitStream stream;
        // Reads the next 32-bit int (0 when the message is shorter).
        int NextInt() {
            std::uint32_t value = 0;
            stream.ReadBitsOfValue(value, 32);
            return static_cast<int>(value);
        }
        float NextFloat() {
            std::uint32_t bits = 0;
            stream.ReadBitsOfValue(bits, 32);
            float value = 0.0f;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        // Takes one bit, not a byte; fields written after a bool therefore start off a byte
        // boundary.
        bool NextBool() {
            bool bit = false;
            stream.ReadBit(bit);
            return bit;
        }
        TreatyClause NextClause() {
            // Reads the block field by field, which works because Items sends the structure's
            // memory and its five members are 32 bits wide. The order here must stay that of the
            // members in TreatyClause.
            TreatyClause clause;
            clause.kind = NextInt();
            clause.id = NextInt();
            clause.amount = NextFloat();
            clause.interest = NextFloat();
            clause.turns = NextInt();
            return clause;
        }
        // A count and its clauses.
        std::vector<TreatyClause> NextClauses() {
            // A negative count becomes 0; cast to size_t as it is, -1 would ask for a gigantic
            // vector.
            std::vector<TreatyClause> clauses(static_cast<std::size_t>(std::max(0, NextInt())));
            for (TreatyClause& clause : clauses) clause = NextClause();
            return clauses;
        }
    };

    std::vector<Message>& Messages() { return m_messages; }
    // The ids in the order sent.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const Message& message : m_messages) ids.push_back(message.id);
        return ids;
    }
    // The messages of one id; the read position of each is just after the id byte.
    std::vector<Message*> Of(int id) {
        // The pointers lead into m_messages, so a further recorded message or Clear can leave them
        // dangling. Reading through one moves the stored stream: a second Of for the same id goes
        // on where the first reader stopped.
        std::vector<Message*> found;
        for (Message& message : m_messages)
            if (message.id == id) found.push_back(&message);
        return found;
    }
    void Clear() { m_messages.clear(); }

private:
    CCommandRecorder& Begin(int id) {
        m_messages.push_back(Message{id, BitStream()});
        // The id goes in as 8 bits and is read out again at once, which leaves the read position
        // at the first field. Without that read, NextInt would mix the id into its value.
        Current().WriteBitsOfValue(static_cast<std::uint32_t>(id), 8);
        std::uint32_t skipped = 0;
        Current().ReadBitsOfValue(skipped, 8);
        return *this;
    }
    // Needs at least one message, as back() of an empty vector is undefined; the writers are
    // therefore called after Begin.
    BitStream& Current() { return m_messages.back().stream; }
    CCommandRecorder& Int(int value) {
        // The cast keeps the bits, so -1 travels as 0xFFFFFFFF and NextInt turns it into -1 again.
        Current().WriteBitsOfValue(static_cast<std::uint32_t>(value), 32);
        return *this;
    }
    CCommandRecorder& Float(float value) {
        std::uint32_t bits = 0;
        // Copies the bit pattern, not the number: 400.0f travels as 0x43C80000, and NextFloat
        // reverses it exactly.
        std::memcpy(&bits, &value, sizeof bits);
        Current().WriteBitsOfValue(bits, 32);
        return *this;
    }
    CCommandRecorder& Bool(bool value) {
        Current().WriteBit(value);
        return *this;
    }
    // The count, then each clause as its 20 bytes in one block.
    CCommandRecorder& Items(const std::vector<TreatyClause>& clauses) {
        // Padding or a new member would change the block's size and break NextClause, so the build
        // stops here first.
        static_assert(sizeof(TreatyClause) == 20, "a treaty clause travels as 20 bytes");
        Int(static_cast<int>(clauses.size()));
        for (const TreatyClause& clause : clauses) Current().WriteBytes(&clause, sizeof clause);
        return *this;
    }

    std::vector<Message> m_messages;
};
