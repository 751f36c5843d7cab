/*
 * Turns the generated world into the XML tables and the text file, and reads back the hand-written
 * constants and unit rows that are merged into it. Each table has a function that only emits
 * elements; Write wraps it in a CTableWriter and a file, and WriteContentTables runs them in
 * sequence from inside the output folder. Hand-written input takes precedence: its unit rows
 * replace generated rows of the same id, and its texts suppress generated texts of the same id.
 */
#include "tools/WorldGen/Tables.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "Comun/FixedDataNames.h"
#include "Comun/XMLParser.h"

namespace worldgen {

// These paths are relative and reach the output folder only while CWorkingDirectory has made it
// the current one.
const char* const kFactionsPath = "Tables/Factions/Factions.xml";
const char* const kUnitsPath = "Tables/Units/ManagerUnits.xml";
const char* const kBattleUnitsPath = "Tables/Units/Units.xml";
const char* const kConstantsPath = "Tables/MANConstants.xml";
const char* const kColoursPath = "Tables/Territories/Colors.xml";
const char* const kRawMaterialsPath = "Tables/Territories/RawMaterials.xml";
const char* const kTextsPath = "Textos.txt";

std::string FixedDataPath() { return "Tables/Territories/Territories_FixedData.xml"; }
// The date indexes kDateSuffixes unchecked, so it must be a valid start date index.
std::string DatedTerritoriesPath(int date) { return std::string("Tables/Territories/Territories_") + kDateSuffixes[date] + ".xml"; }
std::string InitialArmiesPath(int date) { return std::string("Tables/Territories/InitialArmies_") + kDateSuffixes[date] + ".xml"; }
std::string BuildingPath(int kind) {
    char name[64];
    // The number is padded to four digits; the buffer holds the path for any int.
    std::snprintf(name, sizeof name, "Tables/Buildings/MANbuilding%04d.xml", kFirstBuildingId + kind);
    return name;
}

namespace {

// The game's writer with its body given by the caller.
class CTableWriter : public CXMLParser {
public:
    using Body = std::function<void(CTableWriter&)>;
    // The writer owns its body, which may still refer to the caller's variables, so it must run
    // while those exist. The public using lines below let the free Write functions call the
    // element and attribute methods.
    explicit CTableWriter(Body body) : m_body(std::move(body)) {}
    void WriteContent() override { m_body(*this); }

    using CXMLParser::BeginElement;
    using CXMLParser::BeginParentElement;
    using CXMLParser::CloseElement;
    using CXMLParser::EndEmptyElement;
    using CXMLParser::EndStartTag;
    using CXMLParser::OpenElement;
    using CXMLParser::WriteAttribute;
    using CXMLParser::WriteAttributeFloat;
    using CXMLParser::WriteAttributeInt;
    using CXMLParser::WriteAttributeUInt;

private:
    Body m_body;
};

bool Write(const std::string& path, CTableWriter::Body body) {
    std::error_code error;
    // The error is not looked at here: a folder that could not be made shows up as a failed
    // WriteFile. The error_code overload keeps a file system failure from throwing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    CTableWriter writer(std::move(body));
    if (!writer.WriteFile(path.c_str(), "1.0")) {
        std::fprintf(stderr, "zrhab-worldgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Writes false as "0" rather than leaving the attribute out; callers that want it absent test the
// value first.
void Flag(CTableWriter& w, const char* name, bool value) { w.WriteAttribute(name, value ? "1" : "0"); }

void WriteFixedData(CTableWriter& w, const T_WorldContent& content) {
    w.OpenElement("territories");
    // Ids start at 1, entry 0 being no territory. The keyword tables are indexed directly by
    // nation, environment and orography, so these values must be within their tables.
    for (int id = 1; id <= kTerritoryCount; ++id) {
        const T_TerritoryContent& t = content.territories[id];
        w.BeginElement("territory_data");
        w.WriteAttributeInt("id", id);
        w.WriteAttribute("type", t.sea ? "SEA" : "LAND");
        w.WriteAttribute("idNation", kNationKeywords[t.homeNation]);
        w.WriteAttributeInt("idTxtName", t.nameTextId);
        Flag(w, "IsCoast", t.coast);
        w.WriteAttribute("Environment", kEnvironmentKeywords[t.environment]);
        w.WriteAttributeInt("area", t.area);
        w.WriteAttribute("orography", kOrographyKeywords[t.orography]);
        for (int r = 0; r < kRawCount; ++r) w.WriteAttributeInt(kRawKeywords[r], t.raw[r]);
        w.EndEmptyElement();
    }
    w.CloseElement();
}

void WriteDated(CTableWriter& w, const T_WorldContent& content, int date) {
    w.OpenElement("territories");
    for (int id = 1; id <= kTerritoryCount; ++id) {
        const T_DatedTerritory& d = content.dates[date].territories[id];
        w.BeginElement("territory_data");
        w.WriteAttributeInt("id", id);
        w.WriteAttribute("idNation", kNationKeywords[d.owner]);
        w.WriteAttributeInt("Population", d.population);
        for (int kind = 0; kind < kBuildingKinds; ++kind) {
            // Only buildings that are present get an attribute.
            if (d.buildings[kind]) Flag(w, kBuildingKeywords[kind], true);
        }
        // Wealth is taken from the undated territory data, so it goes into the first date's table
        // alone.
        if (date == 0) w.WriteAttributeFloat("Wealth", content.territories[id].wealth);
        w.EndEmptyElement();
    }
    w.CloseElement();
}

void WriteArmies(CTableWriter& w, const T_WorldContent& content, int date) {
    w.OpenElement("territories");
    char name[32];
    for (int id = 1; id <= kTerritoryCount; ++id) {
        const auto& armies = content.dates[date].armies[id];
        w.BeginElement("territory_data");
        w.WriteAttributeInt("id", id);
        // The army count comes first, and each army's unit count comes ahead of its units. The
        // attributes are numbered by position from 0, so the third unit of the second army becomes
        // e01_02 with its experience in exp01_02.
        w.WriteAttributeInt("numEjerc", static_cast<int>(armies.size()));
        for (std::size_t k = 0; k < armies.size(); ++k) {
            const T_ArmyContent& a = armies[k];
            std::snprintf(name, sizeof name, "numUnits%02d", static_cast<int>(k));
            w.WriteAttributeInt(name, static_cast<int>(a.units.size()));
            std::snprintf(name, sizeof name, "faction%02d", static_cast<int>(k));
            w.WriteAttribute(name, kNationKeywords[a.nation]);
            for (std::size_t j = 0; j < a.units.size(); ++j) {
                std::snprintf(name, sizeof name, "e%02d_%02d", static_cast<int>(k), static_cast<int>(j));
                w.WriteAttributeInt(name, a.units[j]);
                std::snprintf(name, sizeof name, "exp%02d_%02d", static_cast<int>(k), static_cast<int>(j));
                // Units and experiences are parallel lists; experiences must have at least as many
                // entries as units.
                w.WriteAttributeFloat(name, a.experiences[j]);
            }
        }
        w.EndEmptyElement();
    }
    w.CloseElement();
}

void WriteFactions(CTableWriter& w, const T_WorldContent& content) {
    // Both name lists are matched by position with the arrays in T_FactionContent, so a change of
    // order here attaches values to the wrong names.
    static const char* personality[10] = {"expansionism", "militarism", "nationalism", "sacrifice", "morale",
                                          "taxes", "trading", "research", "diplomacy", "espionage"};
    static const char* families[11] = {"tanks", "aircrafts", "submarines", "infantry", "ships", "marines",
                                       "snipers", "antitanks", "antiaircrafts", "fighters", "bombs"};
    w.OpenElement("factions");
    for (int n = 0; n < kPlayableCount; ++n) {
        const T_FactionContent& f = content.factions[n];
        w.BeginElement("faction_fixed_data");
        w.WriteAttribute("idnacion", kNationKeywords[n]);
        for (int i = 0; i < 10; ++i) w.WriteAttributeInt(personality[i], f.personality[i]);
        // Family flags are written for false as well, unlike the flags in the unit table.
        for (int i = 0; i < 11; ++i) Flag(w, families[i], f.families[i]);
        w.EndEmptyElement();
    }
    w.CloseElement();
}

void WriteUnits(CTableWriter& w, const T_WorldContent& content) {
    w.OpenElement("units");
    for (const T_UnitContent& u : content.units) {
        w.BeginElement("unit_fixed_data");
        w.WriteAttributeInt("idunit", u.id);
        for (int r = 0; r < kRawCount; ++r) {
            // Raw materials are reduced to a yes or no here, whereas the building table writes the
            // amounts.
            if (u.raw[r]) Flag(w, kRawKeywords[r], true);
        }
        for (int t = 0; t < kTechCount; ++t) {
            if (u.techs[t]) Flag(w, kTechKeywords[t], true);
        }
        for (int b = 0; b < kBuildingKinds; ++b) {
            if (u.buildings[b]) Flag(w, kBuildingKeywords[b], true);
        }
        w.WriteAttributeInt("transport", u.transport);
        w.EndEmptyElement();
    }
    w.CloseElement();
}

// Writes one generated row. Optional attributes are left out when their value marks them as unset:
// zero for the turn radius and the trail opening, a negative engine sound, a null debris group.
void WriteBattleRow(CTableWriter& w, const T_BattleUnitContent& u) {
    w.BeginElement("unit_fixed_data");
    w.WriteAttributeInt("idunit", u.id);
    w.WriteAttribute("idnacion", fixeddata::NationName(u.nation));
    w.WriteAttribute("idclase", fixeddata::UnitClassName(u.unitClass));
    w.WriteAttribute("idtipo", fixeddata::UnitTypeName(u.type));
    w.WriteAttribute("nombre", u.name.c_str());
    w.WriteAttributeFloat("dimx", u.dimx);
    w.WriteAttributeFloat("dimy", u.dimy);
    w.WriteAttributeFloat("dimz", u.dimz);
    // The sdim values repeat the plain dimensions; the height has no such copy.
    w.WriteAttributeFloat("sdimx", u.dimx);
    w.WriteAttributeFloat("sdimz", u.dimz);
    w.WriteAttributeInt("dimc", u.footprintCells);
    w.WriteAttributeInt("nruedas", u.wheels);
    if (u.steering) w.WriteAttributeInt("swRuedasdir", 1);
    w.WriteAttributeFloat("velmax", u.velmax);
    w.WriteAttributeFloat("rangovision", u.vision);
    // The two banking values depend on the turn radius: without a radius they are dropped too,
    // whatever they hold.
    if (u.turnRadius > 0) {
        w.WriteAttributeFloat("radiorot", u.turnRadius);
        w.WriteAttributeFloat("factoralabeo", u.bankFactor);
        w.WriteAttributeFloat("velocidadalabeo", u.bankSpeed);
    }
    if (u.trailOpening > 0) w.WriteAttributeFloat("aperturapatas", u.trailOpening);
    if (u.engineSound >= 0) w.WriteAttributeInt("idsndMotor", u.engineSound);
    if (u.debrisGroup != nullptr) w.WriteAttribute("idPEGroup", u.debrisGroup);
    w.WriteAttributeFloat("blindaje", u.armour);
    w.WriteAttributeFloat("bonuspotenciadisparo", u.fireBonus);
    w.WriteAttributeFloat("bonusVSinfanteria", u.bonusInfantry);
    w.WriteAttributeFloat("bonusVSvehiculos", u.bonusVehicles);
    w.WriteAttributeFloat("bonusVSaviones", u.bonusAircraft);
    w.WriteAttributeInt("transport", u.transport);
    // The weapon count must match the idarmaNN attributes that follow, numbered from idarma00.
    w.WriteAttributeInt("narmas", static_cast<int>(u.weapons.size()));
    char name[24];
    for (std::size_t k = 0; k < u.weapons.size(); ++k) {
        std::snprintf(name, sizeof name, "idarma%02d", static_cast<int>(k));
        const char* weapon = fixeddata::WeaponTypeName(u.weapons[k]);
        // An unknown weapon still gets its attribute, so the numbering has no gap and agrees with
        // the count.
        w.WriteAttribute(name, weapon ? weapon : "");
    }
    w.EndEmptyElement();
}

// The generated rows and the hand-written ones by increasing id; a hand-written row takes the
// place of the generated row of its id and keeps its attributes and values (the id first, the
// others in the parser's order).
void WriteBattleUnits(CTableWriter& w, const T_WorldContent& content) {
    // The maps only point into content's lists, so those must not change while the rows are
    // written.
    std::map<int, const T_HandUnitRow*> hand;
    for (const T_HandUnitRow& row : content.handBattleUnits) hand[row.id] = &row;  // the last of an id wins
    std::map<int, const T_BattleUnitContent*> generated;
    for (const T_BattleUnitContent& row : content.battleUnits) generated[row.id] = &row;
    // The set merges both sources and sorts them: hand-written 5 and 7 with generated 5 and 6 give
    // 5 by hand, 6 generated, 7 by hand.
    std::set<int> ids;
    for (const auto& entry : hand) ids.insert(entry.first);
    for (const auto& entry : generated) ids.insert(entry.first);
    w.OpenElement("Units");
    for (int id : ids) {
        const auto found = hand.find(id);
        if (found == hand.end()) {
            // An id missing from the hand-written map can only have come from the generated one,
            // so this lookup finds a row and does not insert a null.
            WriteBattleRow(w, *generated[id]);
            continue;
        }
        w.BeginElement("unit_fixed_data");
        w.WriteAttributeInt("idunit", id);
        for (const auto& [name, value] : found->second->attributes) {
            // The id has just been written from the parsed number; copying it again would repeat
            // the attribute, which XML forbids within an element.
            if (name != "idunit") w.WriteAttribute(name.c_str(), value.c_str());
        }
        w.EndEmptyElement();
    }
    w.CloseElement();
}

void WriteBuilding(CTableWriter& w, const T_BuildingContent& b) {
    w.OpenElement("buildings");
    w.BeginElement("man_building_fixed_data");
    w.WriteAttributeInt("modelid", b.modelId);
    // A negative branch means none, and the attribute is left out; it also must not reach the
    // keyword index.
    if (b.branch >= 0) w.WriteAttribute("constructionBranch", kUnitClassKeywords[b.branch]);
    w.WriteAttributeInt("cost", b.cost);
    w.WriteAttributeInt("turns", b.turns);
    w.WriteAttributeUInt("mcost", b.mcost);
    w.WriteAttributeInt("txtidname", b.nameTextId);
    w.WriteAttributeInt("txtiduse", b.useTextId);
    for (int r = 0; r < kRawCount; ++r) {
        // Manganese is skipped whatever its amount, so a manganese cost does not reach this table.
        // Other materials appear only when not zero.
        if (r != kManganese && b.raw[r] != 0) w.WriteAttributeInt(kRawKeywords[r], b.raw[r]);
    }
    for (int t = 0; t < kTechCount; ++t) {
        if (b.techs[t]) Flag(w, kTechKeywords[t], true);
    }
    for (int k = 0; k < kBuildingKinds; ++k) {
        // Required buildings take their names from a lookup of their own, not from
        // kBuildingKeywords as the territory and unit tables do.
        if (b.requires_[k]) Flag(w, BuildingKeywordForBuildingTable(k), true);
    }
    w.EndEmptyElement();
    w.CloseElement();
}

// Writes names and values as the strings they are, in list order, so the text of a value is not
// reformatted.
void WriteConstants(CTableWriter& w, const T_WorldContent& content) {
    w.OpenElement("MANConstants");
    for (const T_ConstantContent& c : content.constants) {
        w.BeginElement("Constant");
        w.WriteAttribute("Name", c.name.c_str());
        w.WriteAttribute("Value", c.value.c_str());
        w.EndEmptyElement();
    }
    w.CloseElement();
}

void WriteColours(CTableWriter& w, const T_WorldContent& content) {
    w.OpenElement("COLORS");
    for (const T_ColourContent& c : content.colours) {
        // Each colour is an element named by its data, so the name must be a valid XML element
        // name.
        w.BeginElement(c.element.c_str());
        w.WriteAttributeInt("RED", c.red);
        w.WriteAttributeInt("GREEN", c.green);
        w.WriteAttributeInt("BLUE", c.blue);
        w.WriteAttributeInt("ALPHA", c.alpha);
        w.EndEmptyElement();
    }
    w.CloseElement();
}

// The layout the raw-material loader writes back.
void WriteSites(CTableWriter& w, const T_WorldContent& content) {
    w.OpenElement("territories");
    // 0 means that no territory element is open, which works because territory ids start at 1.
    int previous = 0;
    for (const auto& [key, point] : content.sites) {
        // A new territory id closes the open element and starts another. Keys (3, 1), (3, 2), (5,
        // 1) give territory 3 with two resources, then territory 5 with one. The sites of a
        // territory must therefore come one after the other, or it would be written in several
        // pieces.
        if (key.first != previous) {
            if (previous != 0) w.CloseElement();
            w.BeginParentElement("territory");
            w.WriteAttributeInt("identificador", key.first);
            // The start tag is ended explicitly because resource elements follow inside it; the
            // leaf elements use EndEmptyElement instead.
            w.EndStartTag();
            previous = key.first;
        }
        w.BeginElement("resource");
        w.WriteAttributeInt("identificador", key.second);
        w.WriteAttributeFloat("x", point[0]);
        w.WriteAttributeFloat("y", point[1]);
        w.WriteAttributeFloat("z", point[2]);
        w.EndEmptyElement();
    }
    // Closes the last territory before the root; with no sites there is none to close.
    if (previous != 0) w.CloseElement();
    w.CloseElement();
}

bool WriteText(const std::filesystem::path& path, const std::string& text) {
    // The text goes to a neighbouring temporary file first and is renamed over the target, so a
    // failed write leaves the previous text file as it was. Being in the same folder, the two
    // names normally share a file system, which rename needs.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        // The stream buffers its output, so a full disk may show only on the flush. The enclosing
        // block closes the file before the rename.
        if (!file.flush()) {
            std::fprintf(stderr, "zrhab-worldgen: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // The message must be printed before the removal, which overwrites error.
        std::fprintf(stderr, "zrhab-worldgen: cannot rename %s: %s\n", temporary.c_str(), error.message().c_str());
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

// Collects Constant elements as the parser meets them, keeping their order and any repeats. The
// list belongs to the caller and must outlive the reader.
class CConstantsReader : public CXMLParser {
public:
    explicit CConstantsReader(std::vector<T_ConstantContent>* out) : m_out(out) {}
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) override {
        if (std::strcmp(name, "Constant") != 0) return;
        const char* key = attributes.Lookup("Name");
        const char* value = attributes.Lookup("Value");
        // An entry lacking a name or a value is passed over, and so is the one called VERSION.
        if (key && value && std::strcmp(key, "VERSION") != 0) m_out->push_back({key, value});
    }

private:
    std::vector<T_ConstantContent>* m_out;
};

// Keeps each unit row with its attributes as text, so that WriteBattleUnits can copy out values
// this tool does not interpret.
class CBattleUnitsReader : public CXMLParser {
public:
    explicit CBattleUnitsReader(std::vector<T_HandUnitRow>* out) : m_out(out) {}
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) override {
        if (std::strcmp(name, "unit_fixed_data") != 0) return;
        const char* idText = attributes.Lookup("idunit");
        char* end = nullptr;
        const long id = idText ? std::strtol(idText, &end, 10) : -1;
        // The whole text must be a number: an empty id, "12a" and -1 are refused, and a number too
        // large for long is clamped by strtol and fails the upper bound. The limit of 999 matches
        // the 1000 text ids that CombinedTexts has for unit names.
        if (!idText || end == idText || *end != '\0' || id < 0 || id > 999) {
            std::fprintf(stderr, "zrhab-worldgen: a hand-written unit row without an id in 0..999 (\"%s\") is left out\n",
                         idText ? idText : "");
            return;
        }
        T_HandUnitRow row;
        row.id = static_cast<int>(id);
        // Copies idunit as well; WriteBattleUnits skips it when writing.
        for (const auto& attribute : attributes) row.attributes.push_back(attribute);
        m_out->push_back(std::move(row));
    }

private:
    std::vector<T_HandUnitRow>* m_out;
};

}  // namespace

// Appends to *out without clearing it. The result is that of the parse alone: a row left out for
// its id is reported on stderr but does not turn it to false.
bool ReadBattleUnitsText(const std::string& text, std::vector<T_HandUnitRow>* out) {
    CBattleUnitsReader reader(out);
    return reader.ParseBuffer(text.data(), text.size(), "Units.xml", 0);
}

// Enters a folder for the lifetime of the object. The current folder belongs to the whole process,
// so other threads using relative paths are affected too.
CWorkingDirectory::CWorkingDirectory(const std::string& folder) {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer)) m_previous = buffer;
    // The folder is changed only once the previous one is known; otherwise there would be no way
    // back.
    m_ok = !m_previous.empty() && ::chdir(folder.c_str()) == 0;
}

CWorkingDirectory::~CWorkingDirectory() {
    // Goes back only if the constructor did change folder.
    if (m_ok) (void)::chdir(m_previous.c_str());
}

// Appends to *out, as ReadBattleUnitsText does; what the list held before stays in front.
bool ReadConstantsText(const std::string& text, std::vector<T_ConstantContent>* out) {
    CConstantsReader reader(out);
    return reader.ParseBuffer(text.data(), text.size(), "MANConstants.xml", 0);
}

// Joins the hand-written texts, kept word for word, with the generated ones whose id they do not
// define. For one id the order of precedence is: hand-written text, content.texts, name in a
// hand-written unit row, name of the generated unit.
std::string CombinedTexts(const T_WorldContent& content, const std::string& handTexts) {
    std::set<int> defined;
    std::istringstream lines(handTexts);
    for (std::string line; std::getline(lines, line);) {
        int id = 0;
        // Matches lines that start with TXT and a number, after optional blanks. A commented line
        // such as "// TXT1012" does not match, so the generated text for that id is still added.
        if (std::sscanf(line.c_str(), " TXT%d", &id) == 1) defined.insert(id);
    }
    std::string out = handTexts;
    // Ends an unfinished last line, so that the generated block does not run on from it.
    if (!out.empty() && out.back() != '\n') out += '\n';
    if (!out.empty()) out += '\n';
    out += "// The generated world: territory names (5000 + territory), building names (6250 + kind)\n";
    out += "// and uses (14500 + kind), battle unit names (1000 + unit id)\n";
    std::map<int, std::string> texts(content.texts.begin(), content.texts.end());
    // The purchase screens name a unit by its row's name; a hand-written row's name wins.
    std::map<int, std::string> unitNames;
    // Generated names go in first and the hand-written rows below overwrite them. An empty name
    // does not overwrite, so a hand-written row without one keeps the generated name.
    for (const T_BattleUnitContent& unit : content.battleUnits)
        if (!unit.name.empty()) unitNames[unit.id] = unit.name;
    for (const T_HandUnitRow& row : content.handBattleUnits)
        for (const auto& [key, value] : row.attributes)
            if (key == "nombre" && !value.empty()) unitNames[row.id] = value;
    for (const auto& [unit, name] : unitNames)
        if (unit >= 0 && unit < 1000) texts.emplace(1000 + unit, name);
    for (const auto& [id, text] : texts) {
        // Skipping ids defined by hand keeps each id from being defined twice.
        if (defined.count(id)) continue;
        out += "TXT" + std::to_string(id) + " = \"" + text + "\"\n";
    }
    return out;
}

// Returns true only if each table and the text file were written. A failure skips the writes that
// follow but leaves the files already written in place.
bool WriteContentTables(const T_WorldContent& content, const std::string& root, const std::string& handTexts) {
    std::error_code error;
    std::filesystem::create_directories(root, error);
    // Must stay alive until the last write, since the paths used below are relative to root.
    // Leaving the function brings the previous folder back, on failure too. A root that could not
    // be created is noticed here, when entering it fails.
    CWorkingDirectory inside(root);
    if (!inside.Ok()) {
        std::fprintf(stderr, "zrhab-worldgen: cannot enter %s\n", root.c_str());
        return false;
    }
    bool ok = Write(FixedDataPath(), [&](CTableWriter& w) { WriteFixedData(w, content); });
    for (int date = 0; date < kDateCount; ++date) {
        // The test of ok comes first, so after a failure Write is not called again. The lambdas
        // capture by reference, which holds because each one is used up within its own Write call.
        ok = ok && Write(DatedTerritoriesPath(date), [&](CTableWriter& w) { WriteDated(w, content, date); });
        ok = ok && Write(InitialArmiesPath(date), [&](CTableWriter& w) { WriteArmies(w, content, date); });
    }
    ok = ok && Write(kFactionsPath, [&](CTableWriter& w) { WriteFactions(w, content); });
    ok = ok && Write(kUnitsPath, [&](CTableWriter& w) { WriteUnits(w, content); });
    ok = ok && Write(kBattleUnitsPath, [&](CTableWriter& w) { WriteBattleUnits(w, content); });
    for (int kind = 0; kind < kBuildingKinds; ++kind) {
        ok = ok && Write(BuildingPath(kind), [&](CTableWriter& w) { WriteBuilding(w, content.buildings[kind]); });
    }
    ok = ok && Write(kConstantsPath, [&](CTableWriter& w) { WriteConstants(w, content); });
    ok = ok && Write(kColoursPath, [&](CTableWriter& w) { WriteColours(w, content); });
    ok = ok && Write(kRawMaterialsPath, [&](CTableWriter& w) { WriteSites(w, content); });
    // The text file comes last and is put together only if the tables before it succeeded.
    ok = ok && WriteText(kTextsPath, CombinedTexts(content, handTexts));
    return ok;
}

}  // namespace worldgen
