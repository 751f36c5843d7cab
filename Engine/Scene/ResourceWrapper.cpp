#include "Engine/Scene/ResourceWrapper.h"

#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"

CResourceWrapper* CResourceWrapper::GetInstancePtr() {
    // Never destroyed: at exit its objects would release textures and meshes into registries that
    // may already be gone. The campaign teardown reports what is left with ReportLeaks.
    static CResourceWrapper* const wrapper = new CResourceWrapper();
    return wrapper;
}

CResourceWrapper::CResourceWrapper() {
    m_objects.resize(kInstanceSlots);
    m_textures.resize(kTextureSlots);
    m_masters.resize(kMasterSlots);
}

CResourceWrapper::~CResourceWrapper() = default;

template <class T>
int CResourceWrapper::Place(std::vector<std::unique_ptr<T>>& table, std::unique_ptr<T> entry) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!table[i]) {
            table[i] = std::move(entry);
            return static_cast<int>(i);
        }
    }
    table.push_back(std::move(entry));
    return static_cast<int>(table.size() - 1);
}

std::unique_ptr<CDynamicObject> CResourceWrapper::ReadModel(const char* path, const char* textureFolder) {
    CResourceManager* resources = GetResourceManager();
    if (!resources) return nullptr;
    IModelReader::ResultList* results = resources->LoadModel(path, textureFolder);
    if (!results || results->empty()) return nullptr;
    // The wrapper keeps the last object of the file; the others of the read are nobody's.
    std::unique_ptr<CDynamicObject> first(results->front());
    for (std::size_t i = 1; i < results->size(); ++i) delete (*results)[i];
    results->clear();
    return first;
}

std::unique_ptr<CDynamicObject> CResourceWrapper::Clone(const CDynamicObject& master) {
    std::unique_ptr<CDynamicObject> object =
        GetGameObjectFactory()->CreateObject(static_cast<std::uint32_t>(master.GetObjectType()));
    if (!object) {
        ZR_LOG(LOG_LEVEL_ERROR, "CResourceWrapper::CreateInstance", "Clase %d sin fabrica para copiar %s",
               master.GetObjectType(), master.GetName().c_str());
        return nullptr;
    }
    if (!object->CopyFrom(master, nullptr)) return nullptr;
    return object;
}

bool CResourceWrapper::FindMaster(const char* path, int& index) const {
    if (!path) return false;
    for (std::size_t i = 0; i < m_masters.size(); ++i) {
        if (m_masters[i] && m_masters[i]->path == path) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

int CResourceWrapper::LoadObject(const char* path, const char* textureFolder, int shaderMode) {
    int master = -1;
    if (!FindMaster(path, master)) master = LoadMaster(path, textureFolder, shaderMode);
    if (master < 0) {
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Error Loading File: %s", path ? path : "");
        return -1;
    }
    return CreateInstance(master);
}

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
    object->SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
    object->GetLocalBBox();
    entry->object = std::move(object);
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
    if (!source.object) return -1;
    std::unique_ptr<CDynamicObject> object = Clone(*source.object);
    if (!object) return -1;
    auto entry = std::make_unique<Entry>();
    entry->master = master;
    entry->object = std::move(object);
    ++source.instances;
    return Place(m_objects, std::move(entry));
}

CDynamicObject* CResourceWrapper::GetObject(int instance) const {
    if (instance < 0 || static_cast<std::size_t>(instance) >= m_objects.size() || !m_objects[instance]) return nullptr;
    return m_objects[instance]->object.get();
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
    if (instance < 0 || static_cast<std::size_t>(instance) >= m_objects.size() || !m_objects[instance]) return false;
    const int master = m_objects[instance]->master;
    m_objects[instance].reset();
    ReleaseMaster(master);
    return true;
}

void CResourceWrapper::ReleaseMaster(int master) {
    if (master < 0 || static_cast<std::size_t>(master) >= m_masters.size() || !m_masters[master]) return;
    if (--m_masters[master]->instances <= 0) m_masters[master].reset();
}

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
    for (auto& entry : m_objects) {
        if (!entry || !entry->object) continue;
        const T_AffineParts& parts = entry->object->GetAffineParts();
        entry->position = parts.t;
        entry->rotation = parts.q;
        entry->scale = parts.k;
        entry->visible = entry->object->IsVisibleFlag();
        entry->object.reset();
    }
    for (auto& entry : m_masters)
        if (entry) entry->object.reset();
    for (auto& entry : m_textures)
        if (entry) entry->texture = nullptr;
}

void CResourceWrapper::ReLoad() {
    ++m_reloads;
    m_released = false;
    CResourceManager* resources = GetResourceManager();
    for (auto& entry : m_masters) {
        if (!entry || entry->object) continue;
        const bool packOpened = resources && entry->modelPack >= 0 && resources->OpenModelPack(entry->modelPack);
        entry->object = ReadModel(entry->path.c_str(), entry->textureFolder.c_str());
        if (packOpened) resources->CloseModelPack();
        if (!entry->object) {
            ZR_LOG(LOG_LEVEL_ERROR, "CResourceWrapper::ReLoad", "No se pudo recargar %s", entry->path.c_str());
            continue;
        }
        SetupModelShaders(entry->object.get(), entry->shaderMode, -1, nullptr);
        entry->object->SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
        entry->object->GetLocalBBox();
    }
    for (auto& entry : m_objects) {
        if (!entry || entry->object) continue;
        const Entry* master = entry->master >= 0 && static_cast<std::size_t>(entry->master) < m_masters.size()
                                  ? m_masters[entry->master].get()
                                  : nullptr;
        // A master that could not be read again leaves its instances empty rather than copying
        // nothing into them.
        if (!master || !master->object) continue;
        entry->object = Clone(*master->object);
        if (!entry->object) continue;
        entry->object->SetPosition(entry->position);
        entry->object->SetRotation(entry->rotation);
        entry->object->SetScale(entry->scale);
        entry->object->SetVisible(entry->visible);
    }
    for (auto& entry : m_textures) {
        if (!entry) continue;
        entry->texture = CTexture::GetTexture(entry->name.c_str(), entry->flags);
        if (!entry->texture)
            ZR_LOG(LOG_LEVEL_ERROR, "CResourceWrapper::ReLoad", "Error al cargar CResourceWrapper::Cargando textura:%s",
                   entry->name.c_str());
    }
}

void CResourceWrapper::ReportLeaks() const {
    C_Log* log = C_Log::GetInstancePtr();
    const std::string rule(118, '-');
    log->LogNormal(LOG_OUT_FILE, "%s", rule.c_str());
    for (const auto& entry : m_objects) {
        if (!entry) continue;
        const Entry* master = entry->master >= 0 && static_cast<std::size_t>(entry->master) < m_masters.size()
                                  ? m_masters[entry->master].get()
                                  : nullptr;
        log->LogNormal(LOG_OUT_FILE, "%s", master ? master->path.c_str() : "");
    }
    log->LogNormal(LOG_OUT_FILE, "Tamaño del array de objetos del resourcewrapper %i", static_cast<int>(m_objects.size()));
    for (const auto& entry : m_masters)
        if (entry) log->LogNormal(LOG_OUT_FILE, "%s", entry->path.c_str());
    log->LogNormal(LOG_OUT_FILE, "Tamaño del array de masters del resourcewrapper %i", static_cast<int>(m_masters.size()));
    for (const auto& entry : m_textures)
        if (entry) log->LogNormal(LOG_OUT_FILE, "%s", entry->name.c_str());
    log->LogNormal(LOG_OUT_FILE, "Tamaño del array de m_texturesVector del resourcewrapper %i",
                   static_cast<int>(m_textures.size()));
    log->LogNormal(LOG_OUT_FILE, "%s", rule.c_str());
}
