// Tree recipes (data/Recipes/Trees/<environment>/<species>.txt): one species of one environment,
// with the model numbers it fills and the size of each. A line is a keyword followed by name=value
// pairs; "#" starts a comment. Shared by zrhab-treegen (the models and their pictures) and
// zrhab-mapgen (which numbers stand in woods, hedgerows or alone).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace treegen {

constexpr int kEnvironmentCount = 5;
// The environment folders, in map-number order (50 maps each).
const char* EnvironmentName(int environment);
// -1 for a name that is none of them.
int EnvironmentIndex(const std::string& name);

constexpr int kFirstModelNumber = 90;
constexpr int kLastModelNumber = 140;
// The forest draws at most this many models of one folder.
constexpr int kMaxModelsPerEnvironment = 32;
// Trees stand in the scene at this scale (the tree scene object's); recipes give world metres.
constexpr float kSceneScale = 0.3f;

struct T_Rgb {
    float r = 0, g = 0, b = 0;  // 0..1
};

enum class ELeafStyle { Broad, Small, Narrow, Needle, Scale, Frond, Big };
enum class EBarkStyle { Furrowed, Smooth, Banded, Plated, Ringed, Fibrous };

// Where a species grows on a battle map.
struct T_Roles {
    bool wood = false;   // in woods and copses
    bool hedge = false;  // along hedgerows and field edges
    bool lone = false;   // alone in the open
};

struct T_BranchLevel {
    int count = 0;         // per parent (trunk: along it; branch: along the branch)
    float from = 0.3f;     // share of the parent's length where the first one starts
    float to = 0.9f;       // ... and the last one
    float angle = 50.0f;   // degrees from the parent's direction
    float length = 0.4f;   // trunk level: share of the tree's height; else share of the parent
    float falloff = 0.0f;  // how much shorter the upper ones are (0 none, 1 down to almost nothing)
    float droop = 0.0f;    // downward bend towards the tip (share of the length)
    float radius = 0.5f;   // base radius as a share of the parent's radius where it starts
};

struct T_TreeRecipe {
    std::string file;     // where it was read, for messages
    std::string species;  // a word: names the bark map and the log lines
    int environment = 0;
    T_Roles roles;
    std::vector<int> models;      // model numbers 90..140
    std::vector<float> heights;   // metres, one per model
    std::uint32_t seed = 1;
    float weight = 1.0f;          // share among the species of a role on the maps

    // Trunk: its share of the height (the crown starts below its top for broad trees), base radius as
    // a share of the height, the share of that radius left at the top, a lean and a bend (degrees).
    float trunkHeight = 1.0f;
    float trunkRadius = 0.03f;
    float trunkTaper = 0.3f;
    float trunkLean = 0.0f;
    float trunkCurve = 0.0f;

    T_BranchLevel branches1;
    T_BranchLevel branches2;

    // Leaf cards: size as a share of the height, cards per branch tip, scatter around the tip, and for
    // trees without branches (palms) a rosette at the top of the trunk.
    ELeafStyle leafStyle = ELeafStyle::Broad;
    float leafSize = 0.12f;
    int leafCount = 4;
    float leafSpread = 0.08f;
    int rosette = 0;
    T_Rgb leafColour{0.25f, 0.4f, 0.15f};
    T_Rgb leafLight{0.45f, 0.6f, 0.25f};
    float snow = 0.0f;  // share of the upper leaf and bark surface under snow

    EBarkStyle barkStyle = EBarkStyle::Furrowed;
    T_Rgb barkColour{0.35f, 0.3f, 0.25f};
    T_Rgb barkDark{0.2f, 0.17f, 0.14f};

    // Wind: how much the tree gives (0 stiff .. 1 supple).
    float flexibility = 0.5f;
};

// Reads one recipe; false with a message naming the file and line.
bool ReadRecipe(const std::filesystem::path& file, T_TreeRecipe* recipe, std::string* why);
// Every "*.txt" below folder but README.txt (sorted by path), or the one recipe file named, checked together: numbers unique per environment
// and within 90..140, at most 32 models per environment. False with a message.
bool ReadRecipes(const std::filesystem::path& folder, std::vector<T_TreeRecipe>* recipes, std::string* why);

}  // namespace treegen
