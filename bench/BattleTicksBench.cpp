// Battle ticks on map 0 (1025 x 1025), headless: the recording device, no models, the battle
// control's frame (C_RTSControl::Control) of 50 ms. 100, 250, 500, 1,000 and 2,000 least units of
// two armies walk across the playable middle of the map toward the other side. In the same
// iteration a bare loop walks the same unit lists and steps each unit's position toward its target
// at its speed into a plain array, without cells, armies or the frame's other steps. Reported:
// ticks per second of the battle and of the bare loop, and "tick_over_bare", the time of a battle
// tick over the time of a bare pass (what the battle frame costs beyond moving the points).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/Win32/Win32.h"
#include "Rts/MapPointsManager.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Services/GameTimer.h"

namespace {

constexpr int kFrameMs = 50;
constexpr int kTicksPerIteration = 10;
constexpr int kMap = 0;
// The bench's own unit records: riflemen at 5 km/h and tanks at 40 km/h.
constexpr int kInfantryModel = 600, kTankModel = 623;
// Where the armies stand and how far they walk (cells).
constexpr float kWestX = 330.0f, kEastX = 700.0f, kBandZ = 420.0f;

LRESULT TicksQuietProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct TicksWorld {
    HWND window = nullptr;
    bool ok = false;
    std::string error;
    std::filesystem::path cache;
    int armies[2] = {-1, -1};

    bool Open() {
        // The game folder holds map 0's pack.
        if (chdir(ZRHAB_GAME_DIR) != 0) return Fail("no game folder");
        Platform::ResetRecordingDefaults();
        Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::Recording);
        EnumerateAdapters(GetAdapterTable());
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &TicksQuietProc;
        wc.lpszClassName = "BattleTicksBench";
        RegisterClassExA(&wc);
        window = CreateWindowExA(0, "BattleTicksBench", "bench", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr, nullptr,
                                 nullptr);
        if (!window) return Fail("no window");
        VideoModeRequest request;
        request.window = window;
        request.width = 320;
        request.height = 240;
        request.windowed = true;
        if (!C_Video::GetInstancePtr()->CreateDevice(request)) return Fail("no recording device");
        cache = std::filesystem::temp_directory_path() / ("zrhab_ticks_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(cache);
        S3D::SetTerrainCacheFolder(cache.string().c_str());

        C_Mapa* map = C_Mapa::GetInstancePtr();
        map->SetMapNumber(kMap);
        if (!map->LoadMap()) return Fail("map 0 does not load");
        if (!CRTSMapSpecialPointsManager::GetInstancePtr()->Reset(CRTSMapSpecialPointsManager::kFileName, kMap))
            return Fail("no special points");
        if (!map->PreprocessMapData()) return Fail("no passability");

        CFixedDataManager* data = CFixedDataManager::GetInstancePtr();
        const struct {
            int model, unitClass, type;
            float speed;
        } records[] = {{kInfantryModel, 0, 0, 5.0f}, {kTankModel, 1, 23, 40.0f}};
        for (const auto& r : records) {
            TF_RTSUnit* record = data->CreateUnitData(r.model);
            if (!record) return Fail("no unit record");
            record->idnacion = 0;
            record->idclase = r.unitClass;
            record->idtipo = r.type;
            record->velmax = r.speed;
            record->potencial = record->potencial2 = 10;
        }
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        // Least units: each a bare model of its own, nothing to draw.
        for (const auto& r : records) {
            T_UnitMaster* master = objects->GetUnitMaster(r.model);
            if (!master) return Fail("no unit master");
            if (!master->model) master->model = new CDynamicObject();
        }
        RTSArmy* west = objects->NewArmy(0, true, 1);
        RTSArmy* east = objects->NewArmy(3, false, 0);
        if (!west || !east) return Fail("no armies");
        armies[0] = west->GetId();
        armies[1] = east->GetId();
        // The battle runs: the countdown far from its end.
        InitGameTimer();
        SetTimeContext(0);
        SetBattleTimeLeft(1800000.0f);
        ok = true;
        return true;
    }
    bool Fail(const char* why) {
        error = why;
        return false;
    }

    // n units, every tenth a tank, half of them each side, in rows two cells apart.
    int Populate(int n) {
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        objects->ReleaseUnits();
        int made = 0;
        for (int i = 0; i < n; ++i) {
            const int side = i % 2;
            const int k = i / 2;
            const float x = (side == 0 ? kWestX : kEastX) + static_cast<float>(k % 20) * 2.0f;
            const float z = kBandZ + static_cast<float>(k / 20) * 2.0f;
            const vector3<float> at{x + 0.5f, C_Mapa::GetInstancePtr()->GetTerrainHeight(x + 0.5f, z + 0.5f), z + 0.5f};
            T_UnitInitValues values;
            values.heading = side == 0 ? 1.5707964f : -1.5707964f;
            const int model = i % 10 == 9 ? kTankModel : kInfantryModel;
            T_NewUnitInfo info;
            info.armyId = armies[side];
            info.model = model;
            info.position = at;
            info.values = values;
            if (objects->NewUnit(info) >= 0) ++made;
        }
        Retarget();
        return made;
    }
    // Every unit that stopped walks to the other side.
    static void Retarget() {
        for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
            if (!unit || unit->IsMoving()) continue;
            const vector3<float>& p = unit->GetPositionVector();
            const float toX = p.x < 0.5f * (kWestX + kEastX) ? p.x + (kEastX - kWestX) : p.x - (kEastX - kWestX);
            unit->MoveTo(vector3<float>{toX, p.y, p.z});
        }
    }
};

TicksWorld& World() {
    static TicksWorld world;
    static const bool opened = world.Open();
    (void)opened;
    return world;
}

// The bare pass: the same lists, each point stepped toward its target at the unit's speed.
void BarePass(std::vector<vector3<float>>* points) {
    const std::vector<C_RTSBaseUnit*>& units = RTSObjectManager::GetInstancePtr()->GetUnits();
    points->resize(units.size());
    const float seconds = static_cast<float>(kFrameMs) * 0.001f;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const C_RTSBaseUnit* unit = units[i];
        if (!unit) continue;
        const vector3<float>& p = unit->GetPositionVector();
        const vector3<float>& t = unit->GetTarget();
        const float dx = t.x - p.x, dz = t.z - p.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        const float step = length > 0.0f ? std::min(unit->GetSpeed() * seconds, length) / length : 0.0f;
        (*points)[i] = vector3<float>{p.x + dx * step, p.y, p.z + dz * step};
    }
}

void BM_BattleTicks(benchmark::State& state) {
    TicksWorld& world = World();
    if (!world.ok) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    const int made = world.Populate(static_cast<int>(state.range(0)));
    if (made != state.range(0)) {
        state.SkipWithError("not every unit could be made");
        return;
    }
    C_RTSControl* control = C_RTSControl::GetInstancePtr();
    std::vector<vector3<float>> points;
    double tickNs = 0, bareNs = 0;
    for (auto _ : state) {
        for (int t = 0; t < kTicksPerIteration; ++t) {
            const auto t0 = std::chrono::steady_clock::now();
            control->Control(kFrameMs);
            const auto t1 = std::chrono::steady_clock::now();
            BarePass(&points);
            benchmark::DoNotOptimize(points.data());
            const auto t2 = std::chrono::steady_clock::now();
            tickNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
            bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
            TicksWorld::Retarget();
        }
    }
    const double ticks = static_cast<double>(state.iterations()) * kTicksPerIteration;
    state.counters["units"] = made;
    state.counters["ticks_per_s"] = tickNs > 0 ? ticks / (tickNs * 1e-9) : 0.0;
    state.counters["bare_per_s"] = bareNs > 0 ? ticks / (bareNs * 1e-9) : 0.0;
    state.counters["tick_over_bare"] = bareNs > 0 ? tickNs / bareNs : 0.0;
}
BENCHMARK(BM_BattleTicks)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
