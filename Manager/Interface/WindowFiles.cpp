// Placeholder bodies until this file is written.
#include "Manager/Interface/InterfaceManager.h"

void MANInterfaceManager::LoadWindow(const std::string& /*name*/) {}
void MANInterfaceManager::OnStartElement(const char* /*name*/, const CXMLAttributes& /*attributes*/, std::int32_t /*userValue*/) {}
TVoidFunctor* MANInterfaceManager::StoreFunctor(TVoidFunctor* /*functor*/) { return nullptr; }
void MANInterfaceManager::CountChild() {}
