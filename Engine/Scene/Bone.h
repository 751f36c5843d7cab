// A joint of a skeleton: rest and pose transforms, the inverse bind matrix, the matrices skinning
// uses and a tree of child bones stored contiguously. Bones exist only inside a CSkeleton, which
// reads, copies and destroys them.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/AffineParts.h"
#include "Comun/Matrix.h"
#include "Comun/Quaternion.h"
#include "Comun/RefPtr.h"
#include "Engine/Scene/AnimControl.h"
#include "Engine/Scene/BaseObject.h"

class CAnimation;
class CAnimationLibrary;
class CModelStream;
class CSkeleton;

class CBone : public CBaseObject {
public:
    // Bone indices are bytes: the reader refuses a tree that would need more.
    static constexpr int kMaxBones = 255;

    CBone() = default;
    ~CBone() override = default;

    int GetObjectType() const override { return OBJ_BASE; }
    // Also every child bone.
    void SetVisible(bool visible) override;
    void ClearTerrainFlag() override {}

    // Reads this bone (its object record and node record) and its children depth first. counter
    // holds the bones read so far and becomes this bone's index; false (logged) for a short or bad
    // record, a class code other than 1280, more than kMaxBones bones, or child counts the rest of
    // the file cannot hold.
    bool LoadBone(CModelStream& stream, CBone* parent, CSkeleton* skeleton, int& counter);
    // Copies the source's tree; pose parts restart from the rest parts.
    void CopyBoneFrom(const CBone& source, CBone* parent, CSkeleton* skeleton);
    // Walks the tree and does nothing else (bones draw nothing in the shadow pass).
    virtual void VisitBones();

    // Writes this bone at its index and recurses.
    void RegisterBones(std::vector<CBone*>& table);

    // Animation. Play, SetSpeed and SetTime do nothing on a locked bone; SetControl reaches every
    // bone below whatever its lock, so that a tree played from its root always shares one clock.
    // Play makes a new control on the skeleton's animation set (the engine's library decides
    // whether it plays) and, recursive, hands it to every bone below.
    void Play(std::int32_t animation, std::uint32_t blendMs, float fps, bool recursive);
    void SetControl(CAnimControl* control);
    void SetSpeed(float fps, bool recursive);
    // Both the current and the previous time, so no frame counts as passed.
    void SetTime(float time, bool recursive);
    void SetLocked(bool locked, bool recursive);
    CAnimControl* GetControl() const { return m_control.Get(); }
    // Poses this bone from its control (children after it when recursive): rest pose without a
    // control, when idle or when the control's animation is not in the library; the animation's
    // track at the control's time when playing or paused; while blending, the way from the pose
    // shown toward the animation by last step / (last step + blend remaining). The extra rotation
    // goes on the left; the root keeps position (0, 0, 0), the skeleton carries the motion.
    void Update(bool recursive);

    // Pose: the local matrix from the pose rotation and position, the world matrix (local times
    // the parent's world, or times parentWorld for the root), the skinning matrix, recursively.
    // For callers that set the pose rotation and position themselves.
    void UpdateMatrices(const T_Matrix44& parentWorld);
    // Sets the skinning matrix directly (tests, tools); the tree is not touched.
    void SetSkinningMatrix(const T_Matrix44& m) { m_skinning = m; }

    vector3<float> GetWorldPosition() const { return {m_world.m41, m_world.m42, m_world.m43}; }
    const _TQUATERNION& GetWorldRotation() const { return m_pose.q; }

    // Data.
    std::uint8_t GetIndex() const { return m_index; }
    CBone* GetParent() const { return m_parent; }
    CSkeleton* GetSkeleton() const { return m_skeleton; }
    int GetChildCount() const { return m_childCount; }
    CBone* GetChild(int i) { return i >= 0 && i < m_childCount ? &m_children[static_cast<std::size_t>(i)] : nullptr; }
    const CBone* GetChild(int i) const {
        return i >= 0 && i < m_childCount ? &m_children[static_cast<std::size_t>(i)] : nullptr;
    }
    const T_AffineParts& GetRestParts() const { return m_rest; }
    // The second parts block of the file (the initial animated pose), kept as read for writers.
    const T_AffineParts& GetInitialPose() const { return m_initialPose; }
    T_AffineParts& GetPoseParts() { return m_pose; }
    const T_AffineParts& GetPoseParts() const { return m_pose; }
    // The four rows of the bind transform as the file holds them (axes, then position).
    const float* GetBindRows() const { return m_bindRows; }
    const T_Matrix44& GetInverseBind() const { return m_inverseBind; }
    const T_Matrix44& GetLocalMatrix() const { return m_local; }
    const T_Matrix44& GetWorldMatrix() const { return m_world; }
    const T_Matrix44& GetSkinningMatrix() const { return m_skinning; }

    // Pose fields the animation step writes.
    _TQUATERNION m_poseRotation;
    vector3<float> m_posePosition;
    bool m_locked = false;
    _TQUATERNION m_extraRotation;

    // For builders (the model tool, tests): rest and pose parts, bind rows (12 floats) and the
    // children (count at most 255); children are made empty and filled by the caller.
    void SetData(const T_AffineParts& rest, const T_AffineParts& pose, const float (&bindRows)[12]);
    void SetChildCount(int count);
    void SetIndexing(std::uint8_t index, CBone* parent, CSkeleton* skeleton) {
        m_index = index;
        m_parent = parent;
        m_skeleton = skeleton;
    }

private:
    // The animation a control plays, looked up once per control in a pose pass.
    struct PoseCache {
        const CAnimationLibrary* library = nullptr;
        const CAnimControl* control = nullptr;
        const CAnimation* animation = nullptr;
    };
    void Pose(PoseCache& cache, bool recursive);
    // Local, world and skinning matrices and the world rotation from the pose fields.
    void ComposeMatrices(const T_Matrix44& parentWorld, const _TQUATERNION& parentRotation);
    // The skeleton's world matrix and own rotation, which the root is posed under.
    void SkeletonFrame(T_Matrix44& world, _TQUATERNION& rotation) const;

    // What a pose pass reads and writes comes first and together: one figure's bones are walked
    // every frame, and the cold fields (initial pose, bind rows) would only split its lines.
    TRefPtr<CAnimControl> m_control;
    // Sized once, never grown: the children's addresses stay put.
    std::vector<CBone> m_children;
    int m_childCount = 0;
    std::uint8_t m_index = 0;
    CBone* m_parent = nullptr;
    CSkeleton* m_skeleton = nullptr;
    T_AffineParts m_rest;
    T_AffineParts m_pose;
    T_Matrix44 m_inverseBind = T_Matrix44::Identity();
    T_Matrix44 m_local = T_Matrix44::Identity();
    T_Matrix44 m_world = T_Matrix44::Identity();
    T_Matrix44 m_skinning = T_Matrix44::Identity();
    T_AffineParts m_initialPose;
    float m_bindRows[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};
