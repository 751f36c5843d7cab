#include "Shell/CampaignModelHost.h"

#include <memory>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelExists.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/Skeleton.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/MANArmy.h"
#include "Manager/MANUnit.h"
#include "Manager/UnitKinds.h"
#include "Rts/InfantryAnimations.h"
#include "Shell/UnitPackScope.h"

namespace {

CDynamicObject* Object(int instance) {
    CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
    return wrapper && instance >= 0 ? wrapper->GetObject(instance) : nullptr;
}

// The pass a model is drawn with: a model whose meshes carry no shader for the pass is drawn with
// its first slot rather than not at all.
int PassOf(CDynamicObject& object, int pass) {
    if (auto* skeleton = dynamic_cast<CSkeleton*>(&object)) {
        const SkinLevel* level = skeleton->GetSkinLevel(skeleton->GetCurrentSkinLevel());
        if (level && !level->meshes.empty()) return pass < level->meshes.front()->GetSlotCount() ? pass : 0;
        return pass;
    }
    if (auto* meshes = dynamic_cast<CDynamicMeshObject*>(&object); meshes && meshes->GetMeshCount() > 0)
        return pass < meshes->GetMesh(0)->GetSlotCount() ? pass : 0;
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i)
        if (CDynamicObject* child = object.GetChild(i)) {
            const int found = PassOf(*child, pass);
            if (found != pass) return found;
        }
    return pass;
}

// The campaign interface's models (markers, flags, route arrows) are read from their pack: it is
// open for the scope when the path is one of them, no model pack is open yet and the game folder
// has the pack.
class InterfacePack {
public:
    static constexpr const char* kInterfaceModels = "MAN\\Models\\Interface\\";
    static constexpr int kInterfacePack = 33;

    explicit InterfacePack(const std::string& path) {
        if (path.rfind(kInterfaceModels, 0) != 0) return;
        CResourceManager* resources = GetResourceManager();
        IModelReader* reader = resources ? resources->GetModelReader() : nullptr;
        CDataFileManager* files = CDataFileManager::GetInstancePtr();
        const char* packName = files->GetPackName(kInterfacePack);
        m_opened = reader && !reader->IsModelPackOpen() && !files->GetLooseFilesOnly() && packName &&
                   LoosePathExists(packName) && resources->OpenModelPack(kInterfacePack);
    }
    ~InterfacePack() {
        if (!m_opened) return;
        if (CResourceManager* resources = GetResourceManager()) resources->CloseModelPack();
    }
    InterfacePack(const InterfacePack&) = delete;
    InterfacePack& operator=(const InterfacePack&) = delete;

private:
    bool m_opened = false;
};

class CShellCampaignModelHost final : public IMANModelHost {
public:

    // Where the load would read: an interface model in the interface pack, a unit model in the unit
    // packs open around the question.
    bool FileExists(const std::string& path) const override {
        const InterfacePack pack(path);
        return ModelFileExists(path.c_str());
    }
    // An army's unit models read through the packs of its nation; the model pack is opened right
    // after the textures are chosen, and both go when it closes.
    void SelectNationTextures(int nation) override { m_nation = nation; }
    void OpenUnitModelPack() override {
        if (!m_unitPacks) m_unitPacks = std::make_unique<CUnitPackScope>(m_nation);
    }
    void CloseUnitModelPack() override { m_unitPacks.reset(); }
    int LoadModel(const std::string& file, const std::string& textureFolder, int loadMode) override {
        CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
        if (!wrapper) return -1;
        // A model read before is copied from its master: the pack is opened only for a first read.
        int master = -1;
        if (wrapper->FindMaster(file.c_str(), master)) return wrapper->LoadObject(file.c_str(), textureFolder.c_str(), loadMode);
        const InterfacePack pack(file);
        return wrapper->LoadObject(file.c_str(), textureFolder.c_str(), loadMode);
    }
    bool HasInstance(int instance) const override { return Object(instance) != nullptr; }
    void DeleteInstance(int instance) override {
        if (CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr(); wrapper && instance >= 0)
            wrapper->DeleteObject(instance);
    }
    void SetPosition(int instance, const vector3<float>& position) override {
        if (CDynamicObject* object = Object(instance)) object->SetPosition(position);
    }
    void SetRotation(int instance, const _TQUATERNION& rotation) override {
        if (CDynamicObject* object = Object(instance)) object->SetRotation(rotation);
    }
    _TQUATERNION GetRotation(int instance) const override {
        CDynamicObject* object = Object(instance);
        return object ? object->GetAffineParts().q : _TQUATERNION{};
    }
    void SetScale(int instance, const vector3<float>& scale) override {
        if (CDynamicObject* object = Object(instance)) object->SetScale(scale);
    }
    vector3<float> GetScale(int instance) const override {
        CDynamicObject* object = Object(instance);
        return object ? object->GetAffineParts().k : vector3<float>{1.0f, 1.0f, 1.0f};
    }
    void MarkTransformStale(int instance) override {
        if (CDynamicObject* object = Object(instance)) object->InvalidateTransform();
    }
    T_Matrix44 GetWorldMatrix(int instance) const override {
        CDynamicObject* object = Object(instance);
        return object ? object->GetWorldMatrix() : T_Matrix44::Identity();
    }
    _TQUATERNION GetWorldRotation(int instance) const override {
        CDynamicObject* object = Object(instance);
        return object ? object->GetWorldRotation() : _TQUATERNION{};
    }
    vector3<float> GetWorldPosition(int instance) const override {
        CDynamicObject* object = Object(instance);
        return object ? object->GetPosition() : vector3<float>{};
    }
    T_BBox8 GetModelWorldBox(int instance) const override {
        CDynamicObject* object = Object(instance);
        if (!object) return {};
        object->UpdateWorldBBox();
        return object->GetWorldBBox();
    }
    std::array<float, 6> GetNodeBounds(int instance) const override {
        CDynamicObject* object = Object(instance);
        if (!object) return {};
        vector3<float> high, low;
        object->GetBoundingBox(high, low);
        return {high.x, high.y, high.z, low.x, low.y, low.z};
    }
    bool GetSubObjectWorldPosition(int instance, const std::string& name, vector3<float>& position) const override {
        CDynamicObject* object = Object(instance);
        CDynamicObject* node = object ? object->FindChild(name.c_str()) : nullptr;
        if (!node) return false;
        position = node->GetPosition();
        return true;
    }
    bool PlaySkeletonAnimation(int instance, int animationSet, int animation, float fps, float time) override {
        auto* skeleton = dynamic_cast<CSkeleton*>(Object(instance));
        if (!skeleton) return false;
        skeleton->SetAnimationSet(animationSet);
        if (!skeleton->PlayAnimation(animation, 0, fps)) return false;
        skeleton->SetAnimationTime(time);
        return true;
    }
    int GetAnimationFrameCount(int animationSet, int animation) const override {
        const CAnimationLibrary* library = GetAnimationLibrary();
        const CAnimation* clip = library && animationSet >= 0 && animation >= 0
                                     ? library->GetAnimation(static_cast<std::uint32_t>(animationSet),
                                                             static_cast<std::uint32_t>(animation))
                                     : nullptr;
        return clip ? clip->GetFrameCount() : 0;
    }
    void SetSkeletonHeight(int instance, float height) override {
        if (auto* skeleton = dynamic_cast<CSkeleton*>(Object(instance))) skeleton->SetHeightOffset(height);
    }
    void SetAlpha(int instance, float opacity) override {
        if (CDynamicObject* object = Object(instance)) object->SetAlpha(opacity);
    }
    void SetVisible(int instance, bool show) override {
        if (CDynamicObject* object = Object(instance)) object->SetVisible(show);
    }
    void Draw(int instance, int pass) override {
        CDynamicObject* object = Object(instance);
        if (!object || !object->IsVisibleFlag()) return;
        const int slot = PassOf(*object, pass);
        // A skinned unit model is posed for the frame and drawn by its skeleton.
        if (auto* skeleton = dynamic_cast<CSkeleton*>(object)) {
            skeleton->PrepareForRender(nullptr);
            skeleton->Render(slot, false);
            return;
        }
        RenderObjectTree(*object, slot, false);
        RenderObjectTree(*object, slot, true);
    }
    bool CastRayAtGlobe(const T_Ray& ray, vector3<float>& hit) const override {
        return GetGlobeModel()->IntersectRay(ray, &hit);
    }

private:
    int m_nation = 0;
    std::unique_ptr<CUnitPackScope> m_unitPacks;
};


// The soldiers' skeletons and the campaign scene's draw list, through the resource wrapper: a
// soldier is registered with the current scene, which poses and draws it.
class CShellCampaignSkeletonHost final : public IMANSkeletonHost {
public:
    void AttachSkeleton(int instance) override {
        CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
        auto* skeleton = dynamic_cast<CSkeleton*>(Object(instance));
        // A copy keeps its master's animation set; the wrapper gives it its own bones.
        if (!wrapper || !skeleton) return;
        wrapper->AttachSkeleton(instance, skeleton->GetAnimationSet());
        // The army moves its soldier; a march cycle's own travel would walk it off its path.
        skeleton->SetHorizontalRootMotion(false);
    }
    void AddToScene(int instance, int list, int argument) override {
        if (CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr(); wrapper && instance >= 0)
            wrapper->AddToScene(instance, list, argument);
    }
    void RemoveFromDrawList(int instance) override {
        if (CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr(); wrapper && instance >= 0)
            wrapper->RemoveFromScene(instance, kSoldierList);
    }
    void RebuildBoneMatrices(int instance) override {
        if (CSkeleton* skeleton = SkeletonOf(instance)) {
            skeleton->UpdateTransform();
            skeleton->UpdateBoneMatrices();
        }
    }
    bool GetBoneWorld(int instance, const std::string& bone, vector3<float>& position,
                      _TQUATERNION& rotation) const override {
        CSkeleton* skeleton = SkeletonOf(instance);
        const CBone* found = skeleton ? skeleton->GetBone(bone.c_str()) : nullptr;
        if (!found) return false;
        position = found->GetWorldPosition();
        rotation = found->GetWorldRotation();
        return true;
    }
    // The point the soldier stands on; the model itself is lifted by its animation's root height.
    vector3<float> GetSkeletonPosition(int instance) const override {
        if (CSkeleton* skeleton = SkeletonOf(instance)) return *skeleton->GetPlacementPoint();
        CDynamicObject* object = Object(instance);
        return object ? object->GetPosition() : vector3<float>{};
    }
    void SetSkeletonPosition(int instance, const vector3<float>& position) override {
        CDynamicObject* object = Object(instance);
        if (!object) return;
        object->SetPosition(position);
        if (CSkeleton* skeleton = SkeletonOf(instance)) {
            // A playing animation sets the model's height from its root track each frame: the
            // figure is stood on the globe along its radius rather than at the track's height.
            skeleton->SetHeightOffset(0.0f);
            skeleton->SetPlacementPoint(position);
            skeleton->PlaceOnSphere(position);
        }
        object->InvalidateTransform();
    }
    void StartAnimation(int instance, int animation, int first, float second) override {
        if (CSkeleton* skeleton = SkeletonOf(instance))
            skeleton->PlayAnimation(animation, static_cast<std::uint32_t>(first < 0 ? 0 : first), second);
    }
    int GetClockMs() const override { return static_cast<int>(CMANArmy::GetCampaignClock()); }
    // The weapon figure of the unit's entry in the infantry table (0: none).
    int GetHandItem(int category, int index) const override {
        return GetInfantryModelProfile(category, index).weaponModel;
    }

private:
    // The draw list the soldiers are registered with (the scene's flags (1, 1)).
    static constexpr int kSoldierList = 1;
    static CSkeleton* SkeletonOf(int instance) {
        CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
        return wrapper && instance >= 0 ? wrapper->GetSkeleton(instance) : nullptr;
    }
};

}  // namespace

void InstallCampaignModelHost() {
    static CShellCampaignModelHost host;
    static CShellCampaignSkeletonHost skeletons;
    SetMANModelHost(&host);
    SetMANSkeletonHost(&skeletons);
}
