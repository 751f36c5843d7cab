/*
 * Creates, drifts and draws the cloud layer as camera-facing textured quads. Generate loads the
 * programs and scatters the clouds once, Update moves those last found visible, and Render sorts,
 * culls and draws them. A cloud owns many small puffs and one impostor quad for the whole shape;
 * the impostor is drawn whenever the cloud is visible, the puffs only within a set distance. The
 * sort reference, billboard matrix, scratch vertices and draw count are static, so SortAndCull
 * must run before the quads are built. Without a live device the sorting, culling and counting
 * still run.
 */
#include "Engine/Effects/CloudSystem.h"

#include <algorithm>
#include <cmath>

#include "Comun/DataFile.h"
#include "Comun/Primitives.h"
#include "Comun/Randomizer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"

namespace {

// Created by the first GetInstance; PeekInstance may return null.
CloudSystem* g_instance = nullptr;

const char* const kTextureNames[CloudSystem::kTextureSlots] = {
    "RTS\\Textures\\Misc\\Particles\\Cloud_01.dds",          "RTS\\Textures\\Misc\\Particles\\Cloud_02.dds",
    "RTS\\Textures\\Misc\\Particles\\Cloud_03.dds",          "RTS\\Textures\\Misc\\Particles\\Cloud_04.dds",
    "RTS\\Textures\\Misc\\Particles\\Cloud_05.dds",          "RTS\\Textures\\Misc\\Particles\\Cloud_06.dds",
    "RTS\\Textures\\Misc\\Particles\\Cloud_Impostor_01.dds", "RTS\\Textures\\Misc\\Particles\\Cloud_Impostor_02.dds",
    "RTS\\Textures\\Misc\\Particles\\Cloud_Impostor_03.dds", "RTS\\Textures\\Misc\\Particles\\Cloud_Impostor_04.dds",
    "RTS\\Textures\\Misc\\Particles\\Cloud_Impostor_05.dds", "RTS\\Textures\\Misc\\Particles\\Cloud_Impostor_01.dds",
};

// Each call advances the game's shared generator, so adding, dropping or reordering a draw changes
// the values that follow for its other users.
std::uint32_t NextRandom() { return GetGameRandomizer().Mix(); }
float Uniform(float lo, float hi) { return GetGameRandomizer().GetRandomFloat(lo, hi); }

// Squared distance is enough to compare two lengths and spares the square root.
float Distance2(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Null when the video object is missing or its device has not been created; callers then skip
// their device work.
C_Video* LiveVideo() {
    C_Video* video = C_Video::PeekInstance();
    return video && video->IsCreated() ? video : nullptr;
}

}  // namespace

// Set by SortAndCull from the eye position and read by DrawPuffs, whose sort has no eye parameter
// of its own.
vector3<float> CloudSystem::s_sortReference{0.0f, 0.0f, 0.0f};
T_Matrix44 CloudSystem::s_billboard = T_Matrix44::Identity();
// Holds one quad at a time and is overwritten by the next draw; this works because DrawPrimitiveUP
// has finished with the vertices when it returns.
T_CloudVertex CloudSystem::s_scratch[6] = {};
int CloudSystem::s_drawCount = 0;
// These programs are shared by the whole layer: Generate loads them and Clear releases them.
TRefPtr<CVertexShader> CloudSystem::s_vertex;
TRefPtr<CPixelShader> CloudSystem::s_puff;
TRefPtr<CPixelShader> CloudSystem::s_impostor;
TRefPtr<CPixelShader> CloudSystem::s_alternative;

// ---- CloudPuff

CloudPuff::CloudPuff() = default;
CloudPuff::~CloudPuff() = default;

// With a null texture only the light point is stored: size, rectangle and position keep their old
// values, and Rebuild does not run, so the random generator is not advanced either.
void CloudPuff::Setup(float w, float h, const float r[4], const vector3<float>& light, const vector3<float>& at,
                      CTexture* t) {
    lightPoint = light;
    if (!t) return;
    texture = t;
    for (int i = 0; i < 4; ++i) rect[i] = r[i];
    width = w;
    height = h;
    position = at;
    anchor = kAnchorCorner;
    specular = kOpaqueBlack;
    Rebuild();
}

// Lays out the quad's two triangles in local space, with y going down from the top left corner. It
// must run again after a change of size, rectangle or anchor, but not of position, which
// BuildVertices adds later.
void CloudPuff::Rebuild() {
    const float w = width, h = height;
    vertices[0] = {0.0f, 0.0f, 0.0f, rect[0], rect[1]};
    vertices[1] = {w, 0.0f, 0.0f, rect[2], rect[1]};
    vertices[2] = {0.0f, -h, 0.0f, rect[0], rect[3]};
    vertices[3] = vertices[1];
    vertices[4] = {w, -h, 0.0f, rect[2], rect[3]};
    vertices[5] = vertices[2];
    (void)NextRandom();  // the generator advances here; the value is not used
    // Centring shifts the corner layout by half its size: a 100 by 60 quad goes from x 0..100, y
    // 0..-60 to x -50..50, y 30..-30.
    if (anchor == kAnchorCentre)
        for (LocalVertex& v : vertices) {
            v.x -= w * 0.5f;
            v.y += h * 0.5f;
        }
}

// Turns the local quad by the camera's inverse view so that it faces the viewer. Only the 3x3 part
// is used; the translation comes from the puff's own position. The direction from each corner to
// the light point travels in the diffuse colour.
void CloudPuff::BuildVertices(T_CloudVertex out[6]) const {
    const T_Matrix44& r = CloudSystem::s_billboard;
    for (int i = 0; i < 6; ++i) {
        const LocalVertex& v = vertices[i];
        const vector3<float> world{v.x * r.m11 + v.y * r.m21 + v.z * r.m31 + position.x,
                                   v.x * r.m12 + v.y * r.m22 + v.z * r.m32 + position.y,
                                   v.x * r.m13 + v.y * r.m23 + v.z * r.m33 + position.z};
        out[i].x = world.x;
        out[i].y = world.y;
        out[i].z = world.z;
        out[i].diffuse = CloudSystem::PackDirection(
            vector3<float>{lightPoint.x - world.x, lightPoint.y - world.y, lightPoint.z - world.z});
        out[i].specular = specular;
        out[i].u = v.u;
        out[i].v = v.v;
    }
}

void CloudPuff::Draw() {
    T_CloudVertex* out = CloudSystem::s_scratch;
    BuildVertices(out);
    // Counted before the device check, so the figure is also right for a run without a device.
    ++CloudSystem::s_drawCount;
    C_Video* video = LiveVideo();
    if (!video) return;
    video->SetTexture(0, texture ? texture->GetD3DTexture() : nullptr);
    video->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, out, sizeof(T_CloudVertex));
}

// ---- Cloud

Cloud::~Cloud() { Clear(); }

// Puffs and impostor are owned through raw pointers and freed here; Create calls this first, so a
// cloud can be made again without a leak.
void Cloud::Clear() {
    for (CloudPuff* p : puffs) delete p;
    puffs.clear();
    delete impostor;
    impostor = nullptr;
}

void Cloud::Create(const vector3<float>& lightPoint, const vector3<float>& c, const vector3<float>& s, float m,
                   int n) {
    Clear();
    centre = c;
    // A cloud without puffs reports its centre as its box; the pass skips it anyway.
    boxMax = boxMin = c;
    // Puffs are made in pairs, so an odd count is rounded down: 7 gives 6, and 1 gives none, which
    // leaves an empty cloud without an impostor.
    const int pairs = std::min(n, CloudSystem::kMaxPuffsPerCloud) / 2;
    if (pairs <= 0) return;
    boxMin = {c.x - s.x / 2, c.y - s.y / 2, c.z - s.z / 2};
    boxMax = {c.x + s.x / 2, c.y + s.y / 2, c.z + s.z / 2};

    TRefPtr<CTexture> textures[CloudSystem::kTextureSlots];
    if (CTexture::GetDevice())
        for (int i = 0; i < CloudSystem::kTextureSlots; ++i) textures[i] = CTexture::GetTexture(kTextureNames[i], 0);

    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    puffs.reserve(std::size_t(pairs) * 2);
    for (int i = 0; i < pairs * 2; ++i) {
        CloudPuff* puff = new CloudPuff();
        // The draws are separate statements because the order of evaluation of function arguments
        // is not fixed; slot, width, height and offsets must come in this order for a seed to give
        // the same cloud.
        const std::uint32_t slot = NextRandom() % CloudSystem::kTextureSlots;
        const float w = Uniform(m / 2, m);
        const float h = Uniform(m / 2, m);
        // Offsets reach a sixth of the size to either side: a cloud 600 wide puts its puff centres
        // within 100 of the middle.
        const float ox = Uniform(-s.x / 6, s.x / 6);
        const float oy = Uniform(-s.y / 6, s.y / 6);
        const float oz = Uniform(-s.z / 6, s.z / 6);
        const vector3<float> at{c.x + ox, c.y + oy, c.z + oz};
        puff->Setup(w, h, whole, lightPoint, at, textures[slot].Get());
        // Setup leaves the position unset when there is no texture, so it is written again here;
        // the second Rebuild is needed because Setup lays the quad out from its corner.
        puff->position = at;
        puff->anchor = CloudPuff::kAnchorCentre;
        puff->Rebuild();
        puff->specular = CloudPuff::kOpaqueBlack;
        puffs.push_back(puff);
    }

    // The largest float values, reversed, make the first puff replace both limits.
    vector3<float> lo{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    vector3<float> hi{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    for (const CloudPuff* p : puffs) {
        // Half the larger side is used on all three axes, since the quad turns with the camera: a
        // 60 by 100 puff reaches 50 each way.
        const float rho = std::max(p->width, p->height) / 2;
        lo = {std::min(lo.x, p->position.x - rho), std::min(lo.y, p->position.y - rho),
              std::min(lo.z, p->position.z - rho)};
        hi = {std::max(hi.x, p->position.x + rho), std::max(hi.y, p->position.y + rho),
              std::max(hi.z, p->position.z + rho)};
    }
    boxMin = lo;
    boxMax = hi;

    const std::uint32_t slot = NextRandom() % CloudSystem::kTextureSlots;
    impostor = new CloudPuff();
    // The impostor also turns to the viewer, so it takes the wider of the two horizontal extents.
    const float w = std::max(boxMax.x - boxMin.x, boxMax.z - boxMin.z);
    const float h = boxMax.y - boxMin.y;
    impostor->Setup(w, h, whole, c, c, textures[slot].Get());
    impostor->position = c;
    impostor->anchor = CloudPuff::kAnchorCentre;
    impostor->Rebuild();
    impostor->specular = CloudPuff::kOpaqueBlack;
}

// Moves positions, centre and box together, so that sorting and culling keep matching what is
// drawn. The quads are stored in local space and need no Rebuild.
void Cloud::Move(const vector3<float>& v) {
    const auto add = [&v](vector3<float>& p) { p = {p.x + v.x, p.y + v.y, p.z + v.z}; };
    for (CloudPuff* p : puffs) add(p->position);
    if (impostor) add(impostor->position);
    add(centre);
    add(boxMax);
    add(boxMin);
}

void Cloud::DrawPuffs() {
    // The distance comes from the last SortAndCull; past the limit the impostor alone stands for
    // the cloud.
    if (distance > CloudSystem::kPuffDistance) return;
    // Farthest first, because the puffs are blended; the stable sort keeps puffs at equal distance
    // from swapping places between frames.
    std::stable_sort(puffs.begin(), puffs.end(), [](const CloudPuff* a, const CloudPuff* b) {
        const vector3<float>& eye = CloudSystem::s_sortReference;
        return Distance2(eye, a->position) > Distance2(eye, b->position);
    });
    for (CloudPuff* p : puffs) p->Draw();
}

// ---- CloudSystem

CloudSystem* CloudSystem::GetInstance() {
    if (!g_instance) g_instance = new CloudSystem();
    return g_instance;
}

CloudSystem* CloudSystem::PeekInstance() { return g_instance; }

void CloudSystem::DestroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

CloudSystem::CloudSystem() = default;

CloudSystem::~CloudSystem() {
    Clear();
    // Clears the global pointer even when the object is deleted directly, so GetInstance cannot
    // return a dead one.
    if (g_instance == this) g_instance = nullptr;
}

int CloudSystem::PuffCount(const vector3<float>& s) {
    const double volume = double(s.x) * double(s.y) * double(s.z);
    // Volume is counted in started blocks of 4194304 cubic units. A size of 400 x 200 x 400 is
    // 32000000, or 7.63 blocks, rounded up to 8; 1.75 x 8 gives 14 puffs before the cap. A single
    // block gives 1, which Create rounds down to an empty cloud.
    const double blocks = std::ceil(volume / 4194304.0);
    const double count = std::trunc(1.75 * blocks);
    // Written as a negated test so that a NaN volume also gives 0.
    if (!(count > 0.0)) return 0;
    // The cap is compared as a double, before the conversion, because a value too large for int
    // has no defined result.
    return count >= double(kMaxPuffsPerCloud) ? kMaxPuffsPerCloud : int(count);
}

std::uint32_t CloudSystem::PackDirection(const vector3<float>& d) {
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    vector3<float> n{0.0f, 0.0f, 1.0f};
    // A direction too short to normalise keeps the default of +z, which avoids dividing by zero.
    if (length > 1e-6f) n = {d.x / length, d.y / length, d.z / length};
    // Maps -1..1 to a byte by truncation: -1 gives 0, 0 gives 127 and 1 gives 254. The default
    // direction (0, 0, 1) packs to 0xFF7F7FFE.
    const auto channel = [](float c) { return std::uint32_t(std::clamp(int((c + 1.0f) * 127.49999f), 0, 255)); };
    return 0xFF000000u | channel(n.x) << 16 | channel(n.y) << 8 | channel(n.z);
}

bool CloudSystem::OverlapsCloud(const vector3<float>& c, const vector3<float>& s) const {
    const vector3<float> lo{c.x - s.x / 2, c.y - s.y / 2, c.z - s.z / 2};
    const vector3<float> hi{c.x + s.x / 2, c.y + s.y / 2, c.z + s.z / 2};
    for (const Cloud* cloud : m_clouds) {
        // Two boxes are apart if a gap exists on any axis; the comparisons are strict, so boxes
        // that just touch count as overlapping.
        const bool separate = cloud->boxMin.x > hi.x || cloud->boxMin.y > hi.y || cloud->boxMin.z > hi.z ||
                              lo.x > cloud->boxMax.x || lo.y > cloud->boxMax.y || lo.z > cloud->boxMax.z;
        if (!separate) return true;
    }
    return false;
}

void CloudSystem::AddCloud(const vector3<float>& lightPoint, const vector3<float>& centre, const vector3<float>& size,
                           float puffSize, int puffCount) {
    // The list owns the cloud from here on; Clear deletes it.
    Cloud* cloud = new Cloud();
    cloud->Create(lightPoint, centre, size, puffSize, puffCount);
    m_clouds.push_back(cloud);
}

bool CloudSystem::Generate(int count, float h, const vector3<float>& smin, const vector3<float>& smax) {
    // The layer is generated once; a further call does nothing and returns false until Clear
    // resets the flag.
    if (m_generated) return false;
    m_generated = true;
    CDataFile& pack = CTexture::GetDataFile();
    pack.CloseIfOpen();
    pack.SelectPack(CResourceManager::kMiscTexturesPack);
    s_vertex = CVertexShader::Load(kVertexProgram, kVertexFlags, 0, nullptr, 0);
    s_puff = CPixelShader::Load(kPuffPixelProgram, kPixelFlags, 0);
    s_impostor = CPixelShader::Load(kImpostorPixelProgram, kPixelFlags, 0);
    s_alternative = CPixelShader::Load(kAlternativePixelProgram, kPixelFlags, 0);
    // The program loads read their own pack: the textures need theirs back.
    pack.CloseIfOpen();
    pack.SelectPack(CResourceManager::kMiscTexturesPack);

    for (int i = 0; i < count; ++i) {
        vector3<float> centre{0.0f, 0.0f, 0.0f}, size{0.0f, 0.0f, 0.0f};
        for (int attempt = 0; attempt < 10; ++attempt) {
            centre.z = Uniform(-2800.0f, 2800.0f);
            // Centres lie between h + 212 and h + 500.
            centre.y = h + 212.0f + Uniform(0.0f, 288.0f);
            centre.x = Uniform(-2800.0f, 2800.0f);
            // Three draws are discarded; they still advance the generator, so removing them would
            // change the sizes below and the clouds after them.
            NextRandom(), NextRandom(), NextRandom();
            size.z = Uniform(smin.z, smax.z);
            size.y = Uniform(smin.y, smax.y);
            size.x = Uniform(smin.x, smax.x);
            // Kept as the layer has always been made: an overlapping candidate is taken.
            if (OverlapsCloud(centre, size)) break;
        }
        // The centre also serves as the light point, so the packed directions point at the cloud's
        // own middle.
        AddCloud(centre, centre, size, kPuffSize, PuffCount(size));
    }

    if (C_Video* video = LiveVideo()) {
        video->GetDevice()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        video->GetDevice()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    pack.CloseIfOpen();
    m_layerAltitude = kLayerAltitude;
    return true;
}

void CloudSystem::Update(std::uint32_t elapsedMs) {
    if (!m_generated) return;
    // The same step is applied to x and z, so the layer drifts diagonally at constant height, in
    // proportion to the elapsed time.
    const float step = kWindPerMs * float(elapsedMs);
    // Only clouds seen at the last draw move; nothing wraps around.
    for (Cloud* cloud : m_clouds)
        if (cloud->visible) cloud->Move({step, 0.0f, step});
}

void CloudSystem::Clear() {
    s_alternative = nullptr;
    s_impostor = nullptr;
    s_puff = nullptr;
    s_vertex = nullptr;
    for (Cloud* cloud : m_clouds) delete cloud;
    m_clouds.clear();
    m_generated = false;
}

// Sets up the state shared by impostors and puffs. The returned declaration carries a reference
// that EndPass must release; it is null if creation failed.
IDirect3DVertexDeclaration9* CloudSystem::BeginPass(C_Video& video, const float a[4], const float b[4],
                                                    const vector3<float>& eye, bool alternative) {
    video.ResetRenderStates();
    // A bound pixel program overrides these stage operations, so they take effect only when none
    // is set: texture times diffuse, plus specular, with the texture's alpha.
    video.SetColorOp(0, D3DTOP_MODULATE);
    video.SetColorArg(0, 1, D3DTA_TEXTURE);
    video.SetColorArg(0, 2, D3DTA_DIFFUSE);
    video.SetAlphaOp(0, D3DTOP_SELECTARG1);
    video.SetAlphaArg(0, 1, D3DTA_TEXTURE);
    video.SetColorOp(1, D3DTOP_ADD);
    video.SetColorArg(1, 1, D3DTA_CURRENT);
    video.SetColorArg(1, 2, D3DTA_SPECULAR);
    video.SetAlphaOp(1, D3DTOP_SELECTARG1);
    video.SetAlphaArg(1, 1, D3DTA_CURRENT);
    video.GetDevice()->SetRenderState(D3DRS_DEPTHBIAS, 0);
    // The blend is sent even when the cache holds it: other passes set it behind the cache.
    if (video.GetBlendMode() == 1) video.SetBlendMode(0);
    video.SetBlendMode(1);
    video.SetAlphaTest(false);
    // Depth is tested but not written, so a blended quad cannot cut holes in those drawn after it.
    video.SetZWrite(false);
    video.SetCulling(false);
    video.SetTextureClamp(0, true);

    if (s_puff) s_puff->Set();
    // Constant registers keep their values when the pixel program changes, so one upload serves
    // the impostor and puff programs that Render selects later.
    video.SetPixelShaderConstantF(2, a, 1);
    video.SetPixelShaderConstantF(3, b, 1);

    // The byte offsets 0, 12, 16 and 20 must follow the layout of T_CloudVertex: position, two
    // packed colours, then texture coordinates.
    static const D3DVERTEXELEMENT9 kElements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 1},
        {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    if (video.CreateVertexDeclaration(kElements, &declaration)) video.SetVertexDeclaration(declaration);
    // The vertices are already in world space, so the world matrix is identity; it is static
    // because the device may hold on to the pointer.
    static const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    video.SetWorldMatrix(&kIdentity);
    // The vertex program is made current in every pass: the alternative look changes only the
    // pixel program.
    if (s_vertex) s_vertex->Set();
    if (alternative && s_alternative) s_alternative->Set();
    video.SetVertexShaderConstantF(12, b, 1);
    const float eye4[4] = {eye.x, eye.y, eye.z, 1.0f};
    video.SetVertexShaderConstantF(13, eye4, 1);
    return declaration;
}

void CloudSystem::EndPass(C_Video& video, IDirect3DVertexDeclaration9* declaration) {
    // Unbound before the release, so the device is not left using a declaration this pass has
    // given up.
    video.SetVertexDeclaration(nullptr);
    if (declaration) declaration->Release();
    video.SetBlendMode(0);
    video.ResetRenderStates();
}

// Orders the clouds from far to near, refreshes the billboard matrix and stores visibility and
// distance for the draw and for the next Update. Without a scene camera no cloud is visible and
// the billboard keeps its last value.
C_Camera* CloudSystem::SortAndCull(const vector3<float>& eye) {
    s_sortReference = eye;
    std::stable_sort(m_clouds.begin(), m_clouds.end(), [&eye](const Cloud* p, const Cloud* q) {
        return Distance2(eye, p->centre) > Distance2(eye, q->centre);
    });
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    if (camera) {
        if (LiveVideo()) camera->UpdateAndApply();
        else camera->Update();
        s_billboard = camera->GetInverseView();
    }
    for (Cloud* cloud : m_clouds) {
        // A cloud without puffs has no box worth testing and nothing to draw.
        if (cloud->puffs.empty()) {
            cloud->visible = false;
            continue;
        }
        // The box takes its maximum corner first.
        const T_BBox2 box{cloud->boxMax, cloud->boxMin};
        float nearDistance = 0.0f;
        cloud->visible = camera ? camera->IsBoxVisible(box, &nearDistance) : false;
        cloud->distance = nearDistance;
    }
    return camera;
}

void CloudSystem::Render(const float a[4], const float b[4], const vector3<float>& eye, bool alternative) {
    if (!m_generated) return;
    s_drawCount = 0;
    C_Video* video = LiveVideo();
    IDirect3DVertexDeclaration9* declaration = video ? BeginPass(*video, a, b, eye, alternative) : nullptr;
    // Has to come before the draws, which read the order, visibility, distance and billboard it
    // sets.
    SortAndCull(eye);
    CPixelShader* impostorShader = alternative ? s_alternative.Get() : s_impostor.Get();
    if (video && impostorShader) impostorShader->Set();
    // Impostors of all visible clouds go first and the puffs after them, so near puffs blend over
    // the impostors and the program changes once, not per cloud.
    for (Cloud* cloud : m_clouds)
        if (cloud->visible && cloud->impostor) cloud->impostor->Draw();
    CPixelShader* puffShader = alternative ? s_alternative.Get() : s_puff.Get();
    if (video && puffShader) puffShader->Set();
    for (Cloud* cloud : m_clouds)
        if (cloud->visible) cloud->DrawPuffs();
    if (video) EndPass(*video, declaration);
    // Published at the end, so a reader sees the total of a finished pass.
    m_lastDraws = s_drawCount;
}
