// The fixed character of each playable nation, read from "Tables\Factions\Factions.xml": ten
// personality values and the unit families it fields. The nation manager owns the seven records
// (one per playable nation id) and gives the loader a way to create them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/XMLParser.h"

struct TF_MANFaction {
    std::int32_t expansionism = 0;
    std::int32_t militarism = 0;
    std::int32_t nationalism = 0;
    std::int32_t sacrifice = 0;
    std::int32_t morale = 0;
    std::int32_t taxes = 0;
    std::int32_t trading = 0;
    std::int32_t research = 0;
    std::int32_t diplomacy = 0;
    std::int32_t espionage = 0;
    // Battle unit types 0..42 in the order the families add them; duplicates kept.
    std::vector<std::int32_t> unitTypes;
};

// What the loader needs of the nation manager: a fresh record with an empty unit-type list for a
// playable nation id 0..6, stored in that slot (the earlier record freed) and returned.
class IMANFactionFixedDataStore {
public:
    virtual ~IMANFactionFixedDataStore() = default;
    virtual TF_MANFaction* CreateFactionFixedDataRecord(std::int32_t nationId) = 0;
};

// The seven fixed-data slots, ready for an owner to hold; empty until a load fills them.
class CMANFactionFixedDataSlots : public IMANFactionFixedDataStore {
public:
    static constexpr int kSlotCount = 7;

    TF_MANFaction* CreateFactionFixedDataRecord(std::int32_t nationId) override;
    // Null for an empty slot or an id outside 0..6.
    TF_MANFaction* Get(std::int32_t nationId) const;
    void Clear();

private:
    std::array<std::unique_ptr<TF_MANFaction>, kSlotCount> m_slots;
};

class CFactionFixedDataLoader : public CXMLParser {
public:
    static constexpr const char* kFileName = "Tables\\Factions\\Factions.xml";

    explicit CFactionFixedDataLoader(IMANFactionFixedDataStore* store = nullptr) : m_store(store) {}
    void SetStore(IMANFactionFixedDataStore* store) { m_store = store; }
    // False when the file is missing or malformed, or no store was given.
    bool Load();
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    IMANFactionFixedDataStore* m_store = nullptr;
};
