// The window recipes of data/Recipes/Windows: nested blocks by indentation, one element a line,
// turned into the flat window files the campaign interface reads ("window_data", then
// "composed_data" and "component_data" elements whose nesting is given by child counts).
// docs/windows.md describes the format.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace windowgen {

struct RecipeAttribute {
    std::string key;
    std::string value;
};

struct RecipeNode {
    std::string kind;                 // "window", "group" or an element keyword
    bool composed = false;            // elements: composed_data or component_data
    int code = -1;                    // elements: the type code
    std::vector<std::string> names;   // a window may name several identical windows
    std::vector<RecipeAttribute> attributes;
    std::vector<RecipeNode> children;
    int line = 0;
};

struct Recipe {
    std::string file;  // for messages
    std::vector<RecipeNode> windows;
};

// One generated window file: its name, its bytes and the names of its elements in file order.
struct WindowFile {
    std::string name;
    std::string xml;
    std::vector<std::string> elementNames;
};

// False with *error ("file:line: why") on a malformed recipe; nothing is half-read then.
bool ParseRecipe(const std::string& text, const std::string& file, Recipe* recipe, std::string* error);

// The window files of a parsed recipe, one a window name. False with *error when an element
// names an attribute its type does not read, a number does not read, or a leaf has children.
bool EmitWindows(const Recipe& recipe, std::vector<WindowFile>* files, std::string* error);

// The width on the camera plane of the frame a window of that many tiles and that type builds,
// corners included (a window's size counts only its top tiles).
double FrameWidth(double tiles, int type);

// The keyword of each type code (for messages and the documentation); empty when none.
std::string KeywordOf(bool composed, int code);

}  // namespace windowgen
