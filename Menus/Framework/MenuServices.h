// What the menu screens and widgets use of the program around them, behind seams that the shell
// fills and tests replace: the mouse of the frame, the shell's per-frame services (control tick,
// click sound, quit, control reset), the drawing canvas (sprites, scissor, text) and the media
// (videos and music). Everything here runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Texture.h"

namespace GameMenu {

// ---- The mouse of the current frame ------------------------------------------------------------
// The shell copies its mouse state in before the current screen's Update; the per-frame events
// (down, released, double click) are cleared by the shell at the end of the frame. Whoever uses the
// wheel sets it to 0.
struct MenuMouse {
    int x = 0, y = 0;            // client-area pixels
    bool leftDown = false;       // the left button went down this frame
    bool leftHeld = false;       // the left button is held
    bool leftReleased = false;   // the left button was released this frame: a click
    bool rightReleased = false;  // the right button was released this frame
    bool doubleClick = false;    // a second press close in time and place to the previous one
    int wheel = 0;               // signed, 120 per notch
};
MenuMouse& GetMenuMouse();
// The cursor in viewport pixels, as floats (the normalised point times the viewport size).
void GetMousePixels(float& x, float& y);

// ---- The shell's services -----------------------------------------------------------------------
struct MenuHooks {
    std::function<void()> controlTick;       // the per-frame control tick
    std::function<void()> resetControl;      // the control reset for a new game
    std::function<void()> requestQuit;       // ends the main loop at its next turn
    std::function<int(int soundId)> playSound;  // a non-positioned sound; -1 when sound is off
};
MenuHooks& GetMenuHooks();
void RunControlTick();
void ResetControl();
void RequestQuit();
// The button click, sound 220.
constexpr int kClickSound = 220;
int PlayMenuSound(int soundId);

// ---- Drawing ------------------------------------------------------------------------------------
using MenuFont = TRefPtr<S3D::TextFont>;

// Where the menus draw: the default goes to the device and the font manager; tests record.
class IMenuCanvas {
public:
    virtual ~IMenuCanvas() = default;
    virtual int ViewportWidth() = 0;
    virtual int ViewportHeight() = 0;
    // The back-buffer (display mode) size: font heights, title and text positions.
    virtual int BackBufferWidth() = 0;
    virtual int BackBufferHeight() = 0;

    virtual MenuFont GetFont(const char* face, int height, std::uint32_t flags) = 0;
    virtual void DrawSprite(C_Sprite2D& sprite, const VideoRect* clip) = 0;
    virtual void SetScissor(int left, int top, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    // One line (word-wrapped in a 1024 x 512 box from the point, never clipped).
    virtual void DrawText(const char* text, float x, float y, std::uint32_t colour, S3D::TextFont* font) = 0;
    virtual void DrawWideText(const char16_t* text, float x, float y, std::uint32_t colour, S3D::TextFont* font) = 0;
    // Word-wrapped, centred horizontally (and vertically when asked), not clipped.
    virtual void DrawTextInRect(int left, int top, int right, int bottom, const char* text, std::uint32_t colour,
                                S3D::TextFont* font, bool centreVertically) = 0;
    // The width of one line minus 3; a trailing blank measured as '-'; -3 for an empty text; 0
    // without a font.
    virtual int GetTextWidth(const char* text, S3D::TextFont* font) = 0;
    // The height of the text's rectangle in a 1024-pixel-wide box; 0 for an empty text.
    virtual int GetTextHeight(const char* text, S3D::TextFont* font) = 0;
    // The rectangle the text covers when drawn at (x, y); the point itself for an empty text.
    virtual void GetTextExtent(const char* text, int x, int y, S3D::TextFont* font, RECT* out) = 0;
    // Drops every cached font.
    virtual void ReleaseFonts() = 0;
};
// The canvas in use: the device's unless a test installed another (null restores it).
IMenuCanvas& Canvas();
void SetMenuCanvas(IMenuCanvas* canvas);

// Viewport and back-buffer sizes through the canvas.
inline int ViewportW() { return Canvas().ViewportWidth(); }
inline int ViewportH() { return Canvas().ViewportHeight(); }
inline int BackBufferW() { return Canvas().BackBufferWidth(); }
inline int BackBufferH() { return Canvas().BackBufferHeight(); }

// Menu pictures blend by their alpha (blend preset 1); the backgrounds are opaque (0).
constexpr int kMenuBlend = 1;
// Sets a sprite up with the texture (which may be null: the sprite then only has its geometry),
// the size in screen fractions and the whole texture, and places it at (x, y).
void InitMenuSprite(C_Sprite2D& sprite, const TRefPtr<CTexture>& texture, float width, float height, float x,
                    float y, int blend = kMenuBlend);

// Opens and closes the menus' frame (BeginFrame / EndFrame); tests may make them no-ops.
void BeginMenuFrame();
void EndMenuFrame();
void SetMenuFrameHooks(std::function<void()> begin, std::function<void()> end);

// A menu picture: "MainMenu\Textures\" + name from data pack 14 (the pack is selected around the
// load); null when it cannot be loaded.
TRefPtr<CTexture> LoadMenuTexture(const std::string& name, int flags = 8);
// Several menu pictures, in the order named (a widget's texture group).
std::vector<TRefPtr<CTexture>> LoadMenuTextures(std::initializer_list<const char*> names);
// A texture by its full path from data pack 14.
TRefPtr<CTexture> LoadPackedTexture(const char* path, int flags);
// A texture by its full path from another data pack slot (selected around the load, as above).
TRefPtr<CTexture> LoadTextureFromSlot(int slot, const char* path, int flags = 8);
constexpr int kMenuPictureSlot = 14;  // "data_files\loadscreen.dat"
// The text of a text id.
const char* MenuText(int id);

// ---- Videos and music ---------------------------------------------------------------------------
class IMenuMedia {
public:
    virtual ~IMenuMedia() = default;
    // The slot index, -1 when the video cannot be opened.
    virtual int AddVideo(const char* path, CTexture* target, bool loop) = 0;
    virtual bool DeleteVideo(int index) = 0;
    virtual bool IsPlaying(int index) = 0;
    // The frame size of the video of that slot; false when there is none.
    virtual bool GetVideoSize(int index, int& width, int& height) = 0;
    virtual bool PauseVideo(int index) = 0;
    virtual bool ResumeVideo(int index) = 0;
    virtual void SkipBack(int index) = 0;
    virtual void SkipForward(int index) = 0;
    virtual void SetVideoVolume(float fraction) = 0;
    // 0 campaign, 1 battle, 2 menus; another context stops the playing track.
    virtual void SetMusicContext(int context) = 0;
    virtual void ChangeMusic(const std::string& track, bool loop) = 0;
    virtual void StopMusic() = 0;
};
IMenuMedia& Media();
void SetMenuMedia(IMenuMedia* media);

// The menus' shared background video: the name of the video playing (empty when none), the
// 1024 x 512 texture it decodes into and the band that shows it. One for all screens.
struct SharedMenuVideo {
    std::string name;
    TRefPtr<CTexture> texture;
    C_Sprite2D sprite;
};
SharedMenuVideo& MenuVideo();

// Menu log lines go to the log file at the normal level, with the function as class and method.
void MenuLog(const char* function, const char* format, ...);

}  // namespace GameMenu
