// The rolling drums of the campaign screen's date panel: each digit is a five-faced drum of the
// interface model that rolls forward to its new digit, re-texturing the face about to come into
// view so that five faces can show ten digits (or twelve months). The wheel managers watch one
// value each (the credits, the oil stock, the date) and set their seven drums when it changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"

class CDynamicObject;
class CTexture;

class SInterface_Digits_Wheel {
public:
    static constexpr int kFaceCount = 5;
    static constexpr int kDigitCount = 10;
    // One face step: 2 pi / 5.
    static constexpr float kFaceStep = 1.2566371f;
    // 2 pi / 750 radians per millisecond: a face step in 150 ms.
    static constexpr float kRollSpeed = 0.0083775809f;
    enum : int { COLOUR_BLACK = 0, COLOUR_WHITE = 1, COLOUR_RED = 2 };

    SInterface_Digits_Wheel();
    virtual ~SInterface_Digits_Wheel();
    SInterface_Digits_Wheel(const SInterface_Digits_Wheel&) = delete;
    SInterface_Digits_Wheel& operator=(const SInterface_Digits_Wheel&) = delete;

    // The faces "Rueda_Digito_%03d" firstFace .. firstFace + 4 under the drum; false for a null drum.
    virtual bool Init(CDynamicObject* drum, int firstFace, int colourMode);
    virtual void AddRotation(float angle);
    // Rolls forward to |value| (0..9; larger values show 9).
    virtual void SetDigit(int value);
    // One frame of the roll by the campaign clock's frame time.
    virtual void Update();
    virtual void OnColourModeChanged() {}
    virtual void Reserved() {}
    virtual void SetNegative(bool negative);
    virtual bool IsNegative() const { return m_colourMode == COLOUR_RED; }
    // Every material of the face's meshes takes the digit's texture of the colour mode.
    virtual void SetFaceDigit(CDynamicObject* face, int digit);
    // The current face in red, the face behind it in black.
    virtual void ShowCurrentFaceRed();
    virtual void NextFace() { m_currentFace = (m_currentFace + 1) % kFaceCount; }
    virtual void NextDigit() { m_currentDigit = (m_currentDigit + 1) % kDigitCount; }
    virtual int FaceAhead() const { return (m_currentFace + 1) % kFaceCount; }

    int GetColourMode() const { return m_colourMode; }
    int GetCurrentDigit() const { return m_currentDigit; }
    int GetTargetDigit() const { return m_targetDigit; }
    bool IsRolling() const { return m_rolling; }
    int GetSteps() const { return m_steps; }
    float GetCurrentAngle() const { return m_currentAngle; }
    float GetTargetAngle() const { return m_targetAngle; }
    int GetCurrentFace() const { return m_currentFace; }
    CDynamicObject* GetDrum() const { return m_drum; }
    CDynamicObject* GetFace(int i) const { return i >= 0 && i < kFaceCount ? m_faces[i] : nullptr; }
    int GetFaceDigit(int i) const { return i >= 0 && i < kFaceCount ? m_faceDigits[i] : -1; }
    // The texture the face was last given (null before the first).
    CTexture* GetFaceTexture(int i) const { return i >= 0 && i < kFaceCount ? m_applied[i] : nullptr; }

    // Material texture writes made by every drum since the start (the cost the frame pays).
    static std::uint64_t GetFaceTextureWrites();

protected:
    // The texture list of the colour mode.
    const std::vector<TRefPtr<CTexture>>& TexturesOf(int colourMode) const;
    CTexture* TextureFor(int digit) const;
    // The face shows the digit: the write happens only when its texture changes.
    void ShowFace(int face, int digit);
    // One face step of a roll.
    void Step();
    // Sets the drum's rotation about its local X axis.
    void SetDrumAngle(float angle);
    bool FindFaces(CDynamicObject* drum, int firstFace);
    void WriteFaceTexture(int face, CTexture* texture);
    // At rest on face 0 showing 0, the faces 0..4 showing 0..4; the textures must be loaded.
    void ResetRoll();

    int m_colourMode = COLOUR_WHITE;
    int m_currentDigit = 0;
    int m_targetDigit = 0;
    bool m_rolling = false;
    int m_steps = 0;
    float m_targetAngle = 0.0f;
    float m_currentAngle = 0.0f;
    float m_lastStepAngle = 0.0f;
    CDynamicObject* m_drum = nullptr;
    int m_currentFace = 0;
    CDynamicObject* m_faces[kFaceCount] = {};
    int m_faceDigits[kFaceCount] = {};
    std::vector<TRefPtr<CTexture>> m_black;
    std::vector<TRefPtr<CTexture>> m_white;
    std::vector<TRefPtr<CTexture>> m_red;
    // Face steps still owed by the roll under way, counted whole so that float sums never add or
    // drop a face.
    int m_pendingSteps = 0;
    CTexture* m_applied[kFaceCount] = {};
    int m_modulo = kDigitCount;
};

class SInterface_Month_Wheel : public SInterface_Digits_Wheel {
public:
    static constexpr int kMonthCount = 12;
    static constexpr int kMonthTextBase = 10600;

    SInterface_Month_Wheel();
    ~SInterface_Month_Wheel() override;

    // The faces as for a digit drum; the twelve month faces are drawn into render targets
    // "RT_MONTH_DATE_%02d" (inside the device's scene the date panel opens).
    bool Init(CDynamicObject* drum, int firstFace, int colourMode) override;
    void SetDigit(int month) override { SetMonth(month); }
    // month 1..12 (0 counts as January); the drum reaches it within one frame.
    void SetMonth(int month);
    void Update() override;
    void SetFaceDigit(CDynamicObject* face, int month) override { SetFaceMonth(face, month); }
    void SetFaceMonth(CDynamicObject* face, int month);
    virtual void Render() {}

    bool HasChanged() const { return m_changed; }
    int GetMonthTextureCount() const { return static_cast<int>(m_black.size()); }

private:
    bool m_changed = false;
};

class SInterface_Wheel_Score_Manager {
public:
    static constexpr int kDrumCount = 7;
    // A seven-drum row shows at most 9,999,999 either way.
    static constexpr int kMaxShown = 9999999;
    enum : int { KIND_CREDITS = 1, KIND_PETROLEUM = 2 };

    SInterface_Wheel_Score_Manager();
    virtual ~SInterface_Wheel_Score_Manager();
    SInterface_Wheel_Score_Manager(const SInterface_Wheel_Score_Manager&) = delete;
    SInterface_Wheel_Score_Manager& operator=(const SInterface_Wheel_Score_Manager&) = delete;

    // Kind 1 the player's credits on drums "Rueda_007..013", kind 2 the oil stock on
    // "Rueda_014..020"; false for a null row or another kind.
    virtual bool Init(CDynamicObject* row, int kind);
    virtual void Update();
    // Drum 0 the millions digit .. drum 6 the units digit, of the value clamped to the row.
    virtual void SetValue(int value);
    virtual void Release();

    int GetKind() const { return m_kind; }
    float GetShownValue() const { return m_shownValue; }
    SInterface_Digits_Wheel* GetDrum(int i) const {
        return i >= 0 && i < static_cast<int>(m_drums.size()) ? m_drums[static_cast<std::size_t>(i)].get() : nullptr;
    }
    // The digits the drums roll to, millions first ("0000035").
    std::string GetTargetText() const;

protected:
    // The watched value of the frame; false when there is none (no campaign, no player).
    virtual bool ReadWatchedValue(float& value) const;
    void UpdateDrums();

    int m_kind = 0;
    CDynamicObject* m_row = nullptr;
    float m_shownValue = 0.0f;
    std::vector<std::unique_ptr<SInterface_Digits_Wheel>> m_drums;
};

class SInterface_Wheel_Date_Manager : public SInterface_Wheel_Score_Manager {
public:
    SInterface_Wheel_Date_Manager();
    ~SInterface_Wheel_Date_Manager() override;

    // Drums "Rueda_000..006": the day's two digits, the month, the year's four digits.
    bool Init(CDynamicObject* row) { return Init(row, 0); }
    bool Init(CDynamicObject* row, int kind) override;
    void Update() override;
    virtual void SetDate(int day, int month, int year);
    virtual void Render();

    int GetShownDay() const { return m_shownDay; }
    int GetShownMonth() const { return m_shownMonth; }
    int GetShownYear() const { return m_shownYear; }
    SInterface_Month_Wheel* GetMonthDrum() const;

private:
    int m_shownDay = -1;
    int m_shownMonth = -1;
    int m_shownYear = -1;
    // A new date was set and the drums have not all come to rest on it yet.
    bool m_rollLogged = false;
};
