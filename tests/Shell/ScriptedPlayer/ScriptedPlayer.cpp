// The game program driven by a scripted player. Each argument is one step, run in order between
// frames:
//   menus | battle | campaign   wait until that game state runs (main menu shown in the menus)
//   key:NAME                    press and release a key (B, C, Esc, F2, F3, F4, F12, Left, Right,
//                               Up, Down)
//   start:battle|start:campaign from the menus, leave for a battle or the campaign as the set-up
//                               screens do (the interface mode, then the reserved screen name)
//   still                       wait until the battle's start view has settled (the entry's
//                               white flash is gone); at once outside a battle
//   window                      save the device's read-back as F12 does and, in the same pause
//                               between frames, the X server's picture of the game window with
//                               xwd as "windowNNN.xwd" (needs DISPLAY and xwd on PATH)
//   frames:N                    let N frames pass
//   battletime:N                wait until the battle clock has run N ms from the step's first tick
//   fight:N                     wait until the battle clock has run N ms from the step's first
//                               tick or the battle is over, whichever comes first
//                               ("ScriptedPlayer : fight over at MS" or "... fought MS")
//   trees                       log the battle forest: its trees, the wind's strength and the wind
//                               matrices its effect holds for drawing ("ScriptedPlayer : trees ...")
//   ground                      log the battle terrain's grass (tufts and chunks on its patches) and
//                               its far landscape (patches in its draw lists, the colour texture's
//                               name and size) ("ScriptedPlayer : ground ...")
//   effects                     set effects in front of the battle camera through the objects the
//                               game's effect producers use: a fire-and-smoke group in the scene's
//                               keeper, rain around the camera, a cloud layer, gunfire streaks and
//                               the sun in view for its flare ("ScriptedPlayer : effects placed")
//   effectlog                   log what the effect runtime holds and drew in the last frame
//                               ("ScriptedPlayer : effects particles ...")
//   explode:WHERE:KIND[@WEAPON] a damaging explosion of the kind at "view", "water" or X:Z; with a
//                               weapon type name, as fired by the first unit that carries that
//                               weapon ("ScriptedPlayer : explosion kind ...", with the damage it
//                               carried and the inner radius of the crater it laid, 0 for none)
//   blastlog                    log the damages the battle's explosions carried, by figure, and
//                               the craters' inner radii ("ScriptedPlayer : blasts ...")
//   quit                        close the window; the game shuts down as usual
// A step that waits too long logs "ScriptedPlayer : timed out" and closes the window.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "Comun/DataFile.h"
#include "Comun/FixedDataManager.h"
#include "Comun/FixedDataNames.h"
#include "Engine/Effects/CloudSystem.h"
#include "Engine/Effects/EffectGroup.h"
#include "Engine/Effects/LensFlare.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Effects/TracerRenderer.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Terrain/TerrainMarks.h"
#include "Engine/Effects/Weather/WeatherSystems.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/EffectBuffer.h"
#include "Engine/Scene/EffectKeeper.h"
#include "Engine/Render/Video.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainGrass.h"
#include "Engine/Terrain/SpeedTreeForest.h"
#include "Engine/Terrain/SpeedTreeManager.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Platform/Win32/TestInput.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BaseUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Shell/BattleAnswers.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Shell/GameCamera.h"
#include "Rts/RTSWeather.h"
#include "Engine/Effects/Weather/AtmosphericManager.h"
#include "Services/GameTimer.h"
#include "Shell/Control.h"
#include "Shell/GameStateManager.h"
#include "Shell/GameStateMenu.h"
#include "Shell/GameStates.h"
#include "Shell/MainLoop.h"
#include "Shell/MainWindow.h"
#include "Services/Log.h"

extern char** environ;

namespace {

struct Key {
    const char* name;
    int scancode;  // as the window system reports it
    int vk;
};

const Key kKeys[] = {
    {"B", 5, 'B'},     {"C", 6, 'C'},       {"Esc", 41, VK_ESCAPE}, {"F12", 69, VK_F12},
    {"F2", 59, VK_F2}, {"F3", 60, VK_F3},   {"F4", 61, VK_F4},
    {"Right", 79, VK_RIGHT}, {"Left", 80, VK_LEFT}, {"Down", 81, VK_DOWN},  {"Up", 82, VK_UP},
};

// A state must have run this many frames before the next step, so its frames are on screen.
constexpr int kSettleTicks = 12;
// A key stays down this many frames, so the polled actions see it too.
constexpr int kHoldTicks = 3;
constexpr int kMaxWaitTicks = 5000;

std::vector<std::string> g_steps;
std::size_t g_next = 0;
int g_ticksInStep = 0;
int g_settled = 0;
const Key* g_held = nullptr;

HWND Window() { return C_Control::GetInstancePtr()->GetMainWindow(); }

bool StateRuns(const std::string& name) {
    const IGameState* current = CGameStateManager::GetInstancePtr()->GetCurrentState();
    const int mode = C_Control::GetInstancePtr()->GetMode();
    if (name == "menus")
        return current == CGameStateMenu::GetInstancePtr() && mode == APP_MODE_MENUS &&
               CGameStateMenu::GetInstancePtr()->IsCurrentScreen("MainMenu");
    if (name == "battle") {
        if (current != CGameStateGameRTS::GetInstancePtr() || mode != APP_MODE_BATTLE) return false;
        if (C_Config::GetInstancePtr()->VISOR != 0) return true;
        // The player skips the fly-in and starts the battle at once: the battle runs in play.
        const int context = GetTimeContext();
        if (context != TIME_CONTEXT_BATTLE) C_RTSControl::GetInstancePtr()->RequestPhaseAdvance();
        return context == TIME_CONTEXT_BATTLE;
    }
    if (name == "campaign") return current == CGameStateGameMAN::GetInstancePtr() && mode == APP_MODE_CAMPAIGN;
    return false;
}

// The battle's start view is at rest: its start transition has begun and ended.
bool ViewSettled() {
    // A viewer runs without the battle control.
    if (C_Control::GetInstancePtr()->GetMode() != APP_MODE_BATTLE || C_Config::GetInstancePtr()->VISOR != 0)
        return true;
    C_RTSControl* battle = C_RTSControl::GetInstancePtr();
    if (battle->IsViewTransitionRunning()) return false;
    // The player skips the fly-in and starts the battle from the deployment.
    const int context = GetTimeContext();
    if (context == TIME_CONTEXT_PRESENTATION || context == TIME_CONTEXT_PRESENTATION2) {
        battle->RequestPhaseAdvance();
        return false;
    }
    return context == TIME_CONTEXT_BATTLE && battle->GetFrameCount() > C_RTSControl::kStartTransitionFrame;
}

// The frame now on screen twice: the device's read-back (the F12 path) and what the X server
// shows in the game window. The game waits meanwhile, so both are the same frame.
bool CaptureWindow() {
    static int captures = 0;
    char name[32];
    std::snprintf(name, sizeof name, "window%03d.xwd", captures++);
    if (!C_Video::GetInstancePtr()->SaveScreenshot(kScreenshotPrefix)) return false;
    std::vector<std::string> args = {"xwd", "-silent", "-name", kMainWindowTitle, "-out", name};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A busy X server can refuse one grab; the frame stays on screen meanwhile, so try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xwd", nullptr, nullptr, argv.data(), environ) != 0) return false;
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
        ZR_LOG(LOG_LEVEL_WARNING, "ScriptedPlayer", "xwd failed (attempt %d)", attempt + 1);
    }
    return false;
}

// What the window shows while the battle's first frames are drawn but not yet presented: the X
// server's picture only, the back buffer holding an unpresented frame.
bool CaptureLoadingWindow() {
    static int captures = 0;
    char name[32];
    std::snprintf(name, sizeof name, "loading%03d.xwd", captures++);
    std::vector<std::string> args = {"xwd", "-silent", "-name", kMainWindowTitle, "-out", name};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (int attempt = 0; attempt < 3; ++attempt) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xwd", nullptr, nullptr, argv.data(), environ) != 0) return false;
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    }
    return false;
}

// One line: instances, wanted and low-passed wind strength, and the registers of the effect's
// wind matrices as last uploaded.
void LogTrees() {
    CSpeedTreeForest* forest = SpeedTreeManager::GetInstance().GetForest();
    ID3DXEffect* effect = forest ? forest->GetEffect() : nullptr;
    std::string values;
    UINT registers = 0;
    const float* v = nullptr;
    if (effect) v = effect->GetRegisters(effect->GetParameterByName(nullptr, "g_amWindMatrices"), &registers);
    for (UINT i = 0; v && i < 4 * registers; ++i) {
        char number[32];
        std::snprintf(number, sizeof number, " %.7g", double(v[i]));
        values += number;
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "trees %d wind %g %g matrices%s", forest ? forest->GetInstanceCount() : 0,
           forest ? double(forest->GetWind().GetWindStrength()) : 0.0,
           forest ? double(forest->GetWind().GetFinalStrength()) : 0.0, values.c_str());
}

// One line: the grass tufts and chunks registered on the terrain's patches, then the far
// landscape's patches in its draw lists and its colour texture's name and size.
void LogGround() {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    IField* field = map ? map->GetField() : nullptr;
    S3D::Terrain* terrain = field ? field->GetTerrain() : nullptr;
    long tufts = 0;
    std::set<const S3D::ITerrainRenderableObj*> chunks;
    if (terrain && terrain->GetPatches()) {
        const std::size_t patches = std::size_t(terrain->GetPatchesAcross()) * terrain->GetPatchesDown();
        for (std::size_t i = 0; i < patches; ++i)
            for (const auto& [object, unused] : terrain->GetPatches()[i].objects)
                if (const auto* chunk = dynamic_cast<const S3D::TERRAIN_GRASS_CHUNK*>(object))
                    if (chunks.insert(object).second) tufts += chunk->GetItemCount();
    }
    S3D::Terrain* far = terrain ? terrain->GetFarTerrain() : nullptr;
    std::size_t drawn = 0;
    for (int list = 0; far && list < S3D::kTerrainPatchLists; ++list) drawn += far->GetVisibleList(list).size();
    CTexture* colour = far ? far->GetTileDiffuse(0) : nullptr;
    ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "ground tufts %ld chunks %zu far %d drawn %zu colour %s %ux%u", tufts,
           chunks.size(), far ? 1 : 0, drawn, colour && colour->GetName() ? colour->GetName() : "-",
           colour ? unsigned{colour->GetWidth()} : 0u, colour ? unsigned{colour->GetHeight()} : 0u);
}

C_ParticleSystem* g_fire = nullptr;
C_ParticleSystem* g_smoke = nullptr;

CSceneManager* BattleScene() { return dynamic_cast<CSceneManager*>(GetCurrentSceneManager()); }

TRefPtr<CTexture> ParticleTexture(const char* name) {
    CDataFile& pack = CTexture::GetDataFile();
    pack.CloseIfOpen();
    pack.SelectPack(12);
    TRefPtr<CTexture> texture = CTexture::GetTexture(name, TEXLOAD_MIPMAPS);
    pack.CloseIfOpen();
    return texture;
}

C_ParticleSystem* NewSystem(const TParticleSystemParams& emitter, std::uint32_t colour, int blend, float size,
                            float speed, const char* texture) {
    TParticleParams p;
    p.Lifetime = 1800;
    p.InitColor = p.InterColor = p.EndColor = colour;
    p.InitScale = size;
    p.TransparencyType = blend;
    p.Texture = ParticleTexture(texture);
    p.DirLinearSpeed = {0.0f, 1.0f, 0.0f};
    p.LinearSpeed = speed;
    FillParticleColorFloats(p);
    C_ParticleSystem* system = NewParticleSystem();
    if (system) system->Init(emitter, p, 0, 0, 1.0f);
    return system;
}

// What a shell burst, a rainy sky and a machine gun leave in front of the camera.
bool PlaceEffects() {
    CSceneManager* scene = BattleScene();
    C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    IField* field = C_Mapa::GetInstancePtr() ? C_Mapa::GetInstancePtr()->GetField() : nullptr;
    if (!camera || !field) return false;
    const vector3<float> eye = camera->GetPosition();
    const vector3<float> dir = camera->GetDirection();
    vector3<float> spot{eye.x + dir.x * 60.0f, 0.0f, eye.z + dir.z * 60.0f};
    spot.y = field->GetHeight(vector2<float>{spot.x, spot.z});

    C_EffectGroup* group = CBuffer<C_EffectGroup>::GetInstancePtr()->GetNew();
    if (!group || !group->Init(spot.x, spot.y, spot.z, 2, 0, 2)) return false;
    TParticleSystemParams emitter;
    emitter.Lifetime = -1;
    emitter.nParticles = 20;
    emitter.Pos.radius = 2.0f;
    C_ParticleSystem* fire = NewSystem(emitter, 0xFFFF7020u, 3, 4.0f, 3.0f, "RTS\\Textures\\Misc\\Particles\\fina.tga");
    emitter.Pos.center = {0.0f, 4.0f, 0.0f};
    C_ParticleSystem* smoke = NewSystem(emitter, 0xC0A0A0A0u, 1, 6.0f, 2.0f, "RTS\\Textures\\Misc\\Particles\\humo2.tga");
    if (!fire || !smoke || group->AddChild(fire) < 0 || group->AddChild(smoke) < 0) return false;
    g_fire = fire;
    g_smoke = smoke;
    scene->GetEffectKeeper()->AddEffect(group, false);

    scene->GetWeather().CreateRain(lwParticle::ShippedRainDesc(), 1.0f);

    CloudSystem::DestroyInstance();
    const float sizes[6] = {480.0f, 80.0f, 400.0f, 1600.0f, 208.0f, 1600.0f};
    scene->SetCloudParameters(8, sizes);

    TracerRenderer* tracers = TracerRenderer::GetInstance();
    for (int i = 0; i < 8; ++i) {
        const vector3<float> from{eye.x + dir.x * 20.0f - 10.0f + i, spot.y + 2.0f, eye.z + dir.z * 20.0f};
        tracers->AddBurst(0, from, spot, 1.0f, 0.0f, 0.0f, 0.4f, 30.0f);
    }

    // The sun a little above the middle of the view, far off but inside the far plane.
    const vector3<float> up = camera->GetUp();
    const float lift = 0.5f * std::tan(0.5f * camera->GetFovY());
    vector3<float> toSun{dir.x + up.x * lift, dir.y + up.y * lift, dir.z + up.z * lift};
    const float length = std::sqrt(toSun.x * toSun.x + toSun.y * toSun.y + toSun.z * toSun.z);
    const float distance = 0.8f * camera->GetFarPlane() / length;
    scene->SetSunPosition(eye.x + toSun.x * distance, eye.y + toSun.y * distance, eye.z + toSun.z * distance);
    return true;
}

void LogEffects() {
    CSceneManager* scene = BattleScene();
    const int particles = (g_fire ? g_fire->GetParticleCount() : 0) + (g_smoke ? g_smoke->GetParticleCount() : 0);
    const CParticleDataManager* batcher = CParticleDataManager::PeekInstance();
    const lwParticle::CLWPSRain* rain = scene ? scene->GetWeather().GetRain() : nullptr;
    const CloudSystem* clouds = CloudSystem::PeekInstance();
    const TracerRenderer* tracers = TracerRenderer::PeekInstance();
    const C_LensFlare* flare = scene ? &scene->GetLensFlare() : nullptr;
    ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer",
           "effects particles %d batches %d drops %u clouds %d cloud-draws %d streaks %u streak-draws %d flare %.3f %d",
           particles, batcher ? batcher->GetDrawCount() : 0, rain ? rain->GetDrops().getCount() : 0u,
           clouds ? int(clouds->GetClouds().size()) : 0, clouds ? clouds->GetLastDrawCount() : 0,
           tracers ? tracers->GetCount() : 0u, tracers ? tracers->GetLastDraws() : 0,
           flare ? double(flare->GetFade()) : 0.0, flare ? flare->GetLastElementsDrawn() : 0);
}

// An explosion through the game's own services: "view" is the ground 60 units in front of the
// camera, "water" the map cell under water nearest the camera (at its ground height), else x:z.
bool Explode(const std::string& args) {
    CSceneManager* scene = BattleScene();
    C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    IField* field = map->GetField();
    if (!camera || !field) return false;
    // "@WEAPON": the first unit carrying that weapon type fires it.
    C_RTSBaseUnit* shooter = nullptr;
    int weapon = 0;
    const std::size_t atSign = args.find('@');
    if (atSign != std::string::npos) {
        const std::int32_t type = fixeddata::WeaponTypeByName(args.c_str() + atSign + 1);
        if (type < 0 || !RTSObjectManager::IsCreated()) return false;
        for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
            const TF_RTSUnit* record = unit ? unit->GetRecord() : nullptr;
            if (!record || unit->IsDestroyed()) continue;
            const auto found = std::find(record->idarma.begin(), record->idarma.end(), type);
            if (found == record->idarma.end()) continue;
            shooter = unit;
            weapon = static_cast<int>(found - record->idarma.begin());
            break;
        }
        if (!shooter) return false;
    }
    const std::string spot = args.substr(0, atSign);
    const std::size_t colon = spot.rfind(':');
    if (colon == std::string::npos) return false;
    const int kind = std::atoi(spot.c_str() + colon + 1);
    const std::string where = spot.substr(0, colon);
    vector3<float> p{};
    if (where == "view") {
        const vector3<float> eye = camera->GetPosition();
        const vector3<float> dir = camera->GetDirection();
        p = {eye.x + dir.x * 60.0f, 0.0f, eye.z + dir.z * 60.0f};
        p.y = field->GetHeight(vector2<float>{p.x, p.z});
    } else if (where == "water") {
        // The map cell under water nearest the camera.
        const vector3<float> eye = camera->GetPosition();
        float best = -1.0f;
        for (int x = 0; x < map->GetSizeX(); ++x)
            for (int z = 0; z < map->GetSizeZ(); ++z) {
                if (!map->IsUnderWater(x, z)) continue;
                const float dx = x + 0.5f - eye.x, dz = z + 0.5f - eye.z;
                if (best >= 0.0f && dx * dx + dz * dz >= best) continue;
                best = dx * dx + dz * dz;
                p = {x + 0.5f, map->GetCellHeight(x, z), z + 0.5f};
            }
        if (best < 0.0f) return false;
    } else {
        const std::size_t sep = where.find(':');
        if (sep == std::string::npos) return false;
        p.x = static_cast<float>(std::atof(where.c_str()));
        p.z = static_cast<float>(std::atof(where.c_str() + sep + 1));
        p.y = field->GetHeight(vector2<float>{p.x, p.z});
    }
    T_ExplosionRequest request;
    request.position = p;
    request.kind = kind;
    request.damaging = true;
    request.unit = shooter;
    request.weapon = weapon;
    const S3D::TerrainCraterMarks& craters = S3D::TerrainCraterMarks::GetInstance();
    const std::size_t cratersBefore = craters.GetCount();
    const std::int32_t slot = CVisualEffectsManager::GetInstancePtr()->CreateExplosion(request);
    const auto& explosions = C_RTSControl::GetInstancePtr()->GetExplosions();
    const float damage = explosions.empty() ? 0.0f : explosions.back().damage;
    const float crater = craters.GetCount() > cratersBefore ? craters.GetEntry(craters.GetCount() - 1).radius : 0.0f;
    const CRTSPhysicElementsManager* debris =
        CRTSPhysicElementsManager::IsCreated() ? CRTSPhysicElementsManager::GetInstancePtr() : nullptr;
    ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer",
           "explosion kind %d at %.2f %.2f %.2f water %.2f slot %d craters %d shaking %d debris %d fx %d builtin %d "
           "explosions %d damage %.1f crater %.2f",
           kind, double(p.x), double(p.y), double(p.z), double(field->GetWaterLevel()), slot,
           int(S3D::TerrainCraterMarks::GetInstance().GetCount()), CGameCamera::GetInstancePtr()->IsShaking() ? 1 : 0,
           debris ? debris->GetElementCount() : 0,
           CVisualFXManager::IsCreated() ? CVisualFXManager::GetInstancePtr()->GetActiveEffectCount() : 0,
           CVisualEffectsManager::IsCreated() ? CVisualEffectsManager::GetInstancePtr()->GetUsedCount() : 0,
           int(C_RTSControl::GetInstancePtr()->GetExplosions().size()), double(damage), double(crater));
    return true;
}

// What the battle's explosions carried so far: each damage figure with its count (those of a
// unit's weapon apart from the 100 of a blast without one), and the smallest and largest crater.
void LogBlasts() {
    std::map<int, int> byDamage;
    int withUnit = 0;
    for (const T_ExplosionRecord& r : C_RTSControl::GetInstancePtr()->GetExplosions()) {
        if (!r.unit) continue;
        ++withUnit;
        ++byDamage[static_cast<int>(std::lround(r.damage * 10.0f))];
    }
    std::string damages;
    for (const auto& [tenths, count] : byDamage) {
        char part[48];
        std::snprintf(part, sizeof part, " %.1fx%d", tenths / 10.0, count);
        damages += part;
    }
    const S3D::TerrainCraterMarks& craters = S3D::TerrainCraterMarks::GetInstance();
    float least = 0.0f, most = 0.0f;
    for (std::size_t i = 0; i < craters.GetCount(); ++i) {
        const float r = craters.GetEntry(i).radius;
        least = i == 0 ? r : std::min(least, r);
        most = std::max(most, r);
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "blasts %d by units %d damages%s craters %d radius %.2f %.2f",
           int(C_RTSControl::GetInstancePtr()->GetExplosions().size()), withUnit, damages.c_str(),
           int(craters.GetCount()), double(least), double(most));
}

// The battle's weather as the game chose and runs it.
void LogWeather() {
    CSceneManager* scene = BattleScene();
    const CRTSWeather* weather = CRTSWeather::GetInstance();
    const Shared::CAtmosphericManager* atmospherics = Shared::CAtmosphericManager::GetInstancePtr();
    const lwParticle::CLWPSRain* rain = scene ? scene->GetWeather().GetRain() : nullptr;
    ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer",
           "weather clock %d rain-mean %.3f rain %.3f atmosphere %s drops %u droplets %d rate %u",
           GetContextTime(TIME_CONTEXT_BATTLE), double(weather->GetRainMean()), double(weather->GetRain()),
           atmospherics->GetLastAtmosphere().empty() ? "-" : atmospherics->GetLastAtmosphere().c_str(),
           rain ? rain->GetDrops().getCount() : 0u, weather->GetDropletCount(), atmospherics->GetDropletRate());
}

void Finish(const char* why) {
    ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "%s", why);
    Platform::PushCloseEventForTesting(Window());
    g_next = g_steps.size() + 1;
}

void NextStep() {
    ++g_next;
    g_ticksInStep = 0;
    g_settled = 0;
}

void OnTick() {
    if (g_next > g_steps.size()) return;
    if (g_held) {
        if (++g_ticksInStep < kHoldTicks) return;
        Platform::SetKeyStateForTesting(g_held->vk, false);
        Platform::PushKeyEventForTesting(Window(), g_held->scancode, false);
        g_held = nullptr;
        NextStep();
        return;
    }
    if (g_next == g_steps.size()) {
        Finish("script done");
        return;
    }
    const std::string& step = g_steps[g_next];
    if (++g_ticksInStep > kMaxWaitTicks) {
        Finish(("timed out at " + step).c_str());
        return;
    }
    if (step == "quit") {
        Finish("quit");
    } else if (step == "menuexit") {
        // The campaign menu's exit button and the answer yes to its question, once the menu is up.
        MANInterfaceManager* ui = MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr() : nullptr;
        uInterface::Window3D* menu = ui ? ui->GetActiveWindowPtr() : nullptr;
        if (!menu || std::string(menu->GetName()) != "MenuPrincipal") return;
        uInterface::Component* button = menu->FindComponent("MenuExitButton");
        TVoidFunctor* click = button ? button->GetEventFunctor(UI_EVENT_LEFT_UP) : nullptr;
        if (!click) {
            Finish("the campaign menu has no exit button");
            return;
        }
        (*click)(button);
        if (!ui->AnswerOkCancel(true)) {
            Finish("the campaign menu's exit asked nothing");
            return;
        }
        ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "left the campaign through its menu");
        NextStep();
    } else if (step == "window") {
        if (!CaptureWindow()) {
            Finish("window capture failed");
            return;
        }
        ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "window captured");
        NextStep();
    } else if (step == "trees") {
        LogTrees();
        NextStep();
    } else if (step == "ground") {
        LogGround();
        NextStep();
    } else if (step == "effects") {
        if (!PlaceEffects()) {
            Finish("effects could not be placed");
            return;
        }
        ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "effects placed");
        NextStep();
    } else if (step.rfind("explode:", 0) == 0) {
        if (!Explode(step.substr(8))) {
            Finish("explosion could not be placed");
            return;
        }
        NextStep();
    } else if (step == "blastlog") {
        LogBlasts();
        NextStep();
    } else if (step == "weatherlog") {
        LogWeather();
        NextStep();
    } else if (step.rfind("battletime:", 0) == 0) {
        // Waits until the battle clock has run the given milliseconds from the step's first tick.
        static int start = 0;
        const int now = GetContextTime(TIME_CONTEXT_BATTLE);
        if (g_ticksInStep == 1) start = now;
        if (now - start >= std::atoi(step.c_str() + 11)) NextStep();
    } else if (step.rfind("fight:", 0) == 0) {
        static int fightStart = 0;
        const int now = GetContextTime(TIME_CONTEXT_BATTLE);
        if (g_ticksInStep == 1) fightStart = now;
        if (C_RTSControl::GetInstancePtr()->GetBattleOver() != 0) {
            ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "fight over at %d", now - fightStart);
            NextStep();
        } else if (now - fightStart >= std::atoi(step.c_str() + 6)) {
            ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "fought %d", now - fightStart);
            NextStep();
        }
    } else if (step.rfind("speed:", 0) == 0) {
        SetGameSpeed(static_cast<float>(std::atof(step.c_str() + 6)));
        NextStep();
    } else if (step == "effectlog") {
        LogEffects();
        NextStep();
    } else if (step.rfind("frames:", 0) == 0) {
        if (g_ticksInStep >= std::atoi(step.c_str() + 7)) NextStep();
    } else if (step == "loadingwindow") {
        // The battle's first frame of the loading context, before any battle frame is shown.
        if (CGameStateManager::GetInstancePtr()->GetCurrentState() != CGameStateGameRTS::GetInstancePtr() ||
            C_Control::GetInstancePtr()->GetMode() != APP_MODE_BATTLE)
            return;
        if (GetTimeContext() != TIME_CONTEXT_LOADING || C_RTSControl::GetInstancePtr()->IsPhaseAdvanceRequested()) {
            Finish("the battle's first frames went by before the capture");
            return;
        }
        if (!CaptureLoadingWindow()) {
            Finish("window capture failed");
            return;
        }
        ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "loading window captured");
        NextStep();
    } else if (step == "still") {
        if (ViewSettled()) {
            ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "view settled");
            NextStep();
        }
    } else if (step.rfind("answer:", 0) == 0) {
        // A battle window's button, once the window is open.
        if (PressBattleButton(step.substr(7))) {
            ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "pressed %s", step.c_str() + 7);
            NextStep();
        }
    } else if (step == "start:battle" || step == "start:campaign") {
        const bool battle = step == "start:battle";
        ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "%s", step.c_str());
        C_Config::GetInstancePtr()->INTERFACE_MODE = battle ? APP_MODE_BATTLE : APP_MODE_CAMPAIGN;
        if (!CGameStateMenu::GetInstancePtr()->ChangeScreen(battle ? "GAME_RTS" : "GAME_MGR"))
            Finish(("cannot " + step).c_str());
        else
            NextStep();
    } else if (step.rfind("key:", 0) == 0) {
        for (const Key& key : kKeys) {
            if (step.compare(4, std::string::npos, key.name) != 0) continue;
            ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "key %s", key.name);
            Platform::SetKeyStateForTesting(key.vk, true);
            Platform::PushKeyEventForTesting(Window(), key.scancode, true);
            g_held = &key;
            g_ticksInStep = 0;
            return;
        }
        Finish(("unknown key in " + step).c_str());
    } else if (StateRuns(step)) {
        if (++g_settled >= kSettleTicks) {
            ZR_LOG(LOG_LEVEL_NORMAL, "ScriptedPlayer", "in %s", step.c_str());
            NextStep();
        }
    } else {
        g_settled = 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // "setup:W:T": the battle set-up screen's weather and time choices, made before the game starts.
        const std::string arg = argv[i];
        if (arg.rfind("setup:", 0) == 0) {
            int weather = 0, time = 0;
            if (std::sscanf(arg.c_str() + 6, "%d:%d", &weather, &time) == 2) CRTSWeather::SetBattleSetUp(weather, time);
            continue;
        }
        g_steps.push_back(arg);
    }
    // Nobody answers the campaign's battle windows unless the script does.
    bool answers = false;
    for (const std::string& step : g_steps) answers = answers || step.rfind("answer:", 0) == 0;
    SetPlayerAnswersBattles(answers);
    CGameStateManager::SetTickObserverForTesting(&OnTick);
    char commandLine[] = "";
    return WinMain(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), nullptr, commandLine, SW_SHOW);
}
