// Battle ticks on map 0 (1025 x 1025), headless: the recording device, no models, the battle
// control's frame (C_RTSControl::Control) of 50 ms. 100, 250, 500, 1,000 and 2,000 least units of
// two armies walk across the playable middle of the map toward the other side. In the same
// iteration a bare loop walks the same unit lists and steps each unit's position toward its target
// at its speed into a plain array, without cells, armies or the frame's other steps. Reported:
// ticks per second of the battle and of the bare loop, and "tick_over_bare", the time of a battle
// tick over the time of a bare pass (what the battle frame costs beyond moving the points).
//
// The enemies scan: 100, 250, 500 and 1,000 soldiers of two armies close on each other on a flat
// 512 x 512 cell grid in 50 ms ticks, some falling, each aiming its rifle at the nearest enemy it
// sees. Every tick runs each living soldier's enemies controller twice, each in its own set: once
// scanning every enemy (ScanEnemyArmiesFully), once behind a uniform grid written here that visits
// only the enemies near enough to be seen and those already seen; a third set runs the game's own
// scan (ScanEnemyArmies, its battle grid). The three event logs must match tick for tick.
// Reported: controller ticks per second of each, the scan's share of the first two,
// "full_over_grid", the time of a full-scan tick over a tick of the grid written here, and
// "full_over_game", over a tick of the game's scan.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/Win32/Win32.h"
#include "Rts/MapPointsManager.h"
#include "Rts/BattleUnits.h"
#include "Rts/EnemiesController.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"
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
            record->value = record->valueCopy = 10;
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

// ---- The enemies scan

constexpr int kScanGrid = 512;
constexpr int kScanModel = 640;
constexpr int kScanWeapon = 90;
constexpr float kScanSight = 50.0f;
// The prefilter's reach: the sight with a margin for its own bonuses; cells half as wide.
constexpr float kScanReach = kScanSight * 1.25f;
constexpr float kScanCell = kScanReach * 0.5f;
constexpr int kScanTicksPerIteration = 10;
constexpr int kScanIterations = 20;

// What the controllers told their soldiers, in order.
struct ScanEvent {
    int tick, unit, type, object;
    float number;
    bool operator==(const ScanEvent&) const = default;
};

// A soldier whose events go to the log of the pass that runs.
class ScanSoldier : public C_RTSInfantryUnit {
public:
    void PostEvent(const AI::Event& event) override {
        if (log) log->push_back({tick, GetId(), event.type, event.object.id, event.number});
    }
    std::vector<ScanEvent>* log = nullptr;
    int tick = 0;
};

// The full scan, timed.
class ScanFullVisitor : public IMECEnemyScanner {
public:
    bool Scan(CRTSMultipleEnemysController& controller) override {
        const auto t0 = std::chrono::steady_clock::now();
        const bool changed = controller.ScanEnemyArmiesFully();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        return changed;
    }
    double ns = 0;
};

// The reference: a uniform grid of the enemy units rebuilt each tick; a soldier visits the cells
// within its sight plus the enemies its list already holds, in the full scan's order.
class ScanGridVisitor : public IMECEnemyScanner {
public:
    void Build() {
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        const std::vector<C_RTSBaseUnit*>& units = objects->GetUnits();
        m_cellsPerSide = static_cast<int>(std::ceil(static_cast<float>(kScanGrid) / kScanCell));
        m_cells.assign(static_cast<std::size_t>(m_cellsPerSide * m_cellsPerSide), {});
        m_order.assign(units.size(), -1);
        // The full scan's order: the army's enemy armies in their order, classes in order
        // infantry, vehicles, aircraft, each in the army's list order. Two armies and soldiers
        // only here: the place in the army's list.
        for (const RTSArmy* army : objects->GetArmies()) {
            const std::vector<int>& ids = army->GetUnits();
            for (std::size_t k = 0; k < ids.size(); ++k)
                if (ids[k] >= 0 && static_cast<std::size_t>(ids[k]) < m_order.size())
                    m_order[static_cast<std::size_t>(ids[k])] = static_cast<int>(k);
        }
        for (std::size_t id = 0; id < units.size(); ++id) {
            const C_RTSBaseUnit* unit = units[id];
            if (!unit) continue;
            m_cells[static_cast<std::size_t>(CellIndex(unit->GetPositionVector()))].push_back(static_cast<int>(id));
        }
    }
    bool Scan(CRTSMultipleEnemysController& controller) override {
        const auto t0 = std::chrono::steady_clock::now();
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        const C_RTSBaseUnit* owner = controller.GetOwner();
        const RTSArmy* army = objects->GetArmy(owner->GetArmyId());
        m_visit.clear();
        const vector3<float>& p = owner->GetPositionVector();
        const int x0 = Clamp(static_cast<int>(std::floor((p.x - kScanReach) / kScanCell)));
        const int x1 = Clamp(static_cast<int>(std::floor((p.x + kScanReach) / kScanCell)));
        const int z0 = Clamp(static_cast<int>(std::floor((p.z - kScanReach) / kScanCell)));
        const int z1 = Clamp(static_cast<int>(std::floor((p.z + kScanReach) / kScanCell)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                for (const int id : m_cells[static_cast<std::size_t>(z * m_cellsPerSide + x)]) {
                    const C_RTSBaseUnit* unit = objects->GetUnit(id);
                    if (!unit || !army || !army->IsEnemy(unit->GetArmyId())) continue;
                    const vector3<float>& q = unit->GetPositionVector();
                    const float dx = q.x - p.x, dz = q.z - p.z;
                    if (dx * dx + dz * dz <= kScanReach * kScanReach) m_visit.push_back(id);
                }
        // The ones seen before must be visited to see them leave.
        for (int k = 0; k < controller.GetNumEnemiesInRange(); ++k)
            m_visit.push_back(controller.GetEnemyInRangeData(k)->source.id);
        std::sort(m_visit.begin(), m_visit.end(), [this](int a, int b) {
            return m_order[static_cast<std::size_t>(a)] < m_order[static_cast<std::size_t>(b)];
        });
        m_visit.erase(std::unique(m_visit.begin(), m_visit.end()), m_visit.end());
        bool changed = false;
        for (const int id : m_visit)
            if (controller.UpdateEnemyInRange(objects->GetUnit(id))) changed = true;
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        return changed;
    }
    double ns = 0;

private:
    int Clamp(int cell) const { return std::clamp(cell, 0, m_cellsPerSide - 1); }
    int CellIndex(const vector3<float>& p) const {
        return Clamp(static_cast<int>(std::floor(p.z / kScanCell))) * m_cellsPerSide +
               Clamp(static_cast<int>(std::floor(p.x / kScanCell)));
    }
    int m_cellsPerSide = 1;
    std::vector<std::vector<int>> m_cells;
    std::vector<int> m_order;
    std::vector<int> m_visit;
};

struct ScanWorld {
    bool ok = false;
    std::string error;
    int armies[2] = {-1, -1};

    bool Open() {
        C_Mapa* map = C_Mapa::GetInstancePtr();
        map->Release();
        map->SetHighLevelCellSize(16);
        if (!map->CreateCellGrid(kScanGrid, kScanGrid)) return Fail("no cell grid");
        CFixedDataManager* data = CFixedDataManager::GetInstancePtr();
        TF_RTSWeapon* weapon = data->CreateWeaponData(kScanWeapon);
        TF_RTSUnit* record = data->CreateUnitData(kScanModel);
        if (!weapon || !record) return Fail("no records");
        weapon->VSinfanteria = 1.0f;
        weapon->maxalcancedisparo = kScanSight;
        record->idnacion = 0;
        record->idclase = UNIT_CLASS_INFANTRY;
        record->idtipo = 0;
        record->velmax = 5.0f;
        record->narmas = 1;
        record->idarma = {kScanWeapon};
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        objects->ReleaseUnits();
        RTSArmy* west = objects->GetArmy(0) ? objects->GetArmy(0) : objects->NewArmy(0, true, 1);
        RTSArmy* east = objects->GetArmy(3) ? objects->GetArmy(3) : objects->NewArmy(3, false, 0);
        if (!west || !east || !west->IsEnemy(3)) return Fail("no armies");
        armies[0] = west->GetId();
        armies[1] = east->GetId();
        ok = true;
        return true;
    }
    bool Fail(const char* why) {
        error = why;
        return false;
    }
    // n soldiers, half each side, 50 to a row 8 m apart (a 400 m front) and rows 4 m apart, the
    // fronts 40 m apart.
    std::vector<ScanSoldier*> Populate(int n) {
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        objects->ReleaseUnits();
        TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(kScanModel);
        std::vector<ScanSoldier*> made;
        for (int i = 0; i < n; ++i) {
            const int side = i % 2;
            const int k = i / 2;
            const float row = static_cast<float>(k / 50) * 4.0f;
            const float x = side == 0 ? 220.0f - row : 260.0f + row;
            const float z = 56.0f + static_cast<float>(k % 50) * 8.0f;
            auto* soldier = new ScanSoldier();
            T_UnitInitValues values;
            values.heading = side == 0 ? 1.5707964f : -1.5707964f;
            if (!soldier->Init(-1, kScanModel, record, {x + 0.5f, 0.0f, z + 0.5f}, values, nullptr)) {
                delete soldier;
                break;
            }
            soldier->SetId(static_cast<int>(objects->GetUnits().size()));
            soldier->SetArmyId(armies[side]);
            soldier->SetArmy(objects->GetArmy(armies[side]));
            objects->GetUnits().push_back(soldier);
            objects->GetInfantry().push_back(soldier);
            soldier->GetArmy()->AddUnit(soldier);
            made.push_back(soldier);
        }
        return made;
    }
};

ScanWorld& ScanWorldInstance() {
    static ScanWorld world;
    static const bool opened = world.Open();
    (void)opened;
    return world;
}

// One pass of the controllers of the living soldiers: a rifle that sees an enemy and may engage
// aims at the nearest.
double ScanPass(std::vector<std::unique_ptr<CRTSMultipleEnemysController>>& controllers,
                const std::vector<ScanSoldier*>& soldiers, IMECEnemyScanner* scanner) {
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < soldiers.size(); ++k) {
        if (soldiers[k]->IsDead()) continue;
        CRTSMultipleEnemysController& mec = *controllers[k];
        mec.UpdateWith(scanner);
        if (const auto* nearest = mec.GetNearestEnemyInRange(); nearest && !mec.HasTargetAssigned(0) && mec.ReadyToEngage())
            mec.AssignTarget(nearest->enemy.Get(), 0);
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ScanEnemyArmies(benchmark::State& state) {
    ScanWorld& world = ScanWorldInstance();
    if (!world.ok) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const std::vector<ScanSoldier*> soldiers = world.Populate(n);
    if (static_cast<int>(soldiers.size()) != n) {
        state.SkipWithError("not every soldier could be made");
        return;
    }
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    std::vector<std::unique_ptr<CRTSMultipleEnemysController>> full, grid, game;
    for (ScanSoldier* soldier : soldiers) {
        full.push_back(std::make_unique<CRTSMultipleEnemysController>());
        full.back()->Init(soldier);
        grid.push_back(std::make_unique<CRTSMultipleEnemysController>());
        grid.back()->Init(soldier);
        game.push_back(std::make_unique<CRTSMultipleEnemysController>());
        game.back()->Init(soldier);
    }
    ScanFullVisitor fullScan;
    ScanGridVisitor gridScan;
    std::vector<ScanEvent> fullLog, gridLog, gameLog;
    double fullNs = 0, gridNs = 0, gameNs = 0;
    int tick = 0;
    std::size_t events = 0;
    const float step = 5.0f * 0.2777778f * static_cast<float>(kFrameMs) * 0.001f;
    for (auto _ : state) {
        for (int t = 0; t < kScanTicksPerIteration; ++t, ++tick) {
            objects->SetBattleTime(static_cast<std::uint32_t>(tick * kFrameMs));
            for (ScanSoldier* soldier : soldiers) soldier->tick = tick;
            // The sides close; every fifth tick one soldier falls.
            for (ScanSoldier* soldier : soldiers) {
                if (soldier->IsDead()) continue;
                vector3<float> p = soldier->GetPositionVector();
                p.x += soldier->GetArmyId() == world.armies[0] ? step : -step;
                soldier->SetPosition(p);
            }
            if (tick % 5 == 4) soldiers[static_cast<std::size_t>((tick * 7919) % n)]->SetDead(true);
            fullLog.clear();
            gridLog.clear();
            for (ScanSoldier* soldier : soldiers) soldier->log = &fullLog;
            fullNs += ScanPass(full, soldiers, &fullScan);
            for (ScanSoldier* soldier : soldiers) soldier->log = &gridLog;
            const auto g0 = std::chrono::steady_clock::now();
            gridScan.Build();
            gridNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - g0).count();
            gridNs += ScanPass(grid, soldiers, &gridScan);
            if (fullLog != gridLog) {
                state.SkipWithError("the grid's event log differs from the full scan's");
                return;
            }
            gameLog.clear();
            for (ScanSoldier* soldier : soldiers) soldier->log = &gameLog;
            gameNs += ScanPass(game, soldiers, nullptr);
            if (fullLog != gameLog) {
                state.SkipWithError("the game's event log differs from the full scan's");
                return;
            }
            events += fullLog.size();
        }
    }
    const double ticks = static_cast<double>(state.iterations()) * kScanTicksPerIteration;
    state.counters["units"] = n;
    state.counters["events"] = static_cast<double>(events);
    state.counters["full_ticks_per_s"] = fullNs > 0 ? ticks / (fullNs * 1e-9) : 0.0;
    state.counters["grid_ticks_per_s"] = gridNs > 0 ? ticks / (gridNs * 1e-9) : 0.0;
    state.counters["full_scan_share"] = fullNs > 0 ? fullScan.ns / fullNs : 0.0;
    state.counters["grid_scan_share"] = gridNs > 0 ? gridScan.ns / gridNs : 0.0;
    state.counters["full_over_grid"] = gridNs > 0 ? fullNs / gridNs : 0.0;
    state.counters["game_ticks_per_s"] = gameNs > 0 ? ticks / (gameNs * 1e-9) : 0.0;
    state.counters["full_over_game"] = gameNs > 0 ? fullNs / gameNs : 0.0;
    objects->ReleaseUnits();
}
BENCHMARK(BM_ScanEnemyArmies)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(kScanIterations);

}  // namespace

BENCHMARK_MAIN();
