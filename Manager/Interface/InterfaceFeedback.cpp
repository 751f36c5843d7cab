// Placeholder bodies until this file is written.
#include "Manager/Interface/InterfaceManager.h"

void CMANInterfaceFunctions::PlayClickSound(Component* /*c*/) {}
void CMANInterfaceFunctions::PressButton(Component* /*c*/) {}
void CMANInterfaceFunctions::PressIcon(Component* /*c*/) {}
void CMANInterfaceFunctions::ToggleBipolarIcon(Component* /*c*/) {}
void CMANInterfaceFunctions::ReleaseIcon(Component* /*c*/) {}
