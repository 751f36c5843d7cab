/*
 * Scans the territories for the next battle and either settles it at once or walks the local
 * player's battle through the steps that Control drives. ProcessNextBattle starts a battle only
 * while no scene runs and m_readyForNextBattle is set; a player's battle clears that flag, and
 * closing the statistics sets it again. The battle sits in m_pendingBattle, while its result
 * passes through the CMANRTSBattleData record until ApplyBattleResults takes it. Screen, camera,
 * music and clock are reached through Services(), so the same flow runs with no interface present.
 */
#include "Manager/BattleManager.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "Comun/FixedDataManager.h"
#include "Comun/Texto.h"
#include "Manager/BattleStatistics.h"
#include "Manager/CampaignServices.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBattle.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/ScoreManager.h"
#include "Manager/Tables/TerritoryData.h"
#include "Services/Log.h"

namespace {

constexpr int kTerritories = 600;
constexpr int kCursorBattle = 46;
constexpr int kCursorWindow = 45;
constexpr std::int64_t kCameraWaitMs = 3000;
constexpr std::int64_t kSceneUpdateMs = 50;
// Nations 0 to 6 take part in the score; RecordBattleScores passes over any other index.
constexpr int kScoredNations = 7;

IBattleManagerServices g_nullServices;
// Points at the defaults until SetServices is called, so it is at no time null.
IBattleManagerServices* g_services = &g_nullServices;

// Gives -1 while no faction manager exists, which ProcessNextBattle reads as a battle without the
// player.
int LocalPlayerNation() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : -1;
}

// Turns a missing text into an empty one, because streaming a null char pointer is undefined.
const char* Text(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text != nullptr ? text : "";
}

// A battle without a territory counts as a land battle.
bool IsSeaBattle(const CMANBattle& battle) { return battle.territory != nullptr && battle.territory->IsSeaTerritory(); }

bool BattleHasNavalUnit(const CMANBattle& battle) {
    for (const auto& [nation, unit] : battle.units)
        if (unit != nullptr && unit->GetUnitClass() == 4) return true;
    return false;
}

}  // namespace

void IBattleManagerServices::VisualizeWindow(const std::string& window) { CampaignServices::Windows().VisualizeWindow(window, 0); }
bool IBattleManagerServices::IsNetworkGame() const { return CampaignServices::Turn().IsNetworkGame(); }

// Keeps the pointer without owning it: the object must outlive its use here, or be replaced by a
// call with null first.
void CMANBattleManager::SetServices(IBattleManagerServices* services) {
    g_services = services != nullptr ? services : &g_nullServices;
}
IBattleManagerServices& CMANBattleManager::Services() { return *g_services; }

// Seeding takes three words from the game generator, so the moment at which the manager is created
// also shifts what a seeded game draws afterwards.
CMANBattleManager::CMANBattleManager()
    : m_generator(GetGameRandomizer().Mix(), GetGameRandomizer().Mix(), GetGameRandomizer().Mix()) {
    ResetSceneStep();
    // The record outlives campaigns; a battle the last campaign left in it would join this one's
    // first battle between computer factions, which writes into the record without clearing it.
    CMANRTSBattleData::GetInstancePtr()->Reset();
}

void CMANBattleManager::SetGeneratorState(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m_generator.SetState(a, b, c); }

// The return value tells whether the words were taken; after a refusal the generator keeps its
// state.
bool CMANBattleManager::TakeMovePhaseGenerator(bool fromServer, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (!fromServer) {
        // Only the server's words keep every peer drawing alike; a client's would split them.
        ZR_LOG(LOG_LEVEL_WARNING, "CMANBattleManager::TakeMovePhaseGenerator",
               "Battle generator words from a peer that is not the server refused");
        return false;
    }
    SetGeneratorState(a, b, c);
    return true;
}

// Takes ownership and lets go of the former battle, so pointers obtained earlier from
// GetPendingBattle must not be used after this call.
void CMANBattleManager::SetPendingBattle(std::unique_ptr<CMANBattle> battle) { m_pendingBattle = std::move(battle); }

// Also declares the manager ready for the next battle. A caller that wants the scan held back has
// to clear the flag after this, not before.
void CMANBattleManager::ResetSceneStep() {
    m_step = kStepIdle;
    m_readyForNextBattle = true;
    m_firstValue = 12.0f;
}

float CMANBattleManager::BattleCameraDistance(int armySquares) {
    // A territory of 14 squares gives 3.5 and one of 114 gives about 4.07. Below 14 the value
    // drops under 3.5, down to about 3.42 for no squares.
    return static_cast<float>(armySquares - 14) * 0.005720054f + 3.5f;
}

// ---- the scan -----------------------------------------------------------------------------------

bool CMANBattleManager::ProcessNextBattle() {
    // Being busy answers false, since true tells the caller that no battles are left.
    if (m_step == kStepScene || !m_readyForNextBattle) return false;
    if (!CMANGlobeTerritories::IsCreated()) return true;
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    for (int n = kTerritories; n >= 1; --n) {
        // Drawn before the territory is looked up, so every number visited costs this draw, empty
        // or not: a battle found at 598 has used three of them. Skipping it for empty numbers
        // would put network peers out of step.
        const int rotation = static_cast<int>(m_generator.Mix() & 3u);
        C_MANTerritory* territory = table->GetTerritPtr(n);
        m_pendingBattle = territory != nullptr ? std::shared_ptr<CMANBattle>(BuildTerritoryBattle(*territory, rotation)) : nullptr;
        // The next call starts from 600 again, so the phase ends only after a full scan in which
        // no territory yields a battle.
        if (m_pendingBattle) break;
    }
    if (!m_pendingBattle) {
        EndBattlePhase();
        return true;
    }
    CMANBattle& battle = *m_pendingBattle;
    ++m_battles;
    // Logged ahead of the resolution, so the block shows the units' life and the generator words
    // as they were before the first shot.
    C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", 157, "createLog", "%s", BuildBattleLog(battle).c_str());

    CCharacterManager::GetInstancePtr()->Reset(true);
    if (CMANArmyManager::IsCreated()) CMANArmyManager::GetInstancePtr()->EndTurnArmyStep();
    Services().ResetNationBadges();

    const int player = LocalPlayerNation();
    const bool playerBattle = player >= 0 && battle.IsOnASide(player);
    // Without the player the whole battle is over within this call: the result is taken and
    // applied with no window, and the ready flag stays set for the next call.
    if (!playerBattle) {
        PrepareBattle();
        ResolveAutomatically(battle.bombingRun ? kBombingRunLimit : kOrdinaryLimit);
        ApplyBattleResults(false, true, true);
    } else {
        for (int nation : battle.defenders) Services().HighlightNationBadge(nation, 1);
        for (int nation : battle.attackers) Services().HighlightNationBadge(nation, 1);
        if (battle.territory != nullptr) {
            const float* geo = battle.territory->GetGeoLocation();
            const float longitude = geo != nullptr ? geo[0] : 0.0f;
            const float latitude = geo != nullptr ? geo[1] : 0.0f;
            Services().SetCameraTarget2D(longitude, latitude);
            Services().SetCameraDistance(4.0f);
            const TF_MANTerritory* data = battle.territory->GetData();
            // The distance also sets how far the target is moved in longitude. For 114 squares d
            // is about 4.07, which gives 6.76 degrees, or 0.118 radians, added to the territory's
            // longitude.
            const float d = BattleCameraDistance(data != nullptr ? static_cast<int>(data->squares.size()) : 0);
            Services().SetCameraDistance(d);
            const float degrees = (d - 3.5f) * 1.3333334f + 6.0f;
            Services().SetCameraTarget2D(longitude + degrees * 3.14159265f / 180.0f, latitude);
        }
        // A battle without a territory gets map -1.
        const int map = battle.territory != nullptr ? battle.territory->ChooseBattleMap(BattleHasNavalUnit(battle)) : -1;
        CMANRTSBattleData::GetInstancePtr()->Init(m_firstValue, map, 3);
        // The battle's seed comes from a copy of the manager's generator, which peers of a network
        // game share with the server: the draw order of the campaign is left as it was.
        CRandomizer seed(m_generator.GetA(), m_generator.GetB(), m_generator.GetC());
        CMANRTSBattleData::GetInstancePtr()->SetBattleSeed(seed.Mix());
        PrepareBattle();
        // Cleared only after PrepareBattle, which resets the step to idle and the flag to ready.
        // In the other order the scan would run on while the player still has to answer.
        m_readyForNextBattle = false;
        m_step = kStepPrepared;
        Services().SetCursor(kCursorBattle);
    }
    if (battle.territory != nullptr) battle.territory->SetPopulationLoss();
    RecordBattleScores(battle);
    // False even when the battle is already settled: the caller has to ask again until a scan
    // comes up empty.
    return false;
}

std::string CMANBattleManager::BuildBattleLog(const CMANBattle& battle) const {
    std::ostringstream out;
    const TF_MANTerritory* data = battle.territory != nullptr ? battle.territory->GetData() : nullptr;
    // A territory without data or with a negative text id is logged with an empty name.
    out << "Battle detected: " << (data != nullptr && data->idTxtName >= 0 ? Text(data->idTxtName) : "") << "\n";
    if (battle.bombingRun) out << "It is a bombing run!\n";
    out << "Random to use " << m_generator.GetA() << " * " << m_generator.GetB() << " * " << m_generator.GetC() << ":\n";
    const auto side = [&](const char* title, const std::vector<int>& nations) {
        out << title;
        for (int nation : nations) {
            const CMANFaction* faction =
                CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetFaction(nation) : nullptr;
            out << "\t" << (faction != nullptr ? Text(faction->GetNameTextId()) : "") << " :\n";
            // The units are keyed by nation, so this picks one nation's group; a nation without
            // units still gets its heading.
            const auto [first, last] = battle.units.equal_range(nation);
            for (auto it = first; it != last; ++it) {
                const CMANBaseUnit* unit = it->second;
                if (unit == nullptr) continue;
                const int model = unit->GetModelId();
                // The name of a model is text 1000 plus its number, so model 28 reads text 1028.
                out << "\t\tModel : " << Text(1000 + model) << "(" << model << ") Life : " << unit->GetLife() << "\n";
            }
        }
    };
    side("Attackers:\n", battle.attackers);
    side("Defenders:\n", battle.defenders);
    out << std::string(73, '-');
    return out.str();
}

// For degrees 4 to 10 the two sides' kinds add up to 5: degree 6 gives the attackers 3 and the
// defenders 2. Degree 12 breaks the pattern, with 0 for the defenders and 4 for the attackers.
int CMANBattleManager::BattleScoreKind(int degree, bool attacker) {
    switch (degree) {
        case 4: return attacker ? 4 : 1;
        case 6: return attacker ? 3 : 2;
        case 8: return attacker ? 2 : 3;
        case 10: return attacker ? 1 : 4;
        case 12: return attacker ? 4 : 0;
        default: return -1;
    }
}

void CMANBattleManager::RecordBattleScores(const CMANBattle& battle) {
    if (!CMANScoreManager::IsCreated()) return;
    CMANScoreManager* scores = CMANScoreManager::GetInstancePtr();
    for (bool attacker : {true, false}) {
        const int kind = BattleScoreKind(battle.victoryDegree, attacker);
        // Whether a degree scores at all does not depend on the side, so leaving on the first -1
        // skips nothing for the defenders.
        if (kind < 0) return;
        for (int nation : attacker ? battle.attackers : battle.defenders)
            if (nation >= 0 && nation < kScoredNations) scores->AddBattleEvent(kind, nation);
    }
}

// The losers of this turn's battles sat out the rest of the phase: they leave where enemies still
// stand, and next turn they fight again. A fleet in a land territory is flagged anew whenever a
// battle set-up meets it.
void CMANBattleManager::EndBattlePhase() {
    if (!CMANArmyManager::IsCreated()) return;
    // Has to come before the loop, which clears the very flags that tell which armies were beaten.
    WithdrawBeatenArmies();
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    for (int id = 0; id < CMANArmyManager::kArmySlots; ++id)
        if (const auto army = armies->GetArmy(id)) army->SetOutOfBattle(false);
}

// ---- the step machine and the windows -----------------------------------------------------------

void CMANBattleManager::Control() {
    switch (m_step) {
        // The camera wait is timed from this call, and it is first checked on the next one.
        case kStepPrepared:
            m_step = kStepCamera;
            m_stepStartTime = static_cast<std::int32_t>(Services().GetClockMs());
            break;
        case kStepCamera: WaitBeforeAttackResolution(); break;
        case kStepWindow: ShowAttackResolution(); break;
        case kStepScene: UpdateBattleScene(); break;
        default: break;
    }
}

void CMANBattleManager::WaitBeforeAttackResolution() {
    const std::int64_t now = Services().GetClockMs();
    // Waits while the camera travels, but no longer than 3 seconds: at 3000 ms it still waits, at
    // 3001 it goes on. With the default services the camera never moves, so there is no wait.
    if (Services().IsCameraMoving() && now - m_stepStartTime <= kCameraWaitMs) return;
    m_step = kStepWindow;
    m_stepStartTime = static_cast<std::int32_t>(now);
}

void CMANBattleManager::ShowAttackResolution() {
    IBattleManagerServices& services = Services();
    services.SetCursor(kCursorWindow);
    // Falling back to idle keeps Control from coming here again on each frame.
    if (!m_pendingBattle) {
        m_step = kStepIdle;
        return;
    }
    const std::string window = ChooseAttackResolutionWindow(*m_pendingBattle, IsSeaBattle(*m_pendingBattle));
    services.VisualizeWindow(window);
    const bool network = services.IsNetworkGame();
    if (window == "AttackResolutionGround2Nations" || window == "AttackResolutionGroundNNations")
        services.EnableButton(window, "b_yes", !OneSideOnlyAircraft());
    // Runs after the aircraft test and can only switch the button off, so a network game or an
    // unarmed side overrules a button enabled above.
    if (window != "AttackResolutionAir2Nations" && window != "AttackResolutionNaval2Nations" && (network || OneSideUnarmed()))
        services.EnableButton(window, "b_yes", false);
    if (network) services.HideButton(window, "b_retreat");
    // Set before the automatic answer below, because that may start the scene and set its own
    // step, which must not be overwritten.
    m_step = kStepIdle;
    if (!services.CanPlayerAnswer()) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANBattleManager::ShowAttackResolution",
               "No interface answers \"%s\"; the battle is resolved automatically", window.c_str());
        AnswerAutomatic();
    }
}

bool CMANBattleManager::OneSideOnlyAircraft() const {
    if (!m_pendingBattle) return false;
    const CMANBattle& battle = *m_pendingBattle;
    // A side none of whose nations counts a soldier says nothing: without men constants every side
    // would pass as aircraft and no battle could be fought.
    int counted[2] = {0, 0};
    bool onlyAir[2] = {true, true};
    for (const auto& [nation, table] : battle.initialTables) {
        const int men = CountTableMen(table);
        if (men <= 0) continue;
        const int side = battle.IsAttacker(nation) ? 1 : battle.IsDefender(nation) ? 0 : -1;
        if (side < 0) continue;
        ++counted[side];
        // One nation with men outside the aircraft group settles its whole side: 40 men with 40 in
        // aircraft keep the flag, 40 with 39 clear it for good.
        onlyAir[side] = onlyAir[side] && CountTableMenIn(table, kBattleStatAircraftGroup) == men;
    }
    return (counted[1] > 0 && onlyAir[1]) || (counted[0] > 0 && onlyAir[0]);
}

// Judges a unit by the first weapon of its model only, and counts it as armed when power plus the
// model's bonus is not zero. Bombing runs and sea battles are never reported; without the data
// table nobody counts as armed and the answer is true.
bool CMANBattleManager::OneSideUnarmed() const {
    if (!m_pendingBattle) return false;
    const CMANBattle& battle = *m_pendingBattle;
    if (battle.bombingRun || IsSeaBattle(battle)) return false;
    const CFixedDataManager* data = CFixedDataManager::IsCreated() ? CFixedDataManager::GetInstancePtr() : nullptr;
    bool attackerArmed = false;
    bool defenderArmed = false;
    for (const auto& [nation, unit] : battle.units) {
        if (unit == nullptr || data == nullptr) continue;
        const int model = unit->GetModelId();
        if (model < 0 || model >= CFixedDataManager::kUnitSlots) continue;
        const TF_RTSUnit* record = data->GetUnitData(model);
        if (record == nullptr || record->idarma.empty()) continue;
        const int weapon = record->idarma.front();
        if (weapon < 0 || weapon >= CFixedDataManager::kWeaponSlots) continue;
        const TF_RTSWeapon* gun = data->GetWeaponData(weapon);
        if (gun == nullptr || gun->potenciadisparo + record->bonuspotenciadisparo == 0.0f) continue;
        if (battle.IsAttacker(nation)) attackerArmed = true;
        else if (battle.IsDefender(nation)) defenderArmed = true;
    }
    return !(attackerArmed && defenderArmed);
}

void CMANBattleManager::AnswerFight() {
    // The hand-over record was filled when the battle was prepared; the way back applies it.
    Services().SwitchToBattle();
}

// Takes the result but neither shows nor applies it. SkipBattleScene does both when the scene
// ends, so the campaign sees the outcome only then.
void CMANBattleManager::AnswerAutomatic() {
    ResolveAutomatically(kOrdinaryLimit);
    ApplyBattleResults(false, true, false);
    StartBattleScene();
}

void CMANBattleManager::AnswerRetreat() {
    Retreat();
    ApplyBattleResults(true, true, true);
}

void CMANBattleManager::Retreat() {
    const int player = LocalPlayerNation();
    const bool playerAttacks = m_pendingBattle && m_pendingBattle->IsAttacker(player);
    // The resolution runs first, so that the losses of a fight up to the retreat limit stay in the
    // record's entries. The result it reached is then overwritten: a minor defeat, with side 0 as
    // winner if the player attacked and side 1 otherwise.
    ResolveAutomatically(kRetreatLimit);
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    record->SetResult(BATTLE_MINOR_DEFEAT, playerAttacks ? 0 : 1, -1);
    record->SetBattleTime(0);
}

IBattlePresentation* CMANBattleManager::GetBattleScene() {
    // Remembers the attempt rather than the object, so a factory that returns null is asked only
    // once.
    if (!m_sceneMade) {
        m_sceneMade = true;
        m_scene = CampaignServices::CreateBattlePresentation();
    }
    return m_scene.get();
}

namespace {

// States of a presentation that shows nothing: closed before its first frame.
bool SceneShowsNothing(int state) {
    return state == 2 || state == 3 || state == 5 || state == 6 || state == 7 || state == 8;
}

bool SceneHasSpecialWeapon(int state) { return state >= 9 && state <= 11; }

// Campaign-clock differences wrap at 32 bits.
std::uint32_t ElapsedMs(std::int64_t now, std::int64_t then) {
    // Both values are cut to 32 bits before the subtraction, which lets a stored 32-bit time be
    // compared with the 64-bit clock. From 4294967290 to 4294967300 the result is 10.
    return static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(then);
}

}  // namespace

void CMANBattleManager::StartBattleScene() {
    IBattlePresentation* scene = GetBattleScene();
    if (scene != nullptr) scene->Start();
    // Set before the test for skipping, since SkipBattleScene ends on idle and that has to be the
    // last word.
    m_step = kStepScene;
    m_lastSceneUpdate = static_cast<std::int32_t>(Services().GetClockMs());
    // Without a presentation, or with nothing to animate, the result is shown and applied at once.
    if (scene == nullptr || SceneShowsNothing(scene->GetState())) SkipBattleScene();
}

void CMANBattleManager::UpdateBattleScene() {
    if (m_step != kStepScene) return;
    IBattlePresentation* scene = GetBattleScene();
    if (scene == nullptr) {
        SkipBattleScene();
        return;
    }
    const std::int64_t now = Services().GetClockMs();
    const int state = scene->GetState();
    // A scene normally needs actors on at least one side to go on; the special weapon states run
    // without any.
    const bool actors = SceneHasSpecialWeapon(state) || scene->CountSideActors(1) + scene->CountSideActors(0) > 0;
    const std::uint32_t length = static_cast<std::uint32_t>(scene->GetDuration());
    const bool goesOn = actors && ElapsedMs(now, scene->GetStartTime()) < length && !SceneShowsNothing(state);
    if (!goesOn) {
        SkipBattleScene();
        return;
    }
    // Frames that come less than 50 ms after the last update leave the scene as it is, though the
    // end of the scene is still tested on each call.
    if (ElapsedMs(now, m_lastSceneUpdate) < static_cast<std::uint32_t>(kSceneUpdateMs)) return;
    if (scene->IsFirstUpdate()) Services().ChangeMusic("Mgr_Batalla_Aerea.bik", 1);
    scene->Update(false);
    m_lastSceneUpdate = static_cast<std::int32_t>(now);
}

void CMANBattleManager::SkipBattleScene() {
    // Reads m_scene directly, so closing does not create a presentation that was never needed.
    if (IBattlePresentation* scene = m_scene.get()) scene->Close();
    // The result was taken before the scene began, so only the statistics and the application
    // remain.
    ApplyBattleResults(true, false, true);
    m_step = kStepIdle;
}

void CMANBattleManager::RenderBattleScene() {
    if (m_step != kStepScene) return;
    if (IBattlePresentation* scene = m_scene.get()) scene->Render();
}

void CMANBattleManager::CloseBattleStatistics() { m_readyForNextBattle = true; }

// ---- statistics ---------------------------------------------------------------------------------

void CMANBattleManager::ShowBattleStatistics() {
    if (!m_pendingBattle) return;
    const CMANBattle& battle = *m_pendingBattle;
    Services().VisualizeWindow(ChooseBattleStatisticsWindow(battle, IsSeaBattle(battle)));
    const std::string music = BattleStatisticsMusic(battle.victoryDegree);
    // A degree without music leaves the current track playing.
    if (!music.empty()) Services().ChangeMusic(music, 0);
    if (!Services().CanPlayerAnswer()) CloseBattleStatistics();
}
