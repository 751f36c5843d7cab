// The fills of the battle windows: the attack-resolution question before a battle and the battle
// statistics after it, each for ground, air and naval battles between one nation a side
// ("2Nations") or more ("NNations"). A fill writes the current battle of the battle manager into
// the interface's active window and changes nothing in the campaign. Elements the window file
// lacks are skipped; the first fill of a window that lacks some logs one line naming them.
#pragma once

#include <cstdint>
#include <string>

class CMANBattle;

namespace uInterface {
class Window3D;
}  // namespace uInterface

// Runs the fill of the named battle window on the active window; false when the name is not a
// battle window, or there is no active window of that name or no current battle.
bool FillBattleWindow(const std::string& window);

void FillAttackResolutionGround2Nations();
void FillAttackResolutionAir2Nations();
void FillAttackResolutionNaval2Nations();
void FillAttackResolutionGroundNNations();
void FillAttackResolutionAirNNations();
void FillAttackResolutionNavalNNations();
void FillBattleStatisticsGround2Nations();
void FillBattleStatisticsAir2Nations();
void FillBattleStatisticsNaval2Nations();
void FillBattleStatisticsGroundNNations();
void FillBattleStatisticsAirNNations();
void FillBattleStatisticsNavalNNations();

// The heads: portraits or flags, nation and territory names, and the date or the loss percentages.
void FillAttackResolutionHeader2Nations(uInterface::Window3D* window, const CMANBattle& battle);
void FillAttackResolutionHeaderNNations(uInterface::Window3D* window, const CMANBattle& battle);
void FillBattleStatisticsHeader2Nations(uInterface::Window3D* window, const CMANBattle& battle);
void FillBattleStatisticsHeaderNNations(uInterface::Window3D* window, const CMANBattle& battle);

// The element's text: the number with "%d", with "%.0f", or the text. False when the window has
// no text element of that name.
bool SetElementNumber(uInterface::Window3D* window, const char* element, int value);
bool SetElementFloat(uInterface::Window3D* window, const char* element, float value);
bool SetElementText(uInterface::Window3D* window, const char* element, const char* text);

// The nation's name in the battle windows: text 1900 + n for the seven playable nations, else
// 13000 + n.
int BattleNationNameTextId(int nation);
// The nation's picture in the head: "VorodanAt%03d" / "VorodanDef%03d" for the playable nations,
// else "Flag%03d".
std::string BattleNationPicture(int nation, bool attacker);

// What the fills keep for the program's run (the strength bars' full widths, the result line's
// colour from each file, the windows logged as incomplete); tests start afresh here.
void ForgetBattleWindowState();
