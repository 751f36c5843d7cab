// Render entries: the pieces of every detail level sorted once into the seven lists, glow sprites
// for "Glow" dummies, the record drawn, and the flags the build sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/MorphObject.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/Skeleton.h"
#include "LogCapture.h"

namespace {

// Builds small object trees in memory, with no video device, and checks what a render entry makes
// of them. MeshPiece and Dummy supply the nodes, and Build sorts them into one record per detail
// level. Glow sprites come from a maker function that the fixture replaces with one returning
// RecordingSprite, which reports to the global g_calls. The tests then read the lists, the sprite
// descriptions, the chosen record and the flags and materials set on the objects. The entry holds
// pointers into the tree, so each tree is declared before its entry and outlives it.
std::unique_ptr<CDynamicMeshObject> MeshPiece(const char* name, bool translucent, int meshes = 1) {
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName(name);
    // With a count of 0 no mesh is added, which gives the sorting test its mesh object without
    // content.
    for (int i = 0; i < meshes; ++i) {
        TRefPtr<C_Mesh> mesh = C_Mesh::Create();
        mesh->SetHead(1, 0, translucent ? MESH_FLAG_TRANSLUCENT : 0);
        object->AddMesh(mesh);
    }
    object->SetMeshBox({1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, -1.0f});
    return object;
}

// A plain object without a mesh: a group node, a detail level's root or, by its name, the anchor
// of a glow sprite. Just the translation is set; the other affine parts keep their defaults.
std::unique_ptr<CDynamicObject> Dummy(const char* name, const vector3<float>& at = {}) {
    auto object = std::make_unique<CDynamicObject>();
    object->SetName(name);
    T_AffineParts parts;
    parts.t = at;
    object->SetAffineParts(parts);
    return object;
}

std::vector<std::string> Names(const std::vector<CDynamicObject*>& pieces) {
    std::vector<std::string> out;
    for (const CDynamicObject* p : pieces) out.push_back(p->GetName());
    return out;
}

// A sprite that records what the entry asks of it.
struct Calls {
    int made = 0;
    int destroyed = 0;
    int updates = 0;
    int draws = 0;
    std::uint32_t lastElapsed = 0;
    vector3<float> lastPosition;
    std::vector<SceneGlowSpriteDesc> descs;
};
// Global because the maker is installed as a plain function pointer and cannot carry a pointer to
// the fixture. It also outlives the sprites, so their destruction can still be counted after the
// entry has gone.
Calls g_calls;

class RecordingSprite : public ISceneGlowSprite {
public:
    // Counting here shows that the entry gives up its sprites when it is destroyed.
    ~RecordingSprite() override { ++g_calls.destroyed; }
    void SetPosition(const vector3<float>& p) override { g_calls.lastPosition = p; }
    void UpdateVisibility(std::uint32_t elapsed) override {
        ++g_calls.updates;
        g_calls.lastElapsed = elapsed;
    }
    bool Draw() override {
        ++g_calls.draws;
        return true;
    }
};

std::unique_ptr<ISceneGlowSprite> MakeRecordingSprite(const SceneGlowSpriteDesc& desc) {
    ++g_calls.made;
    // Keeps a copy of the description, since the tests look at it after Build has returned.
    g_calls.descs.push_back(desc);
    return std::make_unique<RecordingSprite>();
}

class RenderEntryTest : public testing::Test {
protected:
    void SetUp() override {
        g_calls = Calls{};
        // Has to be in place before Build, which is where the sprites are made.
        SetSceneGlowSpriteMaker(&MakeRecordingSprite);
    }
    void TearDown() override {
        // The maker and the force-lowest switch are static settings that outlast the entry, so
        // both are put back even if a test stopped halfway.
        SetSceneGlowSpriteMaker(nullptr);
        SceneRenderEntry::SetForceLowestDetail(false);
    }
};

}  // namespace

// Translucency picks between the plain and the alpha-tested list, and the name can add to that or
// override it. Lists keep the order in which the children were added, so the expected names are
// compared in order.
TEST_F(RenderEntryTest, PiecesAreSortedByKindAndName) {
    auto root = Dummy("root");
    root->AddChild(MeshPiece("Hull", false));
    root->AddChild(MeshPiece("Glass", true));
    root->AddChild(MeshPiece("Helice_front", true));
    root->AddChild(MeshPiece("Helice_rear", false));
    root->AddChild(MeshPiece("lamp_bloom", false));
    root->AddChild(MeshPiece("glass_bloom", true));
    root->AddChild(MeshPiece("VLight_beam", true));
    // A mesh object without meshes is left out together with what hangs below it: neither "empty"
    // nor "under_empty" shows up in the expected lists. The turret dummy is not listed either, but
    // its child Barrel is.
    auto empty = MeshPiece("empty", false, 0);
    empty->AddChild(MeshPiece("under_empty", false));
    root->AddChild(std::move(empty));
    auto skeleton = std::make_unique<CSkeleton>();
    skeleton->SetName("Bip01");
    root->AddChild(std::move(skeleton));
    auto morph = std::make_unique<CMorphObject>();
    morph->SetName("flag");
    root->AddChild(std::move(morph));
    auto turret = Dummy("turret");
    turret->AddChild(MeshPiece("Barrel", false));
    root->AddChild(std::move(turret));

    SceneRenderEntry entry(root.get(), 3);
    ASSERT_TRUE(entry.Build());
    ASSERT_EQ(entry.GetRecordCount(), 1);
    EXPECT_EQ(entry.GetExtra(), 3);
    EXPECT_EQ(entry.GetState(), 1);

    struct Case {
        int list;
        std::vector<std::string> names;
    };
    // Bloom pieces stand in two lists: lamp_bloom is also plain and glass_bloom also alpha-tested.
    // Helice_front is translucent and goes to the propeller list, while the opaque Helice_rear
    // stays plain. VLight_beam is translucent too, yet is listed just as a volumetric light.
    const Case cases[] = {
        {PIECES_ALPHA_TESTED, {"Glass", "glass_bloom"}},
        {PIECES_PLAIN, {"Hull", "Helice_rear", "lamp_bloom", "Bip01", "Barrel"}},
        {PIECES_PROPELLER, {"Helice_front"}},
        {PIECES_MORPH, {"flag"}},
        {PIECES_VOLUME_LIGHT, {"VLight_beam"}},
        {PIECES_BLOOM, {"lamp_bloom", "glass_bloom"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(entry.GetPieces(0, c.list)), c.names) << "list " << c.list;
    EXPECT_TRUE(entry.HasMorphPieces(0));
    // The tree has one detail level, so record 1 does not exist and the answer is false.
    EXPECT_FALSE(entry.HasMorphPieces(1));

    // The volumetric light becomes 75 % opaque and cannot be picked.
    CDynamicObject* beam = root->FindChild("VLight_beam");
    EXPECT_FLOAT_EQ(beam->GetOpacity(), 0.75f);
    EXPECT_FALSE(beam->IsPickable());
    EXPECT_FLOAT_EQ(root->FindChild("Hull")->GetOpacity(), 1.0f);
    EXPECT_TRUE(root->FindChild("Hull")->IsPickable());
}

// The dummy's name decides the sprite. Two digits after "Glow_" or "Glow_COL_" choose the texture:
// Glow_12_lamp gives Glow_12.tga. A bare "Glow" or the single digit of "Glow_7" falls back to the
// error texture, with double the size and another colour. The COL form is the one without an
// owner.
TEST_F(RenderEntryTest, GlowDummiesGetSprites) {
    struct Case {
        const char* name;
        std::string texture;
        float size;
        std::uint32_t colour;
        bool owned;
    };
    const Case cases[] = {
        {"Glow_COL_03", "RTS\\Textures\\Misc\\Glows\\Glow_03.tga", 0.125f, 0xFFFFFFFF, false},
        {"Glow_12_lamp", "RTS\\Textures\\Misc\\Glows\\Glow_12.tga", 0.125f, 0xFFFFFFFF, true},
        {"Glow", "KorvexSys\\error.tga", 0.25f, 0x0FEFEFEF, true},
        {"Glow_7", "KorvexSys\\error.tga", 0.25f, 0x0FEFEFEF, true},
    };
    for (SceneRenderEntry::Flavour flavour : {SceneRenderEntry::Flavour::Battle, SceneRenderEntry::Flavour::Campaign}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Cleared for every run, after the previous run's entry has been destroyed at the end
            // of its scope. This is why the destroyed count after the loops is 1 and not 8.
            g_calls = Calls{};
            auto root = Dummy("lamp_post");
            root->AddChild(Dummy(c.name, {1.0f, 4.0f, -2.0f}));
            SceneRenderEntry entry(root.get(), 0, flavour);
            ASSERT_TRUE(entry.Build());
            ASSERT_EQ(entry.GetRecord(0).glows.size(), 1u);
            ASSERT_EQ(g_calls.descs.size(), 1u);
            const SceneGlowSpriteDesc& d = g_calls.descs[0];
            EXPECT_EQ(d.texture, c.texture);
            EXPECT_FLOAT_EQ(d.size, c.size);
            EXPECT_EQ(d.colour, c.colour);
            EXPECT_EQ(d.owner, c.owned ? root.get() : nullptr);
            EXPECT_FLOAT_EQ(d.position.y, 4.0f);
            const bool errorTexture = c.texture == "KorvexSys\\error.tga";
            // Of the eight runs, two expect 0: "Glow" and "Glow_7" in the campaign flavour. The
            // same names in battle, and the numbered glows in both, expect 40.
            EXPECT_EQ(d.fadeTime, errorTexture && flavour == SceneRenderEntry::Flavour::Campaign ? 0u : 40u);
        }
    }
    EXPECT_EQ(g_calls.destroyed, 1);  // the last entry's sprite went with it
}

TEST_F(RenderEntryTest, GlowSpritesFollowTheirDummyWhileTheObjectGlows) {
    auto root = Dummy("house", {10.0f, 0.0f, 0.0f});
    root->AddChild(Dummy("Glow_COL_01", {0.0f, 3.0f, 0.0f}));
    auto entry = std::make_unique<SceneRenderEntry>(root.get(), 0);
    ASSERT_TRUE(entry->Build());
    entry->DrawGlowSprites(16);
    EXPECT_EQ(g_calls.updates, 1);
    EXPECT_EQ(g_calls.draws, 1);
    EXPECT_EQ(g_calls.lastElapsed, 16u);
    // The sprite is placed at the dummy's world position: the house at x = 10 plus the dummy's
    // offset (0, 3, 0) gives (10, 3, 0).
    EXPECT_FLOAT_EQ(g_calls.lastPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(g_calls.lastPosition.y, 3.0f);
    root->SetGlow(false);
    entry->DrawGlowSprites(16);
    // Still the one draw from before: with the glow flag off, the second call draws nothing.
    EXPECT_EQ(g_calls.draws, 1);
    entry.reset();
    EXPECT_EQ(g_calls.destroyed, 1);
}

// Level 0 is the object itself and each AddLOD adds one more, so two calls make three records.
TEST_F(RenderEntryTest, EveryDetailLevelHasItsRecord) {
    auto root = Dummy("tank");
    root->AddChild(MeshPiece("Hull", false));
    root->AddChild(MeshPiece("Glass", true));
    auto low = Dummy("tank_low");
    low->AddChild(MeshPiece("Hull", false));
    root->AddLOD(std::move(low));
    auto lowest = Dummy("tank_lowest");
    auto morph = std::make_unique<CMorphObject>();
    morph->SetName("blob");
    lowest->AddChild(std::move(morph));
    root->AddLOD(std::move(lowest));

    SceneRenderEntry entry(root.get(), 0);
    ASSERT_TRUE(entry.Build());
    ASSERT_EQ(entry.GetRecordCount(), 3);
    EXPECT_EQ(Names(entry.GetPieces(0, PIECES_PLAIN)), std::vector<std::string>{"Hull"});
    EXPECT_EQ(Names(entry.GetPieces(0, PIECES_ALPHA_TESTED)), std::vector<std::string>{"Glass"});
    EXPECT_EQ(Names(entry.GetPieces(1, PIECES_PLAIN)), std::vector<std::string>{"Hull"});
    // Both levels have a piece named Hull, so names cannot tell them apart; the pointers show that
    // each record lists its own level's object.
    EXPECT_NE(entry.GetPieces(0, PIECES_PLAIN)[0], entry.GetPieces(1, PIECES_PLAIN)[0]);
    EXPECT_TRUE(entry.GetPieces(1, PIECES_ALPHA_TESTED).empty());
    EXPECT_TRUE(entry.HasMorphPieces(2));
    EXPECT_FALSE(entry.HasMorphPieces(0));

    // The record follows the object's level; the force-lowest switch takes the last.
    struct Case {
        int level;
        bool forceLowest;
        SceneRenderEntry::Flavour flavour;
        int record;
    };
    // Forced in battle, level 0 gives the last record, 2. The campaign flavour ignores the switch,
    // so levels 1 and 0 give records 1 and 0.
    const Case cases[] = {
        {0, false, SceneRenderEntry::Flavour::Battle, 0},  {1, false, SceneRenderEntry::Flavour::Battle, 1},
        {2, false, SceneRenderEntry::Flavour::Battle, 2},  {0, true, SceneRenderEntry::Flavour::Battle, 2},
        {1, true, SceneRenderEntry::Flavour::Campaign, 1}, {0, true, SceneRenderEntry::Flavour::Campaign, 0},
    };
    for (const Case& c : cases) {
        SceneRenderEntry e(root.get(), 0, c.flavour);
        ASSERT_TRUE(e.Build());
        // The level changes after Build, so SelectRecord has to read the object's current level
        // and not one remembered from the build.
        ASSERT_TRUE(root->SetCurrentLOD(c.level));
        SceneRenderEntry::SetForceLowestDetail(c.forceLowest);
        EXPECT_EQ(e.SelectRecord(), c.record) << "level " << c.level << " force " << c.forceLowest;
        // Both the switch and the object's level are shared by the cases, so they go back to their
        // starting values before the next entry is built.
        SceneRenderEntry::SetForceLowestDetail(false);
        ASSERT_TRUE(root->SetCurrentLOD(0));
    }
}

// The decal is 0.08 high in all and loses its shadow; the crate, 2 high, keeps it. The diagonal is
// twice the length of the half extents: for the crate 2 * sqrt(3), about 3.46, and for the decal
// about 14.14.
TEST_F(RenderEntryTest, FlatObjectsCastNoShadowAndTheDiagonalIsMeasured) {
    struct Case {
        const char* name;
        vector3<float> half;
        bool castShadow;
    };
    for (const Case& c : {Case{"decal", {5.0f, 0.04f, 5.0f}, false}, Case{"crate", {1.0f, 1.0f, 1.0f}, true}}) {
        SCOPED_TRACE(c.name);
        auto object = MeshPiece(c.name, false);
        object->SetMeshBox(c.half, -c.half);
        SceneRenderEntry entry(object.get(), 0);
        ASSERT_TRUE(entry.Build());
        EXPECT_EQ(object->GetCastShadow(), c.castShadow);
        EXPECT_NEAR(entry.GetBoxDiagonal(), 2.0f * c.half.Length(), 1e-4f);
    }
}

TEST_F(RenderEntryTest, DrawsWithoutADeviceDoNothingHarmful) {
    auto root = Dummy("thing");
    root->AddChild(MeshPiece("Hull", false));
    root->AddChild(MeshPiece("Glass", true));
    SceneRenderEntry entry(root.get(), 0);
    ASSERT_TRUE(entry.Build());
    // Half opacity sends the opaque Hull through the alpha-tested draw as well, so that path also
    // runs without a device.
    root->SetAlpha(0.5f);
    for (int pass : {0, 2, 3}) {
        entry.DrawOpaquePlain(pass);
        entry.DrawAlphaTested(pass);
        entry.DrawPropeller(pass);
        entry.DrawGlow(pass);
        entry.DrawOpaqueMorph(pass);
        entry.DrawTranslucentMorph(pass);
        entry.DrawBloom(pass);
    }
    EXPECT_EQ(entry.GetCurrentRecord(), 0);
    // A record asked for out of range answers empty lists.
    EXPECT_TRUE(entry.GetPieces(5, PIECES_PLAIN).empty());
    EXPECT_TRUE(entry.GetPieces(0, PIECES_GLOW_SPRITE).empty());
    testsupport::LogCapture log;
    // Without an object Build fails and logs once. The draws below must then cope with an entry
    // that was never built.
    SceneRenderEntry orphan(nullptr, 0);
    EXPECT_FALSE(orphan.Build());
    EXPECT_EQ(log.Count("Render entry without an object"), 1u);
    orphan.DrawOpaquePlain(2);
    orphan.DrawGlowSprites(10);
}

// Pieces are matched by name with level 0. Body exists in both levels and takes over the
// materials; Cargo has no namesake in level 0 and keeps its own.
TEST_F(RenderEntryTest, EquallyNamedPiecesOfEveryLevelShareTheLevelZeroMaterials) {
    T_ShaderDesc desc;
    desc.cullMode = 2;
    auto root = Dummy("truck");
    root->AddChild(MeshPiece("Body", false));
    root->AddChild(MeshPiece("Wheel", false));
    auto low = Dummy("truck_low");
    low->AddChild(MeshPiece("Body", false));
    low->AddChild(MeshPiece("Cargo", false));
    root->AddLOD(std::move(low));
    auto body0 = static_cast<CDynamicMeshObject*>(root->GetLOD(0)->FindChild("Body"));
    auto body1 = static_cast<CDynamicMeshObject*>(root->GetLOD(1)->FindChild("Body"));
    auto cargo = static_cast<CDynamicMeshObject*>(root->GetLOD(1)->FindChild("Cargo"));
    ASSERT_TRUE(body0 && body1 && cargo && body0 != body1);
    TRefPtr<CShader> shared = CShader::Create(desc);
    TRefPtr<CShader> own = CShader::Create(desc);
    body0->GetMesh(0)->SetShader(shared);
    // Slot 2 is filled on the level 0 piece alone, so finding a material there on body1 proves
    // that slots are shared as well as the main shader.
    body0->GetMesh(0)->SetShaderSlot(shared, 2);
    body1->GetMesh(0)->SetShader(own);
    cargo->GetMesh(0)->SetShader(own);

    // Campaign has to come first. Sharing in battle replaces body1's materials in the tree itself,
    // so in the other order the campaign check would find the shared shader instead of its own.
    for (SceneRenderEntry::Flavour flavour : {SceneRenderEntry::Flavour::Campaign, SceneRenderEntry::Flavour::Battle}) {
        SceneRenderEntry entry(root.get(), 0, flavour);
        ASSERT_TRUE(entry.Build());
        entry.ShareMaterials();
        // The campaign scene keeps every level's own materials.
        const bool shares = flavour == SceneRenderEntry::Flavour::Battle;
        EXPECT_EQ(body1->GetMesh(0)->GetShader().Get(), shares ? shared.Get() : own.Get());
        EXPECT_EQ(body1->GetMesh(0)->GetShaderSlot(2).Get(), shares ? shared.Get() : nullptr);
        EXPECT_EQ(cargo->GetMesh(0)->GetShader().Get(), own.Get());
    }
}
