// The game's object factory and the registry of shared scenery models (buildings, flora, trees):
// a model is named by season, category and the entry of the folder's "datalist.txt" index, is
// loaded once with its detail levels, and every instance placed in a scene is a copy of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/ObjectFactory.h"

class CDynamicObject;

// Runtime class code of the vegetation renderer's tree instance.
constexpr std::uint32_t kTreeObjectClassCode = 100;

// The tree object's class lives in the terrain library, above this one: it names its maker here
// at start-up. Null takes it back.
using TreeObjectMaker = std::unique_ptr<CDynamicObject> (*)();
void SetTreeObjectMaker(TreeObjectMaker maker);
TreeObjectMaker GetTreeObjectMaker();

class CGameObjectFactory : public CObjectFactory {
public:
    // Code 100 is the tree object, made by the registered maker; refused (logged) while none is.
    std::unique_ptr<CDynamicObject> CreateObject(std::uint32_t classCode) override;
};

// Seasons and categories of the registry's folders ("Data\" + season + category).
enum : int { MODEL_SEASON_SUMMER = 0, MODEL_SEASON_WINTER = 1 };
enum : int { MODEL_CATEGORY_BUILDINGS = 0, MODEL_CATEGORY_FLORA = 1, MODEL_CATEGORY_TREES = 2, MODEL_CATEGORY_MARKER = 3 };

// One loaded index: every data line after the header, three tab-separated fields of at most 63
// characters each (label, model file, a note the engine does not read).
struct DataList {
    struct Entry {
        char label[64];
        char model[64];
        char note[64];
    };
    std::vector<Entry> entries;
    std::string folder;

    // The folder of a season and category ("Data\Summer\Buildings\"); empty for values without a
    // folder (category 3 has none).
    static std::string FolderOf(int season, int category);
    // Reads folder + "datalist.txt"; false (logged) when the pair has no folder or the file cannot
    // be opened.
    bool Load(int season, int category);
    // The same for the bytes of an index (the folder is kept as given).
    void Parse(const char* text, std::size_t size);
    int GetCount() const { return static_cast<int>(entries.size()); }
};

struct ModelKey {
    std::int32_t season = 0;
    std::int32_t category = 0;
    std::int16_t entry = 0;
};

// A shared master, alive while instances use it.
struct ModelMaster {
    std::unique_ptr<CDynamicObject> object;
    std::int32_t season = 0;
    std::int32_t category = 0;
    std::int32_t entry = 0;
    std::int32_t users = 0;
};

// Loads the master of a key and puts it at the front of the master list; false (logged) when the
// index, the entry or the model cannot be had.
bool LoadRegistryModel(const ModelKey& key, ModelMaster** master);
// A master for an object already loaded (owned from now on; user count 0). False for null.
bool RegisterModelMaster(std::unique_ptr<CDynamicObject> object, const ModelKey& key);
// The masters, newest first.
const std::vector<ModelMaster*>& GetModelMasters();

class ModelInstance {
public:
    explicit ModelInstance(const ModelKey& key);
    ~ModelInstance();
    ModelInstance(const ModelInstance&) = delete;
    ModelInstance& operator=(const ModelInstance&) = delete;

    // Registers the object with the current scene (or takes it out); nothing without an object
    // or a scene that registers objects.
    void SetInScene(bool on);
    bool IsInScene() const { return m_inScene; }
    CDynamicObject* GetObject() const { return m_object.get(); }
    ModelMaster* GetMaster() const { return m_master; }
    const ModelKey& GetKey() const { return m_key; }

private:
    void Attach(ModelMaster* master);

    ModelKey m_key;
    std::unique_ptr<CDynamicObject> m_object;
    ModelMaster* m_master = nullptr;
    bool m_inScene = false;
};

// The instances, newest first.
const std::vector<ModelInstance*>& GetModelInstances();
// Destroys every instance (and so every master they used); the game calls it as its resource
// manager goes.
void ReleaseAllModelInstances();
// Drops the masters no instance uses (those registered and never used); for the process end.
void ReleaseUnusedModelMasters();
