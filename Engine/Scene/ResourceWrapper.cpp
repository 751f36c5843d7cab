/*
 * Hands out integer indexes into three slot tables: masters read from model files, instances
 * cloned from them, and textures loaded by name. A load finds or reads the master, clones it and
 * counts the clone; deleting an instance lowers that count, and the master goes at zero.
 * ReleaseResources empties the entries but keeps paths, flags, transforms and scene data, so
 * ReLoad can refill the same slots and callers' indexes stay valid. ReLoad must go in order,
 * masters, then instances, then textures, and it moves the pack selection of the shared texture
 * data file while it works.
 */
#include "Engine/Scene/ResourceWrapper.h"

#include <string_view>

#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Skeleton.h"
#include "Comun/DataFileManager.h"
#include "Platform/Win32/Win32.h"
#include "Services/FailedFiles.h"
#include "Services/Log.h"

namespace {

// Data packs the textures of reloaded masters come from, with the model pack each is read with.
constexpr int kBuildingsDataPack = 37;
constexpr int kBuildingsModelPack = 35;
constexpr int kInterfaceDataPack = 36;
constexpr int kInterfaceModelPack = 33;
constexpr int kNationPacks = 8;
// ReLoad sorts a master under nation n when its data pack is 24 + n, so the range is 24 to 31 and
// a recorded 27 lands in nations[3]. Packs 36 and 37 lie outside the range and are tested apart.
constexpr int kFirstNationDataPack = 24;
// Playback rate of an animation started again after a reload.
constexpr float kReloadAnimationRate = 25.0f;

// Goes to the debugger's output and not to the log. The line is built whole first, so the text
// handed over stays alive during the call.
void Debugger(const char* prefix, const std::string& text) {
    const std::string line = std::string(prefix) + text + " \n";
    OutputDebugStringA(line.c_str());
}

}  // namespace

// C++ lets one thread build the static while others wait, but the tables behind it have no lock of
// their own.
CResourceWrapper* CResourceWrapper::GetInstancePtr() {
    // Never destroyed: at exit its objects would release textures and meshes into registries that
    // may already be gone. The campaign teardown reports what is left with ReportLeaks.
    static CResourceWrapper* const wrapper = new CResourceWrapper();
    return wrapper;
}

// Starts the tables with 8000, 2000 and 1000 null slots. These are starting sizes and not limits,
// since Place appends when no slot is free; indexes are therefore checked against the current size
// of a table and not against the constants.
CResourceWrapper::CResourceWrapper() {
    m_objects.resize(kInstanceSlots);
    m_textures.resize(kTextureSlots);
    m_masters.resize(kMasterSlots);
}

// Defined here because the header only declares CDynamicObject, and a unique_ptr needs the
// complete class to delete it.
CResourceWrapper::~CResourceWrapper() = default;

template <class T>
int CResourceWrapper::Place(std::vector<std::unique_ptr<T>>& table, std::unique_ptr<T> entry) {
    // The lowest empty slot wins: with 0 and 2 taken, the next entry gets 1. The index of a
    // deleted entry is thus given out again, and a caller who keeps it after the delete would
    // reach somebody else's entry.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!table[i]) {
            table[i] = std::move(entry);
            return static_cast<int>(i);
        }
    }
    // Growing the table moves the unique_ptrs but not the entries they own, so an Entry pointer
    // got from Instance stays good.
    table.push_back(std::move(entry));
    return static_cast<int>(table.size() - 1);
}

// Answers null alike when there is no resource manager, when the read fails and when it yields no
// object. The packs selected at the moment of the call matter, which is why ReLoad selects them
// beforehand.
std::unique_ptr<CDynamicObject> CResourceWrapper::ReadModel(const char* path, const char* textureFolder) {
    CResourceManager* resources = GetResourceManager();
    if (!resources) return nullptr;
    IModelReader::ResultList* results = resources->LoadModel(path, textureFolder);
    if (!results || results->empty()) return nullptr;
    // The wrapper keeps the last object of the file; the others of the read are nobody's.
    std::unique_ptr<CDynamicObject> first(results->front());
    // Starts at 1 because element 0 already belongs to the unique_ptr. Of a file with three
    // objects, elements 1 and 2 are deleted here.
    for (std::size_t i = 1; i < results->size(); ++i) delete (*results)[i];
    // The list itself is not deleted, only emptied: its pointers are by now either freed or owned
    // by the result, and must not be found in it again.
    results->clear();
    return first;
}

std::unique_ptr<CDynamicObject> CResourceWrapper::Clone(const CDynamicObject& master) {
    std::unique_ptr<CDynamicObject> object =
        GetGameObjectFactory()->CreateObject(static_cast<std::uint32_t>(master.GetObjectType()));
    // The factory gives no object for a class it cannot make; the log then names the class number
    // and the master.
    if (!object) {
        ZR_LOG(LOG_LEVEL_ERROR, "CResourceWrapper::CreateInstance", "Clase %d sin fabrica para copiar %s",
               master.GetObjectType(), master.GetName().c_str());
        return nullptr;
    }
    // A failed copy destroys the half-made object on return, so the caller gets a full copy or
    // null.
    if (!object->CopyFrom(master, nullptr)) return nullptr;
    return object;
}

// Compares paths exactly, so a different case or slash makes a different master. On a miss, index
// keeps the value it came with, and only the answer tells whether it may be used.
bool CResourceWrapper::FindMaster(const char* path, int& index) const {
    if (!path) return false;
    const std::string_view wanted(path);  // measured once, not at every slot
    for (std::size_t i = 0; i < m_masters.size(); ++i) {
        if (m_masters[i] && m_masters[i]->path == wanted) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

int CResourceWrapper::LoadObject(const char* path, const char* textureFolder, int shaderMode) {
    int master = -1;
    // Only the path decides whether a master is reused. If it was first loaded with shader mode 1,
    // a later request for mode 2 still gets an instance of the mode 1 master, and the texture
    // folder passed is not looked at.
    if (!FindMaster(path, master)) master = LoadMaster(path, textureFolder, shaderMode);
    if (master < 0) {
        // A model the game asked for and cannot show: a failed read, counted and named at exit.
        ZR_LOG(LOG_LEVEL_ERROR, "CResourceWrapper::LoadObject", "Error Loading File: %s", path ? path : "");
        NoteFailedFile(path ? path : "");
        return -1;
    }
    return CreateInstance(master);
}

// Does not search for an existing entry: a path loaded twice this way gets two masters, and
// FindMaster then finds the one in the lower slot. A new master has no instances until
// CreateInstance counts one.
int CResourceWrapper::LoadMaster(const char* path, const char* textureFolder, int shaderMode) {
    if (!path) return -1;
    std::unique_ptr<CDynamicObject> object = ReadModel(path, textureFolder);
    if (!object) return -1;
    auto entry = std::make_unique<Entry>();
    entry->path = path;
    entry->textureFolder = textureFolder ? textureFolder : "";
    entry->shaderMode = shaderMode;
    // Every instance shares the master's meshes, and with them the materials of its mode.
    SetupModelShaders(object.get(), shaderMode, -1, nullptr);
    // Done before any instance is cloned, so the copies start from a master at the origin.
    object->SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
    object->GetLocalBBox();
    entry->object = std::move(object);
    // Notes the packs open during this read, with -1 for none. ReLoad sorts the masters by
    // dataPack, and for those outside its known groups it opens both recorded packs again.
    if (CResourceManager* resources = GetResourceManager()) {
        if (auto* reader = dynamic_cast<CSceneModelReader*>(resources->GetModelReader()))
            entry->modelPack = reader->GetModelPack().IsOpen() ? reader->GetModelPack().GetSlot() : -1;
    }
    entry->dataPack = CTexture::GetDataFile().IsOpen() ? CTexture::GetDataFile().GetSlot() : -1;
    return Place(m_masters, std::move(entry));
}

int CResourceWrapper::CreateInstance(int master) {
    if (master < 0 || static_cast<std::size_t>(master) >= m_masters.size() || !m_masters[master]) return -1;
    Entry& source = *m_masters[master];
    // After ReleaseResources a master keeps its entry but has no object, so until ReLoad this
    // answers -1, even for a path that LoadObject finds.
    if (!source.object) return -1;
    std::unique_ptr<CDynamicObject> object = Clone(*source.object);
    if (!object) return -1;
    auto entry = std::make_unique<Entry>();
    entry->master = master;
    entry->object = std::move(object);
    // Counted only once the clone exists, so a failed clone leaves no count behind that would keep
    // the master alive.
    ++source.instances;
    return Place(m_objects, std::move(entry));
}

// Null stands for an index outside the table and for an empty slot. An entry that is found may
// still have no object, after a release or a failed reload, so callers have to test that as well.
CResourceWrapper::Entry* CResourceWrapper::Instance(int instance) const {
    if (instance < 0 || static_cast<std::size_t>(instance) >= m_objects.size()) return nullptr;
    return m_objects[static_cast<std::size_t>(instance)].get();
}

// The pointer lasts until DeleteObject or ReleaseResources. After ReLoad the same index leads to a
// new object, so callers should hold the index and ask again.
CDynamicObject* CResourceWrapper::GetObject(int instance) const {
    const Entry* entry = Instance(instance);
    return entry ? entry->object.get() : nullptr;
}

CSkeleton* CResourceWrapper::GetSkeleton(int instance) const {
    const Entry* entry = Instance(instance);
    return entry && entry->hasSkeleton ? entry->skeleton : nullptr;
}

// The answer is the set passed in even when the instance is no skeleton; GetSkeleton tells whether
// the attachment took place.
int CResourceWrapper::AttachSkeleton(int instance, int animationSet) {
    Entry* entry = Instance(instance);
    auto* skeleton = entry ? dynamic_cast<CSkeleton*>(entry->object.get()) : nullptr;
    if (!skeleton) {
        ZR_LOG(LOG_LEVEL_ERROR, "CResourceWrapper::AttachSkeleton", "La instancia %d no es un esqueleto", instance);
        return animationSet;
    }
    const Entry* master = entry->master >= 0 && static_cast<std::size_t>(entry->master) < m_masters.size()
                              ? m_masters[static_cast<std::size_t>(entry->master)].get()
                              : nullptr;
    // Without a master that is itself a skeleton, the bone copy is left out and the attachment
    // still goes on.
    if (const auto* source = master ? dynamic_cast<const CSkeleton*>(master->object.get()) : nullptr)
        skeleton->CopyBonesFrom(*source);
    // A second view of entry->object and not an owner. ReleaseResources clears it along with the
    // object, while hasSkeleton stays true and tells ReLoad to attach again.
    entry->skeleton = skeleton;
    entry->hasSkeleton = true;
    skeleton->SetAnimationSet(animationSet);
    entry->animationSet = animationSet;
    return animationSet;
}

void CResourceWrapper::AddToScene(int instance, int list, int argument) {
    Entry* entry = Instance(instance);
    // An instance already in a scene is left alone, so a second call with another list or argument
    // changes nothing.
    if (!entry || entry->inScene) return;
    if (korvex::ISceneManager* scene = GetSceneManager(); scene && entry->object)
        scene->AddObject(entry->object.get(), list, argument);
    // Stored even when there is no scene or object at the moment: ReLoad uses list, argument and
    // flag to register the rebuilt object.
    entry->sceneList = list;
    entry->sceneArgument = argument;
    entry->inScene = true;
}

void CResourceWrapper::RemoveFromScene(int instance, int list) {
    Entry* entry = Instance(instance);
    if (!entry || !entry->inScene) return;
    if (korvex::ISceneManager* scene = GetSceneManager(); scene && entry->object)
        scene->RemoveObject(entry->object.get(), list);
    // Cleared even if there was nothing to take out, so that ReLoad does not put the instance
    // back.
    entry->inScene = false;
}

bool CResourceWrapper::IsInScene(int instance) const {
    const Entry* entry = Instance(instance);
    return entry && entry->inScene;
}

int CResourceWrapper::GetInstanceCount(int master) const {
    if (master < 0 || static_cast<std::size_t>(master) >= m_masters.size() || !m_masters[master]) return 0;
    return m_masters[master]->instances;
}

int CResourceWrapper::GetMasterOf(int instance) const {
    if (instance < 0 || static_cast<std::size_t>(instance) >= m_objects.size() || !m_objects[instance]) return -1;
    return m_objects[instance]->master;
}

bool CResourceWrapper::DeleteObject(int instance) {
    Entry* entry = Instance(instance);
    if (!entry) return false;
    // The scene must not keep drawing an object that is about to go.
    if (entry->inScene) RemoveFromScene(instance, entry->sceneList);
    // Read before the reset, which destroys the Entry that entry points to.
    const int master = entry->master;
    m_objects[instance].reset();
    // The master comes last because its instances share its meshes; the instance just deleted may
    // have been the one keeping it.
    ReleaseMaster(master);
    return true;
}

void CResourceWrapper::ReleaseMaster(int master) {
    if (master < 0 || static_cast<std::size_t>(master) >= m_masters.size() || !m_masters[master]) return;
    // Two instances take the count from 2 to 1 and then to 0, where the entry is destroyed and its
    // slot becomes free. A direct call on a master that never had an instance goes from 0 to -1
    // and removes it too.
    if (--m_masters[master]->instances <= 0) m_masters[master].reset();
}

// A name already held gets another slot with its own reference, so each index is deleted on its
// own. Name and flags are kept because ReLoad asks for the texture again with them.
int CResourceWrapper::AddTexture(const char* name, std::int32_t loadFlags) {
    if (!name) return -1;
    TRefPtr<CTexture> texture = CTexture::GetTexture(name, loadFlags);
    if (!texture) return -1;
    auto entry = std::make_unique<WrappedTexture>();
    entry->texture = texture;
    entry->name = name;
    entry->flags = loadFlags;
    return Place(m_textures, std::move(entry));
}

TRefPtr<CTexture> CResourceWrapper::GetTexture(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_textures.size() || !m_textures[index]) return nullptr;
    return m_textures[index]->texture;
}

bool CResourceWrapper::DeleteTexture(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_textures.size() || !m_textures[index]) return false;
    m_textures[index].reset();
    return true;
}

void CResourceWrapper::ReleaseResources() {
    ++m_releases;
    m_released = true;
    korvex::ISceneManager* scene = GetSceneManager();
    for (auto& entry : m_objects) {
        // Entries already emptied are passed over, so a second release in a row does not overwrite
        // the transform and animation saved by the first.
        if (!entry || !entry->object) continue;
        // A reference, so the values have to be copied out before the object is reset below.
        const T_AffineParts& parts = entry->object->GetAffineParts();
        entry->position = parts.t;
        entry->rotation = parts.q;
        entry->scale = parts.k;
        entry->visible = entry->object->IsVisibleFlag();
        if (entry->hasSkeleton && entry->skeleton) {
            entry->savedAnimation = entry->skeleton->GetBoneAnimation(0);
            entry->savedSkeletonValue = entry->skeleton->GetHeightOffset();
        }
        // Still counted as in the scene: ReLoad registers the new object in the same list.
        if (entry->inScene && scene) scene->RemoveObject(entry->object.get(), entry->sceneList);
        entry->skeleton = nullptr;
        entry->object.reset();
    }
    // Paths, packs and instance counts stay in the entries; ReloadMaster needs the first two and
    // ReleaseMaster the last.
    for (auto& entry : m_masters)
        if (entry) entry->object.reset();
    for (auto& entry : m_textures)
        if (entry) entry->texture = nullptr;
}

// Repeats the steps of LoadMaster inside the existing entry, so index, instance count and recorded
// packs do not change. After a failed read the object stays null, and a later ReLoad tries again.
void CResourceWrapper::ReloadMaster(Entry& master) {
    master.object = ReadModel(master.path.c_str(), master.textureFolder.c_str());
    if (!master.object) {
        ZR_LOG(LOG_LEVEL_ERROR, "CResourceWrapper::ReLoad", "No se pudo recargar %s", master.path.c_str());
        return;
    }
    SetupModelShaders(master.object.get(), master.shaderMode, -1, nullptr);
    master.object->SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
    master.object->GetLocalBBox();
}

void CResourceWrapper::ReLoad() {
    ++m_reloads;
    m_released = false;
    CResourceManager* resources = GetResourceManager();
    CDataFile& data = CTexture::GetDataFile();
    // The caller's selection comes back at the end: each group selects its own pack.
    const int callerSlot = data.IsOpen() ? data.GetSlot() : -1;

    // Masters by the data pack their textures came from: buildings, the eight nations' unit
    // textures, the interface; any other pack after them, with the packs it recorded.
    std::vector<Entry*> buildings, interface, others;
    std::vector<Entry*> nations[kNationPacks];
    for (auto& entry : m_masters) {
        // Masters that still have their object are skipped, so a call without a release before it
        // reads no master twice.
        if (!entry || entry->object || entry->path.empty()) continue;
        if (entry->dataPack == kBuildingsDataPack)
            buildings.push_back(entry.get());
        else if (entry->dataPack >= kFirstNationDataPack && entry->dataPack < kFirstNationDataPack + kNationPacks)
            nations[entry->dataPack - kFirstNationDataPack].push_back(entry.get());
        else if (entry->dataPack == kInterfaceDataPack)
            interface.push_back(entry.get());
        else
            others.push_back(entry.get());
    }
    const auto reloadGroup = [&](const std::vector<Entry*>& group, int modelPack, int dataPack) {
        if (group.empty()) return;
        // The packs are opened once for the whole group. Whatever was open is closed first, and a
        // data pack of -1 leaves the file closed.
        data.CloseIfOpen();
        if (dataPack >= 0) data.SelectPack(dataPack, 1);
        // Remembers whether this group opened the model pack, so that only then is it closed
        // below.
        const bool opened = resources && modelPack >= 0 && resources->OpenModelPack(modelPack);
        for (Entry* master : group) ReloadMaster(*master);
        data.CloseIfOpen();
        if (opened) resources->CloseModelPack();
    };
    reloadGroup(buildings, kBuildingsModelPack, kBuildingsDataPack);
    if (korvex::ISceneManager* scene = GetSceneManager()) scene->DrawLoadingScreen(0.5f);
    for (int n = 0; n < kNationPacks; ++n)
        reloadGroup(nations[n], CDataFileManager::GetUnitAuxPackIndex(n), CDataFileManager::GetNationTexturePackIndex(n));
    reloadGroup(interface, kInterfaceModelPack, kInterfaceDataPack);
    // Groups of one, since each of these masters may have recorded a different pair of packs.
    for (Entry* master : others) reloadGroup({master}, master->modelPack, master->dataPack);

    korvex::ISceneManager* scene = GetSceneManager();
    // Runs only after the masters are back, because each instance is cloned from its master. The
    // loop goes by slot number, which AttachSkeleton needs.
    for (std::size_t j = 0; j < m_objects.size(); ++j) {
        Entry* entry = m_objects[j].get();
        if (!entry || entry->object) continue;
        const Entry* master = entry->master >= 0 && static_cast<std::size_t>(entry->master) < m_masters.size()
                                  ? m_masters[static_cast<std::size_t>(entry->master)].get()
                                  : nullptr;
        // A master that could not be read again leaves its instances empty rather than copying
        // nothing into them.
        if (!master || !master->object) continue;
        entry->object = Clone(*master->object);
        // The entry keeps its saved state, so the instance can still be rebuilt by a later call.
        if (!entry->object) continue;
        CDynamicObject* object = entry->object.get();
        if (entry->hasSkeleton) {
            // Needs entry->object in place, since it casts that pointer. It also sets
            // entry->skeleton again, which stays null if the new object is no skeleton.
            AttachSkeleton(static_cast<int>(j), entry->animationSet);
            if (entry->skeleton) {
                // A negative number, such as the -1 the field starts with, means that there is
                // nothing to play.
                if (entry->savedAnimation >= 0)
                    entry->skeleton->PlayAnimation(entry->savedAnimation, 0, kReloadAnimationRate);
                entry->skeleton->SetHeightOffset(entry->savedSkeletonValue);
            }
        }
        if (entry->inScene && scene) scene->AddObject(object, entry->sceneList, entry->sceneArgument);
        object->SetPosition(entry->position);
        object->SetRotation(entry->rotation);
        object->SetScale(entry->scale);
        object->SetVisible(entry->visible);
        object->UpdateBounds();
        object->UpdateTransform();
        // Once more: a skeleton's update above may have moved it by its root motion.
        object->SetPosition(entry->position);
        object->SetRotation(entry->rotation);
        object->SetScale(entry->scale);
    }

    data.CloseIfOpen();
    if (!m_textures.empty()) data.SelectPack(kBuildingsDataPack, 1);
    // A texture that cannot be loaded leaves its entry in place with a null reference: the index
    // stays taken and GetTexture answers null for it.
    for (auto& entry : m_textures) {
        if (!entry) continue;
        entry->texture = CTexture::GetTexture(entry->name.c_str(), entry->flags);
        if (!entry->texture) Debugger(" Error al cargar CResourceWrapper::Cargando textura:", entry->name);
    }
    data.CloseIfOpen();
    // If no pack was open at the start, none is selected and the file stays closed.
    if (callerSlot >= 0) data.SelectPack(callerSlot, 1);
}

// Only reports and frees nothing. The sizes written are slot counts, at least 8000, 1000 and 2000
// in the order logged, and not the number of entries left; those are the names listed before each
// size.
void CResourceWrapper::ReportLeaks() const {
    C_Log* log = C_Log::GetInstancePtr();
    const std::string rule(118, '-');
    log->LogNormal(LOG_OUT_FILE, "%s", rule.c_str());
    for (const auto& entry : m_objects) {
        if (!entry) continue;
        const Entry* master = entry->master >= 0 && static_cast<std::size_t>(entry->master) < m_masters.size()
                                  ? m_masters[entry->master].get()
                                  : nullptr;
        // An instance has no path of its own, so its master's is shown, or an empty line when the
        // master is gone.
        const std::string path = master ? master->path : std::string();
        log->LogNormal(LOG_OUT_FILE, "%s", path.c_str());
        Debugger(" Resource Wrapper Error - Remaining m_objectsVector elements:", path);
    }
    log->LogNormal(LOG_OUT_FILE, "Tamaño del array de objetos del resourcewrapper %i", static_cast<int>(m_objects.size()));
    for (const auto& entry : m_masters) {
        if (!entry) continue;
        log->LogNormal(LOG_OUT_FILE, "%s", entry->path.c_str());
        Debugger(" Resource Wrapper Error - Remaining m_mastersVector elements:", entry->path);
    }
    log->LogNormal(LOG_OUT_FILE, "Tamaño del array de masters del resourcewrapper %i", static_cast<int>(m_masters.size()));
    for (const auto& entry : m_textures) {
        if (!entry) continue;
        log->LogNormal(LOG_OUT_FILE, "%s", entry->name.c_str());
        Debugger(" Resource Wrapper Error - Remaining m_texturesVector elements:", entry->name);
    }
    log->LogNormal(LOG_OUT_FILE, "Tamaño del array de m_texturesVector del resourcewrapper %i",
                   static_cast<int>(m_textures.size()));
    log->LogNormal(LOG_OUT_FILE, "%s", rule.c_str());
}
