// The globe's decoration models: one small marker per raw material, the nine animated parts of the
// atomic-bomb effect and its glow, with their textures, written under an output folder.
#pragma once

#include <filesystem>

// Writes MAN/Models/Globe/RawMaterial00..14.E3D, the bomb's morph models and their textures under
// MAN/Textures/Globe; false (with a message) on the first failure.
// (Declared again where the tool's main calls it.)
bool GlobeDecorWriteModels(const std::filesystem::path& root);
