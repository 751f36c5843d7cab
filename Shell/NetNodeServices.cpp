#include "Shell/NetNodeServices.h"

#include "Config/Config.h"
#include "Net/NetNode.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Services/GameTimer.h"
#include "Shell/Control.h"

namespace {

class CShellNetNodeHooks final : public INetNodeHooks {
public:
    // The battle's player army once a battle runs, the configured nation otherwise.
    int GetLocalNation() const override {
        const C_Control* control = C_Control::GetInstancePtr();
        return control->GetMode() == APP_MODE_BATTLE ? control->GetPlayerArmy() : C_Config::GetInstancePtr()->BANDO;
    }
    bool ArePanelsFolded() const override {
        return CRTSInterfaceHolder::IsCreated() && CRTSInterfaceHolder::GetInstancePtr()->IsPanelFolded();
    }
    void SetGameSpeed(float speed) override { ::SetGameSpeed(speed); }
};

CShellNetNodeHooks g_netNodeHooks;

}  // namespace

void InstallNetNodeServices() { SetNetNodeHooks(&g_netNodeHooks); }
