/*
 * Keeps one forest and a list of caller-owned handles in step with its instances: the handle at
 * place i names instance i. Init builds the forest from the settings; Release deletes it but keeps
 * the device and the settings, so that Reset and AddTree can build it again. A tree from another
 * folder makes AddTree rebuild the forest, which drops the trees placed before. The setters and
 * the per-frame calls are passed on to the forest while there is one.
 */
#include "Engine/Terrain/SpeedTreeManager.h"

#include <algorithm>

#include "Engine/Terrain/SpeedTreeForest.h"
#include "Engine/Terrain/SpeedTreeWrapper.h"

namespace {

// The separator stays on the result, so a file name can be appended directly; a path without one
// gives an empty folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpeedTreeManager& SpeedTreeManager::GetInstance() {
    static SpeedTreeManager manager;
    return manager;
}

SpeedTreeManager::SpeedTreeManager() = default;

// At exit the device and the tree objects the handles belong to may be gone already: the battle
// scene releases the trees with its device objects, and what is left is left to the process end.
SpeedTreeManager::~SpeedTreeManager() = default;

HRESULT SpeedTreeManager::Init(IDirect3DDevice9* device, const SpeedTreeSettings& settings) {
    if (m_initialised) return 0;
    m_device = device;
    // Reset and AddTree pass m_settings itself back in, and the assignment then leaves it as it
    // is.
    m_settings = settings;
    SpeedTreeSetDevice(device);
    CSpeedTreeRT::SetTextureFlip(true);
    m_forestCount = 1;
    m_bank = new std::vector<CSpeedTreeForest*>(static_cast<std::size_t>(m_forestCount), nullptr);
    for (CSpeedTreeForest*& forest : *m_bank) forest = new CSpeedTreeForest();
    m_current = m_bank->front();
    // Starting light, straight down and white, which holds until the first SetLight. A rebuilt
    // forest starts from it again, since SetLight is not recorded in m_settings.
    const float down[3] = {0.0f, -1.0f, 0.0f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    for (CSpeedTreeForest* forest : *m_bank) {
        forest->SetFog(settings.fogStart, settings.fogEnd, settings.fogColour);
        forest->SetLight(down, white, settings.ambient, settings.lightScale);
        forest->SetProjection(settings.aspect, settings.fieldOfView, settings.nearPlane, settings.farPlane);
        forest->SetLodDistances(settings.lodNear, settings.lodFar);
    }
    // The new forest holds no models yet. AddTree therefore stores its folder after calling Init,
    // not before.
    m_currentFolder.clear();
    m_initialised = true;
    return 0;
}

// Writes through pointers the manager does not own, so a tree object has to remove its handle
// before the handle is destroyed.
void SpeedTreeManager::InvalidateHandles() {
    // The instances the handles named went with the forest.
    for (SpeedTreeHandle* handle : m_handles)
        if (handle) handle->index = -1;
    m_handles.clear();
}

// The handles are cleared even when nothing was initialised. m_device and m_settings are left
// alone because the next Init is given them.
HRESULT SpeedTreeManager::Release() {
    if (m_initialised) {
        if (m_bank) {
            for (CSpeedTreeForest* forest : *m_bank) delete forest;
            delete m_bank;
        }
        m_bank = nullptr;
        m_forestCount = 0;
    }
    m_current = nullptr;
    InvalidateHandles();
    m_initialised = false;
    return 0;
}

HRESULT SpeedTreeManager::Reset() {
    Release();
    return Init(m_device, m_settings);
}

HRESULT SpeedTreeManager::AddTree(const SpeedTreeRequest& request) {
    SpeedTreeHandle* handle = request.handle;
    if (!handle) return E_FAIL;
    // A handle already placed keeps its instance.
    if (std::find(m_handles.begin(), m_handles.end(), handle) != m_handles.end()) return E_FAIL;
    const std::string folder = FolderOf(request.placement.path);
    // One forest serves one folder. With three trees placed from "a/", a request from "b/" deletes
    // the forest, sets those three handles to -1 and gives the new tree index 0.
    if (folder != m_currentFolder || !m_current) {
        Release();
        Init(m_device, m_settings);
        m_currentFolder = folder;
    }
    m_current->LoadTrees(folder, request.windFolder);
    CTreeInstance* instance = m_current->AddTree(request.placement);
    if (!instance) return E_FAIL;
    // The handle is listed only once its instance exists, so a failed placement cannot shift the
    // numbering. Its place in the list is its index, which relies on the forest adding the new
    // instance last.
    m_handles.push_back(handle);
    handle->index = static_cast<int>(m_handles.size()) - 1;
    if (const CSpeedTreeWrapper* model = instance->GetModel()) std::copy(model->GetModelBox(), model->GetModelBox() + 6, handle->box);
    return 0;
}

HRESULT SpeedTreeManager::RemoveTree(SpeedTreeHandle* handle) {
    if (!handle || handle->index < 0) return E_FAIL;
    const auto it = std::find(m_handles.begin(), m_handles.end(), handle);
    // A handle that still has an index but is not listed is only reset; that counts as success
    // when there is no forest left.
    if (!m_current || it == m_handles.end()) {
        handle->index = -1;
        return m_current ? E_FAIL : 0;
    }
    // Handle i names instance i: the forest moves its last instance into the hole, and the last
    // handle follows it.
    const std::size_t i = static_cast<std::size_t>(it - m_handles.begin());
    m_current->RemoveInstanceAt(static_cast<int>(i));
    // With four handles, removing number 1 puts handle 3 in place 1 and sets its index to 1. When
    // the removed handle is the last one there is nothing to move.
    if (i + 1 != m_handles.size()) {
        m_handles[i] = m_handles.back();
        m_handles[i]->index = static_cast<int>(i);
    }
    m_handles.pop_back();
    handle->index = -1;
    return 0;
}

CTreeInstance* SpeedTreeManager::GetTreeInstance(const SpeedTreeHandle* handle) const {
    if (!handle || handle->index < 0 || !m_current) return nullptr;
    return m_current->GetInstance(handle->index);
}

HRESULT SpeedTreeManager::AdvanceWind(float seconds) {
    if (m_handles.empty() || !m_current) return E_FAIL;
    m_current->AdvanceWind(seconds);
    return 0;
}

HRESULT SpeedTreeManager::UpdateCamera(const float position[3], const float projection[16], const float view[16]) {
    if (m_handles.empty() || !m_current) return E_FAIL;
    m_current->UpdateCamera(position, projection, view, false, false);
    return 0;
}

HRESULT SpeedTreeManager::Render(const float position[3], const float projection[16], const float view[16],
                                 unsigned int flags) {
    if (m_handles.empty() || !m_current) return E_FAIL;
    m_current->UpdateCamera(position, projection, view, false, true);
    m_current->Render(flags);
    return 0;
}

// Converts with 180 / pi, so 0.7854 becomes 45. The planes and the angle are stored even without a
// forest, and the next Init from m_settings uses them.
void SpeedTreeManager::SetProjection(float aspect, float fieldOfView, float nearPlane, float farPlane) {
    const float degrees = fieldOfView * 57.295776f;
    m_settings.nearPlane = nearPlane;
    m_settings.farPlane = farPlane;
    m_settings.fieldOfView = degrees;
    if (m_current) m_current->SetProjection(aspect, degrees, nearPlane, farPlane);
}

void SpeedTreeManager::SetLight(const float direction[3], const float colour[3], const float ambient[3],
                                float lightScale) {
    if (m_current) m_current->SetLight(direction, colour, ambient, lightScale);
}

void SpeedTreeManager::SetFog(float start, float end, const float colour[4]) {
    if (m_current) m_current->SetFog(start, end, colour);
}

void SpeedTreeManager::SetNormalMapping(bool on) {
    if (m_current) m_current->SetNormalMapping(on);
}

bool SpeedTreeManager::SetSelfShadow(bool on) { return m_current && m_current->SetSelfShadow(on); }

void SpeedTreeManager::SetLodDistances(float nearDistance, float farDistance) {
    if (m_current) m_current->SetLodDistances(nearDistance, farDistance);
}

void SpeedTreeManager::SetForestLighting(const float values[3], float blend) {
    if (!m_current) return;
    m_current->SetHorzBillboardValues(values);
    m_current->SetLeafCardAngleFactor(blend);
}
