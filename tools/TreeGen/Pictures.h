// The pictures of the tree textures pack, drawn by a small software rasteriser: bark maps, the
// leaf pictures of an environment's composite leaf map, the billboard atlas (views of each model
// from K sides and from above) and the self-shadow map. Everything is a pure function of its
// arguments: no clock, no global generator.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Image/ImageFile.h"
#include "tools/TreeGen/Recipe.h"
#include "tools/TreeGen/Shape.h"

namespace treegen {

// Linear RGBA in 0..1, rows top first.
struct T_Picture {
    int width = 0, height = 0;
    std::vector<float> rgba;
    T_Picture() = default;
    T_Picture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0.0f) {}
    float* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const float* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    // Bilinear, wrapping (tiling pictures) or clamping.
    void Sample(float u, float v, bool wrap, float out[4]) const;
};

constexpr int kBarkWidth = 128;
constexpr int kBarkHeight = 256;
constexpr int kLeafCell = 128;        // one leaf picture of the composite
constexpr int kCompositeSide = 512;   // 4 x 4 leaf pictures: species i takes cells 2i and 2i + 1
constexpr int kLeafPicturesPerSpecies = 2;
constexpr int kMaxSpeciesPerEnvironment = 8;
constexpr int kBillboardViews = 4;    // K views around the tree, then one from above
constexpr int kAtlasCell = 128;
constexpr int kAtlasColumns = 8;
constexpr int kSelfShadowSide = 256;

// A tileable bark map and the heights its normal map is made from (in the alpha channel).
T_Picture DrawBark(const T_TreeRecipe& recipe);
// A leaf picture (kLeafCell square, transparent around the leaves); variant 0 or 1.
T_Picture DrawLeafPicture(const T_TreeRecipe& recipe, int variant);
// Where leaf picture `variant` of species slot `slot` lies in the composite, as texture
// coordinates (left, top, right, bottom).
void LeafPictureRect(int slot, int variant, float rect[4]);
// The composite of the given species (slot = position in the list).
T_Picture DrawComposite(const std::vector<const T_TreeRecipe*>& species);

// Where one model's views lie in the atlas: a cell each, K side views then the one from above.
struct T_BillboardCells {
    float scale = 0;  // atlas texels per model unit
    // Texture coordinates (left, top, right, bottom): the side views cover the runtime's
    // billboard ([-half, half] across, bottom to top), the top view [-half, half] in x and z.
    std::vector<std::array<float, 4>> rects;
};

// Atlas size for `models` models: kAtlasColumns cells across, rows to a power of two.
void AtlasSize(int models, int* width, int* height);
// The cells of model `index` in an atlas of that size.
void BillboardCells(const T_TreeShape& shape, int index, int atlasWidth, int atlasHeight, T_BillboardCells* cells);
// Draws model `index` (its K + 1 cells) into the diffuse and normal atlases, from the shape the
// runtime computed, with the bark map and the composite leaf map the game draws it with.
void DrawBillboards(const T_TreeRecipe& recipe, const T_TreeShape& shape, const T_Picture& bark,
                    const T_Picture& composite, int index, T_Picture* diffuse, T_Picture* normals);
// Gives the texels no view covers the mean colour of the covered ones (alpha stays 0), so mip
// levels do not bleed black around the crowns.
void FillUncovered(T_Picture* picture);

// The self-shadow map of an environment: soft light and shade patches, tileable, grey.
T_Picture DrawSelfShadow(int environment);

// The picture as an A8R8G8B8 image of one level (alpha from the picture, or 255 when opaque).
Platform::ImageData ToImage(const T_Picture& picture, bool opaque);
// A normal map from the heights in the alpha channel (bark) or the luminance (leaves).
Platform::ImageData NormalMapOf(const T_Picture& picture, bool fromAlpha, float amplitude);
// Mip chain, DXT (DXT1 for opaque pictures, DXT5 with alpha) and the DDS bytes, read back through
// the game's reader before they are kept. False with a reason.
bool EncodeTexture(Platform::ImageData image, bool withAlpha, std::vector<std::uint8_t>* out, std::string* why);

}  // namespace treegen
