// The bar of eight nation icons across the campaign screen while the end of a turn runs: slots
// 0..6 for the playable nations, slot 7 for every other one. The turn code lights the nations
// that act; an acting icon is drawn larger and lifted above the others.
#pragma once

#include "Engine/Render/Sprite2D.h"

class CMANTurnChangeInterface {
public:
    static constexpr int kSlotCount = 8;
    enum SlotState : int { kWaiting = 0, kActing = 1, kDone = 2 };
    static constexpr float kBaseHeight = 0.08f;
    static constexpr float kActingHeight = 0.1f;
    static constexpr float kFirstX = 0.2f;
    static constexpr float kSlotStep = 0.1f;
    static constexpr float kBaseY = 0.88f;
    static constexpr float kActingY = 0.86f;
    static constexpr float kActingShift = 0.01f;

    CMANTurnChangeInterface();
    virtual ~CMANTurnChangeInterface();
    CMANTurnChangeInterface(const CMANTurnChangeInterface&) = delete;
    CMANTurnChangeInterface& operator=(const CMANTurnChangeInterface&) = delete;

    virtual void Init();
    virtual void Release();

    // The nation's slot (nations past 6 share slot 7; a negative one counts as 0) takes the state.
    void SetSlotState(int nation, int state);
    void SetAllDone();
    void Render();

    static int SlotOf(int nation) { return nation < 0 ? 0 : (nation > kSlotCount - 1 ? kSlotCount - 1 : nation); }
    int GetSlotState(int slot) const { return InRange(slot) ? m_states[slot] : -1; }
    C_Sprite2D* GetLitSprite(int slot) { return InRange(slot) ? &m_litSprites[slot] : nullptr; }
    C_Sprite2D* GetDimSprite(int slot) { return InRange(slot) ? &m_dimSprites[slot] : nullptr; }
    // The sprite Render draws for the slot; null for a state that draws nothing.
    C_Sprite2D* GetDrawnSprite(int slot);
    int GetLitTexture(int slot) const { return InRange(slot) ? m_litTextures[slot] : -1; }
    int GetDimTexture(int slot) const { return InRange(slot) ? m_dimTextures[slot] : -1; }

private:
    static bool InRange(int slot) { return slot >= 0 && slot < kSlotCount; }

    int m_litTextures[kSlotCount];
    int m_dimTextures[kSlotCount];
    C_Sprite2D m_litSprites[kSlotCount];
    C_Sprite2D m_dimSprites[kSlotCount];
    int m_states[kSlotCount];
};
