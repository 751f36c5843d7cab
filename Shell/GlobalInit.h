// Process and mode start-up and release. The steps whose owners have not landed yet are left
// out; each owner adds its step here when it lands.
#pragma once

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
bool CreateInitialSceneManager();

void SetTextureLevelDrop(int level);
int GetTextureLevelDrop();

// A client-pixel point as fractions of the video surface.
void NormalizeScreenPoint(int x, int y, float* fx, float* fy);
