// Placeholder bodies until this file is written.
#include "Manager/Interface/InterfaceManager.h"

void MANInterfaceManager::OnFlapPressed(Component* /*c*/) {}
void MANInterfaceManager::OnEditBoxClick(Component* /*c*/) {}
void MANInterfaceManager::OnEditBoxKey(Component* /*c*/) {}
void MANInterfaceManager::OnNumericEditBoxKey(Component* /*c*/) {}
void MANInterfaceManager::OnArrowPressed(Component* /*c*/) {}
void MANInterfaceManager::OnArrowReleased(Component* /*c*/) {}
void MANInterfaceManager::OnScrollBarPress(Component* /*c*/) {}
void MANInterfaceManager::OnScrollBarRelease(Component* /*c*/) {}
void MANInterfaceManager::OnScrollBarDrag(Component* /*c*/) {}
void MANInterfaceManager::OnAutomaticTaxesBox(Component* /*c*/) {}
void MANInterfaceManager::OnUnitCardPressed(Component* /*c*/) {}
void MANInterfaceManager::OnUnitCardReleased(Component* /*c*/) {}
void MANInterfaceManager::OnExIconPressed(Component* /*c*/) {}
void MANInterfaceManager::OnTechCardPressed(Component* /*c*/) {}
void MANInterfaceManager::OnTechIconPressed(Component* /*c*/) {}
void MANInterfaceManager::OnTechCardHover(Component* /*c*/) {}
void MANInterfaceManager::OnTechIconHover(Component* /*c*/) {}
