/*
 * Connects the menu code to the engine: drawing, text, textures, videos, music, sounds and the
 * log. Canvas() and Media() hand out an installed replacement or else the default object defined
 * here, which forwards each call to an engine singleton. The mouse, the hooks, the frame functions
 * and the shared video are single process-wide objects, so a change made through one reference is
 * seen by every screen. A hook that is not set makes its service do nothing, so the menus can call
 * it without testing first. Texture loads borrow the loader's data file and hand it back
 * afterwards.
 */
#include "Menus/Framework/MenuServices.h"

#include <cstdarg>
#include <cstdio>

#include "Audio/MusicManager.h"
#include "Audio/VideoPlayer.h"
#include "Comun/DataFile.h"
#include "Comun/Texto.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"

namespace GameMenu {

namespace {

MenuMouse g_mouse;
MenuHooks g_hooks;

// The device and the font manager.
class DeviceCanvas final : public IMenuCanvas {
public:
    int ViewportWidth() override { return C_Video::GetInstancePtr()->GetViewportWidth(); }
    int ViewportHeight() override { return C_Video::GetInstancePtr()->GetViewportHeight(); }
    int BackBufferWidth() override { return C_Video::GetInstancePtr()->GetWidth(); }
    int BackBufferHeight() override { return C_Video::GetInstancePtr()->GetHeight(); }

    MenuFont GetFont(const char* face, int height, std::uint32_t flags) override {
        return Fonts()->GetFont(Device(), face, height, flags);
    }
    void DrawSprite(C_Sprite2D& sprite, const VideoRect* clip) override { sprite.Render(clip); }
    void SetScissor(int left, int top, int width, int height) override {
        C_Video::GetInstancePtr()->SetScissorRect(left, top, width, height);
    }
    void DisableScissor() override { C_Video::GetInstancePtr()->DisableScissor(); }
    void DrawText(const char* text, float x, float y, std::uint32_t colour, S3D::TextFont* font) override {
        // A null font draws nothing, so a caller may pass on a font that could not be made.
        if (font) Fonts()->DrawText(Device(), text, x, y, colour, font);
    }
    void DrawWideText(const char16_t* text, float x, float y, std::uint32_t colour, S3D::TextFont* font) override {
        if (font) Fonts()->DrawTextW(Device(), text, x, y, colour, font, 0);
    }
    void DrawTextInRect(int left, int top, int right, int bottom, const char* text, std::uint32_t colour,
                        S3D::TextFont* font, bool centreVertically) override {
        Fonts()->DrawTextCentered(Device(), left, top, right, bottom, text, colour, font, centreVertically);
    }
    int GetTextWidth(const char* text, S3D::TextFont* font) override {
        return Fonts()->GetTextWidth(Device(), text, 0.0f, 0.0f, font);
    }
    int GetTextHeight(const char* text, S3D::TextFont* font) override {
        return Fonts()->GetTextHeight(Device(), text, font);
    }
    void GetTextExtent(const char* text, int x, int y, S3D::TextFont* font, RECT* out) override {
        // Without a font the rectangle is left as the caller set it, so it needs a starting value.
        if (font) Fonts()->GetTextExtent(Device(), text, float(x), float(y), font, out, 0);
    }
    void ReleaseFonts() override { Fonts()->Clear(); }

private:
    static S3D::TextFontManager* Fonts() { return S3D::TextFontManager::GetInstance(); }
    static IDirect3DDevice9* Device() { return C_Video::GetInstancePtr()->GetDevice(); }
};

// Texture videos through the scene's player (the shell installs it); the rest by index on the
// process-wide player; the music manager.
class ProcessMedia final : public IMenuMedia {
public:
    int AddVideo(const char* path, CTexture* target, bool loop) override {
        ISceneVideoPlayer* player = GetSceneVideoPlayer();
        // Without a scene player no video starts, and the caller gets -1 as for a file that cannot
        // be opened.
        return player ? player->AddVideo(path, target, loop) : -1;
    }
    bool DeleteVideo(int index) override {
        ISceneVideoPlayer* player = GetSceneVideoPlayer();
        // Deleting and the playing test ask the scene's player first and fall back to the
        // process-wide one. The size, pause, skip and volume calls below go straight to the
        // process-wide player.
        return player ? player->DeleteVideo(index) : Player()->DeleteVideo(index);
    }
    bool IsPlaying(int index) override {
        ISceneVideoPlayer* player = GetSceneVideoPlayer();
        return player ? player->IsPlaying(index) : Player()->IsPlaying(index);
    }
    bool GetVideoSize(int index, int& width, int& height) override {
        std::uint32_t w = 0, h = 0;
        // On failure width and height keep the caller's values; the player reports unsigned sizes,
        // hence the two locals.
        if (!Player()->GetFrameSize(index, &w, &h)) return false;
        width = int(w), height = int(h);
        return true;
    }
    bool PauseVideo(int index) override { return Player()->Pause(index); }
    bool ResumeVideo(int index) override { return Player()->Resume(index); }
    void SkipBack(int index) override { Player()->SkipBack(index); }
    void SkipForward(int index) override { Player()->SkipForward(index); }
    void SetVideoVolume(float fraction) override { Player()->SetVolume(fraction); }
    void SetMusicContext(int context) override { CMusicManager::GetInstancePtr()->SetMode(context); }
    void ChangeMusic(const std::string& track, bool loop) override {
        CMusicManager::GetInstancePtr()->ChangeMusic(track, loop);
    }
    void StopMusic() override { CMusicManager::GetInstancePtr()->StopMusic(); }

private:
    static CVideoPlayer* Player() { return CVideoPlayer::GetInstancePtr(); }
};

DeviceCanvas g_deviceCanvas;
// Not owned, like g_media below: null selects the default object, and whoever installs another
// must keep it alive until it is replaced.
IMenuCanvas* g_canvas = nullptr;
ProcessMedia g_processMedia;
IMenuMedia* g_media = nullptr;
std::function<void()> g_beginFrame;
std::function<void()> g_endFrame;

}  // namespace

MenuMouse& GetMenuMouse() { return g_mouse; }

void GetMousePixels(float& x, float& y) {
    // The normalised point scaled back by the viewport, as the widgets' hit tests expect.
    const int w = ViewportW(), h = ViewportH();
    // Dividing and multiplying by the same size gives the pixel back, apart from float rounding:
    // 512 in a width of 1024 becomes 0.5 and then 512 again. A viewport size of 0 would divide by
    // zero, so the raw coordinate is used then.
    x = w > 0 ? float(w) * (float(g_mouse.x) / float(w)) : float(g_mouse.x);
    y = h > 0 ? float(h) * (float(g_mouse.y) / float(h)) : float(g_mouse.y);
}

MenuHooks& GetMenuHooks() { return g_hooks; }

void RunControlTick() {
    if (g_hooks.controlTick) g_hooks.controlTick();
}

void ResetControl() {
    if (g_hooks.resetControl) g_hooks.resetControl();
}

void RequestQuit() {
    if (g_hooks.requestQuit) g_hooks.requestQuit();
}

// Without a hook the result is -1, the same as when sound is off.
int PlayMenuSound(int soundId) { return g_hooks.playSound ? g_hooks.playSound(soundId) : -1; }

IMenuCanvas& Canvas() { return g_canvas ? *g_canvas : g_deviceCanvas; }
void SetMenuCanvas(IMenuCanvas* canvas) { g_canvas = canvas; }

void InitMenuSprite(C_Sprite2D& sprite, const TRefPtr<CTexture>& texture, float width, float height, float x,
                    float y, int blend) {
    sprite.Init("", width, height, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_AS_GIVEN, texture, blend, false);
    // Without a texture the sprite is released again straight after Init, so the blend mode is set
    // once more here. Size and position follow for both cases, which leaves a sprite without a
    // picture usable for layout and hit tests.
    if (!texture) {
        sprite.Release();
        sprite.SetBlendMode(blend);
    }
    sprite.SetSize(width, height, SPRITE2D_SIZE_AS_GIVEN);
    sprite.SetPosition(x, y);
}

void BeginMenuFrame() {
    // The begin and end functions fall back to the engine separately, so a replacement should set
    // both or neither to keep the frame calls paired. Passing empty functions restores the
    // engine's own.
    if (g_beginFrame) {
        g_beginFrame();
    } else {
        BeginFrame();
    }
}

void EndMenuFrame() {
    if (g_endFrame) {
        g_endFrame();
    } else {
        EndFrame();
    }
}

void SetMenuFrameHooks(std::function<void()> begin, std::function<void()> end) {
    g_beginFrame = std::move(begin);
    g_endFrame = std::move(end);
}

TRefPtr<CTexture> LoadPackedTexture(const char* path, int flags) {
    return LoadTextureFromSlot(kMenuPictureSlot, path, flags);
}

TRefPtr<CTexture> LoadTextureFromSlot(int slot, const char* path, int flags) {
    // The texture loader reads through its own data file: select the pack there and put back
    // whatever was selected before.
    CDataFile& pack = CTexture::GetDataFile();
    // Remembers the open slot, or -1 when no pack is open. Slot 0 is a valid slot, hence the test
    // for >= 0 below.
    const int previousSlot = pack.IsOpen() ? pack.GetSlot() : -1;
    pack.CloseIfOpen();
    pack.SelectPack(slot, 1);
    TRefPtr<CTexture> texture = CTexture::GetTexture(path, flags);
    // There is no early return after the load, so a null texture also passes through here and the
    // earlier pack is selected again. If none was open, the data file stays closed.
    pack.CloseIfOpen();
    if (previousSlot >= 0) pack.SelectPack(previousSlot);
    return texture;
}

TRefPtr<CTexture> LoadMenuTexture(const std::string& name, int flags) {
    return LoadPackedTexture(("MainMenu\\Textures\\" + name).c_str(), flags);
}

std::vector<TRefPtr<CTexture>> LoadMenuTextures(std::initializer_list<const char*> names) {
    std::vector<TRefPtr<CTexture>> textures;
    textures.reserve(names.size());
    // A picture that fails to load stays in the list as a null entry. Widgets pick their textures
    // by index, so dropping it would shift the ones after it.
    for (const char* name : names) textures.push_back(LoadMenuTexture(name));
    return textures;
}

const char* MenuText(int id) { return CTexto::GetInstancePtr()->GetText(id); }

IMenuMedia& Media() { return g_media ? *g_media : g_processMedia; }
void SetMenuMedia(IMenuMedia* media) { g_media = media; }

SharedMenuVideo& MenuVideo() {
    // Built on the first call and kept until the program ends, so references to it stay valid
    // between screens.
    static SharedMenuVideo video;
    return video;
}

void MenuLog(const char* function, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The argument list is used up by this one call; logging it a second time would need a fresh
    // va_start.
    C_Log::GetInstancePtr()->LogV(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", 0, function, format, args);
    va_end(args);
}

}  // namespace GameMenu
