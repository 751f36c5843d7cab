/*
 * Builds in memory the tree models, textures and wind settings of one environment and stores them
 * in a map from path to bytes. MakeEnvironment drives the work: it draws bark and leaf pictures
 * first, then turns each recipe into models, computes each model's shape and paints that shape
 * into a billboard atlas shared by the whole environment. The atlas can be encoded only after the
 * last model is drawn. A species' position in the recipe list ties its bark, its leaf pictures and
 * its models together, so that order must stay the same throughout. Failures return false with a
 * reason in the caller's string.
 */
#include "tools/TreeGen/Forest.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "Platform/SpeedTree/SptFormat.h"
#include "tools/TreeGen/Pictures.h"
#include "tools/TreeGen/Shape.h"

namespace treegen {

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Encodes one picture and files it under its path. On failure the map is left as it was and the
// reason starts with the path; an image without levels is reported as "no picture", since the
// encoder is then not called.
bool AddTexture(T_Files* files, const std::string& path, const Platform::ImageData& image, bool withAlpha,
                std::string* why) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (image.levels.empty() || !EncodeTexture(image, withAlpha, &bytes, &reason)) {
        *why = path + ": " + (reason.empty() ? "no picture" : reason);
        return false;
    }
    (*files)[path] = std::move(bytes);
    return true;
}

// The wind of each environment: open country and snow storms blow harder than the sheltered jungle.
spt::WindDescription WindOf(int environment) {
    spt::WindDescription w;
    struct T_Climate {
        float amplitude, frequency, response, rock, rustle;
    };
    // Rows are picked by environment number, so their order must match that numbering. Amplitude,
    // frequency, rock and rustle scale the description's defaults, while response replaces its
    // value outright.
    static constexpr T_Climate kClimates[kEnvironmentCount] = {
        {1.0f, 1.0f, 2.0f, 1.0f, 1.0f},    // Humid
        {0.8f, 0.8f, 3.0f, 0.7f, 0.8f},    // Desert
        {0.6f, 0.7f, 4.0f, 0.8f, 0.7f},    // Jungle
        {0.9f, 1.1f, 2.0f, 0.9f, 1.1f},    // Mediterranean
        {1.3f, 1.3f, 1.5f, 1.2f, 1.2f},    // Snowy
    };
    // A number outside the table takes the nearest row instead of reading past the end.
    const T_Climate& c = kClimates[std::clamp(environment, 0, kEnvironmentCount - 1)];
    for (float& a : w.amplitudes) a *= c.amplitude;
    for (float& f : w.frequencies) f *= c.frequency;
    w.responseTime = c.response;
    w.rockAmplitude *= c.rock;
    w.rustleAmplitude *= c.rustle;
    return w;
}

// The model without its billboard images, which follow from the computed shape. The game computes
// every model with one seed, so the variants of a species differ by their own small changes to
// the recipe's branching, drawn from the recipe's seed and the variant.
spt::SptModel ModelOf(const T_TreeRecipe& recipe, int slot, int variant, float height) {
    T_TreeRecipe r = recipe;
    // Variant 0 keeps the recipe's own numbers. The others take their draws in a fixed order from
    // one generator, so adding or moving a draw changes the values that follow it.
    if (variant > 0) {
        CToolRandom random(recipe.seed * 7919u + static_cast<std::uint32_t>(variant) * 104729u);
        for (T_BranchLevel* b : {&r.branches1, &r.branches2}) {
            // The change is -1, 0 or +1, so a count of 3 becomes 2, 3 or 4. Counts of 2 or less
            // stay put, which keeps an absent level at 0 absent.
            if (b->count > 2) b->count += static_cast<int>(random.Next() % 3u) - 1;
            b->angle = std::clamp(b->angle + random.Range(-6.0f, 6.0f), 0.0f, 180.0f);
            b->length *= random.Range(0.9f, 1.1f);
        }
        r.trunkLean += random.Range(-3.0f, 3.0f);
        // A trunk height is a share of the tree's height, hence the limit of 1: 0.98 * 1.04 would
        // give 1.019 and is held at 1.
        r.trunkHeight = std::clamp(r.trunkHeight * random.Range(0.94f, 1.04f), 0.05f, 1.0f);
    }
    spt::SptModel m;
    m.size = height;
    m.sizeVariance = 0.0f;
    const float trunkLength = r.trunkHeight * height;
    m.branchLevels.clear();
    spt::BranchLevel trunk;
    trunk.count = 1;
    trunk.length = trunkLength;
    trunk.lengthVariance = 0.0f;
    trunk.radius = r.trunkRadius * height;
    trunk.taper = r.trunkTaper;
    trunk.start = 0.0f;
    trunk.end = 1.0f;
    trunk.angle = 0.0f;  // the trunk's tilt is the model's lean below
    trunk.angleVariance = 0.0f;
    trunk.droop = 0.0f;
    trunk.segments = 8;
    trunk.windWeight = 0.15f + 0.3f * r.flexibility;
    m.branchLevels.push_back(trunk);
    // Each model leans its own way; a negative lean leans the other way.
    CToolRandom leanRandom(recipe.seed * 2654435761u + static_cast<std::uint32_t>(variant) * 40503u + 1u);
    // The direction has its own generator, so it doesn't depend on the branching draws above, and
    // variant 0 gets a direction too.
    float azimuth = leanRandom.Range(0.0f, 360.0f);
    // The model stores the lean as a positive angle, so the sign moves into the direction: 300
    // degrees becomes 480, which wraps to 120.
    if (r.trunkLean < 0.0f) azimuth = std::fmod(azimuth + 180.0f, 360.0f);
    m.trunkLean = std::clamp(std::fabs(r.trunkLean), 0.0f, 90.0f);
    m.trunkCurve = std::clamp(r.trunkCurve, -90.0f, 90.0f);
    // An upright, straight trunk has no direction to lean in, so the azimuth is written as 0.
    m.trunkLeanAzimuth = m.trunkLean > 0.0f || m.trunkCurve != 0.0f ? azimuth : 0.0f;
    auto level = [&](const T_BranchLevel& b, float lengthShare) {
        spt::BranchLevel l;
        l.count = b.count;
        l.length = std::clamp(lengthShare, 0.001f, 10.0f);
        l.lengthVariance = 0.12f;
        l.radius = std::clamp(b.radius, 0.0001f, 10.0f);
        l.taper = 0.3f;
        l.start = b.from;
        l.end = b.to;
        l.angle = std::clamp(b.angle, 0.0f, 180.0f);
        l.angleVariance = 10.0f;
        l.droop = std::clamp(b.droop, -1.0f, 1.0f);
        l.lengthFalloff = std::clamp(b.falloff, 0.0f, 1.0f);
        l.segments = 4;
        l.windWeight = 0.4f + 0.5f * r.flexibility;
        return l;
    };
    // With a height of 10 and a trunk of 5, a recipe length of 0.3 means 3 units, which is 0.6 of
    // the trunk. The floor of 0.001 guards the division.
    if (r.branches1.count > 0) {
        // Recipes give the first branches' length against the tree's height, the runtime against the trunk.
        m.branchLevels.push_back(level(r.branches1, r.branches1.length * height / std::max(0.001f, trunkLength)));
        // Second branches grow only where first ones exist, and their length is passed on without
        // conversion.
        if (r.branches2.count > 0) m.branchLevels.push_back(level(r.branches2, r.branches2.length));
    }
    m.leafCards.clear();
    // This variant counts leaf pictures and hides the parameter of the same name.
    for (int variant = 0; variant < kLeafPicturesPerSpecies; ++variant) {
        spt::LeafCard card;
        card.width = card.height = r.leafSize * height;
        float rect[4];
        LeafPictureRect(slot, variant, rect);
        // Four corners as u, v pairs, going round the rectangle from (rect[2], rect[1]).
        card.texCoords = {rect[2], rect[1], rect[0], rect[1], rect[0], rect[3], rect[2], rect[3]};
        m.leafCards.push_back(card);
    }
    // Without first branches, the leaf count comes from the rosette and the spread from the leaf
    // size: a size of 0.2 on a height of 10 spreads over 0.6.
    m.leavesPerTip = r.branches1.count > 0 ? r.leafCount : r.rosette;
    m.leafSpread = r.branches1.count > 0 ? r.leafSpread * height : 0.3f * r.leafSize * height;
    m.leafSizeVariance = 0.2f;
    m.leafWindWeight = std::clamp(0.5f + 0.5f * r.flexibility, 0.0f, 1.0f);
    // The textures carry the colours: the materials only light them.
    m.branchMaterial = {0.55f, 0.55f, 0.55f, 1, 1, 1, 0.1f, 0.1f, 0.1f, 0, 0, 0, 5};
    m.leafMaterial = {0.5f, 0.55f, 0.5f, 1, 1, 1, 0.15f, 0.15f, 0.15f, 0, 0, 0, 10};
    m.frondMaterial = m.leafMaterial;
    // These names carry no folder, and MakeEnvironment must store the textures under the same
    // names beside the models. Index 0 takes the colour map and index 2 the normal map.
    m.branchMaps[0] = BarkMapName(r.species);
    m.branchMaps[2] = BarkNormalMapName(r.species);
    m.compositeMaps[0] = kCompositeLeafMap;
    m.compositeMaps[2] = kCompositeLeafNormalMap;
    m.billboardMaps[0] = kBillboardMap;
    m.billboardMaps[2] = kBillboardNormalMap;
    m.selfShadowMap = kSelfShadowMap;
    m.billboardImages.clear();
    m.horizontalBillboard = false;
    return m;
}

// The atlas cells of the views, and the top image at the middle of the crown.
void SetBillboards(const T_TreeShape& shape, const T_BillboardCells& cells, spt::SptModel* m) {
    m->billboardImages.clear();
    for (int k = 0; k < kBillboardViews; ++k) {
        const auto& q = cells.rects[static_cast<std::size_t>(k)];
        m->billboardImages.push_back({q[0], q[1], q[2], q[3]});
    }
    // The top view's cell follows those of the side views, so rects needs kBillboardViews + 1
    // entries.
    const auto& top = cells.rects[kBillboardViews];
    m->horizontalBillboard = true;
    m->horizontalImage = {top[0], top[1], top[2], top[3]};
    float crown = 0.0f;
    for (const T_LeafCard& leaf : shape.leaves) crown += leaf.centre.y;
    // A tree without leaves puts the image at its very top, which also avoids dividing by zero.
    crown = shape.leaves.empty() ? shape.top : crown / static_cast<float>(shape.leaves.size());
    // The height is a share of the shape's extent: a mean leaf height of 7 between 0 and 10 gives
    // 0.7.
    m->horizontalHeight = std::clamp((crown - shape.bottom) / std::max(0.001f, shape.top - shape.bottom), 0.0f, 1.0f);
}

}  // namespace

std::string BarkMapName(const std::string& species) {
    std::string name = species;
    // The cast matters because toupper is undefined for negative char values. "oak" gives
    // "Bark_Oak.dds".
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return "Bark_" + name + ".dds";
}

std::string BarkNormalMapName(const std::string& species) {
    std::string name = BarkMapName(species);
    // Cuts the four characters of ".dds", so it relies on the ending BarkMapName adds.
    return name.substr(0, name.size() - 4) + "_Normal.dds";
}

std::string ModelFolder(int environment) { return std::string("RTS/Models/Trees/") + EnvironmentName(environment) + "/"; }

// Pads to at least four digits: 7 gives "tree0007.spt", and 12345 keeps its five.
std::string ModelFileName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "tree%04d.spt", number);
    return name;
}

std::string WindFilePath(int environment) {
    return std::string("SpeedTree/WindIni/") + EnvironmentName(environment) + "/SpeedWind.ini";
}

// Entries already added stay in the map when a later step fails, so a caller must not take the map
// as complete after false. Each recipe needs at least as many heights as models, since both are
// read with one index.
bool MakeEnvironment(int environment, const std::vector<const T_TreeRecipe*>& recipes, T_Files* files,
                     std::string* why) {
    const std::string folder = ModelFolder(environment);
    if (recipes.size() > static_cast<std::size_t>(kMaxSpeciesPerEnvironment)) {
        *why = std::string(EnvironmentName(environment)) + ": at most " + std::to_string(kMaxSpeciesPerEnvironment) +
               " species share one composite leaf map";
        return false;
    }
    // Leaf pictures and bark maps, one set per species.
    std::vector<T_Picture> barks;
    // One bark is kept per recipe, in list order, because the billboards look it up again by slot.
    for (const T_TreeRecipe* r : recipes) {
        barks.push_back(DrawBark(*r));
        if (!AddTexture(files, folder + BarkMapName(r->species), ToImage(barks.back(), true), false, why) ||
            !AddTexture(files, folder + BarkNormalMapName(r->species), NormalMapOf(barks.back(), true, 6.0f), false, why))
            return false;
    }
    const T_Picture composite = DrawComposite(recipes);
    if (!AddTexture(files, folder + kCompositeLeafMap, ToImage(composite, false), true, why) ||
        !AddTexture(files, folder + kCompositeLeafNormalMap, NormalMapOf(composite, false, 3.0f), false, why))
        return false;

    // The atlas is sized for the models of all species together, before any is drawn.
    int models = 0;
    for (const T_TreeRecipe* r : recipes) models += static_cast<int>(r->models.size());
    int atlasWidth, atlasHeight;
    AtlasSize(models, &atlasWidth, &atlasHeight);
    T_Picture atlas(atlasWidth, atlasHeight), atlasNormals(atlasWidth, atlasHeight);
    // The index runs on across species and gives each model its own cells: with 3 and 2 models,
    // the second species gets 3 and 4.
    int index = 0;
    for (std::size_t slot = 0; slot < recipes.size(); ++slot) {
        const T_TreeRecipe& r = *recipes[slot];
        for (std::size_t i = 0; i < r.models.size(); ++i, ++index) {
            const std::string where = r.file + ": model " + std::to_string(r.models[i]) + ": ";
            // The position within the recipe serves as the variant, so a recipe's first model is
            // the unvaried one.
            spt::SptModel model = ModelOf(r, static_cast<int>(slot), static_cast<int>(i), r.heights[i] / kSceneScale);
            // The billboards show the tree the game computes from this very model.
            T_TreeShape shape;
            std::string error;
            if (!ShapeOfModel(model, &shape, &error)) {
                *why = where + error;
                return false;
            }
            T_BillboardCells cells;
            BillboardCells(shape, index, atlasWidth, atlasHeight, &cells);
            // Must come before WriteSpt, because ModelOf leaves the billboard images empty.
            SetBillboards(shape, cells, &model);
            DrawBillboards(r, shape, barks[slot], composite, index, &atlas, &atlasNormals);
            std::string text;
            if (!spt::WriteSpt(model, text, &error)) {
                *why = where + error;
                return false;
            }
            (*files)[folder + ModelFileName(r.models[i])] = Bytes(text);
        }
    }
    // Has to wait until every model is drawn, since it works on what the whole atlas leaves
    // uncovered.
    FillUncovered(&atlas);
    // Normals of uncovered texels face the eye.
    for (int y = 0; y < atlasNormals.height; ++y)
        for (int x = 0; x < atlasNormals.width; ++x) {
            float* t = atlasNormals.At(x, y);
            // Components are stored as 0 to 1 for -1 to 1, so (0.5, 0.5, 1) stands for the
            // direction (0, 0, 1).
            if (t[3] <= 0.0f) t[0] = 0.5f, t[1] = 0.5f, t[2] = 1.0f;
        }
    if (!AddTexture(files, folder + kBillboardMap, ToImage(atlas, false), true, why) ||
        !AddTexture(files, folder + kBillboardNormalMap, ToImage(atlasNormals, true), false, why) ||
        !AddTexture(files, folder + kSelfShadowMap, ToImage(DrawSelfShadow(environment), true), false, why))
        return false;

    // The wind settings go to a folder of their own, apart from the models and textures.
    std::string wind, error;
    if (!spt::WriteSpeedWind(WindOf(environment), wind, &error)) {
        *why = WindFilePath(environment) + ": " + error;
        return false;
    }
    (*files)[WindFilePath(environment)] = Bytes(wind);
    return true;
}

}  // namespace treegen
