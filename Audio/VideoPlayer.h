// Full-screen and in-texture video playback. Least body until audio and video land: no video is
// ever playing, so the main loop always runs the game states.
#pragma once

class CVideoPlayer {
public:
    static CVideoPlayer* GetInstancePtr();
    static void DeleteInstance();

    void Update() {}
    bool IsPlayingFullScreen() const { return false; }
    void Blit() {}
    // Plays a video full screen until it ends or is skipped; false when it cannot be opened.
    bool PlayFullScreen(const char* /*fileName*/) { return false; }
    void DeleteVideo(int /*index*/) {}
};
