// The battle's step for one frame: every battle subsystem in a fixed order, then the end checks.
#include <algorithm>
#include <cstdint>

#include "Rts/BulletManager.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/Building.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/TickPhases.h"
#include "Rts/RTSControl.h"
#include "Rts/RTSWeather.h"
#include "Services/GameTimer.h"
#include "Services/Profiler.h"

void C_RTSControl::Control(int milliseconds) {
    CProfileScope scope("RTS Control");
    // A battle that nobody set up takes its switches from the configuration on its first frame.
    if (!m_setUp) Init();
    ++m_frames;
    IRTSControlServices& services = Services();
    // Only the battle clock moves the battle: through the fly-in and the deployment the units,
    // their shots and the debris stand still.
    const std::uint32_t battleMs =
        GetTimeContext() == TIME_CONTEXT_BATTLE ? static_cast<std::uint32_t>(std::max(milliseconds, 0)) : 0u;
    for (int index = 0; index < RTS_STEP_COUNT; ++index) {
        const ERTSFrameStep step = static_cast<ERTSFrameStep>(index);
        RTSTick::PhaseScope phase(step == RTS_STEP_OBJECTS   ? RTSTick::PHASE_OBJECTS
                                  : step == RTS_STEP_BULLETS ? RTSTick::PHASE_PROJECTILES
                                                             : RTSTick::PHASE_BATTLE);
        services.FrameStep(step, milliseconds);
        switch (step) {
            case RTS_STEP_OBJECTS:
                if (RTSObjectManager::IsCreated())
                    RTSObjectManager::GetInstancePtr()->Control(battleMs);
                break;
            case RTS_STEP_SCENARIO_OBJECTS: ControlScenarioObjects(); break;
            case RTS_STEP_PHYSIC_ELEMENTS:
                if (CRTSPhysicElementsManager::IsCreated())
                    CRTSPhysicElementsManager::GetInstancePtr()->Update(battleMs);
                break;
            case RTS_STEP_BULLETS:
                if (CRTSBulletManager::IsCreated())
                    CRTSBulletManager::GetInstance()->Update(battleMs);
                break;
            case RTS_STEP_MAP: C_Mapa::GetInstancePtr()->Control(static_cast<std::uint32_t>(milliseconds)); break;
            case RTS_STEP_WEATHER:
                if (CRTSWeather* weather = CRTSWeather::GetInstance(); weather->HasChosen())
                    weather->Tick(static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE)));
                break;
            case RTS_STEP_AMBIENT_SOUND: {
                CProfileScope sounds("Control de Sonidos Ambiente");
                m_ambientSounds.Update();
                break;
            }
            case RTS_STEP_CHECK_OVER: CheckBattleOver(); break;
            case RTS_STEP_EVALUATE_BY_STRENGTH:
                // The clock stops the countdown at exactly 0; a battle without one (-1) never gets here.
                if (GetBattleTimeLeft() == 0.0f && m_battleOver != 1) EvaluateByStrength();
                break;
            default: break;
        }
    }
}

void C_RTSControl::ControlScenarioObjects() {
    CProfileScope scope("Control Scenario objects");
    if (!RTSObjectManager::IsCreated()) return;
    // The windmills' sails turn at 100 degrees a second.
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    for (C_RTSBuilding* building : manager->GetBuildings())
        if (building != nullptr) building->RotateBlades(100.0f, manager->GetFrameMs());
}
