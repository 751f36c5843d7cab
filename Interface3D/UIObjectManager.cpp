/*
 * Keeps one lazily created instance that owns the master quad and copies it on request.
 * GetInstance builds it with the model load, SetMasterQuad builds it without, and CloneQuad works
 * the same on either. A failed load still leaves an instance, with a null master, so GetInstance
 * does not try the load again until Release has run.
 */
#include "Interface3D/UIObjectManager.h"

#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"

namespace uInterface {

namespace {

std::unique_ptr<CUIObjectManager> g_instance;

constexpr const char* kQuadModel = "MAN\\Models\\Interface\\Screen Interface\\Window\\plano.E3D";
constexpr const char* kTextureFolder = "MAN\\Textures\\Interface\\Screen Interface\\Window\\";
constexpr int kModelPack = 33;
constexpr int kTexturePack = 36;

}  // namespace

CUIObjectManager& CUIObjectManager::GetInstance() {
    if (!g_instance) g_instance.reset(new CUIObjectManager(true));
    return *g_instance;
}

CUIObjectManager* CUIObjectManager::PeekInstance() { return g_instance.get(); }

void CUIObjectManager::Release() { g_instance.reset(); }

void CUIObjectManager::SetMasterQuad(std::unique_ptr<CDynamicObject> master) {
    // Created without loading, since a loaded quad would be replaced at once; an existing instance
    // just swaps its master, deleting the old one.
    if (!g_instance) g_instance.reset(new CUIObjectManager(false));
    g_instance->m_master = std::move(master);
}

CUIObjectManager::CUIObjectManager(bool load) {
    if (!load) return;
    CResourceManager* resources = GetResourceManager();
    if (!resources) return;
    const CModelPackScope packs(kTexturePack, kModelPack);
    IModelReader::ResultList* list = resources->LoadModel(kQuadModel, kTextureFolder);
    if (!list || list->empty()) {
        ZR_LOG(LOG_LEVEL_ERROR, "uInterface::CUIObjectManager::CUIObjectManager", "No se pudo cargar %s", kQuadModel);
        return;
    }
    // The first result becomes the master and the others are deleted here; clearing the list
    // afterwards keeps these pointers from being reached again through it.
    m_master.reset(list->front());
    for (std::size_t i = 1; i < list->size(); ++i) delete (*list)[i];
    list->clear();
    SetupModelShaders(m_master.get(), 0, -1, nullptr);
}

CUIObjectManager::~CUIObjectManager() = default;

std::unique_ptr<CDynamicObject> CUIObjectManager::CloneQuad() const {
    std::unique_ptr<CDynamicObject> copy;
    if (m_master) {
        copy = GetGameObjectFactory()->CreateObject(static_cast<std::uint32_t>(m_master->GetObjectType()));
        // A copy that fails is dropped, so callers never receive a half-filled quad.
        if (copy && !copy->CopyFrom(*m_master, nullptr)) copy.reset();
    }
    if (!copy)
        ZR_LOG(LOG_LEVEL_NORMAL, "uInterface::CUIObjectManager::CloneQuad",
               "HA HABIDO UN ERROR AL CLONAR UNO DE LOS OBJETOS DE INTERFAZ DE VENTANAS");
    return copy;
}

}  // namespace uInterface
