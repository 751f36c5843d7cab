/*
 * Builds a tree of joints from a model stream or from another tree, then turns animation keys into
 * matrices each frame. LoadBone fills a bone through SetData and SetChildCount before it descends,
 * so children find their parent and skeleton already set. Play attaches a clock, Update samples it
 * through Pose, and ComposeMatrices derives the local, world and skinning matrices from the pose
 * rotation and position. Parents come before children in each walk, since a child reads its
 * parent's world matrix and world rotation. UpdateMatrices enters the same path after the sampling
 * step, for poses set by hand.
 */
#include "Engine/Scene/Bone.h"

#include <cstring>

#include <cmath>

#include "Comun/MatrixOps.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Skeleton.h"
#include "Services/Log.h"

namespace {

// The twelve floats fill the three axis rows and then the translation row; the fourth column keeps
// its identity values, so the result is affine.
T_Matrix44 BindMatrix(const float (&r)[12]) {
    T_Matrix44 m = T_Matrix44::Identity();
    m.m11 = r[0], m.m12 = r[1], m.m13 = r[2];
    m.m21 = r[3], m.m22 = r[4], m.m23 = r[5];
    m.m31 = r[6], m.m32 = r[7], m.m33 = r[8];
    m.m41 = r[9], m.m42 = r[10], m.m43 = r[11];
    return m;
}

_TQUATERNION Normalized(const _TQUATERNION& q) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated test so that a NaN length fails it too. A zero or non-finite quaternion
    // comes back unchanged instead of being divided.
    if (!(length > 0.0f) || !std::isfinite(length)) return q;
    _TQUATERNION n;
    n.x = q.x / length;
    n.y = q.y / length;
    n.z = q.z / length;
    n.w = q.w / length;
    return n;
}

// Spherical interpolation from a to b by w along the shorter arc; nearly equal rotations are
// blended linearly, where the sine would lose precision.
_TQUATERNION Slerp(const _TQUATERNION& a, const _TQUATERNION& b, float w) {
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative cosine means the longer arc: -0.5 becomes 0.5
    // and b's weight is negated to match.
    if (cosine < 0.0f) {
        cosine = -cosine;
        sign = -1.0f;
    }
    // Linear weights, kept when the cosine is 0.9999 or more. Otherwise the sine weights replace
    // them: at a right angle between the quaternions (cosine 0) and w = 0.5, both become sin(45°)
    // / 1 = 0.707 rather than 0.5, which keeps the result at unit length.
    float ka = 1.0f - w, kb = w;
    if (cosine < 0.9999f) {
        const float angle = std::acos(cosine);
        const float inverseSine = 1.0f / std::sin(angle);
        ka = std::sin((1.0f - w) * angle) * inverseSine;
        kb = std::sin(w * angle) * inverseSine;
    }
    kb *= sign;
    _TQUATERNION q;
    q.x = a.x * ka + b.x * kb;
    q.y = a.y * ka + b.y * kb;
    q.z = a.z * ka + b.z * kb;
    q.w = a.w * ka + b.w * kb;
    return q;
}

}  // namespace

void CBone::SetVisible(bool visible) {
    m_visible = visible;
    for (int i = 0; i < m_childCount; ++i) m_children[static_cast<std::size_t>(i)].SetVisible(visible);
}

void CBone::SetData(const T_AffineParts& rest, const T_AffineParts& pose, const float (&bindRows)[12]) {
    m_rest = rest;
    m_pose = pose;
    m_initialPose = pose;
    std::memcpy(m_bindRows, bindRows, sizeof m_bindRows);
    // A singular bind matrix falls back to identity without any report; LoadBone repeats the
    // inversion to be able to refuse such a bone.
    if (!matrix_ops::Inverse(m_inverseBind, BindMatrix(m_bindRows))) m_inverseBind = T_Matrix44::Identity();
    // The pose fields start at rest, not at the pose passed in, so a blend begun before any pose
    // pass departs from the rest pose.
    m_poseRotation = rest.q;
    m_posePosition = rest.t;
}

void CBone::SetChildCount(int count) {
    // Clamped to 0..255: -3 gives no children, 300 gives 255.
    m_childCount = count < 0 ? 0 : (count > kMaxBones ? kMaxBones : count);
    // Replaces the whole vector: earlier children and everything below them are destroyed, and
    // pointers to them dangle.
    m_children = std::vector<CBone>(static_cast<std::size_t>(m_childCount));
    for (int i = 0; i < m_childCount; ++i) {
        // Children hold this bone's raw address, so it must not move once it has children. They
        // also take m_skeleton as it is now, so set that first.
        m_children[static_cast<std::size_t>(i)].m_parent = this;
        m_children[static_cast<std::size_t>(i)].m_skeleton = m_skeleton;
    }
}

bool CBone::LoadBone(CModelStream& stream, CBone* parent, CSkeleton* skeleton, int& counter) {
    using namespace modelfile;
    m_skeleton = skeleton;
    m_parent = parent;
    // Tested before the narrowing to a byte: the last index handed out is 254.
    if (counter >= kMaxBones) {
        ZR_LOG(LOG_LEVEL_ERROR, "CBone::LoadBoneFromFile", "Mas de %d huesos en %s", kMaxBones, stream.GetName());
        return false;
    }
    m_index = static_cast<std::uint8_t>(counter);
    // On the heap: bone chains may be deep.
    std::vector<std::uint8_t> raw(kObjectRecordSize + kNodeRecordSize);
    if (!stream.Read(raw.data(), static_cast<std::int64_t>(raw.size()))) {
        ZR_LOG(LOG_LEVEL_ERROR, "CBone::LoadBoneFromFile", "Hueso truncado en %s", stream.GetName());
        return false;
    }
    std::int32_t classCode = 0;
    std::memcpy(&classCode, raw.data() + kObjectClassOffset, 4);
    if (classCode != CLASS_SKELETON) {
        ZR_LOG(LOG_LEVEL_ERROR, "CBone::LoadBoneFromFile", "Hueso con clase %d en %s", classCode, stream.GetName());
        return false;
    }
    T_NodeRecord node;
    if (!ParseNodeRecord(raw.data() + kObjectRecordSize, stream.GetName(), node)) return false;
    SetName(node.name.c_str());
    SetData(node.parts, node.pose, node.bind);
    // SetData has already stored this inverse or its identity fallback; the second call exists for
    // its return value.
    if (!matrix_ops::Inverse(m_inverseBind, BindMatrix(node.bind))) {
        ZR_LOG(LOG_LEVEL_ERROR, "CBone::LoadBoneFromFile", "Matriz de union singular en el hueso %s de %s",
               node.name.c_str(), stream.GetName());
        return false;
    }
    // Counted before the children are read, so indices run parent first: root 0, its first child
    // 1, that child's own child 2, then the root's second child 3.
    ++counter;
    // Every child needs at least its two records: a count the file cannot hold is refused before
    // anything is allocated.
    const int children = node.childBones;
    // With 250 bones read, 5 more children pass and 6 are refused. The size test is done in 64
    // bits.
    if (counter + children > kMaxBones ||
        std::int64_t{children} * (kObjectRecordSize + kNodeRecordSize) > stream.Remaining()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CBone::LoadBoneFromFile", "Hueso %s con %d hijos no valido en %s",
               node.name.c_str(), children, stream.GetName());
        return false;
    }
    SetChildCount(children);
    // A failure below ends the read at once and leaves the tree partly built, with the counter
    // already advanced.
    for (int i = 0; i < m_childCount; ++i)
        if (!m_children[static_cast<std::size_t>(i)].LoadBone(stream, this, skeleton, counter)) return false;
    return true;
}

// The animation control is not copied, so newly made children have none and show the rest pose
// until something is played. The source must not be this bone or one below it, because
// SetChildCount destroys the current children before they are read.
void CBone::CopyBoneFrom(const CBone& source, CBone* parent, CSkeleton* skeleton) {
    m_name = source.m_name;
    m_visible = source.m_visible;
    m_rest = source.m_rest;
    std::memcpy(m_bindRows, source.m_bindRows, sizeof m_bindRows);
    m_inverseBind = source.m_inverseBind;
    m_poseRotation = source.m_poseRotation;
    m_posePosition = source.m_posePosition;
    m_local = source.m_local;
    m_world = source.m_world;
    m_skinning = source.m_skinning;
    m_index = source.m_index;
    m_locked = source.m_locked;
    m_extraRotation = source.m_extraRotation;
    // World rotation restarts from rest while the matrices above keep the source's pose; the next
    // pose pass brings them together again.
    m_pose = source.m_rest;
    m_initialPose = source.m_initialPose;
    m_parent = parent;
    m_skeleton = skeleton;
    SetChildCount(source.m_childCount);
    for (int i = 0; i < m_childCount; ++i)
        m_children[static_cast<std::size_t>(i)].CopyBoneFrom(source.m_children[static_cast<std::size_t>(i)], this,
                                                             skeleton);
}

void CBone::VisitBones() {
    for (int i = 0; i < m_childCount; ++i) m_children[static_cast<std::size_t>(i)].VisitBones();
}

void CBone::RegisterBones(std::vector<CBone*>& table) {
    // A bone whose index lies beyond the table is skipped, so the caller must size the table
    // beforehand. Of two bones with one index, the later visited stays.
    if (m_index < table.size()) table[m_index] = this;
    for (int i = 0; i < m_childCount; ++i) m_children[static_cast<std::size_t>(i)].RegisterBones(table);
}

// ---- Animation -------------------------------------------------------------------------------

void CBone::Play(std::int32_t animation, std::uint32_t blendMs, float fps, bool recursive) {
    // Only the lock of the bone played is consulted; a lock further down does not keep the new
    // control out.
    if (m_locked) return;
    const std::int32_t set = m_skeleton ? m_skeleton->GetAnimationSet() : 0;
    TRefPtr<CAnimControl> control =
        CAnimControl::Create(static_cast<std::uint32_t>(set < 0 ? 0 : set), animation, blendMs, fps);
    if (recursive) {
        SetControl(control.Get());
    } else {
        m_control = control;
    }
}

void CBone::SetControl(CAnimControl* control) {
    m_control = control;
    for (int i = 0; i < m_childCount; ++i) m_children[static_cast<std::size_t>(i)].SetControl(control);
}

void CBone::SetSpeed(float fps, bool recursive) {
    // A locked bone also ends the walk, so bones below it are not visited. They still change speed
    // if they share a control with a bone that was reached.
    if (m_locked) return;
    if (m_control) m_control->SetRate(fps);
    if (recursive)
        for (int i = 0; i < m_childCount; ++i) m_children[static_cast<std::size_t>(i)].SetSpeed(fps, true);
}

void CBone::SetTime(float time, bool recursive) {
    if (m_locked) return;
    if (m_control) m_control->SetTime(time);
    if (recursive)
        for (int i = 0; i < m_childCount; ++i) m_children[static_cast<std::size_t>(i)].SetTime(time, true);
}

void CBone::SetLocked(bool locked, bool recursive) {
    m_locked = locked;
    if (recursive)
        for (int i = 0; i < m_childCount; ++i) m_children[static_cast<std::size_t>(i)].SetLocked(locked, true);
}

void CBone::Update(bool recursive) {
    // The cache lives for one pass, so a change of library or animation set is picked up by the
    // next Update.
    PoseCache cache;
    cache.library = GetAnimationLibrary();
    Pose(cache, recursive);
}

void CBone::Pose(PoseCache& cache, bool recursive) {
    // A crowd's bones are far apart in memory: ask for the children's hot fields while this bone
    // samples its keys.
    if (recursive)
        for (int i = 0; i < m_childCount; ++i) {
            const char* hot = reinterpret_cast<const char*>(&m_children[static_cast<std::size_t>(i)].m_control);
            // Three addresses 64 bytes apart, starting at m_control, the first of the fields a
            // pose pass uses. A prefetch is only a hint and does not alter the result.
            __builtin_prefetch(hot);
            __builtin_prefetch(hot + 64);
            __builtin_prefetch(hot + 128);
        }
    const CAnimControl* control = m_control.Get();
    const std::int32_t state = control ? control->m_state : CAnimControl::STATE_IDLE;
    const CAnimation* animation = nullptr;
    if (state == CAnimControl::STATE_PAUSED || state == CAnimControl::STATE_PLAYING ||
        state == CAnimControl::STATE_BLENDING) {
        // Bones sharing a control cost one library lookup per pass. A failed lookup is remembered
        // as null as well, so it is not repeated for each bone.
        if (cache.control != control) {
            cache.control = control;
            cache.animation = nullptr;
            const std::int32_t set = m_skeleton ? m_skeleton->GetAnimationSet() : 0;
            // Negative numbers are rejected before the casts, which would turn -1 into a huge
            // unsigned index.
            if (cache.library && set >= 0 && control->m_animation >= 0)
                cache.animation = cache.library->GetAnimation(static_cast<std::uint32_t>(set),
                                                              static_cast<std::uint32_t>(control->m_animation));
        }
        animation = cache.animation;
    }

    // A missing animation (or a track the animation lacks) shows the rest pose, as idle does.
    _TQUATERNION rotation = m_rest.q;
    vector3<float> position = m_rest.t;
    if (animation && m_index < static_cast<std::uint32_t>(animation->GetBoneTrackCount())) {
        _TQUATERNION sampled;
        vector3<float> at;
        animation->GetBoneRotation(m_index, control->m_time, &sampled, true);
        animation->GetBonePosition(m_index, control->m_time, &at, true);
        if (state == CAnimControl::STATE_BLENDING) {
            const float step = static_cast<float>(control->m_lastStep);
            const float total = step + static_cast<float>(control->m_blendRemaining);
            // Each frame covers a share of what is left, starting from the last pose. With steps
            // of 20 and 80 remaining, w is 20 / 100 = 0.2; next, with 60 remaining, 20 / 80 =
            // 0.25. A child's position has then gone 0.2 and 0.4 of the way to a fixed target.
            // With nothing remaining w is 1, and the zero total is kept out of the division.
            const float w = total > 0.0f ? step / total : 1.0f;
            rotation = Slerp(m_poseRotation, sampled, w);
            position = m_posePosition * (1.0f - w) + at * w;
        } else {
            // Keys blend component by component and come out shorter than unit length between
            // frames; posed as they are, they would shrink and shear the bone chain.
            rotation = Normalized(sampled);
            position = at;
        }
    }
    m_poseRotation = MultiplyQuaternions(m_extraRotation, rotation);
    m_posePosition = m_parent ? position : vector3<float>{0.0f, 0.0f, 0.0f};

    if (m_parent) {
        // Uses the parent's matrices as last composed. Posing a single bone without recursion
        // therefore relies on an up-to-date parent and leaves its own children with their old
        // matrices.
        ComposeMatrices(m_parent->m_world, m_parent->m_pose.q);
    } else {
        T_Matrix44 world;
        _TQUATERNION own;
        SkeletonFrame(world, own);
        ComposeMatrices(world, own);
    }
    if (recursive)
        for (int i = 0; i < m_childCount; ++i) m_children[static_cast<std::size_t>(i)].Pose(cache, true);
}

void CBone::SkeletonFrame(T_Matrix44& world, _TQUATERNION& rotation) const {
    if (!m_skeleton) {
        world = T_Matrix44::Identity();
        rotation = _TQUATERNION();
        return;
    }
    // The world matrix is brought up to date when stale.
    world = m_skeleton->GetWorldMatrix();
    rotation = m_skeleton->GetAffineParts().q;
}

void CBone::ComposeMatrices(const T_Matrix44& parentWorld, const _TQUATERNION& parentRotation) {
    // Bones take neither scale nor stretch: rotation and translation only.
    T_AffineParts local;
    local.t = m_posePosition;
    local.q = m_poseRotation;
    m_local = ComposeAffineMatrix(local);
    // Row vectors: the left factor applies first, so a point passes through the bone's own
    // transform and then the parent's. Swapping the factors would break the chain.
    m_world = m_local * parentWorld;
    // Takes a vertex from its bind position into the bone's space, then out through the current
    // world matrix. A bone standing exactly at its bind transform yields identity.
    m_skinning = m_inverseBind * m_world;
    // The pose parts keep the world rotation: own rotation times the parent's.
    m_pose.t = m_posePosition;
    m_pose.q = MultiplyQuaternions(m_poseRotation, parentRotation);
    m_pose.u = m_rest.u;
    m_pose.k = m_rest.k;
    m_pose.f = m_rest.f;
}

// Samples no keys and leaves the control alone, so pose fields written by the caller survive.
void CBone::UpdateMatrices(const T_Matrix44& parentWorld) {
    if (m_parent) {
        ComposeMatrices(parentWorld, m_parent->m_pose.q);
    } else {
        // SkeletonFrame returns both values, but a root takes only the rotation here: the matrix
        // is the caller's.
        T_Matrix44 unused;
        _TQUATERNION own;
        SkeletonFrame(unused, own);
        ComposeMatrices(parentWorld, own);
    }
    for (int i = 0; i < m_childCount; ++i) m_children[static_cast<std::size_t>(i)].UpdateMatrices(m_world);
}
