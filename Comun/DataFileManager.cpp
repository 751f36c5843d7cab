#include "Comun/DataFileManager.h"

namespace {
CDataFileManager* g_dataFiles = nullptr;
}

CDataFileManager* CDataFileManager::GetInstancePtr() {
    if (!g_dataFiles) g_dataFiles = new CDataFileManager();
    return g_dataFiles;
}

void CDataFileManager::DeleteInstance() {
    delete g_dataFiles;
    g_dataFiles = nullptr;
}
