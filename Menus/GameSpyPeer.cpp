/*
 * Logs the presence service's disconnection and clears its connected flag.
 */
#include "Menus/GameSpyPeer.h"

#include "Services/Log.h"

void CGameSpyPresence::Disconnect() {
    ZR_LOG(LOG_LEVEL_NORMAL, "CGameSpyPresence::Disconnect", "Disconnecting from GameSpy Presence");
    m_connected = false;
}
