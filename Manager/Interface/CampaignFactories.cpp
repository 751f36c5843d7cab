// Placeholder bodies until this file is written.
#include "Manager/Interface/InterfaceManager.h"

MANInterfaceManager::Component* MANInterfaceManager::CreateCampaignElement(bool /*composed*/, int /*type*/, const CXMLAttributes& /*attributes*/, Composed* /*parent*/) { return nullptr; }
