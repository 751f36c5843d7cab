/*
 * Turns recipe text into window files in two passes. ParseRecipe cuts the text into lines, and
 * Build and MakeNode make a tree of nodes from their indentation, checking structure and element
 * kinds. EmitWindows then walks the tree for each window name; EmitNodes, EmitNode and EmitElement
 * call one another down the tree and collect XML and names in an EmitState. Attribute values are
 * checked in this second pass, so a recipe that parses may still fail to emit. Both passes stop at
 * the first error and leave the caller's result unchanged.
 */
#include "tools/WindowGen/WindowRecipe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <sstream>

namespace windowgen {
namespace {

// What one type of element may carry. A code identifies a type only together with the composed
// flag: 28 is "techcard" when composed and "techcardleaf" when not.
struct ElementKind {
    const char* keyword;
    bool composed;
    int code;
    // The type's own attributes beyond name, size, positions and tool-tip.
    std::vector<std::string> attributes;
    bool positioned;  // reads the size and the two positions
    bool takesChildren;
};

const std::vector<std::string> kTextStyle = {"txtid", "fuente", "tamano", "color", "justif", "negrita"};

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The table is built on the first call, since it copies kTextStyle, which has to be constructed by
// then. It never changes afterwards, so the pointers that FindKind and FindKeyword return into it
// stay valid.
const std::vector<ElementKind>& Kinds() {
    static const std::vector<ElementKind> kinds = {
        {"flap", true, 7, With({"imageflap", "imagename", "sizenumber"}, kTextStyle), false, true},
        {"flaps", true, 8, {"imagegroup"}, true, true},
        {"edit", true, 9, {"edittype"}, true, true},
        {"arrows", true, 10, {}, true, true},
        {"scroll", true, 13, {"scroll_length", "drawingImage", "horizontal"}, true, true},
        {"images", true, 14, {"scale"}, true, true},
        {"cards", true, 20, {"scale", "nacion", "claseunidad"}, true, true},
        {"queue", true, 21, {"scale", "posrelX", "posrelY"}, true, true},
        {"button2d", true, 22, kTextStyle, true, true},
        {"icon", true, 23, {"imagename"}, true, true},
        {"exicons", true, 24, {}, true, true},
        {"border", true, 25, {}, true, true},
        {"tree", true, 27, {"txtid"}, true, true},
        {"techcard", true, 28, {"n_lines"}, true, true},
        {"techlist", true, 29, {"posrelX", "posrelY"}, true, true},
        {"trading", true, 31, {}, true, true},
        {"treaties", true, 32, {}, true, true},
        {"selector", true, 33, {"scale"}, true, true},
        {"list", true, 36, {"scale"}, true, true},
        {"buildingcards", true, 37, {"scale", "nacion"}, true, true},
        {"quad", true, 38, {}, true, true},
        {"rawlist", true, 39, {}, true, true},
        {"techicon", true, 40, {}, true, true},
        {"bipolar", true, 41, {"imagename"}, true, true},
        {"button", false, 0, {"imagename"}, false, false},
        {"skip", false, 1, {}, false, false},
        {"check", false, 4, {}, true, false},
        {"image", false, 5, {}, true, false},
        {"text", false, 6, With({"sizenumber"}, kTextStyle), true, false},
        {"box", false, 12, {}, true, false},
        {"vline", false, 15, {}, true, false},
        {"hline", false, 16, {}, true, false},
        {"fill", false, 17, {}, true, false},
        {"var", false, 19, With({"sizenumber"}, kTextStyle), true, false},
        {"techcardleaf", false, 28, {"n_lines"}, true, false},
        {"video", false, 30, {}, true, false},
        {"line", false, 34, {"beginx", "beginy", "beginz", "endx", "endy", "endz", "color"}, false, false},
    };
    return kinds;
}

const ElementKind* FindKind(bool composed, int code) {
    for (const ElementKind& k : Kinds())
        if (k.composed == composed && k.code == code) return &k;
    return nullptr;
}

const ElementKind* FindKeyword(const std::string& keyword) {
    for (const ElementKind& k : Kinds())
        if (keyword == k.keyword) return &k;
    return nullptr;
}

// These two sets decide how AppendAttribute checks a value. Keys in neither, such as fuente,
// imagename and bimage, are written as free text, so a new numeric attribute must be added here as
// well as in Kinds().
const std::set<std::string> kIntegers = {"type",   "tooltipId", "txtid",  "tamano",    "color",
                                         "justif", "negrita",   "sizenumber", "n_lines", "nacion",
                                         "claseunidad", "imageflap", "imagegroup", "horizontal", "edittype",
                                         "titleTxt"};
const std::set<std::string> kDecimals = {"scale", "posrelX", "posrelY", "scroll_length", "beginx", "beginy",
                                         "beginz", "endx",  "endy",    "endz"};

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// from_chars does not depend on the locale, so the decimal point is always '.'. It skips no blanks
// and takes no leading '+', and the test on ptr refuses anything left over, as in "1.5x".
bool ReadDouble(const std::string& text, double* value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end;
}

// Splits at the first comma. "3,4,5" fails because "4,5" is not one number, and "3, 4" fails
// because of the blank.
bool ReadPair(const std::string& text, double* x, double* y) {
    const auto comma = text.find(',');
    return comma != std::string::npos && ReadDouble(text.substr(0, comma), x) && ReadDouble(text.substr(comma + 1), y);
}

// An integer as the game's reader takes it (decimal); "0x..." is written in decimal for it.
bool ReadInteger(const std::string& text, std::string* decimal) {
    long long value = 0;
    // The prefix is cut off by hand because from_chars does not accept it. "0x1F" becomes "31"; a
    // bare "0x" is too short for this test and then fails as a decimal number.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
    if (ec != std::errc() || ptr != end) return false;
    // Parsing into 64 bits lets the range be tested afterwards: "0xFFFFFFFF" reads as 4294967295
    // and is refused, not wrapped to -1.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    *decimal = std::to_string(value);
    return true;
}

// Shortest fixed form with at most four decimals; never "-0".
std::string Number(double v) {
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 4);
    std::string s(buffer, ec == std::errc() ? ptr : buffer);
    // Zeros are stripped only after a decimal point, so a whole number cannot lose its own.
    // "1.5000" becomes "1.5", and "2.0000" becomes "2." and then "2".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A tiny negative value such as -0.00001 is rounded to "-0.0000" and stripped to "-0", which
    // is why the sign is removed last.
    if (s == "-0" || s.empty()) s = "0";
    return s;
}

// Works character by character, so the '&' of an entity just written is not escaped again.
// Apostrophes can stay, because the values are written between double quotes.
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// ---- Parsing

struct Line {
    // Counted from 1 over all lines of the file, blank and comment lines included, so that error
    // messages point to the right place.
    int number = 0;
    int indent = 0;
    std::vector<std::string> tokens;
};

// Splits on blanks; double quotes group blanks into a token and are removed.
bool Tokenize(const std::string& text, std::vector<std::string>* tokens) {
    std::string current;
    // "any" tells an empty token from no token: a pair of quotes with nothing between them yields
    // an empty string, while a run of blanks yields nothing. Quotes may also open inside a token,
    // so txt="a b" is the single token txt=a b.
    bool quoted = false, any = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) tokens->push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (quoted) return false;
    if (any) tokens->push_back(current);
    return true;
}

// Expects at least one token, which ParseRecipe ensures by dropping empty lines. The order on a
// line is the kind, then names, then key=value attributes.
bool MakeNode(const Line& line, const std::string& file, RecipeNode* node, std::string* error) {
    node->line = line.number;
    std::size_t i = 0;
    node->kind = line.tokens[i++];
    // The numeric form is translated to its keyword at once: "composed 13" becomes "scroll", and
    // from here on both spellings give the same node.
    if (node->kind == "composed" || node->kind == "component") {
        int code = 0;
        const std::string& text = i < line.tokens.size() ? line.tokens[i] : std::string();
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
        if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
            *error = Where(file, line.number) + node->kind + " needs a type code";
            return false;
        }
        ++i;
        const ElementKind* kind = FindKind(node->kind == "composed", code);
        if (!kind) {
            *error = Where(file, line.number) + "no widget has the " + node->kind + " code " + text;
            return false;
        }
        node->kind = kind->keyword;
    }
    // Windows and groups are not in Kinds(), so they get no type code here; the emitting functions
    // tell them apart by their kind.
    if (node->kind != "window" && node->kind != "group") {
        const ElementKind* kind = FindKeyword(node->kind);
        if (!kind) {
            *error = Where(file, line.number) + "unknown element \"" + node->kind + "\"";
            return false;
        }
        node->composed = kind->composed;
        node->code = kind->code;
    }
    for (; i < line.tokens.size(); ++i) {
        const std::string& token = line.tokens[i];
        const auto equals = token.find('=');
        if (equals == std::string::npos) {
            // A token without '=' after the first attribute is refused, since it is more likely a
            // value whose quotes were forgotten than a name.
            if (!node->attributes.empty()) {
                *error = Where(file, line.number) + "the name \"" + token + "\" must come before the attributes";
                return false;
            }
            node->names.push_back(token);
            continue;
        }
        const std::string key = token.substr(0, equals);
        if (key.empty()) {
            *error = Where(file, line.number) + "an attribute without a key";
            return false;
        }
        for (const RecipeAttribute& a : node->attributes)
            if (a.key == key) {
                *error = Where(file, line.number) + "the attribute " + key + " is given twice";
                return false;
            }
        // The split is at the first '=', so a value may contain further ones.
        node->attributes.push_back({key, token.substr(equals + 1)});
    }
    // A window may list several names, and EmitWindows then makes one file for each from the same
    // content.
    const std::size_t maxNames = node->kind == "window" ? 1000 : node->kind == "group" ? 0 : 1;
    if (node->names.size() > maxNames) {
        *error = Where(file, line.number) + (maxNames ? "an element has one name" : "a group has no name");
        return false;
    }
    if (node->kind == "window" && node->names.empty()) {
        *error = Where(file, line.number) + "a window needs a name";
        return false;
    }
    return true;
}

bool Build(const std::vector<Line>& lines, std::size_t* at, int indent, const std::string& file,
           std::vector<RecipeNode>* into, std::string* error) {
    // Reads one block of siblings and stops at the first line indented less, which the calling
    // level then looks at. With indents 0, 4, 2 the block at 4 ends at the third line; the block
    // at 0 finds 2, which is not its own indent, and reports it.
    while (*at < lines.size() && lines[*at].indent >= indent) {
        const Line& line = lines[*at];
        if (line.indent != indent) {
            *error = Where(file, line.number) + "the indentation lines up with no block above";
            return false;
        }
        RecipeNode node;
        if (!MakeNode(line, file, &node, error)) return false;
        // The shared index must move past this line before the children are read, or the nested
        // call would not start at the first child.
        ++*at;
        if (*at < lines.size() && lines[*at].indent > indent &&
            !Build(lines, at, lines[*at].indent, file, &node.children, error))
            return false;
        into->push_back(std::move(node));
    }
    return true;
}

// ---- Emission

struct Placement {
    // The unit is that of the window's width and height in EmitState, half a tile-count each way,
    // not the tiles that a window's size is given in.
    double x = 0.0, y = 0.0;  // offset from the window's top-left corner, y down
};

// What one window's emission carries down the tree. EmitElement copies it for a container's
// children: the copy keeps the pointers to the file name and the error text, but collects its own
// XML and names.
struct EmitState {
    const std::string* file = nullptr;
    double windowX = 0.0, windowY = 0.0;  // the window's corner on the camera plane, y up
    double width = 0.0, height = 0.0;     // the window's size in units
    bool scrolled = false;                // inside a scroll bar: the content may run past the view
    std::string xml;
    std::vector<std::string> names;
    std::string* error = nullptr;
};

// Compares the key as written in the recipe, without Canonical, and gives null when it is absent.
const RecipeAttribute* FindAttribute(const std::vector<RecipeAttribute>& attributes, const std::string& key) {
    for (const RecipeAttribute& a : attributes)
        if (a.key == key) return &a;
    return nullptr;
}

// Maps the short recipe keys to the names in the window file. Other keys pass through and are
// judged later by the type's own attribute list.
std::string Canonical(const std::string& key) {
    if (key == "txt") return "txtid";
    if (key == "tip") return "tooltipId";
    if (key == "font") return "fuente";
    if (key == "image") return "imagename";
    return key;
}

bool Fail(EmitState& state, int line, const std::string& why) {
    *state.error = Where(*state.file, line) + why;
    return false;
}

// Writes key="value" after checking that the type reads the key and that the value reads.
bool AppendAttribute(EmitState& state, const std::string& key, const std::string& value, std::string* out) {
    // For an integer, text is replaced by its decimal form; a decimal number is only checked and
    // then written as the recipe has it. On failure *out is unchanged and the error has no line
    // yet, which the callers add.
    std::string text = value;
    if (kIntegers.count(key)) {
        if (!ReadInteger(value, &text)) {
            *state.error = key + "=" + value + " is not a 32-bit integer";
            return false;
        }
    } else if (kDecimals.count(key)) {
        double d = 0.0;
        if (!ReadDouble(value, &d)) {
            *state.error = key + "=" + value + " is not a number";
            return false;
        }
    }
    *out += " " + key + "=\"" + Escape(text) + "\"";
    return true;
}

// Declared ahead because EmitElement needs it for a container's children, while it reaches
// EmitElement itself through EmitNode.
bool EmitNodes(EmitState& state, const std::vector<RecipeNode>& nodes, const std::vector<RecipeAttribute>& inherited,
               Placement origin, Placement container, double stepX, double stepY, int depth, int* count);

// One element line, then its children's; *count gains what the element counts for its parent.
// Errors carry no line: the caller adds the element's.
bool EmitElement(EmitState& state, const ElementKind& kind, const std::string& name,
                 const std::vector<RecipeAttribute>& own, const std::vector<RecipeAttribute>& inherited,
                 Placement at, Placement container, int depth, const std::vector<RecipeNode>* children, int* count) {
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    line += kind.composed ? "<composed_data" : "<component_data";
    line += " type=\"" + std::to_string(kind.code) + "\"";
    int childCount = 0;
    std::string inner;
    std::vector<std::string> innerNames;
    if (kind.composed) {
        // The children are emitted into a copy first, because numComponents stands in the parent's
        // line and is known only once they have been counted.
        EmitState sub = state;
        sub.xml.clear();
        sub.names.clear();
        // Set on the copy, so it holds for everything below the scroll bar but not for the
        // elements that follow it.
        if (kind.code == 13) sub.scrolled = true;
        // The element's own place serves as both origin and container, so its children are placed
        // and measured from its corner. Attributes inherited from groups pass through to them.
        if (children && !EmitNodes(sub, *children, inherited, at, at, 0.0, 0.0, depth + 1, &childCount)) return false;
        inner = std::move(sub.xml);
        innerNames = std::move(sub.names);
        line += " numComponents=\"" + std::to_string(childCount) + "\"";
    } else if (children && !children->empty()) {
        *state.error = std::string("a ") + kind.keyword + " holds no elements";
        return false;
    }
    if (!name.empty()) line += " name=\"" + Escape(name) + "\"";
    double w = 0, h = 0;
    // Only the element's own size counts; a size given to a group is not handed down. Without one,
    // w and h stay 0 and the bounds test below checks a single point.
    if (const RecipeAttribute* size = FindAttribute(own, "size")) {
        if (!ReadPair(size->value, &w, &h)) {
            *state.error = "size=" + size->value + " is not W,H";
            return false;
        }
        line += " sizeX=\"" + Number(w) + "\" sizeY=\"" + Number(h) + "\"";
    }
    if (kind.positioned) {
        // A part outside the frame would be drawn over the globe and never reached by the mouse.
        constexpr double kSlack = 1e-9;
        // A tab group's size counts its pages' grid steps of 0.2 units.
        const double step = kind.composed && kind.code == 8 ? 0.2 : 1.0;
        // A "flaps" element with size=10,5 therefore covers 2 by 1 units in the bounds test,
        // though the line above writes 10 and 5 unchanged.
        const double ew = w * step, eh = h * step;
        const bool outside = at.x < -kSlack || at.y < -kSlack || at.x + ew > state.width + kSlack || at.y + eh > state.height + kSlack;
        if (outside && !state.scrolled) {
            *state.error = "(" + Number(at.x) + ", " + Number(at.y) + ") size " + Number(w) + " x " + Number(h) +
                           " lies outside its window of " + Number(state.width) + " x " + Number(state.height) +
                           " units";
            return false;
        }
        // The same place is written twice: from the container's corner with y down, and on the
        // camera plane with y up, hence the minus. With the window at (-5, 4), the element at (2,
        // 1) and its container at (1, 0.5), the results are 1, 0.5 and -3, 3.
        line += " posX2D=\"" + Number(at.x - container.x) + "\" posY2D=\"" + Number(at.y - container.y) + "\"";
        line += " distanceX=\"" + Number(state.windowX + at.x) + "\" distanceY=\"" + Number(state.windowY - at.y) + "\"";
    }
    // The type's own attributes: the element's, then what its groups give it.
    std::set<std::string> written;
    const auto takes = [&](const std::string& key) {
        return key == "tooltipId" || std::find(kind.attributes.begin(), kind.attributes.end(), key) != kind.attributes.end();
    };
    for (const RecipeAttribute& a : own) {
        // These four are not attributes of the file's element: size and at are already worked into
        // the line, and EmitNode makes separate text elements from label and caption.
        if (a.key == "size" || a.key == "at" || a.key == "label" || a.key == "caption") continue;
        const std::string key = Canonical(a.key);
        // An element's own attribute that its type does not read is an error. The same attribute
        // from a group is skipped in the loop below, so one group can style elements of different
        // types.
        if (!takes(key)) {
            *state.error = std::string("a ") + kind.keyword + " does not read " + a.key;
            return false;
        }
        if (!AppendAttribute(state, key, a.value, &line)) return false;
        written.insert(key);
    }
    for (const RecipeAttribute& a : inherited) {
        const std::string key = Canonical(a.key);
        // The element's own value wins over the group's, and a tooltip is never taken from a
        // group.
        if (written.count(key) || !takes(key) || key == "tooltipId") continue;
        if (!AppendAttribute(state, key, a.value, &line)) return false;
        written.insert(key);
    }
    // Flat: the counts, not the XML nesting, say what a container holds.
    state.xml += line + "/>\n" + inner;
    // The parent's name goes before those of its children, in the order of the lines in the XML.
    // An unnamed element adds an empty string.
    state.names.push_back(name);
    state.names.insert(state.names.end(), innerNames.begin(), innerNames.end());
    // A "skip" element is written but not counted, which matches the rule that ReadWindowFile
    // applies when it reads the file back.
    if (kind.composed || kind.code != 1) ++*count;
    return true;
}

// A text before an element ("label", at the start of its row) or after it ("caption", to the
// right of its size), in the text style its groups give.
bool EmitText(EmitState& state, const std::string& name, const std::string& textId,
              const std::vector<RecipeAttribute>& inherited, Placement at, Placement container, int depth, int* count) {
    // The text's own attributes are just its id, so font, size and colour come from the groups,
    // and an inherited txtid cannot replace it. With no size given, only its starting point must
    // lie inside the window.
    const std::vector<RecipeAttribute> own = {{"txtid", textId}};
    // The lookup cannot give null, because "text" is a fixed entry of Kinds(). The text is counted
    // through count like any other child, so it raises the parent's numComponents.
    return EmitElement(state, *FindKeyword("text"), name, own, inherited, at, container, depth, nullptr, count);
}

bool EmitNode(EmitState& state, const RecipeNode& node, const std::vector<RecipeAttribute>& inherited, Placement row,
              Placement container, int depth, int* count) {
    // "at" is an offset from the place the row gives, not a position in the window. For a group it
    // moves the origin of all its children.
    Placement at = row;
    if (const RecipeAttribute* a = FindAttribute(node.attributes, "at")) {
        double x = 0, y = 0;
        if (!ReadPair(a->value, &x, &y)) {
            *state.error = "at=" + a->value + " is not X,Y";
            return false;
        }
        at.x += x;
        at.y += y;
    }
    // Build accepts a window at any depth; nesting one is refused here, when the tree is emitted.
    if (node.kind == "window") {
        *state.error = "a window inside a window";
        return false;
    }
    // A group writes no element of its own. Its children get the same container, depth and count
    // as the group itself, so they appear in the file as direct children of the element around it.
    if (node.kind == "group") {
        double sx = 0, sy = 0;
        std::vector<RecipeAttribute> passed = inherited;
        for (const RecipeAttribute& a : node.attributes) {
            if (a.key == "at") continue;
            if (a.key == "step") {
                if (!ReadPair(a.value, &sx, &sy)) {
                    *state.error = "step=" + a.value + " is not DX,DY";
                    return false;
                }
                continue;
            }
            const std::string key = Canonical(a.key);
            // An inner group replaces what an outer one set. Comparing the canonical names makes
            // font= in the inner group remove fuente= from the outer one, so that no key is passed
            // twice.
            std::erase_if(passed, [&](const RecipeAttribute& p) { return Canonical(p.key) == key; });
            passed.push_back({key, a.value});
        }
        return EmitNodes(state, node.children, passed, at, container, sx, sy, depth, count);
    }
    // Not null, since MakeNode took the code and the flag of every such node from the same table.
    const ElementKind* kind = FindKind(node.composed, node.code);
    if (!kind->positioned && FindAttribute(node.attributes, "at")) {
        *state.error = std::string("a ") + kind->keyword + " is placed by its window, not by at=";
        return false;
    }
    const std::string name = node.names.empty() ? std::string() : node.names.front();
    // The label is placed at row, not at, so shifting the element by at= leaves its label at the
    // start of the row. It is written before the element and the caption after it, which fixes
    // their order in the file.
    if (const RecipeAttribute* label = FindAttribute(node.attributes, "label"))
        if (!EmitText(state, name + "Label", label->value, inherited, row, container, depth, count)) return false;
    if (!EmitElement(state, *kind, name, node.attributes, inherited, at, container, depth, &node.children, count))
        return false;
    if (const RecipeAttribute* caption = FindAttribute(node.attributes, "caption")) {
        double w = 0, h = 0;
        // The result can be ignored, as EmitElement has just read the same size and would have
        // failed on a bad one.
        if (const RecipeAttribute* size = FindAttribute(node.attributes, "size")) ReadPair(size->value, &w, &h);
        // Leaves a gap of 0.25 units and centres a text line of half a unit on the element. At (1,
        // 2) with size 3,1 the caption stands at (4.25, 2.25); for an element lower than half a
        // unit y is not moved.
        const Placement right{at.x + w + 0.25, at.y + std::max(0.0, h * 0.5 - 0.25)};
        if (!EmitText(state, name + "Caption", caption->value, inherited, right, container, depth, count)) return false;
    }
    return true;
}

bool EmitNodes(EmitState& state, const std::vector<RecipeNode>& nodes, const std::vector<RecipeAttribute>& inherited,
               Placement origin, Placement container, double stepX, double stepY, int depth, int* count) {
    // The index advances for every node, so a nested group or a "skip" takes one step too. With
    // step=0,0.5 the third node stands 1 unit below the origin.
    int index = 0;
    for (const RecipeNode& node : nodes) {
        const Placement row{origin.x + stepX * index, origin.y + stepY * index};
        ++index;
        // The file name at the front of the message marks that a line has been added already, so
        // the outer levels pass the error on unchanged.
        if (!EmitNode(state, node, inherited, row, container, depth, count)) {
            // The innermost element that failed names its line.
            if (state.error->rfind(*state.file + ":", 0) != 0)
                *state.error = Where(*state.file, node.line) + *state.error;
            return false;
        }
    }
    return true;
}

}  // namespace

// Gives units from a size in tiles. For 20 tiles, types 1001 and 1003 give 3 + 2 * 9 * 0.5 = 12,
// type 1002 gives 3 + 20 * 0.5 = 13, and other types give 10. At 21 tiles the first case still
// gives 12, as 9.5 is cut to 9.
double FrameWidth(double tiles, int type) {
    const double w = std::max(2.0, std::trunc(tiles));
    switch (type) {
        // Two top runs of trunc(W/2 - 1) tiles between corners of 1.5 units, the right corner
        // starting 1.5 after the left one's start.
        case 1001:
        case 1003: return 3.0 + 2.0 * std::trunc(w * 0.5 - 1.0) * 0.5;
        case 1002: return 3.0 + std::trunc(tiles) * 0.5;
        default: return tiles * 0.5;  // no frame: the tiles alone
    }
}

namespace {

bool EmitWindow(const RecipeNode& window, const std::string& name, const std::string& file, WindowFile* out,
                std::string* error) {
    EmitState state;
    state.file = &file;
    state.error = error;
    const RecipeAttribute* size = FindAttribute(window.attributes, "size");
    double w = 0, h = 0;
    // The order matters: size is tested for null before it is read, and w and h are compared only
    // after ReadPair has filled them.
    if (!size || !ReadPair(size->value, &w, &h) || w < 1 || h < 1 || w != static_cast<int>(w) ||
        h != static_cast<int>(h))
        return Fail(state, window.line, "a window needs size=W,H in whole tiles");
    std::string type = "1001";
    if (const RecipeAttribute* t = FindAttribute(window.attributes, "type"); t && !ReadInteger(t->value, &type))
        return Fail(state, window.line, "type=" + t->value + " is not an integer");
    // Unless placed, the frame (not the tiles the size counts) is centred across the camera
    // plane; the top stays a quarter of the height up, where the window's title is read.
    double x = -FrameWidth(w, std::atoi(type.c_str())) * 0.5, y = h * 0.25;
    // When present, at= replaces both defaults. Without it, a window of 20 by 12 tiles and type
    // 1001 has its corner at (-6, 3).
    if (const RecipeAttribute* at = FindAttribute(window.attributes, "at"); at && !ReadPair(at->value, &x, &y))
        return Fail(state, window.line, "at=" + at->value + " is not X,Y");
    state.windowX = x;
    state.windowY = y;
    // A tile is half a unit, so size=20,12 gives the children 10 by 6 units. EmitElement tests
    // against these and not against the wider frame.
    state.width = w * 0.5;
    state.height = h * 0.5;
    std::string line = "<window_data name=\"" + Escape(name) + "\" sizeX=\"" + Number(w) + "\" sizeY=\"" + Number(h) +
                       "\" posX2D=\"" + Number(x) + "\" posY2D=\"" + Number(y) + "\"";
    line += " type=\"" + type + "\" distanceX=\"" + Number(x) + "\" distanceY=\"" + Number(y) + "\"";
    for (const RecipeAttribute& a : window.attributes) {
        if (a.key == "size" || a.key == "at" || a.key == "type") continue;
        if (a.key == "title" || a.key == "titleTxt") {
            // AppendAttribute leaves its message in *error, and Fail puts the file and line in
            // front of it. Passing the same string in is fine, because the new text is put
            // together before it is assigned.
            if (!AppendAttribute(state, "titleTxt", a.value, &line)) return Fail(state, window.line, *error);
        } else if (a.key == "image" || a.key == "bimage") {
            if (!AppendAttribute(state, "bimage", a.value, &line)) return Fail(state, window.line, *error);
        } else {
            // Unlike an element, a window does not look up a list of attributes: what is not named
            // in this loop is refused, tip= included.
            return Fail(state, window.line, "a window does not read " + a.key);
        }
    }
    line += "/>\n";
    int count = 0;
    // The window's corner is both origin and container, and no attributes are inherited from the
    // window itself. The error needs no Fail here, because EmitNodes has already added the line.
    if (!EmitNodes(state, window.children, {}, {0.0, 0.0}, {0.0, 0.0}, 0.0, 0.0, 1, &count)) return false;
    // ReadWindowFile gives the window a budget of 1000 children. "skip" elements and those inside
    // containers do not count towards it.
    if (count > 1000) return Fail(state, window.line, "a window holds at most 1000 elements directly");
    out->name = name;
    out->xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<window_file>\n" + line + state.xml + "</window_file>\n";
    out->elementNames = std::move(state.names);
    return true;
}

}  // namespace

// An unknown pair of flag and code gives an empty string.
std::string KeywordOf(bool composed, int code) {
    const ElementKind* kind = FindKind(composed, code);
    return kind ? kind->keyword : std::string();
}

bool ParseRecipe(const std::string& text, const std::string& file, Recipe* recipe, std::string* error) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // getline removes just the '\n', so a file with "\r\n" line ends would otherwise carry a
        // '\r' in its last token.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // A '#' outside quotes starts a comment.
        bool quoted = false;
        // Quotes are followed from the start of the line, so title="#5" keeps its '#'. The comment
        // is cut before the tokens are made, and a quote inside it cannot count as unclosed.
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '"') quoted = !quoted;
            if (raw[i] == '#' && !quoted) {
                raw.erase(i);
                break;
            }
        }
        Line line;
        line.number = number;
        while (static_cast<std::size_t>(line.indent) < raw.size() && raw[static_cast<std::size_t>(line.indent)] == ' ')
            ++line.indent;
        // A tab has no fixed width in spaces, so the depth of the line would be unclear. After the
        // first token tabs are allowed and separate tokens like blanks.
        if (static_cast<std::size_t>(line.indent) < raw.size() && raw[static_cast<std::size_t>(line.indent)] == '\t') {
            *error = Where(file, number) + "indent with spaces, not tabs";
            return false;
        }
        if (!Tokenize(raw, &line.tokens)) {
            *error = Where(file, number) + "a quote is not closed";
            return false;
        }
        // Lines that are blank or hold a comment alone are dropped, so their indentation has no
        // effect on the blocks around them.
        if (!line.tokens.empty()) lines.push_back(std::move(line));
    }
    Recipe parsed;
    parsed.file = file;
    std::size_t at = 0;
    // Build would refuse such a line too, but with a message about a block above, which a first
    // line does not have.
    if (!lines.empty() && lines[0].indent != 0) {
        *error = Where(file, lines[0].number) + "the first line must not be indented";
        return false;
    }
    if (!Build(lines, &at, 0, file, &parsed.windows, error)) return false;
    // Build accepts any known kind at the margin, so a group or an element without a window around
    // it is caught here.
    for (const RecipeNode& node : parsed.windows)
        if (node.kind != "window") {
            *error = Where(file, node.line) + "only windows stand at the left margin";
            return false;
        }
    *recipe = std::move(parsed);
    return true;
}

bool EmitWindows(const Recipe& recipe, std::vector<WindowFile>* files, std::string* error) {
    // The files are collected here and appended once all have succeeded, so after a failure *files
    // is as it was before the call.
    std::vector<WindowFile> out;
    for (const RecipeNode& window : recipe.windows)
        for (const std::string& name : window.names) {
            // The whole tree is emitted anew for each name. The files of one window line differ
            // only in the name they carry.
            WindowFile file;
            if (!EmitWindow(window, name, recipe.file, &file, error)) return false;
            out.push_back(std::move(file));
        }
    files->insert(files->end(), std::make_move_iterator(out.begin()), std::make_move_iterator(out.end()));
    return true;
}

}  // namespace windowgen
