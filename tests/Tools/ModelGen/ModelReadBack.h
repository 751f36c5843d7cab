// Reading back what zrhab-modelgen wrote: one model file through the engine's model reader, and
// the names of its nodes.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "TestSupport.h"

namespace modelreadback {

// The one top-level object of a model file; null when the file does not read as one.
inline std::unique_ptr<CDynamicObject> ReadModel(const std::filesystem::path& path) {
    const std::string bytes = testsupport::ReadFile(path);
    if (bytes.empty()) return nullptr;
    CMemoryModelStream stream(bytes.data(), bytes.size(), "model.e3d");
    CModelFileReader::ObjectList objects = CModelFileReader::Read(stream, "Textures\\");
    if (objects.size() != 1) return nullptr;
    return std::move(objects[0]);
}

inline void Walk(CDynamicObject& object, const std::function<void(CDynamicObject&)>& visit) {
    visit(object);
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i) Walk(*object.GetChild(i), visit);
}

inline std::set<std::string> NodeNames(CDynamicObject& root) {
    std::set<std::string> names;
    Walk(root, [&](CDynamicObject& o) { names.insert(o.GetName()); });
    return names;
}

}  // namespace modelreadback
