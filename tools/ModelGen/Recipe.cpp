/*
 * Turns the text of a model recipe into a Recipe and stops at the first error, reported as
 * path:line: message. ParseRecipe goes line by line: the first word picks a branch, which checks
 * its options and adds to the recipe, and sets of the names given so far let a line refer only to
 * earlier ones. What depends on the whole text waits for the end: ExpandClipSet turns the stored
 * "anim" lines into one clip per table id, and collision nodes are checked for shapes. The recipe
 * must come in empty, as a filled field counts as already given.
 */
#include "tools/ModelGen/Recipe.h"

#include <algorithm>
#include <map>

#include "Rts/AnimationNames.h"
#include "tools/ModelGen/SoldierMotion.h"

#include <cctype>
#include <cstdio>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace modelgen {
namespace {

// Limits of the model file: node names in 256 bytes, texture names in 64, both with their
// terminator.
constexpr std::size_t kMaxNodeName = 255;
constexpr std::size_t kMaxTextureName = 63;

// Carries the current position and the error text through the parse. path is a reference and must
// outlive the parser. Whoever reports an error about an earlier line sets line back to it first.
struct Parser {
    const std::string& path;
    int line = 0;
    std::string* error;

    // error must not be null. The result is false every time, so that a check and its report fit
    // in one return statement.
    bool Fail(const std::string& message) {
        *error = path + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    bool Float(const std::string& text, float* out) {
        // strtof takes an empty text as 0 with nothing left over, so the tests below would let it
        // pass.
        if (text.empty()) return Fail("a number is missing");
        char* end = nullptr;
        errno = 0;
        const float value = std::strtof(text.c_str(), &end);
        // Each test stops another kind of text: *end catches "1.5m", errno catches "1e99", and
        // isfinite catches "inf" and "nan", which strtof reads without complaint.
        if (*end != '\0' || errno != 0 || !std::isfinite(value)) return Fail("\"" + text + "\" is not a number");
        *out = value;
        return true;
    }

    bool Int(const std::string& text, int low, int high, int* out) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(text.c_str(), &end, 10);
        // The whole text must be used up, so "12a" and "1.5" fail, and errno catches numbers too
        // big for a long. The range is compared while the value is still a long, so narrowing to
        // int cannot change it.
        if (text.empty() || *end != '\0' || errno != 0) return Fail("\"" + text + "\" is not a whole number");
        if (value < low || value > high)
            return Fail(text + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
        *out = static_cast<int>(value);
        return true;
    }

    bool Vector(const std::string& text, Vec3* out) {
        std::vector<std::string> parts = Split(text, ',');
        if (parts.size() != 3) return Fail("\"" + text + "\" is not three numbers x,y,z");
        // Parts are stored as they are read, so after a failure the first ones may already be
        // overwritten. That does no harm here, as the callers give up on the whole recipe.
        for (int i = 0; i < 3; ++i)
            if (!Float(parts[i], &(*out)[i])) return false;
        return true;
    }

    bool Positive(const std::string& text, float* out) {
        if (!Float(text, out)) return false;
        if (!(*out > 0.0f)) return Fail("\"" + text + "\" must be above zero");
        return true;
    }

    bool PositiveVector(const std::string& text, Vec3* out) {
        if (!Vector(text, out)) return false;
        for (float v : *out)
            if (!(v > 0.0f)) return Fail("\"" + text + "\" must be above zero in every part");
        return true;
    }

    static std::vector<std::string> Split(const std::string& text, char separator) {
        std::vector<std::string> parts;
        std::string part;
        std::istringstream in(text);
        while (std::getline(in, part, separator)) parts.push_back(part);
        // getline yields no empty part after a final separator, so it is added here: "1,2,"
        // becomes three parts, and Vector then reports a missing number instead of a wrong count.
        // An empty text gives no parts at all.
        if (!text.empty() && text.back() == separator) parts.emplace_back();
        return parts;
    }
};

// A relative output path with '/' between its parts; e3d: it must end in ".e3d" (any case).
bool RelativePath(const std::string& text, bool e3d, std::string* out) {
    std::string path = text;
    for (char& c : path)
        if (c == '\\') c = '/';
    // The lower-case copy serves only the test of the ending; the caller gets the path in the case
    // it was written in.
    std::string lower = path;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Two dots are refused wherever they stand, even inside a name such as "a..b", so that no part
    // can climb to a parent folder.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos) return false;
    // Five characters are the least, so ".e3d" without a name fails. The ending is tested before
    // final slashes are dropped, so "tank.e3d/" fails as well, while a folder "units/" becomes
    // "units".
    if (e3d && (lower.size() < 5 || lower.compare(lower.size() - 4, 4, ".e3d") != 0)) return false;
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (path.empty()) return false;
    *out = path;
    return true;
}

// Refuses what the recipe's own syntax uses: blanks end a word, '=' marks an option and slashes
// belong to paths. Without the cast, bytes from 0x80 up would be negative where char is signed and
// would be refused like control characters.
bool ValidName(const std::string& name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x21 || c == '=' || c == '\\' || c == '/') return false;
    return !name.empty();
}

// "5,7-9,20-44/4": single ids, ranges and stepped ranges, each within low..high.
bool ParseIdList(Parser& p, const std::string& text, int low, int high, std::vector<int>* out) {
    // Ids are appended in the order given, behind what the list already holds, and duplicates are
    // kept. ExpandClipSet is the one that refuses an id given twice.
    for (const std::string& part : Parser::Split(text, ',')) {
        std::string range = part;
        int step = 1;
        if (const auto slash = range.find('/'); slash != std::string::npos) {
            if (!p.Int(range.substr(slash + 1), 1, 1000, &step)) return false;
            range.erase(slash);
        }
        int first = 0, last = 0;
        // The search starts at 1, so a leading minus stays with its number: with low = 0, "-3" is
        // refused as out of range rather than split at the minus into an empty first number.
        const auto dash = range.find('-', 1);
        if (!p.Int(range.substr(0, dash), low, high, &first)) return false;
        last = first;
        // first serves as the lower limit, so a range running backwards, such as "9-7", is
        // refused.
        if (dash != std::string::npos && !p.Int(range.substr(dash + 1), first, high, &last)) return false;
        // The last id is included only if a step lands on it: "20-44/4" ends with 44, while
        // "7-10/2" gives 7 and 9.
        for (int v = first; v <= last; v += step) out->push_back(v);
    }
    return true;
}

// KIND [frames=N] [amplitude=A] [cycles=N] [pose=P] [to=P] [fall=D] [style=S] [marks=F,...] [height=H]
bool ParseClipMotion(Parser& p, const std::vector<std::string>& tokens, std::size_t at, Clip* clip) {
    // tokens[at] must exist, which the callers make sure of by counting the tokens. Options may
    // come in any order, and those not given keep the values the clip came with.
    clip->kind = tokens[at];
    if (!IsClipKind(clip->kind)) return p.Fail("unknown clip kind \"" + clip->kind + "\"");
    for (std::size_t i = at + 1; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        const auto eq = t.find('=');
        const std::string key = t.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : t.substr(eq + 1);
        if (eq == std::string::npos) return p.Fail("unknown clip option \"" + t + "\"");
        if (key == "frames") {
            if (!p.Int(value, 2, 1000, &clip->frames)) return false;
        } else if (key == "amplitude") {
            if (!p.Positive(value, &clip->amplitude)) return false;
        } else if (key == "cycles") {
            if (!p.Int(value, 1, 100, &clip->cycles)) return false;
        } else if (key == "pose" || key == "to") {
            if (!IsSoldierPosture(value)) return p.Fail("unknown posture \"" + value + "\"");
            (key == "pose" ? clip->pose : clip->to) = value;
        } else if (key == "fall") {
            if (value != "front" && value != "back" && value != "left" && value != "right")
                return p.Fail("fall= is front, back, left or right, not \"" + value + "\"");
            clip->fall = value;
        } else if (key == "style") {
            if (!IsSoldierStyle(value)) return p.Fail("unknown style \"" + value + "\"");
            clip->style = value;
        } else if (key == "marks") {
            // A second marks= on the line adds to the first, while for the other options the last
            // one given wins.
            if (!ParseIdList(p, value, 0, 999, &clip->marks)) return false;
        } else if (key == "height") {
            if (!p.Positive(value, &clip->height)) return false;
        } else {
            return p.Fail("unknown clip option \"" + t + "\"");
        }
    }
    // This waits until all options are read, because frames= may stand after marks=. Frames count
    // from 0: with frames=20 the highest mark allowed is 19.
    for (int mark : clip->marks)
        if (mark >= clip->frames)
            return p.Fail("the frame " + std::to_string(mark) + " lies beyond the clip's " +
                          std::to_string(clip->frames) + " frames");
    return true;
}

// One clip per id of the animation table: the id's own "anim" line, else its action offset's.
bool ExpandClipSet(Parser& p, Recipe* recipe) {
    // The pointers lead into recipe->clipSet, so that vector must not change while this map is in
    // use. The function adds only to recipe->clips.
    std::map<int, const ClipSetLine*> byId;
    std::map<int, std::string> names;
    // Turned round to run from id to name. The map is sorted, so the clips below are made in
    // rising order of id.
    for (const auto& [name, id] : BuildAnimationNames()) names[id] = name;
    for (const ClipSetLine& line : recipe->clipSet) {
        p.line = line.clip.line;
        for (int id : line.ids) {
            // Ids below ANI_FAMILY_WWMA pass without an entry of their own in the table, since
            // they can also serve as offsets that the families share.
            if (id >= ANI_FAMILY_WWMA && !names.count(id))
                return p.Fail("the id " + std::to_string(id) + " is no animation of the table");
            if (!byId.emplace(id, &line).second) return p.Fail("the id " + std::to_string(id) + " is given twice");
        }
    }
    for (const auto& [id, name] : names) {
        int base = 0;
        // The last family whose base is not above the id wins, so this relies on the families
        // being listed with rising bases. If the bases were 300 and 600, the id 640 would get the
        // base 600 and the offset 40.
        for (const T_AnimationFamily& family : GetAnimationFamilies())
            if (id >= family.base) base = family.base;
        auto it = byId.find(id);
        // The exact id was tried first, so a line for one id overrides the line its family would
        // share. For an id below the first base, this repeats the same search.
        if (it == byId.end()) it = byId.find(id - base);
        if (it == byId.end()) {
            // A missing id belongs to no "anim" line, so the error points at the "clipset" line.
            p.line = recipe->clipSetLine;
            return p.Fail("no \"anim\" line gives " + name + " (" + std::to_string(id) + ")");
        }
        Clip clip = it->second->clip;
        char number[8];
        std::snprintf(number, sizeof number, "%05d", id);
        clip.path = recipe->clipSetPattern;
        // The 4 characters of the mark give way to at least five digits: the pattern
        // "inf/%05d.e3d" and the id 42 give "inf/00042.e3d". ParseRecipe has made sure that the
        // mark is there, so find cannot fail. The pattern is never used as a format string itself.
        clip.path.replace(clip.path.find("%05d"), 4, number);
        recipe->clips.push_back(clip);
    }
    return true;
}

}  // namespace

// After a false result the recipe is only partly filled and not fit for use. text is the whole
// recipe; path serves for messages and as the recipe's source.
bool ParseRecipe(const std::string& path, const std::string& text, Recipe* recipe, std::string* error) {
    Parser p{path, 0, error};
    recipe->source = path;
    std::set<std::string> nodeNames;
    std::set<std::string> textureNames;
    std::set<std::string> materialNames;
    std::set<std::string> morphNames;  // frames only below them
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        // Counted before anything is skipped, so blank and comment lines keep the numbers in
        // messages in step with the text.
        ++p.line;
        // A '#' starts a comment anywhere, so neither names nor paths can contain one. The
        // carriage return of a Windows line ending is removed afterwards, as it is then last only
        // on lines without a comment.
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) tokens.push_back(w);
        if (tokens.empty()) continue;
        const std::string& word = tokens[0];
        // The game's folders have blanks in their names: a path is the rest of its line.
        std::string rest = raw.substr(raw.find(word) + word.size());
        // Both steps cope with an empty rest: erase(0, npos) has nothing to remove, and npos + 1
        // wraps round to 0. Blanks inside the path stay, so "model My Units/tank.e3d" gives "My
        // Units/tank.e3d".
        rest.erase(0, rest.find_first_not_of(" \t"));
        rest.erase(rest.find_last_not_of(" \t") + 1);

        if (word == "model") {
            if (!recipe->modelPath.empty()) return p.Fail("a second \"model\" line");
            if (tokens.size() < 2) return p.Fail("\"model\" takes one path");
            if (!RelativePath(rest, true, &recipe->modelPath))
                return p.Fail("the model path \"" + rest + "\" must be a relative path ending in .e3d");
            continue;
        }
        // The model line has to come first, and an empty modelPath is what shows that it has not
        // been read yet.
        if (recipe->modelPath.empty()) return p.Fail("the recipe must start with a \"model\" line");

        if (word == "detail") {
            // detail N: N variants with fewer sides, named by the letters b, c, ...
            if (recipe->detailLevels != 0) return p.Fail("a second \"detail\" line");
            // The "skeleton" branch makes the same check from its side, so the two lines exclude
            // each other in either order.
            if (!recipe->skeleton.empty()) return p.Fail("a skinned figure has no lower detail levels");
            if (tokens.size() != 2) return p.Fail("\"detail\" takes the number of lower levels");
            if (!p.Int(tokens[1], 1, 4, &recipe->detailLevels)) return false;
        } else if (word == "texturefolder") {
            // texturefolder PATH: where the game reads the model's textures
            if (!recipe->textureFolder.empty()) return p.Fail("a second \"texturefolder\" line");
            if (tokens.size() < 2 || !RelativePath(rest, false, &recipe->textureFolder))
                return p.Fail("\"texturefolder\" takes one relative path");
        } else if (word == "detailfolder") {
            // detailfolder PATH: where the game reads the model's lower levels
            if (!recipe->detailFolder.empty()) return p.Fail("a second \"detailfolder\" line");
            if (tokens.size() < 2 || !RelativePath(rest, false, &recipe->detailFolder))
                return p.Fail("\"detailfolder\" takes one relative path");
        } else if (word == "hitmaps" || word == "lowtwin") {
            // hitmaps PATH / lowtwin PATH: a screen model's hit maps, the low-detail twin folder
            std::string& folder = word == "hitmaps" ? recipe->hitMapFolder : recipe->lowTwinFolder;
            if (!folder.empty()) return p.Fail("a second \"" + word + "\" line");
            if (tokens.size() < 2 || !RelativePath(rest, false, &folder))
                return p.Fail("\"" + word + "\" takes one relative path");
        } else if (word == "skeleton") {
            // skeleton NAME: the nodes that follow are bones, their shapes the skin
            if (!recipe->skeleton.empty()) return p.Fail("a second \"skeleton\" line");
            if (tokens.size() != 2 || !ValidName(tokens[1])) return p.Fail("\"skeleton\" takes one name");
            // The node branch allows different options for bones and for plain nodes, so it has to
            // know about the skeleton before the first node is read.
            if (!recipe->nodes.empty()) return p.Fail("\"skeleton\" must come before the nodes");
            if (recipe->detailLevels != 0) return p.Fail("a skinned figure has no lower detail levels");
            recipe->skeleton = tokens[1];
        } else if (word == "clip") {
            // clip PATH KIND [frames=N] [amplitude=A] [cycles=N] [soldier options]
            if (recipe->skeleton.empty()) return p.Fail("\"clip\" needs a \"skeleton\" line before it");
            if (tokens.size() < 3) return p.Fail("\"clip\" takes a path and a kind");
            Clip clip;
            clip.line = p.line;
            // Unlike the folder lines, this takes a single word and not the rest of the line,
            // because the kind and its options follow. A clip path therefore cannot contain
            // blanks.
            if (!RelativePath(tokens[1], true, &clip.path))
                return p.Fail("the clip path \"" + tokens[1] + "\" must be a relative path ending in .e3d");
            if (!ParseClipMotion(p, tokens, 2, &clip)) return false;
            recipe->clips.push_back(clip);
        } else if (word == "clipset") {
            // clipset PATTERN: a clip for every id of the infantry animation table
            if (recipe->skeleton.empty()) return p.Fail("\"clipset\" needs a \"skeleton\" line before it");
            if (!recipe->clipSetPattern.empty()) return p.Fail("a second \"clipset\" line");
            std::string pattern;
            const auto mark = rest.find("%05d");
            // The two searches together allow exactly one '%' in the whole path, the one that
            // starts the mark. ExpandClipSet relies on this when it puts in the number.
            if (tokens.size() != 2 || mark == std::string::npos || rest.find('%', mark + 1) != std::string::npos ||
                rest.find('%') != mark || !RelativePath(rest, true, &pattern))
                return p.Fail("\"clipset\" takes one relative path ending in .e3d with one \"%05d\" for the id");
            recipe->clipSetPattern = pattern;
            recipe->clipSetLine = p.line;
        } else if (word == "anim") {
            // anim IDS KIND [options]: the motion of clip-set ids (offsets below 300 in every family)
            if (recipe->clipSetPattern.empty()) return p.Fail("\"anim\" needs a \"clipset\" line before it");
            if (tokens.size() < 3) return p.Fail("\"anim\" takes ids and a kind");
            ClipSetLine set;
            set.clip.line = p.line;
            if (!ParseIdList(p, tokens[1], 0, ANI_ID_COUNT - 1, &set.ids)) return false;
            if (!ParseClipMotion(p, tokens, 2, &set.clip)) return false;
            // The line is only stored here. Its ids are resolved once the whole recipe is read, so
            // the order of the "anim" lines does not matter.
            recipe->clipSet.push_back(set);
        } else if (word == "morph") {
            // morph NAME [parent=P] material=M [at=] radius=R height=H [sides=N] [rings=N] cycle=KIND:FRAMES...
            if (!recipe->skeleton.empty()) return p.Fail("a skinned figure has no morph objects");
            if (tokens.size() < 2) return p.Fail("\"morph\" takes a name");
            Morph m;
            m.name = tokens[1];
            m.line = p.line;
            if (!ValidName(m.name) || m.name.size() > 200)
                return p.Fail("the morph name \"" + m.name + "\" must be one word of at most 200 characters");
            // Morphs and nodes share one set of names, so neither can take a name the other has.
            if (!nodeNames.insert(m.name).second) return p.Fail("the node \"" + m.name + "\" is given twice");
            // Records that radius= was given, since the value in m alone cannot tell a default
            // from an option.
            bool sized = false;
            for (std::size_t i = 2; i < tokens.size(); ++i) {
                const std::string& t = tokens[i];
                const auto eq = t.find('=');
                const std::string key = t.substr(0, eq);
                const std::string value = eq == std::string::npos ? "" : t.substr(eq + 1);
                if (eq == std::string::npos) return p.Fail("unknown morph option \"" + t + "\"");
                if (key == "parent") {
                    // The morph's own name is in nodeNames by now, so it has to be refused as its
                    // own parent explicitly. The same goes for other morphs, which are in the set
                    // too but may not be parents.
                    if (!nodeNames.count(value) || value == m.name || morphNames.count(value))
                        return p.Fail("the parent \"" + value + "\" is not a node given before");
                    m.parent = value;
                } else if (key == "material") {
                    if (!materialNames.count(value)) return p.Fail("unknown material \"" + value + "\"");
                    m.material = value;
                } else if (key == "at") {
                    if (!p.Vector(value, &m.at)) return false;
                } else if (key == "radius") {
                    if (!p.Positive(value, &m.radius)) return false;
                    sized = true;
                } else if (key == "height") {
                    if (!p.Positive(value, &m.height)) return false;
                } else if (key == "sides") {
                    if (!p.Int(value, 3, 64, &m.sides)) return false;
                } else if (key == "rings") {
                    if (!p.Int(value, 2, 32, &m.rings)) return false;
                } else if (key == "cycle") {
                    MorphCycle cycle;
                    int total = 0;
                    // Parts run one after the other: "cycle=open:10+sway:20" gives two parts and a
                    // total of 30 frames. Each further cycle= on the line adds a cycle of its own,
                    // and the limit of 200 holds for each cycle separately.
                    for (const std::string& part : Parser::Split(value, '+')) {
                        auto kindFrames = Parser::Split(part, ':');
                        MorphPart mp;
                        if (kindFrames.size() != 2 ||
                            (kindFrames[0] != "open" && kindFrames[0] != "sway" && kindFrames[0] != "collapse"))
                            return p.Fail("\"" + t +
                                          "\" is not cycle=KIND:FRAMES[+KIND:FRAMES...] of open, sway, collapse");
                        mp.kind = kindFrames[0];
                        if (!p.Int(kindFrames[1], 2, 64, &mp.frames)) return false;
                        total += mp.frames;
                        cycle.parts.push_back(mp);
                    }
                    if (total > 200) return p.Fail("a morph cycle holds at most 200 frames");
                    m.cycles.push_back(cycle);
                } else {
                    return p.Fail("unknown morph option \"" + t + "\"");
                }
            }
            if (m.material.empty()) return p.Fail("\"morph\" needs a material=");
            if (!sized) return p.Fail("\"morph\" needs its radius=");
            if (m.cycles.empty()) return p.Fail("\"morph\" needs at least one cycle=");
            morphNames.insert(m.name);
            // A morph does not become an entry of recipe->nodes: shape lines after it still go to
            // the last node, and a recipe with nothing but morphs fails the test for nodes at the
            // end.
            recipe->morphs.push_back(m);
        } else if (word == "texture") {
            // texture NAME PATTERN R,G,B [R,G,B [R,G,B R,G,B]]
            const bool quarters = tokens.size() > 2 && tokens[2] == "quarters";
            // The counts include the word, the name and the pattern: 3 + 4 colours = 7 for
            // quarters, and 4 or 5 for the patterns with one or two colours.
            if (quarters ? tokens.size() != 7 : (tokens.size() < 4 || tokens.size() > 5))
                return p.Fail(quarters ? "\"quarters\" takes four colours r,g,b"
                                       : "\"texture\" takes a name, a pattern and one or two colours r,g,b");
            Texture t;
            t.name = tokens[1];
            t.line = p.line;
            if (!ValidName(t.name) || t.name.size() > kMaxTextureName)
                return p.Fail("the texture name \"" + t.name + "\" must be a plain file name of at most 63 characters");
            if (!textureNames.insert(t.name).second) return p.Fail("the texture \"" + t.name + "\" is given twice");
            t.pattern = tokens[2];
            if (t.pattern != "flat" && t.pattern != "checker" && t.pattern != "stripes" && t.pattern != "gradient" &&
                t.pattern != "noise" && t.pattern != "bricks" && !quarters)
                return p.Fail("unknown texture pattern \"" + t.pattern + "\"");
            for (std::size_t c = 3; c < tokens.size(); ++c) {
                auto parts = Parser::Split(tokens[c], ',');
                if (parts.size() != 3) return p.Fail("\"" + tokens[c] + "\" is not a colour r,g,b");
                auto& colour = c == 3 ? t.first : c == 4 ? t.second : c == 5 ? t.third : t.fourth;
                for (int i = 0; i < 3; ++i)
                    if (!p.Int(parts[i], 0, 255, &colour[i])) return false;
            }
            // With a single colour the second is made equal, so a pattern that mixes two colours
            // does not fall back on a default the recipe never named.
            if (tokens.size() == 4) t.second = t.first;
            recipe->textures.push_back(t);
        } else if (word == "material") {
            // material NAME TEXTURE [alpha]
            if (tokens.size() < 3 || tokens.size() > 4) return p.Fail("\"material\" takes a name, a texture and \"alpha\"");
            Material m{tokens[1], tokens[2], false};
            if (!ValidName(m.name)) return p.Fail("bad material name \"" + m.name + "\"");
            if (!materialNames.insert(m.name).second) return p.Fail("the material \"" + m.name + "\" is given twice");
            // Textures have to be given above the materials that use them, just as materials have
            // to stand above their shapes.
            if (!textureNames.count(m.texture)) return p.Fail("unknown texture \"" + m.texture + "\"");
            if (tokens.size() == 4) {
                if (tokens[3] != "alpha") return p.Fail("unknown material option \"" + tokens[3] + "\"");
                m.alpha = true;
            }
            recipe->materials.push_back(m);
        } else if (word == "node") {
            // node NAME [parent=P] [at=x,y,z] [euler=x,y,z] [scale=x,y,z] [collision]
            if (tokens.size() < 2) return p.Fail("\"node\" takes a name");
            Node n;
            n.name = tokens[1];
            n.line = p.line;
            if (!ValidName(n.name) || n.name.size() > kMaxNodeName)
                return p.Fail("the node name \"" + n.name + "\" must be one word of at most 255 characters");
            if (!nodeNames.insert(n.name).second) return p.Fail("the node \"" + n.name + "\" is given twice");
            for (std::size_t i = 2; i < tokens.size(); ++i) {
                const std::string& t = tokens[i];
                const auto eq = t.find('=');
                const std::string key = t.substr(0, eq);
                const std::string value = eq == std::string::npos ? "" : t.substr(eq + 1);
                // Which options exist depends on the skeleton: "rigid" is for bones only, while
                // collision, euler, scale, hit and panel are for plain nodes only. In the wrong
                // kind of recipe they end as unknown options.
                if (t == "collision" && recipe->skeleton.empty()) {
                    n.collision = true;
                } else if (t == "rigid" && !recipe->skeleton.empty()) {
                    n.rigid = true;
                } else if (key == "parent" && eq != std::string::npos) {
                    // A parent must already be in the set, so parents come before their children
                    // in recipe->nodes and no loop can arise. The node's own name was added just
                    // above and is refused separately.
                    if (!nodeNames.count(value) || value == n.name || morphNames.count(value))
                        return p.Fail("the parent \"" + value + "\" is not a node given before");
                    n.parent = value;
                } else if (key == "at" && eq != std::string::npos) {
                    if (!p.Vector(value, &n.at)) return false;
                } else if (key == "euler" && eq != std::string::npos && recipe->skeleton.empty()) {
                    if (!p.Vector(value, &n.euler)) return false;
                } else if (key == "scale" && eq != std::string::npos && recipe->skeleton.empty()) {
                    if (!p.PositiveVector(value, &n.scale)) return false;
                } else if (key == "hit" && eq != std::string::npos && recipe->skeleton.empty()) {
                    if (!p.Int(value, 0, 254, &n.hit)) return false;
                } else if (key == "panel" && eq != std::string::npos && recipe->skeleton.empty()) {
                    if (!p.Int(value, 0, 2, &n.panel)) return false;
                } else {
                    return p.Fail("unknown node option \"" + t + "\"");
                }
            }
            // The first bone may go without a parent and becomes the root. As every later one must
            // name an earlier node, the bones form a single tree.
            if (!recipe->skeleton.empty() && n.parent.empty() && !recipe->nodes.empty())
                return p.Fail("a skeleton has one root bone: \"" + n.name + "\" needs a parent");
            recipe->nodes.push_back(n);
        } else if (word == "box" || word == "cylinder" || word == "cone" || word == "sphere" || word == "dome" ||
                   word == "plane" || word == "extrude" || word == "arrow") {
            if (recipe->nodes.empty()) return p.Fail("\"" + word + "\" comes before any node");
            Primitive prim;
            prim.kind = word;
            prim.line = p.line;
            // Set by the one option a shape cannot do without: size=, radius= or points=,
            // depending on its kind.
            bool sized = false;
            for (std::size_t i = 1; i < tokens.size(); ++i) {
                const std::string& t = tokens[i];
                const auto eq = t.find('=');
                if (t == "inside") {
                    prim.inside = true;
                    continue;
                }
                if (t == "fine") {
                    prim.fine = true;
                    continue;
                }
                if (t == "open" && (word == "cylinder" || word == "cone")) {
                    prim.open = true;
                    continue;
                }
                if (eq == std::string::npos) return p.Fail("unknown shape option \"" + t + "\"");
                const std::string key = t.substr(0, eq);
                const std::string value = t.substr(eq + 1);
                if (key == "material") {
                    if (!materialNames.count(value)) return p.Fail("unknown material \"" + value + "\"");
                    prim.material = value;
                } else if (key == "at") {
                    if (!p.Vector(value, &prim.at)) return false;
                } else if (key == "euler") {
                    if (!p.Vector(value, &prim.euler)) return false;
                } else if (key == "size" && (word == "box" || word == "plane")) {
                    if (!p.PositiveVector(value, &prim.size)) return false;
                    sized = true;
                } else if (key == "radius" && word != "box" && word != "plane" && word != "extrude") {
                    // Round shapes share the size field with boxes: the radius goes into size[0]
                    // and the height or length into size[1]. For a box or plane the same field
                    // holds the three numbers of size=.
                    if (!p.Positive(value, &prim.size[0])) return false;
                    sized = true;
                } else if ((key == "height" || key == "length") &&
                           (word == "cylinder" || word == "cone" || word == "arrow")) {
                    if (!p.Positive(value, &prim.size[1])) return false;
                } else if (key == "sides" && word != "box" && word != "plane" && word != "extrude") {
                    if (!p.Int(value, 3, 256, &prim.sides)) return false;
                } else if (key == "rings" && (word == "sphere" || word == "dome")) {
                    if (!p.Int(value, 2, 128, &prim.rings)) return false;
                } else if (key == "depth" && word == "extrude") {
                    if (!p.Positive(value, &prim.depth)) return false;
                } else if (key == "tile") {
                    if (!p.Positive(value, &prim.tile)) return false;
                } else if (key == "uv") {
                    auto parts = Parser::Split(value, ',');
                    if (parts.size() != 4) return p.Fail("\"" + value + "\" is not four numbers u0,v0,u1,v1");
                    for (int c = 0; c < 4; ++c)
                        if (!p.Float(parts[c], &prim.uvRect[c])) return false;
                    // Only the range is tested, not the order, so u0 may be larger than u1.
                    for (float f : prim.uvRect)
                        if (f < 0.0f || f > 1.0f) return p.Fail("\"" + value + "\" must lie within 0 to 1");
                } else if (key == "points" && word == "extrude") {
                    for (const std::string& point : Parser::Split(value, ';')) {
                        auto xy = Parser::Split(point, ',');
                        if (xy.size() != 2) return p.Fail("\"" + point + "\" is not a point x,y");
                        std::array<float, 2> v{};
                        if (!p.Float(xy[0], &v[0]) || !p.Float(xy[1], &v[1])) return false;
                        prim.outline.push_back(v);
                    }
                    sized = true;
                } else {
                    return p.Fail("unknown " + word + " option \"" + t + "\"");
                }
            }
            if (prim.material.empty()) return p.Fail("\"" + word + "\" needs a material=");
            // This compares values with the defaults and not which options were written, so tile=1
            // next to uv= is accepted.
            if (prim.tile != 1.0f && prim.uvRect != std::array<float, 4>{0, 0, 1, 1})
                return p.Fail("\"uv=\" and \"tile=\" do not go together");
            if (!sized)
                return p.Fail("\"" + word + "\" needs its " +
                              (word == "box" || word == "plane" ? "size=" : word == "extrude" ? "points=" : "radius="));
            if (word == "extrude") {
                if (prim.outline.size() < 3) return p.Fail("an outline needs at least three points");
                // Counter-clockwise seen from +z, so the caps and sides face outwards.
                float area = 0.0f;
                for (std::size_t i = 0; i < prim.outline.size(); ++i) {
                    const auto& a = prim.outline[i];
                    const auto& b = prim.outline[(i + 1) % prim.outline.size()];
                    // Adds up twice the signed area, with the last point joined to the first. The
                    // points 0,0;1,0;1,1 give 0 + 1 + 0 = 1; in reverse order they give -1 and are
                    // refused.
                    area += a[0] * b[1] - b[0] * a[1];
                }
                // Written as a negation so that a sum that is not a number, as huge coordinates
                // can produce, is refused too.
                if (!(area > 0.0f)) return p.Fail("the outline must run counter-clockwise and enclose an area");
            }
            // Shapes belong to the node read last, so moving a shape line past a node line changes
            // its owner.
            recipe->nodes.back().primitives.push_back(prim);
        } else {
            return p.Fail("unknown line \"" + word + "\"");
        }
    }
    if (recipe->modelPath.empty()) {
        // An empty text leaves the count at 0, and the message should still name a line that
        // exists in an editor.
        p.line = std::max(p.line, 1);
        return p.Fail("the recipe has no \"model\" line");
    }
    if (recipe->nodes.empty()) return p.Fail("the recipe has no node");
    if (!recipe->skeleton.empty() && recipe->nodes.size() > 255) return p.Fail("a skeleton holds at most 255 bones");
    // Runs after the loop, when all "anim" lines are known, and adds its clips behind those from
    // "clip" lines.
    if (!recipe->clipSetPattern.empty() && !ExpandClipSet(p, recipe)) return false;
    for (const Node& n : recipe->nodes) {
        // This cannot be checked at the node line, as a node's shapes only follow on later lines.
        // The line is set back to the node so that the message points there.
        if (n.collision && n.primitives.empty()) {
            p.line = n.line;
            return p.Fail("the collision node \"" + n.name + "\" has no shapes to take its box from");
        }
    }
    return true;
}

// Recipe names are split at blanks, so a bone whose name has blanks is written with underscores:
// "left_hand" gives "left hand". Names that passed ValidName hold no blanks, so two different ones
// stay different.
std::string BoneName(const std::string& recipeName) {
    std::string name = recipeName;
    for (char& c : name)
        if (c == '_') c = ' ';
    return name;
}

}  // namespace modelgen
