/*
 * Builds empty scene objects from a number, using two separate numberings: CreateObject switches
 * on runtime class codes, CreateSceneObjectByKind on the class codes of model files. The first is
 * virtual and reached through the process-wide factory, so an installed factory can extend it; the
 * second is a free function that does not consult that factory.
 */
#include "Engine/Scene/ObjectFactory.h"

#include <new>

#include "Engine/Scene/BaseObject.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/MorphObject.h"
#include "Engine/Scene/Skeleton.h"

namespace {

template <class T>
std::unique_ptr<CDynamicObject> New() {
    // Out of memory is a null result, as for an unknown code.
    return std::unique_ptr<CDynamicObject>(new (std::nothrow) T());
}

// Kept outside g_installed, so replacing or clearing the installed factory does not delete it.
CObjectFactory& PlainFactory() {
    static CObjectFactory plain;
    return plain;
}

std::unique_ptr<CObjectFactory> g_installed;

}  // namespace

std::unique_ptr<CDynamicObject> CObjectFactory::CreateObject(std::uint32_t classCode) {
    switch (classCode) {
        case OBJ_DYNAMIC: return New<CDynamicObject>();
        case OBJ_MESH: return New<CDynamicMeshObject>();
        case OBJ_COLLISION: return New<CDynamicCollisionObject>();
        case OBJ_MORPH: return New<CMorphObject>();
        case OBJ_SKELETON: return New<CSkeleton>();
        default: return nullptr;
    }
}

CObjectFactory* GetGameObjectFactory() { return g_installed ? g_installed.get() : &PlainFactory(); }

// The assignment deletes the factory installed before, so a pointer to it from
// GetGameObjectFactory must not be used afterwards.
void SetGameObjectFactory(std::unique_ptr<CObjectFactory> factory) { g_installed = std::move(factory); }

std::unique_ptr<CDynamicObject> CreateSceneObjectByKind(std::uint32_t kind) {
    switch (kind) {
        case modelfile::CLASS_DYNAMIC: return New<CDynamicObject>();
        case modelfile::CLASS_MESH: return New<CDynamicMeshObject>();
        case modelfile::CLASS_COLLISION: return New<CDynamicCollisionObject>();
        case modelfile::CLASS_MORPH: return New<CMorphObject>();
        default: return nullptr;
    }
}
