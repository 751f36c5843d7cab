/*
 * Keeps the stack of scenes and draws a loading screen made of textures, a progress bar and four
 * texts. The shared state sits in g_engine: updates and rendering go to the current scene alone,
 * while releasing and restoring device objects reaches the whole stack. For the loading screen,
 * LoadLoadingScreen fetches the textures and resets the timing, ChooseLoadingTexts fills the
 * texts, and DrawLoadingScreen decides whether a frame is due before DrawLoadingFrame draws it.
 * InitKorvexSystem and ReleaseKorvexSystem bracket the rest, and the release deletes scenes before
 * fonts, animations and resources.
 */
#include "Engine/Scene/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Comun/DataFile.h"
#include "Comun/Randomizer.h"
#include "Comun/Texto.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/GlowSprite.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Platform/Win32/Win32.h"
#include "Services/Log.h"

namespace {

// The raw pointers are owning: scenes are deleted when popped, replaced or released, and the
// resource manager in ReleaseSceneSystem. current mirrors the top of the stack and is null when
// the stack is empty, so the two must change together.
struct Engine {
    korvex::ISceneManager* current = nullptr;
    std::vector<korvex::ISceneManager*> stack;
    CResourceManager* resources = nullptr;
    std::unique_ptr<CAnimationLibrary> animations;
};

constexpr std::uint32_t kAnimationSets = 4;
constexpr std::uint32_t kAnimationSlots = 32;

Engine g_engine;

}  // namespace

// ---- Loading screen ------------------------------------------------------------------------

namespace {

// The window's size in pixels; the viewport's when no window rectangle is known.
void LoadingSurface(const C_Video& video, float* width, float* height) {
    const VideoRect& window = video.GetWindowRect();
    const bool haveWindow = window.width > 0 && window.height > 0;
    *width = static_cast<float>(haveWindow ? window.width : video.GetViewportWidth());
    *height = static_cast<float>(haveWindow ? window.height : video.GetViewportHeight());
}

LoadingScreenClock g_loadingClock = nullptr;

// Milliseconds from an arbitrary start; only differences are used. A clock set through
// SetLoadingScreenClock must count in the same unit.
double LoadingNow() {
    if (g_loadingClock) return g_loadingClock();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Size of one texture as a fraction of another: a bar 512 wide over a background 1024 wide gives
// 0.5. As the background is drawn at size 1 by 1, this keeps the parts in proportion to it. A
// missing texture or a zero size gives 0 instead of a division by zero.
float TextureRatio(const CTexture* part, const CTexture* whole, bool vertical) {
    if (!part || !whole) return 0.0f;
    const float p = vertical ? part->GetHeight() : part->GetWidth();
    const float w = vertical ? whole->GetHeight() : whole->GetWidth();
    return w > 0.0f ? p / w : 0.0f;
}

}  // namespace

void SetLoadingScreenClock(LoadingScreenClock clock) { g_loadingClock = clock; }

void korvex::ISceneManager::LoadLoadingScreen(const char* background, const char* bar, const char* picture,
                                              float progress) {
    CDataFile& pack = CTexture::GetDataFile();
    const bool opened = pack.SelectPack(kLoadingPack);
    // The textures are fetched while the pack is selected, so the pack may be closed only after
    // the last of them.
    m_loadingBackground = CTexture::GetTexture(background, TEXLOAD_FULLSIZE);
    if (bar) m_loadingBar = CTexture::GetTexture(bar, TEXLOAD_FULLSIZE);
    if (picture) m_loadingPicture = CTexture::GetTexture(picture, TEXLOAD_FULLSIZE);
    m_loadingPictureName = picture ? picture : "";
    if (opened) pack.Close();
    if (m_loadingBar && m_loadingBackground) {
        m_barSize[0] = TextureRatio(m_loadingBar.Get(), m_loadingBackground.Get(), false);
        m_barSize[1] = TextureRatio(m_loadingBar.Get(), m_loadingBackground.Get(), true);
    }
    // Both values start at the given progress, so the bar eases from there and not from an earlier
    // load. Clearing the presented flag makes the next DrawLoadingScreen draw without waiting.
    m_loadingProgress = progress;
    m_loadingShown = progress;
    m_loadingFramePresented = false;
}

void korvex::ISceneManager::ReleaseLoadingScreen() {
    m_loadingBackground.ReleaseRefPtr();
    m_loadingBar.ReleaseRefPtr();
    m_loadingPicture.ReleaseRefPtr();
}

void korvex::ISceneManager::ChooseLoadingTexts(bool campaign) {
    CrtSrand(timeGetTime());
    // One offset serves two texts, so they stay a pair: b = 5 gives ids 19005 and 19305. The last
    // text is drawn separately, from 20800 to 20860 in a campaign and from 20900 to 20963
    // otherwise.
    const int b = CrtRand() % 190;
    const int hint = campaign ? 20800 + CrtRand() % 61 : 20900 + CrtRand() % 64;
    const int ids[4] = {19000 + b, 19300 + b, campaign ? 20899 : 20999, hint};
    const CTexto* texts = CTexto::GetInstancePtr();
    for (int i = 0; i < 4; ++i) {
        m_loadingTextIds[i] = ids[i];
        const char* text = texts ? texts->GetText(ids[i]) : nullptr;
        // A missing text becomes an empty string, which DrawLoadingTexts skips.
        m_loadingTexts[i] = text ? text : "";
    }
    WrapQuote();
}

// Wraps the first text greedily, measuring the line at each space. It needs a created device and a
// font; without them the text keeps its spaces and gets no breaks. Old line breaks are turned into
// spaces first so that they don't add to the new ones.
void korvex::ISceneManager::WrapQuote() {
    std::string& quote = m_loadingTexts[0];
    for (std::size_t i = 0; i + 1 < quote.size(); ++i)
        if (quote[i] == '\n') quote[i] = ' ';
    C_Video& video = C_Video::GetInstance();
    if (!video.IsCreated()) return;
    float width = 0.0f, height = 0.0f;
    LoadingSurface(video, &width, &height);
    IDirect3DDevice9* device = video.GetDevice();
    S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
    TRefPtr<S3D::TextFont> font = fonts->GetFont(device, "Verdana", static_cast<int>(0.026041666f * height), 0);
    if (!font) return;
    // The margins follow the height, not the width: at 1024 by 768 this is 870 - 153 = 717 pixels.
    const int maxWidth = static_cast<int>(width - 0.2f * height) - static_cast<int>(0.2f * height);
    std::string current, line, result;
    std::size_t lastBreak = 0;
    for (std::size_t i = 0; i < quote.size(); ++i) {
        const char c = quote[i];
        if (c != ' ') {
            current += c;
            continue;
        }
        RECT extent{};
        fonts->GetTextExtent(device, current.c_str(), 0.0f, 0.0f, font.Get(), &extent, DT_NOCLIP);
        // A line that still does not fit after a break is kept whole: without a progress the
        // scan would never end.
        if (extent.right - extent.left > maxWidth && !line.empty()) {
            result += line;
            result += '\n';
            current.clear();
            line.clear();
            // Goes back to the last space that fitted; the loop's increment then resumes at the
            // word after it, so the word that overflowed opens the next line. If "aa bb cc" is too
            // wide in "aa bb cc dd", "aa bb " is put out and the scan restarts at "cc".
            i = lastBreak;
        } else {
            current += ' ';
            line = current;
            lastBreak = i;
        }
    }
    quote = result + current;
}

// Returns 1 when a frame was due and handed to DrawLoadingFrame, 0 when the call was skipped.
// Callers may report progress as often as they like, since frames closer together than
// kLoadingFrameMs are dropped.
int korvex::ISceneManager::DrawLoadingScreen(float progress) {
    // The clamp lets a NaN through, and the last progress would keep it until a call with 0.
    if (std::isnan(progress)) {
        ZR_LOG(LOG_LEVEL_WARNING, "korvex::ISceneManager::DrawLoadingScreen", "Progress is not a number: nothing drawn");
        return 0;
    }
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (progress == 0.0f) m_loadingProgress = 0.0f;
    const bool back = m_loadingProgress > progress;
    if (!m_loadingBackground) return 0;
    // Stored before the time check, so a skipped call still counts when the next one looks for a
    // step back.
    m_loadingProgress = progress;
    const double now = LoadingNow();
    const double since = now - m_loadingFrameAt;
    // These cases ignore the timing and show the exact progress: the first frame, a step back, and
    // both ends. Without the end cases a final 1 that came too soon would be dropped and the bar
    // would stop short.
    const bool atOnce = !m_loadingFramePresented || back || progress == 0.0f || progress == 1.0f;
    if (!atOnce && since < kLoadingFrameMs) return 0;
    float q = progress;
    // Eases from the value last drawn. With 0.2 shown, a progress of 0.6 and half of kLoadingBarMs
    // gone, the bar is drawn at 0.4; once the full time has passed it is drawn at 0.6.
    if (!atOnce && since < kLoadingBarMs)
        q = m_loadingShown + (progress - m_loadingShown) * static_cast<float>(since / kLoadingBarMs);
    DrawLoadingFrame(q);
    m_loadingShown = q;
    m_loadingFramePresented = true;
    // Uses the time taken before drawing, so the time spent on the frame counts towards the next
    // interval.
    m_loadingFrameAt = now;
    return 1;
}

// Draws back to front: background, picture, bar, then texts. m_loadingFrames also counts calls
// that end early because there is no device or the scene can't begin.
void korvex::ISceneManager::DrawLoadingFrame(float q) {
    ++m_loadingFrames;
    C_Video& video = C_Video::GetInstance();
    if (!video.IsCreated() || FAILED(video.BeginScene())) return;
    C_Sprite2D sprite;
    sprite.Init("LoadingBackground", 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_AS_GIVEN, m_loadingBackground,
                0, true);
    sprite.SetPosition(0.0f, 0.0f);
    sprite.Render(nullptr);
    if (m_loadingPicture) {
        C_Sprite2D picture;
        picture.Init("LoadingPicture", TextureRatio(m_loadingPicture.Get(), m_loadingBackground.Get(), false),
                     TextureRatio(m_loadingPicture.Get(), m_loadingBackground.Get(), true), 0.0f, 0.0f, 1.0f, 1.0f,
                     SPRITE2D_SIZE_AS_GIVEN, m_loadingPicture, 1, true);
        picture.SetPosition(m_picturePos[0], m_picturePos[1]);
        picture.Render(nullptr);
    }
    if (m_loadingBar && q > 0.0f) {
        C_Sprite2D bar;
        // q scales both the width and the right texture edge, so the bar is uncovered from the
        // left and not squeezed. With a bar size of 0.5 and q = 0.25 it is 0.125 wide and shows
        // the first quarter of the texture.
        bar.Init("LoadingBar", m_barSize[0] * q, m_barSize[1], 0.0f, 0.0f, q, 1.0f, SPRITE2D_SIZE_AS_GIVEN, m_loadingBar,
                 0, true);
        bar.SetPosition(m_barPos[0], m_barPos[1]);
        bar.Render(nullptr);
    }
    DrawLoadingTexts();
    video.EndScene();
    video.Present();
}

void korvex::ISceneManager::DrawLoadingTexts() {
    C_Video& video = C_Video::GetInstance();
    IDirect3DDevice9* device = video.GetDevice();
    float width = 0.0f, height = 0.0f;
    LoadingSurface(video, &width, &height);
    S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
    const int fontHeight = static_cast<int>(0.022135416f * height);
    TRefPtr<S3D::TextFont> plain = fonts->GetFont(device, "Verdana", fontHeight, 0);
    TRefPtr<S3D::TextFont> italic = fonts->GetFont(device, "Verdana", fontHeight, S3D::TEXTFONT_ITALIC);
    // Margins and top scale with the height: 1024 by 768 gives left 115, right 908 and top 529.
    const int left = static_cast<int>(0.15f * height);
    const int right = static_cast<int>(width - 0.15f * height);
    const int top = 50 + static_cast<int>(0.62416667f * height);
    const int bottom = static_cast<int>(height);
    // Each text: black one pixel up-left, black one pixel down-right, then its colour.
    auto outlined = [&](int l, int t, int r, int b, const std::string& text, D3DCOLOR colour, S3D::TextFont* font,
                        DWORD format) {
        if (text.empty() || !font) return;
        fonts->DrawTextInRect(device, l - 1, t - 1, r - 1, b - 1, text.c_str(), 0xFF000000u, font, format);
        fonts->DrawTextInRect(device, l + 1, t + 1, r + 1, b + 1, text.c_str(), 0xFF000000u, font, format);
        fonts->DrawTextInRect(device, l, t, r, b, text.c_str(), colour, font, format);
    };
    constexpr DWORD kCentred = DT_CENTER | DT_NOCLIP;
    RECT extent{};
    // The other texts hang below the first one, so its height is measured before anything is
    // drawn. With top 529 and a height of 60 they start at 607, 636 and 666. Without a font the
    // height stays 0.
    if (plain) fonts->GetTextExtent(device, m_loadingTexts[0].c_str(), 0.0f, 0.0f, plain.Get(), &extent, DT_WORDBREAK);
    const int h = extent.bottom - extent.top;
    outlined(left - 1, top - 1, right - 1, bottom - 1, m_loadingTexts[0], 0xFFFFE9A5u, plain.Get(), kCentred);
    outlined(left - 2, top + h + 18, right - 2, bottom - 2, m_loadingTexts[1], 0xFFFFD03Fu, italic.Get(), DT_RIGHT);
    outlined(left - 2, top + h + 47, right - 2, bottom - 3, m_loadingTexts[2], 0xFFF0BD71u, plain.Get(), kCentred);
    outlined(left - 3, top + h + 77, right - 3, bottom - 3, m_loadingTexts[3], 0xFFFFFFFFu, plain.Get(), kCentred);
}

// ---- The scene-manager stack --------------------------------------------------------------

korvex::ISceneManager* GetSceneManager() { return g_engine.current; }

korvex::ISceneManager* GetCurrentSceneManager() { return g_engine.current; }

korvex::IResourceManager* GetResourceManager() { return g_engine.resources; }

const std::vector<korvex::ISceneManager*>& GetSceneManagerStack() { return g_engine.stack; }

// Scenes lower in the stack are neither drawn nor updated. The result is true even when there is
// no scene.
bool RenderScene(unsigned int flags) {
    if (g_engine.current) g_engine.current->Render(flags);
    return true;
}

void UpdateScene(unsigned int elapsedMs) {
    if (g_engine.current) g_engine.current->Update(elapsedMs);
}

namespace {

// Takes the pointer off without deleting the scene; the callers decide whether it dies.
void RemoveTop() {
    if (!g_engine.stack.empty()) g_engine.stack.pop_back();
}

}  // namespace

// Takes ownership, so the manager must come from new. The scene below stays alive and becomes
// current again after a pop.
bool PushSceneManager(korvex::ISceneManager* manager) {
    g_engine.current = manager;
    g_engine.stack.push_back(manager);
    return true;
}

// Swaps the top scene only; those below are untouched. A scene that calls this or PopSceneManager
// from one of its own methods is deleted before the call returns and must not use its members
// afterwards.
bool ReplaceSceneManager(korvex::ISceneManager* manager) {
    RemoveTop();
    // The top entry and the current scene are the same object.
    delete g_engine.current;
    g_engine.current = manager;
    g_engine.stack.push_back(manager);
    return true;
}

bool PopSceneManager() {
    RemoveTop();
    if (g_engine.current) {
        delete g_engine.current;
        g_engine.current = nullptr;
    }
    if (!g_engine.stack.empty()) g_engine.current = g_engine.stack.back();
    return true;
}

// Unlike PopSceneManager, leaves the removed scene alive; from here on the caller has to delete it
// or push it again.
bool PopSceneManagerKeep() {
    RemoveTop();
    g_engine.current = g_engine.stack.empty() ? nullptr : g_engine.stack.back();
    return true;
}

// Takes ownership of all three arguments and creates defaults for a null resource manager or
// factory. Since g_engine.resources is overwritten, ReleaseSceneSystem must come before another
// start.
bool InitSceneSystem(korvex::IResourceManager* resources, korvex::ISceneManager* scene, CObjectFactory* factory) {
    // Lights register with whatever scene is current at the time of the call.
    SetSceneLightListAccessor([]() -> CSceneLightList* {
        korvex::ISceneManager* current = GetSceneManager();
        return current ? &current->GetLightList() : nullptr;
    });
    SetSceneGlowSpriteMaker(&MakeSceneGlowSprite);
    // An environment set earlier is kept. ReleaseSceneSystem mirrors this and clears the
    // environment only if it is the scene system's own.
    if (!GetShaderEnvironment()) SetShaderEnvironment(GetSceneShaderEnvironment());
    g_engine.resources = resources ? resources : new CResourceManager();
    PushSceneManager(scene);
    SetGameObjectFactory(std::unique_ptr<CObjectFactory>(factory ? factory : new CObjectFactory()));
    return true;
}

void ReleaseSceneSystem() {
    for (korvex::ISceneManager*& scene : g_engine.stack) {
        delete scene;
        scene = nullptr;
    }
    // Emptied rather than left full of nulls, so a later start begins from a clean stack.
    g_engine.stack.clear();
    g_engine.current = nullptr;
    delete g_engine.resources;
    g_engine.resources = nullptr;
    SetGameObjectFactory(nullptr);
    if (GetShaderEnvironment() == GetSceneShaderEnvironment()) SetShaderEnvironment(nullptr);
}

// Covers the whole stack because scenes that are not current hold device objects too, and a
// Direct3D 9 device can't be reset while default-pool resources are still held.
// RestoreAllDeviceObjects is the counterpart and loads the default resources before the scenes
// restore theirs.
bool ReleaseAllDeviceObjects() {
    if (g_engine.resources) g_engine.resources->ReleaseDeviceResources();
    for (korvex::ISceneManager* scene : g_engine.stack)
        if (scene) scene->ReleaseDeviceObjects();
    return true;
}

bool RestoreAllDeviceObjects() {
    if (g_engine.resources) g_engine.resources->LoadDefaultResources();
    for (korvex::ISceneManager* scene : g_engine.stack)
        if (scene) scene->RestoreDeviceObjects();
    return true;
}

void InitKorvexSystem(CResourceManager* resources, korvex::ISceneManager* scene, CObjectFactory* factory) {
    // Made before the scene is pushed, but the scene object already exists by then: on a first
    // start its constructor still gets null from GetAnimationLibrary.
    g_engine.animations = std::make_unique<CAnimationLibrary>(kAnimationSets, kAnimationSlots);
    InitSceneSystem(resources, scene, factory);
}

void ReleaseKorvexSystem() {
    // Scenes first: they hold textures and programs the resource manager's defaults may share.
    for (korvex::ISceneManager*& scene : g_engine.stack) {
        delete scene;
        scene = nullptr;
    }
    g_engine.stack.clear();
    g_engine.current = nullptr;
    // The cached fonts hold device objects; the device goes next.
    S3D::TextFontManager::GetInstance()->Clear();
    // Reset after the scenes are gone, so their destructors can still reach the library.
    g_engine.animations.reset();
    // Finds the stack already empty, so what is left for it is the resource manager, the factory
    // and the shader environment.
    ReleaseSceneSystem();
}

CAnimationLibrary* GetAnimationLibrary() { return g_engine.animations.get(); }
