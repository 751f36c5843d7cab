/*
 * Holds the single battle control object and the program-wide pointer through which it reaches the
 * layers above. Where an installed service does not override them, the questions about army
 * strength, sides and remaining threat are answered here from the object manager, with a fallback
 * when it has not been created. Init goes through ResetBattleState first, then stamps the battle
 * clock and takes the render flags from the configuration.
 */
#include "Rts/RTSControl.h"

#include "Config/Config.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleThreat.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Services/GameTimer.h"

namespace {

IRTSControlServices g_nullRTSControlServices;
// Never null: it starts at the static defaults and SetServices(nullptr) returns it there, so
// Services() dereferences it unchecked. An installed object is not owned and must outlive its use
// here.
IRTSControlServices* g_rtsControlServices = &g_nullRTSControlServices;

}  // namespace

float GetWeaponDamage(const C_RTSBaseUnit* unit, int weapon) { return unit ? unit->GetWeaponDamage(weapon) : 100.0f; }

float IRTSControlServices::GetArmyStrength(int army) {
    if (!RTSObjectManager::IsCreated()) return 0.0f;
    const RTSArmy* record = RTSObjectManager::GetInstancePtr()->GetArmy(army);
    return record ? record->GetStrength() : 0.0f;
}

bool IRTSControlServices::CanAnyUnitHurtAnEnemy() {
    if (!RTSObjectManager::IsCreated() || RTSObjectManager::GetInstancePtr()->GetUnits().empty()) return true;
    const RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    // The leading :: is needed: inside this member the plain name would find the member itself,
    // not the free function. An unknown first army counts as nobody's enemy.
    return ::CanAnyUnitHurtAnEnemy(CollectThreatUnits(), [manager](int a, int b) {
        const RTSArmy* army = manager->GetArmy(a);
        return army && army->IsEnemyArmy(manager->GetArmy(b));
    });
}

std::vector<std::pair<int, int>> IRTSControlServices::GetArmySides() {
    std::vector<std::pair<int, int>> sides;
    if (!RTSObjectManager::IsCreated()) return sides;
    for (const RTSArmy* army : RTSObjectManager::GetInstancePtr()->GetArmies())
        if (army) sides.emplace_back(army->GetId(), army->GetFightingSide());
    return sides;
}

C_RTSControl* C_RTSControl::GetInstancePtr() {
    static C_RTSControl instance;
    return &instance;
}

void C_RTSControl::SetServices(IRTSControlServices* services) {
    g_rtsControlServices = services ? services : &g_nullRTSControlServices;
}

IRTSControlServices& C_RTSControl::Services() { return *g_rtsControlServices; }

// Each bit is the inverse of its switch: with only clouds and bloom off the word is 0x10000 |
// 0x100000 = 0x110000, and with everything on it is 0.
std::uint32_t C_RTSControl::RenderFlagsFromConfig() {
    const C_Config* c = C_Config::GetInstancePtr();
    std::uint32_t flags = 0;
    if (!c->fixedSwitch3) flags |= RENDER_FLAG_WATER;
    if (!c->waterReflections) flags |= RENDER_FLAG_WATER_REFLECTIONS;
    if (!c->waterRefractions) flags |= RENDER_FLAG_WATER_REFRACTIONS;
    if (c->RENDER_TREES == 0) flags |= RENDER_FLAG_TREES;
    if (!c->RENDER_SHADOWMAPS) flags |= RENDER_FLAG_SHADOW_MAPS;
    if (c->RENDER_HIERBA == 0) flags |= RENDER_FLAG_GRASS;
    if (!c->RENDER_DETAIL_TEXTURES) flags |= RENDER_FLAG_DETAIL_TEXTURES;
    if (!c->RENDER_EXTERIORES) flags |= RENDER_FLAG_EXTERIORS;
    if (!c->fixedSwitch4) flags |= RENDER_FLAG_SCENE_0x200;
    if (!c->HDR) flags |= RENDER_FLAG_HDR;
    if (!c->RENDER_ATMOSPHERICS) flags |= RENDER_FLAG_ATMOSPHERICS;
    if (!c->RENDER_CLOUDS) flags |= RENDER_FLAG_CLOUDS;
    if (!c->RENDER_SHOOTTRACES) flags |= RENDER_FLAG_SHOT_TRACES;
    if (!c->RENDER_BLOOM_EFFECT) flags |= RENDER_FLAG_BLOOM;
    if (!c->treesSwitchA) flags |= RENDER_FLAG_TREES_A;
    if (!c->treesSwitchB) flags |= RENDER_FLAG_TREES_B;
    if (!c->fixedSwitch5) flags |= RENDER_FLAG_STENCIL_SHADOWS;
    return flags;
}

// The state a load leaves: normal view with no transition, no result, nothing pending.
void C_RTSControl::ResetBattleState() {
    // The sides, the player's nation and the evaluation and message times are not touched, so they
    // carry over.
    m_phaseAdvanceRequested = false;
    m_playerPaused = false;
    m_pauseTransition = false;
    // Equal states and full progress each make IsViewTransitionRunning() false.
    m_viewState = m_previousViewState = 2;
    m_transitionProgress = 1.0f;
    m_rampedSpeed = 0.0f;
    m_battleOver = 0;
    m_victoryDegree = 3;
    m_fightingSideWinner = -1;
    m_heroicSide = -1;
    m_endTime = 0;
    m_skySet = 0;
    m_pauseBoxPending = false;
    m_pauseBoxShown = false;
    m_endMessageForced = false;
    m_areaDamages = 0;
    m_explosions.clear();
}

void C_RTSControl::Init() {
    ResetBattleState();
    m_frames = 0;
    // One clock reading serves both, so battle start and last evaluation begin equal.
    m_battleStartTime = m_lastEvaluationTime = GetContextTime(TIME_CONTEXT_BATTLE);
    // m_loaded stays as it was: IsSetUp() can be true while IsLoaded() is false.
    m_setUp = true;
    m_renderFlags = RenderFlagsFromConfig();
}
