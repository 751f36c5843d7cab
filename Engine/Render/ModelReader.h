// The model-reading half of the resource manager. Model files are read into scene objects, which
// live a layer above the renderer; the scene layer implements this interface and the start-up
// installs it into the resource manager, which stays the single entry point for model reads.
#pragma once

#include <vector>

class CDynamicObject;

class IModelReader {
public:
    // The top-level objects of the last read, last object of the file first. The list does not
    // own them: the caller of a read takes the objects.
    using ResultList = std::vector<CDynamicObject*>;

    virtual ~IModelReader() = default;

    // From the model pack when a pack is selected in it, else from a loose file.
    virtual ResultList* LoadModel(const char* path, const char* textureFolder) = 0;
    virtual ResultList* LoadModelFile(const char* path, const char* textureFolder) = 0;
    virtual ResultList* LoadModelFromPack(const char* name, const char* textureFolder) = 0;
    // Reads the first object's payload into an object the caller made; null when the name, the
    // header or the first record fails. Does not empty the list first.
    virtual ResultList* LoadModelInto(const char* name, CDynamicObject* object, const char* textureFolder) = 0;
    // Selects the pack slot unless one is already selected; true when a pack is open afterwards.
    virtual bool OpenModelPack(int slot) = 0;
    virtual void CloseModelPack() = 0;
    virtual bool IsModelPackOpen() const = 0;
    virtual ResultList& GetResultList() = 0;

    // The sky: the last object of a sky model file, scaled to the far distance. True when a sky
    // exists afterwards; an unreadable model or one whose object is not a mesh object leaves the
    // previous sky in place.
    virtual bool LoadSkybox(const char* path, const char* textureFolder) = 0;
    virtual void ReleaseSkybox() = 0;
    virtual CDynamicObject* GetSkybox() const = 0;
};
