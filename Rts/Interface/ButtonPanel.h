// What the battle's orders need of the screen interface's buttons: actions bound to ids,
// textures, enabled states, latches, tab highlights and tool-tips. The screen interface is one;
// tests give their own.
#pragma once

#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"

class TBoolReturnFunctor;

// The textures of a pressable piece: normal, disabled, pressed, and the one shown.
struct ButtonTextureSet {
    TRefPtr<CTexture> normal;
    TRefPtr<CTexture> disabled;
    TRefPtr<CTexture> pressed;
    TRefPtr<CTexture> shown;
};

class IRTSButtonPanel {
public:
    virtual ~IRTSButtonPanel() = default;
    // Borrowed: the caller keeps the functor alive while it is bound. A null action is ignored.
    virtual void BindButtonAction(int id, TBoolReturnFunctor* action) = 0;
    // The button forgets its action (the orders are going).
    virtual void ClearButtonAction(int id) { (void)id; }
    virtual void SetButtonTextures(int id, const ButtonTextureSet& textures) = 0;
    virtual void EnableButton(int id) = 0;
    virtual void DisableButton(int id) = 0;
    // A latched button pops up at its next bottom.
    virtual void ClearButtonLatch(int id) = 0;
    virtual bool PressButton(int id, bool latch) = 0;
    virtual void SetTabHighlight(int id, bool on) = 0;
    virtual void SetButtonToolTipLines(int id, const std::vector<std::string>& lines) = 0;
    virtual bool HasButton(int id) const = 0;
};
