// The menu framework's screen and screen-manager interfaces.
#pragma once

namespace GameMenu {

// Sets what a menu screen must supply, its name, Update and Draw, and gives the other hooks
// defaults that do nothing or answer false. The manager interface below finds and changes screens
// by name.
class IScreen {
public:
    virtual ~IScreen() = default;
    virtual const char* GetName() const = 0;
    virtual void OnEnter() {}
    virtual void OnLeave() {}
    virtual void Update() = 0;
    virtual void Draw() = 0;
    virtual void Release() {}
    virtual bool OnKeyPressed(const char* /*text*/) { return false; }
    virtual bool OnCharacters(const char* /*text*/) { return false; }
    bool GetReleaseOnLeave() const { return m_releaseOnLeave; }
    void SetReleaseOnLeave(bool on) { m_releaseOnLeave = on; }
    // A screen that does not override this reports its resources as not loaded.
    virtual bool AreResourcesLoaded() const { return false; }

private:
    // Only stored here; acting on it is left to the code that reads GetReleaseOnLeave.
    bool m_releaseOnLeave = false;
};

class IScreenManager {
public:
    virtual ~IScreenManager() = default;
    virtual bool ChangeScreen(const char* name) = 0;
    virtual bool IsCurrentScreen(const char* name) = 0;
    virtual IScreen* GetScreen(const char* name) = 0;
    virtual void RefreshVideoSettingsScreens() = 0;
    virtual void ReleaseScreens() = 0;
    virtual void Update() = 0;
    virtual void ReleaseNetworkScreens() = 0;
};

}  // namespace GameMenu
