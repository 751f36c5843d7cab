#include "Support/InfantryBattleSetup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <unordered_map>

#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MANRTSBattleData.h"
#include "Config/Config.h"
#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Manager/BattleManager.h"
#include "Manager/MANFactionManager.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/Win32/TestInput.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BulletManager.h"
#include "Rts/InfantryCover.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitAIModel.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"
#include "Shell/BattleAnswers.h"
#include "Shell/BattleScriptServices.h"
#include "Shell/BattleSetup.h"
#include "Shell/Control.h"
#include "Shell/ExplosionServices.h"
#include "Shell/FrameRender.h"
#include "Shell/GlobalInit.h"
#include "Shell/MainLoop.h"
#include "Shell/RTSControlServices.h"
#include "Support/HeadlessBattleRun.h"
#include "TestSupport.h"

namespace infantrybattle {

namespace {

constexpr DWORD kInfantryBattleFrameMs = 50;
// The world table numbers a nation's models nation x 100 + family + 10 x mark: family 0 is the
// barracks (riflemen at marks 0, 1, 3, 5, 6, 8, 9; grenadiers at mark 7), family 1 the support
// barracks (machine guns at mark 0, mortars at mark 2), family 3 the elite barracks (snipers at
// mark 2). The table has no general: the set-up makes the barracks' last rifle model one.
constexpr int kRifleModel = 0, kGrenadierModel = 70, kMachineGunModel = 1, kMortarModel = 21, kSniperModel = 23,
              kGeneralModel = 90;
constexpr int kTypeRifles = 0, kTypeSniper = 3, kTypeGrenadier = 10, kTypeGeneral = 11, kTypeMachineGun = 12,
              kTypeMortar = 14;
// Ammunition a shot costs: a machine-gunner's burst round a tenth, any other shot one, a grenade three.
constexpr float kInfantryBattleMachineGunRound = 0.1f, kInfantryBattleGrenadeCost = 3.0f;

// The share of the way between the starts each side walks under the test orders.
constexpr float kInfantryBattleCloseShare = 0.47f;
// How near the pressing orders bring an idle soldier to his nearest enemy (m).
constexpr float kInfantryBattleCloseRange = 25.0f;
// Riflemen of each side sent into the village's houses.
constexpr int kInfantryBattleHouseSoldiers = 4;
// Nearer than this (m) a grenade would fall on the thrower too.
constexpr float kInfantryBattleThrowMin = 5.0f;
// How far a grenadier throws (m).
constexpr float kInfantryBattleThrowReach = 35.0f;
// Grenadiers keep this far (m) behind their riflemen's line, out of the first exchange.
constexpr float kInfantryBattleGrenadierBehind = 25.0f;
// Within this distance (m) of an enemy in the open a grenadier goes for him: his attack order with
// the grenade walks him up to throwing reach and throws.
constexpr float kInfantryBattleGrenadierCloseIn = 150.0f;
// How near (m) a grenadier with nobody close enough walks up to his nearest enemy: the riflemen's
// distance and his place behind them.
constexpr float kInfantryBattleGrenadierFollow = kInfantryBattleCloseRange + kInfantryBattleGrenadierBehind;

DWORD g_infantryBattleNow = 0;
DWORD InfantryBattleNow() { return g_infantryBattleNow; }

// The game's least model, with every event it takes written to the battle's log.
float InfantryBattleDistanceSq(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

std::vector<T_CompanyRow> CompanyOf(int nation, int soldiers, bool withSnipers) {
    soldiers = std::max(6, soldiers);
    const int base = nation * 100;
    const int snipers = withSnipers ? std::max(1, soldiers / 10) : 0;
    const int grenadiers = std::max(1, soldiers / 10);
    const int machineGuns = std::max(1, soldiers * 3 / 20);
    const int mortars = 2;
    const int riflemen = soldiers - 1 - mortars - snipers - grenadiers - machineGuns;
    return {
        {kTypeRifles, riflemen, base + kRifleModel},
        {kTypeGrenadier, grenadiers, base + kGrenadierModel},
        {kTypeMachineGun, machineGuns, base + kMachineGunModel},
        {kTypeSniper, snipers, base + kSniperModel},
        {kTypeMortar, mortars, base + kMortarModel},
        {kTypeGeneral, 1, base + kGeneralModel},
    };
}

struct InfantryBattle::Impl {
    std::unique_ptr<testsupport::ScopedTempDir> temp;
    std::filesystem::path dir;
    std::filesystem::path previousDir;
    HWND window = nullptr;
    C_Control* control = nullptr;
    GameConfig savedConfig;
    int savedInterface = 2;
    bool savedMusic = true, savedSound = true, savedTests = false;
    bool started = false;
    bool ready = false;  // the fly-in and the deployment are over
    std::set<int> unitsAtStart;
    std::unordered_map<int, float> ammunition;  // each soldier's at the last look
    std::unordered_map<int, float> pressAmmunition;  // each soldier's at the last pressing order
    std::unordered_map<int, int> throwTargets;       // grenadier id -> the enemy he was sent to throw at
    std::set<int> everInBuilding;
    // The scene object each projectile slot held at the last look: a new one is a new launch.
    std::vector<const void*> slotObjects;
};

InfantryBattle::InfantryBattle(Options options) : m_options(std::move(options)), m_impl(std::make_unique<Impl>()) {}

InfantryBattle::~InfantryBattle() {
    Impl& s = *m_impl;
    if (!s.started) return;
    AI::SetPostedEventObserver(nullptr);
    if (!m_options.handOver) CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(-1);
    CMANBattleManager::ReleaseInstance();
    // As the game releases a battle: its placed models, then the control's battle.
    ReleaseBattleModels();
    C_RTSControl::GetInstancePtr()->Release();
    C_RTSControl::SetServices(nullptr);
    Script::ScriptEngine::GetInstancePtr()->Clear();
    CMANBattleManager::SetServices(nullptr);
    SetExplosionServices(nullptr);
    while (GetCurrentSceneManager()) PopSceneManager();
    ReleaseKorvexSystem();
    headlessrun::ReleaseRecordingDevice(s.window);
    Platform::SetTimeSourceForTesting(nullptr);
    S3D::SetTerrainCacheFolder(nullptr);
    headlessrun::LeaveGameFolder();
    CMANRTSBattleData::GetInstancePtr()->Reset();
    C_Config* config = C_Config::GetInstancePtr();
    *static_cast<GameConfig*>(config) = s.savedConfig;
    config->INTERFACE_MODE = s.savedInterface;
    config->MUSICA = s.savedMusic;
    config->SONIDO = s.savedSound;
    config->PRUEBAS = s.savedTests;
    if (!s.previousDir.empty()) {
        std::error_code ignored;
        std::filesystem::current_path(s.previousDir, ignored);
    }
}

bool InfantryBattle::Fail(const std::string& why) {
    if (m_error.empty()) m_error = why;
    return false;
}

std::filesystem::path InfantryBattle::LogFile() const { return m_impl->dir / "AppLog.txt"; }

bool InfantryBattle::InBattle() const {
    return m_impl->control && m_impl->control->GetMode() == APP_MODE_BATTLE;
}

bool InfantryBattle::Start() {
    Impl& s = *m_impl;
    if (s.started) return Fail("started twice");
    if (m_options.gameDir.empty() || !std::filesystem::is_directory(m_options.gameDir))
        return Fail("no game folder at '" + m_options.gameDir.string() + "'");
    s.started = true;

    // The scratch folder the game runs in: every entry of the built game folder, linked.
    std::error_code ec;
    s.previousDir = std::filesystem::current_path(ec);
    if (m_options.workDir.empty()) {
        s.temp = std::make_unique<testsupport::ScopedTempDir>();
        s.dir = s.temp->Path();
    } else {
        s.dir = m_options.workDir;
        std::filesystem::create_directories(s.dir, ec);
        std::filesystem::current_path(s.dir, ec);
        if (ec) return Fail("cannot enter '" + s.dir.string() + "'");
    }

    C_Config* config = C_Config::GetInstancePtr();
    s.savedConfig = *static_cast<GameConfig*>(config);
    s.savedInterface = config->INTERFACE_MODE;
    s.savedMusic = config->MUSICA;
    s.savedSound = config->SONIDO;
    s.savedTests = config->PRUEBAS;
    config->INTERFACE_MODE = APP_MODE_CAMPAIGN;
    config->MUSICA = false;
    config->SONIDO = false;

    headlessrun::EnterGameFolder(m_options.gameDir, s.dir);
    S3D::SetTerrainCacheFolder((s.dir / "Cache").string().c_str());

    Platform::SetTimeSourceForTesting(&InfantryBattleNow);
    g_infantryBattleNow = 100000;
    InitGameTimer();
    UpdateGameTimer();
    SetGameSpeed(1.0f);

    // The recording device behind a focused window, as the program's window and device.
    s.control = C_Control::GetInstancePtr();
    s.control->SetWindowProc(&WndProc);
    s.window = headlessrun::OpenGameWindow("InfantryBattleClass", &WndProc);
    if (!s.window) return Fail("no window");
    if (!headlessrun::CreateRecordingDevice(s.window)) return Fail("no recording device");

    // The start-up functions the program runs before a campaign, the battle tables among them.
    BuildDataFileNameMaps();
    LoadStartupTexts();
    if (!CreateInitialSceneManager()) return Fail("no scene manager");
    {
        CFixedDataManager* fixedData = CFixedDataManager::GetInstancePtr();
        if (!fixedData->LoadTables()) return Fail("the battle unit or weapon table could not be read");
    }
    if (!LoadInfantryAnimationData()) return Fail("no infantry animation data");
    InstallExplosionServices();
    InstallRTSControlServices();
    InstallBattleServices();
    SetPlayerAnswersBattles(true);
    // The classes the units' behaviour tables act through, as the program installs them before its
    // script engine starts. The mission's view of the armies stays out: the test orders lead.
    InstallUnitScriptBindings();
    if (m_options.installServices) m_options.installServices();
    StartScriptEngine(false);
    s.control->SetMainWindow(s.window);
    // The control's reset as in the menus (its key bindings), then the campaign's mode.
    config->INTERFACE_MODE = APP_MODE_MENUS;
    s.control->Reset();
    config->INTERFACE_MODE = APP_MODE_CAMPAIGN;
    s.control->SetMode(APP_MODE_CAMPAIGN);
    s.control->SetCampaignRunning(true);

    // The companies' records: the world table's soldiers of both nations, and the general.
    CFixedDataManager* data = CFixedDataManager::GetInstancePtr();
    for (int nation : m_options.nations) {
        for (const T_CompanyRow& row : CompanyOf(nation, m_options.soldiersPerSide, m_options.snipers)) {
            TF_RTSUnit* record = data->GetUnitData(row.model);
            if (!record) return Fail("model " + std::to_string(row.model) + " is not in the unit table");
            if (record->idclase != 0) return Fail("model " + std::to_string(row.model) + " is no soldier");
            if (row.type == kTypeGeneral) record->idtipo = kTypeGeneral;
            if (record->idtipo != row.type)
                return Fail("model " + std::to_string(row.model) + " has type " + std::to_string(record->idtipo));
        }
    }

    // Every unit thinks through the model the game gives it; the events its model took are logged.
    AI::SetPostedEventObserver([this](const C_RTSBaseUnit& unit, const AI::Event& event) {
        const CRTSBaseObject* object = event.object.Get();
        m_events.push_back({m_ticks, unit.GetId(), event.type, object ? object->GetId() : -1, event.number});
    });

    // The hand-over record: the campaign's, or the two companies as the campaign writes them.
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    if (m_options.handOver) {
        if (!m_options.handOver()) return Fail("the campaign handed over no battle");
    } else {
        record->Reset();
        record->Init(0.0f, m_options.map, 2);
        for (int side = 0; side < 2; ++side)
            record->AddNation(m_options.nations[side], m_options.startPoints[side], 0, side);
        for (int side = 0; side < 2; ++side)
            for (const T_CompanyRow& row : CompanyOf(m_options.nations[side], m_options.soldiersPerSide, m_options.snipers))
                for (int i = 0; i < row.soldiers; ++i)
                    record->AddUnit(row.type, m_options.nations[side], row.model, 0.0f, 100.0f, 100.0f, false, 0,
                                    nullptr);
        record->SetBattleSeed(m_options.seed);
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(m_options.computerSides ? -1 : m_options.nations[0]);
        s.control->SetMode(APP_MODE_BATTLE);
    }
    if (s.control->GetMode() != APP_MODE_BATTLE) return Fail("the control is not in battle mode");
    s.control->StartBattle();
    C_RTSControl* battle = C_RTSControl::GetInstancePtr();
    if (!battle->IsLoaded()) return Fail("the battle did not load (see " + LogFile().string() + ")");
    if (m_options.afterLoad) m_options.afterLoad();
    for (const C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
        if (!unit) continue;
        ++m_tallies.unitsAtStart;
        s.unitsAtStart.insert(unit->GetId());
        s.ammunition[unit->GetId()] = unit->GetAmmunition();
        for (int side = 0; side < 2; ++side)
            if (unit->GetArmyId() == m_options.nations[side] && unit->IsInfantryUnit()) ++m_tallies.soldiers[side];
    }

    // The fly-in starts by itself once the first frames are on screen; the phase key (action 95)
    // ends it and then the deployment.
    for (int i = 0; i < 20 && GetTimeContext() == TIME_CONTEXT_LOADING; ++i) Tick();
    const std::vector<std::int32_t>& keys = s.control->GetDefaultKeys();
    if (keys.size() <= 95u) return Fail("no phase key");
    constexpr int kReturnScancode = 40;
    for (int press = 0; press < 2 && GetTimeContext() != TIME_CONTEXT_BATTLE; ++press) {
        Platform::SetKeyStateForTesting(keys[95], true);
        Platform::PushKeyEventForTesting(s.window, kReturnScancode, true);
        Tick();
        Platform::SetKeyStateForTesting(keys[95], false);
        Platform::PushKeyEventForTesting(s.window, kReturnScancode, false);
        Tick();
    }
    if (GetTimeContext() != TIME_CONTEXT_BATTLE) return Fail("the deployment did not end");
    if (m_options.gameSpeed != 1.0f) SetGameSpeed(m_options.gameSpeed);
    s.ready = true;
    return true;
}

// A grenadier throws at the healthiest enemy in the open within his reach (the nearest would
// often fall to the riflemen before the grenade leaves his hand). With nobody in reach he goes for
// the nearest enemy in the open close enough: the attack with the grenade walks him up to throwing
// reach. With nobody close he follows his riflemen, keeping behind them.
void InfantryBattle::PressGrenadier(C_RTSBaseUnit& unit, const std::vector<C_RTSBaseUnit*>& units) {
    Impl& s = *m_impl;
    const AI::UnitAIModel* model = unit.GetAIModel();
    const std::int32_t goal = model ? model->GetCurrentGoalType() : AI::Goal::NONE;
    if (const auto ordered = s.throwTargets.find(unit.GetId()); ordered != s.throwTargets.end()) {
        const bool onIt = goal == AI::Goal::ATTACK_UNIT || goal == AI::Goal::APPROACH_ENEMY || goal == AI::Goal::CHASE_ENEMY;
        const bool targetAlive = std::any_of(units.begin(), units.end(), [&](const C_RTSBaseUnit* u) {
            return u->GetId() == ordered->second && !u->IsDestroyed() && u->GetLife() > 0.0f && u->IsOnMap() &&
                   !u->IsInBuilding();
        });
        if (onIt && targetAlive) return;
        s.throwTargets.erase(ordered);
    }
    const C_RTSBaseUnit* target = nullptr;
    const C_RTSBaseUnit* nearest = nullptr;
    float targetDistance = 0.0f, nearestDistance = 0.0f;
    for (const C_RTSBaseUnit* other : units) {
        if (other->GetArmyId() == unit.GetArmyId() || !other->IsOnMap() || other->IsInBuilding() || other->IsDestroyed())
            continue;
        const float d = InfantryBattleDistanceSq(other->GetPositionVector(), unit.GetPositionVector());
        if (!nearest || d < nearestDistance) {
            nearest = other;
            nearestDistance = d;
        }
        if (d < kInfantryBattleThrowMin * kInfantryBattleThrowMin || d > kInfantryBattleThrowReach * kInfantryBattleThrowReach)
            continue;
        if (!target || other->GetLife() > target->GetLife() || (other->GetLife() == target->GetLife() && d < targetDistance)) {
            target = other;
            targetDistance = d;
        }
    }
    if (!target && nearest && nearestDistance <= kInfantryBattleGrenadierCloseIn * kInfantryBattleGrenadierCloseIn)
        target = nearest;
    if (target) {
        AI::Order order(AI::Order::ATTACK_UNIT);
        order.object = const_cast<C_RTSBaseUnit*>(target);
        order.number = 1.0f;  // his second weapon
        unit.SetOrder(order);
        s.throwTargets[unit.GetId()] = target->GetId();
        return;
    }
    if (!nearest || unit.IsMoving()) return;
    const float d = std::sqrt(nearestDistance);
    if (d <= kInfantryBattleGrenadierFollow) return;
    const vector3<float> at = unit.GetPositionVector();
    unit.MoveTo(at + (nearest->GetPositionVector() - at) * ((d - kInfantryBattleGrenadierFollow) / d));
}

void InfantryBattle::PressOnUnderTestOrders() {
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    Impl& s = *m_impl;
    std::vector<C_RTSBaseUnit*> units;
    for (C_RTSBaseUnit* unit : objects->GetUnits())
        if (unit && !unit->IsDestroyed() && unit->GetLife() > 0.0f && unit->IsInfantryUnit()) units.push_back(unit);
    const auto keptOut = [this](const C_RTSBaseUnit& unit) {
        return m_options.keepOutOfTestOrders && m_options.keepOutOfTestOrders(unit);
    };
    std::sort(units.begin(), units.end(), [](const C_RTSBaseUnit* a, const C_RTSBaseUnit* b) { return a->GetId() < b->GetId(); });
    for (C_RTSBaseUnit* unit : units) {
        auto* soldier = dynamic_cast<C_RTSInfantryUnit*>(unit);
        if (!soldier || keptOut(*unit)) continue;
        // Whoever fired since the last call keeps his place.
        const auto seen = s.pressAmmunition.find(unit->GetId());
        const bool firstCall = seen == s.pressAmmunition.end();
        const bool fired = !firstCall && unit->GetAmmunition() < seen->second;
        s.pressAmmunition[unit->GetId()] = unit->GetAmmunition();
        // A soldier at a window with nobody to shoot at comes out to press on.
        if (soldier->GetBuildingState() == C_RTSInfantryUnit::EBS_AT_WINDOW && !firstCall && !fired) {
            soldier->StartExitBuilding();
            continue;
        }
        if (soldier->GetBuildingState() != C_RTSInfantryUnit::EBS_NONE) continue;
        // The nearest enemy in the open, else the nearest in a house.
        const C_RTSBaseUnit* nearest = nullptr;
        float nearestDistance = 0.0f;
        bool nearestInside = true;
        for (const C_RTSBaseUnit* other : units) {
            // Nobody walks at a soldier still carried off the map.
            if (other->GetArmyId() == unit->GetArmyId() || !other->IsOnMap()) continue;
            const bool inside = other->IsInBuilding();
            const float d = InfantryBattleDistanceSq(other->GetPositionVector(), unit->GetPositionVector());
            if (!nearest || (nearestInside && !inside) || (inside == nearestInside && d < nearestDistance)) {
                nearest = other;
                nearestDistance = d;
                nearestInside = inside;
            }
        }
        if (!nearest) continue;
        if (unit->GetUnitType() == kTypeGrenadier && !m_options.grenadiersThrowByThemselves) {
            PressGrenadier(*unit, units);
            continue;
        }
        if (fired || unit->IsMoving()) continue;
        if (nearestDistance <= kInfantryBattleCloseRange * kInfantryBattleCloseRange) continue;
        const float d = std::sqrt(nearestDistance);
        const vector3<float> at = unit->GetPositionVector();
        unit->MoveTo(at + (nearest->GetPositionVector() - at) * ((d - kInfantryBattleCloseRange) / d));
    }
}

void InfantryBattle::CloseUnderTestOrders() {
    const C_RTSControl* battle = C_RTSControl::GetInstancePtr();
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    const std::vector<T_BattleSide>& sides = battle->GetSides();
    auto sideOf = [&](int army) -> const T_BattleSide* {
        for (const T_BattleSide& side : sides)
            if (side.army == army) return &side;
        return nullptr;
    };
    // Each side keeps to its half: the riflemen stop short of the middle, so both sides meet there.
    std::unordered_map<int, int> enteredBy;  // building id -> soldiers sent in
    int sentIn[2] = {0, 0};
    std::vector<C_RTSBaseUnit*> units;
    for (C_RTSBaseUnit* unit : objects->GetUnits())
        if (unit && !unit->IsDestroyed() && unit->IsInfantryUnit() &&
            !(m_options.keepOutOfTestOrders && m_options.keepOutOfTestOrders(*unit)))
            units.push_back(unit);
    std::sort(units.begin(), units.end(), [](const C_RTSBaseUnit* a, const C_RTSBaseUnit* b) { return a->GetId() < b->GetId(); });
    for (C_RTSBaseUnit* unit : units) {
        const T_BattleSide* own = sideOf(unit->GetArmyId());
        const T_BattleSide* enemy = nullptr;
        for (const T_BattleSide& side : sides)
            if (side.army != unit->GetArmyId()) enemy = &side;
        if (!own || !enemy) continue;
        const int s = own->side == 0 ? 0 : 1;
        const vector3<float> from = own->position, to = enemy->position;
        // Each keeps his place in the company and walks most of the way: the companies stop a few
        // tens of metres apart, well inside their rifles' reach.
        const vector3<float> middle = unit->GetPositionVector() + (to - from) * kInfantryBattleCloseShare;
        auto* soldier = dynamic_cast<C_RTSInfantryUnit*>(unit);
        const int type = unit->GetUnitType();
        // Snipers behind the nearest building between them and the enemy.
        if (type == kTypeSniper && soldier) {
            vector3<float> cover;
            if (FindCoverPoint(unit->GetPositionVector(), to, 400.0f, &cover)) {
                unit->MoveTo(cover);
                continue;
            }
        }
        // Up to four riflemen of a side into the village's nearest buildings towards the enemy.
        if (type == kTypeRifles && soldier && sentIn[s] < kInfantryBattleHouseSoldiers) {
            C_RTSBuilding* best = nullptr;
            float bestDistance = 0.0f;
            for (C_RTSBuilding* building : objects->GetBuildings()) {
                if (!building || building->GetCapacity() <= 0 || building->GetDoorCount() <= 0) continue;
                if (enteredBy[building->GetId()] >= std::min(4, building->GetCapacity())) continue;
                const float d = InfantryBattleDistanceSq(building->GetPositionVector(), middle);
                if (!best || d < bestDistance || (d == bestDistance && building->GetId() < best->GetId())) {
                    best = building;
                    bestDistance = d;
                }
            }
            if (best && soldier->StartEnterBuilding(best)) {
                ++enteredBy[best->GetId()];
                ++sentIn[s];
                continue;
            }
        }
        // Grenadiers follow behind the riflemen: in the first exchange they would fall long before
        // they are in throwing distance.
        if (type == kTypeGrenadier) {
            const float length = std::sqrt(InfantryBattleDistanceSq(to, from));
            if (length > 0.0f) {
                vector3<float> back = (to - from) * (kInfantryBattleGrenadierBehind / length);
                back.y = 0.0f;
                unit->MoveTo(middle - back);
            }
            continue;
        }
        unit->MoveTo(middle);
    }
}

void InfantryBattle::Tick() {
    Impl& s = *m_impl;
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    g_infantryBattleNow += kInfantryBattleFrameMs;
    const C_RTSControl* battle = C_RTSControl::GetInstancePtr();
    const bool wasOver = battle->GetBattleOver() == 1;
    s.control->Control();
    // The fly-in starts once frames are on screen: the start's frames are always drawn.
    if (m_options.render || !s.ready) RenderFrame();
    ++m_ticks;
    if (!wasOver && battle->GetBattleOver() == 1) {
        m_writtenBack = headlessrun::HandOverRecordText(*CMANRTSBattleData::GetInstancePtr());
        m_degree = battle->GetVictoryDegree();
        m_winner = battle->GetFightingSideWinner();
        m_endedByScript = GetBattleTimeLeft() > 0.0f;
    }
    if (m_options.tallies) Observe();
}

void InfantryBattle::Observe() {
    Impl& s = *m_impl;
    if (!InBattle() || !RTSObjectManager::IsCreated()) return;
    std::unordered_map<int, int> thrown;  // grenades launched this tick, by thrower
    if (CRTSBulletManager::IsCreated()) {
        const CRTSBulletManager* bullets = CRTSBulletManager::GetInstance();
        s.slotObjects.resize(bullets->GetSlotCount(), nullptr);
        for (std::size_t i = 0; i < bullets->GetSlotCount(); ++i) {
            const CRTSBullet* bullet = bullets->GetBullet(static_cast<int>(i));
            const void* object = bullet ? static_cast<const void*>(bullet->object.get()) : nullptr;
            if (object && object != s.slotObjects[i]) {
                if (bullet->type >= BULLET_GRENADE_FIRST && bullet->type <= BULLET_GRENADE_LAST) {
                    ++m_tallies.grenades;
                    if (const CRTSBaseObject* thrower = bullet->shooter.Get()) ++thrown[thrower->GetId()];
                }
                if (bullet->type >= BULLET_MORTAR_FIRST && bullet->type <= BULLET_MORTAR_LAST) ++m_tallies.mortarShells;
            }
            s.slotObjects[i] = object;
        }
    }
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    int deaths = 0, inBuildings = 0;
    for (int id : s.unitsAtStart) {
        const C_RTSBaseUnit* unit = objects->GetUnit(id);
        if (!unit || unit->IsDestroyed() || !(unit->GetLife() > 0.0f)) {
            ++deaths;
            continue;
        }
        // Shots from the ammunition spent: the fire code counts no shots of its own.
        float& before = s.ammunition[id];
        const float spent = before - unit->GetAmmunition() - kInfantryBattleGrenadeCost * static_cast<float>(thrown[id]);
        before = unit->GetAmmunition();
        if (spent > 0.0f) {
            const float round = unit->GetUnitType() == kTypeMachineGun ? kInfantryBattleMachineGunRound : 1.0f;
            m_tallies.shots += static_cast<int>(std::lround(spent / round));
        }
        if (unit->IsInBuilding()) {
            ++inBuildings;
            s.everInBuilding.insert(id);
        }
    }
    m_tallies.deaths = deaths;
    m_tallies.inBuildings = inBuildings;
    m_tallies.buildingsEntered = static_cast<int>(s.everInBuilding.size());
}

bool InfantryBattle::Finish(int maxTicks) {
    for (int i = 0; i < maxTicks && InBattle(); ++i) Tick();
    return m_impl->control && m_impl->control->GetMode() == APP_MODE_CAMPAIGN;
}

std::uint64_t InfantryBattle::StateHash() const { return headlessrun::BattleStateHash(); }

}  // namespace infantrybattle
