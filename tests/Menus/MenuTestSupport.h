// The menus under test: a recording canvas with a fixed-advance font (every character is half the
// font height wide, a line is the font height tall), fake media, a settable menu clock, counted
// click sounds, a screen manager that records its calls, and a 1024 x 768 recording device so that
// sprites have a surface to measure against. Each test runs in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Menus/Framework/KeyBindings.h"
#include "EngineRender/VideoTestSupport.h"
#include "Menus/Framework/MenuToolTip.h"
#include "Menus/Framework/Screen.h"
#include "Services/GameTimer.h"
#include "TestSupport.h"

namespace menutest {

// One recorded draw.
struct Draw {
    // The kind tells which of the fields below were filled in; the others keep their defaults.
    enum Kind { Sprite, Text, TextInRect, WideText, Scissor, NoScissor } kind = Sprite;
    std::string text;
    int x = 0, y = 0;                          // sprite pixel corner, text point, scissor corner
    // Sprites and scissors keep their corner in x and y, so for them right and bottom are a width
    // and a height, not edges.
    int left = 0, top = 0, right = 0, bottom = 0;  // text rectangle, or sprite/scissor size in right/bottom
    std::uint32_t colour = 0;
    // Stays 0 when the draw was given no font.
    int fontHeight = 0;
    bool centreV = false;
    // Not owned: good for comparing with a texture the test holds, as it does not keep the texture
    // alive.
    const CTexture* texture = nullptr;
};

// Stands in for the canvas by noting each draw in call order and measuring text by simple
// arithmetic, so that tests can work out expected positions by hand.
class RecordingCanvas : public GameMenu::IMenuCanvas {
public:
    // A test may change these to try another screen size; the viewport and the back buffer both
    // follow.
    int width = 1024, height = 768;
    // Grows with each draw and is not emptied here, so a test that wants a single frame clears it
    // first.
    std::vector<Draw> draws;

    int ViewportWidth() override { return width; }
    int ViewportHeight() override { return height; }
    int BackBufferWidth() override { return width; }
    int BackBufferHeight() override { return height; }

    // Asking again for the same face, height and flags gives back the same font, under a key such
    // as "face/16/0". After ReleaseFonts the next request builds a new one.
    GameMenu::MenuFont GetFont(const char* face, int h, std::uint32_t flags) override {
        const std::string key = std::string(face) + "/" + std::to_string(h) + "/" + std::to_string(flags);
        auto it = m_fonts.find(key);
        if (it != m_fonts.end()) return it->second;
        GameMenu::MenuFont font(new S3D::TextFont(face, h, flags));
        m_fonts[key] = font;
        return font;
    }
    // Copies the sprite's pixel values at the moment of the draw, so moving the sprite afterwards
    // does not change the record. The source rectangle is not recorded.
    void DrawSprite(C_Sprite2D& sprite, const VideoRect*) override {
        Draw d;
        d.kind = Draw::Sprite;
        d.x = sprite.GetPixelX(), d.y = sprite.GetPixelY();
        d.right = sprite.GetPixelWidth(), d.bottom = sprite.GetPixelHeight();
        d.texture = sprite.GetTexture();
        draws.push_back(d);
    }
    void SetScissor(int l, int t, int w, int h) override {
        Draw d;
        d.kind = Draw::Scissor;
        d.x = l, d.y = t, d.right = w, d.bottom = h;
        draws.push_back(d);
    }
    void DisableScissor() override {
        Draw d;
        d.kind = Draw::NoScissor;
        draws.push_back(d);
    }
    void DrawText(const char* text, float x, float y, std::uint32_t colour, S3D::TextFont* font) override {
        Draw d;
        d.kind = Draw::Text;
        d.text = text ? text : "";
        // The position is cut to whole pixels, so 10.9 is recorded as 10.
        d.x = int(x), d.y = int(y);
        d.colour = colour;
        d.fontHeight = font ? font->GetHeight() : 0;
        draws.push_back(d);
    }
    void DrawWideText(const char16_t* text, float x, float y, std::uint32_t colour, S3D::TextFont* font) override {
        Draw d;
        d.kind = Draw::WideText;
        // Characters from 0x80 up are recorded as '?', which lets a test compare with a plain
        // string. A null text records an empty one.
        for (const char16_t* c = text; c && *c; ++c) d.text.push_back(*c < 0x80 ? char(*c) : '?');
        d.x = int(x), d.y = int(y);
        d.colour = colour;
        d.fontHeight = font ? font->GetHeight() : 0;
        draws.push_back(d);
    }
    void DrawTextInRect(int l, int t, int r, int b, const char* text, std::uint32_t colour, S3D::TextFont* font,
                        bool centreV) override {
        Draw d;
        d.kind = Draw::TextInRect;
        d.text = text ? text : "";
        d.left = l, d.top = t, d.right = r, d.bottom = b;
        d.colour = colour;
        d.fontHeight = font ? font->GetHeight() : 0;
        d.centreV = centreV;
        draws.push_back(d);
    }
    // Half the height in whole pixels but at least 1: a height of 17 gives 8, and a height of 1
    // still gives 1. Without a font it is 0.
    static int Advance(S3D::TextFont* font) { return font ? std::max(1, font->GetHeight() / 2) : 0; }
    // Fixed advance, lines split at '\n'.
    int GetTextWidth(const char* text, S3D::TextFont* font) override {
        // Counted before the font is checked, so calls without a font count too.
        ++textWidthCalls;
        if (!font) return 0;
        std::string s = text ? text : "";
        // The same value the formula below gives for no characters, 0 - 3.
        if (s.empty()) return -3;
        // The width is three pixels less than the extent's: "abc" in a font 20 high measures 3 *
        // 10 - 3 = 27 here, while GetTextExtent makes it 30 wide.
        return Widest(s) * Advance(font) - 3;
    }
    // An empty text has no height, although Lines would count one line for it. "a\nb" in a font 20
    // high gives 40.
    int GetTextHeight(const char* text, S3D::TextFont* font) override {
        if (!font || !text || !*text) return 0;
        return Lines(text) * font->GetHeight();
    }
    void GetTextExtent(const char* text, int x, int y, S3D::TextFont* font, RECT* out) override {
        // Without a font the rectangle is left as the caller had it, unlike an empty text, which
        // gives a rectangle of no size at x, y.
        if (!font || !out) return;
        if (!text || !*text) {
            *out = RECT{x, y, x, y};
            return;
        }
        *out = RECT{x, y, x + Widest(text) * Advance(font), y + Lines(text) * font->GetHeight()};
    }
    void ReleaseFonts() override {
        m_fonts.clear();
        ++fontReleases;
    }
    int fontReleases = 0;
    int textWidthCalls = 0;  // measurements asked for

    // Copies the draws of one kind, keeping their order, so the result stays valid when more is
    // drawn.
    std::vector<Draw> Of(Draw::Kind kind) const {
        std::vector<Draw> out;
        for (const Draw& d : draws)
            if (d.kind == kind) out.push_back(d);
        return out;
    }
    // The first text draw (any kind) of exactly this text; null when none.
    const Draw* FindText(const std::string& text) const {
        // The pointer leads into draws, so it must not be used after another draw or after the
        // list is cleared.
        for (const Draw& d : draws)
            if ((d.kind == Draw::Text || d.kind == Draw::TextInRect || d.kind == Draw::WideText) && d.text == text)
                return &d;
        return nullptr;
    }

private:
    // Length of the longest line in characters: "ab\ncde" gives 3.
    static int Widest(const std::string& s) {
        int widest = 0, run = 0;
        for (char c : s) {
            if (c == '\n') {
                widest = std::max(widest, run);
                run = 0;
            } else {
                ++run;
            }
        }
        // The last line has no '\n' after it, so it is compared here.
        return std::max(widest, run);
    }
    // A '\n' at the very end counts as one more, empty line.
    static int Lines(const std::string& s) { return 1 + int(std::count(s.begin(), s.end(), '\n')); }
    std::map<std::string, GameMenu::MenuFont> m_fonts;
};

class FakeMedia : public GameMenu::IMenuMedia {
public:
    // Playing and paused are separate: a paused video still counts as playing.
    struct Video {
        std::string path;
        bool loop = false;
        bool playing = false;
        bool paused = false;
    };
    std::vector<Video> slots;      // index = slot; an empty path is a free slot
    std::vector<std::string> log;  // "add Videos\Menu_001.bik 0", "delete 0", "music menuSoundtrack.bik loop"...
    bool refuseVideos = false;
    int musicContext = -1;
    std::string track;
    // Below 0 until a volume has been set.
    float videoVolume = -1.0f;

    // Takes the first free slot, or adds one at the end. With videos in slots 0 and 1, deleting 0
    // makes the next video take slot 0 again. The video plays from the start; the texture is not
    // used.
    int AddVideo(const char* path, CTexture*, bool loop) override {
        // A refused video is logged under another word, so counting "add" does not include it.
        if (refuseVideos) {
            log.push_back(std::string("refuse ") + path);
            return -1;
        }
        std::size_t i = 0;
        while (i < slots.size() && !slots[i].path.empty()) ++i;
        if (i == slots.size()) slots.emplace_back();
        slots[i] = Video{path, loop, true, false};
        log.push_back("add " + std::string(path) + " " + std::to_string(i));
        return int(i);
    }
    // The slot is emptied but stays in the list, so the indices of the other videos hold. Deleting
    // a slot that is already free succeeds and logs nothing.
    bool DeleteVideo(int index) override {
        if (index < 0 || index >= int(slots.size())) return false;
        if (!slots[std::size_t(index)].path.empty()) log.push_back("delete " + std::to_string(index));
        slots[std::size_t(index)] = Video{};
        return true;
    }
    bool IsPlaying(int index) override {
        // A free slot answers false as well, because deleting resets the flag.
        return index >= 0 && index < int(slots.size()) && slots[std::size_t(index)].playing;
    }
    int videoWidth = 1024, videoHeight = 512;  // what every opened video answers
    bool GetVideoSize(int index, int& width, int& height) override {
        // A slot that is free or out of range fails and leaves the caller's width and height
        // untouched.
        if (index < 0 || index >= int(slots.size()) || slots[std::size_t(index)].path.empty()) return false;
        width = videoWidth, height = videoHeight;
        return true;
    }
    bool PauseVideo(int index) override { return Set(index, "pause", true); }
    bool ResumeVideo(int index) override { return Set(index, "resume", false); }
    void SkipBack(int index) override { log.push_back("back " + std::to_string(index)); }
    void SkipForward(int index) override { log.push_back("forward " + std::to_string(index)); }
    void SetVideoVolume(float fraction) override { videoVolume = fraction; }
    void SetMusicContext(int context) override {
        // Changing to another context drops the current track, while setting the same one again
        // keeps it. The comparison must come before the new value is stored.
        if (context != musicContext) track.clear();
        musicContext = context;
    }
    void ChangeMusic(const std::string& name, bool loop) override {
        track = name;
        log.push_back("music " + name + (loop ? " loop" : ""));
    }
    void StopMusic() override {
        track.clear();
        log.push_back("stop music");
    }
    // Ends a video as the player would at its last frame.
    void Finish(int index) {
        // The path stays, so the slot remains taken until DeleteVideo is called on it.
        if (index >= 0 && index < int(slots.size())) slots[std::size_t(index)].playing = false;
    }
    // Counts the log lines that begin with prefix. The text is not matched as a whole word:
    // "delete 1" also counts "delete 10".
    int CountOf(const std::string& prefix) const {
        return int(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

private:
    // Shared by pause and resume. It checks the range alone, so a free slot also succeeds and is
    // logged.
    bool Set(int index, const char* what, bool paused) {
        if (index < 0 || index >= int(slots.size())) return false;
        slots[std::size_t(index)].paused = paused;
        log.push_back(std::string(what) + " " + std::to_string(index));
        return true;
    }
};

// Records every change; screens registered with Add are looked up by name and entered as the
// menu state would (OnLeave / release-pending / OnEnter).
class RecordingManager : public GameMenu::IScreenManager {
public:
    // Holds the names asked for, including those of changes that were refused.
    std::vector<std::string> changes;
    // The screens belong to the test, which must keep them alive while they are registered or
    // current.
    std::map<std::string, GameMenu::IScreen*> screens;
    GameMenu::IScreen* current = nullptr;
    int videoPagesEntered = 0, lobbyReleases = 0;

    void Add(GameMenu::IScreen* screen) { screens[screen->GetName()] = screen; }
    bool ChangeScreen(const std::string& name) override {
        if (GameMenu::CMenuToolTip* tip = GameMenu::CMenuToolTip::GetInstance()) tip->HideAll();
        // Noted before the lookup, so a test can check where a button leads without registering
        // the target: ChangeScreen answers false, but Last gives the name.
        changes.push_back(name);
        // These two names lead out of the menus: no screen is current afterwards, and the old one
        // gets no OnLeave.
        if (name == "GAME_RTS" || name == "GAME_MGR") {
            current = nullptr;
            return true;
        }
        auto it = screens.find(name);
        // An unknown name and the screen already shown are both refused, so a screen is not left
        // and entered again by a change to itself.
        if (it == screens.end() || it->second == current) return false;
        if (current) current->OnLeave();
        // Set between the two calls, so a screen that asks in OnEnter already finds itself
        // current.
        current = it->second;
        current->OnEnter();
        return true;
    }
    bool IsCurrentScreen(const std::string& name) override { return current && current->GetName() == name; }
    GameMenu::IScreen* GetScreen(const std::string& name) override {
        auto it = screens.find(name);
        return it == screens.end() ? nullptr : it->second;
    }
    void EnterVideoPages() override { ++videoPagesEntered; }
    void ReleaseScreens() override {}
    void UpdateCurrentScreen() override {
        // Update may change the screen or leave the menus, so current is looked at again before
        // drawing; after a change it is the new screen that draws.
        if (current) current->Update();
        if (current) current->Draw();
    }
    void ReleaseLobbyScreens() override { ++lobbyReleases; }
    std::string Last() const { return changes.empty() ? std::string() : changes.back(); }
};

// An in-memory binding list for the key-binding widgets and pages: installed while it lives. The
// text of a binding is "<modifier action>+<character>" ("60+a"), or the character alone.
class FakeKeyBindings : public GameMenu::IKeyBindings {
public:
    // The index is the action id, so valid ids run from 0 to 141.
    std::vector<GameMenu::KeyBinding> list = std::vector<GameMenu::KeyBinding>(142);
    std::vector<int> down;  // the action ids held down
    int defaults = 0, loads = 0, saves = 0;

    // Installs itself for the whole program, and the destructor leaves no bindings installed
    // rather than the earlier ones, so two of these should not be alive at once.
    FakeKeyBindings() { GameMenu::SetKeyBindings(this); }
    ~FakeKeyBindings() override { GameMenu::SetKeyBindings(nullptr); }
    // A copy would uninstall the bindings when it went, while the original was still in use.
    FakeKeyBindings(const FakeKeyBindings&) = delete;
    FakeKeyBindings& operator=(const FakeKeyBindings&) = delete;

    // Binds action to key (display character = key) with a modifier action (-1 none).
    void Bind(int action, int key, int modifier = -1) {
        // The id is not checked here as it is in SetBinding, so the test must pass a valid one.
        list[std::size_t(action)].SetKey(key);
        list[std::size_t(action)].modifier = modifier;
    }
    GameMenu::KeyBinding GetBinding(int action) override {
        return action >= 0 && action < int(list.size()) ? list[std::size_t(action)] : GameMenu::KeyBinding{};
    }
    bool SetBinding(int action, const GameMenu::KeyBinding& binding) override {
        if (action < 0 || action >= int(list.size())) return false;
        list[std::size_t(action)] = binding;
        return true;
    }
    // Gives the first other action with both the same key and the same modifier, or -1. The action
    // itself is passed over, so keeping its own binding is no conflict.
    int FindConflict(int action, const GameMenu::KeyBinding& binding) override {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (int(i) != action && list[i].key == binding.key && list[i].modifier == binding.modifier) return int(i);
        return -1;
    }
    std::string GetText(const GameMenu::KeyBinding& binding) override {
        // A key of -1 means that the action is unbound, which reads as an empty text.
        if (binding.key == -1) return {};
        std::string text = binding.modifier == -1 ? std::string() : std::to_string(binding.modifier) + "+";
        return text + char(binding.keyChar);
    }
    bool IsActionDown(int action) override { return std::find(down.begin(), down.end(), action) != down.end(); }
    void SetDefaults() override {
        // The call is counted even when the test gave no defaults, in which case the list stays as
        // it is.
        ++defaults;
        if (!defaultList.empty()) list = defaultList;
    }
    // Once something was saved as the last preset, loading it brings that back; before, the
    // defaults when the test gave some.
    bool LoadLastPreset() override {
        ++loads;
        if (!lastPreset.empty()) {
            list = lastPreset;
        } else if (!defaultList.empty()) {
            list = defaultList;
        }
        // Tells whether a last preset was there: falling back to the defaults changes the list but
        // still answers false.
        return !lastPreset.empty();
    }
    bool SaveLastPreset() override {
        ++saves;
        // The attempt has been counted, but the preset saved earlier stays in place.
        if (failSaveLast) return false;
        lastPreset = list;
        return true;
    }

    // Named presets kept in memory; a test may make each operation fail.
    std::map<std::string, std::vector<GameMenu::KeyBinding>> presets;
    std::vector<std::string> extraListed;  // names listed although no preset holds them
    std::vector<GameMenu::KeyBinding> defaultList;
    std::vector<GameMenu::KeyBinding> lastPreset;
    std::vector<std::string> deleted;
    bool failSaveLast = false, failSave = false, failLoad = false, failDelete = false;
    int presetSaves = 0, presetLoads = 0;

    // Letters, digits, blank, '-' and '_'; not only blanks.
    bool IsValidPresetName(const std::string& name) override {
        if (name.empty() || name.find_first_not_of(' ') == std::string::npos) return false;
        // The cast is needed because isalnum is not defined for negative values, which a char
        // above 0x7F can have.
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '_') return false;
        return true;
    }
    std::vector<std::string> ListPresets() override {
        // The extra names come first, then the real presets in the map's sorted order.
        std::vector<std::string> names = extraListed;
        for (const auto& [name, bindings] : presets) names.push_back(name);
        return names;
    }
    bool SavePreset(const std::string& name) override {
        ++presetSaves;
        // Failed attempts count in presetSaves as well. A valid name that is already taken is
        // overwritten.
        if (failSave || !IsValidPresetName(name)) return false;
        presets[name] = list;
        return true;
    }
    bool LoadPreset(const std::string& name) override {
        ++presetLoads;
        auto it = presets.find(name);
        // The list is replaced once both checks have passed, so a failed load keeps the current
        // bindings.
        if (failLoad || it == presets.end()) return false;
        list = it->second;
        return true;
    }
    bool DeletePreset(const std::string& name) override {
        // Notes the name before anything can fail, so a test sees what was asked for even when the
        // deletion is refused or the preset does not exist.
        deleted.push_back(name);
        if (failDelete) return false;
        return presets.erase(name) > 0;
    }
};

// The time source is a plain function and cannot reach into a fixture, so the time is kept in a
// global that SetUp sets back for each test.
inline DWORD g_fakeNow = 1000;
inline DWORD FakeClock() { return g_fakeNow; }

// Puts the fakes in place of the program-wide menu services before each test and takes them out
// afterwards. Since those services are global, whatever SetUp installs here must be undone in
// TearDown, or the next test would call into a fixture that is gone.
class MenuTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        windowWidth = 1024, windowHeight = 768;
        VideoTest::SetUp();
        ASSERT_TRUE(Create(true, 1024, 768));
        // The time is set and the fake source installed before the timer starts, so the timer
        // begins at 1000 and not at the real clock.
        g_fakeNow = 1000;
        Platform::SetTimeSourceForTesting(&FakeClock);
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_MENUS);
        Advance(1000);  // the menu clock reads 1000: 0 means "not timing" to the tool-tip
        GameMenu::SetMenuCanvas(&canvas);
        GameMenu::SetMenuMedia(&media);
        GameMenu::SetMenuFrameHooks([this] { ++framesBegun; }, [this] { ++framesEnded; });
        GameMenu::MenuHooks& hooks = GameMenu::GetMenuHooks();
        // The hooks are reached by reference, so the old ones must be copied before the lines
        // below replace them.
        m_savedHooks = hooks;
        hooks.controlTick = [this] { ++controlTicks; };
        hooks.resetControl = [this] { ++controlResets; };
        hooks.requestQuit = [this] { ++quitRequests; };
        // Notes the id in place of playing the sound, so a test can check which clicks were heard
        // and in what order.
        hooks.playSound = [this](int id) {
            sounds.push_back(id);
            return 0;
        };
        // The mouse state is global; a button still held at the end of another test would
        // otherwise carry over.
        GameMenu::GetMenuMouse() = GameMenu::MenuMouse{};
        GameMenu::MenuVideo().name.clear();
        *C_Config::GetInstancePtr() = C_Config{};
    }
    void TearDown() override {
        GameMenu::CMenuToolTip::ReleaseInstance();
        GameMenu::MenuVideo().name.clear();
        // The texture and the sprite are let go here, ahead of the base class's TearDown.
        GameMenu::MenuVideo().texture = nullptr;
        GameMenu::MenuVideo().sprite.Release();
        GameMenu::SetMenuCanvas(nullptr);
        GameMenu::SetMenuMedia(nullptr);
        GameMenu::SetMenuFrameHooks(nullptr, nullptr);
        // The counting hooks point into this fixture, so the saved ones go back before it is
        // destroyed.
        GameMenu::GetMenuHooks() = m_savedHooks;
        GameMenu::GetMenuMouse() = GameMenu::MenuMouse{};
        CTexto::GetInstancePtr()->Clear();
        Platform::SetTimeSourceForTesting(nullptr);
        VideoTest::TearDown();
    }
    // Advances the wall clock and the menu clock by ms in one frame.
    void Advance(DWORD ms) {
        // The time moves first and the timer is updated once after it, so the whole step, however
        // long, is a single frame.
        g_fakeNow += ms;
        UpdateGameTimer();
    }
    // Texts for the ids a test reads: {id, text}.
    void Texts(std::initializer_list<std::pair<int, const char*>> texts) {
        std::string table;
        // The pair {20001, "Host"} becomes the line TXT20001 = "Host". The text goes in unescaped,
        // so it should not contain a double quote.
        for (const auto& [id, text] : texts) table += "TXT" + std::to_string(id) + " = \"" + text + "\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
    }
    // The frame's mouse: at (x, y) pixels, with the given events.
    void MouseAt(int x, int y) {
        GameMenu::MenuMouse& m = GameMenu::GetMenuMouse();
        m.x = x, m.y = y;
        // Clears the events of the frame but not leftHeld: after PressAt the button stays held
        // through later MouseAt and ClickAt calls until a test changes it.
        m.leftDown = m.leftReleased = m.rightReleased = m.doubleClick = false;
    }
    void ClickAt(int x, int y) {
        MouseAt(x, y);
        // A click is the release of the button, which is why this sets no press; PressAt is for
        // controls that react to the button going down.
        GameMenu::GetMenuMouse().leftReleased = true;
    }
    void PressAt(int x, int y) {
        MouseAt(x, y);
        GameMenu::GetMenuMouse().leftDown = true;
        GameMenu::GetMenuMouse().leftHeld = true;
    }
    // A small texture (to tell pictures apart in draws).
    TRefPtr<CTexture> Picture(const char* name) { return videotest::NewArgbTexture(name, 8, 8); }

    testsupport::ScopedTempDir dir;
    RecordingCanvas canvas;
    FakeMedia media;
    RecordingManager manager;
    std::vector<int> sounds;
    int controlTicks = 0, controlResets = 0, quitRequests = 0, framesBegun = 0, framesEnded = 0;

private:
    // Holds the hooks found at SetUp until TearDown puts them back.
    GameMenu::MenuHooks m_savedHooks;
};

}  // namespace menutest
