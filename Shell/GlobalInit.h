// Process and mode start-up and release, the first scene manager and the texture level drop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/GameObjectFactory.h"
#include "Platform/Win32/Win32.h"

bool CommonGlobalInit();
void CommonGlobalRelease();
bool MANGlobalInit();
void MANGlobalRelease();
bool RTSGlobalInit();
void RTSGlobalRelease();
// False when INTERFACE_MODE is not 0, 1 or 2.
bool CreateInitialSceneManager();

// Start-up steps: the text table ("TextosVisores.txt" for the viewers, else "Textos.txt"), and
// the name maps of the fixed packs, built behind the initial loading picture when the menus come
// first.
void LoadStartupTexts();
void BuildDataFileNameMaps();
// The three intro videos, full screen on the window, in order; a close request stops them.
void PlayIntroVideos(HWND window);
class C_Config;
// The sound system on the window with the effects pack (the configuration's switches and volumes);
// false when there is no sound.
bool StartSoundSystem(HWND window, const C_Config& config);
constexpr const char* kInitialLoadingPicture = "LoadScr\\CargaInicial.tga";

// The skeleton animations of the animation library: the battle animations the unit-animation
// table uses ("RTS\Ani\ani%05d.E3D", pack 0, set 0, slot = id) and the four campaign flag
// animations ("MAN\Ani\aniflag%02d.E3D", pack 1, set 1). The release empties slots 0..9999 of
// the battle set.
void LoadStartupAnimations(const std::vector<int>& battleAnimationIds);
// The ids of the infantry animation table's records in use (a group read for them), ascending.
std::vector<int> BattleAnimationIdsInUse();
// The infantry animation data ("Tables\AnimationsData.xml"), then the start-up animations: the
// battle clips its table uses and the flags. Without the data soldiers keep the defaults (the
// loader logs why) and no battle loads; false then.
bool LoadInfantryAnimationData();
void ReleaseBattleAnimations();

// Start-up fonts: the faces of "Fonts\" for the whole process, and the font resource
// "data_files\common_data2.dat" for the time of the start-up. Adding answers false (with a log line)
// when the file is missing or holds no font; removing does nothing unless it was added.
void InstallGameFonts();
bool AddStartupFontResource();
void RemoveStartupFontResource();
constexpr const char* kStartupFontResource = "data_files\\common_data2.dat";

void SetTextureLevelDrop(int level);
int GetTextureLevelDrop();
// TEXTURE_QUALITY minus 2, or 0 at 2 and below.
int TextureLevelDropForQuality(int textureQuality);

// The battle's loading picture and theatre by map number: draw picks the picture's number.
struct T_BattleLoadingPicture {
    std::string picture;
    int theatre = 0;  // 0 Europe, 1 North Africa, 2 Pacific, 3 Russia, 4 Paris
};
T_BattleLoadingPicture ChooseBattleLoadingPicture(int mapNumber, std::uint32_t draw);

// A client-pixel point as fractions of the video surface.
void NormalizeScreenPoint(int x, int y, float* fx, float* fy);
