// Process and mode start-up and release, the first scene manager and the texture level drop.
#pragma once

#include <cstdint>
#include <string>

#include "Engine/Render/ResourceManager.h"

class CGameObjectFactory : public CObjectFactory {
public:
    void* CreateObject(int classCode) override;
};

bool CommonGlobalInit();
void CommonGlobalRelease();
bool MANGlobalInit();
void MANGlobalRelease();
bool RTSGlobalInit();
void RTSGlobalRelease();
// False when INTERFACE_MODE is not 0, 1 or 2.
bool CreateInitialSceneManager();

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
