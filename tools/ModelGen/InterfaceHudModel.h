// The campaign screen's HUD model "MAN\Models\Interface\Screen Interface\InterfazMNG.E3D": a
// brass-and-leather desk panel the game places at the campaign camera with its rotation, so its
// model units are the flat interface camera's view units (x right, y up, z away from the eye).
// Left axis: the small globe; centre axis: the thirteen push buttons; right axis: the three rows of
// rolling drums; "Tapa": the leather strip behind them. Also the pictures it names.
#pragma once

#include <filesystem>

namespace modelgen {

// Writes the HUD model and its pictures under root; false with a message on a failure.
bool WriteInterfaceHudModel(const std::filesystem::path& root);

}  // namespace modelgen
