#include "Engine/Scene/Bone.h"

#include <cstring>

#include "Comun/MatrixOps.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Shell/Services/Log.h"

namespace {

T_Matrix44 BindMatrix(const float (&r)[12]) {
    T_Matrix44 m = T_Matrix44::Identity();
    m.m11 = r[0], m.m12 = r[1], m.m13 = r[2];
    m.m21 = r[3], m.m22 = r[4], m.m23 = r[5];
    m.m31 = r[6], m.m32 = r[7], m.m33 = r[8];
    m.m41 = r[9], m.m42 = r[10], m.m43 = r[11];
    return m;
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
    if (!matrix_ops::Inverse(m_inverseBind, BindMatrix(m_bindRows))) m_inverseBind = T_Matrix44::Identity();
    m_poseRotation = rest.q;
    m_posePosition = rest.t;
}

void CBone::SetChildCount(int count) {
    m_childCount = count < 0 ? 0 : (count > kMaxBones ? kMaxBones : count);
    m_children = std::vector<CBone>(static_cast<std::size_t>(m_childCount));
    for (int i = 0; i < m_childCount; ++i) {
        m_children[static_cast<std::size_t>(i)].m_parent = this;
        m_children[static_cast<std::size_t>(i)].m_skeleton = m_skeleton;
    }
}

bool CBone::LoadBone(CModelStream& stream, CBone* parent, CSkeleton* skeleton, int& counter) {
    using namespace modelfile;
    m_skeleton = skeleton;
    m_parent = parent;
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
    if (!matrix_ops::Inverse(m_inverseBind, BindMatrix(node.bind))) {
        ZR_LOG(LOG_LEVEL_ERROR, "CBone::LoadBoneFromFile", "Matriz de union singular en el hueso %s de %s",
               node.name.c_str(), stream.GetName());
        return false;
    }
    ++counter;
    // Every child needs at least its two records: a count the file cannot hold is refused before
    // anything is allocated.
    const int children = node.childBones;
    if (counter + children > kMaxBones ||
        std::int64_t{children} * (kObjectRecordSize + kNodeRecordSize) > stream.Remaining()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CBone::LoadBoneFromFile", "Hueso %s con %d hijos no valido en %s",
               node.name.c_str(), children, stream.GetName());
        return false;
    }
    SetChildCount(children);
    for (int i = 0; i < m_childCount; ++i)
        if (!m_children[static_cast<std::size_t>(i)].LoadBone(stream, this, skeleton, counter)) return false;
    return true;
}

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
    if (m_index < table.size()) table[m_index] = this;
    for (int i = 0; i < m_childCount; ++i) m_children[static_cast<std::size_t>(i)].RegisterBones(table);
}

void CBone::UpdateMatrices(const T_Matrix44& parentWorld) {
    T_AffineParts local;
    local.t = m_posePosition;
    local.q = m_poseRotation;
    m_local = ComposeAffineMatrix(local);
    m_world = m_local * parentWorld;
    m_skinning = m_inverseBind * m_world;
    // The world rotation: own rotation times the parent's world rotation.
    m_pose.t = m_posePosition;
    m_pose.q = m_parent ? MultiplyQuaternions(m_poseRotation, m_parent->m_pose.q) : m_poseRotation;
    for (int i = 0; i < m_childCount; ++i) m_children[static_cast<std::size_t>(i)].UpdateMatrices(m_world);
}
