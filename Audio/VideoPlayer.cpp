/*
 * Decodes Bink videos as their frames fall due, pumps their sound, and keeps them in a list of
 * owned pointers whose empty slots are reused. CVideoPlayer::Update decodes or frees the entries;
 * window frames go to a memory buffer that Blit later hands to the output, while texture frames
 * are written straight into the locked texture. PlayFullScreen runs its own loop around Update and
 * Blit. m_busy marks that time: it turns new videos away, and Update clears it once the window
 * video has ended.
 */
#include "Audio/VideoPlayer.h"

#include "Audio/CodecFile.h"
#include "Platform/Sound/DirectSound.h"
#include "Services/Log.h"

namespace {
CVideoPlayer* g_videoPlayer = nullptr;
bool g_playWithoutDisplay = false;

// Bink takes 32768 as full volume, so 0.5 becomes 16384; the fraction is cut off.
int32_t TrackVolume(float volume) { return static_cast<int32_t>(volume * 32768.0f); }
}  // namespace

// ---- CBinkVideo ----

CBinkVideo::CBinkVideo(const char* fileName, HWND window, bool loop, float volume, IDirectSound8* sound)
    : m_loop(loop), m_hasWindow(true), m_window(window) {
    m_track = OpenCodecFile(fileName, 0);
    // m_playing stays false after a failed open, and that is how Register learns of it.
    if (!m_track) return;
    // Four bytes per pixel: a 640 by 480 video needs 1,228,800 bytes.
    m_frameBuffer.assign(static_cast<size_t>(m_track->Width) * m_track->Height * 4, 0);
    m_playing = true;
    SetVolume(volume);
    m_sound.Open(sound, m_track);
}

CBinkVideo::CBinkVideo(const char* fileName, IVideoTexture* texture, bool loop, float volume, IDirectSound8* sound)
    : m_loop(loop) {
    m_track = OpenCodecFile(fileName, 0);
    // Without a texture the video counts as failed too; the destructor still closes a track that
    // did open.
    if (!m_track || !texture) return;
    m_texture = texture;
    m_texture->AddRef();
    m_playing = true;
    SetVolume(volume);
    m_sound.Open(sound, m_track);
}

CBinkVideo::~CBinkVideo() {
    // The sound was opened on the track, so it is closed while the track still exists.
    m_sound.Close();
    if (m_track) BinkClose(m_track);
    if (m_texture) m_texture->Release();
}

void CBinkVideo::SetVolume(float volume) {
    ZR_LOG(LOG_LEVEL_NORMAL, "CBinkVideo::SetVolume", "Creating video with volume %f", static_cast<double>(volume));
    if (m_track) BinkSetVolume(m_track, 0, TrackVolume(volume));
}

void CBinkVideo::Update() {
    // BinkWait is nonzero while the next frame is not due yet, so this pass waits instead of
    // decoding.
    if (BinkWait(m_track))
        m_wait.Wait(500);
    else
        DecodeFrame();
    // Pumped after a wait as well as after a frame, so the sound is served between frames too.
    m_sound.Pump();
}

void CBinkVideo::DecodeFrame() {
    BinkDoFrame(m_track);
    // FrameNum counts from 1: in a video of 100 frames the last one is number 100.
    const bool last = m_track->FrameNum >= m_track->Frames;
    if (m_hasWindow) {
        // A frame is marked for Blit just when the copy returns 0; otherwise the buffer is not
        // announced as new.
        if (!m_frameBuffer.empty() &&
            BinkCopyToBuffer(m_track, m_frameBuffer.data(), static_cast<int32_t>(m_track->Width * 4),
                             m_track->Height, 0, 0, BINKSURFACE32) == 0)
            m_frameReady = true;
        if (last) {
            m_playing = false;
            return;
        }
    } else {
        void* bits = nullptr;
        int32_t pitch = 0;
        uint32_t height = 0;
        // When the lock fails this frame is not drawn, but the video still advances and keeps its
        // timing.
        if (m_texture->Lock(&bits, &pitch, &height)) {
            BinkCopyToBuffer(m_track, bits, pitch, height, 0, 0, BINKSURFACE32A);
            m_texture->Unlock();
        }
        // After the last frame the jump to the start or the stop takes the place of BinkNextFrame.
        if (last) {
            if (m_loop)
                BinkGoto(m_track, 0, 0);
            else
                m_playing = false;
            return;
        }
    }
    BinkNextFrame(m_track);
}

// ---- CVideoPlayer ----

CVideoPlayer* CVideoPlayer::GetInstancePtr() {
    if (!g_videoPlayer) g_videoPlayer = new CVideoPlayer();
    return g_videoPlayer;
}

void CVideoPlayer::DeleteInstance() {
    delete g_videoPlayer;
    // Cleared so that the next GetInstancePtr builds a new player instead of returning the freed
    // one.
    g_videoPlayer = nullptr;
}

CVideoPlayer::CVideoPlayer() : m_videos(kInitialEntries, nullptr) {}

CVideoPlayer::~CVideoPlayer() {
    for (CBinkVideo* video : m_videos) delete video;
    if (m_device) m_device->Release();
}

void CVideoPlayer::SetSoundDevice(IDirectSound8* device) {
    // The new count is taken before the old one is dropped, so passing the device already held
    // cannot destroy it in between.
    if (device) device->AddRef();
    if (m_device) m_device->Release();
    m_device = device;
}

IDirectSound8* CVideoPlayer::SoundDevice() {
    // A failed creation leaves null, so the next video tries again.
    if (!m_device && DirectSoundCreate8(nullptr, &m_device, nullptr) != DS_OK) m_device = nullptr;
    return m_device;
}

CBinkVideo* CVideoPlayer::GetVideo(int index) const {
    if (index < 0 || index >= GetEntryCount()) return nullptr;
    return m_videos[static_cast<size_t>(index)];
}

// Takes ownership: a video that did not start is deleted here, and the caller must not touch it
// after -1.
int CVideoPlayer::Register(CBinkVideo* video) {
    if (!video->m_playing) {
        delete video;
        return -1;
    }
    // Serial 0 means no video, so the counter steps over it when it wraps: 4294967295 is followed
    // by 1.
    if (++m_nextSerial == 0) ++m_nextSerial;
    video->m_serial = m_nextSerial;
    for (size_t i = 0; i < m_videos.size(); ++i) {
        if (!m_videos[i]) {
            m_videos[i] = video;
            return static_cast<int>(i);
        }
    }
    // With no free slot the list grows; if the first ten are taken, the next video gets index 10.
    m_videos.push_back(video);
    return GetEntryCount() - 1;
}

int CVideoPlayer::AddVideo(const char* fileName, IVideoTexture* texture, bool loop) {
    if (m_busy) return -1;
    return Register(new CBinkVideo(fileName, texture, loop, m_volume, SoundDevice()));
}

bool CVideoPlayer::DeleteVideo(int index) {
    if (index < 0 || index >= GetEntryCount()) return false;
    delete m_videos[static_cast<size_t>(index)];
    // The slot is emptied, not erased, because erasing would shift the indexes of the videos
    // behind it.
    m_videos[static_cast<size_t>(index)] = nullptr;
    return true;
}

bool CVideoPlayer::IsPlaying(int index) const {
    const CBinkVideo* video = GetVideo(index);
    return video && video->m_playing;
}

bool CVideoPlayer::GetFrameSize(int index, uint32_t* width, uint32_t* height) const {
    const CBinkVideo* video = GetVideo(index);
    if (!video || !video->m_track) return false;
    if (width) *width = video->m_track->Width;
    if (height) *height = video->m_track->Height;
    return true;
}

void CVideoPlayer::SetPlaying(int index, bool playing) {
    if (CBinkVideo* video = GetVideo(index)) video->m_playing = playing;
}

uint32_t CVideoPlayer::GetSerial(int index) const {
    const CBinkVideo* video = GetVideo(index);
    return video ? video->m_serial : 0;
}

void CVideoPlayer::SetLoop(int index, bool loop) {
    if (CBinkVideo* video = GetVideo(index)) video->m_loop = loop;
}

bool CVideoPlayer::Pause(int index) {
    CBinkVideo* video = GetVideo(index);
    if (!video) return false;
    BinkPause(video->m_track, 1);
    return true;
}

bool CVideoPlayer::Resume(int index) {
    CBinkVideo* video = GetVideo(index);
    if (!video) return false;
    BinkPause(video->m_track, 0);
    return true;
}

void CVideoPlayer::Skip(int index, int direction) {
    CBinkVideo* video = GetVideo(index);
    if (!video) return;
    BINKSUMMARY summary{};
    BINKREALTIME realtime{};
    BinkGetSummary(video->m_track, &summary);
    BinkGetRealtime(video->m_track, &realtime, 0);
    // Five seconds counted in frames, with the rate cut to a whole number: 30000 over 1001 gives
    // 29, so the step is 145. A zero divisor gives a step of 0.
    const int64_t step = 5 * static_cast<int64_t>(summary.FrameRateDiv ? summary.FrameRate / summary.FrameRateDiv : 0);
    // Signed 64-bit arithmetic lets the target go below zero before it is clamped: from frame 100,
    // a step back of 145 gives -45, which becomes 1.
    int64_t target = static_cast<int64_t>(realtime.FrameNum) + direction * step;
    if (target < 1) target = 1;
    if (target > UINT32_MAX) target = UINT32_MAX;
    BinkGoto(video->m_track, static_cast<uint32_t>(target), BINKGOTOQUICK);
}

void CVideoPlayer::SkipBack(int index) { Skip(index, -1); }
void CVideoPlayer::SkipForward(int index) { Skip(index, 1); }

void CVideoPlayer::SetVolume(float volume) {
    m_volume = volume;
    for (CBinkVideo* video : m_videos)
        if (video) video->SetVolume(volume);
}

void CVideoPlayer::Update() {
    for (size_t i = 0; i < m_videos.size(); ++i) {
        CBinkVideo* video = m_videos[i];
        if (!video) continue;
        if (video->m_playing) {
            video->Update();
        } else {
            // Tells the loop in PlayFullScreen that its video is over.
            if (m_busy && video->m_hasWindow) m_busy = false;
            // A video that reached its end is freed one Update later, which leaves Blit a chance
            // to show the last frame.
            delete video;
            m_videos[i] = nullptr;
        }
    }
}

void CVideoPlayer::Blit() {
    for (CBinkVideo* video : m_videos) {
        if (!video || !video->m_frameReady) continue;
        // Cleared before the output is checked, so a frame is offered once at most and is dropped
        // when there is no output.
        video->m_frameReady = false;
        if (m_output && video->m_hasWindow && video->m_track && !video->m_frameBuffer.empty())
            m_output->ShowFrame(video->m_frameBuffer.data(), video->m_track->Width, video->m_track->Height,
                                static_cast<int32_t>(video->m_track->Width * 4));
    }
}

bool CVideoPlayer::IsSkipMessage(const MSG& msg) {
    switch (msg.message) {
    case WM_KEYDOWN:
        switch (msg.wParam) {
        // Virtual key codes of Enter, Space, Escape, the two Windows keys and the two Alt keys.
        case 13: case 32: case 27: case 91: case 92: case 164: case 165:
            return true;
        default:
            return false;
        }
    // Keys pressed while Alt is held arrive as this message, not as WM_KEYDOWN.
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

void CVideoPlayer::SetPlayWithoutDisplay(bool play) { g_playWithoutDisplay = play; }

bool CVideoPlayer::PlayFullScreen(const char* fileName, HWND window) {
    if (m_busy) return false;
    if (Platform::IsHeadless() && !g_playWithoutDisplay) {
        // Nobody can watch it: skipped at once, but a missing file is still reported.
        HBINK track = OpenCodecFile(fileName, 0);
        if (!track) return false;
        BinkClose(track);
        return true;
    }
    const int index = Register(new CBinkVideo(fileName, window, false, m_volume, SoundDevice()));
    if (index < 0) return false;
    // Set after the video is registered; from here AddVideo returns -1 and a nested PlayFullScreen
    // returns false.
    m_busy = true;
    bool skipped = false;
    while (!skipped) {
        MSG msg{};
        // One message at most is taken per pass, so a full queue cannot hold up decoding.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            if (msg.message == WM_QUIT) {
                // The quit request belongs to the main loop.
                PostQuitMessage(static_cast<int>(msg.wParam));
                skipped = true;
            } else if (IsSkipMessage(msg)) {
                skipped = true;
            }
        }
        Update();
        if (!m_busy) break;
        Blit();
        if (!m_busy) break;
    }
    // After a skip the video still sits in its slot and is freed here; after a normal end Update
    // has already emptied the slot and this does nothing.
    DeleteVideo(index);
    m_busy = false;
    if (m_output) m_output->EndVideo();
    return true;
}
