// One environment's trees as zrhab-treegen writes them: the files and their bytes, by path below
// the output folder ("/" between parts).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/TreeGen/Recipe.h"

namespace treegen {

// Names inside an environment's model folder "RTS/Models/Trees/<env>/"; the models name them and
// the forest finds them there in the tree textures pack.
constexpr const char* kCompositeLeafMap = "CompositeLeaves.dds";
constexpr const char* kCompositeLeafNormalMap = "CompositeLeaves_Normal.dds";
constexpr const char* kBillboardMap = "CompositeBillboards.dds";
constexpr const char* kBillboardNormalMap = "CompositeBillboards_Normal.dds";
constexpr const char* kSelfShadowMap = "SelfShadow.dds";
std::string BarkMapName(const std::string& species);
std::string BarkNormalMapName(const std::string& species);
std::string ModelFolder(int environment);  // "RTS/Models/Trees/<env>/"
std::string ModelFileName(int number);     // "tree%04d.spt"
std::string WindFilePath(int environment); // "SpeedTree/WindIni/<env>/SpeedWind.ini"

using T_Files = std::map<std::string, std::vector<std::uint8_t>>;

// Every file of one environment from its recipes (in recipe order). False with a reason.
bool MakeEnvironment(int environment, const std::vector<const T_TreeRecipe*>& recipes, T_Files* files,
                     std::string* why);

}  // namespace treegen
