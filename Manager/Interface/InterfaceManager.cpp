#include "Manager/Interface/InterfaceManager.h"

MANInterfaceManager* MANInterfaceManager::GetInstancePtr() {
    static MANInterfaceManager instance;
    return &instance;
}
