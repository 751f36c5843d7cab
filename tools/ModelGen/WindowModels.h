// The models of the campaign's windows ("MAN\Models\Interface\Screen Interface\Window\"): the
// interface quad "plano" and its wide form, the frame's corners, edge tiles and title pieces, the
// bottom row's button frame; and the wood, steel and brass pictures they are drawn with.
#pragma once

#include <filesystem>

namespace modelgen {

// Writes every window model and its pictures under root; false with a message on a failure.
bool WriteWindowModels(const std::filesystem::path& root);

}  // namespace modelgen
