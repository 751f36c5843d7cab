// The globe colour tables: the colour code of each territory in the id tiles
// ("TerritIdColorCode.xml"), which texture slots show which territories ("TextureTerritIds.xml",
// read and written) and the colour list of owners and states ("Colors.xml"). The globe textures
// manager owns the per-territory and per-slot tables defined here and hands them to the loaders.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Comun/XMLParser.h"

// Territory ids 0..600 (0 stands for no territory) and the 21 x 11 texture slots of the globe.
constexpr int kGlobeTerritoryEntries = 601;
constexpr int kGlobeMaxTerritoryId = 600;
constexpr int kGlobeTextureSlots = 231;

// One territory's entry: its code in the id tiles (only the low byte is compared with texels) and
// the slots in which it occurs.
struct T_TerritoryTextureData {
    std::int32_t colorCode = 0;
    std::vector<std::int32_t> slots;
};

// Indexed by territory id 0..600.
using T_TerritoryTextureTable = std::array<T_TerritoryTextureData, kGlobeTerritoryEntries>;
// Indexed by slot 0..230: the ids of the territories that occur in the slot.
using T_SlotTerritoriesTable = std::array<std::vector<std::int32_t>, kGlobeTextureSlots>;

// Packs 0xAARRGGBB; a component outside 0..255 counts as 0.
std::uint32_t PackTerritColor(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha);

class CTerritIdColorCodesLoader : public CXMLParser {
public:
    static constexpr const char* kFileName = "Tables\\Territories\\TerritIdColorCode.xml";

    void SetTable(T_TerritoryTextureTable* table) { m_table = table; }
    // Resets every colour code to 0 and reads the table; false when the file cannot be read or
    // no table was given.
    bool Load();
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void WriteContent() override {}

private:
    T_TerritoryTextureTable* m_table = nullptr;
};

class CTerritIdLoader : public CXMLParser {
public:
    static constexpr const char* kFileName = "Tables\\Territories\\TextureTerritIds.xml";
    static constexpr std::int32_t kVersion = 100;

    void SetTables(T_TerritoryTextureTable* territories, T_SlotTerritoriesTable* slots) {
        m_territories = territories;
        m_slots = slots;
    }
    // Reads the lists, adding to what the tables hold.
    bool Load();
    // Writes the lists to path (a game path; the file the game reads is kFileName under the data
    // folder), through a temporary name renamed into place.
    bool Save(const char* path = kFileName);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void WriteContent() override;

private:
    T_TerritoryTextureTable* m_territories = nullptr;
    T_SlotTerritoriesTable* m_slots = nullptr;
};

class CTerritColorsLoader : public CXMLParser {
public:
    static constexpr const char* kFileName = "Tables\\Territories\\Colors.xml";
    // 47 "COLOR_FRONT_", 47 "COLOR_FRONTSEL_", 47 "COLOR_FRONTMOVE_" and the three states.
    static constexpr int kColorNameCount = 144;
    static constexpr int kFrontSelectedBase = 47;
    static constexpr int kFrontMoveBase = 94;
    static constexpr int kStatusIsolated = 141;
    static constexpr int kStatusNormal = 142;
    static constexpr int kStatusEnemyTerritory = 143;

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

    // The colour at a place of the list; 0 for a negative place or one past the end.
    std::uint32_t GetColor(std::int32_t index) const;
    std::size_t GetColorCount() const { return m_colors.size(); }
    void Clear() { m_colors.clear(); }

    // The nation word of place n (0..46) in the colour element names, in the order the file lists
    // them; null outside. The colour at place n serves owner nation id n whatever the word says.
    static const char* ColorNationWord(int place);
    // The element name that the file carries at place 0..143 ("COLOR_FRONT_GERMANY" ..
    // "COLOR_STATUS_ENEMY_TERRITORY"); empty outside.
    static std::string ColorElementName(int place);
    // Whether name is one of the 144 recognised names.
    static bool IsColorElementName(const char* name);

private:
    std::vector<std::uint32_t> m_colors;
};
