/*
 * Turns meshes into stencil shadow volumes: the faces turned away from one shared light direction
 * become the two caps of a closed solid, and the edges met an odd number of times among those
 * faces become its sides. A volume is first queued, which records its owner and may reject it
 * against the camera, and is then drawn by one of the two passes at the end, which set the stencil
 * and depth states around the list. Dynamic and skinned volumes send a plain triangle list through
 * one shared vertex ring, while static ones keep indexed buffers until these are released. The
 * light direction, the two-sided mode, the ring and the volume matrix are shared without a lock,
 * so these calls need a single thread.
 */
#include "Engine/Scene/ShadowVolume.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "Comun/MatrixOps.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/Bone.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/ShadowVolumeRing.h"
#include "Engine/Scene/Skeleton.h"
#include "Services/Log.h"

namespace {

// The way the light travels, not the way to the light. The setter keeps it at unit length and
// pointing downwards, which the extrusion code relies on.
vector3<float> g_lightDirection{0.0f, -1.0f, 0.0f};
// -1 asks the adapter, 0 forces the one-sided path and a positive value forces the two-sided path.
int g_twoSidedOverride = -1;
// Live dynamic volumes. The steps from 0 to 1 and from 1 to 0 create and release the shared vertex
// ring.
int g_liveDynamic = 0;
// Not owning: the constructor of a static volume adds it and the destructor takes it out, so that
// ReleaseAll meets live objects.
std::vector<CStaticShadowVolume*> g_staticRegistry;
T_Matrix44 g_volumeProjection = T_Matrix44::Identity();
const T_Matrix44 kIdentity = T_Matrix44::Identity();

// A given camera wins over the current scene's. The result is null without a scene or with an
// empty camera stack, and callers then skip the visibility test instead of rejecting the volume.
C_Camera* SceneCamera(C_Camera* given)
{
    if (given) return given;
    korvex::ISceneManager* scene = GetSceneManager();
    return scene ? scene->GetCamera() : nullptr;
}

// Reinterprets the matrix in place, so T_Matrix44 must keep the layout of D3DMATRIX, 16 floats row
// by row, and the pointer lasts no longer than the matrix passed in.
const D3DMATRIX* AsD3D(const T_Matrix44& m) { return reinterpret_cast<const D3DMATRIX*>(&m); }

// Newell's normal of a polygon: its winding's normal, whatever the corner count.
vector3<float> WindingNormal(const std::vector<vector3<float>>& positions, const std::uint32_t* corners,
                             std::uint32_t count)
{
    vector3<float> n{0, 0, 0};
    for (std::uint32_t i = 0; i < count; ++i) {
        const vector3<float>& a = positions[corners[i]];
        const vector3<float>& b = positions[corners[(i + 1) % count]];
        // The sum is the right-hand normal with a length of twice the area. For (0,0,0), (1,0,0),
        // (0,1,0) the z terms are 0, 1 and 0, giving (0,0,1) for an area of 0.5. Callers need just
        // its direction.
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// The edge list of the silhouette: an edge met again (either direction) cancels, the last entry
// taking its place.
class EdgeList {
public:
    // Edges are matched by corner number, not by position, so two corners at the same place with
    // different numbers leave both of their edges standing. An edge met three times is entered,
    // cancelled and entered again, so it stays.
    void Enter(std::uint32_t a, std::uint32_t b)
    {
        const std::uint64_t key = Key(a, b);
        auto found = m_index.find(key);
        if (found == m_index.end()) {
            m_index.emplace(key, m_edges.size());
            // The pair keeps the direction in which the face walks the edge, unlike the sorted
            // key. The winding of the side wall built from it depends on that direction.
            m_edges.emplace_back(a, b);
            return;
        }
        const std::size_t slot = found->second;
        m_index.erase(found);
        // When the cancelled edge is itself the last entry there is nothing to move, and writing
        // its index again would bring back the key just erased.
        if (slot + 1 != m_edges.size()) {
            m_edges[slot] = m_edges.back();
            m_index[Key(m_edges[slot].first, m_edges[slot].second)] = slot;
        }
        m_edges.pop_back();
    }
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& Edges() const { return m_edges; }

private:
    static std::uint64_t Key(std::uint32_t a, std::uint32_t b)
    {
        // The smaller number goes into the high half, so 3 to 7 and 7 to 3 give the same key.
        return a < b ? (std::uint64_t(a) << 32 | b) : (std::uint64_t(b) << 32 | a);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_edges;
    std::unordered_map<std::uint64_t, std::size_t> m_index;
};

void SetVolumeStates(bool dynamic, C_Camera* camera)
{
    C_Video* video = C_Video::PeekInstance();
    IDirect3DDevice9* d = video ? video->GetDevice() : nullptr;
    if (!d) return;
    // The states start from the defaults here, so whatever was drawn before does not leak into the
    // pass.
    video->ResetRenderStates();
    if (camera) {
        g_volumeProjection = camera->GetProjection();
        // With a usual perspective matrix, whose m44 is 0, this adds 0.00001 to w. Depth after the
        // division comes out a hair smaller than the scene's, which keeps volume faces lying on
        // scene surfaces from fighting with them.
        g_volumeProjection.m44 = 0.00001f;
        video->SetProjectionMatrix(AsD3D(g_volumeProjection));
    }
    video->SetVertexShader(nullptr);
    video->SetPixelShader(nullptr);
    d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    video->SetStencilEnable(true);
    // The stencil test lets every volume pixel through, so the depth test alone decides which
    // operation runs.
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    d->SetRenderState(D3DRS_STENCILREF, 1);
    d->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
    d->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    video->SetZEnable(true);
    // Volumes are tested against the scene's depth but must not change it, or one volume would
    // disturb the counting of the next.
    video->SetZWrite(false);
    video->SetFVF(D3DFVF_XYZ);
    if (ShadowVolumeTwoSided()) {
        d->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
        // This path counts on depth pass: clockwise faces add one and counter-clockwise faces take
        // one away. For a surface inside a volume the front face passes and the back face fails,
        // leaving 1; for one behind the whole volume both pass, leaving 0. INCR and DECR wrap
        // around, so a decrement drawn first, 0 to 255, is undone by its increment.
        d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
        d->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
        d->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
        d->SetRenderState(D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP);
        d->SetRenderState(D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP);
        if (dynamic) {
            d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        } else {
            video->SetAlphaBlend(true);
            // Zero times the source plus one times the target leaves the picture as it is, so the
            // volume touches the stencil alone.
            d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
            d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        }
        video->SetCulling(false);
    } else {
        // The one-sided path counts on depth fail instead, so passing pixels keep their value.
        // DrawCounted sets the depth-fail operation before each of its two draws.
        d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        video->SetAlphaBlend(true);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        video->SetCulling(true);
    }
}

// Without two-sided stencil: back faces failing the depth test count up, front faces down.
template <class DrawCall>
void DrawCounted(DrawCall draw)
{
    C_Video& video = C_Video::GetInstance();
    IDirect3DDevice9* d = video.GetDevice();
    if (ShadowVolumeTwoSided()) {
        video.SetCulling(false);
        draw();
        return;
    }
    // The geometry goes out twice with opposite culling, so draw must be repeatable: it has to
    // issue the same primitives both times and not advance or rewrite the vertex data. A surface
    // inside the volume gets +1 from the back face behind it and nothing from the front face; one
    // in front of the whole volume gets +1 and -1.
    video.SetCulling(true);
    video.SetCullMode(1);
    d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_INCR);
    draw();
    video.SetCullMode(0);
    d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_DECR);
    draw();
}

}  // namespace

// ---- Light ------------------------------------------------------------------------------------

void SetShadowLightDirection(const vector3<float>& direction)
{
    // A direction that cannot be normalised is replaced by straight down, so the stored light is
    // usable for any input.
    vector3<float> d = direction;
    if (!d.SafeNormalize()) d = {0.0f, -1.0f, 0.0f};
    // A level or rising light would throw volumes sideways or upwards, so its slope is limited.
    // (1,0,0) becomes (1,-0.25,0) and, normalised again, about (0.970,-0.243,0); a light pointing
    // straight up becomes straight down.
    if (d.y > -0.25f) {
        // Keep the horizontal heading and tilt it down to y = -0.25.
        vector3<float> flat{d.x, -0.25f, d.z};
        if (!flat.SafeNormalize()) flat = {0.0f, -1.0f, 0.0f};
        d = flat;
    }
    g_lightDirection = d;
}

const vector3<float>& GetShadowLightDirection() { return g_lightDirection; }

bool ShadowVolumeTwoSided()
{
    // The override is looked at first, so a forced mode works even without a video object. With
    // neither an override nor a video object the answer is one-sided.
    if (g_twoSidedOverride >= 0) return g_twoSidedOverride != 0;
    C_Video* video = C_Video::PeekInstance();
    return video && video->GetAdapter().twoSidedStencil;
}

// A negative mode hands the decision back to the adapter.
void SetShadowVolumeTwoSidedForTesting(int mode) { g_twoSidedOverride = mode; }

// ---- Geometry ---------------------------------------------------------------------------------

std::size_t BuildShadowGeometry(const std::vector<vector3<float>>& positions, const std::vector<std::uint32_t>& corners,
                                const std::vector<T_ShadowFace>& faces, const vector3<float>& d,
                                const vector3<float>& nearOffset, const vector3<float>& farOffset,
                                std::vector<vector3<float>>& out)
{
    // Appends to out without clearing it and returns the number of silhouette edges. Each face
    // used adds 6 vertices per fan triangle and each silhouette edge adds 6. A cube of quads lit
    // straight down uses its bottom face alone: 2 triangles give 12 vertices and 4 edges give 24,
    // 36 in all. Corner numbers are not checked here, and out must not be the positions vector,
    // because references into that are held while out grows.
    EdgeList edges;
    std::vector<std::uint32_t> ring;
    for (const T_ShadowFace& face : faces) {
        // A positive dot means that the normal points along the light, so the face is turned away
        // from it. Faces exactly edge-on give 0 and are left out, as are faces with a zero normal.
        if (face.count < 3 || Dot(face.normal, d) <= 0.0f) continue;
        // Corners in right-hand order about the normal, so that outward faces come out clockwise.
        ring.assign(corners.begin() + face.first, corners.begin() + face.first + face.count);
        if (Dot(WindingNormal(positions, ring.data(), face.count), face.normal) < 0.0f)
            std::reverse(ring.begin(), ring.end());
        // A fan around the first corner: n corners give n - 2 triangles, a quad (0,1,2) and
        // (0,2,3). This covers the polygon properly when it is convex.
        const vector3<float>& p0 = positions[ring[0]];
        for (std::uint32_t i = 1; i + 1 < face.count; ++i) {
            const vector3<float>& a = positions[ring[i]];
            const vector3<float>& b = positions[ring[i + 1]];
            // Near cap faces the light, so it is wound the other way.
            out.push_back(p0 + nearOffset);
            out.push_back(b + nearOffset);
            out.push_back(a + nearOffset);
            out.push_back(p0 + farOffset);
            out.push_back(a + farOffset);
            out.push_back(b + farOffset);
        }
        // The edges are entered from the corrected ring, so neighbouring faces walk a shared edge
        // in opposite directions and what remains runs around the outline consistently.
        for (std::uint32_t i = 0; i < face.count; ++i) edges.Enter(ring[i], ring[(i + 1) % face.count]);
    }
    // Each remaining edge becomes a quad between the near and far ends, as two triangles. Together
    // with both caps these walls close the volume, which the stencil counting needs.
    for (const auto& [a, b] : edges.Edges()) {
        const vector3<float> pn = positions[a] + nearOffset, qn = positions[b] + nearOffset;
        const vector3<float> pf = positions[a] + farOffset, qf = positions[b] + farOffset;
        out.push_back(pn);
        out.push_back(qn);
        out.push_back(qf);
        out.push_back(qf);
        out.push_back(pf);
        out.push_back(pn);
    }
    return edges.Edges().size();
}

// ---- Base -------------------------------------------------------------------------------------

CShadowVolume::~CShadowVolume() = default;

// Flattens the mesh polygons into one corner list plus faces that point into it: a triangle
// followed by a quad gives first 0, count 3 and then first 3, count 4. Corner numbers are checked
// here once, and the build reads the mesh's vertices again without checks, so the mesh must not
// lose vertices while it is the source. A null source leaves the volume empty.
void CShadowVolume::SetSource(const TRefPtr<C_CollisionMesh>& source)
{
    m_source = source;
    m_corners.clear();
    m_faces.clear();
    m_cornerTotal = 0;
    if (!source) return;
    const std::size_t positionCount = source->GetVertices().size();
    const std::size_t normalCount = source->GetVectors().size();
    int skipped = 0;
    for (const T_CollisionGroup& group : source->GetGroups()) {
        for (const T_CollisionPolygon& polygon : group.polygons) {
            // Counted before the checks, so the total includes the corners of skipped polygons.
            m_cornerTotal += static_cast<std::int32_t>(polygon.indices.size());
            const bool cornersInside = std::all_of(polygon.indices.begin(), polygon.indices.end(),
                                                   [&](std::uint16_t i) { return i < positionCount; });
            // polygon.value is the number of the polygon's normal in the mesh's vector list.
            if (polygon.indices.size() < 3 || polygon.value >= normalCount || !cornersInside) {
                ++skipped;
                continue;
            }
            T_ShadowFace face;
            face.first = static_cast<std::uint32_t>(m_corners.size());
            face.count = static_cast<std::uint32_t>(polygon.indices.size());
            face.normal = source->GetVectors()[polygon.value];
            m_corners.insert(m_corners.end(), polygon.indices.begin(), polygon.indices.end());
            m_faces.push_back(face);
        }
    }
    if (skipped)
        ZR_LOG(LOG_LEVEL_WARNING, "CShadowVolume::SetSource", "%d poligonos sin sombra (esquinas o normal no validas)",
               skipped);
}

// Returns false, with the list and owner unchanged, when the stretched box is out of view. Without
// ownerBox there is no test and the volume is queued. The list keeps a bare pointer, so the volume
// must outlive the pass, and queuing it twice puts it in twice.
bool CShadowVolume::Queue(ShadowVolumeList& list, CDynamicObject* owner, const T_BBox2* ownerBox,
                          const C_Camera* camera)
{
    if (ownerBox) {
        T_BBox2 box = *ownerBox;
        const vector3<float> reach = GetShadowLightDirection() * kShadowExtrusion;
        const float r[3] = {reach.x, reach.y, reach.z};
        float* hi[3] = {&box.max.x, &box.max.y, &box.max.z};
        float* lo[3] = {&box.min.x, &box.min.y, &box.min.z};
        // Stretches the box on one side per axis, towards where the shadow goes. With the light
        // straight down min.y drops by kShadowExtrusion, while max.y stays at the top of the
        // owner.
        for (int axis = 0; axis < 3; ++axis) (r[axis] > 0.0f ? *hi[axis] : *lo[axis]) += r[axis];
        m_volumeBox = box;
        const C_Camera* view = camera ? camera : SceneCamera(nullptr);
        if (view && !view->ClassifyBox(box, nullptr)) return false;
    }
    m_owner = owner;
    list.push_back(this);
    return true;
}

// ---- Dynamic ----------------------------------------------------------------------------------

CDynamicShadowVolume::CDynamicShadowVolume() { Enter(); }

CDynamicShadowVolume::CDynamicShadowVolume(const TRefPtr<C_CollisionMesh>& source)
{
    SetSource(source);
    Enter();
}

void CDynamicShadowVolume::Enter()
{
    // Without a device the count still goes up and the ring is left for RenderBuffer to create at
    // the first draw.
    if (g_liveDynamic++ == 0) {
        C_Video* video = C_Video::PeekInstance();
        if (video && video->GetDevice()) {
            T_DynamicVertexRing& ring = GetShadowVolumeRing();
            if (ring.Create(video->GetDevice(), D3DFVF_XYZ, kShadowRingVertices))
                video->SetStreamSource(0, ring.buffer, T_DynamicVertexRing::kStride, 0);
        }
    }
}

CDynamicShadowVolume::~CDynamicShadowVolume()
{
    if (--g_liveDynamic == 0) {
        C_Video* video = C_Video::PeekInstance();
        T_DynamicVertexRing& ring = GetShadowVolumeRing();
        // Stream 0 is cleared before the ring goes, but just when it still holds the ring's
        // buffer, so another mesh's binding is left alone.
        if (video && ring.buffer && video->GetStreamBuffer(0) == ring.buffer) video->SetStreamSource(0, nullptr, 0, 0);
        ring.Release();
    }
}

int CDynamicShadowVolume::GetLiveCount() { return g_liveDynamic; }

void CDynamicShadowVolume::Build()
{
    // The counters are cleared before the early exits, so a volume that draws nothing does not
    // report the figures of its last build.
    m_lastVertices = 0;
    m_lastSilhouette = 0;
    if (!m_owner || m_faces.empty()) return;
    const T_Matrix44 world = m_owner->GetWorldMatrix();
    T_Matrix44 inverse;
    if (!matrix_ops::Inverse(inverse, world)) return;
    // Bringing the light into object space lets the mesh's vertices and normals be used as they
    // are. A scaled world matrix changes the vector's length, hence the normalising; the extrusion
    // is then in object units, so a world scale of 2 doubles its length in the world.
    vector3<float> d = matrix_ops::TransformNormal(GetShadowLightDirection(), inverse);
    if (!d.SafeNormalize()) return;
    // Shared by all calls to keep its capacity between frames. Its content is valid until the next
    // build clears it.
    static std::vector<vector3<float>> scratch;
    scratch.clear();
    m_lastSilhouette = BuildShadowGeometry(m_source->GetVertices(), m_corners, m_faces, d, {0, 0, 0},
                                           d * kShadowExtrusion, scratch);
    RenderBuffer(scratch, world);
}

// Expects a triangle list, three vertices per triangle, in the space that world maps from.
// m_lastVertices stays 0 unless the draw is reached.
void CDynamicShadowVolume::RenderBuffer(const std::vector<vector3<float>>& vertices, const T_Matrix44& world)
{
    m_lastVertices = 0;
    if (vertices.empty()) return;
    C_Video* video = C_Video::PeekInstance();
    T_DynamicVertexRing& ring = GetShadowVolumeRing();
    if (!video || !video->GetDevice()) return;
    // Creates the ring when there was no device as the first volume was made.
    if (!ring.buffer && !ring.Create(video->GetDevice(), D3DFVF_XYZ, kShadowRingVertices)) return;
    const std::size_t count = vertices.size();
    if (count > ring.capacity) {
        // The volume is reserved exactly; one that would not fit the whole ring is not drawn.
        ZR_LOG(LOG_LEVEL_WARNING, "CDynamicShadowVolume::RenderBuffer", "Volumen de %zu vertices, el anillo tiene %u",
               count, ring.capacity);
        return;
    }
    std::uint32_t first = 0;
    void* room = ring.Lock(static_cast<std::uint32_t>(count), &first);
    if (!room) return;
    std::memcpy(room, vertices.data(), count * sizeof(vector3<float>));
    ring.Unlock();
    SetShadowVolumeMatrix(world);
    video->SetWorldMatrix(AsD3D(GetShadowVolumeMatrix()), 0, false);
    video->SetFVF(D3DFVF_XYZ);
    video->SetStreamSource(0, ring.buffer, T_DynamicVertexRing::kStride, 0);
    const UINT triangles = static_cast<UINT>(count / 3);
    // The draw starts at the vertex where the ring placed this volume, not at 0, as earlier
    // volumes may lie before it.
    DrawCounted([&] { video->DrawPrimitive(D3DPT_TRIANGLELIST, first, triangles); });
    m_lastVertices = static_cast<std::uint32_t>(count);
}

// ---- Skeleton ---------------------------------------------------------------------------------

CSkeletonShadowVolume::CSkeletonShadowVolume(const T_SkinVertexPool& pool, const std::vector<T_SkinTriangle>& triangles,
                                             CSkeleton* skeleton)
    : m_skeleton(skeleton)
{
    // Corners are numbered by position and weight set alone. Corners that differ in anything else
    // share one number, so the edges between their triangles cancel and do not show up as
    // silhouette.
    auto vertices = std::make_shared<std::vector<TShadowSkinVertex>>();
    auto faces = std::make_shared<std::vector<TSkinFace>>();
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> numbers;
    for (const T_SkinTriangle& triangle : triangles) {
        TSkinFace face{};
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k) {
            const std::uint32_t c = triangle.corners[k];
            if (c >= pool.corners.size() || pool.corners[c].position >= pool.positions.size() ||
                pool.corners[c].weightSet >= pool.weightSets.size()) {
                inside = false;
                break;
            }
            const auto key = std::make_pair(static_cast<std::int32_t>(pool.corners[c].position),
                                            static_cast<std::int32_t>(pool.corners[c].weightSet));
            // The number offered is the next free one and is taken just for a new pair: the first
            // pair gets 0, a second gets 1, and the first met again gets 0.
            auto [it, added] = numbers.emplace(key, static_cast<std::int32_t>(vertices->size()));
            if (added) vertices->push_back({key.first, key.second});
            face[static_cast<std::size_t>(k)] = it->second;
        }
        // Corners accepted before the bad one stay in the vertex list, where no face uses them,
        // and the remaining triangles are still taken.
        if (!inside) {
            m_valid = false;
            continue;
        }
        faces->push_back(face);
    }
    if (!m_valid)
        ZR_LOG(LOG_LEVEL_ERROR, "CSkeletonShadowVolume::CSkeletonShadowVolume",
               "Triangulos con esquinas fuera de la piel; se omiten");
    m_cornerTotal = static_cast<std::int32_t>(faces->size() * 3);
    m_vertices = std::move(vertices);
    m_skinFaces = std::move(faces);
    // The positions and weight sets are copied, so the pool is not needed after construction.
    m_positions = std::make_shared<const std::vector<vector3<float>>>(pool.positions);
    m_weightSets = std::make_shared<const std::vector<std::vector<T_SkinWeight>>>(pool.weightSets);
}

CSkeletonShadowVolume::CSkeletonShadowVolume(const CSkeletonShadowVolume& other, CSkeleton* skeleton)
    : m_vertices(other.m_vertices),
      m_positions(other.m_positions),
      m_weightSets(other.m_weightSets),
      m_skinFaces(other.m_skinFaces),
      m_skeleton(skeleton),
      m_valid(other.m_valid)
{
    // The geometry is shared with the other volume and not copied; the skeleton is what differs,
    // so several skeletons can pose one skin.
    m_cornerTotal = other.m_cornerTotal;
    m_volumeBox = other.m_volumeBox;
    m_owner = other.m_owner;
}

void CSkeletonShadowVolume::Build()
{
    m_lastVertices = 0;
    m_lastSilhouette = 0;
    if (!m_skeleton || m_skinFaces->empty()) return;
    // One blended matrix per weight set.
    std::vector<std::array<float, 16>> blend(m_weightSets->size());
    for (std::size_t s = 0; s < m_weightSets->size(); ++s) {
        std::array<float, 16> m{};
        // Adds the bone matrices scaled by their weights: x shifts of 2 and 4 at 0.5 each give 3.
        // A weight whose bone is not found adds nothing, and the others are not rescaled.
        for (const T_SkinWeight& w : (*m_weightSets)[s]) {
            const CBone* bone = m_skeleton->GetBoneByIndex(w.bone);
            if (!bone) continue;
            const std::array<float, 16> b = bone->GetSkinningMatrix().ToArray();
            for (int i = 0; i < 16; ++i) m[static_cast<std::size_t>(i)] += w.weight * b[static_cast<std::size_t>(i)];
        }
        blend[s] = m;
    }
    std::vector<vector3<float>> world(m_vertices->size());
    for (std::size_t v = 0; v < m_vertices->size(); ++v) {
        const TShadowSkinVertex& sv = (*m_vertices)[v];
        const vector3<float>& p = (*m_positions)[static_cast<std::size_t>(sv.position)];
        const std::array<float, 16>& m = blend[static_cast<std::size_t>(sv.weightSet)];
        // Row vector times matrix, with the shift in elements 12 to 14. The result must be in
        // world space, because the light is used untransformed below and the draw takes the
        // identity matrix.
        world[v] = {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                    p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
    }
    std::vector<std::uint32_t> corners;
    std::vector<T_ShadowFace> faces;
    corners.reserve(m_skinFaces->size() * 3);
    faces.reserve(m_skinFaces->size());
    for (const TSkinFace& f : *m_skinFaces) {
        T_ShadowFace face;
        face.first = static_cast<std::uint32_t>(corners.size());
        face.count = 3;
        const vector3<float>& a = world[static_cast<std::size_t>(f[0])];
        // The normal comes from the posed triangle, so the order of its corners decides which side
        // is outward. Its length does not matter, as just the sign of the dot product is used, and
        // a collapsed triangle gives zero and drops out.
        face.normal = Cross(world[static_cast<std::size_t>(f[1])] - a, world[static_cast<std::size_t>(f[2])] - a);
        for (std::int32_t c : f) corners.push_back(static_cast<std::uint32_t>(c));
        faces.push_back(face);
    }
    const vector3<float>& d = GetShadowLightDirection();
    // Moves the whole volume slightly along the light, so that the near cap does not lie exactly
    // in the skin's own surface. The far end gets the same shift, so the length stays
    // kShadowExtrusion.
    const vector3<float> nearOffset = d * 0.005f;
    static std::vector<vector3<float>> scratch;
    scratch.clear();
    m_lastSilhouette = BuildShadowGeometry(world, corners, faces, d, nearOffset, d * kShadowExtrusion + nearOffset,
                                           scratch);
    RenderBuffer(scratch, kIdentity);
}

// ---- Static -----------------------------------------------------------------------------------

CStaticShadowVolume::CStaticShadowVolume(const TRefPtr<C_CollisionMesh>& source)
{
    SetSource(source);
    g_staticRegistry.push_back(this);
}

CStaticShadowVolume::~CStaticShadowVolume()
{
    ReleaseDeviceData();
    g_staticRegistry.erase(std::remove(g_staticRegistry.begin(), g_staticRegistry.end(), this),
                           g_staticRegistry.end());
}

void CStaticShadowVolume::ReleaseDeviceData()
{
    // The pointers are nulled after the release, because a null vertex buffer is what makes Queue
    // and Draw build again. Calling this twice in a row does no harm.
    if (m_vertexBuffer) m_vertexBuffer->Release();
    if (m_indexBuffer) m_indexBuffer->Release();
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
    m_vertexCount = m_indexCount = 0;
}

void CStaticShadowVolume::ReleaseAll()
{
    // Default-pool buffers must be gone before a Direct3D 9 device can be reset. The volumes stay
    // registered and rebuild their buffers when next queued or drawn.
    for (CStaticShadowVolume* volume : g_staticRegistry) volume->ReleaseDeviceData();
}

std::size_t CStaticShadowVolume::GetRegisteredCount() { return g_staticRegistry.size(); }

bool CStaticShadowVolume::Queue(ShadowVolumeList& list, CDynamicObject* owner, const T_BBox2* ownerBox,
                                const C_Camera* camera)
{
    // Both are set before the build, which reads the owner's world matrix; Draw later uses the
    // stored camera for its own test.
    m_owner = owner;
    m_camera = camera;
    if (!owner) return false;
    // Box and buffers are made while there is no vertex buffer and then kept, so a later change of
    // the light or of the owner's rotation reaches the geometry after ReleaseDeviceData.
    if (!m_vertexBuffer) {
        // The volume box: the owner's world box corners and the same moved along the light.
        const T_BBox8& corners = owner->GetWorldBBox();
        const vector3<float> reach = GetShadowLightDirection() * kShadowExtrusion;
        T_BBox2 box{corners.corner[0], corners.corner[0]};
        for (const vector3<float>& c : corners.corner) {
            for (const vector3<float>& p : {c, c + reach}) {
                box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
                box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
            }
        }
        m_volumeBox = box;
        // A failed build does not stop the queuing, as Draw tries again.
        BuildDeviceData();
    }
    // The base method replaces the box just computed with ownerBox stretched along the light.
    if (ownerBox) return CShadowVolume::Queue(list, owner, ownerBox, camera);
    const C_Camera* view = camera ? camera : SceneCamera(nullptr);
    if (view && !view->ClassifyBox(m_volumeBox, nullptr)) return false;
    list.push_back(this);
    return true;
}

// To be called with no buffers held, since the pointers are overwritten without a release. On
// failure it returns false and leaves m_vertexBuffer null, so the next Queue or Draw tries again.
bool CStaticShadowVolume::BuildDeviceData()
{
    C_Video* video = C_Video::PeekInstance();
    IDirect3DDevice9* device = video ? video->GetDevice() : nullptr;
    if (!device || !m_owner || m_faces.empty()) return false;
    T_Matrix44 inverse;
    if (!matrix_ops::Inverse(inverse, m_owner->GetWorldMatrix())) return false;
    vector3<float> d = matrix_ops::TransformNormal(GetShadowLightDirection(), inverse);
    if (!d.SafeNormalize()) return false;
    std::vector<vector3<float>> soup;
    m_lastSilhouette =
        BuildShadowGeometry(m_source->GetVertices(), m_corners, m_faces, d, {0, 0, 0}, d * kShadowExtrusion, soup);
    // Weld equal positions into an indexed list.
    std::vector<vector3<float>> welded;
    std::vector<std::uint16_t> indices;
    std::map<std::array<float, 3>, std::uint16_t> numbers;
    for (const vector3<float>& p : soup) {
        // Positions weld when their floats are equal, without a tolerance. The 36 vertices of a
        // cube of quads lit straight down come down to 4 near and 4 far corners: 8 vertices in 96
        // bytes and 36 indices in 72 bytes.
        auto [it, added] = numbers.emplace(std::array<float, 3>{p.x, p.y, p.z}, static_cast<std::uint16_t>(welded.size()));
        if (added) {
            // 65535 vertices fit, numbered 0 to 65534; one more refuses the whole volume. The
            // check comes before the push, so a 16-bit number does not wrap around.
            if (welded.size() >= 0xFFFF) {
                ZR_LOG(LOG_LEVEL_ERROR, "CStaticShadowVolume::BuildDeviceData",
                       "Volumen de mas de 65535 vertices; no se dibuja");
                return false;
            }
            welded.push_back(p);
        }
        indices.push_back(it->second);
    }
    if (indices.empty()) return false;
    const UINT vertexBytes = static_cast<UINT>(welded.size() * 12), indexBytes = static_cast<UINT>(indices.size() * 2);
    if (FAILED(device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT,
                                          &m_vertexBuffer, nullptr)) ||
        FAILED(device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                         &m_indexBuffer, nullptr))) {
        ZR_LOG(LOG_LEVEL_ERROR, "CStaticShadowVolume::BuildDeviceData", "No se pudieron crear los buffers");
        // The vertex buffer may exist already when the index buffer fails. Releasing it here keeps
        // a half-built volume from passing for a finished one.
        ReleaseDeviceData();
        return false;
    }
    void* data = nullptr;
    if (SUCCEEDED(m_vertexBuffer->Lock(0, 0, &data, 0)) && data) {
        std::memcpy(data, welded.data(), vertexBytes);
        m_vertexBuffer->Unlock();
    }
    data = nullptr;
    if (SUCCEEDED(m_indexBuffer->Lock(0, 0, &data, 0)) && data) {
        std::memcpy(data, indices.data(), indexBytes);
        m_indexBuffer->Unlock();
    }
    m_vertexCount = static_cast<std::uint32_t>(welded.size());
    m_indexCount = static_cast<std::uint32_t>(indices.size());
    return true;
}

void CStaticShadowVolume::Draw()
{
    m_lastVertices = 0;
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->GetDevice() || !m_owner) return;
    if (!m_vertexBuffer && !BuildDeviceData()) return;
    const C_Camera* view = m_camera ? m_camera : SceneCamera(nullptr);
    // Tested again here with the box left by Queue, which also covers a volume whose buffers were
    // built just above.
    if (view && !view->ClassifyBox(m_volumeBox, nullptr)) return;
    SetShadowVolumeMatrix(m_owner->GetWorldMatrix());
    video->SetWorldMatrix(AsD3D(GetShadowVolumeMatrix()), 0, false);
    video->SetFVF(D3DFVF_XYZ);
    video->SetIndices(m_indexBuffer);
    video->SetStreamSource(0, m_vertexBuffer, 12, 0);
    DrawCounted([&] { video->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_vertexCount, 0, m_indexCount / 3); });
    // Counts indices, which are the vertices drawn, not the welded ones: 36 rather than 8 for the
    // cube.
    m_lastVertices = m_indexCount;
}

// ---- Passes -----------------------------------------------------------------------------------

void RenderDynamicShadowVolumes(const ShadowVolumeList& list, C_Camera* camera)
{
    // With no dynamic volume alive there is nothing to draw, so the states are not touched.
    if (g_liveDynamic == 0) return;
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->GetDevice()) return;
    // Resolved once, so the projection, the end of the pass and the later restore use the same
    // camera.
    camera = SceneCamera(camera);
    SetVolumeStates(true, camera);
    for (CShadowVolume* volume : list)
        if (volume) volume->Draw();
    const bool blended = !ShadowVolumeTwoSided();
    EndShadowVolumePass(camera);
    // The one-sided path changed the blend factors behind the cached states.
    if (blended) {
        video->ResetRenderStates();
        if (camera) camera->UpdateAndApply();
    }
}

void RenderStaticShadowVolumes(const ShadowVolumeList& list, C_Camera* camera)
{
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->GetDevice()) return;
    camera = SceneCamera(camera);
    SetVolumeStates(false, camera);
    for (CShadowVolume* volume : list)
        if (volume) volume->Draw();
    EndShadowVolumePass(nullptr == camera ? nullptr : camera);
    // The static pass sets blend factors directly on the device in both stencil modes, so the
    // reset is unconditional here, and the camera is applied again after it.
    video->ResetRenderStates();
    if (camera) camera->UpdateAndApply();
}
