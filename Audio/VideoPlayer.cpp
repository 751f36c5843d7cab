#include "Audio/VideoPlayer.h"

namespace {
CVideoPlayer* g_videoPlayer = nullptr;
}

CVideoPlayer* CVideoPlayer::GetInstancePtr() {
    if (!g_videoPlayer) g_videoPlayer = new CVideoPlayer();
    return g_videoPlayer;
}

void CVideoPlayer::DeleteInstance() {
    delete g_videoPlayer;
    g_videoPlayer = nullptr;
}
