// The unit kinds recipe (data/Recipes/Units/UnitKinds.txt): the works families' type lists and the
// figures of each unit type, from which both the campaign's unit table and the battle rows are made.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace worldgen {

constexpr int kUnitKindTypes = 43;  // types 0..42

// The models of a works family (the last digit of a nation's id) or of the minor nations.
struct T_UnitFamily {
    bool present = false;
    std::array<int, 10> types{};  // by tens digit (the minor nations: by last digit)
    std::vector<int> works;       // building kinds
    std::vector<int> raw;         // raw materials
};

// The figures of one unit type.
struct T_UnitKindSheet {
    bool present = false;
    std::string name;
    int unitClass = 0;  // 0 infantry, 1 vehicle, 2 aerial, 3 bomb, 4 naval
    float dimx = 0, dimy = 0, dimz = 0;
    int wheels = 0;
    float velmax = 0, armour = 0, vision = 0;
    std::vector<std::string> weapons;  // weapon names or the armoury's tokens (see NationWeapon)
    bool steering = false;
    float turnRadius = 0, bankFactor = 0, bankSpeed = 0;
    float trailOpening = 0;
    int engineSound = -1;
    float bonusInfantry = 0, bonusVehicles = 0, bonusAircraft = 0;
    int wreckSize = 1;  // 0 small, 1 medium, 2 large
    std::vector<int> works;  // the works that build the type's models in place of their family's (empty: the family's)
};

struct T_UnitKinds {
    std::array<T_UnitFamily, 10> families;
    T_UnitFamily minor;
    std::array<T_UnitKindSheet, kUnitKindTypes> sheets;
};

// Reads a recipe's text; fileName names it in the error ("FILE:LINE: what"). False, with error set,
// for a malformed line, an unknown type, class or weapon, or a type some id needs without its line.
bool ReadUnitKindsText(const std::string& text, const std::string& fileName, T_UnitKinds* kinds, std::string* error);
bool ReadUnitKindsFile(const std::string& path, T_UnitKinds* kinds, std::string* error);

// The recipe of this source tree (read once); empty, after a line on stderr, when it cannot be read.
const T_UnitKinds& SourceUnitKinds();
// The path of this source tree's recipe.
const char* SourceUnitKindsPath();

// The weapon a nation's model carries for a weapon of a sheet: the armoury's tokens in the nation's
// own calibre; any other name as it stands.
std::string NationWeapon(const std::string& token, int nation);

}  // namespace worldgen
