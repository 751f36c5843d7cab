/*
 * Turns tree recipe text into checked T_TreeRecipe values, one per file, and checks a folder of
 * them against each other. ReadRecipe cuts a line into a keyword, bare words and name=value pairs,
 * and a branch per keyword hands these to the parsing helpers; checks that need the whole file
 * wait until the last line is read. ReadRecipes collects the paths, sorts them, runs ReadRecipe on
 * each and compares species and model numbers within an environment. Both stop at the first error
 * and leave its message in why.
 */
#include "tools/TreeGen/Recipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace treegen {

namespace {

// The position in this list is the environment number that T_TreeRecipe::environment holds and
// that indexes the per-environment tables in ReadRecipes, so reordering the names renumbers the
// environments.
constexpr std::array<const char*, kEnvironmentCount> kEnvironments = {"Humid", "Desert", "Jungle", "Mediterranean",
                                                                     "Snowy"};

// The whole text has to be consumed, so "12m" fails where strtod alone would give 12. Infinities
// and NaN parse but are refused, which lets the range checks in ReadRecipe use plain comparisons.
// On failure *value keeps what it had.
bool ParseFloat(const std::string& text, float* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    *value = static_cast<float>(v);
    return true;
}

// Both bounds are inclusive. Base 10 is fixed, so "0x5A" stops at the x and fails, and "90.5"
// stops at the point. On failure *value is untouched.
bool ParseInt(const std::string& text, long low, long high, long* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || v < low || v > high) return false;
    *value = v;
    return true;
}

// Three whole numbers 0..255 separated by commas and no spaces, since the line was already split
// at white space: "51,102,255" becomes 0.2, 0.4, 1.0. The colour is written only once all three
// have parsed.
bool ParseColour(const std::string& text, T_Rgb* colour) {
    long c[3];
    std::stringstream in(text);
    std::string part;
    for (int i = 0; i < 3; ++i) {
        if (!std::getline(in, part, ',') || !ParseInt(part, 0, 255, &c[i])) return false;
    }
    // A fourth component, as in "51,102,255,9", is refused rather than dropped.
    if (std::getline(in, part, ',')) return false;
    *colour = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
    return true;
}

// A recipe line split up before its keyword is looked at; the branch for the keyword decides which
// of the two lists it takes.
struct T_Line {
    std::string keyword;
    std::vector<std::string> words;                  // plain words after the keyword
    std::vector<std::pair<std::string, std::string>> pairs;  // name=value
};

}  // namespace

// The index is tested before the array is read, and the result is never null, so it can go
// straight into a message. It points to static text that the caller must not free.
const char* EnvironmentName(int environment) {
    return environment >= 0 && environment < kEnvironmentCount ? kEnvironments[environment] : "";
}

// The match is exact, including case: "desert" is not "Desert" and gives -1.
int EnvironmentIndex(const std::string& name) {
    for (int i = 0; i < kEnvironmentCount; ++i)
        if (name == kEnvironments[i]) return i;
    return -1;
}

bool ReadRecipe(const std::filesystem::path& file, T_TreeRecipe* recipe, std::string* why) {
    // Binary mode leaves the carriage return of a CRLF file at the end of each line; the stream
    // extraction below skips it as white space.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *why = file.string() + ": cannot be read";
        return false;
    }
    // Everything is read into this local recipe and moved out at the very end, so a failure
    // halfway leaves the caller's recipe as it was. Keywords that never appear keep the defaults
    // of T_TreeRecipe.
    T_TreeRecipe r;
    r.file = file.string();
    bool haveEnvironment = false, haveSpecies = false;
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        // Counted before blank lines are skipped, so messages give the number an editor shows.
        ++lineNumber;
        const std::string where = r.file + ":" + std::to_string(lineNumber) + ": ";
        // The comment is cut off before the line is split, so "models 90 91 # old" yields just two
        // numbers.
        if (const std::size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        std::stringstream words(text);
        T_Line line;
        if (!(words >> line.keyword)) continue;
        for (std::string w; words >> w;) {
            // The split is at the first "=": "size=0.1" gives "size" and "0.1". With nothing after
            // the sign the value is empty, which the number parsers refuse. Spaces around "="
            // would break the pair into separate words.
            const std::size_t eq = w.find('=');
            if (eq == std::string::npos) {
                line.words.push_back(w);
            } else {
                line.pairs.emplace_back(w.substr(0, eq), w.substr(eq + 1));
            }
        }
        // Returns false so that a caller can report and leave in one statement.
        auto fail = [&](const std::string& message) {
            *why = where + message;
            return false;
        };
        // name=value pairs into floats, each known name once.
        auto floats = [&](const std::map<std::string, float*>& known) {
            // Starts afresh on every call, so a name may return on a later line with the same
            // keyword, and the later value then wins.
            std::set<std::string> seen;
            for (const auto& [name, value] : line.pairs) {
                const auto it = known.find(name);
                if (it == known.end()) return fail("\"" + line.keyword + "\" has no value \"" + name + "\"");
                if (!seen.insert(name).second) return fail("\"" + name + "\" given twice");
                // Writes straight into the field that the map points to. Fields whose names are
                // not on the line keep their value.
                if (!ParseFloat(value, it->second)) return fail("\"" + name + "=" + value + "\" is not a number");
            }
            if (!line.words.empty()) return fail("unexpected \"" + line.words[0] + "\" (values are name=value)");
            return true;
        };
        const std::string& k = line.keyword;
        if (k == "environment") {
            if (line.words.size() != 1 || !line.pairs.empty()) return fail("environment takes one name");
            r.environment = EnvironmentIndex(line.words[0]);
            if (r.environment < 0) return fail("unknown environment \"" + line.words[0] + "\"");
            haveEnvironment = true;
        } else if (k == "species") {
            if (line.words.size() != 1 || !line.pairs.empty()) return fail("species takes one word");
            r.species = line.words[0];
            // The cast matters: isalnum is undefined for negative values, which a plain char can
            // hold for non-ASCII bytes.
            for (char c : r.species)
                if (!std::isalnum(static_cast<unsigned char>(c))) return fail("species is letters and digits only");
            haveSpecies = true;
        } else if (k == "roles") {
            if (line.words.empty() || !line.pairs.empty()) return fail("roles takes wood, hedge and/or lone");
            // Roles add up, over the words of a line and over several lines; nothing switches one
            // off again.
            for (const std::string& w : line.words) {
                if (w == "wood") r.roles.wood = true;
                else if (w == "hedge") r.roles.hedge = true;
                else if (w == "lone") r.roles.lone = true;
                else return fail("unknown role \"" + w + "\"");
            }
        } else if (k == "models") {
            if (line.words.empty() || !line.pairs.empty()) return fail("models takes model numbers");
            // Numbers are appended, so a second "models" line extends the list. The same holds for
            // "heights", and the two are matched by position after the last line.
            for (const std::string& w : line.words) {
                long n;
                if (!ParseInt(w, kFirstModelNumber, kLastModelNumber, &n))
                    return fail("model number \"" + w + "\" is not within 90..140");
                r.models.push_back(static_cast<int>(n));
            }
        } else if (k == "heights") {
            if (line.words.empty() || !line.pairs.empty()) return fail("heights takes metres");
            for (const std::string& w : line.words) {
                float h;
                if (!ParseFloat(w, &h) || h < 1.0f || h > 60.0f) return fail("height \"" + w + "\" is not within 1..60");
                r.heights.push_back(h);
            }
        } else if (k == "seed") {
            long s;
            if (line.words.size() != 1 || !ParseInt(line.words[0], 0, 2147483647L, &s)) return fail("seed takes a number");
            r.seed = static_cast<std::uint32_t>(s);
        } else if (k == "weight") {
            if (line.words.size() != 1 || !ParseFloat(line.words[0], &r.weight) || r.weight <= 0.0f)
                return fail("weight takes a positive number");
        } else if (k == "trunk") {
            if (!floats({{"height", &r.trunkHeight}, {"radius", &r.trunkRadius}, {"taper", &r.trunkTaper},
                         {"lean", &r.trunkLean}, {"curve", &r.trunkCurve}}))
                return false;
        } else if (k == "branches1" || k == "branches2") {
            T_BranchLevel& b = k == "branches1" ? r.branches1 : r.branches2;
            // The count passes through a float because the pair reader fills floats only. It
            // starts from the present count, so a line that omits it changes nothing.
            float count = static_cast<float>(b.count);
            if (!floats({{"count", &count}, {"from", &b.from}, {"to", &b.to}, {"angle", &b.angle},
                         {"length", &b.length}, {"falloff", &b.falloff}, {"droop", &b.droop}, {"radius", &b.radius}}))
                return false;
            // Tested before the cast, which would otherwise turn 3.5 into 3 unnoticed.
            if (count < 0 || count > 40 || count != std::floor(count)) return fail("count is a whole number 0..40");
            b.count = static_cast<int>(count);
            // The three tests together bound both ends. They see defaults too: "from=0.95" alone
            // fails, because "to" is still 0.9.
            if (b.from < 0 || b.to > 1 || b.from > b.to) return fail("from and to lie within 0..1, from first");
            if (!(b.falloff >= 0 && b.falloff <= 1)) return fail("falloff lies within 0..1");
        } else if (k == "leaves") {
            float count = static_cast<float>(r.leafCount), rosette = static_cast<float>(r.rosette);
            std::string style;
            std::vector<std::pair<std::string, std::string>> rest;
            // Style and colours are not numbers, so they are taken out here and the remaining
            // pairs go to the float reader, which also rejects unknown names.
            for (auto& p : line.pairs) {
                if (p.first == "style") style = p.second;
                else if (p.first == "colour") { if (!ParseColour(p.second, &r.leafColour)) return fail("bad colour"); }
                else if (p.first == "light") { if (!ParseColour(p.second, &r.leafLight)) return fail("bad colour"); }
                else rest.push_back(p);
            }
            // The float reader looks at line.pairs, so the list has to be replaced before it is
            // called.
            line.pairs = rest;
            if (!floats({{"size", &r.leafSize}, {"count", &count}, {"spread", &r.leafSpread}, {"rosette", &rosette},
                         {"snow", &r.snow}}))
                return false;
            static const std::map<std::string, ELeafStyle> kStyles = {
                {"broad", ELeafStyle::Broad},   {"small", ELeafStyle::Small}, {"narrow", ELeafStyle::Narrow},
                {"needle", ELeafStyle::Needle}, {"scale", ELeafStyle::Scale}, {"frond", ELeafStyle::Frond},
                {"big", ELeafStyle::Big}};
            // A line without a style keeps the present one.
            if (!style.empty()) {
                const auto it = kStyles.find(style);
                if (it == kStyles.end()) return fail("unknown leaf style \"" + style + "\"");
                r.leafStyle = it->second;
            }
            if (count < 0 || count > 40 || count != std::floor(count) || rosette < 0 || rosette > 40 ||
                rosette != std::floor(rosette))
                return fail("count and rosette are whole numbers 0..40");
            r.leafCount = static_cast<int>(count);
            r.rosette = static_cast<int>(rosette);
            if (r.leafSize <= 0.0f || r.leafSize > 1.0f) return fail("size lies within 0..1");
            if (r.snow < 0.0f || r.snow > 1.0f) return fail("snow lies within 0..1");
        } else if (k == "bark") {
            std::string style;
            // Bark has no numeric values, so this branch does not use the float reader and has to
            // refuse unknown names and bare words itself.
            for (auto& p : line.pairs) {
                if (p.first == "style") style = p.second;
                else if (p.first == "colour") { if (!ParseColour(p.second, &r.barkColour)) return fail("bad colour"); }
                else if (p.first == "dark") { if (!ParseColour(p.second, &r.barkDark)) return fail("bad colour"); }
                else return fail("\"bark\" has no value \"" + p.first + "\"");
            }
            if (!line.words.empty()) return fail("unexpected \"" + line.words[0] + "\"");
            static const std::map<std::string, EBarkStyle> kStyles = {
                {"furrowed", EBarkStyle::Furrowed}, {"smooth", EBarkStyle::Smooth}, {"banded", EBarkStyle::Banded},
                {"plated", EBarkStyle::Plated},     {"ringed", EBarkStyle::Ringed}, {"fibrous", EBarkStyle::Fibrous}};
            if (!style.empty()) {
                const auto it = kStyles.find(style);
                if (it == kStyles.end()) return fail("unknown bark style \"" + style + "\"");
                r.barkStyle = it->second;
            }
        } else if (k == "wind") {
            if (!floats({{"flexibility", &r.flexibility}})) return false;
            if (r.flexibility < 0.0f || r.flexibility > 1.0f) return fail("flexibility lies within 0..1");
        } else {
            // A misspelt keyword stops the read instead of quietly leaving a default in place.
            return fail("unknown keyword \"" + k + "\"");
        }
    }
    // From here on the checks concern the whole file, since keywords may come in any order; the
    // messages name the file without a line.
    const std::string where = r.file + ": ";
    if (!haveEnvironment || !haveSpecies) {
        *why = where + "environment and species are needed";
        return false;
    }
    // Heights belong to models by position: "models 90 91" with "heights 12 8" makes model 90
    // twelve metres tall and 91 eight.
    if (r.models.empty() || r.models.size() != r.heights.size()) {
        *why = where + "models and heights need one height per model";
        return false;
    }
    if (!r.roles.wood && !r.roles.hedge && !r.roles.lone) {
        *why = where + "roles are needed";
        return false;
    }
    // Checked here rather than in the "trunk" branch, so it covers the final values whether or not
    // the recipe has such a line.
    if (r.trunkHeight <= 0.0f || r.trunkHeight > 1.0f || r.trunkRadius <= 0.0f || r.trunkRadius > 0.2f ||
        r.trunkTaper <= 0.0f || r.trunkTaper > 1.0f) {
        *why = where + "trunk height lies within 0..1, radius within 0..0.2, taper within 0..1";
        return false;
    }
    // Both counts default to 0, so a recipe that mentions neither fails. A count in branches2
    // alone is not enough.
    if (r.branches1.count == 0 && r.rosette == 0) {
        *why = where + "a tree needs branches1 or a leaf rosette";
        return false;
    }
    *recipe = std::move(r);
    return true;
}

bool ReadRecipes(const std::filesystem::path& folder, std::vector<T_TreeRecipe>* recipes, std::string* why) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_regular_file(folder, ec)) {
        files.push_back(folder);
    } else if (!std::filesystem::is_directory(folder, ec)) {
        *why = folder.string() + ": neither a recipe nor a folder";
        return false;
    }
    // When a single file was named, the iterator starts at its end value and the loop does
    // nothing. A failed step sets ec, which ends the loop and is reported below.
    for (auto it = files.empty() ? std::filesystem::recursive_directory_iterator(folder, ec)
                                 : std::filesystem::recursive_directory_iterator();
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".txt" && it->path().filename() != "README.txt")
            files.push_back(it->path());
    }
    if (ec) {
        *why = folder.string() + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting fixes the order of the result and which of two
    // clashing files is blamed.
    std::sort(files.begin(), files.end());
    // Emptied only after the folder has been listed. A failure further down leaves the recipes
    // accepted so far in the list.
    recipes->clear();
    // Maps each model number to the file that claimed it, for the message. There is one map per
    // environment, so model 90 may exist in Humid and in Desert.
    std::array<std::map<int, std::string>, kEnvironmentCount> numbers;
    std::array<std::set<std::string>, kEnvironmentCount> species;
    for (const auto& file : files) {
        T_TreeRecipe r;
        if (!ReadRecipe(file, &r, why)) return false;
        if (!species[r.environment].insert(r.species).second) {
            *why = r.file + ": a second " + r.species + " in " + EnvironmentName(r.environment);
            return false;
        }
        for (int n : r.models) {
            // emplace keeps the first owner and reports the clash. A number repeated within one
            // recipe is caught as well, and the message then names the same file twice.
            const auto [it, fresh] = numbers[r.environment].emplace(n, r.file);
            if (!fresh) {
                *why = r.file + ": model " + std::to_string(n) + " of " + EnvironmentName(r.environment) +
                       " is already made by " + it->second;
                return false;
            }
        }
        recipes->push_back(std::move(r));
    }
    if (recipes->empty()) {
        *why = folder.string() + ": no recipe (*.txt)";
        return false;
    }
    // The range 90..140 holds 51 numbers, so unique numbers alone do not keep an environment
    // within the limit of 32.
    for (int e = 0; e < kEnvironmentCount; ++e) {
        if (numbers[e].size() > static_cast<std::size_t>(kMaxModelsPerEnvironment)) {
            *why = std::string(EnvironmentName(e)) + " has " + std::to_string(numbers[e].size()) +
                   " models; the forest draws at most 32";
            return false;
        }
    }
    return true;
}

}  // namespace treegen
