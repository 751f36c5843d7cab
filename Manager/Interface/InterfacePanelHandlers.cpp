// Placeholder bodies until this file is written.
#include "Manager/Interface/InterfaceManager.h"

bool CMANInterfaceFunctions::ShowEconomyWindow() { return false; }
bool CMANInterfaceFunctions::ShowScienceWindow() { return false; }
bool CMANInterfaceFunctions::ShowInternalAffairsMinistry() { return false; }
bool CMANInterfaceFunctions::ShowExternalAffairsMinistry() { return false; }
bool CMANInterfaceFunctions::ShowWarMinistry() { return false; }
bool CMANInterfaceFunctions::ShowStatisticsWindow() { return false; }
bool CMANInterfaceFunctions::EndTurn() { return false; }
bool CMANInterfaceFunctions::ShowListOfTerritories() { return false; }
bool CMANInterfaceFunctions::ShowListOfArmies() { return false; }
bool CMANInterfaceFunctions::ShowListOfCharacters() { return false; }
bool CMANInterfaceFunctions::NextMapMode() { return false; }
bool CMANInterfaceFunctions::PreviousMapMode() { return false; }
void CMANInterfaceFunctions::OnListOfTerritoriesButton(Component* /*c*/) {}
void CMANInterfaceFunctions::OnListOfArmiesButton(Component* /*c*/) {}
void CMANInterfaceFunctions::OnListOfCharactersButton(Component* /*c*/) {}
void CMANInterfaceFunctions::ShowBuildingDetails(Component* /*c*/) {}
void CMANInterfaceFunctions::ShowTechDetails(Component* /*c*/) {}
void CMANInterfaceFunctions::ShowUnitDetails(Component* /*c*/) {}
void CMANInterfaceFunctions::ShowRawDetails(Component* /*c*/) {}
void CMANInterfaceFunctions::ShowTerritoryArmyDetails(Component* /*c*/) {}
void CMANInterfaceFunctions::OnScienceCheck(Component* /*c*/) {}
void CMANInterfaceFunctions::OnTechnologyIconPress(Component* /*c*/) {}
void CMANInterfaceFunctions::OnSelectorPress(Component* /*c*/) {}
void CMANInterfaceFunctions::OnSelectorRelease(Component* /*c*/) {}
void CMANInterfaceFunctions::OnTerritorySelectorPress(Component* /*c*/) {}
void CMANInterfaceFunctions::OnTerritorySelectorRelease(Component* /*c*/) {}
void CMANInterfaceFunctions::OnNavalButtonOk(Component* /*c*/) {}
void CMANInterfaceFunctions::OnAirButtonOk(Component* /*c*/) {}
void CMANInterfaceFunctions::OnBDA1Yes(Component* /*c*/) {}
void CMANInterfaceFunctions::OnBDA1No(Component* /*c*/) {}
void CMANInterfaceFunctions::OnStatisticsToggle(Component* /*c*/) {}
