// What the interface asks of the font cache: the drawing box of its text boxes, the measured
// rectangle of a text from the origin, and a text drawn with the plain format.
#include <gtest/gtest.h>

#include "Engine/Render/TextFont.h"
#include "FontTestSupport.h"

namespace {

using S3D::TextFont;
using S3D::TextFontManager;

class TextFontBoxTest : public fonttest::RenderTest {
protected:
    TextFontManager& Manager() { return *TextFontManager::GetInstance(); }
};

TEST_F(TextFontBoxTest, TheTextBoxIsStoredAsGiven) {
    Manager().SetTextBox(10, 20, 110, 60);
    const RECT& r = Manager().GetDrawRect();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 60);
}

TEST_F(TextFontBoxTest, WithoutAFontTheExtentIsEmpty) {
    const RECT r = Manager().GetTextExtent(nullptr, "text", nullptr);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);
}

TEST_F(TextFontBoxTest, TheShortExtentMeasuresFromTheOrigin) {
    if (!fonttest::HaveTahoma()) GTEST_SKIP() << "the Tahoma-compatible font is not installed";
    Start(false);
    ASSERT_TRUE(Open());
    IDirect3DDevice9* d = video->GetDevice();
    TRefPtr<TextFont> font = Manager().GetFont(d, "Tahoma", 14, 0);
    ASSERT_TRUE(font);
    Manager().SetTextBox(300, 200, 301, 201);  // the box left by a text box does not move the measure
    const RECT r = Manager().GetTextExtent(d, "Wide text", font.Get());
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    RECT longForm{};
    Manager().GetTextExtent(d, "Wide text", 0.0f, 0.0f, font.Get(), &longForm, 0);
    EXPECT_EQ(r.right, longForm.right);
    EXPECT_EQ(r.bottom, longForm.bottom);
    EXPECT_GT(r.right, 0);
    EXPECT_GT(r.bottom, 0);
    // Two lines are twice as high as one.
    const RECT two = Manager().GetTextExtent(d, "Wide\ntext", font.Get());
    EXPECT_GE(two.bottom, 2 * r.bottom - 2);
    // The plain draw starts at the position it is given.
    Manager().DrawText(d, "Wide text", 12.0f, 34.0f, 0xFFFFFFFF, font.Get());
    EXPECT_EQ(Manager().GetDrawRect().left, 12);
    EXPECT_EQ(Manager().GetDrawRect().top, 34);
}

}  // namespace
