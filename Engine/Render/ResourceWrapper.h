// The registry of wrapped models and textures of the campaign layers. Least body until it lands:
// dropping every device object before a battle and rebuilding them after it.
#pragma once

class CResourceWrapper {
public:
    static CResourceWrapper* GetInstancePtr();

    void ReleaseResources() {
        ++m_releases;
        m_released = true;
    }
    void ReLoad() {
        ++m_reloads;
        m_released = false;
    }

    bool IsReleased() const { return m_released; }
    int GetReleaseCount() const { return m_releases; }
    int GetReloadCount() const { return m_reloads; }

private:
    bool m_released = false;
    int m_releases = 0;
    int m_reloads = 0;
};
