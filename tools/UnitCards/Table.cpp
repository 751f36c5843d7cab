/*
 * Loads the unit table by letting the XML parser gather the attributes of the unit rows first and
 * judging them afterwards in one loop. A parse that fails therefore leaves the caller's map
 * untouched. A bad row costs that row alone: it is reported, skipped, and the result is still
 * true. Accepted rows are added to whatever the map already holds.
 */
#include "tools/UnitCards/Table.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Comun/FixedDataNames.h"
#include "Comun/XMLParser.h"

namespace unitcards {

namespace {

class CRowReader : public CXMLParser {
public:
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) override {
        if (name && std::strcmp(name, "unit_fixed_data") == 0) rows.push_back(attributes);
    }
    std::vector<CXMLAttributes> rows;
};

// Takes the text only when strtol uses it up to the end: "12" gives 12, while "12x", "12 " and ""
// are refused. *out is written on success alone, so callers keep their own default after a
// failure.
bool ReadWhole(const char* text, int* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old value would make a good number
    // look bad.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0 || value < -1000000 || value > 1000000) return false;
    *out = static_cast<int>(value);
    return true;
}

}  // namespace

bool ReadUnitTable(const std::filesystem::path& path, std::map<int, int>* classes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zrhab-unitcards: %s: cannot read the unit table\n", path.string().c_str());
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    CRowReader reader;
    if (!reader.ParseBuffer(text.data(), text.size(), path.string().c_str(), 0)) {
        std::fprintf(stderr, "zrhab-unitcards: %s: not a readable XML table\n", path.string().c_str());
        return false;
    }
    for (std::size_t i = 0; i < reader.rows.size(); ++i) {
        const CXMLAttributes& a = reader.rows[i];
        int id = -1, unitClass = -1;
        const bool idRead = ReadWhole(a.Lookup("idunit"), &id) && id >= 0 && id <= 999;
        unitClass = fixeddata::UnitClassByName(a.Lookup("idclase"));
        // A class that is not a known name may still be given as a number; the bound below checks
        // both ways against kUnitClassCount.
        if (unitClass < 0 && !ReadWhole(a.Lookup("idclase"), &unitClass)) unitClass = -1;
        if (!idRead || unitClass < 0 || unitClass >= fixeddata::kUnitClassCount) {
            std::fprintf(stderr, "zrhab-unitcards: %s: row %zu has no unit id 0..999 or no unit class; it gets no card\n",
                         path.string().c_str(), i + 1);
            continue;
        }
        (*classes)[id] = unitClass;
    }
    return true;
}

}  // namespace unitcards
