// Model recipes: the small text files of data/Recipes/Models that zrhab-modelgen turns into model
// files. One recipe per model; the line format is described in data/Recipes/Models/README.txt.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace modelgen {

using Vec3 = std::array<float, 3>;

struct Texture {
    std::string name;  // file name, written next to the model
    std::string pattern = "flat";
    std::array<int, 3> first{};
    std::array<int, 3> second{};
    std::array<int, 3> third{};   // "quarters" only
    std::array<int, 3> fourth{};  // "quarters" only
    int line = 0;
};

struct Material {
    std::string name;
    std::string texture;
    bool alpha = false;
};

struct Primitive {
    std::string kind;  // box, cylinder, cone, sphere, dome, plane, extrude, arrow
    std::string material;
    Vec3 at{0, 0, 0};
    Vec3 euler{0, 0, 0};  // degrees, applied about x, then y, then z
    Vec3 size{1, 1, 1};   // box and plane extents; radius/height for round shapes (x, y)
    int sides = 16;
    int rings = 8;
    bool inside = false;  // faces turned inwards (skies)
    bool open = false;    // cylinders and cones without their end discs
    bool fine = false;    // left out of the lower detail levels
    float depth = 1.0f;   // extrusion depth
    float tile = 1.0f;    // texture repeats across the shape
    std::array<float, 4> uvRect{0, 0, 1, 1};  // u0, v0, u1, v1: the part of the texture it takes
    std::vector<std::array<float, 2>> outline;
    int line = 0;
};

struct Node {
    std::string name;
    std::string parent;  // empty: a top-level object
    Vec3 at{0, 0, 0};
    Vec3 euler{0, 0, 0};
    Vec3 scale{1, 1, 1};
    bool collision = false;  // a collision object with the box of its shapes
    bool rigid = false;      // bones: its skin takes no weight from the bones next to it
    // Hit maps: the piece id painted where the node's shapes (and those of its children without an
    // id of their own) cover the screen, and the panel index painted below them; -1 none.
    int hit = -1;
    int panel = -1;
    std::vector<Primitive> primitives;
    int line = 0;
};

// A skeleton animation written beside the model: a motion the tool knows by its kind.
struct Clip {
    std::string path;  // relative output path, '/' between parts
    std::string kind;  // idle, walk, fall, wave, or one of the soldier's motions (SoldierMotion.h)
    int frames = 30;
    float amplitude = 1.0f;  // scales the motion's angles
    int cycles = 1;          // whole periods in the clip, so that it loops
    std::string pose;        // the posture it plays in (or starts from)
    std::string to;          // the posture a transition ends in
    std::string fall;        // front, back, left, right: where a falling body goes
    std::string style;       // which gesture or fidget
    std::vector<int> marks;  // frames of shots, of a throw's release, ...
    float height = 0.0f;     // a jump's height
    int line = 0;
};

// "anim IDS KIND ..." lines of a clip set: an offset below 300 stands for that action in every
// animation family that has it, a larger id for that one clip alone (it wins over the offset).
struct ClipSetLine {
    std::vector<int> ids;
    Clip clip;  // path empty
};

// A canopy-like morph object: a dome of one topology whose frames open, sway or collapse.
// A cycle plays its parts one after the other, then goes on from the start of its last part; a
// cycle of one part that is not a sway holds its last frame.
struct MorphPart {
    std::string kind;  // open, sway, collapse
    int frames = 8;
};

struct MorphCycle {
    std::vector<MorphPart> parts;
};

struct Morph {
    std::string name;
    std::string parent;  // a node given before
    std::string material;
    Vec3 at{0, 0, 0};
    float radius = 1.0f;
    float height = 1.0f;
    int sides = 16;
    int rings = 6;
    std::vector<MorphCycle> cycles;
    int line = 0;
};

struct Recipe {
    std::string source;  // the recipe file, for messages
    std::string modelPath;  // relative output path, '/' between parts
    int detailLevels = 0;   // lower-detail variants written beside the model
    std::vector<Texture> textures;
    std::vector<Material> materials;
    std::vector<Node> nodes;  // in file order; parents come before their children
    std::string textureFolder;  // relative, '/' between parts; empty: beside the model
    std::string detailFolder;   // where the lower levels go; empty: beside the model
    // A screen model's two hit maps (colisiones.raw, activacionPaneles.raw) go there; empty: none.
    std::string hitMapFolder;
    // The textures (and hit maps) are written there too: the low-detail twin folder.
    std::string lowTwinFolder;
    // A skinned figure: the nodes are its bones ("_" in a node name stands for a blank) and their
    // shapes its skin; empty for a plain tree.
    std::string skeleton;
    std::vector<Clip> clips;
    std::vector<Morph> morphs;
    // "clipset PATTERN": a clip for every id of the infantry animation table, the path the pattern
    // with "%05d" replaced by the id; its motions come from the "anim" lines.
    std::string clipSetPattern;
    int clipSetLine = 0;
    std::vector<ClipSetLine> clipSet;
};

// A bone's name as the game looks it up: the recipe's "_" become blanks.
std::string BoneName(const std::string& recipeName);

// Reads one recipe; false with "file:line: message" in *error when it is not valid.
bool ParseRecipe(const std::string& path, const std::string& text, Recipe* recipe, std::string* error);

}  // namespace modelgen
