// The campaign XML tables through their own loaders. The first input byte picks the reader (an
// index into kReaders), the rest is the table. Readers whose table is written back check that
// write(read(x)) is a fixed point: reading what they wrote and writing it again gives the same bytes.
// A reader of another campaign table joins by one entry in kReaders and one seed function.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "Manager/Tables/BuildingFixedData.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/FactionFixedData.h"
#include "Manager/Tables/RawMaterialsLoader.h"
#include "Manager/Tables/TerritColorTables.h"
#include "Manager/Tables/UnitFixedData.h"
// terrdata: the territory and initial-army readers
#include "Manager/Tables/ArmyLoader.h"
#include "Manager/Tables/TerritoryDataLoaders.h"
// end terrdata

namespace {

// Results are added here so that the reads producing them count as used. Writes to a volatile
// cannot be dropped by the compiler, which keeps the lookups in the built fuzzer.
volatile std::uint64_t g_sink = 0;

// Most callers ignore the result, because a refused table must still leave its records fit to
// read. The write-back readers use it on their second pass, where a refusal is an error.
bool Parse(CXMLParser& loader, const char* data, std::size_t size) {
    return loader.ParseBuffer(data, size, "fuzz.xml", 0);
}

// A written table's bytes, read back from the private folder (made with these exact names).
std::string WrittenBytes(const char* path) { return fuzzsupport::SeedWriter::Read(path); }

// Prints which table failed before aborting, so the report tells more than the abort alone. It
// does not return, so callers need no code after it.
[[noreturn]] void Mismatch(const char* what) {
    std::fprintf(stderr, "campaign tables fuzz: %s is not a fixed point of write and read\n", what);
    std::abort();
}

// The parsed constants are reached through static functions and so outlive the loader. They are
// cleared at the end, or one input's values would still be there for the next.
void RunConstants(const char* data, std::size_t size) {
    MANConstantsLoader loader;
    Parse(loader, data, size);
    // Looks up every known name, including those the input never set.
    for (const T_MANConstantInfo& info : MANConstantsLoader::GetConstantList()) {
        g_sink = g_sink + static_cast<std::uint64_t>(MANConstantsLoader::GetConstant(info.name) != 0.0);
    }
    MANConstantsLoader::ClearConstants();
}

// The slots are declared before the loader that points to them, so they are destroyed after it.
// Ids without a record come back null and are skipped.
void RunFactions(const char* data, std::size_t size) {
    CMANFactionFixedDataSlots slots;
    CFactionFixedDataLoader loader(&slots);
    Parse(loader, data, size);
    for (int id = 0; id < CMANFactionFixedDataSlots::kSlotCount; ++id) {
        if (const TF_MANFaction* record = slots.Get(id)) g_sink = g_sink + record->unitTypes.size();
    }
}

void RunBuildings(const char* data, std::size_t size) {
    CMANBuildingFixedDataSlots slots;
    CFixedDataMANBuildingLoader loader(&slots);
    Parse(loader, data, size);
    // Building ids run from kFirstId to kLastId inclusive, unlike the faction slots above, which
    // count from 0 up to but not including kSlotCount.
    for (int id = TF_MANBuilding::kFirstId; id <= TF_MANBuilding::kLastId; ++id) {
        if (const TF_MANBuilding* record = slots.Get(id)) g_sink = g_sink + static_cast<std::uint64_t>(record->cost);
    }
}

void RunUnits(const char* data, std::size_t size) {
    static CMANUnitFixedDataSlots slots;  // 1000 slots: made once, cleared per input
    // Clearing before the parse, not after it, means each input starts empty however the previous
    // one ended.
    slots.Clear();
    CMANFixedDataUnitLoader loader(&slots);
    Parse(loader, data, size);
}

// Reads the input, saves it, reads the saved text and saves again. The two saved texts are
// compared, not the input with the first, because a reader may drop or normalise parts of what it
// is given. The first parse may fail; whatever was read by then is still saved.
void RunRawMaterials(const char* data, std::size_t size) {
    CMANRawMaterialsLoader first;
    Parse(first, data, size);
    if (!first.Save("Tables/Territories/RawMaterials.xml")) return;
    // Must be copied before the second Save, which writes to the same path.
    const std::string written = WrittenBytes("Tables/Territories/RawMaterials.xml");
    CMANRawMaterialsLoader second;
    // Text the writer made itself has to be readable, so a refusal here is a mismatch and not a
    // skipped input.
    if (!Parse(second, written.data(), written.size())) Mismatch("RawMaterials.xml");
    if (!second.Save("Tables/Territories/RawMaterials.xml")) return;
    if (WrittenBytes("Tables/Territories/RawMaterials.xml") != written) Mismatch("RawMaterials.xml");
}

// The loader fills a table it is only lent, so the table is made first and outlives it. All
// entries are read afterwards, including those no element touched.
void RunColorCodes(const char* data, std::size_t size) {
    auto table = std::make_unique<T_TerritoryTextureTable>();
    CTerritIdColorCodesLoader loader;
    loader.SetTable(table.get());
    Parse(loader, data, size);
    for (const T_TerritoryTextureData& entry : *table) g_sink = g_sink + static_cast<std::uint32_t>(entry.colorCode);
}

// The same round trip as RunRawMaterials, for a loader that fills two tables at once: territories
// and slots.
void RunTextureTiles(const char* data, std::size_t size) {
    auto territories = std::make_unique<T_TerritoryTextureTable>();
    auto slots = std::make_unique<T_SlotTerritoriesTable>();
    CTerritIdLoader first;
    first.SetTables(territories.get(), slots.get());
    Parse(first, data, size);
    if (!first.Save("Tables/Territories/TextureTerritIds.xml")) return;
    const std::string written = WrittenBytes("Tables/Territories/TextureTerritIds.xml");
    // The second loader gets fresh tables. With the first pair, entries left from the first parse
    // could hide something the writer had lost.
    auto territories2 = std::make_unique<T_TerritoryTextureTable>();
    auto slots2 = std::make_unique<T_SlotTerritoriesTable>();
    CTerritIdLoader second;
    second.SetTables(territories2.get(), slots2.get());
    if (!Parse(second, written.data(), written.size())) Mismatch("TextureTerritIds.xml");
    if (!second.Save("Tables/Territories/TextureTerritIds.xml")) return;
    if (WrittenBytes("Tables/Territories/TextureTerritIds.xml") != written) Mismatch("TextureTerritIds.xml");
}

void RunColors(const char* data, std::size_t size) {
    CTerritColorsLoader loader;
    Parse(loader, data, size);
    // Goes one index past each end, so GetColor must cope with both. Three colours give -1 to 3,
    // and an empty table still asks for -1 and 0. The count is cast to signed because an unsigned
    // comparison would turn -1 into a huge number and end the loop at once.
    for (std::int32_t index = -1; index <= static_cast<std::int32_t>(loader.GetColorCount()); ++index) {
        g_sink = g_sink + loader.GetColor(index);
    }
}

// terrdata: the territory tables and the initial armies. One input goes through the fixed table
// (making the records), the start-date pass, the wealth pass and the army reader; the records
// must then hold their bounds.
class CFuzzTerritoryStore : public ITerritoryDataStore {
public:
    // The loaders make and find records through this interface, while the slots member owns them.
    // The records live as long as the store does.
    TF_MANTerritory* CreateTerritoryData(std::int32_t id) override { return m_slots.Create(id); }
    TF_MANTerritory* GetTerritoryData(std::int32_t id) override { return m_slots.Get(id); }
    // Only checks what a loader passes in and keeps no owner. An id or nation out of range aborts
    // here, at the call, before it could be used as an index.
    void SetTerritoryOwner(std::int32_t id, std::int32_t nation) override {
        if (!TF_MANTerritory::IsValidId(id) || nation < 0 || nation >= TF_MANTerritory::kNationCount) {
            std::fprintf(stderr, "campaign tables fuzz: owner %d of territory %d\n", nation, id);
            std::abort();
        }
        g_sink = g_sink + static_cast<std::uint32_t>(nation);
    }
    const CTerritoryDataSlots& Slots() const { return m_slots; }

private:
    CTerritoryDataSlots m_slots;
};

// Gathers all rules into one flag, so a broken record gives a single message with its id.
void CheckTerritoryRecord(const TF_MANTerritory& record) {
    bool sound = record.numInitialArmies == static_cast<std::int32_t>(record.initialArmies.size()) &&
                 record.numInitialArmies <= TF_MANTerritory::kMaxInitialArmies;
    for (const T_MANInitialArmy& army : record.initialArmies) {
        // Models and experiences are parallel lists with one entry per unit: an army of 2 units
        // needs exactly two of each, even if the table gave fewer.
        sound = sound && army.numUnits >= 0 && army.numUnits <= TF_MANTerritory::kMaxUnitsPerArmy &&
                army.unitModels.size() == static_cast<std::size_t>(army.numUnits) &&
                army.experiences.size() == static_cast<std::size_t>(army.numUnits) && army.nation >= 0 &&
                army.nation < campaign::kPlayableNationCount;
        for (std::int32_t model : army.unitModels) sound = sound && model >= 0 && model <= TF_MANTerritory::kMaxUnitModel;
    }
    // The values per nation are either absent altogether or there for every nation; a partly
    // filled list is an error.
    sound = sound && (record.nationValues.empty() || record.nationValues.size() == TF_MANTerritory::kNationCount);
    sound = sound && record.Environment >= 0 && record.Environment < ENVIRONMENT_COUNT;
    if (!sound) {
        std::fprintf(stderr, "campaign tables fuzz: territory record %d out of its bounds\n", record.id);
        std::abort();
    }
}

// All four passes read the same bytes, so one element can carry the attributes of every reader.
// The fixed pass has to run first because the later ones work on the records it makes.
void RunTerritories(const char* data, std::size_t size) {
    CFuzzTerritoryStore store;
    CterritoryFixedDataLoader fixed(&store);
    Parse(fixed, data, size);
    CterritoryVariableDataLoader variable(&store);
    // One loader object serves both passes, and the flag chooses which it makes. It is set
    // explicitly each time, so neither pass depends on the default.
    variable.SetWealthPass(false);
    Parse(variable, data, size);
    variable.SetWealthPass(true);
    Parse(variable, data, size);
    CMANArmyLoader armies;
    // The army reader is handed the slots themselves rather than the store, so the store must stay
    // alive until it has finished.
    armies.SetTerritoryData(store.Slots().Slots());
    Parse(armies, data, size);
    // Ids for which no record was made are null and pass unchecked.
    for (int id = TF_MANTerritory::kFirstId; id <= TF_MANTerritory::kLastId; ++id) {
        if (const TF_MANTerritory* record = store.Slots().Get(id)) {
            CheckTerritoryRecord(*record);
            g_sink = g_sink + static_cast<std::uint64_t>(record->numInitialArmies);
        }
    }
}
// end terrdata

struct T_Reader {
    // Used only to find the entry when seeds are written and to name the seed files. Inputs carry
    // the index instead.
    const char* name;
    void (*run)(const char* data, std::size_t size);
    bool writes;  // needs the private folder as working directory
};

// One entry per reader; the index is the input's first byte.
const T_Reader kReaders[] = {
    {"constants", RunConstants, false},
    {"factions", RunFactions, false},
    {"buildings", RunBuildings, false},
    {"units", RunUnits, false},
    {"rawmaterials", RunRawMaterials, true},
    {"colorcodes", RunColorCodes, false},
    {"texturetiles", RunTextureTiles, true},
    {"colors", RunColors, false},
    // terrdata
    {"territories", RunTerritories, false},
    // end terrdata
};
// Also the limit for the first input byte. New readers belong at the end of the table, since
// inserting one earlier shifts the indexes that saved inputs hold.
constexpr std::size_t kReaderCount = std::size(kReaders);

// Lets seeds name their reader, so they follow the table if its order changes. An unknown name
// aborts, which shows a misspelt seed as soon as seeds are written.
std::size_t ReaderIndex(const char* name) {
    for (std::size_t i = 0; i < kReaderCount; ++i) {
        if (std::string(kReaders[i].name) == name) return i;
    }
    std::abort();
}

void AddSeed(fuzzsupport::SeedWriter& seeds, const char* reader, const std::string& name, const std::string& text) {
    // For "texturetiles" this is 6. The view passed to Add points at this local, so it is valid
    // only while the function runs.
    const char selector = static_cast<char>(ReaderIndex(reader));
    seeds.Add(std::string(reader) + "-" + name, std::string_view(&selector, 1), text);
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    // The shipped constants table.
    for (const auto& path : seeds.Files(seeds.Data(), "Tables", {"manconstants.xml"})) {
        AddSeed(seeds, "constants", fuzzsupport::SeedWriter::NameOf(path), fuzzsupport::SeedWriter::Read(path));
    }
    // Covers a constant without a Value, an element not called Constant and a value that is no
    // number.
    AddSeed(seeds, "constants", "rows",
            R"(<MANConstants><Constant Name="INITIAL_CREDITS"/><Row Name="TREATY_NUM_TURNS" Value="7"/>)"
            R"(<Constant Name="MAX_DIVISION_TANQUE" Value="abc"/><Constant Name="VERSION" Value="100"/></MANConstants>)");
    // GERMANY appears twice with different attributes, one number has a fraction, and truth values
    // are spelt 1, Yes and TRUE.
    AddSeed(seeds, "factions", "two",
            R"(<FACTIONS><faction_fixed_data idnacion="GERMANY" expansionism="12.7" tanks="1" infantry="Yes" marines="TRUE"/>)"
            R"(<faction_fixed_data idnacion="POLAND" militarism="3"/><faction_fixed_data idnacion="GERMANY" bombs="1"/></FACTIONS>)");
    AddSeed(seeds, "buildings", "one",
            R"(<B><man_building_fixed_data modelid="256" cost="300" turns="4" mcost="75" txtidname="11" txtiduse="12" )"
            R"(constructionBranch="UNIT_CLASS_NAVAL" hierro="3" manganeso="5" radar="1" dock="1"/>)"
            R"(<man_building_fixed_data modelid="280"/></B>)");
    // Id 1000 is one past the last of the 1000 slots, and 0 is the first.
    AddSeed(seeds, "units", "three",
            R"(<U><unit_fixed_data idunit="0" manganeso="yes" docks="1" rockets="True" transport="6"/>)"
            R"(<unit_fixed_data idunit="1000"/><unit_fixed_data idunit="700" hierro="1"/></U>)");
    // Has one resource without its own id and one outside any territory.
    AddSeed(seeds, "rawmaterials", "sites",
            R"(<territories><territory identificador="7"><resource identificador="9" x="1.5" y="-2" z="0.25"/>)"
            R"(<resource x="4"/></territory><resource identificador="3" x="1"/></territories>)");
    AddSeed(seeds, "rawmaterials", "zero-after-negative",
            R"(<territories><territory identificador="-7"><resource identificador="9" x="1.5"/></territory>)"
            R"(<resource identificador="3" x="1"/></territ;ries>)");
    // Number 60 is written both with and without its leading zero, and the codes differ: 12 and
    // 13.
    AddSeed(seeds, "colorcodes", "codes",
            R"(<T><TERRIT060 COLOR="12"/><TERRIT60 COLOR="13"/><TERRIT600 COLOR="200"/><TERRIT601 COLOR="1"/></T>)");
    // Territory 4 lies in two textures, T2 is left out between T1 and T3, and one id is negative.
    AddSeed(seeds, "texturetiles", "tiles",
            R"(<TERRITORIES_TEXTURES><Constant Name="VERSION" Value="100"/><TEXTURE000 T0="4" T1="9" T3="11"/>)"
            R"(<TEXTURE001 T0="4" T1="-3"/><TEXTURE230 T0="600" T1="601"/></TERRITORIES_TEXTURES>)");
    std::string colors = "<COLORS>";
    // Uses the loader's own names for the elements, so every colour is found. Red is the place in
    // the list; green and blue lie above and below the range of a byte.
    for (int place = 0; place < CTerritColorsLoader::kColorNameCount; ++place) {
        colors += "<" + CTerritColorsLoader::ColorElementName(place) + " RED=\"" + std::to_string(place) +
                  "\" GREEN=\"300\" BLUE=\"-1\" ALPHA=\"255\"/>";
    }
    AddSeed(seeds, "colors", "all", colors + "</COLORS>");
    // terrdata
    AddSeed(seeds, "territories", "mixed",
            R"(<T><territory_data id="1" type="SEA" idNation="OCEAN" idTxtName="5" IsCoast="1" Environment="SNOWY" )"
            R"(area="40" orography="LAGOS" hierro="2" petroleo="2" Population="70" Wealth="1.5" docks="1" )"
            R"(numEjerc="2" numUnits00="2" faction00="USA" e00_00="300" exp00_00="37.5" e00_01="1000" )"
            R"(numUnits01="17" faction01="POLAND"/><territory_data id="601" numEjerc="1"/>)"
            R"(<territory_data id="2" idNation="Nowhere" numEjerc="-1"/><territory_data id="2" numEjerc="150"/></T>)");
    // The three territory files and the armies as the world generator writes them.
    AddSeed(seeds, "territories", "fixed",
            R"(<territories><territory_data id="4" type="LAND" idNation="ITALY" idTxtName="5004" IsCoast="1" )"
            R"(Environment="ARID" area="2418094" orography="MONTANAS" hierro="2" vanadio="0" plata="0" uranio="2" )"
            R"(cobre="0" oro="0" magnesio="0" tungsteno="0" aluminio="0" petroleo="2" manganeso="0" molibdeno="0" )"
            R"(diamantes="0" cromo="0" caucho="2"/><territory_data id="5" type="SEA" idNation="OCEAN"/></territories>)");
    AddSeed(seeds, "territories", "dated",
            R"(<territories><territory_data id="4" idNation="ITALY" Population="10683531" Wealth="3.25"/>)"
            R"(<territory_data id="5" idNation="GERMANY" Population="78243193" rbarracks="1" ebarracks="1" )"
            R"(cannonf="1" lvehiclef="1" airfield="1" militaryrc="1" germanhq="1" port="1" Wealth="7"/></territories>)");
    // The 15 units announced here must match the count of the loop below, which writes a model and
    // an experience for each.
    std::string army = R"(<territories><territory_data id="5" numEjerc="2" numUnits00="15" faction00="GERMANY")";
    for (int unit = 0; unit < 15; ++unit) {
        char entry[64];
        // Unit 14 gives e00_14="0" and exp00_14="84.5", since 14 % 7 = 0 and 14 * 6 = 84. Each
        // entry fits well within the 64 characters.
        std::snprintf(entry, sizeof entry, " e00_%02d=\"%d\" exp00_%02d=\"%d.5\"", unit, unit % 7, unit, unit * 6);
        army += entry;
    }
    // The second army has one unit with no experience given, and territory 6 states outright that
    // it has no armies.
    army += R"( numUnits01="1" faction01="ITALY" e01_00="700"/><territory_data id="6" numEjerc="0"/></territories>)";
    AddSeed(seeds, "territories", "armies", army);
    // end terrdata
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A byte beyond the table is dropped rather than wrapped round, so adding a reader does not
    // change what existing inputs run. A single valid byte is a table of length zero.
    if (size == 0 || data[0] >= kReaderCount) return 0;
    const T_Reader& reader = kReaders[data[0]];
    const char* text = reinterpret_cast<const char*>(data + 1);
    if (!reader.writes) {
        reader.run(text, size - 1);
        return 0;
    }
    // The writing readers save to relative paths, so the working directory decides where their
    // files land.
    const fuzzsupport::Folders* folders = fuzzsupport::PrivateFolders("zrhab-tablesfuzz", "Tables/Territories");
    if (!folders) return 0;
    std::error_code ec;
    std::filesystem::current_path(folders->work, ec);
    // If the change of directory failed, the reader must not run, or it would write under whatever
    // folder is current.
    if (ec) return 0;
    reader.run(text, size - 1);
    // Goes back to the starting folder, so that relative paths used between inputs keep their
    // meaning.
    std::filesystem::current_path(folders->start, ec);
    return 0;
}
