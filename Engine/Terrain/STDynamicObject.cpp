/*
 * Connects a scene object to one tree instance in the forest through a handle whose negative index
 * means that there is no instance. A master receives only its model name and scale from
 * SetTreeModel; CopyFrom turns another object into a planted tree by sending a request to the tree
 * manager. SetPosition then moves both the instance and the scene node, and UpdateBounds derives
 * the box that culling and ray tests use.
 */
#include "Engine/Terrain/STDynamicObject.h"

#include "Comun/Geometry.h"
#include "Comun/Randomizer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/EnvironmentSet.h"
#include "Engine/Scene/GameObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/SpeedTreeWrapper.h"
#include "Engine/Terrain/TreeInstance.h"
#include "Engine/Terrain/TreeMath.h"

namespace {

std::unique_ptr<CDynamicObject> MakeTreeObject() { return std::make_unique<CSTDynamicObject>(); }

const C_Camera* SceneCamera() {
    korvex::ISceneManager* scene = GetSceneManager();
    return scene ? scene->GetCamera() : nullptr;
}

}  // namespace

// The handle exists for the object's whole life, so the methods test its index and not the
// pointer.
CSTDynamicObject::CSTDynamicObject() : m_handle(std::make_unique<SpeedTreeHandle>()) {
    // Bounds count as current until the object is placed.
    m_boundsValid = true;
}

CSTDynamicObject::~CSTDynamicObject() {
    // Must happen in the destructor body, while the handle is still allocated; masters have no
    // instance and skip it.
    if (m_handle->index >= 0) SpeedTreeManager::GetInstance().RemoveTree(m_handle.get());
}

void CSTDynamicObject::RegisterClass() { SetTreeObjectMaker(&MakeTreeObject); }

// The third argument is ignored: the scale is fixed at kTreeScale. A rejected path leaves the
// former model, folder and scale unchanged.
bool CSTDynamicObject::SetTreeModel(const char* modelPath, const char* textureFolder, float /*value*/) {
    if (!modelPath || !*modelPath) return false;
    m_modelName = modelPath;
    m_textureFolder = textureFolder ? textureFolder : "";
    m_scale = kTreeScale;
    return true;
}

CTreeInstance* CSTDynamicObject::GetTreeInstance() const {
    return m_handle->index < 0 ? nullptr : SpeedTreeManager::GetInstance().GetTreeInstance(m_handle.get());
}

bool CSTDynamicObject::IsInstanceCulled() const {
    const CTreeInstance* instance = GetTreeInstance();
    return instance && instance->IsCulled();
}

bool CSTDynamicObject::CopyFrom(const CDynamicObject& master, CDynamicObject* parent) {
    const auto* tree = dynamic_cast<const CSTDynamicObject*>(&master);
    if (!tree) return false;
    // Copying an object onto itself changes nothing (and adds no second instance).
    if (tree == this) return m_handle->index >= 0;
    // The base part is copied first; if that fails, this object's model, scale and instance stay
    // as they were.
    if (!CDynamicObject::CopyFrom(master, parent)) return false;
    m_scale = tree->m_scale;
    m_modelName = tree->m_modelName;
    m_textureFolder = tree->m_textureFolder;
    // A second copy into the same object replaces its instance instead of leaving one behind.
    if (m_handle->index >= 0) SpeedTreeManager::GetInstance().RemoveTree(m_handle.get());

    SpeedTreeRequest request;
    request.placement.path = tree->m_modelName;
    // Each copy draws its own angle, so copies of one master do not all face the same way.
    request.placement.rotation = GetGlobalRandomizer().GetRandomFloat(0.0f, treemath::kTwoPi);
    request.placement.scale = m_scale;
    request.handle = m_handle.get();
    request.windFolder = CEnvironmentSetsManager::GetInstancePtr()->GetCurrentSetId();
    if (FAILED(SpeedTreeManager::GetInstance().AddTree(request))) return false;
    // Success also needs an index in the handle. On failure the model name and scale have already
    // been taken over, and an earlier instance is already gone.
    return m_handle->index >= 0;
}

// A master, which has no instance, ignores the call. The node receives the same negated z as the
// instance, and UpdateBounds turns it back.
void CSTDynamicObject::SetPosition(const vector3<float>& position) {
    CTreeInstance* instance = GetTreeInstance();
    if (!instance || !instance->GetModel()) return;
    instance->SetPosition(position.x, position.y, -position.z);
    CDynamicObject::SetPosition(vector3<float>{position.x, position.y, -position.z});
    InvalidateParents();
    UpdateBounds();
}

void CSTDynamicObject::UpdateBounds() {
    if (m_boundsValid || m_handle->index < 0) return;
    // The node's translation is read just below, so it has to be brought up to date first.
    UpdateTransform();
    const vector3<float>& p = m_node->m_parts.t;
    const float* b = m_handle->box;
    // Negating z swaps the ends of the range: the box's largest z gives the new minimum. With
    // scale 0.3, a model z range of -1 to 2 and p.z = -20, the result runs from -0.6 + 20 = 19.4
    // to 0.3 + 20 = 20.3.
    const float s = m_scale;
    // The box is in the forest's frame: its z range turns round with the axis.
    m_node->m_boxMin = {b[0] * s + p.x, b[1] * s + p.y, -b[5] * s - p.z};
    m_node->m_boxMax = {b[3] * s + p.x, b[4] * s + p.y, -b[2] * s - p.z};
    // Corners worked out from the old box no longer apply.
    m_cornersComputed = false;
    UpdateShadowBounds();
    m_boundsValid = true;
}

// Tests the shadow bounds, not the node's own box as CullByNodeBounds does. Note that T_BBox2 is
// given the maximum first.
void CSTDynamicObject::Cull(T_CullList& list) {
    UpdateBounds();
    if (TestCameraBox(SceneCamera(), T_BBox2{m_shadowMax, m_shadowMin})) list.push_back(this);
}

void CSTDynamicObject::CullByNodeBounds(T_CullList& list) {
    UpdateBounds();
    if (TestCameraBox(SceneCamera(), T_BBox2{m_node->m_boxMax, m_node->m_boxMin})) list.push_back(this);
}

bool CSTDynamicObject::IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* hitPoint,
                                    vector3<float>* /*hitNormal*/, std::uint16_t* /*attribute*/, std::uint32_t /*flags*/) {
    if (!m_rayTest) return false;
    UpdateBounds();
    vector3<float> entry;
    if (IntersectRayBox(T_BBox2{m_node->m_boxMax, m_node->m_boxMin}, ray, &entry) == BOX_FACE_NONE) return false;
    // The distance is measured to the point where the ray enters the box, not to the tree's
    // geometry; a hit at exactly maxDistance counts. The normal and attribute outputs are left
    // unwritten.
    if ((entry - ray.origin).Length() > maxDistance) return false;
    if (hitPoint) *hitPoint = entry;
    return true;
}
