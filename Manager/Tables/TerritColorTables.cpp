/*
 * Loads three territory tables from XML: a colour code per territory, the territories drawn on
 * each texture slot, and the list of map colours. Element names carry the index in the first two,
 * so NumberedName checks and decodes them before anything is stored. The colours are instead kept
 * in document order and fetched by position, which makes the order of their rows part of the
 * format. The first two loaders fill tables owned by the caller and do nothing without them.
 */
#include "Manager/Tables/TerritColorTables.h"

#include <cstdio>
#include <cstring>


namespace {

// The number n of a name that is exactly prefix followed by three decimal digits ("%03d"), when
// n <= maxValue; -1 for any other name.
int NumberedName(const char* name, const char* prefix, int maxValue) {
    // With the prefix TERRIT, "TERRIT007" gives 7, while "TERRIT7" and "TERRIT0070" give -1.
    if (!name) return -1;
    const std::size_t prefixLength = std::strlen(prefix);
    if (std::strncmp(name, prefix, prefixLength) != 0) return -1;
    const char* digits = name + prefixLength;
    int value = 0;
    for (int i = 0; i < 3; ++i) {
        // A short name stops here at its terminator, which is not a digit, so nothing beyond the
        // end of the text is read.
        if (digits[i] < '0' || digits[i] > '9') return -1;
        value = value * 10 + (digits[i] - '0');
    }
    if (digits[3] != '\0' || value > maxValue) return -1;
    return value;
}

// The colour nation words in the order "Colors.xml" lists them.
constexpr const char* kColorNationWords[47] = {
    "GERMANY", "JAPAN",   "ITALY",     "USA",       "UNITED_KINGDOM", "USSR",     "FRANCE",
    "SWITZERLAND", "BELGIUM", "ROMANIA", "BULGARIA", "YUGOSLAVIA",    "FINLAND",  "GREECE",
    "ALBANIA", "HOLLAND", "SPAIN",     "PORTUGAL",  "DENMARK",        "NORWAY",   "POLAND",
    "IRELAND", "SWEDEN",  "BALTIC_REPUBLICS", "SLOVAQUIA", "HUNGARY", "TURKEY",   "INDEPENDENT",
    "MEXICO",  "VENEZUELA", "COLOMBIA", "PERU",     "BRASIL",         "BOLIVIA",  "CHINA",
    "SAUDI_ARABIA", "IRAQ", "IRAN",    "AFGHANISTAN", "MONGOLIA",     "THAILAND", "LIBERIA",
    "WHESTERN_SAHARA", "COSTA_RICA", "CUBA", "ARGENTINA", "OCEAN",
};

// The order matters: ColorElementName picks the prefix by place / 47.
constexpr const char* kFrontPrefixes[3] = {"COLOR_FRONT_", "COLOR_FRONTSEL_", "COLOR_FRONTMOVE_"};
constexpr const char* kStatusNames[3] = {"COLOR_STATUS_ISOLATED", "COLOR_STATUS_NORMAL",
                                         "COLOR_STATUS_ENEMY_TERRITORY"};

}  // namespace

// Packs as 0xAARRGGBB: red 255, green 128, blue 0, alpha 255 gives 0xFFFF8000. A component outside
// 0..255 becomes 0 and is not clamped, so 256 counts as 0. The parts are unsigned so that shifting
// alpha by 24 cannot overflow a signed value.
std::uint32_t PackTerritColor(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha) {
    const auto component = [](std::int32_t value) -> std::uint32_t {
        return value < 0 || value > 255 ? 0u : static_cast<std::uint32_t>(value);
    };
    return component(alpha) << 24 | component(red) << 16 | component(green) << 8 | component(blue);
}

// ---------------------------------------------------------------------------------------------
// TerritIdColorCode.xml

bool CTerritIdColorCodesLoader::Load() {
    if (!m_table) return false;
    // Cleared before the parse, so a territory the file does not name ends with 0 and no code
    // survives from an earlier load.
    for (T_TerritoryTextureData& entry : *m_table) entry.colorCode = 0;
    return XmlParseFile(kFileName, 0);
}

void CTerritIdColorCodesLoader::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                               std::int32_t /*userValue*/) {
    if (!m_table) return;
    const int id = NumberedName(name, "TERRIT", kGlobeMaxTerritoryId);
    if (id < 0) return;
    (*m_table)[static_cast<std::size_t>(id)].colorCode = attributes.GetInt("COLOR", 0);
}

// ---------------------------------------------------------------------------------------------
// TextureTerritIds.xml

bool CTerritIdLoader::Load() {
    if (!m_territories || !m_slots) return false;
    // The parse appends to the lists in both tables without emptying them, so they must be empty
    // beforehand or entries are doubled.
    return XmlParseFile(kFileName, 0);
}

bool CTerritIdLoader::Save(const char* path) {
    if (!m_territories || !m_slots) return false;
    return WriteFile(path, "1.0");
}

void CTerritIdLoader::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t /*userValue*/) {
    if (!m_territories || !m_slots) return;
    const int slot = NumberedName(name, "TEXTURE", kGlobeTextureSlots - 1);
    if (slot < 0) return;
    char key[16];
    // Reads T0, T1, T2 and so on until the first gap: with T0, T1 and T3 present, T3 is ignored.
    // Each territory is recorded in both directions, slot to territory and territory to slot, and
    // the two must stay in step.
    for (int c = 0;; ++c) {
        std::snprintf(key, sizeof key, "T%d", c);
        const std::int32_t territory = attributes.GetInt(key, 0);
        // A missing attribute reads as 0; a negative id ends the list as 0 does, so it never
        // indexes the territory table.
        if (territory <= 0 || territory > kGlobeMaxTerritoryId) break;
        (*m_slots)[static_cast<std::size_t>(slot)].push_back(territory);
        (*m_territories)[static_cast<std::size_t>(territory)].slots.push_back(slot);
    }
}

void CTerritIdLoader::WriteContent() {
    if (!m_territories || !m_slots) return;
    OpenElement("TERRITORIES_TEXTURES");
    BeginElement("Constant");
    WriteAttribute("Name", "VERSION");
    WriteAttributeInt("Value", kVersion);
    EndEmptyElement();
    char name[16];
    char key[16];
    // Every slot gets an element, even one without territories. Only the territories' own slot
    // lists are consulted, so a change made just to the slot table is not saved.
    for (int slot = 0; slot < kGlobeTextureSlots; ++slot) {
        std::snprintf(name, sizeof name, "TEXTURE%03d", slot);
        BeginElement(name);
        int c = 0;
        for (int territory = 1; territory <= kGlobeMaxTerritoryId; ++territory) {
            for (std::int32_t listed : (*m_territories)[static_cast<std::size_t>(territory)].slots) {
                if (listed != slot) continue;
                // Numbering advances only on a match, which keeps the keys free of gaps as the
                // reader requires. Territories come out in ascending order, whatever order they
                // were read in.
                std::snprintf(key, sizeof key, "T%d", c++);
                WriteAttributeInt(key, territory);
            }
        }
        EndEmptyElement();
    }
    CloseElement();
}

// ---------------------------------------------------------------------------------------------
// Colors.xml

const char* CTerritColorsLoader::ColorNationWord(int place) {
    return place >= 0 && place < 47 ? kColorNationWords[place] : nullptr;
}

std::string CTerritColorsLoader::ColorElementName(int place) {
    if (place < 0 || place >= kColorNameCount) return {};
    if (place >= kStatusIsolated) return kStatusNames[place - kStatusIsolated];
    // Place 50 gives prefix 50 / 47 = 1 and word 50 % 47 = 3, so "COLOR_FRONTSEL_USA".
    return std::string(kFrontPrefixes[place / 47]) + kColorNationWords[place % 47];
}

bool CTerritColorsLoader::IsColorElementName(const char* name) {
    if (!name) return false;
    for (const char* status : kStatusNames) {
        if (std::strcmp(name, status) == 0) return true;
    }
    // Longest prefix first: "COLOR_FRONT_" is not a prefix of the other two, but test them all.
    for (const char* prefix : kFrontPrefixes) {
        const std::size_t length = std::strlen(prefix);
        if (std::strncmp(name, prefix, length) != 0) continue;
        for (const char* word : kColorNationWords) {
            if (std::strcmp(name + length, word) == 0) return true;
        }
    }
    return false;
}

void CTerritColorsLoader::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                         std::int32_t /*userValue*/) {
    // An unrecognised element takes no place in the list, whereas a missing or repeated colour row
    // shifts the index of every later colour.
    if (!IsColorElementName(name)) return;
    m_colors.push_back(PackTerritColor(attributes.GetInt("RED", 0), attributes.GetInt("GREEN", 0),
                                       attributes.GetInt("BLUE", 0), attributes.GetInt("ALPHA", 0)));
}

std::uint32_t CTerritColorsLoader::GetColor(std::int32_t index) const {
    // The 0 returned here equals a stored colour whose components are all 0, so the result alone
    // does not show that the index was out of range.
    if (index < 0 || static_cast<std::size_t>(index) >= m_colors.size()) return 0;
    return m_colors[static_cast<std::size_t>(index)];
}
