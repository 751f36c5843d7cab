// The lobby service's peer and presence wrappers. Least body until the online lobby lands: no
// connection is ever made, and the global release disconnects and deletes both.
#pragma once

#include "Services/Singleton.h"

namespace GameMenu {

class CGameSpyPeer : public ISingleton<CGameSpyPeer> {
public:
    void Disconnect() { m_connected = false; }
    bool IsConnected() const { return m_connected; }

private:
    bool m_connected = false;
};

}  // namespace GameMenu

class CGameSpyPresence : public ISingleton<CGameSpyPresence> {
public:
    void Disconnect();
    bool IsConnected() const { return m_connected; }

private:
    bool m_connected = false;
};
