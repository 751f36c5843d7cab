// The globe's decoration models: one small marker per raw material, the nine animated parts of the
// atomic-bomb effect and its glow, with their textures, written under an output folder; and the
// two pieces the campaign's other shape-built models share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "Comun/RefPtr.h"
#include "Engine/Scene/Mesh.h"
#include "tools/MediaGen/LoadingPictures.h"
#include "tools/ModelGen/Shapes.h"

// Writes MAN/Models/Globe/RawMaterial00..14.E3D, the bomb's morph models and their textures under
// MAN/Textures/Globe; false (with a message) on the first failure.
// (Declared again where the tool's main calls it.)
bool GlobeDecorWriteModels(const std::filesystem::path& root);

// Two colours mixed by a blotchy grain (64 x 64): value noise on an 8-texel lattice plus speckle.
loadingpictures::Canvas DecorGrain(loadingpictures::Rgb a, loadingpictures::Rgb b, std::uint32_t seed, float speckle);
// A static mesh of the shapes with one opaque texture; lo and hi grow to take its corners.
TRefPtr<C_Mesh> DecorShapeMesh(const modelgen::Geometry& g, const std::string& texture, modelgen::Vec3* lo,
                               modelgen::Vec3* hi);
