// Placeholder bodies until this file is written.
#include "Manager/Interface/InterfaceManager.h"

void MANInterfaceManager::Update() {}
void MANInterfaceManager::Render() {}
void MANInterfaceManager::UpdateFlatCamera() {}
void MANInterfaceManager::RestoreSceneCamera() {}
bool MANInterfaceManager::IsBusy() const { return false; }
void MANInterfaceManager::OnWindowPressed(Component* /*c*/) {}
void MANInterfaceManager::OnWindowReleased(Component* /*c*/) {}
void MANInterfaceManager::CloseFromButton(Component* /*c*/) {}
void MANInterfaceManager::CloseBattleWindow(Component* /*c*/) {}
void MANInterfaceManager::OnCloseButton(Component* /*c*/) {}
void MANInterfaceManager::DragStep(Component* /*c*/) {}
void MANInterfaceManager::ClearTerritoryUnitQueue(Component* /*c*/) {}
void MANInterfaceManager::ClearTechSelection(Component* /*c*/) {}
void MANInterfaceManager::OnRawListEvent(Component* /*c*/) {}
