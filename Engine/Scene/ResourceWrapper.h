// The registry of wrapped models and textures of the campaign layers. Every model path is read
// once as a master; callers hold indexes of instances copied from it. A master goes with its last
// instance. Before a battle every device object is dropped (entries and indexes stay); after it
// ReLoad reads the masters again and rebuilds every instance where it stood.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Quaternion.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/Texture.h"

class CDynamicObject;
class CSkeleton;

class CResourceWrapper {
public:
    static CResourceWrapper* GetInstancePtr();

    CResourceWrapper();
    ~CResourceWrapper();
    CResourceWrapper(const CResourceWrapper&) = delete;
    CResourceWrapper& operator=(const CResourceWrapper&) = delete;

    int LoadObject(const char* path, const char* textureFolder, int shaderMode);
    int LoadMaster(const char* path, const char* textureFolder, int shaderMode);
    int CreateInstance(int master);
    bool FindMaster(const char* path, int& index) const;
    CDynamicObject* GetObject(int instance) const;
    // The instance's skeleton once AttachSkeleton gave it one; null before and outside the table.
    CSkeleton* GetSkeleton(int instance) const;
    // The instance (a skeleton) gets a bone tree of its own copied from its master's, and plays
    // from the animation set; answers the set. An instance that is no skeleton keeps none.
    int AttachSkeleton(int instance, int animationSet);
    // Registers the instance with the current scene manager's list, once; RemoveFromScene takes it
    // out when it is there. Both do nothing outside the table.
    void AddToScene(int instance, int list, int argument);
    void RemoveFromScene(int instance, int list);
    bool IsInScene(int instance) const;
    bool DeleteObject(int instance);
    void ReleaseMaster(int master);
    int GetInstanceCount(int master) const;
    int GetMasterOf(int instance) const;

    int AddTexture(const char* name, std::int32_t loadFlags);
    TRefPtr<CTexture> GetTexture(int index) const;
    bool DeleteTexture(int index);

    void ReleaseResources();
    void ReLoad();
    void ReportLeaks() const;

    std::size_t GetInstanceSlots() const { return m_objects.size(); }
    std::size_t GetMasterSlots() const { return m_masters.size(); }
    std::size_t GetTextureSlots() const { return m_textures.size(); }

    bool IsReleased() const { return m_released; }
    int GetReleaseCount() const { return m_releases; }
    int GetReloadCount() const { return m_reloads; }

    static constexpr std::size_t kInstanceSlots = 8000;
    static constexpr std::size_t kTextureSlots = 2000;
    static constexpr std::size_t kMasterSlots = 1000;

private:
    struct Entry {
        std::unique_ptr<CDynamicObject> object;
        std::string path;
        std::string textureFolder;
        int master = -1;
        int shaderMode = 0;
        vector3<float> position;
        _TQUATERNION rotation;
        vector3<float> scale{1.0f, 1.0f, 1.0f};
        bool visible = true;
        bool inScene = false;
        int sceneList = 0;
        int sceneArgument = 0;
        bool hasSkeleton = false;
        CSkeleton* skeleton = nullptr;
        int animationSet = -1;
        int savedAnimation = -1;
        float savedSkeletonValue = 0.0f;
        int instances = 0;
        int modelPack = -1;
        int dataPack = -1;
    };
    struct WrappedTexture {
        TRefPtr<CTexture> texture;
        std::string name;
        std::int32_t flags = 0;
    };

    std::unique_ptr<CDynamicObject> ReadModel(const char* path, const char* textureFolder);
    // A new object of the master's class from the process-wide factory, made a copy of it.
    static std::unique_ptr<CDynamicObject> Clone(const CDynamicObject& master);
    Entry* Instance(int instance) const;
    // Reads a master's model again with the packs as they are now selected.
    void ReloadMaster(Entry& master);
    template <class T>
    static int Place(std::vector<std::unique_ptr<T>>& table, std::unique_ptr<T> entry);

    std::vector<std::unique_ptr<Entry>> m_objects;
    std::vector<std::unique_ptr<WrappedTexture>> m_textures;
    std::vector<std::unique_ptr<Entry>> m_masters;
    bool m_released = false;
    int m_releases = 0;
    int m_reloads = 0;
};
