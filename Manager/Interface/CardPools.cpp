// Placeholder bodies until this file is written.
#include "Manager/Interface/InterfaceManager.h"

void MANInterfaceManager::CreateCardPools() {}
void MANInterfaceManager::ReleaseCardPools() {}
uInterface::CBuildingIcon* MANInterfaceManager::GetBuildingIcon(int /*kind*/) const { return nullptr; }
uInterface::FichaUnidad* MANInterfaceManager::GetUnitCard(int /*unitType*/) const { return nullptr; }
uInterface::FichaEdificio* MANInterfaceManager::GetBuildingCard(int /*kind*/) const { return nullptr; }
