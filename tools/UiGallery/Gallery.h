// The gallery's content: one window holding every widget kind, fed the window's messages.
#pragma once

#include <memory>

#include "Platform/Win32/Win32.h"

namespace uigallery {

class Gallery {
public:
    virtual ~Gallery() = default;
    // Builds the window and starts its slide-in.
    virtual void Open() = 0;
    // The window is open and nothing moves any more.
    virtual bool IsSettled() const = 0;
    virtual void Update() = 0;
    virtual void Render() = 0;
    // Mouse and key messages go to the window; true when used.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void OnDeviceReset() {}
    // Escape was pressed: the program ends.
    virtual bool WantsQuit() const { return false; }
};

std::unique_ptr<Gallery> MakeGallery();

}  // namespace uigallery
