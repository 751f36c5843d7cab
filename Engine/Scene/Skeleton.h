// The scene object of an animated character: a tree of bones, the skinned sub-meshes they deform
// grouped into detail levels, and the animation set it plays from. Masters are read from model
// files; instances are copies that share the master's skinned meshes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Scene/Bone.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/SkinMesh.h"

class C_Camera;
class CAnimation;
class CShadowVolume;
class CSkeletonShadowVolume;
class CShader;

// What the skin block of the file held, kept on the master (and shared by its copies) so that the
// model writer can write the skeleton back.
struct T_SkinSource {
    T_SkinVertexPool pool;
    std::vector<T_SkinRecord> records;
    std::uint32_t reserved = 0;  // the word after the record count
};

struct SkinLevel {
    std::vector<TRefPtr<CSkinMesh>> meshes;
    // The stencil shadow volume of this level, when one was given; a copied skeleton gets its own,
    // sharing the tables and blending its own bones.
    std::shared_ptr<CSkeletonShadowVolume> shadowVolume;
};

class CSkeleton : public CDynamicObject {
public:
    CSkeleton();
    ~CSkeleton() override;

    int GetObjectType() const override { return OBJ_SKELETON; }
    // A box of 2 x 4 x 2 around the world position: the pose moves the skin, the box stays.
    void UpdateBounds() override;

    // The bone tree (the object record just read is read again by the root bone), then the
    // optional skin block. False (logged) for a bad bone tree or skin block: more than 255 bones, a
    // count or length the file cannot hold, a number outside its table, a weight naming no bone.
    bool Load(CModelStream& stream, const char* textureFolder) override;
    // A copy of a skeleton master: its own bones, the master's skinned meshes shared.
    bool CopyFrom(const CDynamicObject& master, CDynamicObject* parent) override;
    bool CopySkeleton(const CSkeleton& master) { return CopyFrom(master, nullptr); }
    // A new bone tree copied from the master's (no animation control yet); the object's transform,
    // skin and settings stay as they are.
    void CopyBonesFrom(const CSkeleton& master);
    // Appends a level sharing skin level 0 of the other skeleton.
    bool AddSkinLevelFrom(const CSkeleton& other);

    // Bones.
    int GetBoneCount() const { return m_boneCount; }
    CBone* GetRootBone() const { return m_root.get(); }
    // Null outside 0..count-1.
    CBone* GetBoneByIndex(int i) const {
        return i >= 0 && i < static_cast<int>(m_boneTable.size()) ? m_boneTable[static_cast<std::size_t>(i)] : nullptr;
    }
    // Exact, case-sensitive name; -1 / null when no bone has it.
    std::int32_t GetBoneIndex(const char* name) const;
    CBone* GetBone(const char* name) const;
    void RebuildBoneTable();
    // Poses the tree from each bone's pose rotation and position under the object's world matrix.
    // The animation step sets those fields and calls it (at most once per frame).
    void UpdateBoneMatrices();
    // For builders: takes the root of a tree made with CBone::SetData/SetChildCount; the bone
    // indices are given depth first. False (nothing taken) for more than 255 bones.
    bool SetBones(std::unique_ptr<CBone> root);

    // Skin.
    int GetSkinLevelCount() const { return static_cast<int>(m_skinLevels.size()); }
    const SkinLevel* GetSkinLevel(int i) const {
        return i >= 0 && i < GetSkinLevelCount() ? m_skinLevels[static_cast<std::size_t>(i)].get() : nullptr;
    }
    int GetCurrentSkinLevel() const { return m_currentSkinLevel; }
    // Gives a level its shadow volume (false outside the levels).
    bool SetSkinLevelShadowVolume(int level, std::shared_ptr<CSkeletonShadowVolume> volume);
    // Queues the current level's shadow volume with this skeleton's world box; false when it has
    // none or the camera (the scene's when null) cannot see its shadow.
    bool QueueShadowVolume(std::vector<CShadowVolume*>& list, const C_Camera* camera = nullptr);
    void SetCurrentSkinLevel(int level) { m_currentSkinLevel = level; }
    std::int32_t GetFaceCount() const override { return static_cast<std::int32_t>(m_skinFaceTotal); }
    const std::shared_ptr<const T_SkinSource>& GetSkinSource() const { return m_skinSource; }
    // For builders: the skin block; its sub-meshes are built into level 0 (any old levels go).
    // Corners and weights must be inside the pool and the bone table (false, logged, otherwise).
    bool SetSkin(std::shared_ptr<const T_SkinSource> source);

    // Per-frame update: moves the object by its root motion and, when asked, poses the bones from
    // their control, thinned by camera distance (every frame below 350, even frames below 500,
    // else every fourth frame). Does its work once per scene frame however many callers ask;
    // outside a scene every call works and poses.
    void BuildMatrix(bool poseBones);
    // Whether bones are posed at this distance in this scene frame.
    static bool ShouldPoseAt(float cameraDistance, std::uint32_t frame);

    // Playing. False, nothing changed, without bones or when the set lacks the animation;
    // otherwise every bone shares one new control.
    bool PlayAnimation(std::int32_t animation, std::uint32_t blendMs, float fps);
    bool HasAnimation(std::int32_t animation) const;
    void SetAnimationSpeed(float fps);
    // Negative times are ignored; both the current and the previous time are set.
    void SetAnimationTime(float time);
    // Questions to the control of bone i; the defaults (-1, 0, -1, false) for an index outside
    // the bones or a bone without a control.
    float GetBoneAnimationTime(int i) const;
    std::int32_t GetBoneFrameCount(int i) const;
    std::int32_t GetBoneAnimation(int i) const;
    bool HasBoneAnimationWrapped(int i) const;
    bool HasBonePassedFrame(int i, float frame) const;
    bool PauseBoneAnimation(int i);
    bool ResumeBoneAnimation(int i);

    // The position the current animation asks for: while playing, the object's position moved by
    // the root track's horizontal travel over the last step (rotated and scaled into the object's
    // orientation; none across a wrap or with horizontal root motion off) at the root track's
    // height; while blending, the root track's height; otherwise the position itself. The height
    // offset is added to the height. orientation, when given, receives the scale-and-rotation
    // matrix used.
    vector3<float> ComputeRootMotion(vector3<float>& out, T_Matrix44* orientation = nullptr);
    // Stands the figure on a sphere about the origin, lifted along the radius by the root track's
    // height. Nothing without a playing animation or at the centre.
    void PlaceOnSphere(const vector3<float>& point);

    // Detail level from the camera distance: v = 2 x distance x factor / radius against the
    // cumulative level distances, clamped to the skin levels there are. The camera has no
    // level-of-detail factor of its own yet, so SelectLOD uses 1. Neither changes the level drawn.
    int SelectLOD() override;
    int SelectLODForDistance(float distance, float factor);
    // What the render queue does before listing a skeleton: the per-frame update with posing,
    // then, when the camera finds its box not outside, the skin level by distance (level 1 beyond
    // 30 units when there are two or more). True when it should be listed; without a camera every
    // skeleton is.
    bool PrepareForRender(const C_Camera* camera);
    // The level choice alone, from the camera position.
    void ChooseSkinLevel(const vector3<float>& cameraPosition);
    // Posed for the frame; seen by the scene's camera it goes to the back of the list when
    // see-through, else to the front, and takes its skin level by distance.
    void QueueForRender(T_RenderList& list) override;
    // A visible shadow caster with a shadow volume at its current level, posed, queues that volume
    // when the camera finds its box not outside and there is a list.
    void RenderShadowVolume(const C_Camera* camera, std::vector<CShadowVolume*>* list) override;
    // The shadow volume of skin level 0 goes.
    void ReleaseShadowVolumes() override;

    // Animation choice.
    std::int32_t GetAnimationSet() const { return m_animationSet; }
    void SetAnimationSet(std::int32_t set) { m_animationSet = set; }
    bool GetHorizontalRootMotion() const { return m_rootMotion != 0; }
    void SetHorizontalRootMotion(bool on) { m_rootMotion = on ? 1 : 0; }
    float GetHeightOffset() const { return m_heightOffset; }
    void SetHeightOffset(float h) { m_heightOffset = h; }
    const vector3<float>* GetPlacementPoint() const { return &m_placementPoint; }
    void SetPlacementPoint(const vector3<float>& p) { m_placementPoint = p; }
    // The scene frame of the last pose, so that a skeleton is posed at most once a frame.
    std::uint32_t GetLastBuildFrame() const { return m_lastBuildFrame; }
    void SetLastBuildFrame(std::uint32_t frame) { m_lastBuildFrame = frame; }

    // Drawing: for each mesh of the current level, the palette bones' skinning matrices into
    // vertex constants from register 10 (four registers each), then the mesh with the slot.
    bool Render(int materialIndex, bool translucent) override;
    // The same with one material for every mesh, matrices not transposed.
    bool RenderHook(CShader* material) override;
    // Bones draw nothing in the shadow pass; they are only walked.
    bool RenderShadow(int argument) override;
    // Uploads the palette's matrices (transposed or not) for one mesh.
    static void UploadPalette(const CSkeleton& skeleton, const CSkinMesh& mesh, bool transpose);

private:
    bool CheckSkin(const T_SkinSource& source, const char* name) const;
    CAnimControl* BoneControl(int i) const;
    // The animation the root bone's control plays, or null.
    const CAnimation* RootAnimation() const;

    int m_boneCount = 0;
    std::unique_ptr<CBone> m_root;
    std::vector<CBone*> m_boneTable;
    vector3<float> m_placementPoint;
    std::int32_t m_animationSet = -1;
    std::uint8_t m_rootMotion = 1;
    std::uint32_t m_skinFaceTotal = 0;
    std::vector<std::unique_ptr<SkinLevel>> m_skinLevels;
    int m_currentSkinLevel = 0;
    float m_heightOffset = 0.0f;
    std::uint32_t m_lastBuildFrame = 0;
    std::shared_ptr<const T_SkinSource> m_skinSource;
};
