/*
 * Draws short-lived streaks, either moving ones that fly from one point towards another or
 * standing ones whose alpha fades, in batches through LWParticleRenderer. A streak is two records
 * at the same index of two pools: its timing and motion, and the constants that are drawn. Adding
 * a streak fills both; RenderAt draws the constants and then advances them, so a frame shows what
 * the previous advance worked out. Nothing is drawn until Init has succeeded. Times are kept in
 * milliseconds on the clock last given to RenderAt.
 */
#include "Engine/Effects/TracerRenderer.h"

#include <cmath>
#include <cstring>

#include "Comun/DataFile.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Platform/D3D9/D3DX.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

TracerRenderer* g_instance = nullptr;

// A constant the compiler removed from the program is no failure (the program does not use it);
// only a refused upload is.
bool SetFloat(ID3DXConstantTable* table, IDirect3DDevice9* device, const char* name, float value) {
    D3DXHANDLE h = table->GetConstantByName(nullptr, name);
    return !h || SUCCEEDED(table->SetFloat(device, h, value));
}
bool SetInt(ID3DXConstantTable* table, IDirect3DDevice9* device, const char* name, int value) {
    D3DXHANDLE h = table->GetConstantByName(nullptr, name);
    return !h || SUCCEEDED(table->SetInt(device, h, value));
}
bool SetVector(ID3DXConstantTable* table, IDirect3DDevice9* device, const char* name, const float* value) {
    D3DXHANDLE h = table->GetConstantByName(nullptr, name);
    return !h || SUCCEEDED(table->SetVector(device, h, value));
}
// The upload starts at m11, so the matrix must lie in memory as sixteen floats in a row.
bool SetMatrix(ID3DXConstantTable* table, IDirect3DDevice9* device, const char* name, const T_Matrix44& m) {
    D3DXHANDLE h = table->GetConstantByName(nullptr, name);
    return !h || SUCCEEDED(table->SetMatrix(device, h, &m.m11));
}

// The texture lives in the misc textures pack; the pack that was open before comes back.
TRefPtr<CTexture> LoadFromPack(int slot, const char* path) {
    CDataFile& pack = CTexture::GetDataFile();
    // Read before the pack is closed, as the slot has to be known for the reopening below; -1
    // means nothing was open, and the pack is then left closed.
    const int previousSlot = pack.IsOpen() ? pack.GetSlot() : -1;
    pack.CloseIfOpen();
    pack.SelectPack(slot);
    TRefPtr<CTexture> texture = CTexture::GetTexture(path, 0);
    pack.CloseIfOpen();
    if (previousSlot >= 0) pack.SelectPack(previousSlot);
    return texture;
}

// Folds bytes in one at a time, xor before multiply, so their order matters as well as their
// values.
void Mix(std::uint64_t& h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
}

}  // namespace

TracerRenderer* TracerRenderer::GetInstance() {
    if (!g_instance) g_instance = new TracerRenderer();
    return g_instance;
}

// Does not create the renderer: null before the first GetInstance and after DestroyInstance.
TracerRenderer* TracerRenderer::PeekInstance() { return g_instance; }

void TracerRenderer::DestroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

TracerRenderer::TracerRenderer() = default;

TracerRenderer::~TracerRenderer() { ReleaseDeviceObjects(); }

bool TracerRenderer::LoadPrograms() {
    CShaderProgramManager* programs = CShaderProgramManager::GetInstancePtr();
    // Recorded before compiling, because ReleasePrograms gives ids back only when the serial
    // matches. Without it, a vertex program whose pixel partner failed to compile would not be
    // returned.
    m_programsSerial = CShaderProgramManager::GetInstanceSerial();
    m_vertexProgramId = programs->CompileVertexProgram(kVertexProgram, kVertexEntry);
    if (m_vertexProgramId < 0) {
        ZR_LOG(LOG_LEVEL_WARNING, "TracerRenderer::Init", "%s: %s", kVertexProgram, programs->GetLastError().c_str());
        return false;
    }
    m_pixelProgramId = programs->CompilePixelProgram(kPixelProgram, kPixelEntry);
    if (m_pixelProgramId < 0) {
        ZR_LOG(LOG_LEVEL_WARNING, "TracerRenderer::Init", "%s: %s", kPixelProgram, programs->GetLastError().c_str());
        return false;
    }
    return true;
}

void TracerRenderer::ReleasePrograms() {
    // Ids of an earlier registry mean nothing to the current one.
    CShaderProgramManager* programs = CShaderProgramManager::PeekInstance();
    if (programs && CShaderProgramManager::GetInstanceSerial() == m_programsSerial) {
        if (m_vertexProgramId >= 0) programs->ReleaseVertexProgram(m_vertexProgramId);
        if (m_pixelProgramId >= 0) programs->ReleasePixelProgram(m_pixelProgramId);
    }
    m_vertexProgramId = -1;
    m_pixelProgramId = -1;
}

// Repeated calls return at once after a success; after a failure the next call tries everything
// again, starting by giving back any programs still held.
bool TracerRenderer::Init() {
    if (m_initialised) return true;
    C_Video* video = C_Video::PeekInstance();
    m_device = video ? video->GetDevice() : nullptr;
    ReleasePrograms();
    m_texture = LoadFromPack(CResourceManager::kMiscTexturesPack, kTexturePath);
    if (!m_texture) {
        // A warning: what made it fail (a missing pack or file) has been reported where it happened.
        ZR_LOG(LOG_LEVEL_WARNING, "TracerRenderer::Init", "No se pudo cargar %s", kTexturePath);
        m_texture = LoadFromPack(CResourceManager::kShadersPack, "KorvexSys\\error.tga");
        return false;
    }
    if (!LoadPrograms()) {
        ReleasePrograms();
        return false;
    }
    m_alphaModulation = 1.0f;
    // Both pools get the same maximum and are filled and emptied in pairs, so they run full
    // together and an index means the same streak in both.
    m_states.setMaximum(kMaximum);
    m_consts.setMaximum(kMaximum);
    // Set only on success: a failed Init must not pass for a loaded renderer.
    m_initialised = true;
    ZR_LOG(LOG_LEVEL_NORMAL, "TracerRenderer::Init", "Trazadoras listas: %s", kTexturePath);
    return true;
}

void TracerRenderer::AddTracer(int kind, const vector3<float>& from, const vector3<float>& to, float delayMs,
                               float width, float speedPerSecond, float length) {
    TTracerState* s = m_states.Alloc();
    TTracerConsts* c = m_consts.Alloc();
    // When the pools are full the new streak is dropped and the ones in flight stay untouched.
    if (!s || !c) return;
    const float d[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A shot at its own muzzle has no direction: it stays where it is.
    const float inverse = distance > 0.0f ? 1.0f / distance : 0.0f;
    // The streak's own length is kept shorter than the way it flies. With length 20, a distance of
    // 100 gives 20, while a distance of 10 gives 5, leaving the head 5 units to travel.
    const float l = distance > length ? length : distance * 0.5f;
    const float from3[3] = {from.x, from.y, from.z};
    *s = TTracerState{};
    *c = TTracerConsts{};
    for (int i = 0; i < 3; ++i) {
        s->direction[i] = d[i] * inverse;
        s->start[i] = from3[i];
        s->headAtStart[i] = from3[i] + s->direction[i] * l;
        c->tail[i] = from3[i];
        c->head[i] = s->headAtStart[i];
    }
    c->width = width;
    c->kind = static_cast<float>(kind);
    c->alpha = 1.0f;
    s->length = l;
    // From units per second to units per millisecond, the unit of the clock.
    s->speed = speedPerSecond * 0.001f;
    s->delay = delayMs;
    s->startTime = m_now + delayMs;
    // The life ends when the head reaches the target. For distance 100, l 20 and 1000 units per
    // second the speed is 1 per ms, so the streak flies 80 ms after its delay. The small addend
    // keeps a speed of zero from dividing by zero.
    s->endTime = m_now + delayMs + (distance - l) / (s->speed + 0.0001f);
    s->alphaStart = 1.0f;
    s->alphaEnd = 1.0f;
    s->duration = 0.0f;
    s->started = false;
}

void TracerRenderer::AddBurst(int kind, const vector3<float>& from, const vector3<float>& to, float alphaStart,
                              float alphaEnd, float delaySeconds, float width, float durationSeconds) {
    TTracerState* s = m_states.Alloc();
    TTracerConsts* c = m_consts.Alloc();
    if (!s || !c) return;
    *s = TTracerState{};
    *c = TTracerConsts{};
    const float from3[3] = {from.x, from.y, from.z}, to3[3] = {to.x, to.y, to.z};
    for (int i = 0; i < 3; ++i) {
        c->tail[i] = from3[i];
        c->head[i] = to3[i];
        s->start[i] = from3[i];
        s->headAtStart[i] = to3[i];
    }
    c->width = width;
    c->kind = static_cast<float>(kind);
    // Zero speed makes Advance leave both ends where they are, so only the alpha changes.
    s->speed = 0.0f;
    s->delay = delaySeconds * 1000.0f;
    s->startTime = m_now + s->delay;
    s->duration = durationSeconds * 1000.0f;
    s->endTime = s->startTime + s->duration;
    s->alphaStart = alphaStart;
    s->alphaEnd = alphaEnd;
    s->started = false;
    // A burst with no time to fade is seen at its end alpha.
    c->alpha = s->duration > 0.0f ? alphaStart : alphaEnd;
}

void TracerRenderer::Render() {
    if (!m_initialised) return;
    RenderAt(static_cast<float>(GetCurrentContextTime()));
}

bool TracerRenderer::SetConstants() {
    CShaderProgramManager* programs = CShaderProgramManager::GetInstancePtr();
    ID3DXConstantTable* vertex = programs->GetVertexConstantTable(m_vertexProgramId);
    ID3DXConstantTable* pixel = programs->GetPixelConstantTable(m_pixelProgramId);
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    C_Video* video = C_Video::PeekInstance();
    if (!vertex || !pixel || !camera || !video) return false;
    IDirect3DDevice9* device = m_device;
    // Updated before the position and the view-projection matrix are read, so both belong to the
    // same camera state.
    camera->Update();
    const vector3<float>& eye = camera->GetPosition();
    const float eye4[4] = {eye.x, eye.y, eye.z, 1.0f};
    const float* fog = video->GetFog();
    const float colour[4] = {fog[2], fog[3], fog[4], 1.0f};
    const float range = fog[1] - fog[0];
    // Equal fog ends: no range, so a zero reciprocal rather than an infinite one.
    const float params[4] = {fog[0], fog[1], range, range != 0.0f ? 1.0f / range : 0.0f};
    // The chain stops at the first refused upload; RenderAt then neither draws nor advances the
    // streaks in this frame.
    return SetFloat(vertex, device, "f_kofST", kStreakFadeFactor) &&
           SetMatrix(vertex, device, "mViewProj", camera->GetViewProjection()) &&
           SetInt(vertex, device, "i_constsPerParticle", static_cast<int>(kConstsPerStreak)) &&
           SetVector(vertex, device, "v4_camPos", eye4) && SetVector(vertex, device, "v4_fogColor", colour) &&
           SetVector(vertex, device, "v4_fogParams", params) &&
           SetFloat(pixel, device, "f_alphaModulation", m_alphaModulation);
}

void TracerRenderer::RenderAt(float nowMs) {
    // Cleared first, so each early return below reports no draws.
    m_lastDraws = 0;
    if (!m_initialised) return;
    // Set even when there is nothing to draw, because streaks added later count their delay from
    // this time.
    m_now = nowMs;
    if (m_consts.getCount() == 0) return;
    // The program registry is remade with the battle's resources: the programs come again from it.
    if (CShaderProgramManager::GetInstanceSerial() != m_programsSerial && !LoadPrograms()) {
        ReleasePrograms();
        return;
    }
    LWParticleRenderer* renderer = LWParticleRenderer::GetInstance();
    renderer->BeginRender();
    LWParticleRenderState state;
    state.vertexProgramId = m_vertexProgramId;
    state.pixelProgramId = m_pixelProgramId;
    state.texture = m_texture;
    state.culling = 0;
    state.blendPreset = 1;
    state.depthTest = 1;
    // Streaks are hidden by nearer geometry but write no depth, so they do not cut holes into what
    // is drawn after them.
    state.depthWrite = 0;
    renderer->SetStates(state);
    // A streak is a few pixels across: its picture's core must not blur away in smaller levels.
    if (C_Video* video = C_Video::PeekInstance()) video->SetTextureClamp(0, true);
    // These follow SetStates so that they have the last word on sampler 0 before the draw.
    if (m_device) {
        m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
    if (!SetConstants()) return;
    static_assert(sizeof(TTracerConsts) == kConstsPerStreak * sizeof(TParticleFloat4));
    // The constants pool is read as one run of four-float groups, kConstsPerStreak to a streak;
    // the assertion above guards that size when a field is added.
    m_lastDraws = renderer->DrawBatches(reinterpret_cast<const TParticleFloat4*>(m_consts.data()),
                                        static_cast<int>(m_consts.getCount()), kConstsPerStreak);
    Advance();
}

void TracerRenderer::Advance() {
    unsigned i = 0;
    while (i < m_states.getCount()) {
        TTracerState& s = *m_states.at(i);
        TTracerConsts& c = *m_consts.at(i);
        if (!s.started) {
            // Seen once where it was added before it moves.
            s.started = true;
            ++i;
            continue;
        }
        // Tested before the fade, so the alpha is not carried beyond alphaEnd. A burst of no
        // duration added at 1000 and drawn at 1016 and 1032 is only marked by the first advance
        // and removed by the second.
        if (s.endTime < m_now) {
            // The last streak takes this index and is looked at next.
            m_states.removeAt(i);
            m_consts.removeAt(i);
            continue;
        }
        if (m_now > s.startTime) {
            const float t = m_now - s.startTime;
            if (s.speed > 0.0f) {
                const float g = t * s.speed;
                for (int k = 0; k < 3; ++k) {
                    // Computed from the stored start and not from the last position, so frame
                    // times do not add up rounding errors.
                    c.head[k] = s.headAtStart[k] + s.direction[k] * g;
                    c.tail[k] = s.start[k] + s.direction[k] * g;
                }
            }
            // A fade from 1 to 0 over 200 ms stands at 0.75 after 50 ms. Tracers have equal ends
            // and skip this.
            if (s.alphaStart != s.alphaEnd)
                c.alpha = s.duration > 0.0f ? s.alphaStart + (s.alphaEnd - s.alphaStart) * t / s.duration : s.alphaEnd;
        }
        ++i;
    }
}

void TracerRenderer::ReleaseTexture() { m_texture = nullptr; }

void TracerRenderer::ReleaseDeviceObjects() {
    ReleaseTexture();
    ReleasePrograms();
    // Lets the next Init load everything again instead of returning early.
    m_initialised = false;
    m_device = nullptr;
    // New containers: the storage goes with the streaks.
    const unsigned maximum = m_consts.getMaximum();
    m_states = TBoundedPool<TTracerState>(maximum);
    m_consts = TBoundedPool<TTracerConsts>(maximum);
}

std::uint64_t TracerRenderer::StateHash() const {
    std::uint64_t h = 1469598103934665603ull;
    Mix(h, &m_now, sizeof m_now);
    const unsigned count = m_consts.getCount();
    Mix(h, &count, sizeof count);
    for (unsigned i = 0; i < count; ++i) {
        const TTracerConsts& c = *m_consts.at(i);
        const TTracerState& s = *m_states.at(i);
        Mix(h, &c, sizeof c);
        // Hashes the bytes from startTime up to started, so the order of the fields in
        // TTracerState decides what is covered. The flag is added as a byte of its own, which
        // keeps any padding after it out of the hash.
        Mix(h, &s.startTime, offsetof(TTracerState, started) - offsetof(TTracerState, startTime));
        const unsigned char started = s.started ? 1 : 0;
        Mix(h, &started, 1);
    }
    return h;
}
