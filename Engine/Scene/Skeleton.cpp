#include "Engine/Scene/Skeleton.h"

#include <cstring>

#include "Comun/MatrixOps.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Shell/Services/Log.h"

CSkeleton::CSkeleton() {
    SetLODDistance(0, 8.0f);
    SetLODDistance(1, 32.0f);
    SetLODDistance(2, 64.0f);
}

CSkeleton::~CSkeleton() {
    m_skinLevels.clear();
    m_root.reset();
    m_animationSet = -1;
}

bool CSkeleton::Load(CModelStream& stream, const char* textureFolder) {
    using namespace modelfile;
    // The root bone reads the object record again.
    if (!stream.SeekTo(stream.Tell() - kObjectRecordSize)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSkeleton::LoadFromFile", "Esqueleto sin registro en %s", stream.GetName());
        return false;
    }
    auto root = std::make_unique<CBone>();
    int counter = 0;
    if (!root->LoadBone(stream, nullptr, this, counter)) return false;
    SetName(root->GetName().c_str());
    m_root = std::move(root);
    m_boneCount = counter;
    m_animationSet = 0;
    RebuildBoneTable();

    if (!stream.AtEnd()) {
        std::uint8_t record[kObjectRecordSize];
        if (!stream.Read(record, sizeof record)) {
            ZR_LOG(LOG_LEVEL_ERROR, "CSkeleton::LoadFromFile", "Registro truncado tras el esqueleto en %s",
                   stream.GetName());
            return false;
        }
        std::int32_t classCode = 0;
        std::memcpy(&classCode, record + kObjectClassOffset, 4);
        if (classCode != CLASS_SKIN) {
            // The next top-level object's record.
            stream.SeekTo(stream.Tell() - kObjectRecordSize);
        } else {
            auto source = std::make_shared<T_SkinSource>();
            std::uint8_t node[kNodeRecordSize];
            std::uint32_t count = 0;
            if (!stream.Read(node, sizeof node) || !source->pool.Read(stream) || !CheckSkin(*source, stream.GetName()) ||
                !stream.Read(&count, 4) || !stream.Read(&source->reserved, 4) ||
                std::int64_t{count} * 2 > stream.Remaining()) {
                ZR_LOG(LOG_LEVEL_ERROR, "CSkeleton::LoadFromFile", "Bloque de piel no valido en %s", stream.GetName());
                return false;
            }
            auto level = std::make_unique<SkinLevel>();
            source->records.resize(count);
            for (std::uint32_t i = 0; i < count; ++i)
                if (!CSkinMesh::ReadRecord(stream, textureFolder, GetCurrentVersion(), source->pool, level->meshes,
                                           &source->records[i]))
                    return false;
            for (const auto& mesh : level->meshes) m_skinFaceTotal += mesh->GetPrimitiveCount();
            m_skinLevels.push_back(std::move(level));
            m_skinSource = std::move(source);
        }
    }
    UpdateTransform();
    UpdateBoneMatrices();
    return true;
}

void CSkeleton::UpdateBounds() {
    if (m_boundsValid) return;
    InvalidateParents();
    UpdateTransform();
    const vector3<float> w = GetPosition();
    m_node->m_boxMax = {w.x + 1.0f, w.y + 2.0f, w.z + 1.0f};
    m_node->m_boxMin = {w.x - 1.0f, w.y - 2.0f, w.z - 1.0f};
    GetLocalBBox();
    UpdateShadowBounds();
    GetBoundingRadius();
    m_boundsValid = true;
}

bool CSkeleton::CheckSkin(const T_SkinSource& source, const char* name) const {
    if (!source.pool.Check(name)) return false;
    for (const auto& set : source.pool.weightSets)
        for (const T_SkinWeight& w : set)
            if (w.bone < 0 || w.bone >= m_boneCount) {
                ZR_LOG(LOG_LEVEL_ERROR, "CSkeleton::LoadFromFile", "Peso del hueso %d inexistente en %s", w.bone, name);
                return false;
            }
    return true;
}

bool CSkeleton::SetSkin(std::shared_ptr<const T_SkinSource> source) {
    m_skinLevels.clear();
    m_skinFaceTotal = 0;
    m_skinSource = nullptr;
    if (!source) return true;
    if (!CheckSkin(*source, m_name.c_str())) return false;
    for (const T_SkinRecord& record : source->records)
        for (const T_SkinTriangle& t : record.triangles)
            for (std::uint32_t c : t.corners)
                if (c >= source->pool.corners.size()) {
                    ZR_LOG(LOG_LEVEL_ERROR, "CSkeleton::SetSkin", "Vertice de piel %u fuera de la tabla en %s", c,
                           m_name.c_str());
                    return false;
                }
    auto level = std::make_unique<SkinLevel>();
    for (const T_SkinRecord& record : source->records)
        CSkinMesh::BuildAll(source->pool, record.triangles, record.material, level->meshes);
    for (const auto& mesh : level->meshes) m_skinFaceTotal += mesh->GetPrimitiveCount();
    m_skinLevels.push_back(std::move(level));
    m_skinSource = std::move(source);
    return true;
}

bool CSkeleton::SetBones(std::unique_ptr<CBone> root) {
    // Counts and indexes the tree depth first, as the reader does.
    struct Walk {
        static bool Count(CBone& bone, CBone* parent, CSkeleton* skeleton, int& counter) {
            if (counter >= CBone::kMaxBones) return false;
            bone.SetIndexing(static_cast<std::uint8_t>(counter++), parent, skeleton);
            for (int i = 0; i < bone.GetChildCount(); ++i)
                if (!Count(*bone.GetChild(i), &bone, skeleton, counter)) return false;
            return true;
        }
    };
    int counter = 0;
    if (!root || !Walk::Count(*root, nullptr, this, counter)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSkeleton::SetBones", "Arbol de huesos no valido en %s", m_name.c_str());
        return false;
    }
    m_root = std::move(root);
    m_boneCount = counter;
    if (m_animationSet < 0) m_animationSet = 0;
    RebuildBoneTable();
    UpdateBoneMatrices();
    return true;
}

void CSkeleton::RebuildBoneTable() {
    m_boneTable.assign(static_cast<std::size_t>(m_boneCount), nullptr);
    if (m_root) m_root->RegisterBones(m_boneTable);
}

std::int32_t CSkeleton::GetBoneIndex(const char* name) const {
    if (!name) return -1;
    for (std::size_t i = 0; i < m_boneTable.size(); ++i)
        if (m_boneTable[i] && m_boneTable[i]->GetName() == name) return static_cast<std::int32_t>(i);
    return -1;
}

CBone* CSkeleton::GetBone(const char* name) const { return GetBoneByIndex(GetBoneIndex(name)); }

void CSkeleton::UpdateBoneMatrices() {
    if (m_root) m_root->UpdateMatrices(GetWorldMatrix());
}

bool CSkeleton::CopyFrom(const CDynamicObject& master, CDynamicObject* parent) {
    if (!CDynamicObject::CopyFrom(master, parent)) return false;
    if (master.GetObjectType() != OBJ_SKELETON) return true;
    const auto& source = static_cast<const CSkeleton&>(master);
    m_boneCount = source.m_boneCount;
    m_root.reset();
    if (source.m_root) {
        m_root = std::make_unique<CBone>();
        m_root->CopyBoneFrom(*source.m_root, nullptr, this);
    }
    RebuildBoneTable();
    m_skinLevels.clear();
    for (const auto& level : source.m_skinLevels) m_skinLevels.push_back(std::make_unique<SkinLevel>(*level));
    m_skinFaceTotal = source.m_skinFaceTotal;
    m_skinSource = source.m_skinSource;
    m_currentSkinLevel = source.m_currentSkinLevel;
    m_animationSet = source.m_animationSet;
    m_rootMotion = source.m_rootMotion;
    m_heightOffset = source.m_heightOffset;
    m_placementPoint = source.m_placementPoint;
    InvalidateTransform();
    UpdateBounds();
    UpdateBoneMatrices();
    return true;
}

bool CSkeleton::AddSkinLevelFrom(const CSkeleton& other) {
    if (other.m_skinLevels.empty()) m_skinLevels.push_back(std::make_unique<SkinLevel>());
    else m_skinLevels.push_back(std::make_unique<SkinLevel>(*other.m_skinLevels.front()));
    return true;
}

void CSkeleton::UploadPalette(const CSkeleton& skeleton, const CSkinMesh& mesh, bool transpose) {
    C_Video* video = C_Video::GetInstancePtr();
    const std::vector<std::int32_t>& palette = mesh.GetPalette();
    for (std::size_t j = 0; j < palette.size(); ++j) {
        const CBone* bone = skeleton.GetBoneByIndex(palette[j]);
        T_Matrix44 m = bone ? bone->GetSkinningMatrix() : T_Matrix44::Identity();
        if (transpose) m = matrix_ops::Transpose(m);
        video->SetVertexShaderConstantF(static_cast<UINT>(10 + 4 * j), &m.m11, 4);
    }
}

bool CSkeleton::Render(int materialIndex, bool) {
    if (!m_visible) return true;
    C_Video* video = C_Video::GetInstancePtr();
    if (!video) return true;
    video->SetAlphaTest(true);
    video->SetAlphaRef(100);
    if (const SkinLevel* level = GetSkinLevel(m_currentSkinLevel))
        for (const auto& mesh : level->meshes) {
            UploadPalette(*this, *mesh, true);
            mesh->RenderSlot(materialIndex);
        }
    video->SetAlphaRef(8);
    return true;
}

bool CSkeleton::RenderHook(CShader* material) {
    if (!m_visible) return true;
    C_Video* video = C_Video::GetInstancePtr();
    if (!video) return true;
    video->SetAlphaTest(true);
    video->SetAlphaRef(130);
    if (const SkinLevel* level = GetSkinLevel(m_currentSkinLevel))
        for (const auto& mesh : level->meshes) {
            UploadPalette(*this, *mesh, false);
            mesh->Render(material);
        }
    video->SetAlphaRef(8);
    return true;
}

bool CSkeleton::RenderShadow(int) {
    if (m_visible && m_root) m_root->VisitBones();
    return true;
}
