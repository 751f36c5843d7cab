/*
 * Draws the viewers' frame through the campaign scene manager, with the sky bit forced on and two
 * other bits forced off whatever the caller passes.
 */
#include "Shell/ViewerScene.h"

namespace {
constexpr float kViewerSceneValues[5] = {150.0f, 2800.0f, 250.0f, 250.0f, 0.0f};
constexpr unsigned int kNoEntries = 0x400;
constexpr unsigned int kNoSky = 0x2000;
constexpr unsigned int kSky = 0x4000;
}  // namespace

CViewerScene::CViewerScene()
    : korvex::CMANSceneManager(kViewerSceneValues[0], kViewerSceneValues[1], kViewerSceneValues[2],
                               kViewerSceneValues[3], kViewerSceneValues[4]) {}

void CViewerScene::Render(unsigned int flags) {
    // The clearing comes last, so 0x2400 is drawn as 0x4000.
    korvex::CMANSceneManager::Render((flags | kSky) & ~(kNoSky | kNoEntries));
    m_lastRenderFlags = flags;
}
