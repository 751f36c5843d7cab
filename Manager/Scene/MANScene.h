// The campaign scene: the globe and its light. Least body until the globe rendering lands: the
// release before a battle and the reload after it, with the state a transition needs.
#pragma once

#include "Shell/Services/Singleton.h"

class CMANScene : public ISingleton<CMANScene> {
public:
    // Before a battle: the globe data and the directional light go.
    void ReleaseForBattle();
    // After a campaign battle: the globe and its light are built again.
    void ReLoad();

    bool IsGlobeLoaded() const { return m_globeLoaded; }
    // Set once the globe renderer draws the campaign; until then the campaign runs its turns
    // behind the shell's one-line notice.
    bool HasGlobeView() const { return m_globeView; }
    void SetGlobeView(bool on) { m_globeView = on; }
    bool HasLight() const { return m_light; }
    int GetReloadCount() const { return m_reloads; }

private:
    bool m_globeLoaded = true;
    bool m_globeView = false;
    bool m_light = true;
    int m_reloads = 0;
};

// The campaign statistics viewer; its texture is released before it is deleted.
class ZRStatisticsViewer : public ISingleton<ZRStatisticsViewer> {
public:
    void ReleaseTexture() { m_textureHeld = false; }
    bool HoldsTexture() const { return m_textureHeld; }

private:
    bool m_textureHeld = true;
};
