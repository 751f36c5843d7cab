// What the battle object manager exchanges with its surroundings at the start and the end of a
// battle: the armies handed to the battle scripts as globals ("pcArmy", "army0".."army3",
// "gameMode"), and the surviving units' experience, life and morale written back into the
// hand-over record for the campaign.
//
// The scripts live in a layer the battle does not reach: the shell installs the setter of the
// globals. Without one the export sets nothing.
#pragma once

#include "Rts/MapaFunctions.h"

class RTSArmy;
struct TRTSCharacter;

class IBattleScriptGlobals {
public:
    virtual ~IBattleScriptGlobals() = default;
    // A null army sets nil.
    virtual void SetArmy(const char* name, RTSArmy* army) = 0;
    virtual void SetInteger(const char* name, int value) = 0;
};

// Not owned; null restores the silent default.
void SetBattleScriptGlobals(IBattleScriptGlobals* globals);
IBattleScriptGlobals* GetBattleScriptGlobals();

// The names the scripts know the armies by.
constexpr const char* kScriptPlayerArmy = "pcArmy";
constexpr const char* kScriptArmyNames[4] = {"army0", "army1", "army2", "army3"};
constexpr const char* kScriptGameMode = "gameMode";

// What the battle reads of a campaign war leader (its kind and bonuses). The campaign's characters
// live above the battle: the shell installs the reader; without one no unit counts as a hero.
using BattleCharacterReader = bool (*)(const TRTSCharacter* character, T_UnitCharacter* out);
void SetBattleCharacterReader(BattleCharacterReader reader);
// False for a null character or without a reader.
bool ReadBattleCharacter(const TRTSCharacter* character, T_UnitCharacter* out);

// The morale a unit gives back: a hero's morale times its first bonus, held to 0..100; any other
// unit's morale as it is.
float WrittenBackMorale(float morale, const T_UnitCharacter* character);
