// Turns a runtime class code (GetObjectType) back into an empty scene object of that class, so
// that a model can be copied node by node from a loaded master. The game's own factory derives
// from CObjectFactory and adds its classes; one factory is process-wide.
#pragma once

#include <cstdint>
#include <memory>

class CDynamicObject;

class CObjectFactory {
public:
    virtual ~CObjectFactory() = default;

    // A new object of the class, built by its default constructor, for the caller; null for a
    // code the factory does not know. Skeletons are code 8; morph objects (11) are added here
    // together with their class; until then they give null like any unknown code.
    virtual std::unique_ptr<CDynamicObject> CreateObject(std::uint32_t classCode);
};

// The process-wide factory: a plain CObjectFactory until another is installed.
CObjectFactory* GetGameObjectFactory();
// Installs the factory (owned from now on; the one installed before is deleted). Null puts the
// plain factory back.
void SetGameObjectFactory(std::unique_ptr<CObjectFactory> factory);

// A new object for a kind read from a model file's record: 2 CDynamicObject, 5 CDynamicMeshObject,
// 7 CDynamicCollisionObject; null for every other kind. Kind 8 (morph object) gives null until the
// morph objects exist. The caller owns the object.
std::unique_ptr<CDynamicObject> CreateSceneObjectByKind(std::uint32_t kind);
