/*
 * Plays and draws a vertex animation whose frames are child mesh objects. Loading reads the
 * children, BuildCycles sorts them by the numbers in their names and splits them into cycles, and
 * BuildMorph collects one mesh per frame in that order and checks that they can share indices.
 * These steps must run in this order, since each reads what the one before has left. SetFrame,
 * Advance and the two updates then move m_currentFrame, m_nextFrame and m_blend, and DrawBlended
 * binds both frames as two vertex streams and hands the blend to the vertex program.
 */
#include "Engine/Scene/MorphObject.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "Comun/MatrixOps.h"
#include "Engine/Render/IndexBuffer.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/Render/VertexDecl.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/ObjectColour.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// Must agree with the elements below, which put these components at bytes 0, 12, 24, 32 and 44;
// the last one ends the vertex at 56.
constexpr std::uint32_t kMorphVertexFlags = VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT | VF_BINORMAL;

// Two streams of the same vertex; the next frame's elements carry usage index 1.
const D3DVERTEXELEMENT9 kMorphElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 44, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    {1, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 1},
    {1, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 1},
    {1, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    {1, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 1},
    {1, 44, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 1},
    D3DDECL_END(),
};

// The flags are compared for equality, not tested for the needed bits: an extra component or a
// second texture set would move the offsets the declaration relies on.
bool IsMorphLayout(const T_VertexFlags& flags) {
    return flags.flags == kMorphVertexFlags && flags.texCoords == 1 && flags.blendWeights == 0 &&
           flags.GetStride() == CMorphObject::kVertexSize;
}

// A view of m, not a copy, so it must not outlive the matrix it was given.
const D3DMATRIX& AsD3D(const T_Matrix44& m) {
    static_assert(sizeof(T_Matrix44) == sizeof(D3DMATRIX));
    return *reinterpret_cast<const D3DMATRIX*>(&m);
}

T_Matrix44 FromD3D(const D3DMATRIX& m) {
    std::array<float, 16> e;
    std::memcpy(e.data(), &m, sizeof e);
    return T_Matrix44::FromArray(e);
}

// Fills four registers from start. The transpose puts one column of the row-vector matrix in each
// register, so the vertex program can get each output coordinate with one dot product.
void PutRegisters(C_Video* video, UINT start, const T_Matrix44& m) {
    const T_Matrix44 t = matrix_ops::Transpose(m);
    video->SetVertexShaderConstantF(start, reinterpret_cast<const float*>(&t), 4);
}

void PutVector(C_Video* video, UINT start, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    video->SetVertexShaderConstantF(start, v, 1);
}

}  // namespace

// Reads up to three comma-separated numbers from a (MORPH) or (MORPH:a,b,c) tag in the name; those
// left out stay 0. "x(MORPH:2,5)" gives 2, 5, 0 and a count of 2. False only when there is no tag;
// a tag without numbers is still true.
bool ParseMorphGroup(const std::string& name, int values[3], int& count) {
    values[0] = values[1] = values[2] = 0;
    count = 0;
    std::size_t at = name.find("(MORPH");
    while (at != std::string::npos) {
        const std::size_t after = at + 6;
        // Only a colon or a closing bracket right after the word makes a tag; for something like
        // "(MORPHX)" the search goes on behind it.
        if (after < name.size() && (name[after] == ':' || name[after] == ')')) break;
        at = name.find("(MORPH", at + 1);
    }
    if (at == std::string::npos) return false;
    std::size_t p = at + 6;
    // Reading name[p] is in range because the search above accepted the tag only with a character
    // after it.
    if (name[p] == ')') return true;
    ++p;
    while (count < 3 && p < name.size()) {
        char* end = nullptr;
        const long v = std::strtol(name.c_str() + p, &end, 10);
        const std::size_t used = static_cast<std::size_t>(end - (name.c_str() + p));
        // No digits were consumed, so the list ends here with what has been read so far.
        if (used == 0) break;
        // The clamp brings a long into a range that an int holds on every platform.
        values[count++] = static_cast<int>(std::clamp<long>(v, -65536, 65536));
        p += used;
        if (p >= name.size() || name[p] != ',') break;
        ++p;
    }
    return true;
}

CMorphObject::CMorphObject() = default;
CMorphObject::~CMorphObject() = default;

// ---------------------------------------------------------------------------------------------
// Reading

bool CMorphObject::Load(CModelStream& stream, const char* textureFolder) {
    return LoadAsChild(stream, textureFolder, nullptr);
}

// Follows the layout of a morph in the file: node record, child count, then the children. On false
// the object can be left partly filled, with some of its children already in place.
bool CMorphObject::LoadAsChild(CModelStream& stream, const char* textureFolder, CDynamicObject* parent) {
    modelfile::T_NodeRecord record;
    if (!modelfile::ReadNodeRecord(stream, record)) return false;
    std::int32_t childCount = 0;
    if (!stream.Read(&childCount, 4)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMorphObject::LoadAsChildFromFile", "Objeto %s truncado en %s", record.name.c_str(),
               stream.GetName());
        return false;
    }
    // The morph always cleans the parts into its own node, child or not.
    if (!FinishLoad(stream, textureFolder, record, parent, true, 0)) return false;
    if (!LoadChilds(stream, textureFolder, childCount)) return false;
    BuildCycles();
    if (!BuildMorph()) return false;
    return true;
}

bool CMorphObject::LoadChilds(CModelStream& stream, const char* textureFolder, std::int32_t count) {
    m_children.clear();
    m_frames.clear();
    // Each child needs at least a node record, so the bytes left limit the count before memory is
    // reserved for it. Dividing the remainder, instead of multiplying the count, cannot overflow.
    if (count < 0 || count > stream.Remaining() / modelfile::kNodeRecordSize) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMorphObject::LoadChilds", "Numero de hijos no valido (%d) en objeto %s", count,
               m_name.c_str());
        return false;
    }
    // Morphs and mesh objects can nest through their children, so the depth is checked before
    // going one level further down.
    if (GetDepth() >= modelfile::kMaxDepth) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMorphObject::LoadChilds", "Arbol demasiado profundo en objeto %s", m_name.c_str());
        return false;
    }
    m_children.reserve(static_cast<std::size_t>(count));
    m_frames.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t raw[modelfile::kNodeRecordSize];
        // Only a look ahead: the record is needed to learn the class, then the stream goes back
        // because the child's own LoadAsChild reads it again.
        if (!stream.Read(raw, sizeof raw) || !stream.SeekTo(stream.Tell() - modelfile::kNodeRecordSize)) {
            ZR_LOG(LOG_LEVEL_ERROR, "CMorphObject::LoadChilds", "Hijo truncado en objeto %s", m_name.c_str());
            return false;
        }
        modelfile::T_NodeRecord record;
        if (!modelfile::ParseNodeRecord(raw, stream.GetName(), record)) return false;
        int values[3];
        int valueCount = 0;
        // A missing tag is logged but not fatal. The numbers are dropped here; BuildCycles parses
        // the name again and takes such a child as 0, 0, 0.
        if (!ParseMorphGroup(record.name, values, valueCount))
            ZR_LOG(LOG_LEVEL_NORMAL, "CMorphObject::LoadChilds",
                   "Error en el cargador de los hijos de morphs: no se marcó el flag MORPH en el objeto");
        std::unique_ptr<CDynamicObject> child = CreateSceneObjectByKind(static_cast<std::uint32_t>(record.classCode));
        if (!child) {
            // Its payload has no length: nothing after it can be found.
            ZR_LOG(LOG_LEVEL_NORMAL, "CMorphObject::LoadChilds", "Fallo al cargar los hijos del objeto %s",
                   m_name.c_str());
            return false;
        }
        // The frames are drawn through their meshes, so other kinds of object are refused before
        // any of their data is read.
        auto* frame = dynamic_cast<CDynamicMeshObject*>(child.get());
        if (!frame) {
            ZR_LOG(LOG_LEVEL_NORMAL, "CMorphObject::LoadChilds", "Tipo de hijo incorrecto en objeto %s",
                   m_name.c_str());
            return false;
        }
        // m_children owns the frame and m_frames only points to it. Both grow together and before
        // the load, so they stay equally long even if the load fails.
        m_children.push_back(std::move(child));
        m_frames.push_back(frame);
        if (!frame->LoadAsChild(stream, textureFolder, this)) return false;
        // Has to follow the load, since the materials go into the slots of meshes that exist only
        // now. The -1 leaves the process-wide default-map mode as it is.
        SetupModelShaders(frame, 3, -1, nullptr);
    }
    return true;
}

// Reorders m_frames but not m_children, which stays in file order; code that pairs the two must
// compare pointers, as CopyMorph does.
void CMorphObject::BuildCycles() {
    struct Keyed {
        int cycle, frame, loop;
        CDynamicMeshObject* object;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(m_frames.size());
    for (CDynamicMeshObject* frame : m_frames) {
        int values[3] = {0, 0, 0};
        int count = 0;
        if (frame) ParseMorphGroup(frame->GetName(), values, count);
        keyed.push_back({values[0], values[1], values[2], frame});
    }
    // A stable sort, so children with the same cycle and frame numbers keep their order from the
    // file.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.cycle != b.cycle ? a.cycle < b.cycle : a.frame < b.frame;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) m_frames[i] = keyed[i].object;

    m_cycles.clear();
    // c is the cycle being filled, n the frames counted so far, s the index where the cycle
    // starts; loops holds one loop index per cycle.
    int c = 0, n = 0, s = 0;
    std::vector<int> loops(1, 0);
    auto close = [&]() {
        MorphCycle cycle;
        cycle.first = static_cast<std::uint16_t>(s);
        // With no children at all n - 1 is -1 and the cast wraps, but the test below then puts
        // last back to first.
        cycle.last = static_cast<std::uint16_t>(n - 1);
        const int loop = loops[static_cast<std::size_t>(c)];
        // Zero stands for no loop mark, and the cycle then repeats from its start.
        cycle.loop = static_cast<std::uint16_t>(loop == 0 ? s : loop);
        // A cycle of one child counts no frame (its first child is never counted): it shows its
        // first frame still. Loop frames outside the cycle fall back to its start.
        if (n - 1 < s) cycle.last = cycle.first;
        if (cycle.loop < cycle.first || cycle.loop > cycle.last) cycle.loop = cycle.first;
        m_cycles.push_back(cycle);
    };
    for (const Keyed& k : keyed) {
        // The third number is only a mark: any value but 0 makes this frame the loop point. With
        // 0,0 then 0,1,1 then 0,2 the mark is met when n is 1, so the cycle is first 0, last 2,
        // loop 1.
        if (k.loop != 0) loops[static_cast<std::size_t>(c)] = n;
        if (k.cycle > c) {
            close();
            ++c;
            loops.push_back(0);
            s = n;
        } else if (k.cycle == c) {
            ++n;
        }
    }
    // A cycle is closed when a higher number turns up, so the last one is still open here. This
    // also guarantees one cycle even without frames.
    close();
}

// Also resets the playing state to the first cycle. Where a check fails it leaves m_frameMeshes
// empty, which the drawing methods take as nothing to draw.
bool CMorphObject::BuildMorph() {
    vector3<float> boxMax, boxMin;
    GetBoundingBox(boxMax, boxMin);
    m_extraTexture = nullptr;
    m_currentCycle = 0;
    m_currentFrame = 0;
    // May lie past the end when there is a single frame; DrawBlended then uses the current one.
    m_nextFrame = 1;
    m_frameDuration = kDefaultFrameDuration;
    m_accumulated = 0;
    m_blend = 0.0f;
    // Starts the clock now, so that the first UpdateByClock does not count the time before
    // loading.
    m_lastClock = static_cast<std::uint32_t>(GetCurrentContextTime());
    m_frameMeshes.clear();

    // Every frame is drawn over frame 0's indices, so every frame needs a mesh with frame 0's
    // vertex count and the one layout the declaration reads.
    if (m_frames.empty()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMorphObject::BuildMorph", "Morph %s sin fotogramas", m_name.c_str());
        return false;
    }
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        CDynamicMeshObject* frame = m_frames[i];
        // Only the first mesh of a frame takes part in the morph.
        C_Mesh* mesh = frame ? frame->GetMesh(0) : nullptr;
        if (!mesh) {
            ZR_LOG(LOG_LEVEL_ERROR, "CMorphObject::BuildMorph", "Fotograma %u sin malla en morph %s", unsigned(i),
                   m_name.c_str());
            m_frameMeshes.clear();
            return false;
        }
        // A counted reference, so the mesh can be shared with copies of this morph.
        m_frameMeshes.push_back(TRefPtr<C_Mesh>(mesh));
    }
    const C_Mesh& first = *m_frameMeshes[0];
    // Only frame 0 is tested, since its indices serve all frames. They must cover its primitives,
    // or the draw call would read past the index list.
    if (first.GetKind() > 1 || first.GetIndices().empty() || first.GetNeededElements() > first.GetIndices().size()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMorphObject::BuildMorph", "El fotograma 0 del morph %s no es una lista indexada",
               m_name.c_str());
        m_frameMeshes.clear();
        return false;
    }
    for (std::size_t i = 0; i < m_frameMeshes.size(); ++i) {
        const C_Mesh& mesh = *m_frameMeshes[i];
        // With equal vertex counts an index valid in frame 0 is valid in every frame. The loop
        // starts at 0 so that frame 0's own layout is checked too.
        if (mesh.GetVertexCount() != first.GetVertexCount() || !IsMorphLayout(mesh.GetVertexFlags())) {
            ZR_LOG(LOG_LEVEL_ERROR, "CMorphObject::BuildMorph",
                   "Fotograma %u del morph %s con %u vertices de %d bytes (el 0 tiene %u de %d)", unsigned(i),
                   m_name.c_str(), mesh.GetVertexCount(), mesh.GetVertexFlags().GetStride(), first.GetVertexCount(),
                   kVertexSize);
            m_frameMeshes.clear();
            return false;
        }
    }

    // Without a device the frames still load, but no declaration is registered and no program
    // loaded. A negative m_program means not loaded yet, so a second build does not load it again.
    if (C_Video::GetInstancePtr()->IsCreated()) {
        CVertexDeclarationManager::GetInstance()->GetOrCreate(kDeclarationName, kMorphElements);
        if (m_program < 0) m_program = CShaderProgramManager::GetInstancePtr()->LoadVertexProgram(kProgramName);
    }
    InvalidateParents();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Frame selection and time

const MorphCycle* CMorphObject::CurrentCycle() const {
    // Null when the index is past the list, as after a plain node copy; the callers then do
    // nothing.
    return m_currentCycle < m_cycles.size() ? &m_cycles[m_currentCycle] : nullptr;
}

// A wrong number leaves the state as it was. The time already in m_accumulated is kept, so the
// next update goes on from it.
bool CMorphObject::setCycle(std::uint16_t cycle) {
    if (cycle >= m_cycles.size()) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CMorphObject::setCycle", "Wrong cycle");
        return false;
    }
    m_currentCycle = cycle;
    m_currentFrame = m_cycles[cycle].first;
    m_nextFrame = static_cast<std::uint16_t>(m_cycles[cycle].first + 1);
    m_blend = 0.0f;
    return true;
}

void CMorphObject::SetFrame(std::uint16_t frame) {
    const MorphCycle* cycle = CurrentCycle();
    if (!cycle) return;
    // Also the divisor further down, so a one-frame cycle, where it is 0, has to take the other
    // branch.
    const int n = cycle->last - cycle->first;
    if (n <= 0) {
        // One frame: it is shown still.
        m_currentFrame = m_nextFrame = cycle->first;
    } else {
        m_currentFrame = static_cast<std::uint16_t>(frame % n + cycle->first);
        m_nextFrame = static_cast<std::uint16_t>((m_currentFrame + 1) % n + cycle->first);
    }
    m_blend = 0.0f;
}

// With first 0, last 4 and loop 1, a step from frame 3 gives current 4 and next 1, so the last
// frame blends into the loop point; the step after it gives current 1 and next 2. A jump beyond
// last also lands on the loop frame, however far it went.
void CMorphObject::Advance(std::uint16_t frames) {
    const MorphCycle* cycle = CurrentCycle();
    if (!cycle) return;
    const std::uint16_t v = static_cast<std::uint16_t>(m_currentFrame + frames);
    if (v <= cycle->loop || v < cycle->last) {
        m_currentFrame = v;
        m_nextFrame = static_cast<std::uint16_t>(v + 1);
    } else if (v == cycle->last) {
        m_currentFrame = v;
        m_nextFrame = cycle->loop;
    } else {
        m_currentFrame = cycle->loop;
        m_nextFrame = static_cast<std::uint16_t>(cycle->loop + 1);
    }
}

void CMorphObject::UpdateByDelta(std::uint32_t milliseconds, bool severalFrames) {
    m_accumulated += milliseconds;
    // Strictly greater: with a duration of 100, exactly 100 ms still shows the old pair with a
    // blend of 1, and 110 ms steps on. What exceeds the duration is dropped, so the blend restarts
    // at 0.
    if (m_accumulated > m_frameDuration) {
        // With severalFrames a long delay catches up: 350 ms at 100 per frame advances 3 frames
        // instead of 1.
        const std::uint32_t frames = severalFrames ? m_accumulated / m_frameDuration : 1u;
        // Limited before the cast, because a larger count would wrap in 16 bits.
        Advance(static_cast<std::uint16_t>(std::min<std::uint32_t>(frames, 0xFFFF)));
        m_accumulated = 0;
    }
    m_blend = static_cast<float>(m_accumulated) / static_cast<float>(m_frameDuration);
}

void CMorphObject::UpdateByClock(std::uint32_t now) {
    if (GetGameSpeed() == 0.0f) {
        // While the game stands still the clock is followed without advancing, so the pause is not
        // added when it resumes.
        m_lastClock = now;
        return;
    }
    // The unsigned difference survives a wrap of the counter: from 0xFFFFFFFB to 5 it is 10.
    m_accumulated += now - m_lastClock;
    if (m_accumulated > m_frameDuration) {
        Advance(1);
        m_accumulated = 0;
    }
    m_blend = static_cast<float>(m_accumulated) / static_cast<float>(m_frameDuration);
    m_lastClock = now;
}

void CMorphObject::SetFrameDuration(std::uint32_t milliseconds) {
    // At least 1, because the updates divide by it.
    m_frameDuration = std::max<std::uint32_t>(milliseconds, 1);
    m_accumulated = 0;
}

float CMorphObject::GetCycleProgress() const {
    const MorphCycle* cycle = CurrentCycle();
    // The second test avoids dividing by zero for a one-frame cycle. Otherwise frame 2 of a cycle
    // from 0 to 4 gives 0.5.
    if (!cycle || cycle->last == cycle->first) return 0.0f;
    return static_cast<float>(m_currentFrame - cycle->first) / static_cast<float>(cycle->last - cycle->first);
}

// i counts in sorted order, not child order; null past the end.
C_Mesh* CMorphObject::GetFrameMesh(std::size_t i) const {
    return i < m_frameMeshes.size() ? m_frameMeshes[i].Get() : nullptr;
}

void CMorphObject::SetExtraTexture(TRefPtr<CTexture> texture) { m_extraTexture = std::move(texture); }

// ---------------------------------------------------------------------------------------------
// Drawing

void CMorphObject::SetMorphConstants() {
    C_Video* video = C_Video::GetInstancePtr();
    const T_Matrix44& world = GetWorldMatrix();
    // The device hands out this matrix transposed; transposing it again gives the row-vector form
    // that the product with world needs. PutRegisters transposes the finished product once more
    // for the registers.
    const T_Matrix44 viewProjection = matrix_ops::Transpose(FromD3D(video->GetTransposedViewProjectionMatrix()));
    const IShaderEnvironment* environment = GetShaderEnvironment();
    const D3DMATRIX* shadow = environment ? environment->GetShadowViewProjection() : nullptr;
    PutRegisters(video, 0, world * viewProjection);
    PutRegisters(video, 4, world);
    // Without a shadow matrix these registers get the plain world matrix.
    PutRegisters(video, 8, shadow ? world * FromD3D(*shadow) : world);
    T_ShaderLight light;
    // Register 12 is written only when there is a light, whereas the camera below falls back to
    // the origin.
    if (environment && environment->GetFirstLight(light)) PutVector(video, 12, light.c[0], light.c[1], light.c[2], 1);
    float camera[3] = {0, 0, 0};
    if (environment) environment->GetCameraPosition(camera);
    PutVector(video, 13, camera[0], camera[1], camera[2], 1);
    PutVector(video, 14, m_blend, m_blend, m_blend, m_blend);
    PutVector(video, 35, m_shaderFactor, m_shaderFactor, m_shaderFactor, m_shaderFactor);
}

// Draws the current and next frame together; false means nothing was drawn because a buffer or
// region is missing. Indices, vertex count and primitive count come from frame 0, the vertices
// from the two frames.
bool CMorphObject::DrawBlended(CShader* material, bool extraTexture) {
    if (m_frameMeshes.empty()) return false;
    const std::size_t frames = m_frameMeshes.size();
    // A next frame past the list (a cycle's last frame with nothing after it) shows the current one.
    const std::size_t current = std::min<std::size_t>(m_currentFrame, frames - 1);
    const std::size_t next = m_nextFrame < frames ? m_nextFrame : current;
    C_Mesh& base = *m_frameMeshes[0];
    CVertexRgn* a = m_frameMeshes[current]->GetVertexRegion();
    CVertexRgn* b = m_frameMeshes[next]->GetVertexRegion();
    CIndexRgn* indices = base.GetIndexRegion();
    if (!a || !b || !indices || !base.GetIndexRange() || !a->GetBuffer() || !b->GetBuffer()) return false;

    C_Video* video = C_Video::GetInstancePtr();
    video->SetWorldMatrix(&AsD3D(GetWorldMatrix()));
    if (material) material->ApplyPass(0);
    // Bound after the material, so that it has the last word on stage 4.
    if (extraTexture && m_extraTexture) video->SetTexture(4, m_extraTexture->GetD3DTexture());
    video->SetFVF(0);
    // One stride serves both frames because BuildMorph accepts a single layout. The offsets are in
    // bytes: a region starting at vertex 200 with 56-byte vertices begins at 11200.
    const UINT stride = static_cast<UINT>(a->GetBuffer()->GetStride());
    a->GetBuffer()->SetStreamSource(0, 0, static_cast<UINT>(a->GetFirstVertex()) * stride);
    b->GetBuffer()->SetStreamSource(0, 1, static_cast<UINT>(b->GetFirstVertex()) * stride);
    video->SetIndices(indices->GetBuffer()->GetBuffer());
    CVertexDeclarationManager::GetInstance()->Set(kDeclarationName);
    SetMorphConstants();
    CShaderProgramManager::GetInstancePtr()->SetVertexProgram(m_program);
    // The base vertex is 0 because the stream offsets already point at each frame's first vertex;
    // the same index thus picks matching vertices in both streams.
    video->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, base.GetVertexCount(),
                                static_cast<UINT>(base.GetIndexRange()->offset), base.GetPrimitiveCount());
    // The next draws of other objects must not inherit the program or the second stream.
    video->SetVertexShader(nullptr);
    video->SetStreamSource(1, nullptr, 0, 0);
    return true;
}

// Draws frame 0 alone, without blending, and sets neither a material nor a vertex program. It
// returns true even when there is nothing to draw.
bool CMorphObject::Render(int /*argument*/, bool /*translucent*/) {
    if (!m_visible || m_frameMeshes.empty()) return true;
    C_Mesh& base = *m_frameMeshes[0];
    CVertexRgn* vertices = base.GetVertexRegion();
    if (!vertices || !base.GetIndexRegion() || !base.GetIndexRange() || !vertices->GetBuffer()) return true;
    C_Video* video = C_Video::GetInstancePtr();
    video->SetWorldMatrix(&AsD3D(GetWorldMatrix()));
    const UINT offset = static_cast<UINT>(vertices->GetFirstVertex()) * static_cast<UINT>(vertices->GetBuffer()->GetStride());
    vertices->GetBuffer()->SetStreamSource(0, 0, offset);
    // The declaration reads a second stream; frame 0 stands in for it.
    vertices->GetBuffer()->SetStreamSource(0, 1, offset);
    video->SetIndices(base.GetIndexRegion()->GetBuffer()->GetBuffer());
    video->SetZWrite(true);
    video->SetZEnable(true);
    CVertexDeclarationManager::GetInstance()->Set(kDeclarationName);
    video->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, base.GetVertexCount(),
                                static_cast<UINT>(base.GetIndexRange()->offset), base.GetPrimitiveCount());
    video->SetStreamSource(1, nullptr, 0, 0);
    return true;
}

bool CMorphObject::RenderShadow(int argument) {
    // The argument serves as the material slot, so the shadow takes the same blended path as the
    // lit drawing.
    RenderMeshes(argument);
    return true;
}

void CMorphObject::RenderWithShader(CShader* material) {
    if (m_opacity <= 0.0f) return;
    // Has to be a named object: it lives until the function ends and so spans the draw.
    const CObjectColourScope colour(*this);
    DrawBlended(material, false);
}

void CMorphObject::RenderMeshesWithShader(CShader* material) {
    if (m_opacity <= 0.0f) return;
    const CObjectColourScope colour(*this);
    DrawBlended(material, true);
}

void CMorphObject::RenderMeshes(int materialIndex) {
    if (m_frameMeshes.empty() || m_opacity <= 0.0f) return;
    const CObjectColourScope colour(*this);
    C_Video* video = C_Video::GetInstancePtr();
    const std::size_t current = std::min<std::size_t>(m_currentFrame, m_frameMeshes.size() - 1);
    // The material comes from the current frame, although the indices come from frame 0. The
    // counted reference holds it during the draw.
    TRefPtr<CShader> material = m_frameMeshes[current]->GetShaderSlot(materialIndex);
    video->SetZEnable(true);
    video->SetZWrite(true);
    video->SetAlphaTest(true);
    // Raised to 100 for this draw and put back to 8 below.
    video->SetAlphaRef(100);
    DrawBlended(material.Get(), true);
    video->SetAlphaRef(8);
    video->SetZEnable(true);
    video->SetZWrite(true);
}

// Takes its state from the pass and, unlike RenderMeshes, neither tests the opacity nor sets the
// object colour.
bool CMorphObject::RenderPass(const T_MorphPass& pass) {
    if (m_frameMeshes.empty()) return true;
    C_Video* video = C_Video::GetInstancePtr();
    const std::size_t current = std::min<std::size_t>(m_currentFrame, m_frameMeshes.size() - 1);
    TRefPtr<CShader> material = m_frameMeshes[current]->GetShaderSlot(pass.materialIndex);
    video->SetBlendMode(pass.blendMode);
    // Bit 1 is the depth test, 2 the alpha test and 4 the depth write, so flags of 5 test and
    // write depth without an alpha test.
    video->SetZEnable((pass.flags & 1) != 0);
    video->SetAlphaTest((pass.flags & 2) != 0);
    video->SetZWrite((pass.flags & 4) != 0);
    video->SetAlphaRef(100);
    DrawBlended(material.Get(), true);
    // Depth, blending and alpha reference return to fixed values, not to those found on entry.
    video->SetAlphaRef(8);
    video->SetZEnable(true);
    video->SetZWrite(true);
    video->SetBlendMode(0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Copies

bool CMorphObject::CopyFrom(const CDynamicObject& master, CDynamicObject* parent) {
    if (const auto* morph = dynamic_cast<const CMorphObject*>(&master)) return CopyMorph(*morph, parent);
    // A node copy has no frames: what pointed into the old children goes with them.
    if (!CDynamicObject::CopyFrom(master, parent)) return false;
    m_frames.clear();
    m_frameMeshes.clear();
    m_cycles.clear();
    m_currentCycle = kNoCycle;
    return true;
}

bool CMorphObject::CopyMorph(const CMorphObject& master, CDynamicObject* parent) {
    // Copying onto itself would clear m_frames, the very list the loop below reads.
    if (&master == this) return true;
    if (!CDynamicObject::CopyFrom(master, parent)) return false;
    // The frames are the copied children in the master's frame order.
    m_frames.clear();
    for (CDynamicMeshObject* frame : master.m_frames) {
        CDynamicMeshObject* copied = nullptr;
        // Finds the frame's position among the master's children and takes the child at that
        // position here. If the children are A, B and the frames B, A, the copy's frames are its
        // second child, then its first. Without a match a null goes in, which keeps the numbering.
        for (std::uint32_t i = 0; i < master.GetChildCount() && i < GetChildCount(); ++i)
            if (master.GetChild(i) == frame) copied = dynamic_cast<CDynamicMeshObject*>(GetChild(i));
        m_frames.push_back(copied);
    }
    SetName(master.m_name.c_str());
    m_extraTexture = master.m_extraTexture;
    m_cycles = master.m_cycles;
    m_currentCycle = master.m_currentCycle;
    m_currentFrame = master.m_currentFrame;
    m_nextFrame = master.m_nextFrame;
    m_lastClock = master.m_lastClock;
    m_frameDuration = master.m_frameDuration;
    m_accumulated = master.m_accumulated;
    m_blend = master.m_blend;
    m_shaderFactor = master.m_shaderFactor;
    // Shares the master's meshes instead of copying them, so a change to their geometry or
    // materials shows in both morphs.
    m_frameMeshes = master.m_frameMeshes;
    m_program = master.m_program;
    m_visible = master.m_visible;
    // The bounds are not taken over from the master; clearing the flags marks them as not
    // computed.
    m_boundsValid = false;
    m_cornersComputed = false;
    InvalidateParents();
    return true;
}
