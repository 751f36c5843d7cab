/*
 * Holds what the weather systems share: emission arithmetic, the loading and release of programs
 * and texture, and the constants their programs read. A derived system calls Init with its
 * description, asks EmissionCount how many particles to create before it stores the new clock, and
 * calls RefreshPrograms before it draws. Program ids are valid only for the registry whose serial
 * was recorded with them, so code that uses or releases an id first checks ProgramsCurrent or
 * refreshes.
 */
#include "Engine/Effects/Weather/LWParticleSystem.h"

#include <cmath>

#include "Comun/DataFile.h"
#include "Comun/Randomizer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"

namespace lwParticle {

// 2.5 gives 2 and 2.6 gives 3; -0.5 gives 0 and -0.6 gives -1.
int RoundEmission(float x) {
    const float whole = std::trunc(x);
    int n = static_cast<int>(whole);
    const float dropped = x - whole;
    if (dropped > 0.5f) ++n;
    if (dropped < -0.5f) --n;
    return n;
}

// A count of 4.7 makes 4 cells, so a raw value of 10 picks cell 2.
float PickCell(std::uint32_t raw, float textureElements) {
    // Cells below one, or a count that is not a number, leave the single cell 0; a strip of more
    // than 65536 cells is not a strip.
    float cells = std::trunc(textureElements - 1.0f) + 1.0f;
    // The negated test also catches a value that is not a number, and keeps the modulo below from
    // dividing by zero.
    if (!(cells >= 1.0f)) cells = 1.0f;
    if (cells > 65536.0f) cells = 65536.0f;
    return static_cast<float>(raw % static_cast<std::uint32_t>(cells));
}

// A field of 1.25 radians gives 0.8. A field that is not a number fails the comparison and gives
// 100.
float FieldFactor(float fovX) { return fovX > 0.01f ? 1.0f / fovX : 100.0f; }

WeatherCamera WeatherCamera::From(const C_Camera& camera) {
    WeatherCamera c;
    c.position = camera.GetPosition();
    c.direction = camera.GetForward();
    c.right = camera.GetRight();
    c.up = camera.GetUpAxis();
    c.fovX = camera.GetFovX();
    c.nearPlane = camera.GetNearPlane();
    return c;
}

const C_Camera* CurrentWeatherCamera() {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    return scene ? scene->GetCamera() : nullptr;
}

ICLWParticleSystem::ICLWParticleSystem() : m_random(new CRandomizer()) {
    // Without a video object m_device stays null.
    if (C_Video* video = C_Video::GetInstancePtr()) m_device = video->GetDevice();
}

ICLWParticleSystem::~ICLWParticleSystem() {
    // Ids from an earlier registry are not released, since there they could name another system's
    // program. With no ids held the test passes too, and the manager is then not touched.
    if (ProgramsCurrent()) {
        CShaderProgramManager* programs = CShaderProgramManager::GetInstancePtr();
        if (m_pixelProgramId >= 0) programs->ReleasePixelProgram(m_pixelProgramId);
        if (m_vertexProgramId >= 0) programs->ReleaseVertexProgram(m_vertexProgramId);
    }
    delete m_random;
    m_texture = nullptr;
}

void ICLWParticleSystem::Init(const TLWParticleSystemDesc& desc, float rateFactor) {
    // The product is formed in double because a float cannot hold every 32-bit rate exactly. The
    // range is checked before the cast, as converting an out-of-range value is undefined.
    const double rate = std::trunc(double(desc.particlesPerSecond) * double(rateFactor));
    // A negative or absurd factor gives no rate rather than a wrapped one.
    m_particlesPerSecond = rate > 0.0 ? (rate < 4294967295.0 ? static_cast<std::uint32_t>(rate) : 4294967295u) : 0u;
    m_radius = desc.radius;
    m_lifeTime = desc.lifeTime;
    m_origin = desc.origin;
    m_textureElements = desc.textureElements;
    SetVertexShader(desc.vertexShaderFile);
    SetPixelShader(desc.pixelShaderFile);
    SetTexture(desc.textureFile);
}

bool ICLWParticleSystem::ProgramsCurrent() const {
    // Holding no program counts as current, which lets RefreshPrograms return at once on a new
    // system.
    return (m_pixelProgramId < 0 && m_vertexProgramId < 0) ||
           (m_programSerial != 0 && m_programSerial == CShaderProgramManager::GetInstanceSerial());
}

void ICLWParticleSystem::RefreshPrograms() {
    if (ProgramsCurrent()) return;
    // The names are moved out and the ids reset before the setters run. The setters call
    // RefreshPrograms themselves, so stale ids would recurse without end, and a name still held
    // would make them skip the load.
    std::string vertex = std::move(m_vertexShaderName), pixel = std::move(m_pixelShaderName);
    m_vertexShaderName.clear();
    m_pixelShaderName.clear();
    m_vertexProgramId = m_pixelProgramId = -1;
    SetVertexShader(vertex);
    SetPixelShader(pixel);
}

void ICLWParticleSystem::SetPixelShader(std::string name) {
    // Refreshing first ensures that the name compared below stands for a program of the present
    // registry.
    RefreshPrograms();
    if (name == m_pixelShaderName) return;
    // The new program is compiled before the old one is released, so a failed compile leaves the
    // old one usable.
    const int id = CShaderProgramManager::GetInstancePtr()->CompilePixelProgram(name.c_str(), "mainPS");
    if (id < 0) return;
    if (m_pixelProgramId >= 0) CShaderProgramManager::GetInstancePtr()->ReleasePixelProgram(m_pixelProgramId);
    m_programSerial = CShaderProgramManager::GetInstanceSerial();
    m_pixelProgramId = id;
    m_pixelShaderName = std::move(name);
}

void ICLWParticleSystem::SetVertexShader(std::string name) {
    RefreshPrograms();
    if (name == m_vertexShaderName) return;
    const int id = CShaderProgramManager::GetInstancePtr()->CompileVertexProgram(name.c_str(), "mainVS");
    if (id < 0) return;
    if (m_vertexProgramId >= 0) CShaderProgramManager::GetInstancePtr()->ReleaseVertexProgram(m_vertexProgramId);
    m_programSerial = CShaderProgramManager::GetInstanceSerial();
    m_vertexProgramId = id;
    m_vertexShaderName = std::move(name);
}

void ICLWParticleSystem::SetTexture(std::string name) {
    if (name == m_textureName) return;
    m_texture = nullptr;
    CDataFile& pack = CTexture::GetDataFile();
    // The texture pack is shared, so the slot that was open is remembered and selected again after
    // the load; -1 means it was closed and stays closed.
    const int previousSlot = pack.IsOpen() ? pack.GetSlot() : -1;
    pack.CloseIfOpen();
    pack.SelectPack(CResourceManager::kMiscTexturesPack, 1);
    m_texture = CTexture::GetTexture(name.c_str(), 1);
    pack.CloseIfOpen();
    if (previousSlot >= 0) pack.SelectPack(previousSlot);
    if (m_texture) m_textureName = std::move(name);
}

// A fog from 100 to 300 gives (100, 300, 200, 0.005).
void ICLWParticleSystem::FogParams(const float* fog, float out[4]) {
    const float span = fog[1] - fog[0];
    out[0] = fog[0];
    out[1] = fog[1];
    // The finite test also covers a span so small that its inverse overflows.
    out[2] = span;
    // No fog depth: the programs' fog factor then stays at its clamp instead of dividing by zero.
    out[3] = span != 0.0f && std::isfinite(1.0f / span) ? 1.0f / span : 0.0f;
}

bool ICLWParticleSystem::SetVertexVector(const char* name, const float value[4]) const {
    ID3DXConstantTable* table = CShaderProgramManager::GetInstancePtr()->GetVertexConstantTable(m_vertexProgramId);
    C_Video* video = C_Video::GetInstancePtr();
    if (!table || !video) return false;
    D3DXHANDLE handle = table->GetConstantByName(nullptr, name);
    // A constant name the program does not have gives a null handle and so false, the same result
    // as a failed set.
    return handle && SUCCEEDED(table->SetVector(video->GetDevice(), handle, value));
}

bool ICLWParticleSystem::SetVertexFloat(const char* name, float value) const {
    ID3DXConstantTable* table = CShaderProgramManager::GetInstancePtr()->GetVertexConstantTable(m_vertexProgramId);
    C_Video* video = C_Video::GetInstancePtr();
    if (!table || !video) return false;
    D3DXHANDLE handle = table->GetConstantByName(nullptr, name);
    return handle && SUCCEEDED(table->SetFloat(video->GetDevice(), handle, value));
}

bool ICLWParticleSystem::SetCommonShaderConstants() {
    CShaderProgramManager* programs = CShaderProgramManager::GetInstancePtr();
    C_Video* video = C_Video::GetInstancePtr();
    const C_Camera* camera = CurrentWeatherCamera();
    ID3DXConstantTable* vertex = programs->GetVertexConstantTable(m_vertexProgramId);
    ID3DXConstantTable* pixel = programs->GetPixelConstantTable(m_pixelProgramId);
    if (!video || !camera || !vertex || !pixel) return false;
    IDirect3DDevice9* device = video->GetDevice();

    D3DXHANDLE h = vertex->GetConstantByName(nullptr, "mViewProj");
    if (!h || FAILED(vertex->SetMatrix(device, h, camera->GetViewProjection().ToArray().data()))) return false;

    const float* ambient = video->GetShaderColor();
    const float ambient4[4] = {ambient[0], ambient[1], ambient[2], 1.0f};
    h = pixel->GetConstantByName(nullptr, "v4_ambient");
    if (!h || FAILED(pixel->SetVector(device, h, ambient4))) return false;

    const float* fog = video->GetFog();
    // The fog array holds start and end in its first two entries and the colour in the next three.
    const float fogColour[4] = {fog[2], fog[3], fog[4], 1.0f};
    if (!SetVertexVector("v4_fogColor", fogColour)) return false;
    float fogParams[4];
    FogParams(fog, fogParams);
    return SetVertexVector("v4_fogParams", fogParams);
}

int ICLWParticleSystem::EmissionCount(float t) {
    float dt = (t - m_lastUpdateTime) * 0.001f;
    // Written as a negated test so that a time that is not a number also becomes 0.
    if (!(dt > 0.0f)) dt = 0.0f;
    const float x = static_cast<float>(m_particlesPerSecond) * dt + m_emissionCarry;
    int n = RoundEmission(x);
    // One update emits at most a fifteenth of a second's particles: 50 at a rate of 750, however
    // long the update took.
    const int cap = static_cast<int>(m_particlesPerSecond / 15u);
    if (n > cap) n = cap;
    // Rounding up leaves a negative carry: 12.7 emits 13 and carries about -0.3, which the next
    // update subtracts.
    const float carry = x - static_cast<float>(n);
    const float limit = static_cast<float>(m_particlesPerSecond);
    // After a two-second stall at 750, x is 1500, 50 are emitted and the remaining 1450 is cut to
    // 750, so the backlog never exceeds one second of emission.
    m_emissionCarry = carry < limit ? carry : limit;
    return n;
}

TRefPtr<CTexture> ICLWParticleSystem::DrawTexture() const {
    if (m_texture) return m_texture;
    korvex::IResourceManager* resources = GetResourceManager();
    // Without a resource manager the result is an empty reference.
    return resources ? resources->GetErrorTexture() : TRefPtr<CTexture>();
}

}  // namespace lwParticle
