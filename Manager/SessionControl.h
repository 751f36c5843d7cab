// The running campaign's build-up, frame step and teardown. Least body until the campaign lands.
#pragma once

class CMANSessionControl {
public:
    static CMANSessionControl* GetInstancePtr();
    void LoadCampaign() {}
    void Control(float /*seconds*/, int /*milliseconds*/) {}
    void ReleaseCampaign() {}
};
