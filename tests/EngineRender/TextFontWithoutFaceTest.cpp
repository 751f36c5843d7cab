// Text-font calls with nothing to draw with: a font object that holds no device font draws and
// measures nothing, and a missing font on a missing device neither draws nor fails.
#include <gtest/gtest.h>

#include "Engine/Render/TextFont.h"
#include "FontTestSupport.h"

namespace {

using S3D::TextFont;
using S3D::TextFontManager;

class TextFontWithoutFaceTest : public fonttest::RenderTest {
protected:
    TextFontManager& Manager() { return *TextFontManager::GetInstance(); }
};

TEST_F(TextFontWithoutFaceTest, AFontWithoutItsDeviceFontDrawsNothing) {
    Start(false);
    ASSERT_TRUE(Open());
    IDirect3DDevice9* d = video->GetDevice();
    TRefPtr<TextFont> hollow(new TextFont("Tahoma", 12, 0));  // never given a device font
    ASSERT_EQ(hollow->GetD3DXFont(), nullptr);
    ASSERT_TRUE(BeginFrame());
    Forget();
    Manager().DrawText(d, "text", 10.0f, 10.0f, 0xFFFFFFFF, hollow.Get(), 0, true);
    Manager().DrawTextInRect(d, 0, 0, 100, 100, "text", 0xFFFFFFFF, hollow.Get(), 0);
    Manager().DrawTextCentered(d, 0, 0, 100, 100, "text", 0xFFFFFFFF, hollow.Get(), false);
    EXPECT_EQ(Rec()->CountCalls("DrawPrimitiveUP"), 0u);
    EXPECT_EQ(Manager().GetTextHeight(d, "text", hollow.Get()), 0);
    EXPECT_TRUE(EndFrameScene());
    EXPECT_EQ(hollow->GetRefCount(), 1);  // the calls held it only while they ran
}

TEST_F(TextFontWithoutFaceTest, NoFontAndNoDeviceDrawNothing) {
    Start(false);
    const std::size_t before = TextFontManager::GetInstance()->GetFontCount();
    Manager().DrawText(nullptr, "text", 10.0f, 10.0f, 0xFFFFFFFF, nullptr, 0, true);
    Manager().DrawTextInRect(nullptr, 0, 0, 100, 100, "text", 0xFFFFFFFF, nullptr, 0);
    EXPECT_EQ(Manager().GetTextHeight(nullptr, "text", nullptr), 0);
    EXPECT_EQ(TextFontManager::GetInstance()->GetFontCount(), before);
}

}  // namespace
