// The grass pass: one static mesh of 200 tufts placed by the vertex program from up to 80 items
// per draw, an eight-column atlas, and the wind as phases plus a decaying point force.
#include <cmath>
#include <string>

#include "Comun/DataFile.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainGrassState.h"
#include "Platform/D3D9/Device.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace S3D {

namespace {

// Degrees to radians, for the angles BuildTufts draws in degrees.
constexpr float kDegrees = 0.017453292f;
// The pack LoadTexture searches before it tries a loose file.
constexpr int kMiscPack = 12;

// Null until Init has created the program, so callers test it before use.
ID3DXConstantTable* VsTable() {
    GrassState& g = Grass();
    return g.vertexShader ? g.vertexShader->GetConstantTable() : nullptr;
}

ID3DXConstantTable* PsTable() {
    GrassState& g = Grass();
    return g.pixelShader ? g.pixelShader->GetConstantTable() : nullptr;
}

// Does nothing without a vertex program or device. A value set before Init therefore never reaches
// the program, which is why Init sends the point force and grass distance itself.
void SetVsVector(const char* name, float x, float y, float z, float w) {
    ID3DXConstantTable* table = VsTable();
    if (!table || !Grass().device) return;
    const float v[4] = {x, y, z, w};
    table->SetVector(Grass().device, name, v);
}

void SetVsFloat(const char* name, float value) {
    ID3DXConstantTable* table = VsTable();
    if (table && Grass().device) table->SetFloat(Grass().device, name, value);
}

// A pair (p, q) in the frame of angle t.
void Place(float p, float q, float t, float* x, float* z) {
    *x = p * std::sin(t) + q * std::cos(t);
    *z = p * std::cos(t) - q * std::sin(t);
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Clears the pointers as well, so it can run again at no cost and DrawChunk can tell that there is
// no mesh.
void ReleaseBuffers() {
    GrassState& g = Grass();
    if (g.vertices) g.vertices->Release();
    if (g.indices) g.indices->Release();
    g.vertices = nullptr;
    g.indices = nullptr;
}

// The tuft mesh never changes: managed buffers outlive a device reset, which nothing would
// otherwise rebuild them after.
bool CreateDeviceObjects() {
    GrassState& g = Grass();
    // Drops buffers from an earlier call first, since the create calls below overwrite the
    // pointers.
    ReleaseBuffers();
    if (!g.device) return false;
    if (FAILED(g.device->CreateVertexBuffer(TerrainGrass::kVertexRoom * TerrainGrass::kVertexBytes, D3DUSAGE_WRITEONLY,
                                            TerrainGrass::kVertexFvf, D3DPOOL_MANAGED, &g.vertices, nullptr)) ||
        FAILED(g.device->CreateIndexBuffer(TerrainGrass::kIndexRoom * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                           D3DPOOL_MANAGED, &g.indices, nullptr))) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainGrass::Init", "No grass buffers");
        // The vertex buffer may exist although the index buffer failed, so both are let go.
        ReleaseBuffers();
        return false;
    }
    void* v = nullptr;
    void* i = nullptr;
    // The two locks are tracked apart, so that only a buffer that was locked is unlocked when the
    // other fails.
    const bool vertexLocked = SUCCEEDED(g.vertices->Lock(0, 0, &v, 0)) && v;
    const bool indexLocked = SUCCEEDED(g.indices->Lock(0, 0, &i, 0)) && i;
    if (vertexLocked && indexLocked)
        TerrainGrass::BuildTufts(static_cast<TerrainGrass::TuftVertex*>(v), static_cast<std::uint16_t*>(i));
    if (vertexLocked) g.vertices->Unlock();
    if (indexLocked) g.indices->Unlock();
    if (!vertexLocked || !indexLocked) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainGrass::Init", "The grass buffers could not be filled");
        ReleaseBuffers();
        return false;
    }
    return true;
}

}  // namespace

// Builds each tuft from an open cup of leaves and two upright blades crossing inside it. The
// random values come from the shared game randomizer, so changing the number or order of draws
// here also changes what later users of it receive. The caller must provide room for 3000 vertices
// and 8400 indices.
void TerrainGrass::BuildTufts(TuftVertex* vertices, std::uint16_t* indices) {
    // Vertex 0 is the foot, 5 to 8 the inner ring, 1 to 4 the outer ring, and 9 to 14 the blades.
    // The first four triangles join the foot to the inner ring, the next eight join the rings, and
    // the last two are the blades. Their winding is mixed, so they need the culling that BeginPass
    // turns off.
    static const std::uint8_t kTriangles[14][3] = {
        {0, 5, 6}, {0, 6, 7}, {0, 7, 8},  {0, 8, 5},  {1, 5, 2},  {2, 6, 5},   {2, 6, 3},
        {3, 7, 6}, {3, 7, 4}, {4, 8, 7},  {4, 8, 1},  {1, 5, 8},  {9, 10, 13}, {11, 12, 14},
    };
    CRandomizer& random = GetGameRandomizer();
    for (std::uint32_t i = 0; i < kTufts; ++i) {
        const float d = 0.25f + random.GetRandomFloat(-0.05f, 0.05f);
        const float theta = random.GetRandomFloat(0.0f, 360.0f) * kDegrees;
        float s[4];
        // Gives each outer corner its own sway between 0.25 and 1.
        for (float& sway : s) sway = Clamp01(random.GetRandomFloat(0.0f, 0.75f) + 0.25f);
        // Turns the blades about 45 degrees against the cup, so they stand between its corners and
        // not in line with them.
        const float phi = theta + (random.GetRandomFloat(-0.5f, -0.5f) + 45.0f) * kDegrees;
        const float top1 = random.GetRandomFloat(0.125f, 0.125f);
        const float top2 = random.GetRandomFloat(0.125f, 0.125f);
        TuftVertex* t = vertices + kTuftVertices * i;
        const float tuft = float(i);
        // Every vertex carries its tuft's number, by which the vertex program can find the item it
        // belongs to among those DrawChunk uploads.
        auto set = [&](int k, float x, float y, float z, float u, float v, float sway) {
            t[k] = TuftVertex{x, y, z, u, v, tuft, sway};
        };
        set(0, 0.0f, -0.1f, 0.0f, 1.0f / 16.0f, 0.5f, 0.0f);
        const float corners[4][2] = {{-d, d}, {d, d}, {d, -d}, {-d, -d}};
        const float cornerUv[4][2] = {{0.0f, 0.0f}, {0.125f, 0.0f}, {0.125f, 1.0f}, {0.0f, 1.0f}};
        // The inner ring lies two thirds of the way from the foot to the outer ring in all its
        // values. In height that is -0.1 + 0.6 x 2/3 = 0.3, and in u it is 1/16 - 1/16 x 2/3 =
        // 1/48. A change to the foot or the corners has to be carried over here.
        const float innerUv[4][2] = {{1.0f / 48.0f, 1.0f / 6.0f}, {5.0f / 48.0f, 1.0f / 6.0f},
                                     {5.0f / 48.0f, 5.0f / 6.0f}, {1.0f / 48.0f, 5.0f / 6.0f}};
        for (int c = 0; c < 4; ++c) {
            float x, z;
            Place(corners[c][0], corners[c][1], theta, &x, &z);
            set(1 + c, x, 0.5f, z, cornerUv[c][0], cornerUv[c][1], s[c]);
            set(5 + c, x * (2.0f / 3.0f), 0.3f, z * (2.0f / 3.0f), innerUv[c][0], innerUv[c][1], s[c] * (2.0f / 3.0f));
        }
        // Points 0 and 1 are the feet of one blade, 2 and 3 those of the other. They get no sway,
        // so only the tips move.
        const float blade[4][2] = {{-d, -d}, {d, d}, {d, -d}, {-d, d}};
        const float bladeUv[4][2] = {{0.125f, 0.0f}, {0.0f, 1.0f}, {0.125f, 0.0f}, {0.0f, 1.0f}};
        for (int c = 0; c < 4; ++c) {
            float x, z;
            Place(blade[c][0], blade[c][1], phi, &x, &z);
            set(9 + c, x, 0.0f, z, bladeUv[c][0], bladeUv[c][1], 0.0f);
        }
        (void)top1;
        (void)top2;
        set(13, 0.0f, 0.5f, 0.0f, 1.0f / 64.0f, 0.125f, s[0]);
        set(14, 0.0f, 0.5f, 0.0f, 9.0f / 64.0f, 1.125f, s[0]);
        std::uint16_t* out = indices + kTuftIndices * i;
        // The highest index is 15 x 199 + 14 = 2999, so the remainder changes nothing and the
        // value fits in 16 bits.
        for (int tri = 0; tri < 14; ++tri)
            for (int k = 0; k < 3; ++k) out[tri * 3 + k] = std::uint16_t((kTuftVertices * i + kTriangles[tri][k]) % 3000);
    }
}

bool TerrainGrass::IsInitialised() { return Grass().initialised; }

// Does its work once and then returns true until Release. The flag is set at the start, so
// buffers, programs or an atlas that could not be made do not undo it; the drawing code tests for
// each of them instead.
bool TerrainGrass::Init(Terrain* terrain) {
    GrassState& g = Grass();
    if (g.initialised || !terrain) return g.initialised;
    g.initialised = true;
    g.terrain = terrain;
    // Must be set before CreateDeviceObjects and the shader setters, which take the device from
    // the state.
    g.device = terrain->GetDevice();
    g.camera = terrain->GetCamera();
    CreateDeviceObjects();
    if (g.device) {
        g.vertexShader = VShader::Create(g.device, kVertexFvf, kShaderFile, "MainVSDirectional");
        g.pixelShader = PShader::Create(g.device, kShaderFile, "MainPS");
        if (!g.vertexShader || !g.vertexShader->GetD3DShader())
            ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainGrass::Init", "No grass vertex program from %s", kShaderFile);
    }
    SetVsVector("vWindPointForce", g.pointForce[0], g.pointForce[1], g.pointForce[2], g.pointForce[3]);
    SetVsFloat("GrassDistance", g.grassDistance);
    // The field's clock starts now, not at 0.
    g.lastClock = static_cast<std::uint32_t>(GetGlobalClock());
    g.clockKnown = true;
    LoadTexture("Humid");
    return true;
}

// Loads the atlas for an environment: "Humid" gives grass_types_Humid.dds in the texture folder.
// The new result replaces the old atlas even when nothing was found, so after a failure HasTexture
// is false.
bool TerrainGrass::LoadTexture(const char* environment) {
    GrassState& g = Grass();
    const std::string name = std::string(kTextureFolder) + "grass_types_" + (environment ? environment : "") + ".dds";
    TRefPtr<CTexture> texture;
    if (CTexture::GetDevice()) {
        CDataFile& data = CTexture::GetDataFile();
        // The data file is shared and may have another pack open. Its slot is noted here and
        // selected again at the end, so its other users find it as they left it.
        const int previous = data.IsOpen() ? data.GetSlot() : -1;
        if (previous >= 0) data.Close();
        if (data.SelectPack(kMiscPack, 1)) {
            if (data.FileExists(name.c_str())) texture = CTexture::GetTexture(name.c_str(), TEXLOAD_MIPMAPS);
            data.Close();
        }
        // A loose file counts only when the pack did not supply the texture.
        if (!texture && LoosePathExists(name.c_str())) texture = CTexture::GetTexture(name.c_str(), TEXLOAD_MIPMAPS);
        if (previous >= 0) data.SelectPack(previous, 1);
    }
    g.atlas = texture;
    if (!g.atlas)
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::TerrainGrass::LoadTexture", "No grass atlas %s", name.c_str());
    return static_cast<bool>(g.atlas);
}

bool TerrainGrass::HasTexture() { return static_cast<bool>(Grass().atlas); }

void TerrainGrass::Release(Terrain* terrain) {
    GrassState& g = Grass();
    // Runs while g.terrain is still set, because the chunks have to be taken off its patches
    // before they are deleted.
    ReleaseGrassField(terrain ? terrain : g.terrain);
    ReleaseBuffers();
    g.device = nullptr;
    g.terrain = nullptr;
    g.camera = nullptr;
    g.vertexShader = nullptr;
    g.pixelShader = nullptr;
    g.atlas = nullptr;
    g.initialised = false;
    // Makes the first UpdateAt after this measure 0, not the time since the last battle, unless
    // Init has set the clock again.
    g.clockKnown = false;
    // The next battle's wind starts calm; the grass distance is the scene's setting and stays.
    for (float& p : g.phases) p = 0.0f;
    for (float& f : g.pointForce) f = 0.0f;
    g.pointPhase = -2.0f;
    g.absorption = 10.0f;
    g.elapsed = 0.1f;
}

// Sets the render state, wind and constants shared by all chunks, so it comes before the DrawChunk
// calls, with EndPass after them. It also moves the wind on, so running it twice in a frame with
// animate set doubles the wind's speed.
void TerrainGrass::BeginPass(std::int32_t fullAmbient, std::int32_t animate) {
    GrassState& g = Grass();
    if (!g.terrain) return;
    C_Video* video = C_Video::GetInstancePtr();
    video->SetCulling(false);
    video->SetZEnable(true);
    video->SetZWrite(true);
    video->SetBlendMode(1);

    // Without animate the phases and the point force stand still, while the constants are still
    // sent.
    const float dt = animate ? g.elapsed : 0.0f;
    // The phases are radians that grow with milliseconds. The first completes a turn in about 1.3
    // seconds and the third in about 7.9, so a quick flutter lies over a slow sway, each at most
    // 0.4 along x and z.
    g.phases[0] += dt * 0.0048f;
    g.phases[1] += dt * 0.0032f;
    g.phases[2] += dt * 0.0008f;
    g.phases[3] += dt * 0.0016f;
    SetVsVector("vWindRandom", 0.4f * std::sin(g.phases[0]), 0.0f, 0.4f * std::cos(g.phases[1]), 0.0f);
    SetVsVector("vStandardWind", 0.4f * std::sin(g.phases[2]), 0.0f, 0.4f * std::cos(g.phases[3]), 0.0f);
    if (ID3DXConstantTable* vs = VsTable(); vs && g.camera)
        vs->SetMatrix(g.device, "mWorldViewProj", g.camera->GetViewProjection(false)->ToArray().data());
    if (ID3DXConstantTable* ps = PsTable()) {
        const float* light = g.terrain->GetLightColor();
        // Halves the light's colour unless full ambient is asked for; the fourth component is not
        // scaled.
        const float scale = fullAmbient ? 1.0f : 0.5f;
        const float ambient[4] = {light[0] * scale, light[1] * scale, light[2] * scale, light[3]};
        ps->SetVector(g.device, "vAmbientColor", ambient);
    }
    // The pass runs with 80 percent of the stored distance, so a setting of 100 is sent as 80. The
    // stored value is not changed.
    SetVsFloat("GrassDistance", g.grassDistance * 0.8f);

    if (GetGameSpeed() != 0.0f && g.pointForce[3] > 0.0f) {
        // A step of 100 ms gives h = 1, which halves the force and turns its phase back by 1. The
        // cosine makes the push swing while it fades.
        const float h = dt * 0.01f;
        g.pointPhase -= h;
        g.pointForce[3] = g.pointForce[3] / (h + 1.0f);
        SetVsVector("vWindPointForce", g.pointForce[0], g.pointForce[1], g.pointForce[2],
                    std::cos(g.pointPhase) * g.pointForce[3]);
        // Division alone never brings the force to 0, so it is ended here. Only then does
        // SetWindPointForce accept another.
        if (g.pointForce[3] < 0.01f) {
            g.pointForce[3] = 0.0f;
            g.pointPhase = 0.0f;
        }
        g.absorption = 3.0f;
        SetVsFloat("AbsortionFactor", g.absorption);
    }

    video->SetIndices(g.indices);
    video->SetStreamSource(0, g.vertices, kVertexBytes, 0);
    if (g.vertexShader) g.vertexShader->Set();
    if (g.pixelShader) g.pixelShader->Set();
    video->SetTexture(0, g.atlas ? g.atlas->GetD3DTexture() : nullptr);
    CResourceManager* resources = GetResourceManager();
    TRefPtr<CTexture> target = resources ? resources->GetMainRenderTarget() : TRefPtr<CTexture>();
    video->SetTexture(1, target ? target->GetD3DTexture() : nullptr);
    video->SetTextureClamp(1, true);
}

// Draws the chunk in groups of at most 80 items, using the same first tufts of the mesh for each
// group. 170 items make draws of 80, 80 and 10, the last with 150 vertices and 140 triangles. Call
// it between BeginPass and EndPass, which set up and clear the programs and buffers it relies on.
void TerrainGrass::DrawChunk(TERRAIN_GRASS_CHUNK* chunk) {
    GrassState& g = Grass();
    if (!chunk || !g.terrain || !g.vertices || !g.indices) return;
    ID3DXConstantTable* vs = VsTable();
    C_Video* video = C_Video::GetInstancePtr();
    const TERRAIN_GRASS_ITEM* items = chunk->GetItems();
    const std::int32_t count = chunk->GetItemCount();
    for (std::int32_t first = 0; first < count; first += std::int32_t(kBatch)) {
        const std::uint32_t n = std::uint32_t(std::min<std::int32_t>(std::int32_t(kBatch), count - first));
        if (vs) {
            // An item is four floats in a row, so the array goes up as it is, one vector per item.
            // Removed items go with it, with w 0.
            vs->SetVectorArray(g.device, "vTerrainGrass", &items[first].x, n);
            // Moves u to the atlas column of the type: type 3 starts at 0.375. Types above 7 would
            // fall outside the eight columns.
            vs->SetFloat(g.device, "vXTexDisplacement", float(chunk->GetGrassType()) * 0.125f);
        }
        video->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, n * kTuftVertices, 0, n * 14);
    }
}

// Resets the blend mode and both programs. The culling, depth and clamp settings of BeginPass are
// not touched here.
void TerrainGrass::EndPass() {
    C_Video* video = C_Video::GetInstancePtr();
    video->SetBlendMode(0);
    video->SetVertexShader(nullptr);
    video->SetPixelShader(nullptr);
}

// Not stored, so a matrix given while there is no vertex program is lost.
void TerrainGrass::SetShadowMatrix(const T_Matrix44& matrix) {
    if (ID3DXConstantTable* vs = VsTable(); vs && Grass().device)
        vs->SetMatrix(Grass().device, "mShadowMapMatrix", matrix.ToArray().data());
}

// The stored distance outlives Release and is sent again by Init. The value sent here lasts until
// the next BeginPass, which sends its own share of it.
void TerrainGrass::SetGrassDistance(float distance) {
    Grass().grassDistance = distance;
    SetVsFloat("GrassDistance", distance);
}

float TerrainGrass::GetGrassDistance() { return Grass().grassDistance; }

// Goes straight to the program and is not kept, so it has to be set again after a new Init.
void TerrainGrass::SetWindDirForce(const float force[4]) {
    if (force) SetVsVector("vWindDirForce", force[0], force[1], force[2], force[3]);
}

// One point force runs at a time, until BeginPass has let it fade to 0.
void TerrainGrass::SetWindPointForce(const vector3<float>& position, float strength) {
    GrassState& g = Grass();
    if (g.pointForce[3] != 0.0f) return;
    g.pointForce[0] = position.x;
    g.pointForce[1] = position.y;
    g.pointForce[2] = position.z;
    g.pointForce[3] = strength;
    g.pointPhase = 1.0f;
    // At game speed 0 the force is only stored. BeginPass sends it once the game runs again.
    if (GetGameSpeed() != 0.0f) SetVsVector("vWindPointForce", position.x, position.y, position.z, strength);
}

void TerrainGrass::GetWindPointForce(float out[4], float* phase) {
    GrassState& g = Grass();
    for (int i = 0; i < 4; ++i) out[i] = g.pointForce[i];
    if (phase) *phase = g.pointPhase;
}

// In radians and not wrapped, so they go on growing until Release sets them to 0.
void TerrainGrass::GetWindPhases(float out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = Grass().phases[i];
}

// Becomes 3 once BeginPass has run a point force and stays so until Release puts it back to 10.
float TerrainGrass::GetAbsorptionFactor() { return Grass().absorption; }

}  // namespace S3D
