/*
 * Turns a nation into its two pack indexes, texture pack first, and leaves the holding to
 * CModelPackScope.
 */
#include "Shell/UnitPackScope.h"

#include "Comun/DataFileManager.h"

CUnitPackScope::CUnitPackScope(int nation)
    : CModelPackScope(CDataFileManager::GetNationTexturePackIndex(nation), CDataFileManager::GetUnitAuxPackIndex(nation)) {}
