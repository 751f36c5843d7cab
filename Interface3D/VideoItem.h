// An image that shows a video: the video player decodes into the shared texture "VIDEO_ITEM_RT"
// and the item's quad draws it. Until a video plays the quad shows "color_gris".
#pragma once

#include <cstdint>

#include "Interface3D/Imagen3D.h"

namespace uInterface {

// What a video item asks of the video player; the process's player by default, a double in tests.
class IVideoItemPlayer {
public:
    virtual ~IVideoItemPlayer() = default;
    // The index of the new video, -1 when it cannot be played.
    virtual int AddVideo(const char* path, CTexture* target, bool loop) = 0;
    // A cleared flag closes and frees the video at the player's next update.
    virtual void SetPlaying(int index, bool playing) = 0;
    virtual bool DeleteVideo(int index) = 0;
    virtual bool IsPlaying(int index) const = 0;
    virtual void SetLoop(int index, bool loop) = 0;
    // Stays with one video for its life (0: no video at the index), so that an item can tell its
    // own video from a later one that took the freed index.
    virtual std::uint32_t GetSerial(int index) const = 0;
};

// Null restores the process's player.
void SetVideoItemPlayer(IVideoItemPlayer* player);
IVideoItemPlayer& GetVideoItemPlayer();

class VideoItem : public Imagen3D {
public:
    static constexpr const char* kTargetName = "VIDEO_ITEM_RT";
    static constexpr int kTargetSize = 512;

    VideoItem(Composed* parent, const char* name, float scaleX, float scaleY);
    ~VideoItem() override;

    // ---- Video operations. The file is played from "Videos\"; a new video stops the current one.
    virtual void PlayLooping(const char* file);
    virtual void PlayOnce(const char* file);
    // The player frees the stopped video at its next update.
    virtual void StopVideo();
    // Closes the video now; what the player answered, -1 without a video.
    virtual int CloseVideo();
    virtual bool IsVideoPlaying();
    virtual void SetVideoMaterial(CTexture* texture);

    // Drops the video texture and takes it again (a new one once nobody else holds it).
    void RecreateRenderTarget();
    // Clears the loop flag of the current video: it ends after its current pass.
    void EndLoop();
    int GetVideoIndex() const { return m_video; }
    CTexture* GetVideoTexture() const { return m_videoTexture.Get(); }

    // ---- The names the campaign interface uses
    void PlayLooped(const char* file) { PlayLooping(file); }
    void Stop() { CloseVideo(); }
    bool IsPlaying() { return IsVideoPlaying(); }
    void CreateRenderTarget() { RecreateRenderTarget(); }

private:
    void Play(const char* file, bool loop);
    void TakeVideoTexture();
    // Forgets an index whose entry the player has freed or handed to another video.
    void DropStaleVideo();

    TRefPtr<CTexture> m_videoTexture;
    std::int32_t m_video = -1;
    std::uint32_t m_serial = 0;
};

}  // namespace uInterface
