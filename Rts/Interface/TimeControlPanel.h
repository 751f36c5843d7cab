// The battle HUD's game-speed panel and start button: two small models of their own held at a
// fixed point of the screen in front of the camera, picked with the pointer's ray and drawn after
// the panel model. The speed panel's five buttons set the clock's speed (and follow a speed set
// elsewhere), its timer shows the battle's time left, and it speaks the chosen speed and warns
// when five minutes are left; the start button raises the battle control's start request.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Rts/Interface/BaseInterfaceComponent.h"

class CDynamicObject;
class CTexture;
namespace S3D {
class TextFont;
}

class CRTSTimeControlPanel : public ZRBaseInterfaceComponent, public SPanelPointerReport {
public:
    static constexpr int kSpeedButtons = 5;
    static constexpr int kPieces = 6;  // the five buttons and the timer
    static constexpr int kTimerPiece = 5;
    static constexpr int kFirstSpeedVoice = 402;
    static constexpr int kWarningVoiceAttacker = 400;
    static constexpr int kWarningVoiceDefender = 401;
    static constexpr std::uint32_t kVoiceDelayMs = 750;
    static constexpr int kWarningSeconds = 300;

    CRTSTimeControlPanel();
    ~CRTSTimeControlPanel();
    CRTSTimeControlPanel(const CRTSTimeControlPanel&) = delete;
    CRTSTimeControlPanel& operator=(const CRTSTimeControlPanel&) = delete;

    bool Init(CDynamicObject* parent) override;
    void Release() override;
    void Update() override;
    void Render() override;

    // In a network game the speed cannot be changed: the buttons and their frame are hidden.
    void DisableSpeedControl();
    void EnableSpeedControl();
    bool HasSpeedControl() const { return !m_disabled; }

    // The steps of Update, each usable alone (the tests drive them with a fake clock).
    // A press on piece index: the speed buttons set the clock's speed; the timer does nothing.
    void PressPiece(int index, std::uint32_t now);
    // Moves the pushed look to the button of the clock's speed.
    void FollowClock(std::uint32_t now);
    // Plays a scheduled voice once its time has come.
    void PlayDueVoice(std::uint32_t now);
    // The timer from the countdown (ms) and the five-minute warning.
    void UpdateTimer(float countdownMs);

    // The button that shows a speed: 0 pause, 1 below 1, 2 normal, 3 below 4, else 4.
    static int ButtonForSpeed(float speed);
    // "%02d:%02d" of the countdown's whole seconds (at least 0; minutes at most 99).
    static void FormatTimer(float countdownMs, char (&text)[10], int* secondsLeft);
    static float SpeedOfButton(int index);

    bool IsInitialised() const { return m_initialised; }
    int GetSelectedButton() const { return m_selected; }
    const char* GetTimerText() const { return m_timerText; }
    int GetSecondsLeft() const { return m_secondsLeft; }
    int GetPendingVoice() const { return m_pendingVoice; }
    std::uint32_t GetVoiceDueTime() const { return m_voiceDue; }
    int GetLastVoice() const { return m_lastVoice; }
    bool IsWarningGiven() const { return m_warningGiven; }
    float GetPressDepth() const { return m_depth; }
    int GetFontHeight() const { return m_fontHeight; }
    CDynamicObject* GetRoot() const { return m_root.get(); }
    CDynamicObject* GetPiece(int index) const {
        return index >= 0 && index < kPieces ? m_pieces[static_cast<std::size_t>(index)] : nullptr;
    }
    const std::vector<std::string>& GetPieceLines(int index) const;

private:
    void SelectButton(int index, std::uint32_t now);
    void ShowSpeedPieces(bool show);

    float m_x = 0.938f, m_y = 0.086f;
    int m_secondsLeft = 1;
    char m_timerText[10] = "00:00";
    bool m_initialised = false;
    std::unique_ptr<CDynamicObject> m_root;
    std::array<CDynamicObject*, kPieces> m_pieces{};
    std::array<std::vector<std::string>, kPieces> m_lines;
    int m_selected = 2;
    std::array<TRefPtr<CTexture>, kSpeedButtons> m_pushed;
    std::array<TRefPtr<CTexture>, kSpeedButtons> m_normal;
    float m_depth = 0.0f;
    TRefPtr<S3D::TextFont> m_font;
    std::uint32_t m_colour = 0xFFFFFFFFu;
    float m_fontSize = 0.0f;
    int m_fontHeight = 1;
    bool m_disabled = false;
    std::uint32_t m_voiceDue = 0;
    int m_pendingVoice = -1;
    int m_lastVoice = -1;
    // Armed again by each battle's Init.
    bool m_warningGiven = false;
};

class CRTSStartButton : public ZRBaseInterfaceComponent, public SPanelPointerReport {
public:
    static constexpr float kFullDepth = 0.01f;

    CRTSStartButton();
    ~CRTSStartButton();
    CRTSStartButton(const CRTSStartButton&) = delete;
    CRTSStartButton& operator=(const CRTSStartButton&) = delete;

    bool Init(CDynamicObject* parent) override;
    void Release() override;
    void Update() override;
    void Render() override;

    // When the battle starts the button goes; the battle control brings it back.
    bool Hide();
    void Show();

    // The press step alone: while a piece is selected the button sinks; when it is down the
    // start request is raised (once).
    void Sink(int elapsedMs);
    void SelectPiece(int index);

    bool IsInitialised() const { return m_initialised; }
    int GetSelectedPiece() const { return m_selected; }
    float GetPressDepth() const { return m_depth; }
    CDynamicObject* GetRoot() const { return m_root.get(); }
    const std::vector<std::string>& GetPieceLines(int index) const;

private:
    float m_x = 0.5f, m_y = 0.12f;
    bool m_initialised = false;
    std::unique_ptr<CDynamicObject> m_root;
    std::vector<CDynamicObject*> m_pieces;
    std::vector<std::vector<std::string>> m_lines;
    int m_selected = -1;
    std::vector<TRefPtr<CTexture>> m_firstTextures;
    std::vector<TRefPtr<CTexture>> m_secondTextures;
    float m_depth = 0.0f;
};
