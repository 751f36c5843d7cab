// What the campaign interface needs of the application above it: the window procedure's mouse
// state, the campaign camera, the cursor, the start-up switches and the move into the battle. The
// shell fills it when a campaign starts (Shell/CampaignInterfaceServices.cpp); without it the
// defaults are a headless game with the mouse at the top-left corner and nothing pressed.
#pragma once

#include <cstdint>

class IMANInterfaceServices {
public:
    virtual ~IMANInterfaceServices() = default;

    // ---- Mouse (the frame's input state written by the window procedure)
    // Cursor position in pixels of the game window.
    virtual int GetMouseX() const { return 0; }
    virtual int GetMouseY() const { return 0; }
    // The left button: held, went down this frame (not a double click), went up this frame.
    virtual bool IsLeftHeld() const { return false; }
    virtual bool IsLeftPressed() const { return false; }
    virtual bool IsLeftReleased() const { return false; }
    // The right button went up this frame after a press.
    virtual bool IsRightReleased() const { return false; }
    // The right button went down this frame.
    virtual bool IsRightPressed() const { return false; }
    // A panel over the globe used the frame's left press: nothing after it in the frame (the
    // globe's army and territory picking) sees the press.
    virtual void ConsumeLeftPress() {}
    // The last cursor position the window procedure recorded from a mouse move, in pixels.
    virtual int GetLastCursorX() const { return GetMouseX(); }
    virtual int GetLastCursorY() const { return GetMouseY(); }
    // SWITCH_MOUSE_BUTTONS: the right button is the primary one.
    virtual bool AreMouseButtonsSwapped() const { return false; }

    // ---- Clock: the campaign clock (context 4) in milliseconds, running or stored.
    virtual std::uint32_t GetCampaignClockMs() const { return 0; }
    // The length of the current frame in whole milliseconds.
    virtual int GetFrameTimeMs() const { return 0; }

    // ---- Campaign camera (radians): heading round the globe and angle from the north pole.
    virtual float GetCameraLongitude() const { return 0.0f; }
    virtual void SetCameraLongitude(float /*angle*/) {}
    virtual void SetCameraPolarAngle(float /*angle*/) {}
    // Centres the globe on a longitude/latitude pair.
    virtual void SetCameraTarget2D(float /*longitude*/, float /*latitude*/) {}

    // ---- Cursor kinds: 45 the campaign interface, 46 the campaign loading cursor.
    virtual void SetCursor(int /*kind*/) {}

    // ---- Start-up switches and modes
    // The screen interface is drawn and takes input ("Starting game with interface enabled").
    virtual bool IsInterfaceEnabled() const { return true; }
    // A network game runs.
    virtual bool IsNetworkGame() const { return false; }
    // The players' vote to pause (poll kind 2) is open: the windows stay as they are.
    virtual bool IsPausePollOpen() const { return false; }
    // PRUEBAS: campaign screens show debug texts.
    virtual bool IsDebugDisplay() const { return false; }
    // The control object's game mode 1: the next campaign frame goes into the battle.
    virtual void SwitchToBattle() {}
    // The next control step leaves the campaign for the menus.
    virtual void RequestExit() {}

    // --- mapmodes
    // The globe's map mode (the information filter lives in the campaign scene above): 0 off,
    // 1..8 the filter's index + 1 while it shows.
    virtual void NextMapMode() {}
    virtual void PreviousMapMode() {}
    virtual int GetMapMode() const { return 0; }
    // --- end mapmodes

    // --- minimap
    // Clears the mouse state's interface-captured flag (set while the mouse is over a panel).
    virtual void ClearInterfaceCaptured() {}
    // --- end minimap
};

namespace MANInterfaceServices {
// Never null: the defaults above when none is installed.
IMANInterfaceServices& Get();
// The shell's object, or null for the defaults; the caller keeps it alive.
void Set(IMANInterfaceServices* services);
}  // namespace MANInterfaceServices
