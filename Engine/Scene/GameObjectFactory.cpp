/*
 * Keeps model masters, loaded objects keyed by season, category and entry, and the instances
 * copied from them. A new ModelInstance searches the masters by key; if none matches,
 * LoadRegistryModel reads the category's data list, loads the named model with its detail levels
 * and lists it as a master. Attach then copies the master's object and counts a user, and
 * SetInScene places the copy in the scene. The destructor undoes these steps in reverse, and the
 * last user takes the master with it.
 */
#include "Engine/Scene/GameObjectFactory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Comun/FastFile.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"

namespace {

constexpr const char* kSeasons[] = {"Summer\\", "Winter\\"};
// Category 3 (markers) is a scene kind without a folder of its own.
constexpr const char* kCategories[] = {"Buildings\\", "Flora\\", "STree\\"};
constexpr int kMaxVariants = 30;
constexpr std::size_t kMaxLine = 1024;

std::vector<ModelMaster*>& Masters() {
    static std::vector<ModelMaster*> masters;
    return masters;
}
std::vector<ModelInstance*>& Instances() {
    static std::vector<ModelInstance*> instances;
    return instances;
}

// A data line is neither empty nor starts with a tab.
bool IsDataLine(const char* line, std::size_t length) { return length > 0 && line[0] != '\t' && line[0] != '\n' && line[0] != '\r'; }

// Copies up to the delimiter (or the end) into a 64-byte field, at most 63 characters; the rest of
// an overlong field is skipped. Returns the position after the delimiter.
std::size_t ReadField(const char* text, std::size_t pos, std::size_t end, char delimiter, char (&field)[64]) {
    std::size_t n = 0;
    // Stops at the newline without passing it, so fields absent from a short line come out empty:
    // when a line ends after its model name, the note is read at the newline itself.
    while (pos < end && text[pos] != delimiter && text[pos] != '\n') {
        if (n < sizeof field - 1 && text[pos] != '\r') field[n++] = text[pos];
        ++pos;
    }
    field[n] = '\0';
    if (pos < end && text[pos] == delimiter) ++pos;
    return pos;
}

// Deletes the model object too. Callers check first that the user count has reached zero, as
// instances keep a bare pointer to their master.
void RemoveMaster(ModelMaster* master) {
    auto& masters = Masters();
    masters.erase(std::remove(masters.begin(), masters.end(), master), masters.end());
    delete master;
}

}  // namespace

namespace {
TreeObjectMaker g_treeMaker = nullptr;
}

void SetTreeObjectMaker(TreeObjectMaker maker) { g_treeMaker = maker; }
TreeObjectMaker GetTreeObjectMaker() { return g_treeMaker; }

// Trees are not built by the base factory: their maker is registered through SetTreeObjectMaker,
// and until then a tree request returns null.
std::unique_ptr<CDynamicObject> CGameObjectFactory::CreateObject(std::uint32_t classCode) {
    if (classCode == kTreeObjectClassCode) {
        if (g_treeMaker) return g_treeMaker();
        ZR_LOG(LOG_LEVEL_ERROR, "CGameObjectFactory::CreateObject", "Arbol sin renderizador de vegetacion (clase %u)",
               classCode);
        return nullptr;
    }
    return CObjectFactory::CreateObject(classCode);
}

// Season 1 with category 0 gives "Data\Winter\Buildings\"; an empty result means the pair has no
// folder, as for category 3.
std::string DataList::FolderOf(int season, int category) {
    if (season < 0 || season > 1 || category < 0 || category > 2) return {};
    return std::string("Data\\") + kSeasons[season] + kCategories[category];
}

void DataList::Parse(const char* text, std::size_t size) {
    entries.clear();
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < size;) {
        std::size_t end = pos;
        while (end < size && text[end] != '\n' && end - pos < kMaxLine - 1) ++end;
        if (IsDataLine(text + pos, end - pos)) starts.push_back(pos);
        pos = end < size && text[end] == '\n' ? end + 1 : end;
    }
    // The first data line is the header.
    for (std::size_t i = 1; i < starts.size(); ++i) {
        // An entry's index is its place among the data lines after the header; blank and tab-led
        // lines do not count. With header, blank line, A, B, A is entry 0 and B is 1, so inserting
        // a data line shifts the keys behind it.
        Entry e{};
        std::size_t pos = ReadField(text, starts[i], size, '\t', e.label);
        pos = ReadField(text, pos, size, '\t', e.model);
        ReadField(text, pos, size, '\n', e.note);
        entries.push_back(e);
    }
}

bool DataList::Load(int season, int category) {
    entries.clear();
    folder = FolderOf(season, category);
    if (folder.empty()) {
        ZR_LOG(LOG_LEVEL_ERROR, "DataList::Load", "Temporada %d o categoria %d sin carpeta de modelos", season, category);
        return false;
    }
    const std::string path = folder + "datalist.txt";
    CFastFile file;
    if (!file.Open("Game.dat", path.c_str(), 0)) {
        ZR_LOG(LOG_LEVEL_ERROR, "DataList::Load", "No se encontro %s", path.c_str());
        return false;
    }
    std::vector<char> bytes(static_cast<std::size_t>(std::max(file.GetSize(), 0)));
    if (!bytes.empty() && !file.Read(bytes.data(), static_cast<std::int32_t>(bytes.size()))) {
        ZR_LOG(LOG_LEVEL_ERROR, "DataList::Load", "No se pudo leer %s", path.c_str());
        return false;
    }
    file.Close();
    Parse(bytes.data(), bytes.size());
    return true;
}

bool LoadRegistryModel(const ModelKey& key, ModelMaster** out) {
    if (out) *out = nullptr;
    DataList list;
    if (!list.Load(key.season, key.category)) return false;
    // Taken as unsigned, an entry of -1 becomes 65535, so the one upper bound check covers
    // negative entries too.
    const int index = static_cast<std::uint16_t>(key.entry);
    if (index >= list.GetCount()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CGameObjectFactory::LoadModel", "Entrada %d fuera de %sdatalist.txt (%d entradas)", index,
               list.folder.c_str(), list.GetCount());
        return false;
    }
    const std::string file = list.folder + list.entries[std::size_t(index)].model;
    if (key.category == MODEL_CATEGORY_TREES) {
        // Trees are instances of the vegetation renderer, which is not part of the engine yet.
        ZR_LOG(LOG_LEVEL_ERROR, "CGameObjectFactory::LoadModel", "%s: arbol sin renderizador de vegetacion", file.c_str());
        return false;
    }
    CResourceManager* resources = GetResourceManager();
    IModelReader::ResultList* results = resources ? resources->LoadModel(file.c_str(), list.folder.c_str()) : nullptr;
    std::unique_ptr<CDynamicObject> object;
    if (results) {
        for (CDynamicObject* o : *results) {
            if (!object)
                object.reset(o);
            else
                delete o;
        }
        // The objects are owned or deleted here by now, so the list must not keep pointers to
        // them.
        results->clear();
    }
    if (!object) {
        ZR_LOG(LOG_LEVEL_ERROR, "CGameObjectFactory::LoadModel", "%s no da ningun objeto", file.c_str());
        return false;
    }
    // Detail levels: "nameb.e3d", "namec.e3d", ... up to the first missing one.
    if (file.size() > 4) {
        const std::string base = file.substr(0, file.size() - 4);
        for (int i = 0; i < kMaxVariants; ++i) {
            char name[512];
            std::snprintf(name, sizeof name, "%s%c.e3d", base.c_str(), char('b' + i));
            IModelReader::ResultList* more = resources->LoadModel(name, list.folder.c_str());
            std::unique_ptr<CDynamicObject> variant;
            if (more) {
                for (CDynamicObject* o : *more) {
                    if (!variant)
                        variant.reset(o);
                    else
                        delete o;
                }
                more->clear();
            }
            if (!variant) break;
            SetupModelShaders(variant.get(), 3, -1, nullptr);
            object->AddLOD(std::move(variant));  // a refused variant is deleted with the pointer
        }
    }
    SetupModelShaders(object.get(), 3, -1, nullptr);
    // Starts with no users; Attach does the counting. Newest go first, so a later master with the
    // same key is the one found.
    auto* master = new ModelMaster{std::move(object), key.season, key.category, key.entry, 0};
    Masters().insert(Masters().begin(), master);
    if (out) *out = master;
    return true;
}

// Lists a ready object under a key without reading files. Keys of the tree category and of
// category 3 depend on it, because LoadRegistryModel refuses both.
bool RegisterModelMaster(std::unique_ptr<CDynamicObject> object, const ModelKey& key) {
    if (!object) return false;
    Masters().insert(Masters().begin(), new ModelMaster{std::move(object), key.season, key.category, key.entry, 0});
    return true;
}

const std::vector<ModelMaster*>& GetModelMasters() { return Masters(); }
const std::vector<ModelInstance*>& GetModelInstances() { return Instances(); }

// When no master can be had, the instance stays without object or master but is still listed, so
// ReleaseAllModelInstances reaches it.
ModelInstance::ModelInstance(const ModelKey& key) : m_key(key) {
    ModelMaster* found = nullptr;
    for (ModelMaster* m : Masters())
        if (m->season == key.season && m->category == key.category &&
            static_cast<std::int16_t>(m->entry) == key.entry) {
            found = m;
            break;
        }
    if (found || LoadRegistryModel(key, &found)) {
        Attach(found);
        SetInScene(true);
    }
    Instances().insert(Instances().begin(), this);
}

void ModelInstance::Attach(ModelMaster* master) {
    // The copy is created with the master's own class before CopyFrom fills it. For a tree with no
    // maker it is null, and the instance still counts as a user.
    std::unique_ptr<CDynamicObject> copy = GetGameObjectFactory()->CreateObject(std::uint32_t(master->object->GetObjectType()));
    if (copy) copy->CopyFrom(*master->object, nullptr);
    m_object = std::move(copy);
    m_master = master;
    ++master->users;
}

void ModelInstance::SetInScene(bool on) {
    if (m_inScene == on) return;
    auto* scene = dynamic_cast<korvex::CMANSceneManager*>(GetCurrentSceneManager());
    if (scene && m_object) {
        // For categories 0 to 3 the switch overrides this value, so an object leaves the scene
        // under the kind it entered with: category 1 is kind 2 both ways. Category 3 shares kind 1
        // with category 0 and differs in the last argument of AddObject.
        int kind = on ? 1 : 0;
        bool extra = false;
        switch (m_key.category) {
            case 0: kind = 1; break;
            case 1: kind = 2; break;
            case 2: kind = 3; break;
            case 3: kind = 1, extra = true; break;
            default: break;
        }
        if (on)
            scene->AddObject(m_object.get(), kind, extra ? 1 : 0);
        else
            scene->RemoveObject(m_object.get(), kind);
    }
    m_inScene = on;
}

ModelInstance::~ModelInstance() {
    auto& instances = Instances();
    instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
    // The scene was given a bare pointer, so the object must leave it before being deleted.
    SetInScene(false);
    m_object.reset();
    // Once the last user is gone the master is deleted, and a later instance with this key needs
    // it loaded or registered anew.
    if (m_master && --m_master->users <= 0) RemoveMaster(m_master);
}

// Each destructor takes its instance off the list, so deleting the front one until the list is
// empty terminates and holds no iterator over the change. Listed instances must have been created
// with new.
void ReleaseAllModelInstances() {
    while (!Instances().empty()) delete Instances().front();
}

void ReleaseUnusedModelMasters() {
    // Collected first because RemoveMaster erases from the list being walked.
    std::vector<ModelMaster*> unused;
    for (ModelMaster* m : Masters())
        if (m->users <= 0) unused.push_back(m);
    for (ModelMaster* m : unused) RemoveMaster(m);
}
