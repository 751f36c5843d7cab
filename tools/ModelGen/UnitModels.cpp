// zrhab-modelgen --units: the model files of every unit of a battle unit table. The shapes are
// recipes in RECIPE_FOLDER/Units whose colours and texture names are written as $WORDS, filled in
// with each nation's colours; the infantry shapes are the soldier figure of RECIPE_FOLDER/Soldier.txt
// with the template's textures and the template's shapes on the bones it names.
#include "tools/ModelGen/UnitModels.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

#include "Comun/FixedDataNames.h"
#include "Comun/XMLParser.h"
#include "tools/Common/CommandLine.h"
#include "tools/Common/OutputFolder.h"

namespace modelgen {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "zrhab-modelgen";
constexpr const char* kUsage =
    "usage: zrhab-modelgen --units OUTPUT_FOLDER RECIPE_FOLDER TABLE...\n"
    "  Reads the first TABLE that exists (a battle unit table of unit_fixed_data rows) and writes,\n"
    "  for every row, RTS/Models/Units/unit%04d.e3d and unit%04db.e3d under OUTPUT_FOLDER, with their\n"
    "  textures in RTS/Textures/Units. The shapes come from RECIPE_FOLDER/Units, the infantry figure\n"
    "  from RECIPE_FOLDER/Soldier.txt; ids whose model a recipe of RECIPE_FOLDER makes are left to it.\n"
    "  The infantry rows' figures go to RTS/Models/ObjExtInf/objextinf%02d%03d.e3d (category, index as\n"
    "  the campaign picks them: the head gear on the head bone, a general's binoculars in his hand),\n"
    "  their textures to RTS/Textures/Units (index 0..9) or RTS/Textures/ObjExtInf.\n"
    "  A bad row is reported and skipped; a bad shape or a failed write gives the exit code 1.\n"
    "  An existing file is kept unless --force is given, which replaces it.\n";

// Ids run from 0 to 999. ReadTable refuses the rest, so the four digits ModelName prints are
// enough for every id.
constexpr int kUnitIdCount = 1000;
constexpr int kNationCount = 8;  // 0..6 the playable nations, 7 the generic units
constexpr const char* kModelFolder = "RTS/Models/Units";
constexpr const char* kTextureFolder = "RTS/Textures/Units";

using Rgb = std::array<int, 3>;

// The colours a nation's units are painted in.
struct NationColours {
    // FigureRecipe and CarriedItemRecipe read some of these fields directly. The shape templates
    // reach them only through NationWords, so a new field needs an entry there before a template
    // can use it.
    Rgb uniform, helmet, paint, paintDark, air, airDark, sea, seaDark, mark;
};
// Indexed by nation number, one row each from 0 to 7. The values in a row must follow the order in
// which NationColours declares its fields, since they are matched by position alone. Each triple
// is red, green, blue.
const NationColours kNations[kNationCount] = {
    // uniform        helmet          paint            paintDark       air             airDark         sea              seaDark          mark
    {{96, 100, 90}, {78, 82, 78}, {84, 88, 86}, {66, 70, 68}, {104, 112, 102}, {84, 90, 82}, {122, 126, 130}, {104, 108, 112}, {226, 226, 220}},
    {{148, 132, 80}, {108, 104, 66}, {128, 116, 74}, {100, 92, 58}, {92, 104, 72}, {72, 82, 56}, {112, 114, 118}, {94, 96, 100}, {196, 34, 30}},
    {{122, 124, 94}, {102, 104, 80}, {178, 152, 104}, {150, 126, 84}, {170, 150, 104}, {136, 118, 82}, {132, 136, 142}, {112, 116, 122}, {40, 136, 64}},
    {{104, 98, 62}, {86, 88, 56}, {84, 90, 54}, {66, 72, 42}, {88, 94, 66}, {70, 74, 52}, {100, 110, 124}, {82, 90, 104}, {238, 238, 238}},
    {{134, 112, 72}, {98, 96, 66}, {110, 104, 74}, {78, 84, 60}, {98, 90, 66}, {78, 86, 62}, {118, 122, 130}, {98, 102, 110}, {46, 62, 146}},
    {{112, 110, 72}, {70, 86, 52}, {68, 88, 50}, {54, 70, 40}, {82, 98, 62}, {64, 78, 48}, {110, 114, 112}, {92, 96, 94}, {190, 30, 30}},
    {{112, 126, 142}, {92, 104, 118}, {106, 112, 86}, {84, 90, 68}, {122, 126, 122}, {100, 104, 100}, {126, 132, 140}, {106, 112, 120}, {52, 72, 164}},
    {{114, 114, 106}, {92, 92, 88}, {112, 112, 104}, {90, 90, 84}, {118, 118, 112}, {96, 96, 92}, {120, 120, 120}, {100, 100, 100}, {200, 200, 190}},
};

// Written without spaces, as in "96,100,90", because the recipe lines built here separate one
// colour from the next with a space.
std::string ColourText(const Rgb& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// The words a template may use, without their dollar sign. For nation 3, N becomes "03" and HELMET
// becomes "86,88,56". The nation must already be 0..7, because it indexes kNations with no test
// here; ReadTable ensures that for the rows.
std::map<std::string, std::string> NationWords(int nation) {
    const NationColours& c = kNations[nation];
    char number[8];
    std::snprintf(number, sizeof number, "%02d", nation);
    return {{"N", number},
            {"UNIFORM", ColourText(c.uniform)},
            {"HELMET", ColourText(c.helmet)},
            {"PAINT", ColourText(c.paint)},
            {"PAINTDARK", ColourText(c.paintDark)},
            {"AIR", ColourText(c.air)},
            {"AIRDARK", ColourText(c.airDark)},
            {"SEA", ColourText(c.sea)},
            {"SEADARK", ColourText(c.seaDark)},
            {"MARK", ColourText(c.mark)}};
}

// The template with its $WORDS filled in; false with "file:line: message" for an unknown word.
bool FillIn(const std::string& source, const std::string& text, const std::map<std::string, std::string>& words,
            std::string* out, std::string* error) {
    // One pass over the template: plain characters are copied and each word is replaced by its
    // value. The inserted value is not scanned again, so a value cannot bring in further words. On
    // an error the output holds the part filled in so far and must not be used.
    out->clear();
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (c != '$') {
            out->push_back(c);
            continue;
        }
        // A word is the longest run of capital letters after the dollar sign. "$PAINTDARK" is
        // therefore looked up whole and not as PAINT followed by DARK, while "$N.tga" stops at the
        // dot and gives "03.tga" for nation 3. A capital written straight after a word becomes
        // part of it. The cast is needed because isupper is undefined for negative char values.
        std::size_t end = i + 1;
        while (end < text.size() && std::isupper(static_cast<unsigned char>(text[end]))) ++end;
        const std::string word = text.substr(i + 1, end - i - 1);
        const auto it = words.find(word);
        // A dollar sign with no capital after it gives an empty word, which is not in the map
        // either, so a template cannot contain a literal dollar sign.
        if (it == words.end()) {
            *error = source + ":" + std::to_string(line) + ": unknown word \"$" + word + "\"";
            return false;
        }
        out->append(it->second);
        // The loop's own ++i then lands on the first character after the word, which may be the
        // dollar sign of the next one.
        i = end - 1;
    }
    return true;
}

bool ReadText(const fs::path& path, std::string* text) {
    // Binary mode keeps the bytes as they are on every platform, with no line-end conversion.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// Makes the keys for comparing file names without regard to case: texture names in BuildShape,
// model paths in RecipeModels and RunUnitModels.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Through a temporary name beside the file, renamed into place.
bool WriteAtomically(const fs::path& path, const void* data, std::size_t size) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return false;
    // The temporary lies in the same folder as the target, so the rename stays within one file
    // system and does not have to copy.
    const fs::path temporary = path.string() + ".tmp";
    {
        // The stream lives in a block of its own so that it is closed, and its buffer written out,
        // before the rename below. Windows refuses to rename or remove a file that is still open,
        // which is also why the failure branch closes it before the remove.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size))) {
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) fs::remove(temporary, ec);
    return !ec;
}

// ---- The table ------------------------------------------------------------------------------------

struct UnitRow {
    // The -1 defaults mark fields not read yet. A row that ReadTable stores has had id, nation,
    // class and type checked against their ranges; only length may still be -1.
    int id = -1;
    int nation = -1;
    int unitClass = -1;
    int type = -1;
    float length = -1;  // dimz in metres, -1 when not given
    int row = 0;      // 1 for the table's first unit_fixed_data element
};

// Collects the attributes of each unit_fixed_data element in document order, at whatever depth it
// stands, and leaves the checking to ReadTable. Since bad rows are kept here too, a position in
// this list gives the row number for the messages.
class CUnitTableReader : public CXMLParser {
public:
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) override {
        if (name && std::strcmp(name, "unit_fixed_data") == 0) rows.push_back(attributes);
    }
    std::vector<CXMLAttributes> rows;
};

// A whole number, nothing else; false when absent or not one.
bool ReadWhole(const CXMLAttributes& attributes, const char* name, int* out) {
    const char* text = attributes.Lookup(name);
    if (!text || !*text) return false;
    // strtol sets errno on overflow but never clears it, hence the reset before the call. The end
    // test refuses trailing text such as "12a" or "7 ", though leading blanks pass because strtol
    // skips them. The limit of a million either way makes the narrowing to int lossless.
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0 || value < -1000000 || value > 1000000) return false;
    *out = static_cast<int>(value);
    return true;
}

// An enumeration as the game's loader reads it, by its name; a whole number is taken too.
bool ReadNamed(const CXMLAttributes& attributes, const char* name, std::int32_t (*byName)(const char*), int* out) {
    // The name is tried first, and a negative result means it was not recognised. The fallback can
    // deliver a negative number, for instance from "-3", so the callers still have to check the
    // range.
    const std::int32_t value = byName(attributes.Lookup(name));
    if (value >= 0) {
        *out = value;
        return true;
    }
    return ReadWhole(attributes, name, out);
}

// The rows that name a model, by id; bad rows are reported and left out, a later row of an id
// replaces an earlier one as in the game's own loader.
bool ReadTable(const fs::path& path, std::map<int, UnitRow>* rows, int* skipped) {
    std::string text;
    if (!ReadText(path, &text)) {
        std::fprintf(stderr, "%s: cannot read the unit table\n", path.string().c_str());
        return false;
    }
    CUnitTableReader reader;
    if (!reader.ParseBuffer(text.data(), text.size(), path.string().c_str(), 0)) {
        std::fprintf(stderr, "%s: not a readable XML table\n", path.string().c_str());
        return false;
    }
    // Each element is checked alone: a bad one is reported, counted and left out, and the table as
    // a whole still succeeds. The count is added to whatever the caller passed in, so it must
    // start at zero.
    for (std::size_t i = 0; i < reader.rows.size(); ++i) {
        const CXMLAttributes& a = reader.rows[i];
        UnitRow row;
        row.row = static_cast<int>(i) + 1;
        std::string problem;
        // The tests form one chain that stops at the first failure, so a row reports a single
        // problem. The order matters for the last two: the type is checked by asking UnitShapeName
        // for a shape, which needs a valid class. The length passed there is -1 because it chooses
        // between tank shapes but never decides whether a type exists.
        if (!ReadWhole(a, "idunit", &row.id) || row.id < 0 || row.id >= kUnitIdCount) {
            problem = "idunit is not a unit id 0..999";
        } else if (!ReadNamed(a, "idnacion", fixeddata::NationByName, &row.nation) || row.nation < 0 || row.nation >= kNationCount) {
            problem = "idnacion is not a nation 0..7";
        } else if (!ReadNamed(a, "idclase", fixeddata::UnitClassByName, &row.unitClass) || row.unitClass < 0 || row.unitClass > 4) {
            problem = "idclase is not a unit class 0..4";
        } else if (!ReadNamed(a, "idtipo", fixeddata::UnitTypeByName, &row.type) || !UnitShapeName(row.unitClass, row.type, -1)) {
            problem = "idtipo is not a unit type of class " + std::to_string(row.unitClass);
        }
        if (a.Has("dimz")) {
            const char* text = a.Lookup("dimz");
            char* end = nullptr;
            const float value = std::strtof(text, &end);
            // A length that is malformed, negative, infinite or not a number counts as not given
            // and does not cost the row its place. "6.8m" becomes -1, for example, and a tank then
            // gets the medium shape. The test against the start of the text catches an empty
            // value, where the end pointer already stands on the terminator.
            row.length = end != text && *end == '\0' && std::isfinite(value) && value >= 0 ? value : -1.0f;
        }
        if (!problem.empty()) {
            const char* id = a.Lookup("idunit");
            std::fprintf(stderr, "%s: row %d (idunit %s): %s; the row is skipped\n", path.string().c_str(), row.row,
                         id ? id : "missing", problem.c_str());
            ++*skipped;
            continue;
        }
        if (rows->count(row.id))
            std::fprintf(stderr, "%s: row %d: idunit %d is given again; the later row is taken\n",
                         path.string().c_str(), row.row, row.id);
        (*rows)[row.id] = row;
    }
    return true;
}

// ---- The shapes -----------------------------------------------------------------------------------

bool IsFigure(const std::string& shape) {
    // These are the names UnitShapeName gives for class 0, and the two must be kept in step. A
    // shape listed here is put on the skeleton of Soldier.txt by BuildShape; any other is built
    // from its own recipe alone.
    return shape == "Rifleman" || shape == "MachineGunner" || shape == "AntiTankGunner" || shape == "Mortarman" ||
           shape == "Officer" || shape == "Spy";
}

// What one run gathers while BuildShape goes through the shapes. Templates and the figure are
// cached so that each file is read once for all nations, and the textures pile up here until every
// model is made.
struct Context {
    fs::path recipes;
    fs::path shapes;
    // The text is kept with its words unfilled, because each nation fills in the same template
    // afresh.
    std::map<std::string, std::string> templates;  // shape name -> text
    bool figureRead = false;
    Recipe figure;
    // Lower-cased texture name -> (shown name, bytes, the shape that made it first).
    std::map<std::string, std::tuple<std::string, std::vector<std::uint8_t>, std::string>> textures;
};

// Returns false so that a failing function can report and leave in one statement.
bool Problem(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return false;
}

// Loads the figure on first use, so a table without infantry models never needs Soldier.txt. The
// flag is set only after every check has passed. The figure must have a skeleton because
// DressFigure hangs the templates' shapes on its bones.
bool ReadFigure(Context* ctx) {
    if (ctx->figureRead) return true;
    const fs::path path = ctx->recipes / "Soldier.txt";
    std::string text, error;
    if (!ReadText(path, &text)) return Problem(path.string() + ": cannot read the infantry figure");
    if (!ParseRecipe(path.string(), text, &ctx->figure, &error)) return Problem(error);
    if (ctx->figure.skeleton.empty()) return Problem(path.string() + ": the infantry figure is not a skeleton");
    ctx->figureRead = true;
    return true;
}

// The soldier figure dressed by a template: its textures and materials, and its shapes on the
// bones it names.
bool DressFigure(const Context& ctx, const Recipe& dress, Recipe* out) {
    *out = ctx.figure;
    // The source and model path come from the template, so that later messages and the built model
    // refer to it and not to Soldier.txt. The clips are dropped because these models carry none of
    // their own.
    out->source = dress.source;
    out->modelPath = dress.modelPath;
    out->clips.clear();
    out->textures = dress.textures;
    out->materials = dress.materials;
    for (const Node& node : dress.nodes) {
        // A template node is only a reference to a bone by name. Its primitives are taken and
        // anything else it gives, apart from the line number for the message, is ignored; the bone
        // keeps the place it has in the figure.
        auto bone = std::find_if(out->nodes.begin(), out->nodes.end(), [&](const Node& n) { return n.name == node.name; });
        if (bone == out->nodes.end())
            return Problem(dress.source + ":" + std::to_string(node.line) + ": \"" + node.name +
                           "\" is not a bone of the infantry figure");
        // This replaces the bone's shapes and does not add to them, so a template that names a
        // bone must give all the shapes wanted on it. Bones the template does not name keep the
        // figure's own.
        bone->primitives = node.primitives;
    }
    // The template's materials have replaced the figure's, yet bones it did not name still carry
    // shapes that refer to materials by the figure's names. Each of those names must therefore be
    // given by the template too, or the build stops here.
    std::set<std::string> materials;
    for (const Material& m : out->materials) materials.insert(m.name);
    for (const Node& node : out->nodes)
        for (const Primitive& shape : node.primitives)
            if (!materials.count(shape.material))
                return Problem(dress.source + ": the figure's material \"" + shape.material + "\" is not given");
    return true;
}

// The two levels of one shape in one nation's colours; its textures are added to ctx.
bool BuildShape(Context* ctx, const std::string& shape, int nation, std::vector<std::string>* levels) {
    auto known = ctx->templates.find(shape);
    if (known == ctx->templates.end()) {
        std::string text;
        if (!ReadText(ctx->shapes / (shape + ".txt"), &text))
            return Problem((ctx->shapes / (shape + ".txt")).string() + ": cannot read the unit shape");
        known = ctx->templates.emplace(shape, std::move(text)).first;
    }
    const std::string source = (ctx->shapes / (shape + ".txt")).string();
    std::string text, error;
    if (!FillIn(source, known->second, NationWords(nation), &text, &error)) return Problem(error);
    Recipe recipe;
    if (!ParseRecipe(source, text, &recipe, &error)) return Problem(error);

    for (const Texture& texture : recipe.textures) {
        // A texture may be named by several shapes as long as each makes the same bytes, and is
        // then stored once. Different bytes under one name would make the result depend on the
        // order of the units, so that is an error. Names differing only in case count as the same.
        // The bytes are copied into the map, not moved, because the comparison after it still
        // needs them.
        std::vector<std::uint8_t> bytes = TextureFile(texture);
        auto [it, added] = ctx->textures.emplace(Lower(texture.name), std::make_tuple(texture.name, bytes, shape));
        if (!added && std::get<1>(it->second) != bytes)
            return Problem(source + ":" + std::to_string(texture.line) + ": the texture " + texture.name +
                           " is made differently by " + std::get<2>(it->second));
    }

    levels->clear();
    if (IsFigure(shape)) {
        if (!ReadFigure(ctx)) return false;
        Recipe full;
        if (!DressFigure(*ctx, recipe, &full)) return false;
        // The lighter level keeps every bone, so that the figure's animations fit it too.
        Recipe light = full;
        for (Node& node : light.nodes) node = LowerDetailNode(node, 2);
        std::vector<std::string> files;
        // The figure's two levels are built as two separate recipes, and the first file of each is
        // taken: the full one first, then the light one. RunUnitModels relies on that order when
        // it adds the "b" suffix.
        if (!BuildRecipeFiles(full, &files)) return false;
        levels->push_back(files.at(0));
        if (!BuildRecipeFiles(light, &files)) return false;
        levels->push_back(files.at(0));
        return true;
    }
    if (!recipe.skeleton.empty()) return Problem(source + ": only the infantry shapes are figures");
    // Overrides whatever the template asks for, so that there is the model and one lighter level
    // beside it. The resize then holds the list to exactly two entries, which RunUnitModels
    // indexes without looking at the size.
    recipe.detailLevels = 1;
    if (!BuildRecipeFiles(recipe, levels)) return false;
    levels->resize(2);
    return true;
}

// The model paths (lower case) the recipes of the folder make, so that their ids are left to them.
std::set<std::string> RecipeModels(const fs::path& folder) {
    // The search does not go down into subfolders, so the templates in Units, whose words are not
    // filled in, are not taken for recipes. A folder that cannot be listed gives an empty set.
    std::set<std::string> made;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt" && entry.path().filename() != "README.txt")
            files.push_back(entry.path());
    for (const fs::path& file : files) {
        std::string text, error;
        Recipe recipe;
        // A file that cannot be read or parsed claims no model and is passed over without a
        // message, so an id it was meant for is drawn from the unit shapes.
        if (!ReadText(file, &text) || !ParseRecipe(file.string(), text, &recipe, &error)) continue;
        made.insert(Lower(recipe.modelPath));
    }
    return made;
}

std::string ModelName(int id, const char* level) {
    char name[32];
    // Id 42 gives "unit0042.e3d" for the empty level and "unit0042b.e3d" for "b".
    std::snprintf(name, sizeof name, "unit%04d%s.e3d", id, level);
    return name;
}

// ---- The infantry's figures -----------------------------------------------------------------------

constexpr int kTypeGeneral = 11;
// This one is a unit id, while the constant after it is an index within a category.
constexpr int kGeneralWithoutFigure = 951;
constexpr int kGeneralFigureIndex = 20;

// The (category, index) the campaign files a unit id's figures under: the nation's own below 700,
// then the generic, special, leader and hero ranges.
std::pair<int, int> FigureCategory(int id, int nation) {
    // The ranges are tested from the top down, so each test needs only its lower bound. Id 975
    // gives category 9, index 25, and id 215 of nation 2 gives category 2, index 15. An id below
    // its nation's hundred gives a negative index, which FiguresOfRows drops.
    if (id >= 980) return {11, id - 980};
    if (id >= 950) return {9, id - 950};
    if (id >= 900) return {10, id - 900};
    if (id >= 750) return {8, id - 750};
    if (id >= 700) return {7, id - 700};
    return {nation, id - 100 * nation};
}

// Every figure an infantry row asks for, with the nation whose colours it wears. Machine-gun,
// anti-tank and mortar teams wear the head gear of their nation's first id; spies and agents wear
// none; a general (but one) holds binoculars.
std::map<std::pair<int, int>, int> FiguresOfRows(const std::map<int, UnitRow>& rows) {
    // Keyed by (category, index), so rows that share a figure ask for it once. emplace keeps the
    // first entry, and as the rows come in ascending id, the lowest id decides the colours.
    std::map<std::pair<int, int>, int> figures;
    for (const auto& [id, row] : rows) {
        if (row.unitClass != 0 || row.type == 38 || row.type == 39 || row.nation < 0) continue;
        const int colours = std::min(row.nation, kNationCount - 1);
        // Types 12 to 14 are the teams. Id 113 of nation 1 with type 13 looks up id 100, so its
        // gear is category 1, index 0. A general with id 111 and type 11 starts from index 11,
        // which the step below turns into 0, and his binoculars are category 1, index 20.
        const int head = row.type >= 12 && row.type <= 14 ? 100 * row.nation : id;
        std::pair<int, int> gear = FigureCategory(head, row.nation);
        // The battle takes item 0 for the models from 10 on of a category: the items above are
        // the carried objects (weapons, grenade, shell), not head gear.
        if (gear.first != 9 && gear.second >= 10) gear.second = 0;
        // The bounds are those of the two and three digits in the file name objextinf%02d%03d.
        // Figures outside them are left out without a message.
        if (gear.first >= 0 && gear.first <= 99 && gear.second >= 0 && gear.second <= 999) figures.emplace(gear, colours);
        if (row.type == kTypeGeneral && id != kGeneralWithoutFigure) {
            const std::pair<int, int> hand{FigureCategory(id, row.nation).first, kGeneralFigureIndex};
            if (hand.first >= 0 && hand.first <= 99) figures.emplace(hand, colours);
        }
    }
    return figures;
}

// A figure as a recipe: a steel helmet with a band of the nation's mark colour, seen from the head
// bone (y up the neck); a general's figure is a pair of binoculars at the hand.
std::string FigureRecipe(int category, int index, int nation) {
    const NationColours& c = kNations[nation];
    char file[64], texture[32];
    std::snprintf(file, sizeof file, "objextinf%02d%03d.e3d", category, index);
    std::snprintf(texture, sizeof texture, "ObjExtInf%02d.tga", nation);
    // The index alone decides what is drawn, so index 20 is binoculars in any category.
    const bool general = index == kGeneralFigureIndex;
    // The texture is four plain colours in quarters, and each shape picks one by its uv box: 0.05
    // to 0.45 or 0.55 to 0.95 on each axis. The margin of 0.05 keeps neighbouring colours from
    // bleeding in at the borders. Indices above 9 take the ObjExtInf folder, which is also what
    // makes CarriedLowTextureFolder ask for a second copy.
    std::string text = std::string("model RTS\\Models\\ObjExtInf\\") + file + "\n" + "texturefolder " +
                       (index > 9 ? "RTS\\Textures\\ObjExtInf" : "RTS\\Textures\\Units") + "\n" + "texture " + texture +
                       " quarters " + ColourText(c.helmet) + " " + ColourText(c.mark) + " " + ColourText(c.uniform) +
                       " 30,30,30\n" + "material gear " + texture + "\n" + "node Figure\n";
    if (general) {
        // The quarter turn about x lays the upright cylinders along z, the way the hand points.
        // With centres at 0.035 either side and a radius of 0.025 the tubes stand 0.02 apart, and
        // the box, 0.05 wide, reaches into both and joins them.
        text += "cylinder material=gear radius=0.025 height=0.09 at=-0.035,0,0.02 euler=90,0,0 sides=10 uv=0.55,0.55,0.95,0.95\n"
                "cylinder material=gear radius=0.025 height=0.09 at=0.035,0,0.02 euler=90,0,0 sides=10 uv=0.55,0.55,0.95,0.95\n"
                "box material=gear size=0.05,0.02,0.03 at=0,0,0.02 uv=0.05,0.55,0.45,0.95\n";
    } else {
        // The band's radius of 0.155 is a little more than the dome's 0.15, so it stands clear of
        // the surface and does not flicker against it. The rim, at 0.17, is the widest part and
        // takes the dome's colour quarter.
        text += "dome material=gear radius=0.15 at=0,0.1,0 sides=14 rings=5 uv=0.05,0.05,0.45,0.45\n"
                "cylinder material=gear radius=0.155 height=0.03 at=0,0.11,0 sides=14 uv=0.55,0.05,0.95,0.45\n"
                "cylinder material=gear radius=0.17 height=0.015 at=0,0.095,0 sides=14 uv=0.05,0.05,0.45,0.45\n";
    }
    return text;
}

// Writes the figures under root; false (said on stderr) when one cannot be made.
bool WriteFigures(const std::map<std::pair<int, int>, int>& figures, const fs::path& root) {
    for (const auto& [figure, nation] : figures) {
        const std::string source = "infantry figure " + std::to_string(figure.first) + "/" + std::to_string(figure.second);
        Recipe recipe;
        std::string error;
        // The generated text goes through the same parser as the recipe files, so a mistake in
        // FigureRecipe shows up as a parse error naming the figure.
        if (!ParseRecipe(source, FigureRecipe(figure.first, figure.second, nation), &recipe, &error)) return Problem(error);
        std::vector<std::string> levels;
        if (!BuildRecipeFiles(recipe, &levels) || levels.empty()) return Problem(source + ": cannot be made");
        // Recipes write folders with backslashes, which are not separators outside Windows. They
        // are turned into slashes before the path is joined to the root.
        std::string folder = recipe.textureFolder;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        const fs::path lowFolder = CarriedLowTextureFolder(recipe, root);
        // Figures of one nation share a texture name, and its colours depend on the nation alone,
        // so writing it again for the next figure puts the same content in place.
        for (const Texture& texture : recipe.textures) {
            const std::vector<std::uint8_t> bytes = TextureFile(texture);
            if (!WriteAtomically(root / folder / texture.name, bytes.data(), bytes.size()) ||
                (!lowFolder.empty() && !WriteAtomically(lowFolder / texture.name, bytes.data(), bytes.size())))
                return Problem(std::string(kProgram) + ": cannot write " + texture.name);
        }
        std::string model = recipe.modelPath;
        std::replace(model.begin(), model.end(), '\\', '/');
        // A figure's recipe asks for no lower levels, so the first file is the whole result.
        if (!WriteAtomically(root / model, levels[0].data(), levels[0].size()))
            return Problem(std::string(kProgram) + ": cannot write " + model);
    }
    return true;
}

// The carried objects every soldier of a category may hold at his hand bone ("Bip01 Prop1", the
// muzzle along +z): the weapons by the item the battle loads for the first weapon type, the
// grenade and the mortar shell; each with two lower levels "b" and "c".
struct CarriedItem {
    // Becomes the three digits at the end of the file name. The items start at 10 to leave 0 to 9
    // to the head gear, and 20 is not used here because FiguresOfRows gives it to the binoculars.
    int index;
    // Recipe lines that CarriedItemRecipe appends right after its node line. Each must end in a
    // newline and use the material "arms", the one declared there.
    const char* shapes;
};
const CarriedItem kCarriedItems[] = {
    {10,  // rifle: stock, barrel, bolt
     "box material=arms size=0.05,0.08,0.62 at=0,-0.01,0.05 uv=0.05,0.05,0.45,0.45\n"
     "cylinder material=arms radius=0.011 height=0.5 at=0,0.03,0.55 euler=90,0,0 sides=8 uv=0.55,0.05,0.95,0.45\n"
     "box material=arms size=0.03,0.02,0.04 at=0.03,0.04,0.1 uv=0.55,0.05,0.95,0.45 fine\n"},
    {11,  // sub-machine gun: short body, long magazine
     "box material=arms size=0.045,0.07,0.42 at=0,0,0.05 uv=0.55,0.05,0.95,0.45\n"
     "box material=arms size=0.02,0.18,0.035 at=0,-0.12,0.15 uv=0.55,0.05,0.95,0.45\n"
     "cylinder material=arms radius=0.014 height=0.2 at=0,0.01,0.35 euler=90,0,0 sides=8 uv=0.55,0.05,0.95,0.45\n"},
    {12,  // sniper rifle: the rifle with a telescope
     "box material=arms size=0.05,0.08,0.64 at=0,-0.01,0.05 uv=0.05,0.05,0.45,0.45\n"
     "cylinder material=arms radius=0.011 height=0.56 at=0,0.03,0.58 euler=90,0,0 sides=8 uv=0.55,0.05,0.95,0.45\n"
     "cylinder material=arms radius=0.018 height=0.26 at=0,0.09,0.15 euler=90,0,0 sides=10 uv=0.55,0.05,0.95,0.45\n"},
    {13,  // machine gun: receiver, barrel jacket, box magazine, bipod
     "box material=arms size=0.07,0.1,0.5 at=0,0,0.05 uv=0.55,0.05,0.95,0.45\n"
     "cylinder material=arms radius=0.025 height=0.55 at=0,0.02,0.55 euler=90,0,0 sides=10 uv=0.55,0.05,0.95,0.45\n"
     "box material=arms size=0.1,0.1,0.12 at=0.08,-0.02,0.05 uv=0.05,0.55,0.45,0.95\n"
     "cylinder material=arms radius=0.008 height=0.3 at=-0.05,-0.12,0.75 euler=0,0,20 sides=6 uv=0.55,0.05,0.95,0.45 fine\n"
     "cylinder material=arms radius=0.008 height=0.3 at=0.05,-0.12,0.75 euler=0,0,-20 sides=6 uv=0.55,0.05,0.95,0.45 fine\n"},
    {14,  // anti-tank launcher: a tube on the shoulder
     "cylinder material=arms radius=0.045 height=1.3 at=0,0.05,0.25 euler=90,0,0 sides=12 uv=0.05,0.55,0.45,0.95\n"
     "box material=arms size=0.03,0.12,0.06 at=0,-0.05,0.1 uv=0.55,0.05,0.95,0.45\n"},
    {15,  // mortar tube with its base plate and legs
     "cylinder material=arms radius=0.04 height=0.75 at=0,0.3,0 sides=12 uv=0.05,0.55,0.45,0.95\n"
     "box material=arms size=0.3,0.03,0.3 at=0,-0.06,0 uv=0.55,0.05,0.95,0.45\n"
     "cylinder material=arms radius=0.01 height=0.5 at=0,0.15,0.18 euler=35,0,0 sides=6 uv=0.55,0.05,0.95,0.45 fine\n"},
    {22,  // stick grenade
     "cylinder material=arms radius=0.014 height=0.26 at=0,0,0 sides=8 uv=0.05,0.05,0.45,0.45\n"
     "cylinder material=arms radius=0.035 height=0.1 at=0,0.16,0 sides=10 uv=0.05,0.55,0.45,0.95\n"},
    {23,  // mortar shell
     "cylinder material=arms radius=0.03 height=0.2 at=0,0,0 sides=10 uv=0.05,0.55,0.45,0.95\n"
     "cone material=arms radius=0.03 height=0.08 at=0,0.14,0 sides=10 uv=0.05,0.55,0.45,0.95\n"
     "cylinder material=arms radius=0.018 height=0.08 at=0,-0.14,0 sides=8 uv=0.55,0.05,0.95,0.45\n"},
};

// "detail 2" asks for the two lower levels. The texture is named by nation only, so all items of a
// nation share it, and "Arms" in the name keeps it apart from the ObjExtInf%02d.tga of the
// figures, which can lie in the same folder.
std::string CarriedItemRecipe(int category, const CarriedItem& item, int nation) {
    const NationColours& c = kNations[nation];
    char file[64], texture[32];
    std::snprintf(file, sizeof file, "objextinf%02d%03d.e3d", category, item.index);
    std::snprintf(texture, sizeof texture, "ObjExtInfArms%02d.tga", nation);
    return std::string("model RTS\\Models\\ObjExtInf\\") + file + "\ndetail 2\ntexturefolder RTS\\Textures\\ObjExtInf\n" +
           "texture " + texture + " quarters 116,78,44 58,60,64 " + ColourText(c.paint) + " " + ColourText(c.paintDark) +
           "\nmaterial arms " + texture + "\nnode Item\n" + item.shapes;
}

}  // namespace

fs::path CarriedLowTextureFolder(const Recipe& recipe, const fs::path& root) {
    std::string folder = recipe.textureFolder, model = recipe.modelPath;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::replace(model.begin(), model.end(), '\\', '/');
    // Both the texture folder and the model's folder must match, letter case included; rfind from
    // position 0 is a test for a prefix. Otherwise the result is an empty path, which WriteFigures
    // takes to mean that no second copy is wanted. A helmet of index 0 keeps its texture in
    // RTS/Textures/Units and so gets none.
    if (folder != "RTS/Textures/ObjExtInf" || model.rfind("RTS/Models/ObjExtInf/", 0) != 0) return {};
    return root / "RTS/Textures/ObjExtInf_Low";
}

std::vector<std::pair<std::string, std::string>> CarriedObjectRecipes() {
    std::vector<std::pair<std::string, std::string>> recipes;
    // Categories 0 to 11 are those FigureCategory can give for a valid row. From 8 on they have no
    // nation of their own, so they wear the generic colours of nation 7. Each pair holds a source
    // name for messages, then the recipe text.
    for (int category = 0; category < 12; ++category) {
        const int nation = std::min(category, kNationCount - 1);
        for (const CarriedItem& item : kCarriedItems)
            recipes.emplace_back("carried object " + std::to_string(category) + "/" + std::to_string(item.index),
                                 CarriedItemRecipe(category, item, nation));
    }
    return recipes;
}

// Null means that the class has no such type, and ReadTable uses exactly that to refuse a row. A
// type added here is thereby accepted in the table, and its shape then needs a template in the
// Units folder.
const char* UnitShapeName(int unitClass, int unitType, float length) {
    switch (unitClass) {
        case 0:
            // The special infantry types are tested before the general range, which would
            // otherwise turn types 11 to 14 into riflemen.
            if (unitType == 12) return "MachineGunner";
            if (unitType == 13) return "AntiTankGunner";
            if (unitType == 14) return "Mortarman";
            if (unitType == 11 || unitType == 39) return "Officer";
            if (unitType == 38) return "Spy";
            if ((unitType >= 0 && unitType <= 15) || unitType == 38 || unitType == 39) return "Rifleman";
            return nullptr;
        case 1:
            switch (unitType) {
                case 16: return "QuadFlak";
                case 18: return "AntiTankGun";
                case 20: return "FieldGun";
                case 17: return "FlakCarrier";
                case 19: case 21: return "SelfPropelledGun";
                case 22: return "Jeep";
                case 24: return "AmphibiousTruck";
                case 23:
                    // A tank over 6.8 m long is a heavy one, one under 5 m a light one.
                    if (length >= 6.8f) return "HeavyTank";
                    // The test for zero keeps a length of -1, meaning not given, from passing as a
                    // very short tank. So 4.9 gives ArmouredCar, while 5.4 and -1 both give
                    // MediumTank.
                    if (length >= 0 && length < 5.0f) return "ArmouredCar";
                    return "MediumTank";
                case 25: case 26: return "Truck";
                default: return nullptr;
            }
        case 2:
            switch (unitType) {
                case 27: return "Fighter";
                case 28: return "Bomber";
                case 29: return "LevelBomber";  // four engines: told from the twin-engine kind at a glance
                case 30: return "ReconPlane";
                case 31: return "TransportPlane";
                default: return nullptr;
            }
        case 3:
            switch (unitType) {
                case 40: return "FlyingBomb";
                case 41: return "Rocket";
                case 42: return "Bomb";
                default: return nullptr;
            }
        case 4:
            switch (unitType) {
                case 32: return "Battleship";
                case 33: return "Cruiser";
                case 34: return "Carrier";
                case 35: return "Destroyer";
                case 36: return "Submarine";
                case 37: return "Troopship";
                default: return nullptr;
            }
        default:
            return nullptr;
    }
}

int RunUnitModels(int argc, char** argv, bool force) {
    std::vector<std::string> args;
    if (const int code = toolcli::CollectPlainArguments(argc, argv, 2, kProgram, kUsage, &args); code != toolcli::kGoOn)
        return code;
    if (args.size() < 3)
        return toolcli::BadUsage(kProgram, "--units takes an output folder, a recipe folder and a table", kUsage);
    const fs::path output = args[0];
    Context ctx;
    ctx.recipes = args[1];
    ctx.shapes = ctx.recipes / "Units";

    // The first table that exists: the generated one, else the hand-written one.
    fs::path table;
    std::error_code ec;
    // The loop ends with the first path that is a regular file. If that table then proves
    // unreadable the run fails, and the later ones are not tried.
    for (std::size_t i = 2; i < args.size() && table.empty(); ++i)
        if (fs::is_regular_file(args[i], ec)) table = args[i];
    if (table.empty()) {
        std::fprintf(stderr, "%s: none of the unit tables exists\n", kProgram);
        return toolcli::kExitFailed;
    }
    std::map<int, UnitRow> rows;
    int skipped = 0;
    if (!ReadTable(table, &rows, &skipped)) return toolcli::kExitFailed;

    // Which (shape, nation) each id is drawn with. The campaign draws the machine gun, anti-tank and
    // mortar teams with the model of their id less 10, 11 and 12: a free number there gets the
    // team's model too.
    const std::set<std::string> recipeModels = RecipeModels(ctx.recipes);
    // A recipe that makes either level claims the id as a whole, so that one unit does not end up
    // with its two levels from different sources.
    auto madeByRecipe = [&](int id) {
        return recipeModels.count(Lower(std::string(kModelFolder) + "/" + ModelName(id, ""))) > 0 ||
               recipeModels.count(Lower(std::string(kModelFolder) + "/" + ModelName(id, "b"))) > 0;
    };
    std::map<int, std::pair<std::string, int>> drawn;
    for (const auto& [id, row] : rows) {
        if (madeByRecipe(id)) {
            std::printf("%s: unit %d keeps the model its own recipe makes\n", kProgram, id);
            continue;
        }
        // UnitShapeName cannot return null here, which a std::string could not be built from:
        // ReadTable kept only rows whose class and type have a shape, and the length does not
        // change that.
        drawn[id] = {UnitShapeName(row.unitClass, row.type, row.length), row.nation};
    }
    // A second pass, so that the ids with rows of their own are all known before free numbers are
    // handed out.
    for (const auto& [id, row] : rows) {
        if (row.unitClass != 0 || row.type < 12 || row.type > 14) continue;
        // Type 12 takes off 10, type 13 takes off 11 and type 14 takes off 12. Ids 112, 113 and
        // 114 with those types all lead to 102, and the test for an id already drawn then lets the
        // first of them, 112, have it.
        const int model = id - (row.type - 2);
        if (model < 0 || rows.count(model) || drawn.count(model) || madeByRecipe(model)) continue;
        drawn[model] = {UnitShapeName(row.unitClass, row.type, row.length), row.nation};
    }

    // Every model is made before anything is written.
    std::map<std::pair<std::string, int>, std::vector<std::string>> models;
    for (const auto& [id, key] : drawn) {
        if (models.count(key)) continue;
        std::vector<std::string> levels;
        // One bad shape ends the run here, while the output folder is still untouched.
        if (!BuildShape(&ctx, key.first, key.second, &levels)) return toolcli::kExitFailed;
        models.emplace(key, std::move(levels));
    }

    toolcli::COutputFolder folder(kProgram, output, force);
    if (!folder.Begin()) return toolcli::kExitFailed;
    // Everything below is written under the stage folder. Each failure returns before the Commit
    // at the end, so Commit is reached only when every file has been written.
    const fs::path stage = folder.Stage();
    std::uintmax_t written = 0;
    for (const auto& [key, texture] : ctx.textures) {
        const auto& [name, bytes, shape] = texture;
        if (!WriteAtomically(stage / kTextureFolder / name, bytes.data(), bytes.size())) {
            Problem(std::string(kProgram) + ": cannot write " + (output / kTextureFolder / name).string());
            return toolcli::kExitFailed;
        }
        written += bytes.size();
    }
    for (const auto& [id, key] : drawn) {
        // The loop above built every key that occurs in drawn, so the lookup finds it.
        const std::vector<std::string>& levels = models.at(key);
        const char* suffixes[2] = {"", "b"};
        for (int level = 0; level < 2; ++level) {
            const fs::path path = stage / kModelFolder / ModelName(id, suffixes[level]);
            const std::string& bytes = levels[static_cast<std::size_t>(level)];
            if (!WriteAtomically(path, bytes.data(), bytes.size())) {
                Problem(std::string(kProgram) + ": cannot write " + path.string());
                return toolcli::kExitFailed;
            }
            written += bytes.size();
        }
    }
    // Taken from all the rows, not from drawn, so a soldier whose model comes from its own recipe
    // still gets his head gear.
    const std::map<std::pair<int, int>, int> figures = FiguresOfRows(rows);
    if (!WriteFigures(figures, stage)) return toolcli::kExitFailed;
    std::printf("%s: %zu unit models of %zu shapes and %zu textures, %zu infantry figures from %s (%d rows skipped), %ju bytes\n",
                kProgram, drawn.size(), models.size(), ctx.textures.size(), figures.size(), table.string().c_str(), skipped,
                written);
    return folder.Commit() ? toolcli::kExitOk : toolcli::kExitFailed;
}

}  // namespace modelgen
