/*
 * Reads a world's table files through a callback and cross-checks them, gathering contradictions
 * as text lines in one report instead of stopping at the first. The XML tables are flattened into
 * a list of start elements, which the checks scan by element name. Early checks also store facts
 * (text ids, seas, raw materials held, owners, squares) that later ones look up, so their order is
 * part of the logic. An optional in-memory world adds checks of the globe's cells and can stand in
 * for the neighbour table.
 */
#include "tools/WorldGen/Validate.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "Comun/XMLParser.h"
#include "tools/WorldGen/Content.h"
#include "tools/WorldGen/Tables.h"
#include "tools/WorldGen/World.h"

namespace worldgen {

namespace {

// One start tag as a flat record. Nesting is dropped but document order is kept, and some checks
// depend on that order: in the raw material table a resource belongs to the last "territory"
// element before it.
struct T_Element {
    std::string name;
    CXMLAttributes attributes;
    int territory = 0;  // the TERRIT_n element it stands in (geometry tables)
};

// Collects the start elements of a document in the caller's vector. It appends and does not clear,
// so a vector used for a second file has to be emptied in between.
class CElementReader : public CXMLParser {
public:
    explicit CElementReader(std::vector<T_Element>* out) : m_out(out) {}
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) override {
        int n = 0;
        char tail = 0;
        // The trailing %c must fail to match: "TERRIT_12" converts one value and is taken, while
        // "TERRIT_12x" converts two and is not. No end tag resets m_current, so elements carry the
        // number until the next TERRIT_n; before the first one they carry 0, which ReadGeometry
        // leaves out.
        if (std::sscanf(name, "TERRIT_%d%c", &n, &tail) == 1) m_current = n;
        m_out->push_back({name, attributes, m_current});
    }

private:
    // Not owned; the vector has to outlive the parse.
    std::vector<T_Element>* m_out;
    int m_current = 0;
};

// Holds the state of one validation. The report and the collected facts only grow, so an object
// serves for a single Run.
class CValidator {
public:
    CValidator(const T_WorldFileReader& read, const T_World* shape) : m_read(read), m_shape(shape) {}

    // Text ids are needed by the fixed data and the buildings. The fixed data marks seas for the
    // dated tables and raw materials for the sites. Units, owners and squares must all be known
    // before CheckArmies. Moving a check ahead of its source makes it compare against the
    // defaults: no text known, all land, no owner.
    T_ValidationReport Run() {
        ReadTexts();
        CheckFixedData();
        CheckUnits();
        for (int date = 0; date < kDateCount; ++date) CheckDated(date);
        CheckCapitals();
        ReadGeometry();
        for (int date = 0; date < kDateCount; ++date) CheckArmies(date);
        CheckFactions();
        CheckBuildings();
        CheckConstants();
        CheckColours();
        CheckSites();
        CheckSlotsAndRaster();
        return m_report;
    }

private:
    // Only records the text and returns, so a caller that must not go on with a bad value needs
    // its own continue or return.
    void Fault(const std::string& text) { m_report.faults.push_back(text); }

    // False (with a fault) when the table is missing or cannot be parsed.
    bool Load(const std::string& path, std::vector<T_Element>* out, bool required = true) {
        bool found = false;
        std::string bytes;
        found = m_read(path, &bytes);
        if (!found) {
            // An optional table may be absent without a fault, but one that is present and cannot
            // be parsed is a fault even when required is false.
            if (required) Fault(path + ": missing");
            return false;
        }
        CElementReader reader(out);
        if (!reader.ParseBuffer(bytes.data(), bytes.size(), path.c_str(), 0)) {
            Fault(path + ": not well-formed XML");
            return false;
        }
        return true;
    }

    // Keeps the ids only, since the checks ask whether a text exists and not what it says. Without
    // the table m_texts stays empty, and the name lookups of later checks then report faults as
    // well.
    void ReadTexts() {
        bool found = false;
        std::string texts;
        found = m_read(kTextsPath, &texts);
        std::istringstream lines(texts);
        if (!found) {
            Fault(std::string(kTextsPath) + ": missing");
            return;
        }
        for (std::string line; std::getline(lines, line);) {
            int id = 0;
            // The leading blank in the format skips any indentation, so "   TXT12 ..." yields 12.
            // Lines of another form convert nothing and are passed over.
            if (std::sscanf(line.c_str(), " TXT%d", &id) == 1) m_texts.insert(id);
        }
    }

    // Territory ids of a per-territory table: each of 1..600 once.
    void CheckIds(const std::string& path, const std::vector<T_Element>& elements, const char* element) {
        // Indexed by the id itself, which is why there is one slot more than territories; slot 0
        // stays unused.
        std::vector<int> seen(kTerritoryCount + 1, 0);
        for (const T_Element& e : elements) {
            if (e.name != element) continue;
            const int id = e.attributes.GetInt("id", -1);
            if (id < 1 || id > kTerritoryCount) {
                Fault(path + ": territory id " + std::to_string(id) + " outside 1..600");
                continue;
            }
            // Comparing with exactly 2 gives one fault per repeated id: an id listed four times is
            // reported at its second row and not again.
            if (++seen[id] == 2) Fault(path + ": territory " + std::to_string(id) + " listed twice");
        }
        for (int id = 1; id <= kTerritoryCount; ++id) {
            if (!seen[id]) Fault(path + ": territory " + std::to_string(id) + " is missing");
        }
    }

    template <std::size_t N>
    bool Keyword(const std::string& where, const std::array<const char*, N>& table, const char* text) {
        // The null test comes first, so an absent attribute does not reach FindKeyword; it is
        // reported as the keyword "".
        if (text && FindKeyword(table, text) >= 0) return true;
        Fault(where + ": unknown keyword \"" + (text ? text : "") + "\"");
        return false;
    }

    void CheckFixedData() {
        const std::string path = FixedDataPath();
        std::vector<T_Element> elements;
        if (!Load(path, &elements)) return;
        CheckIds(path, elements, "territory_data");
        for (const T_Element& e : elements) {
            if (e.name != "territory_data") continue;
            const int id = e.attributes.GetInt("id", -1);
            // CheckIds has already reported such an id. Skipping it here keeps it from indexing
            // m_sea and m_raw out of range.
            if (id < 1 || id > kTerritoryCount) continue;
            const std::string where = path + ": territory " + std::to_string(id);
            const char* type = e.attributes.Lookup("type");
            if (!type || (std::strcmp(type, "LAND") != 0 && std::strcmp(type, "SEA") != 0)) {
                Fault(where + ": unknown keyword \"" + std::string(type ? type : "") + "\" for type");
            }
            // A missing or unknown type counts as land from here on, so the sea rules do not add
            // further faults for it.
            m_sea[id] = type && std::strcmp(type, "SEA") == 0;
            Keyword(where, kNationKeywords, e.attributes.Lookup("idNation"));
            Keyword(where, kEnvironmentKeywords, e.attributes.Lookup("Environment"));
            Keyword(where, kOrographyKeywords, e.attributes.Lookup("orography"));
            const int text = e.attributes.GetInt("idTxtName", -1);
            if (!m_texts.count(text)) Fault(where + ": name text " + std::to_string(text) + " is not in " + kTextsPath);
            // A raw material counts as held only from 2 upwards: a value of 1, like an absent
            // attribute, leaves the flag false. CheckSites then demands a site for each flag set
            // here and faults a site without one.
            for (int r = 0; r < kRawCount; ++r) m_raw[id][r] = e.attributes.GetInt(kRawKeywords[r], 0) > 1;
            for (const auto& [name, value] : e.attributes) {
                static const std::set<std::string> known = {"id", "type", "idNation", "idTxtName", "IsCoast",
                                                            "Environment", "area", "orography"};
                // Raw material keywords are valid attribute names too, so they are looked up in
                // their own table instead of being repeated in the set.
                if (!known.count(name) && FindKeyword(kRawKeywords, name) < 0) Fault(where + ": unknown attribute \"" + name + "\"");
            }
        }
    }

    // Stores the owner of each territory at this date for CheckCapitals and CheckArmies, and
    // checks the row on the way.
    void CheckDated(int date) {
        const std::string path = DatedTerritoriesPath(date);
        std::vector<T_Element> elements;
        if (!Load(path, &elements)) return;
        CheckIds(path, elements, "territory_data");
        for (const T_Element& e : elements) {
            if (e.name != "territory_data") continue;
            const int id = e.attributes.GetInt("id", -1);
            if (id < 1 || id > kTerritoryCount) continue;
            const std::string where = path + ": territory " + std::to_string(id);
            const char* nation = e.attributes.Lookup("idNation");
            // The text is kept as written, so that CheckArmies can quote an owner it could not
            // resolve.
            m_ownerText[date][id] = nation ? nation : "";
            // With an unknown keyword the owner stays at -1, which matches no nation in the later
            // comparisons.
            if (Keyword(where, kNationKeywords, nation)) m_owner[date][id] = FindKeyword(kNationKeywords, nation);
            // Relies on m_sea from CheckFixedData. If that table could not be loaded, no territory
            // is marked as sea and this rule finds nothing.
            if (m_sea[id] && m_owner[date][id] != kNobody) Fault(where + ": a sea owned by another nation than OCEAN");
            // A population of 0 is accepted; a negative or absent one is not, as the default is
            // -1.
            if (e.attributes.GetInt("Population", -1) < 0) Fault(where + ": no population");
            // Wealth is demanded at the first date only; at the later dates it is allowed but may
            // be absent.
            if (date == 0 && !e.attributes.Has("Wealth")) Fault(where + ": no Wealth");
            for (const auto& [name, value] : e.attributes) {
                static const std::set<std::string> known = {"id", "idNation", "Population", "Wealth"};
                if (!known.count(name) && FindKeyword(kBuildingKeywords, name) < 0) Fault(where + ": unknown keyword \"" + name + "\"");
            }
        }
    }

    // Each bloc holds its capital, the monument's territory, on land at every date.
    void CheckCapitals() {
        for (int n = 0; n < kPlayableCount; ++n) {
            // The playable nations are the first kPlayableCount entries of kNationKeywords, so n
            // serves both as the index of the capital and as the owner number.
            const int capital = kCapitalTerritory[n];
            if (m_sea[capital]) Fault("the capital territory " + std::to_string(capital) + " of " + kNationKeywords[n] + " is sea");
            for (int date = 0; date < kDateCount; ++date) {
                // Also true when the owner is -1, so a dated table that is missing or lacks the
                // territory gives a fault here too.
                if (m_owner[date][capital] != n) {
                    Fault(DatedTerritoriesPath(date) + ": the capital territory " + std::to_string(capital) + " of " +
                          kNationKeywords[n] + " belongs to another nation");
                }
            }
        }
    }

    // Both files are optional. The two flags record which data was obtained, so that an absent
    // table is not mistaken for one full of zeros.
    void ReadGeometry() {
        std::vector<T_Element> elements;
        if (Load("Tables/Territories/Squares.xml", &elements, false)) {
            m_haveSquares = true;
            for (const T_Element& e : elements) {
                if (e.name == "SquaresData" && e.territory >= 1 && e.territory <= kTerritoryCount) {
                    // Once the table has been read, a territory it does not list keeps 0 squares,
                    // so even one army there is too many.
                    m_squares[e.territory] = e.attributes.GetInt("Number", 0);
                }
            }
        }
        // Load appends, so without this the elements of the first file would be scanned again with
        // those of the second.
        elements.clear();
        if (Load("Tables/Territories/Neighbours.xml", &elements, false)) {
            m_haveNeighbours = true;
            for (const T_Element& e : elements) {
                if (e.name != "NeighboursData" || e.territory < 1 || e.territory > kTerritoryCount) continue;
                const int count = e.attributes.GetInt("Number", 0);
                for (int i = 0; i < count; ++i) {
                    char name[16];
                    // The names are numbered from zero with three digits: the eighth neighbour, i
                    // = 7, is "n007".
                    std::snprintf(name, sizeof name, "n%03d", i);
                    // A Number larger than the attributes present puts -1 in the set, which the
                    // range test below reports. With Number 3 and only n000 and n001 given, that
                    // is one fault, since the set holds each value once.
                    m_neighbours[e.territory].insert(e.attributes.GetInt(name, -1));
                }
            }
        } else if (m_shape) {
            // Reached when the file is absent or unreadable: the neighbours of the in-memory world
            // take its place and pass through the same tests.
            for (int id = 1; id <= kTerritoryCount; ++id) {
                m_neighbours[id].insert(m_shape->territories[id].neighbours.begin(), m_shape->territories[id].neighbours.end());
            }
            m_haveNeighbours = true;
        }
        if (!m_haveNeighbours) return;
        for (int id = 1; id <= kTerritoryCount; ++id) {
            // Neighbourhood must be mutual: if 12 lists 40, then 40 must list 12. The range is
            // tested first because n is then used as an index into m_neighbours.
            for (int n : m_neighbours[id]) {
                if (n < 1 || n > kTerritoryCount || n == id) {
                    Fault("neighbours: territory " + std::to_string(id) + " lists neighbour " + std::to_string(n));
                } else if (!m_neighbours[n].count(id)) {
                    Fault("neighbours: territory " + std::to_string(id) + " lists " + std::to_string(n) +
                          " but not the other way round");
                }
            }
        }
    }

    void CheckUnits() {
        std::vector<T_Element> elements;
        if (!Load(kUnitsPath, &elements)) return;
        for (const T_Element& e : elements) {
            if (e.name != "unit_fixed_data") continue;
            const int id = e.attributes.GetInt("idunit", -1);
            if (id < 0 || id > 999) {
                Fault(std::string(kUnitsPath) + ": unit id " + std::to_string(id) + " outside 0..999");
                continue;
            }
            // These ids decide which units the armies may contain, so an id rejected above is
            // unknown to CheckArmies as well.
            m_units.insert(id);
            for (const auto& [name, value] : e.attributes) {
                // Apart from the id and transport, an attribute must name a raw material, a
                // technology or a building.
                if (name != "idunit" && name != "transport" && FindKeyword(kRawKeywords, name) < 0 &&
                    FindKeyword(kTechKeywords, name) < 0 && FindKeyword(kBuildingKeywords, name) < 0) {
                    Fault(std::string(kUnitsPath) + ": unit " + std::to_string(id) + ": unknown keyword \"" + name + "\"");
                }
            }
        }
        // The reverse direction: the ids the campaign needs must be in the table. Further ids
        // within the range are allowed.
        for (int id : CampaignUnitIds()) {
            if (!m_units.count(id)) Fault(std::string(kUnitsPath) + ": unit " + std::to_string(id) + " is missing");
        }
    }

    void CheckArmies(int date) {
        const std::string path = InitialArmiesPath(date);
        std::vector<T_Element> elements;
        if (!Load(path, &elements)) return;
        char name[32];
        // Counted afresh for each date, as each date has its own army table.
        std::array<int, kPlayableCount> heroes{};
        for (const T_Element& e : elements) {
            if (e.name != "territory_data") continue;
            const int id = e.attributes.GetInt("id", -1);
            const std::string where = path + ": territory " + std::to_string(id);
            if (id < 1 || id > kTerritoryCount) {
                Fault(where + ": id outside 1..600");
                continue;
            }
            // An absent count becomes -1, which is reported and then lets the army loop run zero
            // times.
            const int armies = e.attributes.GetInt("numEjerc", -1);
            if (armies < 0) Fault(where + ": no army count");
            // Tested only when the Squares table was read; otherwise m_squares holds zeros that
            // would fault every army.
            if (m_haveSquares && armies > m_squares[id]) {
                Fault(where + ": " + std::to_string(armies) + " armies do not fit its " + std::to_string(m_squares[id]) + " squares");
            }
            // The attribute names carry a two-digit army number, so at most the armies 00 to 99
            // are read, whatever the count says.
            for (int k = 0; k < armies && k < 100; ++k) {
                std::snprintf(name, sizeof name, "numUnits%02d", k);
                const int units = e.attributes.GetInt(name, -1);
                if (units < 1 || units > kMaxUnitsPerArmy) Fault(where + ": army " + std::to_string(k) + " has " + std::to_string(units) + " units");
                std::snprintf(name, sizeof name, "faction%02d", k);
                const char* nation = e.attributes.Lookup(name);
                const int n = nation ? FindKeyword(kNationKeywords, nation) : -1;
                // An army must belong to a playable nation. Other keywords in the nation table are
                // refused here although Keyword would accept them.
                if (n < 0 || n >= kPlayableCount) {
                    Fault(where + ": army " + std::to_string(k) + ": unknown keyword \"" + (nation ? nation : "") + "\"");
                } else if (m_owner[date][id] != n) {
                    // The dated table may have given no owner, or one it does not know.
                    const int owner = m_owner[date][id];
                    const std::string& given = m_ownerText[date][id];
                    const std::string whose = owner >= 0 ? std::string("of ") + kNationKeywords[owner]
                                              : given.empty() ? std::string("without a known owner")
                                                              : "of the unknown nation \"" + given + "\"";
                    Fault(where + ": army " + std::to_string(k) + " of " + nation + " stands in a territory " + whose);
                }
                // Reads at most one unit beyond the limit. The excess itself was reported above,
                // so a wildly large count does not produce a fault for each absent unit.
                for (int j = 0; j < units && j < kMaxUnitsPerArmy + 1; ++j) {
                    // Army first, then unit, both from zero: "e03_07" is the eighth unit of the
                    // fourth army.
                    std::snprintf(name, sizeof name, "e%02d_%02d", k, j);
                    const int unit = e.attributes.GetInt(name, -1);
                    if (!m_units.count(unit)) Fault(where + ": unknown unit id " + std::to_string(unit));
                    // n may be -1 or a nation that is not playable, so it is tested before it
                    // indexes heroes.
                    if (IsHeroUnit(unit) && n >= 0 && n < kPlayableCount) ++heroes[static_cast<std::size_t>(n)];
                }
            }
        }
        // A nation without its hero army is defeated at the first end of turn.
        for (int n = 0; n < kPlayableCount; ++n) {
            // A nation holding no territory at this date may go without a hero. One that holds
            // land needs exactly one, and more than one is a fault in either case.
            bool owns = false;
            for (int id = 1; id <= kTerritoryCount; ++id) owns = owns || m_owner[date][id] == n;
            const int count = heroes[static_cast<std::size_t>(n)];
            if ((owns && count == 0) || count > 1) {
                Fault(path + ": " + kNationKeywords[n] + " has " + std::to_string(count) + " hero armies");
            }
        }
    }

    // The rows may stand in any order; what counts is that each playable nation appears.
    void CheckFactions() {
        std::vector<T_Element> elements;
        if (!Load(kFactionsPath, &elements)) return;
        std::set<int> seen;
        for (const T_Element& e : elements) {
            if (e.name != "faction_fixed_data") continue;
            const char* nation = e.attributes.Lookup("idnacion");
            const int n = nation ? FindKeyword(kNationKeywords, nation) : -1;
            if (n < 0 || n >= kPlayableCount) {
                Fault(std::string(kFactionsPath) + ": unknown keyword \"" + (nation ? nation : "") + "\"");
            } else {
                seen.insert(n);
            }
        }
        for (int n = 0; n < kPlayableCount; ++n) {
            if (!seen.count(n)) Fault(std::string(kFactionsPath) + ": nation " + kNationKeywords[n] + " is missing");
        }
    }

    void CheckBuildings() {
        // For each kind, the kinds it requires; these are the edges of the graph searched for
        // circles below.
        std::array<std::vector<int>, kBuildingKinds> requires_;
        for (int kind = 0; kind < kBuildingKinds; ++kind) {
            const std::string path = BuildingPath(kind);
            std::vector<T_Element> elements;
            if (!Load(path, &elements)) continue;
            bool found = false;
            for (const T_Element& e : elements) {
                if (e.name != "man_building_fixed_data") continue;
                found = true;
                // The id follows from the file: the table of kind k must carry kFirstBuildingId +
                // k.
                if (e.attributes.GetInt("modelid", -1) != kFirstBuildingId + kind) Fault(path + ": modelid is not " + std::to_string(kFirstBuildingId + kind));
                const char* branch = e.attributes.Lookup("constructionBranch");
                // The branch may be left out, so only one that is given is checked.
                if (branch) Keyword(path, kUnitClassKeywords, branch);
                for (const auto& [name, value] : e.attributes) {
                    static const std::set<std::string> known = {"modelid", "constructionBranch", "cost", "turns", "mcost", "txtidname", "txtiduse"};
                    int required = -1;
                    for (int k = 0; k < kBuildingKinds; ++k) {
                        // An attribute may be the keyword of another building. Its position in the
                        // loop then gives the required kind, which is the number used in
                        // requires_.
                        if (name == BuildingKeywordForBuildingTable(k)) required = k;
                    }
                    if (required >= 0) {
                        // A requirement written with a false value is a known attribute but adds
                        // no edge.
                        if (CXMLAttributes::IsTrueLiteral(value.c_str())) requires_[kind].push_back(required);
                    } else if (!known.count(name) && FindKeyword(kRawKeywords, name) < 0 && FindKeyword(kTechKeywords, name) < 0) {
                        Fault(path + ": unknown keyword \"" + name + "\"");
                    }
                }
                for (const char* text : {"txtidname", "txtiduse"}) {
                    const int id = e.attributes.GetInt(text, -1);
                    // Both texts are compulsory, because an absent attribute is looked up as -1.
                    if (!m_texts.count(id)) Fault(path + ": text " + std::to_string(id) + " is not in " + kTextsPath);
                }
            }
            if (!found) Fault(path + ": no man_building_fixed_data element");
        }
        // Requirements must not go round in a circle.
        std::array<int, kBuildingKinds> state{};
        // Depth-first search with three states: 0 not visited, 1 on the current path, 2 finished
        // without a circle. Meeting a 1 means the path has returned to itself: if 3 requires 5 and
        // 5 requires 3, visit(3) marks 3, visit(5) marks 5, and the second visit(3) finds state 1
        // and fails. It is a std::function because the lambda has to call itself.
        std::function<bool(int)> visit = [&](int k) {
            if (state[k] == 1) return false;
            if (state[k] == 2) return true;
            state[k] = 1;
            for (int r : requires_[k]) {
                if (!visit(r)) return false;
            }
            state[k] = 2;
            return true;
        };
        for (int k = 0; k < kBuildingKinds; ++k) {
            if (!visit(k)) {
                Fault("building requirements go round in a circle through kind " + std::to_string(k));
                // A failed search leaves its kinds in state 1, so going on could report the same
                // circle again from another start.
                break;
            }
        }
    }

    void CheckConstants() {
        std::vector<T_Element> elements;
        if (!Load(kConstantsPath, &elements)) return;
        std::set<std::string> named;
        for (const T_Element& e : elements) {
            // A constant without a Value is not counted as named and so turns up as missing below.
            if (e.name == "Constant" && e.attributes.Has("Value")) named.insert(e.attributes.GetString("Name", ""));
        }
        // The default constants serve as the list of required names; their values are not
        // compared, and additional names pass.
        for (const T_ConstantContent& c : DefaultConstants()) {
            if (!named.count(c.name)) Fault(std::string(kConstantsPath) + ": key " + c.name + " is missing");
        }
    }

    void CheckColours() {
        std::vector<T_Element> elements;
        if (!Load(kColoursPath, &elements)) return;
        // The colours are compared by position, so this list must be built in file order: the
        // nation words once for each prefix, then the three status colours.
        std::vector<std::string> expected;
        for (const char* prefix : {"COLOR_FRONT_", "COLOR_FRONTSEL_", "COLOR_FRONTMOVE_"}) {
            for (const char* word : kColourNationWords) expected.push_back(std::string(prefix) + word);
        }
        for (const char* status : {"COLOR_STATUS_ISOLATED", "COLOR_STATUS_NORMAL", "COLOR_STATUS_ENEMY_TERRITORY"}) expected.push_back(status);
        std::size_t place = 0;
        for (const T_Element& e : elements) {
            // The enclosing element is not a colour and must not advance place.
            if (e.name == "COLORS") continue;
            if (place >= expected.size() || e.name != expected[place]) {
                Fault(std::string(kColoursPath) + ": colour " + std::to_string(place) + " is " + e.name + ", expected " +
                      (place < expected.size() ? expected[place] : std::string("none")));
                // Stops at the first mismatch, because one missing or additional colour shifts
                // those after it and would fault them too.
                return;
            }
            ++place;
        }
        // Surplus colours have returned above, so only a list that ends early gets here. The 144
        // is written out: three prefixes times 47 words plus three status colours. It has to be
        // changed along with the lists.
        if (place != expected.size()) Fault(std::string(kColoursPath) + ": " + std::to_string(place) + " colours instead of 144");
    }

    void CheckSites() {
        std::vector<T_Element> elements;
        if (!Load(kRawMaterialsPath, &elements)) return;
        std::set<std::pair<int, int>> sites;
        int territory = 0;
        for (const T_Element& e : elements) {
            // Remembered for the resource elements that follow, until the next territory element.
            // It is 0 before the first one, which the range test refuses.
            if (e.name == "territory") territory = e.attributes.GetInt("identificador", 0);
            if (e.name != "resource") continue;
            const int raw = e.attributes.GetInt("identificador", 15);
            const std::string where = std::string(kRawMaterialsPath) + ": territory " + std::to_string(territory) + " raw material " + std::to_string(raw);
            if (territory < 1 || territory > kTerritoryCount || raw < 0 || raw >= kRawCount) {
                Fault(where + ": unknown id");
                continue;
            }
            // Entered before the remaining tests, so a misplaced site gets its own fault without
            // also being reported as missing.
            sites.insert({territory, raw});
            if (!m_raw[territory][raw]) Fault(where + ": a site for a raw material the territory does not hold");
            const float point[3] = {e.attributes.GetFloat("x", 0), e.attributes.GetFloat("y", 0), e.attributes.GetFloat("z", 0)};
            const double radius = std::sqrt(double(point[0]) * point[0] + double(point[1]) * point[1] + double(point[2]) * point[2]);
            // The site must lie at the globe's radius, with 0.01 allowed for rounding in the
            // written coordinates.
            if (std::fabs(radius - kGlobeRadius) > 0.01) Fault(where + ": the site is off the globe's surface");
            if (m_shape) {
                int x = 0, y = 0;
                // Turns the point into a cell of the in-memory world, whose id must be that of the
                // territory listing the site.
                DirectionToTexel(m_shape->width, m_shape->height, vector3<float>{point[0], point[1], point[2]}, &x, &y);
                const int at = m_shape->IdAt(x, y);
                if (at != territory) Fault(where + ": the site lies in territory " + std::to_string(at));
            }
        }
        // The reverse of the test above: each raw material held according to the fixed data must
        // have a site.
        for (int id = 1; id <= kTerritoryCount; ++id) {
            for (int r = 0; r < kRawCount; ++r) {
                if (m_raw[id][r] && !sites.count({id, r})) {
                    Fault(std::string(kRawMaterialsPath) + ": territory " + std::to_string(id) + " has no site for raw material " + std::to_string(r));
                }
            }
        }
    }

    void CheckSlotsAndRaster() {
        std::vector<T_Element> elements;
        if (Load("Tables/Territories/TextureTerritIds.xml", &elements, false)) {
            std::vector<bool> slotted(kTerritoryCount + 1, false);
            for (const T_Element& e : elements) {
                // rfind with start position 0 tests whether the name begins with "TEXTURE".
                if (e.name.rfind("TEXTURE", 0) != 0) continue;
                for (int i = 0;; ++i) {
                    const int t = e.attributes.GetInt(("T" + std::to_string(i)).c_str(), 0);
                    // An absent attribute reads as 0 and ends the list, so slots must be numbered
                    // without gaps: with T0, T1 and T3 given, T3 is not read.
                    if (t <= 0 || t > kTerritoryCount) break;
                    slotted[t] = true;
                }
            }
            for (int id = 1; id <= kTerritoryCount; ++id) {
                if (!slotted[id]) Fault("territory " + std::to_string(id) + " has no slot on the globe");
            }
        }
        elements.clear();
        if (Load("Tables/Territories/TerritIdColorCode.xml", &elements, false)) {
            // The game gives territories without a colour code to nobody.
            std::vector<int> code(kTerritoryCount + 1, 0);
            for (const T_Element& e : elements) {
                int n = 0;
                char tail = 0;
                // Six letters and three digits make nine characters, so "TERRIT007" gives 7. A
                // name such as "TERRIT12x" has the right length but also fills tail, and is
                // refused.
                if (e.name.size() == 9 && std::sscanf(e.name.c_str(), "TERRIT%3d%c", &n, &tail) == 1 && n >= 1 && n <= kTerritoryCount) {
                    code[n] = e.attributes.GetInt("COLOR", 0);
                }
            }
            for (int id = 1; id <= kTerritoryCount; ++id) {
                // Code 0 stands for a territory that was not listed or has no COLOR, so valid
                // codes begin at 1.
                if (code[id] < 1 || code[id] > 255) Fault("territory " + std::to_string(id) + " has no colour code in its slots");
            }
        }
        if (!m_shape) return;
        const T_World& s = *m_shape;
        // Each territory's cells must form one piece (8-connected, wrapping in longitude only).
        std::vector<int> first(kTerritoryCount + 1, -1), count(kTerritoryCount + 1, 0);
        for (int i = 0; i < s.width * s.height; ++i) {
            const int id = s.ids[i];
            if (id < 1 || id > kTerritoryCount) continue;
            if (first[id] < 0) first[id] = i;
            ++count[id];
        }
        // One array serves all the fills: a cell is marked only by the fill of its own territory,
        // so they do not disturb each other.
        std::vector<bool> seen(s.ids.size(), false);
        for (int id = 1; id <= kTerritoryCount; ++id) {
            if (first[id] < 0) {
                Fault("territory " + std::to_string(id) + " has no cell on the globe");
                continue;
            }
            std::vector<int> stack{first[id]};
            // Cells are marked when pushed, not when popped. Otherwise a cell could be pushed by
            // several neighbours and reached would count it more than once.
            seen[first[id]] = true;
            int reached = 0;
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                ++reached;
                const int x = i % s.width, y = i / s.width;
                for (int dy = -1; dy <= 1; ++dy) {
                    const int yy = y + dy;
                    // Rows do not wrap, so nothing connects across the top or bottom edge.
                    if (yy < 0 || yy >= s.height) continue;
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Adding the width keeps the left operand of % from being negative: with
                        // width 100, x = 0 and dx = -1 this gives 99, the last column.
                        const int j = yy * s.width + (x + dx + s.width) % s.width;
                        if (!seen[j] && s.ids[j] == id) {
                            seen[j] = true;
                            stack.push_back(j);
                        }
                    }
                }
            }
            // With 50 cells counted and 47 reached, three cells lie in a piece the fill could not
            // enter.
            if (reached != count[id]) Fault("territory " + std::to_string(id) + " is disconnected");
        }
    }

    // A reference, so the callable has to outlive the validator.
    const T_WorldFileReader& m_read;
    // Not owned, and may be null; the checks that need the cells are then skipped.
    const T_World* m_shape;
    T_ValidationReport m_report;
    std::set<int> m_texts;
    std::set<int> m_units;
    std::array<bool, kTerritoryCount + 1> m_sea{};
    std::array<std::array<bool, kRawCount>, kTerritoryCount + 1> m_raw{};
    // Starts at -1 because 0 is the number of a playable nation. Zeros would give that nation each
    // territory the dated tables leave out.
    std::array<std::array<int, kTerritoryCount + 1>, kDateCount> m_owner = [] {
        std::array<std::array<int, kTerritoryCount + 1>, kDateCount> owners{};
        for (auto& date : owners) date.fill(-1);
        return owners;
    }();
    std::array<std::array<std::string, kTerritoryCount + 1>, kDateCount> m_ownerText;
    std::array<int, kTerritoryCount + 1> m_squares{};
    std::array<std::set<int>, kTerritoryCount + 1> m_neighbours;
    bool m_haveSquares = false;
    bool m_haveNeighbours = false;
};

}  // namespace

// The returned callable holds its own copy of root, so it can be kept after the caller's string is
// gone. It returns false when the file cannot be opened; an empty file counts as found, with no
// bytes.
T_WorldFileReader FolderReader(const std::string& root) {
    return [root](const std::string& relative, std::string* bytes) {
        // Binary mode hands over the bytes as stored, without line-end conversion.
        std::ifstream file(root + "/" + relative, std::ios::binary);
        if (!file) return false;
        std::ostringstream text;
        text << file.rdbuf();
        *bytes = text.str();
        return true;
    };
}

// Creates a new validator for each call, so no facts or faults carry over from an earlier world.
T_ValidationReport ValidateWorld(const T_WorldFileReader& read, const T_World* shape) {
    return CValidator(read, shape).Run();
}

// The temporary reader lives until the inner call has returned, which covers the validator's
// reference to it.
T_ValidationReport ValidateWorld(const std::string& root, const T_World* shape) {
    return ValidateWorld(FolderReader(root), shape);
}

}  // namespace worldgen
