// The globe on a recording device: its video-memory textures, the copies the streaming makes per
// frame, the release before a battle and the reload after, the detail of the drawn model and the
// order of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "GlobeTestSupport.h"
#include "LogCapture.h"
#include "Comun/Geometry.h"
#include "Engine/Render/Shader.h"
#include "Manager/Scene/GlobeCameraConstants.h"

namespace {

using globetest::GlobeFixture;

// Drives a C_Globe through Build, Frame and, in the drawing tests, Render, and judges it by the
// device's LockRect count, the streaming and material state and the calls it makes on its
// overlays. One texture copy costs one lock, so giving a tile a level costs three, one for each
// kind of picture. Streaming picks a tile's level and slot; the tile's material then samples that
// slot, or the tile's level-2 slot when the finer one cannot be filled. Frame clears the recorded
// calls before its update, so its result counts that update alone.
constexpr int kTiles = C_Globe::kTiles;

// Walks every kind, level and slot, so a change to the naming scheme, the slot counts or the
// formats shows up with the exact texture that differs.
TEST_F(GlobeFixture, VideoTexturesAreNamedByKindLevelAndSlot) {
    Build();
    const CGlobeVideoTextures& video = globe->GetVideoTextures();
    const char* const prefixes[] = {"TEXTPTRVM_", "TEXTTERRITSVM_", "ALFATERRITSVM_"};
    const int sides[] = {8, 4, 2};
    // Level 2 has as many slots as the globe has tiles, 231, so each tile can own one there for
    // good. The 8 and 16 slots of the finer levels are shared out by distance.
    const int slots[] = {8, 16, 231};
    for (int kind = 0; kind < kGlobeTileKinds; ++kind) {
        for (int level = 0; level < 3; ++level) {
            for (int slot = 0; slot < slots[level]; ++slot) {
                CTexture* texture = video.Get(kind, level, slot);
                ASSERT_NE(texture, nullptr) << kind << " " << level << " " << slot;
                char expected[64];
                std::snprintf(expected, sizeof expected, "%s%04d_%04d", prefixes[kind], level, slot);
                std::string name = texture->GetName();
                // The comparison ignores case: the prefixes here are in capitals, while
                // TextureName itself returns mixed case, as in AlfaTerritsVM_0001_0012.
                std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
                EXPECT_EQ(name, expected);
                EXPECT_EQ(texture->GetWidth(), sides[level]);
                EXPECT_EQ(texture->GetFormat(), kind == kGlobeGround ? D3DFMT_A8R8G8B8 : D3DFMT_L8);
                EXPECT_EQ(texture->GetPool(), D3DPOOL_DEFAULT);
            }
            // The slot just past the last gives null instead of reading beyond the level's
            // textures.
            EXPECT_EQ(video.Get(kind, level, slots[level]), nullptr);
        }
    }
    EXPECT_EQ(CGlobeVideoTextures::TextureName(kGlobeBorder, 1, 12), "AlfaTerritsVM_0001_0012");
    // Every level-2 slot holds its tile's copy, and every tile its level-2 material.
    EXPECT_EQ(video.GetCopyCount(), 3 * kTiles);
    // At level 2 the slot number is the tile number, so this mapping needs no table and the
    // fallback always has a place to go.
    for (int t = 0; t < kTiles; ++t) {
        EXPECT_EQ(globe->GetTileMaterialSlot(t).level, 2);
        EXPECT_EQ(globe->GetTileMaterialSlot(t).slot, t);
    }
}

TEST_F(GlobeFixture, CopyIsTheTileBytes) {
    Build();
    CTexture* texture = const_cast<CTexture*>(globe->GetVideoTextures().Get(kGlobeGround, 2, 7));
    ASSERT_NE(texture, nullptr);
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(texture->Lock(0, locked));
    const T_GlobeTileImage& picture = pictures.pictures[kGlobeGround][2];
    // Rows are compared one at a time because the locked pitch may be wider than the picture's. A
    // level-2 ground row is 2 texels of 4 bytes, hence the 8 bytes compared.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(std::memcmp(static_cast<const std::uint8_t*>(locked.pBits) + row * locked.Pitch,
                              picture.bytes.data() + row * picture.pitch, 8),
                  0);
    texture->Unlock();
}

// Only part of the globe is in view, so the lock count separates copies made for visible tiles
// from copies made for all 231.
TEST_F(GlobeFixture, FarCameraKeepsEveryTileAtLevelTwo) {
    SetCameraAt(35.0f);
    Build();
    const std::size_t first = Frame();
    const int visible = VisibleCount();
    ASSERT_GT(visible, 0);
    ASSERT_LT(visible, kTiles);
    // Each tile in view gets its level-2 copy once (three textures), nothing of levels 0 and 1.
    EXPECT_EQ(first, static_cast<std::size_t>(3 * visible));
    EXPECT_EQ(globe->GetStreaming().CountOwnedSlots(0), 0);
    EXPECT_EQ(globe->GetStreaming().CountOwnedSlots(1), 0);
    for (int t = 0; t < kTiles; ++t) {
        const int level = globe->GetStreaming().GetAssignment(t).level;
        // A tile out of view holds no assignment at all, which is -1, even though its level-2
        // material from Build remains.
        EXPECT_EQ(level, globe->GetFrameView().IsTileVisible(t) ? 2 : -1) << t;
    }
    // With the camera unmoved no assignment changes, so a second update must not copy anything
    // again.
    EXPECT_EQ(Frame(), 0u);
}

TEST_F(GlobeFixture, ScaleAndPositionMoveTheTiles) {
    // The eye 35 from the centre: at the scene's scale every tile is far; at twice the scale the
    // surface comes within reach of the finer levels; moved away again, far.
    SetCameraAt(35.0f);
    Build();
    struct Case {
        vector3<float> scale, position;
        bool fine;
    };
    // CursorRay finds the surface 12.68 from the centre at scale 0.05, so about 25.36 at scale
    // 0.1. The gap from the eye at z = -35 to the surface is then 22.3, 9.6, 49.6 and 10.3 in
    // turn, and only the gaps near 10 bring in finer levels.
    const Case cases[] = {{{0.05f, 0.05f, 0.05f}, {0.0f, 0.0f, 0.0f}, false},
                          {{0.1f, 0.1f, 0.1f}, {0.0f, 0.0f, 0.0f}, true},
                          {{0.1f, 0.1f, 0.1f}, {0.0f, 0.0f, 40.0f}, false},
                          {{0.05f, 0.05f, 0.05f}, {0.0f, 0.0f, -12.0f}, true}};
    // One globe goes through all the cases, so the third also checks that the slots filled by the
    // second are given up again.
    for (const Case& c : cases) {
        globe->SetScale(c.scale);
        globe->SetPosition(c.position);
        Frame();
        const int fine = globe->GetStreaming().CountOwnedSlots(0) + globe->GetStreaming().CountOwnedSlots(1);
        EXPECT_EQ(fine > 0, c.fine) << c.scale.x << " " << c.position.z;
    }
}

TEST_F(GlobeFixture, NearCameraStreamsTheNearestTiles) {
    SetCameraAt(15.0f);
    Build();
    const std::size_t first = Frame();
    const int visible = VisibleCount();
    // Each visible tile is copied once, at the level it ends up with. A tile that gets level 0 or
    // 1 is not first copied at level 2, or the count would exceed three per tile.
    EXPECT_EQ(first, static_cast<std::size_t>(3 * visible));
    const CGlobeStreaming& streaming = globe->GetStreaming();
    EXPECT_EQ(streaming.CountOwnedSlots(0), 8);
    EXPECT_LE(streaming.CountOwnedSlots(1), 16);
    EXPECT_GT(streaming.CountOwnedSlots(1), 0);
    // The eight nearest visible tile centres hold level 0, with their materials.
    std::vector<std::pair<float, int>> near;
    for (int t = 0; t < kTiles; ++t) {
        if (!globe->GetFrameView().IsTileVisible(t)) continue;
        const T_GlobeDistanceRecord* record = nullptr;
        // A record's index is not its tile number, so the tile's record has to be searched for.
        for (int i = 0; i < kTiles; ++i)
            if (streaming.GetRecord(i).tile == t) record = &streaming.GetRecord(i);
        ASSERT_NE(record, nullptr);
        near.push_back({record->key, t});
    }
    // Pairs sort by distance key first and by tile number on equal keys, which gives the expected
    // order without relying on the order streaming keeps.
    std::sort(near.begin(), near.end());
    for (int i = 0; i < 8; ++i) {
        const int tile = near[i].second;
        EXPECT_EQ(streaming.GetAssignment(tile).level, 0) << tile;
        EXPECT_EQ(globe->GetTileMaterialSlot(tile).level, 0) << tile;
        // The material has to name the very slot that streaming assigned; a stale slot would show
        // another tile's picture.
        EXPECT_EQ(globe->GetTileMaterialSlot(tile).slot, streaming.GetAssignment(tile).slot);
        EXPECT_NE(globe->GetTileMaterial(0, tile), nullptr);
    }
    EXPECT_EQ(Frame(), 0u);
}

TEST_F(GlobeFixture, TilesLeavingTheViewFreeTheirSlots) {
    SetCameraAt(15.0f);
    Build();
    Frame();
    std::vector<int> held;
    // The owners are noted before the camera moves, since the next update hands the same eight
    // slots to other tiles.
    for (int slot = 0; slot < 8; ++slot) held.push_back(globe->GetStreaming().GetSlotOwner(0, slot));
    // The other side of the globe.
    SetCameraAt(15.0f, 1.0f);
    Frame();
    for (int tile : held) {
        // A negative owner means an empty slot. All eight must have been taken, or the checks
        // below would index tiles with -1.
        ASSERT_GE(tile, 0);
        EXPECT_FALSE(globe->GetFrameView().IsTileVisible(tile)) << tile;
        EXPECT_EQ(globe->GetStreaming().GetAssignment(tile).level, -1) << tile;
        for (int slot = 0; slot < 8; ++slot) EXPECT_NE(globe->GetStreaming().GetSlotOwner(0, slot), tile);
    }
    // The freed slots are taken again within the same update, so releasing has to come before
    // assigning.
    EXPECT_EQ(globe->GetStreaming().CountOwnedSlots(0), 8);
}

TEST_F(GlobeFixture, MissingPictureFallsBackToLevelTwo) {
    SetCameraAt(15.0f);
    // Level 1 has no pictures at all (no textures), and one tile has no level-0 ground picture.
    pictures.noLevel.insert(1);
    Build();
    EXPECT_EQ(globe->GetVideoTextures().Get(kGlobeGround, 1, 0), nullptr);
    // Find which tile is nearest first, then take its level-0 picture away.
    Frame();
    int nearest = -1;
    // The records are read nearest first, and the loop stops at the first one that names a tile.
    for (int i = 0; i < kTiles && nearest < 0; ++i) nearest = globe->GetStreaming().GetRecord(i).tile;
    globe.reset();
    // The pair is level and tile. Only the ground picture is withheld; the tile's id and border
    // pictures at level 0 still exist, yet the whole tile must fall back, as its three pictures
    // are used together.
    pictures.missingGround.insert({0, nearest});
    Build();
    Frame();
    const CGlobeStreaming& streaming = globe->GetStreaming();
    EXPECT_EQ(streaming.GetAssignment(nearest).level, 2);
    EXPECT_EQ(globe->GetTileMaterialSlot(nearest).level, 2);
    // The slot the nearest tile could not fill stays empty: seven are owned, and the ninth tile is
    // not moved up to make eight.
    EXPECT_EQ(streaming.CountOwnedSlots(0), 7);
    EXPECT_EQ(streaming.CountOwnedSlots(1), 0);
    for (int t = 0; t < kTiles; ++t) {
        // The target keeps the level that distance asks for, while the material keeps the level
        // that can really be drawn, so the two differ here.
        if (streaming.GetTarget(t) == 1) {
            EXPECT_EQ(globe->GetTileMaterialSlot(t).level, 2) << t;
        }
    }
    // Nothing is tried again while the targets stay.
    EXPECT_EQ(Frame(), 0u);
}

TEST_F(GlobeFixture, ReleaseAndReload) {
    SetCameraAt(15.0f);
    Build();
    Frame();
    const std::size_t defaultPoolBefore = recording->LiveObjects(D3DPOOL_DEFAULT);
    // The sum is 3 * 255 + 2 = 767: the tile textures of all three kinds, and at least two more
    // default-pool objects that the globe owns and has to release as well.
    EXPECT_GE(defaultPoolBefore, static_cast<std::size_t>(3 * (8 + 16 + 231) + 2));
    globe->ReleaseVideoTextures();
    // The count must reach exactly zero: Direct3D 9 refuses to reset a device while any
    // default-pool resource is alive.
    EXPECT_EQ(recording->LiveObjects(D3DPOOL_DEFAULT), 0u);
    EXPECT_EQ(globe->GetVideoTextures().Get(kGlobeGround, 2, 0), nullptr);
    EXPECT_EQ(globe->GetStreaming().CountOwnedSlots(0), 0);
    // The manager keeps a bare pointer to the palettes, so it has to be cleared when their
    // textures go.
    EXPECT_EQ(textures.GetPaletteTarget(), nullptr);
    for (int t = 0; t < kTiles; ++t) EXPECT_EQ(globe->GetTileMaterial(2, t), nullptr);
    // An update without textures copies nothing.
    EXPECT_EQ(Frame(), 0u);

    recording->ClearCalls();
    globe->Reload();
    // Reloading fills only the level-2 slots, 3 * 231 = 693 locks. The finer levels wait for the
    // next update.
    EXPECT_EQ(recording->CountCalls("LockRect"), static_cast<std::size_t>(3 * kTiles));
    EXPECT_EQ(recording->LiveObjects(D3DPOOL_DEFAULT), defaultPoolBefore);
    EXPECT_EQ(textures.GetPaletteTarget(), &globe->GetPaletteTextures());
    for (int t = 0; t < kTiles; ++t) {
        // Materials are ready at level 2 but streaming starts from nothing, which is why the next
        // frame copies every visible tile again.
        EXPECT_EQ(globe->GetStreaming().GetAssignment(t).level, -1);
        EXPECT_NE(globe->GetTileMaterial(2, t), nullptr);
        EXPECT_EQ(globe->GetTileMaterialSlot(t).level, 2);
    }
    const std::size_t again = Frame();
    EXPECT_EQ(again, static_cast<std::size_t>(3 * VisibleCount()));
    EXPECT_EQ(globe->GetStreaming().CountOwnedSlots(0), 8);
}

TEST_F(GlobeFixture, PalettesAreTheManagersTarget) {
    Build();
    ASSERT_EQ(textures.GetPaletteTarget(), &globe->GetPaletteTextures());
    // Fetched once and kept: the later reads through this pointer show that updates rewrite the
    // same texture and do not replace it.
    CTexture* fill = globe->GetPaletteTextures().GetFill(5);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetWidth(), 256);
    EXPECT_EQ(fill->GetHeight(), 1);
    EXPECT_EQ(fill->GetFormat(), D3DFMT_A8R8G8B8);
    // The colour code is the texel's index in the 256-wide palette: territory 17 with code 40 puts
    // its colours in texel 40 of slot 5's pair.
    textures.SetColorCode(17, 40);
    textures.AddTerritoryToSlot(5, 17);
    textures.SetFillColor(17, 0x80FF2010u);
    textures.SetBorderColor(17, 0xFF0000FFu);
    textures.UpdatePalettes(5);
    EXPECT_EQ(globe->GetPaletteTextures().GetWriteCount(), 1);
    auto texel = [](CTexture* texture, int x) {
        D3DLOCKED_RECT locked{};
        // This value stays if the lock fails. It equals none of the expected colours, so a failed
        // lock cannot pass for a match.
        std::uint32_t value = 0xDEADBEEF;
        if (texture->Lock(0, locked)) {
            value = static_cast<const std::uint32_t*>(locked.pBits)[x];
            texture->Unlock();
        }
        return value;
    };
    EXPECT_EQ(texel(fill, 40), 0x80FF2010u);
    // Code 41 belongs to no territory in this slot, so its entry is fully transparent.
    EXPECT_EQ(texel(fill, 41), 0u);
    EXPECT_EQ(texel(globe->GetPaletteTextures().GetBorder(5), 40), 0xFF0000FFu);

    // Every slot has its own pair, which the tile's material samples on stages 5 and 6.
    for (int tile : {0, 5, 230}) {
        const CShader* material = globe->GetTileMaterial(2, tile);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetDesc().stages[5].texture.Get(), globe->GetPaletteTextures().GetBorder(tile)) << tile;
        EXPECT_EQ(material->GetDesc().stages[6].texture.Get(), globe->GetPaletteTextures().GetFill(tile)) << tile;
    }
    EXPECT_NE(globe->GetPaletteTextures().GetFill(6), fill);
    // Palettes exist for slots 0 to 230; one past the end gives null.
    EXPECT_EQ(globe->GetPaletteTextures().GetFill(231), nullptr);

    // The same colours again lock nothing; one changed colour locks that one texture.
    recording->ClearCalls();
    textures.UpdatePalettes(5);
    EXPECT_EQ(recording->CountCalls("LockRect"), 0u);
    EXPECT_EQ(globe->GetPaletteTextures().GetWriteCount(), 1);
    // Only the lowest bit of the blue channel differs, so the test also fails if changes are
    // detected by anything coarser than the full 32-bit colour.
    textures.SetFillColor(17, 0x80FF2011u);
    textures.UpdatePalettes(5);
    EXPECT_EQ(recording->CountCalls("LockRect"), 1u);
    EXPECT_EQ(globe->GetPaletteTextures().GetWriteCount(), 2);
    // Writes count updates that changed something, uploads count textures: the first update sent
    // border and fill, the second only the fill, making 2 writes and 3 uploads.
    EXPECT_EQ(globe->GetPaletteTextures().GetUploadCount(), 3);
    EXPECT_EQ(texel(fill, 40), 0x80FF2011u);
    globe.reset();
    EXPECT_EQ(textures.GetPaletteTarget(), nullptr);
}

// Records the steps the globe asks of the objects above it, with the ambient colour of each.
class StepRecorder : public IGlobeOverlays {
public:
    void RenderArmyMarkers() override { Add("markers"); }
    void RenderMapMode() override { Add("mapmode"); }
    // The globe asks this during the frame to choose between the campaign's armies and the battle
    // presentation.
    bool IsBattlePresentationShown() const override { return presentation; }
    void RenderCampaignArmies() override { Add("armies"); }
    void RenderBattlePresentation() override { Add("presentation"); }
    void RenderCapitalMonuments() override { Add("monuments"); }
    void RenderScene(std::uint32_t flags) override { Add("scene " + std::to_string(flags)); }
    void RenderSceneParticles() override { Add("particles"); }
    void GetScreenEffectParams(float params[3]) const override {
        // Three different values, so that a "params 123" step proves they come back to
        // SetScreenEffectParams unchanged and in order.
        params[0] = 1.0f, params[1] = 2.0f, params[2] = 3.0f;
    }
    void SetScreenEffectParams(const float params[3]) override {
        Add("params " + std::to_string(int(params[0])) + std::to_string(int(params[1])) + std::to_string(int(params[2])));
    }
    void Add(const std::string& step) {
        // The colour is read at the moment of the call, because the globe changes it between
        // steps. Two decimals absorb float rounding, so the steps can be compared as text.
        const float* a = C_Video::GetInstancePtr()->GetShaderColor();
        char text[96];
        std::snprintf(text, sizeof text, "%s @%.2f,%.2f,%.2f,%.2f", step.c_str(), a[0], a[1], a[2], a[3]);
        steps.push_back(text);
    }
    bool presentation = false;
    std::vector<std::string> steps;
};

TEST_F(GlobeFixture, FrameOrder) {
    // d = 5.75: fade = 5.75 / (0.4·35 − 2.5) − 0.2 = 0.3, so the monuments get alpha 0.7.
    SetCameraAt(5.75f);
    C_Video::GetInstancePtr();
    Build();
    StepRecorder recorder;
    globe->SetOverlays(&recorder);
    Frame();
    struct Case {
        bool presentation;
        std::vector<std::string> steps;
    };
    // With the presentation shown it takes the place of the armies, the particles take the place
    // of the scene, and the markers are left out. The 9 in "scene 9" is the flags value given to
    // Render.
    const Case cases[] = {
        {false,
         {"armies @0.80,0.80,0.80,1.00", "monuments @0.50,0.50,0.50,0.70", "scene 9 @0.50,0.50,0.50,0.70",
          "markers @0.40,0.40,0.40,1.00", "params 123 @0.00,0.00,0.00,1.00", "mapmode @0.50,0.50,0.50,1.00"}},
        {true,
         {"presentation @0.80,0.80,0.80,1.00", "monuments @0.50,0.50,0.50,0.70", "particles @0.50,0.50,0.50,0.70",
          "params 123 @0.00,0.00,0.00,1.00", "mapmode @0.50,0.50,0.50,1.00"}},
    };
    for (const Case& c : cases) {
        recorder.presentation = c.presentation;
        // Steps recorded by the earlier frame or case would otherwise stand in front of this
        // one's.
        recorder.steps.clear();
        globe->Render(9, nullptr);
        EXPECT_EQ(recorder.steps, c.steps);
    }
}

TEST_F(GlobeFixture, LowDetailModelBeyondFifteen) {
    Build();
    struct Case {
        float distance;
        bool low;
    };
    // The limit itself still draws the fine model: 15.0 is not low, 15.01 is. The eye sits on the
    // z axis, so its distance from the centre is exactly the number given.
    const Case cases[] = {{25.0f, true}, {15.01f, true}, {15.0f, false}, {14.0f, false}, {3.0f, false}};
    for (const Case& c : cases) {
        SetCameraAt(c.distance);
        Frame();
        globe->Render(0, nullptr);
        EXPECT_EQ(globe->DrewLowDetail(), c.low) << c.distance;
    }
}

TEST_F(GlobeFixture, WindowCounterAdvancesOnlyWhenOn) {
    Build();
    // Zero and negative counters mean off and stay as they are; a positive one goes up by one with
    // each Render, as in 5 to 6.
    const int cases[][2] = {{0, 0}, {1, 2}, {5, 6}, {-1, -1}};
    for (const auto& c : cases) {
        globe->SetWindowFrameCounter(c[0]);
        globe->Render(0, nullptr);
        EXPECT_EQ(globe->GetWindowFrameCounter(), c[1]);
    }
}

TEST_F(GlobeFixture, CursorRay) {
    Build();
    Frame();
    EXPECT_TRUE(globe->HasCursorHit());
    // The eye is at z = -25 and looks along +z, so the near side of the sphere is hit, not the far
    // one at +12.68.
    EXPECT_NEAR(globe->GetCursorHitPoint()->z, -12.68f, 1e-3f);
    // No territory tiles in the manager: over no territory.
    EXPECT_EQ(globe->GetTerritoryUnderCursor(), 0);
    T_Ray away;
    away.origin = {0.0f, 0.0f, -25.0f};
    // The line through this ray does cross the globe, but behind the origin, and that must not
    // count as a hit.
    away.direction = {0.0f, 0.0f, -1.0f};
    globe->Update(0.0f, away);
    EXPECT_FALSE(globe->HasCursorHit());
    EXPECT_EQ(globe->GetTerritoryUnderCursor(), -1);
}

TEST_F(GlobeFixture, TerritoryUnderCursorFromTheIdTiles) {
    // Every slot's id tile carries code 3 on its left half and code 4 on its right half;
    // territory 7 has code 3, territory 9 code 4.
    std::vector<std::uint8_t> codes(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) codes[y * 4 + x] = x < 2 ? 3 : 4;
    for (int slot = 0; slot < kTiles; ++slot) {
        // The id tiles are in the manager before the globe is built, each row holding codes 3 3 4
        // 4.
        ASSERT_TRUE(textures.SetIdTile(slot, 0, 4, 4, codes.data()));
        textures.AddTerritoryToSlot(slot, 7);
        textures.AddTerritoryToSlot(slot, 9);
    }
    textures.SetColorCode(7, 3);
    textures.SetColorCode(9, 4);
    Build();
    struct Case {
        float x, z;
        // -1 asks for a miss. -2 is never compared; it marks a case whose expected territory is
        // worked out from the hit point.
        int territory;
    };
    // Rays from outside towards the centre, at headings that fall in the left or right half of
    // their column; a ray that misses gives -1.
    const Case cases[] = {{0.0f, -1.0f, -2}, {0.0f, 1.0f, -2}, {1.0f, 0.0f, -2}, {0.0f, 0.0f, -1}};
    for (const Case& c : cases) {
        T_Ray ray;
        // A zero heading would give a zero direction, so it stands for the ray that points away
        // from the globe.
        if (c.x == 0.0f && c.z == 0.0f) {
            ray.origin = {0.0f, 0.0f, -25.0f};
            ray.direction = {0.0f, 0.0f, -1.0f};
        } else {
            ray.origin = {c.x * 25.0f, 0.0f, c.z * 25.0f};
            ray.direction = {-c.x, 0.0f, -c.z};
        }
        globe->Update(0.0f, ray);
        if (c.territory == -1) {
            EXPECT_EQ(globe->GetTerritoryUnderCursor(), -1);
            continue;
        }
        // The same look-up the globe makes from the hit's angles.
        vector3<float> n = *globe->GetCursorHitPoint();
        // The hit point lies on the scaled surface; acos needs the y of a unit vector.
        n.SafeNormalize();
        // The picture's horizontal angle runs against VectorAngleY, hence the subtraction from a
        // full turn. These rays lie in the equator's plane, so n.y is 0 and v is about 1.571, half
        // of pi.
        const float u = 2.0f * 3.14159265f - VectorAngleY(n);
        const float v = std::acos(n.y);
        const int expected = textures.GetTerritoryAtAngles(u, v);
        // Without this check the test would also pass if both look-ups agreed on no territory.
        EXPECT_TRUE(expected == 7 || expected == 9) << expected;
        EXPECT_EQ(globe->GetTerritoryUnderCursor(), expected);
    }
}

TEST_F(GlobeFixture, InitLogsItsSteps) {
    // The capture has to exist before Build, since the steps are logged while Init runs.
    testsupport::LogCapture log;
    Build();
    const char* const steps[] = {
        "INICIALIZANDO TEXTURAS DEL GLOGO EN MEMORIA DE SISTEMA",
        "LvL3 -> Tiempo total de carga de las texturas del globo: ",
        "CARGANDO MODELOS EDIFICIOS",
        "CARGANDO MODELO GLOBO",
        "CARGANDO GlobeVMTextures",
        "INICIALIZANDO SHADERS DEL GLOBO",
        "COPIANDO TEXTURAS DEL GLOBO DE MEMORIA DE SISTEMA A MEMORIA DE VIDEO",
        "INICIALIZANDO SISTEMA DE STREAMING DE TEXTURAS POR DISTANCIA PASO 3",
    };
    const std::string text = log.Text();
    std::size_t at = 0;
    for (const char* step : steps) {
        // Each search starts where the previous step was found, so the steps must appear in this
        // order and not merely be present. The LvL3 text ends before the measured time, which
        // varies.
        const std::size_t found = text.find(step, at);
        EXPECT_NE(found, std::string::npos) << step;
        // A missing step leaves the position alone, so the remaining steps are still checked and
        // reported.
        if (found != std::string::npos) at = found;
    }
}

}  // namespace
