// Placeholder bodies until this file is written.
#include "Manager/Interface/InterfaceManager.h"

MANInterfaceManager::Component* MANInterfaceManager::CreateComposedElement(int /*type*/, const CXMLAttributes& /*attributes*/, Composed* /*parent*/) { return nullptr; }
MANInterfaceManager::Component* MANInterfaceManager::CreateComponentElement(int /*type*/, const CXMLAttributes& /*attributes*/, Composed* /*parent*/) { return nullptr; }
