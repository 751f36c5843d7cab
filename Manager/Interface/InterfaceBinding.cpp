// Placeholder bodies until this file is written.
#include "Manager/Interface/InterfaceManager.h"

void MANInterfaceManager::BindWindowButtons(Component* /*c*/) {}
void MANInterfaceManager::OnButtonPress(Component* /*c*/) {}
void MANInterfaceManager::OnButtonRelease(Component* /*c*/) {}
void MANInterfaceManager::OnMenuButtonPress(Component* /*c*/) {}
