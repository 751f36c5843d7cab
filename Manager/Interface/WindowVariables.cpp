// Placeholder bodies until this file is written.
#include "Manager/Interface/InterfaceManager.h"

void MANInterfaceManager::RegisterWindowVariables() {}
int MANInterfaceManager::GetVariableKind(const std::string& /*name*/) const { return -1; }
int* MANInterfaceManager::GetIntVariable(const std::string& /*name*/) const { return nullptr; }
float* MANInterfaceManager::GetFloatVariable(const std::string& /*name*/) const { return nullptr; }
char* MANInterfaceManager::GetTextVariable(const std::string& /*name*/) const { return nullptr; }
void MANInterfaceManager::RegisterVariable(const std::string& /*name*/, int /*kind*/) {}
void MANInterfaceManager::RegisterVariable(const std::string& /*name*/, int* /*address*/) {}
void MANInterfaceManager::RegisterVariable(const std::string& /*name*/, float* /*address*/) {}
void MANInterfaceManager::RegisterVariable(const std::string& /*name*/, char* /*address*/) {}
