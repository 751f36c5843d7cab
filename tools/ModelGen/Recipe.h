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
    std::vector<Primitive> primitives;
    int line = 0;
};

struct Recipe {
    std::string source;  // the recipe file, for messages
    std::string modelPath;  // relative output path, '/' between parts
    int detailLevels = 0;   // lower-detail variants written beside the model
    std::vector<Texture> textures;
    std::vector<Material> materials;
    std::vector<Node> nodes;  // in file order; parents come before their children
};

// Reads one recipe; false with "file:line: message" in *error when it is not valid.
bool ParseRecipe(const std::string& path, const std::string& text, Recipe* recipe, std::string* error);

}  // namespace modelgen
