/*
 * Checks the translation of SDL keys and of text into Win32 and Windows-1252 terms. LookupKey
 * turns a scancode and keycode into a virtual key and scan code, and GenericVirtualKey folds left
 * and right modifiers into one code. The text conversions are tried on samples and then on the
 * bytes 1 to 255, there and back. Characters without a byte are dropped on the way from UTF-8 but
 * become a question mark on the way from UTF-16.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Win32/CodePage.h"
#include "Platform/Win32/KeyMap.h"
#include "Platform/Win32/VirtualKeys.h"

namespace {

TEST(KeyMapTest, ScancodesGiveVirtualKeysAndScanCodes) {
    // For letters the virtual key follows the keycode and the scan code follows the physical key,
    // so SDL_SCANCODE_Q with SDLK_a gives 'A' and 0x10. A high byte of 0xE0 marks extended keys:
    // keypad Enter shares VK_RETURN with the main key but carries 0xE01C. Unmapped keys give 0 for
    // both, and so does -1, which must not be used as a table index.
    const struct {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        int vk;
        unsigned scanCode;
    } cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 'A', 0x1E},
        {SDL_SCANCODE_Q, SDLK_a, 'A', 0x10},  // the key that types 'a' on a French layout
        {SDL_SCANCODE_7, SDLK_7, '7', 0x08},
        {SDL_SCANCODE_F1, SDLK_F1, VK_F1, 0x3B},
        {SDL_SCANCODE_F12, SDLK_F12, VK_F12, 0x58},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE, 0x01},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK, 0x0E},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, VK_PRIOR, 0xE049},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, VK_DELETE, 0xE053},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT, 0xE04B},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, VK_NUMPAD0 + 5, 0x4C},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, VK_ADD, 0x4E},
        {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, VK_SUBTRACT, 0x4A},
        {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, VK_MULTIPLY, 0x37},
        {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, VK_DIVIDE, 0xE035},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN, 0xE01C},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_RSHIFT, 0x36},
        {SDL_SCANCODE_RALT, SDLK_RALT, VK_RMENU, 0xE038},
        {SDL_SCANCODE_LGUI, SDLK_LGUI, VK_LWIN, 0xE05B},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, VK_OEM_3, 0x29},
        {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, VK_OEM_102, 0x56},
        {SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, 0, 0},
        {static_cast<SDL_Scancode>(-1), SDLK_UNKNOWN, 0, 0},
    };
    for (const auto& c : cases) {
        const Platform::KeyCode key = Platform::LookupKey(c.scancode, c.keycode);
        EXPECT_EQ(key.vk, c.vk) << c.scancode;
        EXPECT_EQ(key.scanCode, c.scanCode) << c.scancode;
    }
}

TEST(KeyMapTest, MessagesCarryTheGenericModifierCodes) {
    // Keys without a generic form, such as VK_LWIN and 'A', come back unchanged.
    const int cases[][2] = {{VK_LSHIFT, VK_SHIFT}, {VK_RSHIFT, VK_SHIFT},   {VK_LCONTROL, VK_CONTROL},
                            {VK_RCONTROL, VK_CONTROL}, {VK_LMENU, VK_MENU}, {VK_RMENU, VK_MENU},
                            {VK_LWIN, VK_LWIN},     {'A', 'A'}};
    for (const auto& c : cases) EXPECT_EQ(Platform::GenericVirtualKey(c[0]), c[1]) << c[0];
}

TEST(CodePageTest, Utf8ToWindows1252) {
    // Decoding goes on after a character that is dropped or malformed: C0 80 x still yields x.
    // Some literals are split because a hex escape takes in as many hex digits as follow, so
    // "\xA5b" would be read as a single escape.
    const struct {
        const char* utf8;
        std::string expected;
    } cases[] = {
        {"abc", "abc"},
        {"\xC3\xA9", "\xE9"},              // e acute
        {"\xC3\xB1", "\xF1"},              // n tilde
        {"\xE2\x82\xAC", "\x80"},          // euro sign
        {"\xC5\xB8", "\x9F"},              // Y diaeresis
        {"\xE2\x80\x9C", "\x93"},          // left double quotation mark
        {"\xC2\xA0", "\xA0"},              // no-break space
        {"a\xE6\x97\xA5" "b", "ab"},       // a CJK sign: not representable
        {"\xF0\x9F\x98\x80", ""},          // an emoji
        {"\xC2\x81", ""},                  // a C1 control, no character in the code page
        {"\xC3", ""},                      // cut-off sequence
        {"\xC0\x80x", "x"},                // overlong form of NUL
        {"\x80" "y", "y"},                 // stray continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(Platform::Utf8ToWindows1252(c.utf8), c.expected) << c.utf8;
}

TEST(CodePageTest, EveryDefinedByteRoundTrips) {
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Platform::Windows1252ToUtf8(byte);
        // The code page assigns no character to these five bytes.
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        if (undefined) {
            // The three bytes are U+FFFD, the replacement character. It has no byte of its own, so
            // the way back gives an empty string and the original byte is lost.
            EXPECT_EQ(utf8, "\xEF\xBF\xBD") << b;
            EXPECT_EQ(Platform::Utf8ToWindows1252(utf8), "") << b;
        } else {
            EXPECT_EQ(Platform::Utf8ToWindows1252(utf8), byte) << b;
        }
    }
    EXPECT_EQ(Platform::Windows1252ToUtf8("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9");
}

TEST(CodePageTest, Utf16KeepsOneUnitPerByteBothWays) {
    // One unit per byte means that an index into one string fits the other. 0x80 becomes 0x20AC,
    // and the unassigned 0x81 becomes 0xFFFD instead of vanishing.
    EXPECT_EQ(Platform::Windows1252ToUtf16("a\x80\xE9\x81"), (std::u16string{u'a', 0x20AC, 0xE9, 0xFFFD}));
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        // The replacement character comes back as a question mark, so the length holds even for
        // unassigned bytes.
        EXPECT_EQ(Platform::Utf16ToWindows1252(Platform::Windows1252ToUtf16(byte)), undefined ? "?" : byte) << b;
    }
    // No byte for these: a CJK sign and half of a surrogate pair.
    EXPECT_EQ(Platform::Utf16ToWindows1252(u"x\u65E5\xD83Dy"), "x??y");
}

}  // namespace
