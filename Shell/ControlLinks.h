// The neighbours that the application control drives each frame and around every mode change,
// reached through one table of calls. Each entry is filled by its owner when that owner lands (or
// by a test); an empty entry is skipped, which is what the control does for a singleton that does
// not exist.
#pragma once

#include <cstdint>

#include "Comun/Matrix.h"
#include "Comun/Vector.h"

struct T_ControlLinks {
    // ---- Battle control (C_RTSControl) and battle input handler (CRTSInputHandler)
    void (*battleControl)(int ms) = nullptr;
    bool (*battleEndMessageOver)() = nullptr;
    void (*battleKeyboard)() = nullptr;
    void (*battleInputMouse)() = nullptr;
    void (*battleInputKeyboard)() = nullptr;
    void (*battleSetUp)() = nullptr;
    // Releases the running battle and deletes the battle control.
    void (*battleRelease)() = nullptr;
    // Resets the 47 per-nation records of the battle hand-over block (initialise: with their index).
    void (*handOverReset)() = nullptr;
    void (*handOverInit)() = nullptr;
    // Infantry places its carried objects, vehicles their equivalent, for every battle unit.
    void (*battleExternalObjects)() = nullptr;
    // The player army of the battle objects (RTSObjectManager).
    void (*setBattlePlayerArmy)(int army) = nullptr;

    // ---- Campaign (CMANSessionControl and its neighbours)
    void (*campaignMouse)() = nullptr;
    void (*campaignKeyboard)() = nullptr;
    // True while the turn machine runs its end-of-turn sequence (waiting-for-player flag clear).
    bool (*campaignEndOfTurnSequence)() = nullptr;
    void (*armiesPreBattle)() = nullptr;          // every army slot's pre-battle operation
    void (*armiesRestorePositions)() = nullptr;   // after a campaign battle
    void (*armiesUpdateVisibility)() = nullptr;
    void (*campaignInterfaceInit)() = nullptr;    // MANInterfaceManager::Init and the second init
    void (*campaignInterfaceClose)() = nullptr;   // CloseCurrentWindow(1)
    void (*campaignInterfaceDelete)() = nullptr;  // the interface manager and two more objects
    void (*campaignInterfaceCreate)() = nullptr;  // interface manager and one more campaign manager

    // ---- Network (CNetControl)
    // Kind value of the running network node, -1 without one.
    int (*netNodeKind)() = nullptr;
    void (*netSendChat)(const char* text, int channel) = nullptr;
    void (*netVote)(bool yes) = nullptr;
    void (*netCreatePoll)(int type) = nullptr;
    const char* (*netPlayerName)(int player) = nullptr;
    void (*netRelease)() = nullptr;

    // ---- Game camera (CGameCamera)
    int (*cameraMode)() = nullptr;
    void (*cameraControl)(float seconds) = nullptr;
    void (*cameraPrepare)() = nullptr;
    void (*cameraSaveScene)() = nullptr;
    void (*cameraRestoreScene)() = nullptr;

    // ---- Cursor manager, asset viewer, effects, scripts
    void (*cursorRefresh)() = nullptr;
    void (*cursorSetKind)(int kind) = nullptr;
    void (*viewerStart)(int kind) = nullptr;
    void (*viewerControl)() = nullptr;
    void (*viewerSecondStep)() = nullptr;
    void (*viewerMouse)() = nullptr;
    void (*viewerKeyboard)() = nullptr;
    void (*viewerRelease)() = nullptr;
    void (*sceneControl)(int ms) = nullptr;        // the current scene manager's frame update
    void (*effectsControl)(int ms) = nullptr;      // battle effects and data-driven effects
    void (*effectKeeperControl)(int ms) = nullptr;
    void (*effectsInit)() = nullptr;               // battle visual effects, 1500 effects, once
    void (*scriptsForCampaign)() = nullptr;        // engine recreated, bindings, both config files
    void (*registerBattleScripts)() = nullptr;
    // Whether the battle interface panel rests folded (panel state 4 at its folded angle).
    bool (*battlePanelFolded)() = nullptr;

    // ---- Current scene manager operations its least body does not have yet
    void (*sceneResetEffectKeeper)() = nullptr;
    void (*sceneSetPending)() = nullptr;
    void (*sceneReset)() = nullptr;  // after FadeGamma10

    // ---- Renderer resources not yet owned here (resource wrapper, water targets)
    void (*wrapperReleaseResources)() = nullptr;
    void (*wrapperReLoad)() = nullptr;
    void (*createWaterTargets)(int size) = nullptr;

    // ---- Sound listener and sound engine
    // The current scene camera's position and orientation; false without a camera.
    bool (*listener)(vector3<float>* position, T_Matrix44* orientation) = nullptr;
    // The sound engine's play; defaults to CSoundSystem::PlaySound.
    int (*playSound)(int id, const vector3<float>* position, std::uint32_t flags, vector3<float> listener,
                     const T_Matrix44* orientation, int owner, float volume) = nullptr;
    void (*stopSounds)() = nullptr;  // defaults to stopping the 800 sounds and every stream

    // ---- Text on screen (font cache): the chat line and the loading-screen texts.
    void (*drawText)(const char* font, int height, bool bold, const char* text, int x, int y,
                     std::uint32_t argb, bool shadow) = nullptr;
};

T_ControlLinks& GetControlLinks();

// The sound engine behind the control, kept in a unit of its own (ControlSound.cpp): its headers
// and the device's cannot meet in one translation unit.
int SoundEnginePlay(int id, const vector3<float>* position, std::uint32_t flags, vector3<float> listener,
                    const T_Matrix44* orientation, int owner, float volume);
void SoundEngineSetListener(const vector3<float>& position, const T_Matrix44& orientation);
void SoundEngineStopAll();
void SoundEngineSetSlotPosition(int slot, const vector3<float>& position);
