/*
 * Loads, copies, poses, culls and draws a skinned skeleton: a tree of bones, a flat table into
 * that tree, and skin levels holding meshes and possibly a shadow volume. Bones have to be in
 * place before a skin, because its weights are checked against the bone count. When the skeleton
 * is queued for rendering, BuildMatrix first moves it along its root track and poses the bones,
 * then its box is tested against the camera and the skin level is chosen. Drawing uploads the bone
 * matrices one mesh at a time. The bone tree belongs to one skeleton, while the skin source is
 * shared between copies.
 */
#include "Engine/Scene/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Comun/MatrixOps.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/ObjectColour.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/ShadowVolume.h"
#include "Services/Log.h"
#include "Services/Profiler.h"

namespace {

// Skeletons nearer than this are posed every frame, nearer than the second every other frame,
// the rest every fourth.
constexpr float kPoseEveryFrame = 350.0f;
constexpr float kPoseEveryOtherFrame = 500.0f;
// Beyond this distance a skeleton with two or more skin levels is drawn with level 1.
constexpr float kSkinLevelDistance = 30.0f;

}  // namespace

CSkeleton::CSkeleton() {
    SetLODDistance(0, 8.0f);
    SetLODDistance(1, 32.0f);
    SetLODDistance(2, 64.0f);
}

CSkeleton::~CSkeleton() {
    // The shadow volumes in the levels keep a plain pointer to this skeleton, so the levels are
    // dropped while the bones still exist.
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
    // LoadBone counts through the reference as it walks the tree, so the counter ends as the
    // number of bones. A failure here leaves the skeleton's present bones alone, because the new
    // root is still a local.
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
        // The class code is copied out byte by byte because its offset in the byte buffer need not
        // be aligned for a 32-bit read.
        std::memcpy(&classCode, record + kObjectClassOffset, 4);
        if (classCode != CLASS_SKIN) {
            // The next top-level object's record.
            stream.SeekTo(stream.Tell() - kObjectRecordSize);
        } else {
            auto source = std::make_shared<T_SkinSource>();
            std::uint8_t node[kNodeRecordSize];
            std::uint32_t count = 0;
            // The order of the tests matters: the pool must be read before CheckSkin looks at it,
            // and CheckSkin needs the bone count stored above. The record count is doubled in 64
            // bits, so 0x80000000 does not wrap to 0, and a count the remaining bytes cannot hold
            // is refused before the records are allocated.
            if (!stream.Read(node, sizeof node) || !source->pool.Read(stream) || !CheckSkin(*source, stream.GetName()) ||
                !stream.Read(&count, 4) || !stream.Read(&source->reserved, 4) ||
                std::int64_t{count} * 2 > stream.Remaining()) {
                ZR_LOG(LOG_LEVEL_ERROR, "CSkeleton::LoadFromFile", "Bloque de piel no valido en %s", stream.GetName());
                return false;
            }
            auto level = std::make_unique<SkinLevel>();
            source->records.resize(count);
            // Meshes gather in the local level, so a record that fails to read leaves the skin
            // levels as they were; the bones read before stay installed.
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
    m_root->Update(true);
    return true;
}

void CSkeleton::UpdateBounds() {
    // The flag is set only at the very end, so the work runs once until something clears it again.
    if (m_boundsValid) return;
    InvalidateParents();
    BuildMatrix(true);
    UpdateTransform();
    const vector3<float> w = GetPosition();
    // The node gets a fixed box around the position, whatever the pose: at (10, 0, 5) it reaches
    // from (9, -2, 4) to (11, 2, 6).
    m_node->m_boxMax = {w.x + 1.0f, w.y + 2.0f, w.z + 1.0f};
    m_node->m_boxMin = {w.x - 1.0f, w.y - 2.0f, w.z - 1.0f};
    GetLocalBBox();
    UpdateShadowBounds();
    GetBoundingRadius();
    m_boundsValid = true;
}

// Accepts a skin only if its pool passes its own check and every weight names a bone from 0 to
// m_boneCount - 1. Load and SetSkin both call it before any mesh is built on the pool.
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
    // The old skin goes first, so a null source simply removes it and answers true, while a
    // refused source leaves the skeleton without a skin.
    m_skinLevels.clear();
    m_skinFaceTotal = 0;
    m_skinSource = nullptr;
    if (!source) return true;
    if (!CheckSkin(*source, m_name.c_str())) return false;
    // All corners of all records are checked before the first mesh is built, so a bad index in a
    // late record cannot leave a half-built level behind.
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
            // Tested before the number is used, because the index is narrowed to one byte. Depth
            // first means that a root with children A and B, where A has a child C, is numbered
            // root 0, A 1, C 2, B 3.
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
    // Reached only with a fully numbered tree; a refused one is destroyed with the parameter and
    // the present bones stay. The table is rebuilt at once, since its pointers lead into the tree
    // just replaced.
    m_root = std::move(root);
    m_boneCount = counter;
    if (m_animationSet < 0) m_animationSet = 0;
    RebuildBoneTable();
    m_root->Update(true);
    return true;
}

void CSkeleton::RebuildBoneTable() {
    // Slots are cleared to null first, so a number no bone registers stays null instead of
    // pointing into an earlier tree. GetBoneIndex skips such slots.
    m_boneTable.assign(static_cast<std::size_t>(m_boneCount), nullptr);
    if (m_root) m_root->RegisterBones(m_boneTable);
}

// Compares names exactly and answers the lowest index when several bones share a name, or -1 for a
// null or unknown name.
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
    // A master of another kind has only the base part to give, which counts as success; the type
    // test is also what makes the static cast below valid.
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
    for (const auto& level : source.m_skinLevels) {
        m_skinLevels.push_back(std::make_unique<SkinLevel>(*level));
        // The copied level still refers to the master's volume, which blends the master's bones.
        // It is replaced by one bound to this skeleton, so that the shadow follows this pose and
        // does not depend on the master staying alive.
        if (level->shadowVolume)
            m_skinLevels.back()->shadowVolume = std::make_shared<CSkeletonShadowVolume>(*level->shadowVolume, this);
    }
    m_skinFaceTotal = source.m_skinFaceTotal;
    m_skinSource = source.m_skinSource;
    m_currentSkinLevel = source.m_currentSkinLevel;
    m_animationSet = source.m_animationSet;
    m_rootMotion = source.m_rootMotion;
    m_heightOffset = source.m_heightOffset;
    m_placementPoint = source.m_placementPoint;
    InvalidateTransform();
    UpdateBounds();
    UpdateWorldBBox();
    BuildMatrix(true);
    return true;
}

void CSkeleton::CopyBonesFrom(const CSkeleton& master) {
    // Copying from itself would destroy the source tree at the reset below before it could be
    // read.
    if (&master == this) return;
    m_boneCount = master.m_boneCount;
    m_root.reset();
    if (master.m_root) {
        m_root = std::make_unique<CBone>();
        m_root->CopyBoneFrom(*master.m_root, nullptr, this);
    }
    RebuildBoneTable();
    InvalidateTransform();
}

bool CSkeleton::AddSkinLevelFrom(const CSkeleton& other) {
    // Only the first level of the other skeleton is taken. When it has none an empty level is
    // added, so every call raises the level count by one and later levels keep their numbers.
    if (other.m_skinLevels.empty()) m_skinLevels.push_back(std::make_unique<SkinLevel>());
    else m_skinLevels.push_back(std::make_unique<SkinLevel>(*other.m_skinLevels.front()));
    if (const auto& volume = m_skinLevels.back()->shadowVolume)
        m_skinLevels.back()->shadowVolume = std::make_shared<CSkeletonShadowVolume>(*volume, this);
    return true;
}

bool CSkeleton::SetSkinLevelShadowVolume(int level, std::shared_ptr<CSkeletonShadowVolume> volume) {
    if (level < 0 || level >= GetSkinLevelCount()) return false;
    m_skinLevels[static_cast<std::size_t>(level)]->shadowVolume = std::move(volume);
    return true;
}

bool CSkeleton::QueueShadowVolume(std::vector<CShadowVolume*>& list, const C_Camera* camera) {
    // The upper bound is held at 0 because clamp needs its low bound not to exceed its high one;
    // without levels it yields 0, which the next test rejects. A current level of 1 with a single
    // level falls back to level 0.
    const int level = std::clamp(m_currentSkinLevel, 0, std::max(0, GetSkinLevelCount() - 1));
    if (level >= GetSkinLevelCount()) return false;
    CSkeletonShadowVolume* volume = m_skinLevels[static_cast<std::size_t>(level)]->shadowVolume.get();
    if (!volume) return false;
    vector3<float> boxMax, boxMin;
    GetBoundingBox(boxMax, boxMin);
    const T_BBox2 box{boxMax, boxMin};
    // Passing the box leaves the visibility test to Queue, which extends it along the light, so a
    // skeleton out of view can still cast a shadow into it.
    return volume->Queue(list, this, &box, camera);
}

void CSkeleton::UploadPalette(const CSkeleton& skeleton, const CSkinMesh& mesh, bool transpose) {
    C_Video* video = C_Video::GetInstancePtr();
    const std::vector<std::int32_t>& palette = mesh.GetPalette();
    for (std::size_t j = 0; j < palette.size(); ++j) {
        const CBone* bone = skeleton.GetBoneByIndex(palette[j]);
        T_Matrix44 m = bone ? bone->GetSkinningMatrix() : T_Matrix44::Identity();
        if (transpose) m = matrix_ops::Transpose(m);
        // Each matrix fills four registers from register 10 on, placed by its position in the
        // mesh's palette and not by its bone number. With the palette {7, 2}, bone 7 goes to
        // registers 10 to 13 and bone 2 to 14 to 17. A missing bone gets the identity, so no
        // register keeps a matrix from an earlier mesh.
        video->SetVertexShaderConstantF(static_cast<UINT>(10 + 4 * j), &m.m11, 4);
    }
}

bool CSkeleton::Render(int materialIndex, bool) {
    // Nothing to draw counts as success, so a hidden or fully transparent skeleton answers true
    // before any device state is touched.
    if (!m_visible || m_opacity <= 0.0f) return true;
    const CObjectColourScope colour(*this);
    C_Video* video = C_Video::GetInstancePtr();
    if (!video) return true;
    video->SetAlphaTest(true);
    video->SetAlphaRef(100);
    if (const SkinLevel* level = GetSkinLevel(m_currentSkinLevel))
        for (const auto& mesh : level->meshes) {
            // Every mesh has its own palette in the same registers, so the upload has to come
            // directly before that mesh is drawn.
            UploadPalette(*this, *mesh, true);
            mesh->RenderSlot(materialIndex);
        }
    video->SetAlphaRef(8);
    return true;
}

bool CSkeleton::RenderHook(CShader* material) {
    if (!m_visible || m_opacity <= 0.0f) return true;
    const CObjectColourScope colour(*this);
    C_Video* video = C_Video::GetInstancePtr();
    if (!video) return true;
    video->SetAlphaTest(true);
    // Stricter than the 100 used by Render, and the matrices below are uploaded without
    // transposing. The reference value goes back to 8 at the end in both methods.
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

// ---- Animation ---------------------------------------------------------------------------------

bool CSkeleton::ShouldPoseAt(float cameraDistance, std::uint32_t frame) {
    // The limits are strict: at distance 400 frames 0, 2, 4 and 6 pose, while at exactly 500 only
    // frames 0, 4 and 8 do.
    return cameraDistance < kPoseEveryFrame || (cameraDistance < kPoseEveryOtherFrame && frame % 2 == 0) ||
           frame % 4 == 0;
}

void CSkeleton::BuildMatrix(bool poseBones) {
    CProfileScope scope("Skeleton - Build Matrix");
    if (!m_root) return;
    const korvex::ISceneManager* scene = GetCurrentSceneManager();
    const std::uint32_t frame = scene ? scene->GetFrameCount() : m_lastBuildFrame;
    // With a scene the work is done once per frame, however many callers ask, because
    // ComputeRootMotion adds a step to the current position and a second run would add it twice.
    // The first call decides: if it came with poseBones false, a later call in the same frame does
    // not pose. Without a scene every call runs and may pose.
    if (scene && frame == m_lastBuildFrame) return;
    vector3<float> position;
    ComputeRootMotion(position);
    const vector3<float>& now = GetAffineParts().t;
    // An unchanged position keeps the cached transform and bounds.
    if (position.x != now.x || position.y != now.y || position.z != now.z) SetPosition(position);
    UpdateTransform();
    if (poseBones && (!scene || ShouldPoseAt(m_cameraDistance, frame))) m_root->Update(true);
    m_lastBuildFrame = frame;
}

bool CSkeleton::HasAnimation(std::int32_t animation) const {
    const CAnimationLibrary* library = GetAnimationLibrary();
    // Both numbers are tested for being negative before the casts, since -1 would turn into
    // 4294967295.
    return library && m_animationSet >= 0 && animation >= 0 &&
           library->GetAnimation(static_cast<std::uint32_t>(m_animationSet), static_cast<std::uint32_t>(animation));
}

bool CSkeleton::PlayAnimation(std::int32_t animation, std::uint32_t blendMs, float fps) {
    // An animation missing from the library is refused here, so the one now playing goes on
    // undisturbed.
    if (!m_root || !HasAnimation(animation)) return false;
    m_root->Play(animation, blendMs, fps, true);
    return true;
}

void CSkeleton::SetAnimationSpeed(float fps) {
    if (m_root) m_root->SetSpeed(fps, true);
}

void CSkeleton::SetAnimationTime(float time) {
    if (m_root && time >= 0.0f) m_root->SetTime(time, true);
}

// Gives the per-bone queries below one place to handle a missing bone or control: they get null
// and answer -1 for the time and the animation, 0 for the frame count and false for the rest.
CAnimControl* CSkeleton::BoneControl(int i) const {
    const CBone* bone = i < m_boneCount ? GetBoneByIndex(i) : nullptr;
    return bone ? bone->GetControl() : nullptr;
}

float CSkeleton::GetBoneAnimationTime(int i) const {
    const CAnimControl* control = BoneControl(i);
    return control ? control->m_time : -1.0f;
}

std::int32_t CSkeleton::GetBoneFrameCount(int i) const {
    const CAnimControl* control = BoneControl(i);
    return control ? control->m_frameCount : 0;
}

std::int32_t CSkeleton::GetBoneAnimation(int i) const {
    const CAnimControl* control = BoneControl(i);
    return control ? control->m_animation : -1;
}

bool CSkeleton::HasBoneAnimationWrapped(int i) const {
    const CAnimControl* control = BoneControl(i);
    return control && control->m_wrapped != 0;
}

bool CSkeleton::HasBonePassedFrame(int i, float frame) const {
    const CAnimControl* control = BoneControl(i);
    return control && control->HasPassedFrame(frame);
}

bool CSkeleton::PauseBoneAnimation(int i) {
    CAnimControl* control = BoneControl(i);
    return control && control->Pause();
}

bool CSkeleton::ResumeBoneAnimation(int i) {
    CAnimControl* control = BoneControl(i);
    return control && control->Resume();
}

const CAnimation* CSkeleton::RootAnimation() const {
    const CAnimControl* control = m_root ? m_root->GetControl() : nullptr;
    const CAnimationLibrary* library = GetAnimationLibrary();
    if (!control || !library || m_animationSet < 0 || control->m_animation < 0) return nullptr;
    return library->GetAnimation(static_cast<std::uint32_t>(m_animationSet),
                                 static_cast<std::uint32_t>(control->m_animation));
}

// Works out where the root track would put the object, without moving it; BuildMatrix applies the
// result. The orientation, when asked for, is the object's matrix without its translation.
vector3<float> CSkeleton::ComputeRootMotion(vector3<float>& out, T_Matrix44* orientation) {
    const T_AffineParts& parts = GetAffineParts();
    const vector3<float> p = parts.t;
    T_AffineParts turn = parts;
    // The step along the track is a direction, so the matrix that turns it must not carry the
    // object's position.
    turn.t = {0.0f, 0.0f, 0.0f};
    const T_Matrix44 m = ComposeAffineMatrix(turn);
    if (orientation) *orientation = m;
    out = p;
    if (!m_root) return out;
    const CAnimControl* control = m_root->GetControl();
    const CAnimation* animation = RootAnimation();
    out = {p.x, p.y + m_heightOffset, p.z};
    if (!control || !animation) return out;
    // The root track's position, its height scaled like the object (the sign factor left out).
    auto root = [&](float time) {
        vector3<float> at;
        animation->GetBonePosition(0, time, &at, true);
        at.y *= parts.k.y;
        return at;
    };
    if (control->m_state == CAnimControl::STATE_PLAYING) {
        const vector3<float> now = root(control->m_time);
        vector3<float> d{0.0f, 0.0f, 0.0f};
        // A step that wrapped would jump back across the whole path: it adds nothing.
        if (control->m_time >= control->m_previousTime) {
            const vector3<float> before = root(control->m_previousTime);
            d = {now.x - before.x, now.y - before.y, now.z - before.z};
        }
        // Without root motion the animation plays on the spot: the sideways step is dropped, but
        // the height still follows the track.
        if (!m_rootMotion) d.x = d.z = 0.0f;
        const vector3<float> q = matrix_ops::TransformNormal(d, m);
        // Sideways movement adds up from frame to frame, while the height is taken fresh from the
        // track and so cannot drift. From p = (10, 5, 0) with an unturned, unscaled object, a
        // track going from x = 2 to 2.5 at height 1.2 and an offset of 1 give (10.5, 2.2, 0).
        out = {p.x + q.x, now.y + m_heightOffset, p.z + q.z};
    } else if (control->m_state == CAnimControl::STATE_BLENDING) {
        // While blending, the object holds its place sideways and only takes the track's height.
        out = {p.x, root(control->m_time).y + m_heightOffset, p.z};
    }
    return out;
}

void CSkeleton::PlaceOnSphere(const vector3<float>& point) {
    const CAnimControl* control = m_root ? m_root->GetControl() : nullptr;
    const CAnimation* animation = RootAnimation();
    if (!control || !animation) return;
    const float length = std::sqrt(point.x * point.x + point.y * point.y + point.z * point.z);
    // Written as a negated comparison so that a length that is not a number is refused along with
    // zero, before the division below.
    if (!(length > 0.0f)) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CSkeleton::PlaceOnSphere", "Punto en el centro de la esfera para %s", m_name.c_str());
        return;
    }
    m_heightOffset = 0.0f;
    vector3<float> at;
    animation->GetBonePosition(0, control->m_time, &at, true);
    const float h = at.y * GetAffineParts().k.y;
    const float n = 1.0f / length;
    // Lifts the point away from the sphere's centre at the origin by the root height h, then takes
    // h off y because ComputeRootMotion adds the track height again. For the point (0, 100, 0) and
    // h = 2 the stored y and offset are 100, and the next root motion at that height gives 102.
    const vector3<float> v{point.x + point.x * n * h, point.y + point.y * n * h - h, point.z + point.z * n * h};
    m_heightOffset = v.y;
    SetPosition(v);
    m_placementPoint = point;
}

int CSkeleton::SelectLODForDistance(float distance, float factor) {
    const float radius = GetBoundingRadius();
    // Distance is measured against the object's size: radius 2 at distance 20 gives 20, which lies
    // between thresholds of 8 and 32 and selects level 1. A zero radius gives 0 and avoids the
    // division.
    const float v = radius > 0.0f ? 2.0f * distance * factor / radius : 0.0f;
    int level = 4;
    for (int i = 0; i < 4; ++i)
        if (v < m_lodThresholds[i]) {
            level = i;
            break;
        }
    // The result is capped at the last skin level only when there are any; a skeleton without a
    // skin can answer up to 4.
    if (!m_skinLevels.empty() && level > GetSkinLevelCount() - 1) level = GetSkinLevelCount() - 1;
    return level;
}

int CSkeleton::SelectLOD() { return SelectLODForDistance(m_cameraDistance, 1.0f); }

void CSkeleton::ChooseSkinLevel(const vector3<float>& cameraPosition) {
    if (GetSkinLevelCount() <= 1) return;
    const vector3<float> w = GetPosition();
    const float dx = w.x - cameraPosition.x, dy = w.y - cameraPosition.y, dz = w.z - cameraPosition.z;
    // Only levels 0 and 1 are chosen here, even with more present; a distance of exactly 30 still
    // keeps level 0.
    m_currentSkinLevel = std::sqrt(dx * dx + dy * dy + dz * dz) > kSkinLevelDistance ? 1 : 0;
}

void CSkeleton::QueueForRender(T_RenderList& list) {
    korvex::ISceneManager* scene = GetSceneManager();
    if (!PrepareForRender(scene ? scene->GetCamera() : nullptr)) return;
    // Translucent skeletons go to the back and opaque ones to the front, which keeps the two
    // groups apart: blending needs what lies behind to be drawn already.
    if (m_opacity < 1.0f)
        list.push_back(this);
    else
        list.push_front(this);
}

void CSkeleton::RenderShadowVolume(const C_Camera* camera, std::vector<CShadowVolume*>* list) {
    if (!GetCastShadow() || m_skinLevels.empty() || !IsVisibleFlag()) return;
    const int level = std::clamp(m_currentSkinLevel, 0, GetSkinLevelCount() - 1);
    CSkeletonShadowVolume* volume = m_skinLevels[static_cast<std::size_t>(level)]->shadowVolume.get();
    if (!volume) return;
    // The bones are posed before the box is taken and the volume queued, as the volume blends
    // their matrices when it is drawn.
    BuildMatrix(true);
    if (!camera)
        if (korvex::ISceneManager* scene = GetSceneManager()) camera = scene->GetCamera();
    if (camera) {
        T_BBox2 box;
        GetBoundingBox(box.max, box.min);
        std::uint8_t mask = 0;
        if (!camera->ClassifyBox(box, &mask)) return;
    }
    // The box was tested above, so Queue gets none and does not test again. Unlike
    // QueueShadowVolume, this path tests the box without extending it along the light, so a
    // skeleton out of view queues no shadow.
    if (list) volume->Queue(*list, this, nullptr, camera);
}

void CSkeleton::ReleaseShadowVolumes() {
    if (!m_skinLevels.empty()) m_skinLevels.front()->shadowVolume.reset();
}

bool CSkeleton::PrepareForRender(const C_Camera* camera) {
    // Comes before the box test because root motion may move the object and its box this frame.
    // Without a camera nothing is culled and the skin level stays as it was.
    BuildMatrix(true);
    if (!camera) return true;
    T_BBox2 box;
    GetBoundingBox(box.max, box.min);
    std::uint8_t mask = 0;
    if (!camera->ClassifyBox(box, &mask)) return false;
    ChooseSkinLevel(camera->GetPosition());
    return true;
}
