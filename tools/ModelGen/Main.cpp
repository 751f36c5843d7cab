// zrhab-modelgen: turns model recipes (data/Recipes/Models) into model files and the textures they
// name, written under an output folder at the paths the recipes give. The same recipes always give
// the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Render/CollisionMesh.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/AnimationWriter.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/MorphObject.h"
#include "Engine/Scene/Skeleton.h"
#include "tools/Common/CommandLine.h"
#include "tools/Common/OutputFolder.h"
#include "tools/MediaGen/LoadingPictures.h"
#include "tools/ModelGen/Figure.h"
#include "tools/ModelGen/InterfaceHudModel.h"
#include "tools/ModelGen/FlagPictures.h"
#include "tools/ModelGen/HitMaps.h"
#include "tools/ModelGen/Recipe.h"
#include "tools/ModelGen/SceneSky.h"
#include "tools/ModelGen/Shapes.h"
#include "tools/ModelGen/UnitModels.h"
#include "tools/ModelGen/WindowModels.h"

namespace {

// Turns text recipes into model, texture and clip bytes. main parses every recipe into a list,
// BuildRecipe makes all models and clips in memory, and after both steps succeed WriteRecipe
// writes them into the stage folder of one COutputFolder, which a final Commit publishes.
// BuildModel makes one detail level, either a skeleton figure or a tree of objects whose meshes
// come from BuildMeshes and MakeMesh. A set of lower-case output paths, shared by all recipes,
// catches two that would write the same file. The --units mode leaves main early, while --globe
// and --interface add their own writers to the same stage.
constexpr const char* kProgram = "zrhab-modelgen";
constexpr const char* kUsage =
    "usage: zrhab-modelgen [--force] [--globe] [--interface] OUTPUT_FOLDER [RECIPE...]\n"
    "  Writes the model file of every recipe (a file, or a folder whose *.txt files are taken in name\n"
    "  order) and the textures it names under OUTPUT_FOLDER, at the recipe's model path; a texture\n"
    "  lies next to its model unless the recipe names a texture folder. The skeleton animations a\n"
    "  recipe names go to their own paths. A bad recipe is reported as file:line: message and nothing\n"
    "  is written; the exit code is then 1.\n"
    "  --globe   also writes the campaign globe's own models and pictures (surface, water, clouds,\n"
    "            rim glow, moon, markers, sky, map modes, the campaign buildings MAN/Models/Buildings/\n"
    "            building0250..0279.E3D, the minor nations' flags NationFlag08..45,\n"
    "            the flat flags of every nation MAN/Textures/Interface/Screen Interface/Window/\n"
    "            Flag000..046.dds);\n"
    "  --interface also writes the campaign windows' models (MAN/Models/Interface/Screen Interface/\n"
    "            Window/: the interface quad, the frame's corners, edge tiles and title pieces, the\n"
    "            button frame), the campaign screen's HUD model (MAN/Models/Interface/Screen Interface/\n"
    "            InterfazMNG.E3D) and the pictures they are drawn with;\n"
    "            without a RECIPE, only what these options name\n"
    "usage: zrhab-modelgen [--force] --units OUTPUT_FOLDER RECIPE_FOLDER TABLE...\n"
    "  Writes the unit models of a battle unit table (the first TABLE that exists) under\n"
    "  OUTPUT_FOLDER, from the shapes of RECIPE_FOLDER/Units (see its README.txt), and the infantry's\n"
    "  figure models (RTS/Models/ObjExtInf) with their textures.\n"
    "An existing file is kept unless --force is given, which replaces it. stdout gets a summary line\n"
    "and a line for each file replaced or kept.\n"
    "Exit codes: 0 done, 1 failed, 2 bad command line.\n";

// A multiple of the 8 and 16 pixel cells in MakeTexture, so checker, stripes and bricks repeat
// without a seam when the texture tiles. Another size should keep that.
constexpr int kTextureSize = 64;
// One layout for every generated mesh: position, normal, one texture set and the tangent.
const T_VertexFlags kLayout(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT, 0, 1);

using modelgen::Vec3;

// Appends the raw bytes of each float in the machine's own byte order. The order of the values is
// the vertex format, so a caller must list them as kLayout lays them out.
void PutFloats(std::vector<std::uint8_t>& out, std::initializer_list<float> values) {
    for (float v : values) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &v, 4);
        out.insert(out.end(), bytes, bytes + 4);
    }
}

// The quaternion the engine's row-vector composition needs for a rotation given as Euler degrees
// acting on column vectors: the conjugate of that rotation's quaternion.
_TQUATERNION NodeRotation(const Vec3& degrees) { return modelgen::EngineRotation(degrees); }

// Returns false so that a caller can report and give up in one statement, "return Fail(...)".
bool Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return false;
}

// The meshes of one node, one per material in order of first use, and the box of all its shapes.
struct NodeMeshes {
    // A vector and not a map, because the order of first use decides the order of the meshes in
    // the file.
    std::vector<std::pair<std::string, modelgen::Geometry>> byMaterial;
    // Both stay at zero when the node has no vertices.
    Vec3 min{0, 0, 0}, max{0, 0, 0};
};

// Adds to what out already holds, so the caller passes a fresh NodeMeshes for each node. Shapes
// that share a material are merged into one geometry even when other materials stand between them
// in the recipe.
bool BuildMeshes(const modelgen::Recipe& recipe, const modelgen::Node& node, NodeMeshes* out) {
    for (const modelgen::Primitive& shape : node.primitives) {
        auto it = std::find_if(out->byMaterial.begin(), out->byMaterial.end(),
                               [&](const auto& entry) { return entry.first == shape.material; });
        if (it == out->byMaterial.end()) {
            out->byMaterial.emplace_back(shape.material, modelgen::Geometry{});
            // emplace_back can move the storage and so invalidate the iterator, which is why it is
            // taken again here.
            it = out->byMaterial.end() - 1;
        }
        modelgen::AddShape(shape, &it->second);
        // MakeMesh stores the indices as 16-bit numbers, so a larger geometry would wrap round to
        // wrong vertices. The check follows each shape so that the message can name the recipe
        // line that crossed the limit.
        if (it->second.vertices.size() > 65535)
            return Fail(recipe.source + ":" + std::to_string(shape.line) +
                        ": the shapes of one material in a node exceed 65535 vertices");
    }
    // The first vertex replaces the zeros in min and max. Otherwise the box would always reach the
    // origin: shapes from x = 2 to x = 5 would give 0 to 5 and not 2 to 5. The flag drops only
    // after all three axes are set.
    bool first = true;
    for (const auto& [material, geometry] : out->byMaterial) {
        for (const modelgen::Vertex& v : geometry.vertices) {
            for (int i = 0; i < 3; ++i) {
                out->min[i] = first ? v.position[i] : std::min(out->min[i], v.position[i]);
                out->max[i] = first ? v.position[i] : std::max(out->max[i], v.position[i]);
            }
            first = false;
        }
    }
    return true;
}

// Packs one geometry into a mesh with a single material. The caller must have kept the vertex
// count within the limit that BuildMeshes checks.
TRefPtr<C_Mesh> MakeMesh(const modelgen::Geometry& geometry, const modelgen::Material& material) {
    std::vector<std::uint8_t> data;
    data.reserve(geometry.vertices.size() * static_cast<std::size_t>(kLayout.GetStride()));
    for (const modelgen::Vertex& v : geometry.vertices) {
        // Eleven floats, 44 bytes a vertex: position 3, normal 3, texture coordinates 2, tangent
        // 3. A change to kLayout needs the same change here, since the bytes carry no description
        // of their own.
        PutFloats(data, {v.position[0], v.position[1], v.position[2], v.normal[0], v.normal[1], v.normal[2], v.u, v.v,
                         v.tangent[0], v.tangent[1], v.tangent[2]});
    }
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    // Three indices make a triangle, so the 36 indices of a plain box give a count of 12.
    mesh->SetHead(1, static_cast<std::uint16_t>(geometry.indices.size() / 3),
                  material.alpha ? MESH_FLAG_TRANSLUCENT : 0);
    mesh->SetVertices(kLayout.flags, kLayout, static_cast<std::uint32_t>(geometry.vertices.size()), std::move(data));
    std::vector<std::uint16_t> indices(geometry.indices.begin(), geometry.indices.end());
    mesh->SetIndices(std::move(indices));
    T_MeshMaterialDesc desc;
    desc.entries.push_back({1, material.texture, "", 255});
    // Transparency is recorded twice, here and in the mesh head's MESH_FLAG_TRANSLUCENT. Both come
    // from material.alpha and have to agree.
    desc.flagWord = material.alpha ? 1 : 0;
    mesh->SetMaterialDesc(desc);
    return mesh;
}

// The box of the shapes as a collision mesh: eight corners, six outward faces, one group.
TRefPtr<C_CollisionMesh> BoxCollision(const Vec3& lo, const Vec3& hi) {
    // The bits of the corner number choose the side: bit 0 for x, bit 1 for y, bit 2 for z, a set
    // bit meaning hi. Corner 5 (binary 101) is therefore high x, low y, high z. The face table
    // below relies on this numbering.
    std::vector<vector3<float>> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({(i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]});
    // Normal f belongs to face f, as the loop below uses one number for both, so the two tables
    // must keep the same order.
    const std::vector<vector3<float>> normals = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Corners counter-clockwise about each outward normal.
    const std::uint16_t faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    T_CollisionGroup group;
    group.kind = 1;
    for (std::uint16_t f = 0; f < 6; ++f)
        group.polygons.push_back({f, {faces[f][0], faces[f][1], faces[f][2], faces[f][3]}});
    return C_CollisionMesh::Create(1, 0, std::move(corners), normals, {group});
}

// Draws the picture pixel by pixel and returns it as TGA bytes. A pattern that no branch names,
// such as the "flat" of the flag pole, leaves every pixel at the first colour.
std::vector<std::uint8_t> MakeTexture(const modelgen::Texture& t) {
    using loadingpictures::Rgb;
    loadingpictures::Canvas canvas(kTextureSize, kTextureSize);
    const Rgb a{t.first[0], t.first[1], t.first[2]};
    const Rgb b{t.second[0], t.second[1], t.second[2]};
    const Rgb c3{t.third[0], t.third[1], t.third[2]};
    const Rgb c4{t.fourth[0], t.fourth[1], t.fourth[2]};
    // The seed is fixed and starts anew for each texture, so a texture's grain depends neither on
    // the run nor on the textures made before it. It steps once a pixel, so swapping the x and y
    // loops would change the output bytes.
    std::uint32_t seed = 12345;
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            Rgb c = a;
            if (t.pattern == "checker") {
                c = ((x / 8 + y / 8) % 2) ? b : a;
            } else if (t.pattern == "stripes") {
                c = (y / 8) % 2 ? b : a;
            } else if (t.pattern == "gradient") {
                // Dividing by size - 1 makes the weight run from exactly 0 on row 0 to exactly 1
                // on row 63.
                c = loadingpictures::Mix(a, b, static_cast<float>(y) / (kTextureSize - 1));
            } else if (t.pattern == "noise") {
                // A linear congruential step; unsigned overflow wraps, which is defined and
                // wanted. The value is taken from bit 16 up because the lowest bits of such a
                // generator repeat after very few steps.
                seed = seed * 1103515245u + 12345u;
                c = loadingpictures::Mix(a, b, static_cast<float>((seed >> 16) & 255) / 255.0f);
            } else if (t.pattern == "quarters") {
                // Four parts of one texture, each a colour with a little grain.
                const int half = kTextureSize / 2;
                const Rgb base = y < half ? (x < half ? a : b) : (x < half ? c3 : c4);
                seed = seed * 1103515245u + 12345u;
                // Four bits give 0 to 15, so a pixel is darkened by at most 15/160, about 9
                // percent, and the quarters keep their colours apart.
                c = loadingpictures::Mix(base, Rgb{0, 0, 0}, static_cast<float>((seed >> 16) & 15) / 160.0f);
            } else if (t.pattern == "bricks") {
                const int row = y / 8;
                // Odd rows move their upright joints by half a brick. Row 0 has them at x = 0, 16,
                // 32, 48 and row 1 at x = 8, 24, 40, 56; the top pixel line of each row is mortar
                // all the way.
                const int shift = (row % 2) * 8;
                c = (y % 8 == 0 || (x + shift) % 16 == 0) ? b : a;
            }
            canvas.Set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), c);
        }
    }
    return loadingpictures::EncodeTga(canvas);
}

// A node as a lower detail level draws it: round shapes with half the sides and rings per level,
// and without its "fine" shapes unless they are all it has.
modelgen::Node LowerDetail(const modelgen::Node& node, int level) {
    // Copying the whole node first keeps its name, parent, place and collision flag, so each
    // detail level has the same tree and only the shapes differ.
    modelgen::Node lower = node;
    lower.primitives.clear();
    for (modelgen::Primitive shape : node.primitives) {
        if (shape.fine) continue;
        // A shift by level halves once per level: 24 sides become 12 at level 1 and 6 at level 2.
        // The floor keeps the shape solid, and a ball needs a higher one than a cylinder to still
        // look round.
        shape.sides = std::max(shape.kind == "sphere" || shape.kind == "dome" ? 6 : 4, shape.sides >> level);
        shape.rings = std::max(2, shape.rings >> level);
        lower.primitives.push_back(shape);
    }
    // Without this a node made only of fine shapes would come out empty, and BuildModel would turn
    // it into a plain object with no mesh at all. Its first shape stands in for the rest.
    if (lower.primitives.empty() && !node.primitives.empty()) {
        lower.primitives.push_back(node.primitives.front());
        lower.primitives.back().sides = std::max(4, node.primitives.front().sides >> level);
        lower.primitives.back().rings = std::max(2, node.primitives.front().rings >> level);
    }
    return lower;
}

// The model of one detail level (0: full detail) through the game's writer.
bool BuildModel(const modelgen::Recipe& recipe, int level, CModelWriter* writer) {
    // A recipe with a skeleton takes this path alone: BuildFigure makes the whole figure, and the
    // object tree below is not built.
    if (!recipe.skeleton.empty()) {
        std::string error;
        std::unique_ptr<CSkeleton> figure = modelgen::BuildFigure(recipe, &error);
        if (!figure) return Fail(error);
        writer->AddSkeleton(*figure);
        if (!writer->IsValid()) return Fail(recipe.source + ": the skeleton cannot be written as the format holds it");
        return true;
    }
    // Holds pointers into recipe.materials, valid because the recipe is const and outlives this
    // call. The lookup below uses at(), which throws for an unknown name, so material names must
    // already have been checked.
    std::map<std::string, const modelgen::Material*> materials;
    for (const auto& m : recipe.materials) materials[m.name] = &m;

    // Looks up parents by name without owning them. The objects belong to roots or to their
    // parent, and moving a unique_ptr leaves the object where it is, so these pointers stay good.
    std::map<std::string, CDynamicObject*> made;
    std::vector<std::unique_ptr<CDynamicObject>> roots;
    for (const modelgen::Node& full : recipe.nodes) {
        const modelgen::Node node = level == 0 ? full : LowerDetail(full, level);
        NodeMeshes meshes;
        if (!BuildMeshes(recipe, node, &meshes)) return false;
        std::unique_ptr<CDynamicObject> object;
        // A node without shapes still becomes an object, so that it can carry a transform and
        // children.
        if (node.primitives.empty()) {
            object = std::make_unique<CDynamicObject>();
        } else {
            std::unique_ptr<CDynamicMeshObject> meshObject;
            if (node.collision) {
                auto collision = std::make_unique<CDynamicCollisionObject>();
                // The box comes from the vertices before the node's own transform, which is set on
                // the object further down. It uses the shapes of this detail level.
                TRefPtr<C_CollisionMesh> box = BoxCollision(meshes.min, meshes.max);
                if (!box) return Fail(recipe.source + ":" + std::to_string(node.line) + ": the collision box failed");
                collision->SetCollisionMesh(box);
                meshObject = std::move(collision);
            } else {
                meshObject = std::make_unique<CDynamicMeshObject>();
            }
            for (const auto& [material, geometry] : meshes.byMaterial)
                meshObject->AddMesh(MakeMesh(geometry, *materials.at(material)));
            // The maximum goes first here, the reverse of BoxCollision. Both arguments have the
            // same form, so a swap would still compile.
            meshObject->SetMeshBox({meshes.max[0], meshes.max[1], meshes.max[2]},
                                   {meshes.min[0], meshes.min[1], meshes.min[2]});
            object = std::move(meshObject);
        }
        object->SetName(node.name.c_str());
        T_AffineParts parts;
        parts.t = {node.at[0], node.at[1], node.at[2]};
        parts.q = NodeRotation(node.euler);
        parts.k = {node.scale[0], node.scale[1], node.scale[2]};
        object->SetAffineParts(parts);
        // Must come before the moves below, which leave object empty. It also means that a parent
        // has to stand before its children in the recipe, or at() throws.
        made[node.name] = object.get();
        if (node.parent.empty()) {
            roots.push_back(std::move(object));
        } else {
            made.at(node.parent)->AddChild(std::move(object));
        }
    }

    // Morphs follow the nodes so that they can hang from any of them. They are not entered in
    // made, so a morph cannot be a parent through this map. Unlike nodes they are built the same
    // at every level.
    for (const modelgen::Morph& morph : recipe.morphs) {
        std::unique_ptr<CDynamicObject> object = modelgen::BuildMorph(recipe, morph);
        if (morph.parent.empty()) {
            roots.push_back(std::move(object));
        } else {
            made.at(morph.parent)->AddChild(std::move(object));
        }
    }
    // Roots are handed over only now, when all children are attached, so the writer meets complete
    // trees.
    for (const auto& root : roots) writer->AddObject(*root);
    if (!writer->IsValid()) return Fail(recipe.source + ": the model cannot be written as the format holds it");
    return true;
}

// What one recipe makes: a model file per detail level and its clips.
struct Built {
    // The index is the detail level, which WriteRecipe turns into the letter of the file name.
    std::vector<CModelWriter> writers;
    std::vector<std::unique_ptr<CAnimation>> clips;
};

// Everything of a recipe, made before anything is written.
bool BuildRecipe(const modelgen::Recipe& recipe, Built* built) {
    // detailLevels counts the levels below full detail, so the end is inclusive: a value of 2
    // makes three models, levels 0, 1 and 2.
    for (int level = 0; level <= recipe.detailLevels; ++level) {
        built->writers.emplace_back(modelfile::kMaxVersion);
        if (!BuildModel(recipe, level, &built->writers.back())) return false;
    }
    // Clips keep the order of recipe.clips, because WriteRecipe pairs the two lists by index.
    for (const modelgen::Clip& clip : recipe.clips) built->clips.push_back(modelgen::BuildClip(recipe, clip));
    return true;
}

// built must come from this same recipe. A failure part way leaves the files already written, so
// the caller should pass a folder it can abandon, as main does with the stage.
bool WriteRecipe(const modelgen::Recipe& recipe, const Built& built, const std::filesystem::path& outputRoot) {
    const std::vector<CModelWriter>& writers = built.writers;
    const std::filesystem::path modelPath = outputRoot / recipe.modelPath;
    const std::filesystem::path textureFolder =
        recipe.textureFolder.empty() ? modelPath.parent_path() : outputRoot / recipe.textureFolder;
    // Each later call runs only while ec is clear, since a successful create_directories would
    // reset it and hide an earlier failure.
    std::error_code ec;
    std::filesystem::create_directories(modelPath.parent_path(), ec);
    if (!ec) std::filesystem::create_directories(textureFolder, ec);
    if (!ec && !recipe.detailFolder.empty()) std::filesystem::create_directories(outputRoot / recipe.detailFolder, ec);
    if (ec) return Fail(recipe.source + ": cannot make the folders of " + modelPath.string());
    // A low texture folder named by the recipe wins over the one CarriedLowTextureFolder gives. If
    // the result is empty, the textures are written once; otherwise the same bytes go to both
    // folders.
    const std::filesystem::path lowFolder = recipe.lowTwinFolder.empty()
                                                ? modelgen::CarriedLowTextureFolder(recipe, outputRoot)
                                                : outputRoot / recipe.lowTwinFolder;
    if (!lowFolder.empty()) std::filesystem::create_directories(lowFolder, ec);
    if (!recipe.hitMapFolder.empty() && !modelgen::WriteHitMaps(recipe, outputRoot)) return false;
    for (const modelgen::Texture& texture : recipe.textures) {
        const std::vector<std::uint8_t> bytes = MakeTexture(texture);
        if (!loadingpictures::WriteBytes(textureFolder / texture.name, bytes) ||
            (!lowFolder.empty() && !loadingpictures::WriteBytes(lowFolder / texture.name, bytes)))
            return Fail(recipe.source + ": cannot write the texture " + texture.name);
    }
    for (std::size_t i = 0; i < recipe.clips.size(); ++i) {
        const std::filesystem::path path = outputRoot / recipe.clips[i].path;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec || !CAnimationWriter::WriteFile(*built.clips[i], path))
            return Fail(recipe.source + ": cannot write the clip " + path.string());
    }
    // Level 0 keeps modelPath as it is. Lower levels go to detailFolder if the recipe names one,
    // and beside the full model if not.
    for (std::size_t level = 0; level < writers.size(); ++level) {
        // The game finds the variants as the model's name without ".e3d", a letter from 'b' on, ".e3d".
        std::filesystem::path path = modelPath;
        if (level > 0) {
            const std::string name = modelPath.filename().string();
            if (!recipe.detailFolder.empty()) path = outputRoot / recipe.detailFolder / name;
            // Cutting four characters relies on the name ending in a dot and three letters.
            // "Tank.e3d" at level 1 gives "Tank" + 'b' + ".e3d", that is "Tankb.e3d".
            path.replace_filename(name.substr(0, name.size() - 4) + static_cast<char>('a' + level) + ".e3d");
        }
        if (!writers[level].WriteFile(path)) return Fail(recipe.source + ": cannot write " + path.string());
    }
    return true;
}

// Reads in binary mode, so line ends arrive untouched. An empty file counts as read and gives an
// empty text, because the failed copy marks only the string stream s.
bool ReadText(const std::filesystem::path& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return static_cast<bool>(in) || in.eof();
}



// The flags of the minor nations (8..45) above their armies on the globe: the nation 0..7 flags'
// pole and eight cloth strips on the campaign flag's bones, in a vertical tricolour of the nation's
// own three colours. The colours come from eight plain flag colours; no two nations share a flag.
constexpr int kFirstMinorNation = 8;
// Inclusive, so the loop in WriteMinorNationFlags makes 38 flags.
constexpr int kLastMinorNation = 45;

// No spaces after the commas, because spaces separate the fields of a recipe line.
std::string ColourText(const std::array<int, 3>& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// Gives the flag as recipe text, so it passes through the same parser and builder as a recipe
// file. The third colour is named twice because "quarters" takes four colours and the flag has
// three; the strips never sample the last quarter.
std::string MinorFlagRecipe(int nation) {
    const modelgen::FlagColours bands = modelgen::MinorFlagColours(nation);
    char number[8];
    std::snprintf(number, sizeof number, "%02d", nation);
    // Strips 1-3 take the top left quarter, 4-5 the top right, 6-8 the bottom left.
    static const char* const kStripUv[8] = {"0.05,0.05,0.45,0.45", "0.05,0.05,0.45,0.45", "0.05,0.05,0.45,0.45",
                                            "0.55,0.05,0.95,0.45", "0.55,0.05,0.95,0.45", "0.05,0.55,0.45,0.95",
                                            "0.05,0.55,0.45,0.95", "0.05,0.55,0.45,0.95"};
    // The cloth texture carries the nation's number, so each flag has its own. The pole texture
    // has one name and one colour for all nations, so writing it again for each flag gives the
    // same bytes.
    std::string text = std::string("model MAN\\Models\\Interface\\Game Interface\\NationFlag") + number + ".e3d\n" +
                       "texturefolder MAN\\Textures\\Interface\\Game Interface\n" + "texture NationFlag" + number +
                       ".tga quarters " + ColourText(bands[0]) + " " + ColourText(bands[1]) + " " +
                       ColourText(bands[2]) + " " + ColourText(bands[2]) + "\n" +
                       "texture NationFlagPole.tga flat 120,110,96\n"
                       "material cloth NationFlag" + number + ".tga\n" +
                       "material pole NationFlagPole.tga\n"
                       "skeleton Flag\n"
                       "node Pole rigid\n"
                       "cylinder material=pole radius=0.035 height=3.2 at=0,1.6,0 sides=8\n"
                       "sphere material=pole radius=0.06 at=0,3.22,0 sides=8 rings=4\n";
    // Each strip hangs from the one before, so turning one bone carries the rest of the cloth
    // along. Steps of 0.2 put the joints at x = 0 to 1.4 and the free edge at 1.6. Each box is
    // centred at 0.1, so it runs from its own joint to the next.
    for (int strip = 1; strip <= 8; ++strip) {
        char line[160];
        // The temporary string behind c_str() lives until this whole call ends, so the pointer is
        // good while snprintf reads it. "Flag0" plus one digit matches %02d only while there are
        // fewer than ten strips.
        std::snprintf(line, sizeof line, "node Flag%02d parent=%s at=%s\n", strip,
                      strip == 1 ? "Pole" : ("Flag0" + std::to_string(strip - 1)).c_str(),
                      strip == 1 ? "0,3.05,0" : "0.2,0,0");
        text += line;
        text += std::string("box material=cloth size=0.2,0.7,0.015 at=0.1,-0.35,0 uv=") + kStripUv[strip - 1] + "\n";
    }
    return text;
}

// Parses, builds and writes one flag at a time, so a failure leaves the earlier ones in root; main
// passes its stage, which it then does not commit.
bool WriteMinorNationFlags(const std::filesystem::path& root) {
    for (int nation = kFirstMinorNation; nation <= kLastMinorNation; ++nation) {
        const std::string source = "minor nation flag " + std::to_string(nation);
        modelgen::Recipe recipe;
        std::string error;
        if (!modelgen::ParseRecipe(source, MinorFlagRecipe(nation), &recipe, &error)) return Fail(error);
        Built built;
        if (!BuildRecipe(recipe, &built) || !WriteRecipe(recipe, built, root)) return false;
    }
    return true;
}

}  // namespace

// The pieces the unit models (UnitModels.cpp) share with the recipes.
namespace modelgen {

// Returns the model files as bytes, one string per detail level with full detail first, and writes
// nothing. levels is left alone on failure. Clips are built too but not returned.
bool BuildRecipeFiles(const Recipe& recipe, std::vector<std::string>* levels) {
    Built built;
    if (!BuildRecipe(recipe, &built)) return false;
    levels->clear();
    for (const CModelWriter& writer : built.writers) levels->push_back(writer.GetBytes());
    return true;
}

std::vector<std::uint8_t> TextureFile(const Texture& texture) { return MakeTexture(texture); }

Node LowerDetailNode(const Node& node, int level) { return LowerDetail(node, level); }

}  // namespace modelgen

// These functions are declared by hand and not through a header, so a change to their parameters
// shows up only when the program is linked.
bool WriteGlobeModelFiles(const std::filesystem::path& root);     // GlobeModelGen.cpp
bool WriteGlobeSkyModelFiles(const std::filesystem::path& root);  // GlobeAtmosModels.cpp
bool GlobeDecorWriteModels(const std::filesystem::path& root);    // GlobeDecorModels.cpp
bool BuildingWriteModels(const std::filesystem::path& root);      // BuildingModels.cpp
bool WriteMapModePictures(const std::string& outputRoot);         // MapModes.cpp
// The campaign globe's own models and pictures, which no recipe describes (the flat flags take the
// colours of the flag recipes among recipes).
static bool WriteGlobeFiles(const std::filesystem::path& root, const std::vector<modelgen::Recipe>& recipes) {
    // The globe's surface models and water pictures (GlobeModelGen.cpp).
    if (!WriteGlobeModelFiles(root)) return false;
    // The globe's clouds, rim glow and moon with their pictures (GlobeAtmosModels.cpp).
    if (!WriteGlobeSkyModelFiles(root)) return false;
    if (!GlobeDecorWriteModels(root)) return false;
    // The campaign's buildings, which the detail windows turn and the cards show.
    if (!BuildingWriteModels(root)) return false;
    if (!modelgen::WriteSceneSky(root)) return false;
    if (!WriteMinorNationFlags(root)) return false;
    if (!modelgen::WriteFlagPictures(root, recipes)) return false;
    return WriteMapModePictures(root.string());
}

int main(int argc, char** argv) {
    // Comes first because it may take --force out of argv, and the next test looks for --units at
    // position 1.
    const bool force = toolcli::TakeForce(&argc, argv);
    // The unit models of a battle unit table (UnitModels.cpp).
    if (argc > 1 && std::string(argv[1]) == "--units") return modelgen::RunUnitModels(argc, argv, force);
    bool globe = false, windows = false;
    // A copy of the argument list, so that words can be erased while argv stays as it is.
    std::vector<char*> rest(argv, argv + argc);
    for (auto it = rest.begin() + 1; it != rest.end();) {
        const std::string word = *it;
        // Words after "--" are left alone, so even one spelled --globe is not taken as an option
        // here.
        if (word == "--") break;
        // Each option is taken once. A repeat stays in the list and is left to
        // CollectPlainArguments.
        if ((word == "--globe" && !globe) || (word == "--interface" && !windows)) {
            (word == "--globe" ? globe : windows) = true;
            it = rest.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<std::string> args;
    if (const int code = toolcli::CollectPlainArguments(static_cast<int>(rest.size()), rest.data(), 1, kProgram, kUsage, &args);
        code != toolcli::kGoOn)
        return code;
    // args[0] is the output folder and the rest are recipes, so a single argument is enough only
    // when an option gives something to write.
    if (args.empty() || (args.size() < 2 && !globe && !windows))
        return toolcli::BadUsage(kProgram, "takes an output folder and a recipe, or --globe or --interface", kUsage);

    std::vector<std::filesystem::path> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::filesystem::path source = args[i];
        std::error_code ec;
        // A path that does not exist is no directory either, so it falls to the else branch and
        // ReadText reports it later.
        if (std::filesystem::is_directory(source, ec)) {
            std::vector<std::filesystem::path> found;
            for (const auto& entry : std::filesystem::directory_iterator(source, ec))
                if (entry.is_regular_file() && entry.path().extension() == ".txt" &&
                    entry.path().filename() != "README.txt")
                    found.push_back(entry.path());
            // A directory iterator gives files in no set order, so the sort is what keeps the
            // result the same on each machine. It covers one folder at a time; the order of the
            // arguments is kept.
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.push_back(source);
        }
    }

    // Every recipe is read and checked before anything is written.
    std::vector<modelgen::Recipe> recipes;
    // Output paths of models and clips together, in lower case, because Windows treats names that
    // differ only in case as one file.
    std::set<std::string> models;
    // Errors clear this flag and the loops go on, so one run reports the faults of all recipes.
    bool ok = true;
    for (const auto& file : files) {
        std::string text, error;
        if (!ReadText(file, &text)) {
            std::fprintf(stderr, "%s: cannot read the recipe\n", file.string().c_str());
            ok = false;
            continue;
        }
        modelgen::Recipe recipe;
        if (!modelgen::ParseRecipe(file.string(), text, &recipe, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ok = false;
            continue;
        }
        std::string lower = recipe.modelPath;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string lowerLevels = lower;
        if (!recipe.detailFolder.empty())
            lowerLevels = recipe.detailFolder + "/" + std::filesystem::path(recipe.modelPath).filename().string();
        for (char& c : lowerLevels) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        bool clash = false;
        // Claims the lower levels' names as well, built as WriteRecipe builds them. With two lower
        // levels "tank.e3d" also takes "tankb.e3d" and "tankc.e3d", so a separate recipe for
        // "tankb.e3d" is caught.
        for (int level = 0; level <= recipe.detailLevels; ++level) {
            const std::string name = level == 0 ? lower
                                                : lowerLevels.substr(0, lowerLevels.size() - 4) +
                                                      static_cast<char>('a' + level) + ".e3d";
            if (!models.insert(name).second) clash = true;
        }
        for (const modelgen::Clip& clip : recipe.clips) {
            std::string path = clip.path;
            for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Also catches two clips of one recipe with the same path, since the set is filled as
            // the loop runs.
            if (!models.insert(path).second) {
                std::fprintf(stderr, "%s:%d: the clip %s is made twice\n", file.string().c_str(), clip.line,
                             clip.path.c_str());
                ok = false;
            }
        }
        if (clash) {
            std::fprintf(stderr, "%s: the model %s is made by another recipe too\n", file.string().c_str(),
                         recipe.modelPath.c_str());
            ok = false;
            continue;
        }
        recipes.push_back(std::move(recipe));
    }
    // The soldier's figure brings the objects his hand carries.
    const bool soldier = std::any_of(recipes.begin(), recipes.end(),
                                     [](const modelgen::Recipe& r) { return !r.clipSetPattern.empty(); });
    // Runs after the recipe files so that a clash is blamed on the carried object. These recipes
    // then join the same list and are built and written like the others.
    for (const auto& [source, text] : soldier ? modelgen::CarriedObjectRecipes()
                                              : std::vector<std::pair<std::string, std::string>>{}) {
        modelgen::Recipe recipe;
        std::string error;
        std::string lower;
        if (!modelgen::ParseRecipe(source, text, &recipe, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ok = false;
            continue;
        }
        for (char c : recipe.modelPath) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!models.insert(lower).second) {
            std::fprintf(stderr, "%s: the model %s is made by a recipe too\n", source.c_str(), recipe.modelPath.c_str());
            ok = false;
            continue;
        }
        recipes.push_back(std::move(recipe));
    }
    // Every model is made before any is written, so a recipe the writer refuses leaves nothing.
    std::vector<Built> built(recipes.size());
    for (std::size_t i = 0; i < recipes.size(); ++i)
        if (!BuildRecipe(recipes[i], &built[i])) ok = false;
    // The one gate for reading, parsing, clashes and building. No output has been touched before
    // this point.
    if (!ok) return toolcli::kExitFailed;
    toolcli::COutputFolder output(kProgram, args[0], force);
    if (!output.Begin()) return toolcli::kExitFailed;
    // Every writer below gets this folder and not args[0], so recipes, globe and window files are
    // published together by the one Commit. A return before it skips that step.
    const std::filesystem::path stage = output.Stage();
    for (std::size_t i = 0; i < recipes.size(); ++i)
        if (!WriteRecipe(recipes[i], built[i], stage)) return toolcli::kExitFailed;
    if (globe && !WriteGlobeFiles(stage, recipes)) return toolcli::kExitFailed;
    if (windows && !modelgen::WriteWindowModels(stage)) return toolcli::kExitFailed;
    if (windows && !modelgen::WriteInterfaceHudModel(stage)) return toolcli::kExitFailed;
    return output.Commit() ? toolcli::kExitOk : toolcli::kExitFailed;
}
