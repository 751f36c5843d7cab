/*
 * Plays a video file on an interface quad by lending the quad's texture to the process's video
 * player. Play puts the shared texture on the quad, hands it to the player and keeps the index it
 * gets back together with that entry's serial. The player frees entries by itself and may reuse an
 * index, so the operations on a running video first compare serials and forget an index that is no
 * longer theirs. Decoded frames bypass the item: they go through a target object that is locked,
 * filled and unlocked.
 */
#include "Interface3D/VideoItem.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Audio/VideoPlayer.h"
#include "Engine/Render/Texture.h"
#include "Interface3D/WindowTextures.h"
#include "Services/Log.h"

namespace uInterface {

namespace {

// The video's target over an engine texture: 32-bit pixels of level 0. A clip smaller than the
// texture is decoded into a frame of its own size and stretched over the whole texture, so that
// the item shows all of it (a small clip copied as it is would fill only a corner).
class TextureVideoTarget final : public IVideoTexture {
public:
    explicit TextureVideoTarget(CTexture* texture) : m_texture(texture) {}
    void AddRef() override { ++m_refs; }
    void Release() override {
        if (--m_refs == 0) delete this;
    }
    // Chooses the path that Lock and Unlock take. On a 512 x 512 texture a 320 x 240 clip gets a
    // buffer of 76,800 pixels; a clip of the texture's size, one larger in either direction or a
    // size of 0 leaves the buffer empty, and the texture is written directly.
    void SetFrameSize(std::uint32_t width, std::uint32_t height) {
        const bool smaller = m_texture && width > 0 && height > 0 &&
                             (width < m_texture->GetWidth() || height < m_texture->GetHeight()) &&
                             width <= m_texture->GetWidth() && height <= m_texture->GetHeight();
        m_frameWidth = smaller ? width : 0;
        m_frameHeight = smaller ? height : 0;
        m_frame.assign(smaller ? static_cast<std::size_t>(width) * height : 0, 0u);
    }
    bool Lock(void** bits, int32_t* pitch, uint32_t* height) override {
        // Videos write 32-bit pixels; any other format would be overrun.
        if (!m_texture || !bits || !pitch || !height || m_texture->GetFormat() != D3DFMT_A8R8G8B8) return false;
        // A nonzero m_frameWidth marks the buffered path; the texture itself is then not locked
        // until Unlock.
        if (m_frameWidth > 0) {
            *bits = m_frame.data();
            *pitch = static_cast<int32_t>(m_frameWidth * 4);
            *height = m_frameHeight;
            return true;
        }
        D3DLOCKED_RECT locked{};
        if (!m_texture->Lock(0, locked)) return false;
        // A lock without pixels is undone here, because an answer of false has to leave the
        // texture unlocked.
        if (!locked.pBits) {
            m_texture->Unlock();
            return false;
        }
        *bits = locked.pBits;
        *pitch = locked.Pitch;
        *height = m_texture->GetHeight();
        return true;
    }
    void Unlock() override {
        if (!m_texture) return;
        // Must take the same branch as Lock did: a width of 0 means that the texture itself is
        // still locked.
        if (m_frameWidth == 0) {
            m_texture->Unlock();
            return;
        }
        D3DLOCKED_RECT locked{};
        if (!m_texture->Lock(0, locked)) return;
        if (locked.pBits) {
            const std::uint32_t tw = m_texture->GetWidth(), th = m_texture->GetHeight();
            for (std::uint32_t y = 0; y < th; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                             static_cast<std::size_t>(y) * locked.Pitch);
                // Nearest-pixel scaling in whole numbers: with 240 source rows on 512, row 511
                // reads 511 * 240 / 512 = 239, so the index stays inside the buffer.
                const std::uint32_t* source = m_frame.data() + static_cast<std::size_t>(y * m_frameHeight / th) * m_frameWidth;
                for (std::uint32_t x = 0; x < tw; ++x) row[x] = source[x * m_frameWidth / tw];
            }
        }
        m_texture->Unlock();
    }

private:
    // Private, so that the object ends through Release and not by a delete from outside.
    ~TextureVideoTarget() override = default;
    TRefPtr<CTexture> m_texture;
    // The first count belongs to the creator, which gives it up at the end of AddVideo.
    int m_refs = 1;
    std::uint32_t m_frameWidth = 0;
    std::uint32_t m_frameHeight = 0;
    std::vector<std::uint32_t> m_frame;
};

class ProcessVideoPlayer final : public IVideoItemPlayer {
public:
    int AddVideo(const char* path, CTexture* target, bool loop) override {
        if (!target || !path) return -1;
        auto* output = new TextureVideoTarget(target);
        const int index = Player().AddVideo(path, output, loop);
        std::uint32_t width = 0, height = 0;
        // The clip's size is asked for by index, so the player already holds the target by then;
        // until this call the target is on the direct path.
        if (index >= 0 && Player().GetFrameSize(index, &width, &height)) output->SetFrameSize(width, height);
        output->Release();  // the player keeps its own count
        return index;
    }
    void SetPlaying(int index, bool playing) override { Player().SetPlaying(index, playing); }
    bool DeleteVideo(int index) override { return Player().DeleteVideo(index); }
    bool IsPlaying(int index) const override { return Player().IsPlaying(index); }
    void SetLoop(int index, bool loop) override { Player().SetLoop(index, loop); }
    std::uint32_t GetSerial(int index) const override { return Player().GetSerial(index); }

private:
    static CVideoPlayer& Player() { return *CVideoPlayer::GetInstance(); }
};

ProcessVideoPlayer g_processPlayer;
IVideoItemPlayer* g_player = nullptr;

}  // namespace

// The pointer is not owned: the caller keeps the player alive until another one or null is set.
void SetVideoItemPlayer(IVideoItemPlayer* player) { g_player = player; }

IVideoItemPlayer& GetVideoItemPlayer() { return g_player ? *g_player : g_processPlayer; }

VideoItem::VideoItem(Composed* parent, const char* name, float scaleX, float scaleY)
    : Imagen3D(parent, "color_gris", scaleX, scaleY) {
    SetName(name);
    m_type = UI_TYPE_VIDEOITEM;
    TakeVideoTexture();
}

// The stale check comes first, so that an index already handed to another video is not deleted.
VideoItem::~VideoItem() {
    DropStaleVideo();
    if (m_video >= 0) GetVideoItemPlayer().DeleteVideo(m_video);
    m_videoTexture = TRefPtr<CTexture>();
}

// The format is the one that the target's Lock accepts. On failure the pointer stays null, and the
// process's player then answers -1 to Play.
void VideoItem::TakeVideoTexture() {
    TextureDesc desc;
    desc.kind = 1;
    desc.width = kTargetSize;
    desc.height = kTargetSize;
    desc.format = D3DFMT_A8R8G8B8;
    desc.pool = D3DPOOL_MANAGED;
    desc.levels = 1;
    desc.usage = 0;
    m_videoTexture = CTexture::CreateTexture(desc, kTargetName);
    if (!m_videoTexture)
        ZR_LOG(LOG_LEVEL_ERROR, "uInterface::VideoItem::VideoItem", "No se pudo crear la textura %s", kTargetName);
}

// An item holding index 2 with serial 7 that now reads serial 0 or 9 for index 2 has lost its
// entry, and goes back to -1 and 0.
void VideoItem::DropStaleVideo() {
    if (m_video < 0) return;
    if (GetVideoItemPlayer().GetSerial(m_video) != m_serial) {
        m_video = -1;
        m_serial = 0;
    }
}

// If AddVideo fails, the item ends with index -1 and serial 0, while the quad already shows the
// video texture.
void VideoItem::Play(const char* file, bool loop) {
    SetVideoMaterial(m_videoTexture.Get());
    DropStaleVideo();
    IVideoItemPlayer& player = GetVideoItemPlayer();
    if (m_video >= 0) player.SetPlaying(m_video, false);
    const std::string path = std::string("Videos\\") + (file ? file : "");
    m_video = player.AddVideo(path.c_str(), m_videoTexture.Get(), loop);
    m_serial = m_video >= 0 ? player.GetSerial(m_video) : 0;
}

void VideoItem::PlayLooping(const char* file) { Play(file, true); }

void VideoItem::PlayOnce(const char* file) { Play(file, false); }

void VideoItem::StopVideo() {
    DropStaleVideo();
    if (m_video < 0) return;
    GetVideoItemPlayer().SetPlaying(m_video, false);
    // The player frees the entry at its next update and may give the index to another video:
    // the item lets go of it now.
    m_video = -1;
    m_serial = 0;
}

// The index is forgotten whatever the player answers, so a second call returns -1.
int VideoItem::CloseVideo() {
    DropStaleVideo();
    if (m_video < 0) return -1;
    const bool closed = GetVideoItemPlayer().DeleteVideo(m_video);
    m_video = -1;
    m_serial = 0;
    return closed ? 1 : 0;
}

bool VideoItem::IsVideoPlaying() {
    DropStaleVideo();
    return m_video >= 0 && GetVideoItemPlayer().IsPlaying(m_video);
}

void VideoItem::SetVideoMaterial(CTexture* texture) { m_material = MakeInterfaceMaterial(texture, nullptr, 0); }

void VideoItem::RecreateRenderTarget() {
    // A video still decoding into the old texture would be lost with its index: stop it first.
    StopVideo();
    // The old reference goes before the texture is requested again, or the item itself would keep
    // it alive. The quad's material is set by the next Play.
    m_videoTexture = TRefPtr<CTexture>();
    TakeVideoTexture();
}

void VideoItem::EndLoop() {
    DropStaleVideo();
    if (m_video >= 0) GetVideoItemPlayer().SetLoop(m_video, false);
}

}  // namespace uInterface
