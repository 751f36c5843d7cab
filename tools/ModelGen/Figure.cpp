/*
 * Turns a recipe into engine objects: a skinned skeleton, the animation clips that move it and a
 * canopy that changes shape frame by frame. BuildFigure and BuildClip each flatten the recipe's
 * nodes into the same depth-first bone list, and that shared order is what matches a clip's tracks
 * to a skeleton's bones. A clip is posed a whole frame at a time, by bone name, and then turned
 * round into one track per bone. BuildMorph needs no bones: it works out the canopy's surface anew
 * for each frame and stores each as a named child mesh. The builders keep no state between calls,
 * so they may run in any order.
 */
#include "tools/ModelGen/Figure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numbers>
#include <vector>

#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/MorphObject.h"
#include "Engine/Scene/Skeleton.h"
#include "tools/ModelGen/Shapes.h"
#include "tools/ModelGen/SoldierMotion.h"

namespace modelgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Vec3 Add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Scale(const Vec3& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Vectors of length 1e-8 or less have no usable direction, so the fallback is returned as it
// stands; callers pass one that is already of unit length.
Vec3 Normalize(const Vec3& a, const Vec3& fallback) {
    const float l = Length(a);
    return l > 1e-8f ? Scale(a, 1.0f / l) : fallback;
}
// The matrix is held as three rows, so each result component is one row times the column vector v.
Vec3 Rotate(const std::array<Vec3, 3>& m, const Vec3& v) { return {Dot(m[0], v), Dot(m[1], v), Dot(m[2], v)}; }
// Eases in and out between 0 and 1. The clamp lets callers pass a time before or after their own
// stretch: Fall gives (t - 0.3) / 0.6, which is negative at first and must hold at 0. At 0.25 the
// result is 0.0625 * 2.5 = 0.156.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The bones of a recipe in the skeleton's depth-first order.
struct BoneTree {
    // The lists run in parallel: entry i of each belongs to bone i, so they must grow together.
    std::vector<std::size_t> node;  // recipe node by bone index
    std::vector<int> parent;        // -1 for the root
    std::vector<std::vector<int>> children;
    // Sum of the offsets from the root down; no turns enter it because bones rest unrotated.
    std::vector<Vec3> world;  // the joint at rest
    std::vector<std::string> names;
};

// Adds node n and then, recursively, the nodes that name it as their parent. A parent is entered
// before its children, so its world place is ready when they add their own offset. Names must be
// unique and the parent links free of loops, as children are found by name alone.
void Visit(const Recipe& recipe, std::size_t n, int parent, BoneTree* tree) {
    // Taken before the pushes below, so it is the place this bone is about to fill. Indices are
    // used throughout rather than references, since the recursion makes the lists grow.
    const int index = static_cast<int>(tree->node.size());
    tree->node.push_back(n);
    tree->parent.push_back(parent);
    tree->children.emplace_back();
    tree->names.push_back(BoneName(recipe.nodes[n].name));
    tree->world.push_back(parent < 0 ? recipe.nodes[n].at
                                     : Add(tree->world[static_cast<std::size_t>(parent)], recipe.nodes[n].at));
    if (parent >= 0) tree->children[static_cast<std::size_t>(parent)].push_back(index);
    for (std::size_t c = 0; c < recipe.nodes.size(); ++c)
        if (recipe.nodes[c].parent == recipe.nodes[n].name) Visit(recipe, c, index, tree);
}

// Node 0 is taken as the root, so a recipe needs at least one node and must list the root first. A
// node that is not linked to it by parent names gets no bone.
BoneTree MakeTree(const Recipe& recipe) {
    BoneTree tree;
    Visit(recipe, 0, -1, &tree);
    return tree;
}

// Writes one bone and then its children, following the tree's order. The rest offset is relative
// to the parent, while the bind transform uses the place in the whole figure.
void FillBone(CBone& bone, const Recipe& recipe, const BoneTree& tree, int index) {
    const auto i = static_cast<std::size_t>(index);
    bone.SetName(tree.names[i].c_str());
    T_AffineParts rest;
    const Vec3& at = recipe.nodes[tree.node[i]].at;
    rest.t = {at[0], at[1], at[2]};
    // Bones rest unrotated, so the bind transform is the joint's place alone.
    const float bind[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, tree.world[i][0], tree.world[i][1], tree.world[i][2]};
    bone.SetData(rest, rest, bind);
    // The child slots must be set up before GetChild asks for them below.
    bone.SetChildCount(static_cast<int>(tree.children[i].size()));
    for (std::size_t c = 0; c < tree.children[i].size(); ++c)
        FillBone(*bone.GetChild(static_cast<int>(c)), recipe, tree, tree.children[i][c]);
}

// How far from a joint the skin of both bones is blended.
float BlendRadius(const Recipe& recipe, const BoneTree& tree, int bone) {
    // The node's offset is the distance to the parent's joint, so short bones blend over a smaller
    // stretch. An offset of 0.2 gives a radius of 0.1; 0.05 is raised to 0.04 and 0.4 is cut to
    // 0.15.
    const float length = Length(recipe.nodes[tree.node[static_cast<std::size_t>(bone)]].at);
    return std::clamp(0.5f * length, 0.04f, 0.15f);
}

bool Rigid(const Recipe& recipe, const BoneTree& tree, int bone) {
    return recipe.nodes[tree.node[static_cast<std::size_t>(bone)]].rigid;
}

// The weights of a skin vertex of the bone at p: its own bone, blended near a joint with the bone
// on the other side so that bends stay smooth; at most four, adding up to one.
std::vector<T_SkinWeight> Weights(const Recipe& recipe, const BoneTree& tree, int bone, const Vec3& p) {
    std::vector<T_SkinWeight> others;
    const auto b = static_cast<std::size_t>(bone);
    // A rigid bone keeps its skin wholly to itself; the test inside blend stops its neighbours
    // from borrowing it as well.
    if (!Rigid(recipe, tree, bone)) {
        // The other bone gets half the weight right at the joint, falling evenly to nothing at
        // radius r: with r = 0.1, a vertex 0.05 away gives it 0.25. Both sides of a joint use the
        // same radius and reach one half there, so the skin meets without a step.
        auto blend = [&](int other, int joint) {
            // The root's parent is -1, so this test must come before other is used as an index.
            if (other <= 0 || Rigid(recipe, tree, other)) return;  // the root carries no skin
            const float r = BlendRadius(recipe, tree, joint);
            const float d = Length(Sub(p, tree.world[static_cast<std::size_t>(joint)]));
            if (d < r) others.push_back({other, 0.5f * (1.0f - d / r)});
        };
        // A bone's own joint is where it meets its parent, and a child's joint is where it meets
        // that child, hence the different second arguments.
        blend(tree.parent[b], bone);
        for (int child : tree.children[b]) blend(child, child);
    }
    // A stable sort keeps equal weights in the order parent first, then children, so the same
    // recipe gives the same choice when the list is cut.
    std::stable_sort(others.begin(), others.end(),
                     [](const T_SkinWeight& x, const T_SkinWeight& y) { return x.weight > y.weight; });
    // Three neighbours plus the bone itself make the limit of four.
    if (others.size() > 3) others.resize(3);
    // The neighbours together may take at most 0.75. Two at 0.5 add up to 1.0, so each is scaled
    // to 0.375 and the bone itself keeps 0.25.
    float total = 0.0f;
    for (const T_SkinWeight& w : others) total += w.weight;
    // More than one blended joint at once would leave the own bone too little.
    const float scale = total > 0.75f ? 0.75f / total : 1.0f;
    // The bone's own entry comes first and is filled in last with whatever the neighbours leave,
    // which makes the sum one without a separate normalising step.
    std::vector<T_SkinWeight> weights{{bone, 0.0f}};
    float rest = 1.0f;
    for (T_SkinWeight w : others) {
        w.weight *= scale;
        rest -= w.weight;
        weights.push_back(w);
    }
    weights[0].weight = rest;
    return weights;
}

}  // namespace

// Reads a unit quaternion from the rotation matrix and then negates its vector part, so the result
// turns the opposite way to the matrix. For rows (0, -1, 0), (1, 0, 0), (0, 0, 1) the trace is 1,
// w and z come out as 0.707, and z is returned as -0.707.
_TQUATERNION EngineRotation(const Vec3& degrees) {
    const auto m = EulerMatrix(degrees);
    _TQUATERNION q;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // Each branch divides by s, four times the component it takes from the diagonal. A positive
    // trace means w is above one half, so the division is well away from zero.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m[2][1] - m[1][2]) / s;
        q.y = (m[0][2] - m[2][0]) / s;
        q.z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        // With a trace of zero or less, w may be near zero, so the largest diagonal element picks
        // x, y or z as the divisor instead.
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        q.w = (m[2][1] - m[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        q.w = (m[0][2] - m[2][0]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    } else {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        q.w = (m[1][0] - m[0][1]) / s;
        q.x = (m[0][2] + m[2][0]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
    // Adding zero turns -0 into +0, which the reader keeps as it is.
    q.x = -q.x + 0.0f, q.y = -q.y + 0.0f, q.z = -q.z + 0.0f;
    return q;
}

namespace {

// Keys are compared by bit pattern, so only identical floats are merged: +0 and -0 stay apart, and
// the map's ordering holds whatever the value.
std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The skin's tables without repeats: each value's index, added at the end when new. A position
// is its own per bone, as its weights depend on the bone whose shape it belongs to.
struct SkinPools {
    // The first element is the bone and the others are the bits of the coordinates.
    std::map<std::array<std::uint32_t, 4>, std::uint32_t> positions;
    std::map<std::array<std::uint32_t, 3>, std::uint32_t> normals, tangents;
    std::map<std::array<std::uint32_t, 2>, std::uint32_t> texCoords;
    std::map<std::array<std::uint32_t, 5>, std::uint32_t> corners;

    // Offers the table's present size as the index; if the key is already known, emplace keeps the
    // old index and nothing is appended. The first value gets 0, a repeat gets 0 again and the
    // next new one gets 1. This holds only while the table grows through here alone, so a
    // SkinPools serves a single skin.
    template <typename Key, typename Table, typename Value>
    static std::uint32_t Find(std::map<Key, std::uint32_t>& seen, const Key& key, Table& table, const Value& value) {
        const auto [it, added] = seen.emplace(key, static_cast<std::uint32_t>(table.size()));
        if (added) table.push_back(value);
        return it->second;
    }
    std::uint32_t Position(T_SkinSource& skin, std::uint32_t bone, const Vec3& p) {
        return Find(positions, {bone, Bits(p[0]), Bits(p[1]), Bits(p[2])}, skin.pool.positions,
                    vector3<float>{p[0], p[1], p[2]});
    }
    std::uint32_t Normal(T_SkinSource& skin, const vector3<float>& n) {
        return Find(normals, {Bits(n.x), Bits(n.y), Bits(n.z)}, skin.pool.normals, n);
    }
    std::uint32_t Tangent(T_SkinSource& skin, const vector3<float>& t) {
        return Find(tangents, {Bits(t.x), Bits(t.y), Bits(t.z)}, skin.pool.tangents, t);
    }
    std::uint32_t TexCoord(T_SkinSource& skin, float u, float v) {
        return Find(texCoords, {Bits(u), Bits(v)}, skin.pool.texCoords, decltype(skin.pool.texCoords)::value_type{u, v});
    }
    // Compares indices rather than values, which works because the other pools have already given
    // equal values equal indices.
    std::uint32_t Corner(T_SkinSource& skin, const T_SkinCorner& c) {
        return Find(corners, {c.weightSet, c.position, c.normal, c.tangent, c.texCoord}, skin.pool.corners, c);
    }
};

}  // namespace

// Returns null and fills in error on failure; error is left untouched on success.
std::unique_ptr<CSkeleton> BuildFigure(const Recipe& recipe, std::string* error) {
    const BoneTree tree = MakeTree(recipe);
    auto skeleton = std::make_unique<CSkeleton>();
    skeleton->SetName(recipe.skeleton.c_str());
    auto root = std::make_unique<CBone>();
    FillBone(*root, recipe, tree, 0);
    if (!skeleton->SetBones(std::move(root))) {
        *error = recipe.source + ": the skeleton has too many bones";
        return nullptr;
    }

    // One skin record per material, in order of first use.
    auto skin = std::make_shared<T_SkinSource>();
    SkinPools pooled;
    std::vector<std::string> materials;
    // b is the bone's index in the skeleton, so the bone numbers stored in the weights agree with
    // the tree FillBone has written.
    for (std::size_t b = 0; b < tree.node.size(); ++b) {
        for (const Primitive& shape : recipe.nodes[tree.node[b]].primitives) {
            // materials and the skin's records grow in step, so a name's place in one is its
            // record's place in the other.
            auto it = std::find(materials.begin(), materials.end(), shape.material);
            if (it == materials.end()) {
                materials.push_back(shape.material);
                T_SkinRecord record;
                // A shape's material must be among the recipe's materials, as the entry found is
                // used directly.
                const auto m = std::find_if(recipe.materials.begin(), recipe.materials.end(),
                                            [&](const Material& x) { return x.name == shape.material; });
                record.material.entries.push_back({1, m->texture, "", 255});
                record.material.flagWord = m->alpha ? 1 : 0;
                skin->records.push_back(std::move(record));
                // The push may have moved the list, so the iterator is set afresh to the new last
                // element.
                it = materials.end() - 1;
            }
            // This reference is taken only after a possible push to records, which would have made
            // an earlier one invalid.
            T_SkinRecord& record = skin->records[static_cast<std::size_t>(it - materials.begin())];
            Geometry geometry;
            AddShape(shape, &geometry);
            // Equal values are stored once and a corner names them: the corners of a box share
            // its eight positions, its faces their normals.
            std::vector<std::uint32_t> cornerOf;
            for (const Vertex& v : geometry.vertices) {
                // Shapes are given relative to their bone's joint. With unrotated rest bones,
                // adding the joint's place is enough to bring them into the figure's space.
                const Vec3 p = Add(v.position, tree.world[b]);
                T_SkinCorner corner;
                corner.position = pooled.Position(*skin, static_cast<std::uint32_t>(b), p);
                // Positions and weight sets are kept equal in number. With 8 of each, a new
                // position is given index 8, which equals the weight set count, so its weights are
                // added; a repeat returns a lower index and reuses the set it has.
                if (corner.position == skin->pool.weightSets.size())
                    skin->pool.weightSets.push_back(Weights(recipe, tree, static_cast<int>(b), p));
                corner.weightSet = corner.position;
                corner.normal = pooled.Normal(*skin, {v.normal[0], v.normal[1], v.normal[2]});
                corner.tangent = pooled.Tangent(*skin, {v.tangent[0], v.tangent[1], v.tangent[2]});
                corner.texCoord = pooled.TexCoord(*skin, v.u, v.v);
                // Maps the shape's own vertex numbers to pooled corners, so that its triangles can
                // be translated below.
                cornerOf.push_back(pooled.Corner(*skin, corner));
            }
            // Writing the test as i + 2 avoids unsigned underflow on an empty list.
            for (std::size_t i = 0; i + 2 < geometry.indices.size(); i += 3)
                record.triangles.push_back({{cornerOf[geometry.indices[i]], cornerOf[geometry.indices[i + 1]],
                                             cornerOf[geometry.indices[i + 2]]}});
        }
    }
    // A recipe with no shapes yields a bare skeleton, which is not an error.
    if (!skin->records.empty() && !skeleton->SetSkin(std::move(skin))) {
        *error = recipe.source + ": the skin does not fit the skeleton";
        return nullptr;
    }
    return skeleton;
}

namespace {

// The figure faces +z with y up and its left side at -x; a positive turn about x swings a limb
// hanging down backwards.
void Idle(Pose& pose, float phase, float a) {
    // Each swaying part uses this one sine, so the body moves as one. The constant parts stay at
    // amplitude 0: the upper arms 4 degrees out from the body and the forearms bent 12 degrees
    // forwards.
    const float breath = std::sin(phase);
    pose["Bip01"].move = {0.012f * a * std::sin(phase), 0.004f * a * breath, 0};
    pose["Bip01 Spine"].euler = {0, 0, 1.0f * a * std::sin(phase)};
    pose["Bip01 Spine1"].euler = {-1.5f * a * breath, 0, 0};
    pose["Bip01 Spine2"].euler = {-1.0f * a * breath, 0, 0};
    pose["Bip01 Neck"].euler = {1.0f * a * breath, 0, 0};
    pose["Bip01 Head"].euler = {0, 4.0f * a * std::sin(phase), 0};
    for (const char* side : {"L", "R"}) {
        // Turns about z are mirrored so that both arms move outwards together.
        const float s = side[0] == 'L' ? -1.0f : 1.0f;
        // Bones are addressed by name. A name the recipe lacks merely leaves a pose entry that no
        // track reads.
        const std::string b = std::string("Bip01 ") + side + " ";
        pose[b + "Clavicle"].euler = {0, 0, s * 1.5f * a * breath};
        pose[b + "UpperArm"].euler = {2.0f * a * breath, 0, s * 4.0f};
        pose[b + "Forearm"].euler = {-12.0f - 2.0f * a * breath, 0, 0};
    }
}

void Walk(Pose& pose, float phase, float a) {
    // With amplitude 1, at phase 0 the left leg passes under the body with its calf bent 55
    // degrees and the body is at its highest. A quarter cycle later that thigh is 30 degrees
    // forwards, its calf is at 5, its foot at 20 and the body is at its lowest.
    const float s = std::sin(phase), c = std::cos(phase);
    // The body is highest when a leg passes under it, twice a cycle.
    pose["Bip01"].move = {0, 0.03f * a * std::cos(2.0f * phase), 0};
    pose["Bip01 Pelvis"].euler = {0, -6.0f * a * s, 0};
    // The two spine turns of 3 degrees add up to the pelvis's 6 in the opposite sense.
    pose["Bip01 Spine"].euler = {4.0f, 3.0f * a * s, 0};
    pose["Bip01 Spine1"].euler = {0, 3.0f * a * s, 0};
    pose["Bip01 Head"].euler = {0, -5.0f * a * s, 0};
    for (const char* side : {"L", "R"}) {
        const float sign = side[0] == 'L' ? 1.0f : -1.0f;  // the right leg half a cycle later
        const float swing = sign * s;                        // > 0: this leg in front
        const float recover = sign * c;                      // > 0: this leg swinging forwards
        const std::string b = std::string("Bip01 ") + side + " ";
        const float thigh = -30.0f * a * swing;
        // The knee bends beyond 5 degrees only while the leg swings forwards, to clear the ground;
        // squaring makes the bend start and end gently.
        const float calf = 5.0f + 50.0f * a * std::max(0.0f, recover) * std::max(0.0f, recover);
        pose[b + "Thigh"].euler = {thigh, 0, 0};
        pose[b + "Calf"].euler = {calf, 0, 0};
        // The foot stays near level: it undoes most of the leg's turn.
        pose[b + "Foot"].euler = {-0.8f * (thigh + calf), 0, 0};
        // Arms swing against the legs of their side.
        pose[b + "UpperArm"].euler = {22.0f * a * swing, 0, (side[0] == 'L' ? -1.0f : 1.0f) * 5.0f};
        // A negative swing means this arm is in front, and the forearm then bends up to 12 degrees
        // more.
        pose[b + "Forearm"].euler = {-15.0f - 12.0f * a * std::max(0.0f, -swing), 0, 0};
    }
}

void Fall(Pose& pose, float t, float a) {
    // Knees buckle first, then the body tips forwards onto the ground.
    const float buckle = Smooth(t / 0.4f);
    // The stages overlap: the buckle runs from 0 to 0.4 of the clip, the tip from 0.3 to 0.9 and
    // the flop from 0.55 to the end. At t = 0.5 the buckle is complete, the tip is about 0.26 and
    // the flop has not begun.
    const float tip = Smooth((t - 0.3f) / 0.6f);
    const float flop = Smooth((t - 0.55f) / 0.45f);
    // The body sinks 0.35 in the buckle and another 0.43 in the tip, 0.78 in all.
    pose["Bip01"].move = {0, Lerp(0.0f, -0.35f, buckle) + Lerp(0.0f, -0.43f, tip), 0.25f * tip};
    // Amplitude acts on this turn alone and is capped at 1, so a larger value cannot tip the body
    // past 84 degrees.
    pose["Bip01"].euler = {84.0f * std::min(1.0f, a) * tip, 0, 6.0f * tip};
    pose["Bip01 Spine"].euler = {15.0f * buckle * (1.0f - tip), 0, 0};
    pose["Bip01 Neck"].euler = {-20.0f * tip, 0, 0};
    pose["Bip01 Head"].euler = {-10.0f * tip, 45.0f * flop, 0};
    for (const char* side : {"L", "R"}) {
        const float sign = side[0] == 'L' ? -1.0f : 1.0f;
        const std::string b = std::string("Bip01 ") + side + " ";
        // The factor 1 - tip takes the crouch away again as the body goes down, leaving the thighs
        // at -5 degrees and the calves at 10.
        pose[b + "Thigh"].euler = {-55.0f * buckle * (1.0f - tip) - 5.0f * tip, 0, sign * 6.0f * flop};
        pose[b + "Calf"].euler = {95.0f * buckle * (1.0f - tip) + 10.0f * tip, 0, 0};
        pose[b + "Foot"].euler = {-30.0f * buckle * (1.0f - tip) + 40.0f * tip, 0, 0};
        pose[b + "UpperArm"].euler = {-50.0f * buckle - 70.0f * tip, 0, sign * (10.0f + 35.0f * flop)};
        pose[b + "Forearm"].euler = {-30.0f * buckle * (1.0f - flop), 0, 0};
        pose[b + "Hand"].euler = {0, 0, sign * 20.0f * flop};
    }
}

// A chain of flag bones under the pole: each turns about the pole's axis, the wave running out
// along the cloth; the cloth droops less the stronger the wind.
void Wave(Pose& pose, const BoneTree& tree, float phase, float a) {
    // Counts flag bones only, so the wave does not depend on where the cloth sits in the skeleton.
    int k = 0;
    for (std::size_t b = 0; b < tree.names.size(); ++b) {
        if (tree.parent[b] < 0 || tree.names[b].find("Flag") == std::string::npos) continue;
        const float lag = 0.9f * static_cast<float>(k);
        const float grow = 0.4f + 0.15f * static_cast<float>(k);
        ++k;
        // The droop is divided by the amplitude, but by no less than 0.5, so still air gives a
        // finite -5 * grow degrees while an amplitude of 2 gives -1.25 * grow.
        pose[tree.names[b]].euler = {4.0f * a * std::sin(phase - lag + 0.7f), 14.0f * a * grow * std::sin(phase - lag),
                                     -2.5f * grow / std::max(a, 0.5f)};
    }
}

}  // namespace

// Gives a key for each bone in each frame. The tracks follow MakeTree's order, so a clip fits a
// skeleton built from the same recipe nodes.
std::unique_ptr<CAnimation> BuildClip(const Recipe& recipe, const Clip& clip) {
    const BoneTree tree = MakeTree(recipe);
    auto animation = std::make_unique<CAnimation>();
    animation->SetVersion(CAnimation::kMaxVersion);
    animation->SetFrameCount(clip.frames);
    // The poses are worked out first because a motion sets many bones at once, while a track needs
    // one bone through the whole clip.
    std::vector<Pose> frames(static_cast<std::size_t>(clip.frames));
    for (int f = 0; f < clip.frames; ++f) {
        // Looping clips end a frame short of where they began; the fall ends on the ground.
        const float phase = 2.0f * kPi * static_cast<float>(clip.cycles) * static_cast<float>(f) /
                            static_cast<float>(clip.frames);
        // Reaches exactly 1 on the last frame, so a fall needs at least two frames.
        const float t = static_cast<float>(f) / static_cast<float>(clip.frames - 1);
        Pose& pose = frames[static_cast<std::size_t>(f)];
        if (clip.kind == "idle") Idle(pose, phase, clip.amplitude);
        if (clip.kind == "walk") Walk(pose, phase, clip.amplitude);
        if (clip.kind == "fall") Fall(pose, t, clip.amplitude);
        if (clip.kind == "wave") Wave(pose, tree, phase, clip.amplitude);
        // Runs after the motions above, for whatever kind the clip is, and so receives the pose
        // they have filled in.
        SoldierPose(clip, f, &pose);
    }
    for (std::size_t b = 0; b < tree.node.size(); ++b) {
        AnimationTrack track;
        track.flags = ANIMCHANNEL_ROTATION | ANIMCHANNEL_POSITION;
        const Vec3& at = recipe.nodes[tree.node[b]].at;
        track.restPosition = {at[0], at[1], at[2]};
        for (int f = 0; f < clip.frames; ++f) {
            const Pose& pose = frames[static_cast<std::size_t>(f)];
            const auto it = pose.find(tree.names[b]);
            // A bone that no motion touched still gets its keys, from a default pose.
            const BonePose bone = it == pose.end() ? BonePose{} : it->second;
            const _TQUATERNION q = EngineRotation(bone.euler);
            // The move is an offset from the rest place, not a place of its own.
            const Vec3 p = Add(at, bone.move);
            const vector3<float> position{p[0], p[1], p[2]};
            track.AddKey(static_cast<std::uint16_t>(f), &q, &position);
        }
        animation->BoneTracks().push_back(std::move(track));
    }
    return animation;
}

namespace {

struct MorphVertex {
    Vec3 p, n;
    float u, v;
    Vec3 t, b;
};

// The canopy's surface at one moment: open (0 a closed bundle, 1 a full dome), tilt about z and x
// (degrees, about the hook at the origin) and sink (fallen height as a fraction).
struct CanopyShape {
    // May go a little above 1 while the canopy opens.
    float open = 1.0f;
    float tiltZ = 0.0f;
    float tiltX = 0.0f;
    // Taken off after the tilt, so it flattens the canopy towards the level of the hook.
    float sink = 0.0f;
    float flutter = 0.0f;  // rim ripple
};

// Outer surface then inner surface (same places, normals turned in), rings from the vent to the
// rim, sides + 1 columns so that the texture closes.
std::vector<MorphVertex> CanopyVertices(const Morph& m, const CanopyShape& s) {
    // The extra column repeats the first one's places with a texture coordinate of 1 instead of 0.
    const int cols = m.sides + 1, rows = m.rings + 1;
    std::vector<Vec3> points;
    // Lerp does not clamp, so an overshoot of open to 1.08 widens the dome to 1.068 and shortens
    // it to 0.928.
    const float spread = Lerp(0.15f, 1.0f, s.open);
    const float reach = Lerp(1.9f, 1.0f, s.open);  // a closed canopy streams out long
    const auto tilt = EulerMatrix({s.tiltX, 0, s.tiltZ});
    for (int r = 0; r < rows; ++r) {
        // Runs from 8 degrees at the vent to 75 at the rim; starting above 0 leaves the hole in
        // the top.
        const float alpha = (8.0f + 67.0f * static_cast<float>(r) / static_cast<float>(m.rings)) * kPi / 180.0f;
        for (int c = 0; c < cols; ++c) {
            // The remainder gives the last column exactly the first one's angle, so no rounding
            // gap opens along the seam.
            const float beta = 2.0f * kPi * static_cast<float>(c % m.sides) / static_cast<float>(m.sides);
            // Grows from nothing at the vent to its full size at the rim, with four waves round
            // the ring.
            const float ripple =
                1.0f + s.flutter * (static_cast<float>(r) / static_cast<float>(m.rings)) * std::sin(beta * 4.0f);
            const float radial = m.radius * std::sin(alpha) * spread * ripple;
            const float up = m.height * (std::cos(alpha) - 1.0f) * reach;
            Vec3 p{radial * std::cos(beta), up, radial * std::sin(beta)};
            // The offset is added before the tilt, so the canopy swings about the origin and not
            // about its own centre.
            p = Add(p, m.at);
            p = Rotate(tilt, p);
            p[1] *= 1.0f - s.sink;
            points.push_back(p);
        }
    }
    auto at = [&](int r, int c) { return points[static_cast<std::size_t>(r * cols + c)]; };
    std::vector<MorphVertex> outer;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The first and last columns coincide, so neighbours are taken from beyond the twin.
            // With 16 sides, columns 0 and 16 both use 15 and 1, which gives the seam matching
            // directions.
            const int cn = c == m.sides ? 1 : c + 1, cp = c == 0 ? m.sides - 1 : c - 1;
            // The vent and rim have a neighbour on one side only, so they use themselves for the
            // other.
            const int rn = std::min(r + 1, m.rings), rp = std::max(r - 1, 0);
            const Vec3 along = Sub(at(r, cn), at(r, cp));
            const Vec3 down = Sub(at(rn, c), at(rp, c));
            const Vec3 t = Normalize(along, {1, 0, 0});
            // Outwards: the ring runs counter-clockwise seen from above, the rows run down.
            const Vec3 n = Normalize(Cross(down, along), {0, 1, 0});
            // The part of t along n is removed, as the ring direction need not be at right angles
            // to the normal.
            const Vec3 tangent = Normalize(Sub(t, Scale(n, Dot(n, t))), {1, 0, 0});
            MorphVertex v{at(r, c), n, static_cast<float>(c) / static_cast<float>(m.sides),
                          static_cast<float>(r) / static_cast<float>(m.rings), tangent, Cross(n, tangent)};
            outer.push_back(v);
        }
    }
    // The second half repeats the first in the same order, which CanopyIndices relies on to reach
    // it by a fixed offset. The binormal is rebuilt from the reversed normal.
    std::vector<MorphVertex> all = outer;
    for (MorphVertex v : outer) {
        v.n = Scale(v.n, -1.0f);
        v.b = Cross(v.n, v.t);
        all.push_back(v);
    }
    return all;
}

// Depends on sides and rings alone, so one list serves each frame. With 16 sides and 6 rings a
// half has 17 * 7 = 119 vertices and the whole has 384 triangles. The vertices of both halves
// together must be countable in 16 bits.
std::vector<std::uint16_t> CanopyIndices(const Morph& m) {
    const int cols = m.sides + 1;
    const int half = cols * (m.rings + 1);
    std::vector<std::uint16_t> indices;
    for (int side = 0; side < 2; ++side) {
        const int base = side * half;
        for (int r = 0; r < m.rings; ++r) {
            for (int c = 0; c < m.sides; ++c) {
                // a and b are neighbours on one ring, with d and e directly below them on the
                // next.
                const auto a = static_cast<std::uint16_t>(base + r * cols + c);
                const auto b = static_cast<std::uint16_t>(a + 1);
                const auto d = static_cast<std::uint16_t>(a + cols);
                const auto e = static_cast<std::uint16_t>(d + 1);
                // The second half is wound the other way round, in keeping with its reversed
                // normals.
                if (side == 0) {
                    indices.insert(indices.end(), {a, d, b, b, d, e});
                } else {
                    indices.insert(indices.end(), {a, b, d, b, e, d});
                }
            }
        }
    }
    return indices;
}

// t is the progress through one part. Opening ends at full width, untilted, with a flutter of
// 0.03, which is exactly where the collapse starts, so one can follow the other without a jump.
CanopyShape CycleShape(const std::string& kind, float t) {
    CanopyShape s;
    const float wave = std::sin(2.0f * kPi * t);
    if (kind == "open") {
        // Opens from a bundle to the full dome, overshooting a little before it settles.
        const float o = Smooth(t / 0.8f);
        // The bump covers the second half only and is zero at both its ends: at t = 0.8 open is
        // about 1.076 and at t = 1 it is back to 1.
        s.open = o + 0.08f * std::sin(kPi * std::clamp((t - 0.5f) / 0.5f, 0.0f, 1.0f));
        s.flutter = 0.12f * (1.0f - o) + 0.03f;
    } else if (kind == "sway") {
        // One swing sideways to two swings fore and aft; both, and the flutter, come back to their
        // start at t = 1.
        s.tiltZ = 8.0f * wave;
        s.tiltX = 4.0f * std::sin(4.0f * kPi * t);
        s.flutter = 0.03f + 0.02f * std::cos(2.0f * kPi * t);
    } else {  // collapse: falls over to one side and down
        const float c = Smooth(t);
        // Ends at 0.35 open, tilted by 85 degrees and flattened to a tenth of its height.
        s.open = Lerp(1.0f, 0.35f, c);
        s.tiltZ = 85.0f * c;
        s.sink = 0.9f * c;
        s.flutter = 0.03f + 0.15f * c;
    }
    return s;
}

}  // namespace

// The morph's material must be among the recipe's materials, as its entry is used directly.
std::unique_ptr<CMorphObject> BuildMorph(const Recipe& recipe, const Morph& morph) {
    const auto material = std::find_if(recipe.materials.begin(), recipe.materials.end(),
                                       [&](const Material& x) { return x.name == morph.material; });
    T_MeshMaterialDesc desc;
    desc.entries.push_back({1, material->texture, "", 255});
    desc.flagWord = material->alpha ? 1 : 0;
    // Must agree with the order of the 14 floats written per vertex below: 3 + 3 + 2 + 3 + 3, or
    // 56 bytes.
    const T_VertexFlags layout(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT | VF_BINORMAL, 0, 1);
    const std::vector<std::uint16_t> indices = CanopyIndices(morph);

    auto object = std::make_unique<CMorphObject>();
    object->SetName(morph.name.c_str());
    for (std::size_t c = 0; c < morph.cycles.size(); ++c) {
        const MorphCycle& cycle = morph.cycles[c];
        // Counts on through the parts of a cycle and starts again at 0 for the next cycle.
        int frame = 0;
        // Where the cycle goes on after its last frame: the start of its last part, or a lone
        // part that is not a sway holds its end.
        int loopFrame = 0;
        // Opening for 20 frames and then swaying for 30 gives 20. A lone collapse of 15 frames
        // gives 14, its last frame, and a lone sway stays at 0.
        for (std::size_t p = 0; p + 1 < cycle.parts.size(); ++p) loopFrame += cycle.parts[p].frames;
        if (cycle.parts.size() == 1 && cycle.parts[0].kind != "sway") loopFrame = cycle.parts[0].frames - 1;
        for (const MorphPart& part : cycle.parts) {
            for (int f = 0; f < part.frames; ++f, ++frame) {
                // A sway comes back to where it began; the others end on their last frame.
                const float t = part.kind == "sway" ? static_cast<float>(f) / static_cast<float>(part.frames)
                                                    : static_cast<float>(f) / static_cast<float>(part.frames - 1);
                const std::vector<MorphVertex> vertices = CanopyVertices(morph, CycleShape(part.kind, t));
                std::vector<std::uint8_t> bytes;
                // Starting from a real vertex gives a tight box; it is worked out per frame
                // because the shape changes.
                Vec3 lo = vertices[0].p, hi = vertices[0].p;
                for (const MorphVertex& v : vertices) {
                    const float values[14] = {v.p[0], v.p[1], v.p[2], v.n[0], v.n[1], v.n[2], v.u,
                                              v.v,    v.t[0], v.t[1], v.t[2], v.b[0], v.b[1], v.b[2]};
                    std::uint8_t raw[sizeof values];
                    std::memcpy(raw, values, sizeof values);
                    bytes.insert(bytes.end(), raw, raw + sizeof raw);
                    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v.p[i]), hi[i] = std::max(hi[i], v.p[i]);
                }
                TRefPtr<C_Mesh> mesh = C_Mesh::Create();
                mesh->SetHead(1, static_cast<std::uint16_t>(indices.size() / 3),
                              material->alpha ? MESH_FLAG_TRANSLUCENT : 0);
                mesh->SetVertices(layout.flags, layout, static_cast<std::uint32_t>(vertices.size()), std::move(bytes));
                mesh->SetIndices(indices);
                mesh->SetMaterialDesc(desc);
                auto child = std::make_unique<CDynamicMeshObject>();
                // The name carries the cycle, the frame and the loop mark, as in "(MORPH:0,20,1)".
                // A loop back to frame 0 gets no mark.
                const std::string name = morph.name + " (MORPH:" + std::to_string(c) + "," + std::to_string(frame) +
                                         (frame == loopFrame && loopFrame > 0 ? ",1)" : ")");
                child->SetName(name.c_str());
                child->AddMesh(std::move(mesh));
                child->SetMeshBox({hi[0], hi[1], hi[2]}, {lo[0], lo[1], lo[2]});
                object->AddChild(std::move(child));
            }
        }
    }
    return object;
}

}  // namespace modelgen
