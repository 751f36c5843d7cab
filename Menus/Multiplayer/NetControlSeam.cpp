/*
 * Forwards the screens' network calls to the CNetControl singleton and the clock to timeGetTime,
 * unless another seam is installed. Calls that need a particular role first cast the running node
 * to client or server, and without that role they answer false or do nothing.
 */
#include "Menus/Multiplayer/NetControlSeam.h"

#include "Net/NetClient.h"
#include "Net/NetControl.h"
#include "Net/NetServer.h"
#include "Platform/Win32/Win32.h"

namespace GameMenu {
namespace {

class CRealNetControl final : public INetControlSeam {
public:
    bool Init(bool hosting, int kind, RTSInfoToLoadManager::T_BattleInfo_Type* setup) override {
        return Control_().Init(hosting, kind, setup);
    }
    void Control() override { Control_().Control(); }
    bool IsConnected() const override { return Control_().IsConnected(); }
    CNetNode* GetNetNode() const override { return Control_().GetNetNode(); }
    void End() override { Control_().End(); }

    bool AutoConnect() override {
        CNetClient* client = Client();
        return client && client->AutoConnect();
    }
    bool Connect(const std::string& host) override {
        CNetClient* client = Client();
        return client && client->Connect(host);
    }
    void SendBattleUnits(const std::vector<TNetUnitInfo>& units) override {
        if (CNetClient* client = Client()) client->SendBattleUnits(units);
    }

    bool AllUnitsReceived() const override {
        const CNetServer* server = Server();
        return server && server->AllUnitsReceived();
    }
    void SendLoadMap() override {
        if (CNetServer* server = Server()) server->SendLoadMap();
    }

    std::uint32_t Now() const override { return timeGetTime(); }

private:
    // Looked up at each call and dereferenced directly, so the singleton must exist before a
    // forwarded call.
    static CNetControl& Control_() { return *CNetControl::GetInstancePtr(); }
    // dynamic_cast gives null both when no node runs and when the node is a server, so one test in
    // the callers covers both.
    static CNetClient* Client() { return dynamic_cast<CNetClient*>(Control_().GetNetNode()); }
    static CNetServer* Server() { return dynamic_cast<CNetServer*>(Control_().GetNetNode()); }
};

CRealNetControl g_real;
INetControlSeam* g_installed = nullptr;

}  // namespace

INetControlSeam& NetControl() { return g_installed ? *g_installed : g_real; }

// Only the pointer is kept: the seam stays the caller's and must outlive its installation.
void SetNetControl(INetControlSeam* seam) { g_installed = seam; }

}  // namespace GameMenu
