// Shadow volumes: the light direction rule, the silhouette and closedness of extruded volumes, the
// queue's view test, the exact ring reservation, the static registry (recording device), and the
// stencil counts they leave on the OpenGL device (Mesa).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/ShadowVolume.h"
#include "Engine/Scene/ShadowVolumeRing.h"
#include "SkeletonTestSupport.h"

namespace {

using V = vector3<float>;

// The argument is a copy, so the caller's vector keeps its length.
V Unit(V v)
{
    v.Normalize();
    return v;
}

// A closed box mesh of six quads with outward normals.
TRefPtr<C_CollisionMesh> BoxMesh(V lo, V hi)
{
    std::vector<V> corners(8);
    // The bits of k pick the side on each axis: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // therefore (hi.x, lo.y, hi.z).
    for (int k = 0; k < 8; ++k) corners[k] = {k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
    // The order must match the quads below, because face f takes normal f through polygon.value.
    // Quad 0 uses corners 0, 2, 6 and 4, all with bit 0 clear, so it is the low x side and its
    // normal is -x.
    const std::vector<V> normals = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    // Each face's corners in some winding; the volume code orders them about the normal itself.
    const std::uint16_t quads[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    T_CollisionGroup group;
    group.kind = 1;
    for (int f = 0; f < 6; ++f) {
        T_CollisionPolygon polygon;
        polygon.value = static_cast<std::uint16_t>(f);
        polygon.indices.assign(quads[f], quads[f] + 4);
        group.polygons.push_back(polygon);
    }
    return C_CollisionMesh::Create(1, 0, corners, normals, {group});
}

// An n x n grid of quads facing down (y = 0), sharing their corners.
TRefPtr<C_CollisionMesh> DownGrid(int n)
{
    // There are (n + 1) * (n + 1) vertices. Because neighbouring quads use the same indices, an
    // inner edge belongs to two faces and drops out of the silhouette, leaving the 4 * n outer
    // edges.
    std::vector<V> vertices;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) vertices.push_back({float(x), 0.0f, float(z)});
    T_CollisionGroup group;
    group.kind = 1;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            T_CollisionPolygon p;
            // Vertices lie row by row, n + 1 to a row. With n = 40, column 1 of row 2 has index 2
            // * 41 + 1 = 83.
            const auto at = [&](int i, int j) { return static_cast<std::uint16_t>(j * (n + 1) + i); };
            p.indices = {at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1)};
            group.polygons.push_back(p);
        }
    return C_CollisionMesh::Create(1, 0, vertices, {{0, -1, 0}}, {group});
}

// The box as a skin: every corner weighted half to bone 0 and half to bone 1, triangles wound with
// their outward side clockwise (the Direct3D front).
void SkinBox(V lo, V hi, T_SkinVertexPool& pool, std::vector<T_SkinTriangle>& triangles)
{
    TRefPtr<C_CollisionMesh> box = BoxMesh(lo, hi);
    pool.positions = box->GetVertices();
    // One weight set serves all corners, so a skinned corner moves by the average of what the two
    // bones do.
    pool.weightSets = {{{0, 0.5f}, {1, 0.5f}}};
    for (std::uint32_t k = 0; k < 8; ++k) pool.corners.push_back({0, k, 0, 0, 0});
    for (const T_CollisionPolygon& p : box->GetGroups()[0].polygons) {
        // A copy, so turning the winding leaves the mesh as it was.
        std::vector<std::uint16_t> q = p.indices;
        const V& a = pool.positions[q[0]];
        // The first two edges give the winding's normal, and a negative dot product with the
        // stored normal means the corners run the wrong way. For quad 0 the edges point along +y
        // and +y+z, their cross product along +x, but the normal is -x, so 0, 2, 6, 4 becomes 4,
        // 6, 2, 0.
        if (Dot(Cross(pool.positions[q[1]] - a, pool.positions[q[2]] - a), box->GetVectors()[p.value]) < 0.0f)
            std::reverse(q.begin(), q.end());
        // The quad is split along the diagonal from its first to its third corner. The two
        // triangles run along it in opposite directions, so it cancels and never counts as a
        // silhouette edge.
        triangles.push_back({{q[0], q[1], q[2]}});
        triangles.push_back({{q[0], q[2], q[3]}});
    }
}

// Holds the result of one extrusion: a plain triangle list, three vertices to a triangle, and the
// number of silhouette edges.
struct Soup {
    std::vector<V> vertices;
    std::size_t silhouette = 0;
};

Soup Extrude(const C_CollisionMesh& mesh, V d)
{
    std::vector<std::uint32_t> corners;
    std::vector<T_ShadowFace> faces;
    for (const auto& g : mesh.GetGroups())
        for (const auto& p : g.polygons) {
            // The face records where its corners will start, so it has to be added before the
            // corners themselves. The box's faces start at 0, 4, 8 and so on, with four corners
            // each.
            faces.push_back({static_cast<std::uint32_t>(corners.size()), static_cast<std::uint32_t>(p.indices.size()),
                             mesh.GetVectors()[p.value]});
            corners.insert(corners.end(), p.indices.begin(), p.indices.end());
        }
    Soup s;
    // The near end stays on the mesh with a zero offset and the far end moves by d *
    // kShadowExtrusion. The direction has to be of unit length for the sweep to be exactly that
    // long.
    s.silhouette = BuildShadowGeometry(mesh.GetVertices(), corners, faces, d, {0, 0, 0}, d * kShadowExtrusion,
                                       s.vertices);
    return s;
}

// Every directed edge of the triangle list met exactly once by its reverse: a closed, consistently
// wound surface. Also its signed volume (positive for outward faces wound as Direct3D's front).
double ClosedVolume(const std::vector<V>& tri, bool& closed)
{
    // Edges are keyed by exact coordinates with no tolerance, so two triangles share an edge only
    // if their corners were computed to identical floats.
    std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, int> edges;
    double volume = 0.0;
    for (std::size_t t = 0; t + 2 < tri.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const V& a = tri[t + k];
            // The modulo joins the third corner back to the first, so each triangle gives three
            // directed edges.
            const V& b = tri[t + (k + 1) % 3];
            ++edges[{{a.x, a.y, a.z}, {b.x, b.y, b.z}}];
        }
        // Adds the signed volume of the tetrahedron between the triangle and the origin. On a
        // closed surface the parts outside cancel, so the sum does not depend on where the origin
        // lies.
        volume += Dot(tri[t], Cross(tri[t + 1], tri[t + 2])) / 6.0;
    }
    closed = true;
    for (const auto& [edge, count] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        // A count of 2 means two triangles run along the edge in the same direction, and a missing
        // reverse means a hole. An empty list passes as closed with volume 0, so callers also
        // check the volume.
        if (count != 1 || reverse == edges.end() || reverse->second != 1) closed = false;
    }
    return volume;
}

TEST(ShadowLightDirection, IsNeverFlatterThanAQuarterDown)
{
    struct Case {
        V given;
        V stored;
    };
    // The given vector is normalised, its y is limited to at most -0.25, and the result is
    // normalised again. For (2, 1, 2) the length is 3, giving (2/3, 1/3, 2/3), and y becomes
    // -0.25. For (0, -3, 4) y is already -0.6 and stays.
    const Case cases[] = {
        {{0, 1, 0}, {0, -1, 0}},
        {{1, 0, 0}, Unit({1, -0.25f, 0})},
        {{0, -1, 0}, {0, -1, 0}},
        {{0, -3, 4}, {0, -0.6f, 0.8f}},
        {{2, 1, 2}, Unit({2.0f / 3.0f, -0.25f, 2.0f / 3.0f})},  // x and z from the normalised direction
    };
    for (const Case& c : cases) {
        SetShadowLightDirection(c.given);
        const V& d = GetShadowLightDirection();
        EXPECT_NEAR(d.x, c.stored.x, 1e-5f) << c.given.x << "," << c.given.y << "," << c.given.z;
        EXPECT_NEAR(d.y, c.stored.y, 1e-5f);
        EXPECT_NEAR(d.z, c.stored.z, 1e-5f);
    }
    // The direction is process-wide, so it goes back to straight down for later tests.
    SetShadowLightDirection({0, -1, 0});
}

TEST(ShadowGeometry, ABoxExtrudesItsSilhouetteIntoAClosedVolume)
{
    TRefPtr<C_CollisionMesh> box = BoxMesh({-1, 1, -1}, {1, 2, 1});
    ASSERT_TRUE(box);
    struct Case {
        V light;
        std::size_t litFaces, silhouette;
        double volume;  // 0: not checked
    };
    // A face counts as lit here when its normal points along the light: (1, -1, 0) picks the +x
    // and -y faces, and faces at right angles are left out. Two adjoining quads have 8 edges less
    // the shared one counted twice, so 6 remain; three around a corner have 12 less 6, again 6.
    // The volume 4 * 50 is the 2 x 2 face swept 50 units.
    const Case cases[] = {
        {{0, -1, 0}, 1, 4, 4.0 * 50.0},            // the bottom face swept straight down
        {{0, 1, 0}, 1, 4, 4.0 * 50.0},             // the top face swept up
        {Unit({1, -1, 0}), 2, 6, 0.0},             // two faces lit away: a hexagonal silhouette
        {Unit({1, -1, 1}), 3, 6, 0.0},             // three faces from a corner
        {Unit({-1, -2, 0.5f}), 3, 6, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.light.x << "," << c.light.y << "," << c.light.z);
        Soup s = Extrude(*box, c.light);
        EXPECT_EQ(s.silhouette, c.silhouette);
        // Caps: two triangles per quad at each end; sides: two triangles per silhouette edge.
        EXPECT_EQ(s.vertices.size(), c.litFaces * 2 * 2 * 3 + c.silhouette * 6);
        bool closed = false;
        const double volume = ClosedVolume(s.vertices, closed);
        EXPECT_TRUE(closed);
        // A positive sign shows that the faces point outward. It also rejects an empty list, which
        // the closedness check alone would accept.
        EXPECT_GT(volume, 0.0);
        if (c.volume > 0.0) {
            EXPECT_NEAR(volume, c.volume, 1e-3);
        }
    }
}

TEST(ShadowGeometry, FacesWoundEitherWayGiveTheSameVolume)
{
    // The same box with every polygon's corners reversed.
    TRefPtr<C_CollisionMesh> box = BoxMesh({0, 0, 0}, {1, 1, 1});
    std::vector<T_CollisionGroup> groups = box->GetGroups();
    // Only the corner order changes; the normals stay. Equal volumes therefore show that facing
    // comes from the normals and not from the winding.
    for (auto& p : groups[0].polygons) std::reverse(p.indices.begin(), p.indices.end());
    TRefPtr<C_CollisionMesh> reversed = C_CollisionMesh::Create(1, 0, box->GetVertices(), box->GetVectors(), groups);
    const V d = Unit({1, -2, 0.5f});
    bool closedA = false, closedB = false;
    const double a = ClosedVolume(Extrude(*box, d).vertices, closedA);
    const double b = ClosedVolume(Extrude(*reversed, d).vertices, closedB);
    EXPECT_TRUE(closedA && closedB);
    EXPECT_NEAR(a, b, 1e-3);
}

class ShadowVolumeRecordingTest : public videotest::VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        SetShadowLightDirection({0, -1, 0});
        // The value 1 forces the two-sided stencil path and 0 the one-sided one, so draw counts do
        // not depend on the device. TearDown sets -1 to end the override, since the setting
        // outlives the fixture.
        SetShadowVolumeTwoSidedForTesting(1);
    }
    void TearDown() override
    {
        SetShadowVolumeTwoSidedForTesting(-1);
        VideoTest::TearDown();
    }
};

TEST_F(ShadowVolumeRecordingTest, QueueLeavesOutVolumesTheCameraCannotSee)
{
    ASSERT_TRUE(Create());
    const V eye{0, 0, -20}, target{0, 0, 0}, up{0, 1, 0};
    C_Camera camera(&eye, &target, &up, 1.0f, 1.0f, 200.0f);
    camera.Update();
    std::unique_ptr<CDynamicObject> owner = CreateSceneObjectByKind(2);
    ASSERT_TRUE(owner);
    CDynamicShadowVolume volume(BoxMesh({-1, 1, -1}, {1, 2, 1}));
    // The box initialisers below give the larger corner first and the smaller one second, so in
    // {{1, 2, 1}, {-1, 1, -1}} the second triple is min.
    struct Case {
        T_BBox2 box;
        bool queued;
    };
    // The box at height 80 sweeps down only to 30 and stays above the view. The one at 30 sweeps
    // down to -20 and so crosses the camera's axis at y = 0. The box at z = 300 is 320 units from
    // the eye, beyond the 200 the camera reaches.
    const Case cases[] = {
        {{{1, 2, 1}, {-1, 1, -1}}, true},
        {{{1, 2, -100}, {-1, 1, -102}}, false},   // behind the camera
        {{{1, 2, 302}, {-1, 1, 300}}, false},     // beyond the far plane
        {{{1, 82, 1}, {-1, 80, -1}}, false},      // far above, even swept 50 down
        {{{1, 32, 1}, {-1, 30, -1}}, true},       // above the view, its shadow reaches into it
    };
    for (const Case& c : cases) {
        ShadowVolumeList list;
        EXPECT_EQ(volume.Queue(list, owner.get(), &c.box, &camera), c.queued) << c.box.min.y;
        EXPECT_EQ(list.size(), c.queued ? 1u : 0u);
        // With the light straight down, only min.y moves, by the 50 units of the sweep; max.y must
        // stay exactly equal. Both are checked for refused rows too, so the box is worked out even
        // when nothing is queued.
        EXPECT_NEAR(volume.GetVolumeBox().min.y, c.box.min.y - 50.0f, 1e-4f);
        EXPECT_EQ(volume.GetVolumeBox().max.y, c.box.max.y);
    }
    ShadowVolumeList list;
    EXPECT_TRUE(volume.Queue(list, owner.get(), nullptr, &camera));  // no box: always queued
    EXPECT_EQ(volume.GetOwner(), owner.get());
}

TEST_F(ShadowVolumeRecordingTest, ReservationsAreExactAndBoundedByTheRing)
{
    ASSERT_TRUE(Create());
    std::unique_ptr<CDynamicObject> owner = CreateSceneObjectByKind(2);
    struct Case {
        int grid;
        std::uint32_t vertices;  // 0: refused
    };
    // Each quad needs 12 vertices, two triangles in each of two caps, and each of the 4 * n outer
    // edges needs 6. Grid 1 gives 36 and grid 40 gives 19200 + 960 = 20160.
    const Case cases[] = {
        {1, 12 + 4 * 6},
        {40, 40 * 40 * 12 + 160 * 6},  // more than the old fixed reservation of 14336
        {73, 73 * 73 * 12 + 292 * 6},  // 65700: more than the whole ring
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        TRefPtr<C_CollisionMesh> mesh = DownGrid(c.grid);
        ASSERT_TRUE(mesh);
        CDynamicShadowVolume volume(mesh);
        ShadowVolumeList list;
        // Queueing succeeds even for the grid that is too large; the refusal comes only when the
        // list is rendered and the ring is asked for room.
        ASSERT_TRUE(volume.Queue(list, owner.get(), nullptr));
        // Clears the recorded calls, so the counts below cover the render pass alone.
        Forget();
        RenderDynamicShadowVolumes(list);
        const std::uint32_t expected = c.vertices <= kShadowRingVertices ? c.vertices : 0;
        EXPECT_EQ(volume.GetLastVertexCount(), expected);
        const auto draws = Rec()->CallLines("DrawPrimitive");
        // A volume that does not fit is left out whole. Drawing part of it would leave the surface
        // open and the stencil counts wrong.
        ASSERT_EQ(draws.size(), expected ? 1u : 0u);
        if (expected) {
            // The draw call takes triangles, not vertices: 36 / 3 = 12 for grid 1 and 20160 / 3 =
            // 6720 for grid 40.
            EXPECT_NE(draws[0].find("," + std::to_string(expected / 3)), std::string::npos) << draws[0];
        }
    }
}

TEST_F(ShadowVolumeRecordingTest, OneSidedStencilDrawsEachVolumeTwice)
{
    ASSERT_TRUE(Create());
    std::unique_ptr<CDynamicObject> owner = CreateSceneObjectByKind(2);
    CDynamicShadowVolume volume(BoxMesh({-1, 1, -1}, {1, 2, 1}));
    for (int twoSided : {1, 0}) {
        SetShadowVolumeTwoSidedForTesting(twoSided);
        ShadowVolumeList list;
        volume.Queue(list, owner.get(), nullptr);
        Forget();
        RenderDynamicShadowVolumes(list);
        // One-sided stencil has a single set of operations for both windings, so front and back
        // faces need a draw each. The two-sided mode handles both in one.
        EXPECT_EQ(Rec()->CountCalls("DrawPrimitive"), twoSided ? 1u : 2u);
        // The silhouette is counted once for the volume, not once per draw.
        EXPECT_EQ(volume.GetLastSilhouetteEdges(), 4u);
        // The pass ends with the device as the scene expects it.
        DWORD value = 0;
        video->GetDevice()->GetRenderState(D3DRS_STENCILENABLE, &value);
        EXPECT_EQ(value, DWORD(FALSE));
        video->GetDevice()->GetRenderState(D3DRS_TWOSIDEDSTENCILMODE, &value);
        EXPECT_EQ(value, DWORD(FALSE));
        video->GetDevice()->GetRenderState(D3DRS_COLORWRITEENABLE, &value);
        // All four colour channels must be writable again; if the mask stayed at 0, whatever is
        // drawn after the shadows would leave no colour.
        EXPECT_EQ(value, 0xFu);
        video->GetDevice()->GetRenderState(D3DRS_ZWRITEENABLE, &value);
        EXPECT_EQ(value, DWORD(TRUE));
    }
}

TEST_F(ShadowVolumeRecordingTest, StaticVolumesAreRegisteredAndRebuiltAfterRelease)
{
    ASSERT_TRUE(Create());
    std::unique_ptr<CDynamicObject> owner = CreateSceneObjectByKind(2);
    // The registry is process-wide, so the test compares against this starting count instead of
    // assuming zero.
    const std::size_t before = CStaticShadowVolume::GetRegisteredCount();
    {
        CStaticShadowVolume volume(BoxMesh({-1, 1, -1}, {1, 2, 1}));
        EXPECT_EQ(CStaticShadowVolume::GetRegisteredCount(), before + 1);
        // Construction only registers the volume. The device buffers are made by the first Queue,
        // so an unqueued volume costs no device memory.
        EXPECT_FALSE(volume.HasDeviceData());
        ShadowVolumeList list;
        ASSERT_TRUE(volume.Queue(list, owner.get(), nullptr));
        EXPECT_TRUE(volume.HasDeviceData());
        EXPECT_EQ(volume.GetIndexCount(), 36u);  // 2 x 2 cap triangles and 4 x 2 side triangles
        // Six faces with four corners each, counted per face although the box has only eight
        // positions.
        EXPECT_EQ(volume.GetCornerTotal(), 24);
        Forget();
        RenderStaticShadowVolumes(list);
        EXPECT_EQ(Rec()->CountCalls("DrawIndexedPrimitive"), 1u);
        // Drops the buffers of the registered volumes but keeps the volumes registered, so the
        // next Queue can build them again. A Direct3D 9 device cannot be reset while default-pool
        // objects are alive, hence the check for zero.
        CStaticShadowVolume::ReleaseAll();
        EXPECT_FALSE(volume.HasDeviceData());
        EXPECT_EQ(Rec()->LiveObjects(D3DPOOL_DEFAULT), 0u);
        list.clear();
        ASSERT_TRUE(volume.Queue(list, owner.get(), nullptr));
        EXPECT_TRUE(volume.HasDeviceData());
    }
    EXPECT_EQ(CStaticShadowVolume::GetRegisteredCount(), before);
    // This time no ReleaseAll came first, so the destructor itself must have freed the rebuilt
    // buffers.
    EXPECT_EQ(Rec()->LiveObjects(D3DPOOL_DEFAULT), 0u);
}

TEST_F(ShadowVolumeRecordingTest, SkeletonVolumeNumbersEachPositionAndWeightSetPairOnce)
{
    T_SkinVertexPool pool;
    pool.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    pool.weightSets = {{{0, 1.0f}}, {{0, 0.5f}, {1, 0.5f}}};
    // Corners 0-3 use weight set 0, corner 4 repeats position 3 with weight set 1.
    pool.corners = {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 2, 0, 0, 0}, {0, 3, 0, 0, 0}, {1, 3, 0, 0, 0}};
    // The second and third triangles differ only in corner 3 against 4, which share a position but
    // not a weight set. The bones can move them apart, so they need separate shadow vertices.
    const std::vector<T_SkinTriangle> triangles = {{{0, 1, 2}}, {{1, 3, 2}}, {{1, 4, 2}}, {{0, 9, 1}}};
    ASSERT_TRUE(Create());
    CSkeletonShadowVolume volume(pool, triangles, nullptr);
    EXPECT_FALSE(volume.IsValid());  // corner 9 is outside the pool
    // The pairs are positions 0 to 3 with weight set 0 and position 3 with set 1, five in all,
    // although several corners are used by more than one triangle.
    EXPECT_EQ(volume.GetShadowVertexCount(), 5u);
    // The fourth triangle names corner 9 and is dropped whole, which leaves 3 * 3 corners.
    EXPECT_EQ(volume.GetCornerTotal(), 9);
    // The copy takes over the numbered vertices and corners from the source volume; the pool and
    // triangles are not passed again.
    CSkeletonShadowVolume copy(volume, nullptr);
    EXPECT_EQ(copy.GetShadowVertexCount(), 5u);
    EXPECT_EQ(copy.GetCornerTotal(), 9);
    copy.Build();  // no skeleton: draws nothing
    EXPECT_EQ(copy.GetLastVertexCount(), 0u);
}

TEST_F(ShadowVolumeRecordingTest, ACopiedSkeletonQueuesItsOwnVolumeAndCollisionObjectsQueueTheirs)
{
    ASSERT_TRUE(Create());
    std::unique_ptr<CSkeleton> master = skeltest::MakeSkeleton(skeltest::Star(2));
    EXPECT_FALSE(master->SetSkinLevelShadowVolume(0, nullptr));  // no skin level yet
    // Adds the level that the next SetSkinLevelShadowVolume call needs; the same call for index 0
    // was refused just above without one.
    master->AddSkinLevelFrom(*master);
    T_SkinVertexPool pool;
    std::vector<T_SkinTriangle> skin;
    SkinBox({-1, 1, -1}, {1, 2, 1}, pool, skin);
    ASSERT_TRUE(master->SetSkinLevelShadowVolume(0, std::make_shared<CSkeletonShadowVolume>(pool, skin, master.get())));
    CSkeleton copy;
    ASSERT_TRUE(copy.CopySkeleton(*master));
    ASSERT_NE(copy.GetSkinLevel(0)->shadowVolume, nullptr);
    // Sharing one volume would not work, because a volume remembers a single owner and is built
    // from one skeleton's pose.
    EXPECT_NE(copy.GetSkinLevel(0)->shadowVolume, master->GetSkinLevel(0)->shadowVolume);
    EXPECT_EQ(copy.GetSkinLevel(0)->shadowVolume->GetShadowVertexCount(), 8u);
    ShadowVolumeList list;
    EXPECT_TRUE(copy.QueueShadowVolume(list));
    ASSERT_EQ(list.size(), 1u);
    // The list holds plain pointers, so the skeleton that owns the volume must live until the list
    // has been rendered.
    EXPECT_EQ(list[0], copy.GetSkinLevel(0)->shadowVolume.get());
    EXPECT_EQ(list[0]->GetOwner(), &copy);

    CDynamicCollisionObject collision;
    // Without a volume nothing is added, so the list still has one entry, and the collision
    // object's own volume lands at index 1 later.
    EXPECT_FALSE(collision.QueueShadowVolume(list));
    collision.SetShadowVolume(std::make_shared<CStaticShadowVolume>(BoxMesh({0, 0, 0}, {1, 1, 1})));
    EXPECT_TRUE(collision.QueueShadowVolume(list));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->GetOwner(), &collision);
}

// ---- Stencil counts on the OpenGL device ----------------------------------------------------

class ShadowVolumePixelTest : public videotest::GLVideoTest {
protected:
    static constexpr int kSide = 96;
    // The size is set in the constructor because the fixture is built before SetUp runs. A square
    // window matches the camera's aspect ratio of 1.
    ShadowVolumePixelTest() { windowWidth = windowHeight = kSide; }
    // Each case changes both the stencil mode and the light, and an assertion can end the test
    // midway, so they are reset here and not at the end of the body.
    void TearDown() override
    {
        SetShadowVolumeTwoSidedForTesting(-1);
        SetShadowLightDirection({0, -1, 0});
        GLVideoTest::TearDown();
    }
};

TEST_F(ShadowVolumePixelTest, StencilIsSetExactlyWhereTheBoxShadowFallsOnTheGround)
{
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    IDirect3DDevice9* d = video->GetDevice();
    // The camera looks straight down, so its up vector cannot be the y axis, which is parallel to
    // the view; z is used instead.
    const V eye{0, 20, 0}, target{0, 0, 0}, up{0, 0, 1};
    C_Camera camera(&eye, &target, &up, 0.8f, 1.0f, 100.0f);
    std::unique_ptr<CDynamicObject> owner = CreateSceneObjectByKind(2);
    ASSERT_TRUE(owner);
    TRefPtr<C_CollisionMesh> box = BoxMesh({-1, 1, -1}, {1, 2, 1});
    enum Kind { kDynamicTwoSided, kDynamicOneSided, kStaticTwoSided, kStaticOneSided, kSkeleton };
    // The skeleton's bones move the skin by (0, 0, 0) and (2, 0, 0): blended, one unit along x.
    std::unique_ptr<CSkeleton> skeleton = skeltest::MakeSkeleton(skeltest::Star(2));
    T_Matrix44 shift = T_Matrix44::Identity();
    // Translation sits in the fourth row, so this moves bone 1 by 2 along x. Averaged with the
    // unmoved bone 0, the skin shifts by 1.
    shift.m41 = 2.0f;
    skeleton->GetBoneByIndex(0)->SetSkinningMatrix(T_Matrix44::Identity());
    skeleton->GetBoneByIndex(1)->SetSkinningMatrix(shift);
    T_SkinVertexPool pool;
    std::vector<T_SkinTriangle> skin;
    SkinBox({-1, 1, -1}, {1, 2, 1}, pool, skin);
    struct Case {
        V light;
        float x0, x1;  // the shadow on the ground spans x0..x1 and z -1..1
    };
    // The slanted light moves one unit along x for each unit it falls. The bottom at y = 1 lands
    // on 0..2 and the top at y = 2 on 1..3, so together they cover 0..3, while z stays at -1..1.
    const Case lights[] = {
        {{0, -1, 0}, -1.0f, 1.0f},
        {Unit({1, -1, 0}), 0.0f, 3.0f},  // the bottom edge shifts by 1, the top by 2
    };
    for (const Case& c : lights) {
        for (Kind kind : {kDynamicTwoSided, kDynamicOneSided, kStaticTwoSided, kStaticOneSided, kSkeleton}) {
            SCOPED_TRACE(testing::Message() << "light x " << c.light.x << " kind " << kind);
            SetShadowLightDirection(c.light);
            // The skeleton kind matches neither test and so runs through the one-sided path.
            SetShadowVolumeTwoSidedForTesting(kind == kDynamicTwoSided || kind == kStaticTwoSided ? 1 : 0);
            camera.Update();
            camera.Apply();
            ASSERT_EQ(video->BeginScene(), D3D_OK);
            // The stencil has to start at 0 in each case, since the volumes only add to and take
            // from it.
            d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
            // The ground: a white quad at y = 0 that writes depth.
            video->ResetRenderStates();
            d->SetRenderState(D3DRS_LIGHTING, FALSE);
            video->SetWorldMatrix(nullptr, 0, false);
            video->SetCulling(false);
            video->SetColorOp(0, D3DTOP_SELECTARG1);
            video->SetColorArg(0, 0, D3DTA_DIFFUSE);
            const gltest::XyzVertex ground[4] = {
                {-8, 0, -8, 0xFFFFFFFF}, {8, 0, -8, 0xFFFFFFFF}, {-8, 0, 8, 0xFFFFFFFF}, {8, 0, 8, 0xFFFFFFFF}};
            video->SetFVF(gltest::kXyzFvf);
            // The ground must be in the depth buffer before the volume is drawn, because the
            // stencil count depends on which volume faces lie in front of it and which behind.
            ASSERT_EQ(video->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ground, sizeof ground[0]), D3D_OK);
            // The volume.
            ShadowVolumeList list;
            // The list keeps plain pointers, so these two hold the volume alive while it is
            // rendered and its counters are read.
            std::unique_ptr<CDynamicShadowVolume> dynamicVolume;
            std::unique_ptr<CStaticShadowVolume> staticVolume;
            if (kind == kSkeleton) {
                dynamicVolume = std::make_unique<CSkeletonShadowVolume>(pool, skin, skeleton.get());
                ASSERT_TRUE(dynamicVolume->Queue(list, skeleton.get(), nullptr, &camera));
                RenderDynamicShadowVolumes(list, &camera);
                // The same counts as for the box mesh, 4 straight down and 6 slanted, although the
                // skin is made of triangles: the diagonals add no silhouette edges.
                EXPECT_EQ(dynamicVolume->GetLastSilhouetteEdges(), c.light.x == 0.0f ? 4u : 6u);
            } else if (kind == kDynamicTwoSided || kind == kDynamicOneSided) {
                dynamicVolume = std::make_unique<CDynamicShadowVolume>(box);
                ASSERT_TRUE(dynamicVolume->Queue(list, owner.get(), nullptr, &camera));
                RenderDynamicShadowVolumes(list, &camera);
            } else {
                staticVolume = std::make_unique<CStaticShadowVolume>(box);
                ASSERT_TRUE(staticVolume->Queue(list, owner.get(), nullptr, &camera));
                RenderStaticShadowVolumes(list, &camera);
            }
            // Red over every pixel whose stencil count is not zero.
            video->ResetRenderStates();
            // The covering quad must be judged by the stencil alone; with the depth test on, the
            // ground could hide parts of it.
            video->SetZEnable(false);
            video->SetStencilEnable(true);
            d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL);
            d->SetRenderState(D3DRS_STENCILREF, 0);
            // Reading must not change the counts, so a pixel that passes keeps its stencil value.
            d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
            d->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
            video->SetCulling(false);
            video->SetColorOp(0, D3DTOP_SELECTARG1);
            video->SetColorArg(0, 0, D3DTA_DIFFUSE);
            gltest::RhwVertex cover[4];
            gltest::RhwQuad(cover, 0, 0, kSide, kSide, 0.5f, 0xFFFF0000);
            video->SetFVF(gltest::kRhwFvf);
            ASSERT_EQ(video->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, cover, sizeof cover[0]), D3D_OK);
            video->SetStencilEnable(false);
            video->SetZEnable(true);
            ASSERT_EQ(video->EndScene(), D3D_OK);
            UINT w = 0, h = 0;
            std::vector<DWORD> pixels = ReadBack(w, h);
            ASSERT_EQ(w, UINT(kSide));
            // The shadow's corners on the screen.
            int ax = 0, ay = 0, bx = 0, by = 0;
            // The blended bones move the skin by (0 + 2) / 2 = 1 along x, and its shadow moves
            // with it.
            const float dx = kind == kSkeleton ? 1.0f : 0.0f;
            const V p0{c.x0 + dx, 0, -1}, p1{c.x1 + dx, 0, 1};
            camera.ProjectToPixels(&p0, &ax, &ay);
            camera.ProjectToPixels(&p1, &bx, &by);
            // The two projected points are opposite corners of the shadow, but which one lies
            // further left or higher depends on the camera's orientation, so they are sorted here.
            const int left = std::min(ax, bx), right = std::max(ax, bx), top = std::min(ay, by),
                      bottom = std::max(ay, by);
            // The inside test gives up pixels at both borders, so a tiny shadow would leave
            // nothing to check. With a width of 7, four columns remain.
            ASSERT_GT(right - left, 6);
            ASSERT_GT(bottom - top, 6);
            int wrongInside = 0, wrongOutside = 0, shadowed = 0;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    // The mask drops alpha. Lit ground is white and the cleared background black,
                    // so pure red can only come from the covering quad.
                    const bool red = (pixels[std::size_t(y) * kSide + x] & 0xFFFFFF) == 0xFF0000;
                    shadowed += red;
                    // Pixels within one of a border count neither as inside nor as outside,
                    // because rounding in the projection and the rasteriser may decide them either
                    // way. With left at 30, column 28 is outside, 29 to 31 are ignored and 32 is
                    // inside.
                    const bool inside = x > left + 1 && x < right - 1 && y > top + 1 && y < bottom - 1;
                    const bool outside = x < left - 1 || x > right + 1 || y < top - 1 || y > bottom + 1;
                    if (inside && !red) ++wrongInside;
                    if (outside && red) ++wrongOutside;
                }
            EXPECT_EQ(wrongInside, 0);
            EXPECT_EQ(wrongOutside, 0);
            EXPECT_GT(shadowed, 0);
        }
    }
}

}  // namespace
