// The unit models: for every row of a battle unit table, "RTS/Models/Units/unit%04d.e3d" and its
// lighter level "unit%04db.e3d", a shape chosen by the row's class and type and painted in the
// colours of its nation. Each (shape, nation) model is made once and its bytes written under every
// id that uses it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/ModelGen/Recipe.h"

namespace modelgen {

// zrhab-modelgen --units OUTPUT_FOLDER RECIPE_FOLDER TABLE...; returns the exit code.
int RunUnitModels(int argc, char** argv, bool force);

// The shape file (in RECIPE_FOLDER/Units, without ".txt") a row of this class and type is drawn
// with, or null when the type does not belong to the class. length: the row's "dimz" in metres (-1
// when the row has none), which tells the heavy tanks (6.8 and longer) and the light ones (under 5)
// from the medium.
const char* UnitShapeName(int unitClass, int unitType, float length);

// Shared with the recipes (Main.cpp): every detail level's model file of a recipe, in memory; a
// texture's file; a node as a lower detail level draws it.
bool BuildRecipeFiles(const Recipe& recipe, std::vector<std::string>* levels);
std::vector<std::uint8_t> TextureFile(const Texture& texture);
Node LowerDetailNode(const Node& node, int level);

// The soldiers' carried objects (weapons, grenade, mortar shell) of the twelve infantry categories,
// "RTS/Models/ObjExtInf/objextinf%02d%03d.e3d" with their "b" and "c" levels, as recipe texts with
// a name for messages. Made with the soldier's figure.
std::vector<std::pair<std::string, std::string>> CarriedObjectRecipes();
// The carried objects' pictures are also read from "RTS/Textures/ObjExtInf_Low" at the lowest
// texture quality: that folder under root for a recipe of a carried object whose pictures lie in
// "RTS/Textures/ObjExtInf", else an empty path.
std::filesystem::path CarriedLowTextureFolder(const Recipe& recipe, const std::filesystem::path& root);

}  // namespace modelgen
