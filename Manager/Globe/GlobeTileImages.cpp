#include "Manager/Globe/MANGlobeTexturesManager.h"

// Least bodies until the ground, border, water and palette pictures load.
const T_GlobeTileImage* CMANGlobeTexturesManager::GetGroundTile(int, int) const { return nullptr; }
bool CMANGlobeTexturesManager::IsWaterGround(int, int) const { return true; }
const T_GlobeTileImage* CMANGlobeTexturesManager::GetIdTileImage(int, int) const { return nullptr; }
const T_GlobeTileImage* CMANGlobeTexturesManager::GetBorderTile(int, int) const { return nullptr; }
const T_GlobeTileImage* CMANGlobeTexturesManager::GetWaterTexture(int) const { return nullptr; }
const T_GlobeTileImage* CMANGlobeTexturesManager::GetPaletteImage(bool) const { return nullptr; }
void CMANGlobeTexturesManager::UpdatePalettes(int slot) {
    if (!m_paletteTarget) return;
    std::uint32_t border[256];
    std::uint32_t fill[256];
    if (BuildSlotPalettes(slot, border, fill)) m_paletteTarget->WritePalettes(border, fill);
}
