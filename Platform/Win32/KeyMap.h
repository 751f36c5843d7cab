// SDL keys to Windows virtual-key codes and keyboard scan codes: the one mapping table.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

namespace Platform {

struct KeyCode {
    int vk = 0;              // 0: a key the game has no code for
    unsigned scanCode = 0;   // set-1 scan code; 0xE0xx for the extended keys
};

// Letters follow the keyboard layout (the key that types 'a' is 'A'), like Windows; every
// other key is named by its position. Shift, Ctrl and Alt come out as their left/right codes.
KeyCode LookupKey(SDL_Scancode scancode, SDL_Keycode keycode);

// The code messages carry: VK_SHIFT, VK_CONTROL and VK_MENU for either side.
int GenericVirtualKey(int vk);

}  // namespace Platform
