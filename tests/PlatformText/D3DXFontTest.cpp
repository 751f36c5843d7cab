// The D3DX-shaped font on the recording device: DrawText's layout rules (measuring, breaking,
// alignment, clipping), one draw per text and the caller's states put back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FontFiles.h"
#include "GLTestSupport.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/Text/D3DXFont.h"
#include "Platform/Text/FontFace.h"

namespace {

class D3DXFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves SetUp here, but TearDown still runs, so the pointers must start as null
        // and be tested before their release.
        if (!fonttest::HaveTahoma()) GTEST_SKIP() << "the Tahoma-compatible font is not installed";
        Platform::ResetRecordingDefaults();
        d3d = Platform::CreateRecordingDirect3D();
        D3DPRESENT_PARAMETERS p = gltest::WindowedParams(320, 240, 1, false);
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
                  D3D_OK);
        ASSERT_EQ(D3DXCreateFontA(device, 16, 0, FW_NORMAL, 0, FALSE, DEFAULT_CHARSET, 0, 0, 0, "Tahoma", &font), D3D_OK);
        // Made with the font's own face, height and weight, so the expected widths come from the
        // glyph metrics and not from DrawText itself.
        scaled = Platform::ScaledFont::Create("Tahoma", 16, FW_NORMAL, false);
        // Creating the device and the font may record calls; clearing them lets the tests count
        // their own draws from zero.
        Platform::AsRecording(device)->ClearCalls();
    }
    void TearDown() override {
        if (font) {
            // The font is released before the device. A final count of zero on both shows that
            // neither test nor font kept a reference.
            EXPECT_EQ(font->Release(), 0u);
        }
        if (device) {
            EXPECT_EQ(device->Release(), 0u);
        }
        if (d3d) d3d->Release();
        Platform::ResetRecordingDefaults();
    }
    int Width(const char* text) { return scaled->MeasureWidth(text, std::strlen(text)); }
    // With DT_CALCRECT the text is measured into the rectangle instead of drawn. The rectangle is
    // passed by value, so the caller's own stays as the starting point to compare with.
    RECT Measure(const char* text, RECT rect, DWORD format) {
        font->DrawTextA(nullptr, text, -1, &rect, format | DT_CALCRECT, 0);
        return rect;
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXFont* font = nullptr;
    std::shared_ptr<Platform::ScaledFont> scaled;
};

TEST_F(D3DXFontTest, CalcRectMeasuresLinesAndBreaks) {
    const int h = scaled->Metrics().height;
    ASSERT_EQ(h, 16);
    const int one = Width("alpha beta"), alpha = Width("alpha");
    // Lines are 16 high. The first case grows from (10, 20) to 10 plus the text's width and 20 +
    // 16 = 36. With DT_WORDBREAK the right edge stays where the caller put it and the height
    // follows the number of lines. DT_SINGLELINE ignores the line break, and empty text pulls the
    // rectangle back to its top left corner.
    struct Case {
        const char* text;
        RECT rect;
        DWORD format;
        LONG right, bottom;
    } const cases[] = {
        {"alpha beta", {10, 20, 10, 20}, 0, 10 + one, 20 + h},
        {"alpha beta", {0, 0, alpha + 2, 0}, DT_WORDBREAK, alpha + 2, 2 * h},  // breaks between the words
        {"alpha beta", {0, 0, 1000, 0}, DT_WORDBREAK, 1000, h},
        {"alpha\nbeta", {0, 0, 0, 0}, 0, Width("alpha"), 2 * h},
        {"alpha\nbeta", {0, 0, 0, 0}, DT_SINGLELINE, Width("alpha\nbeta"), h},
        {"", {5, 6, 50, 60}, 0, 5, 6},
    };
    for (const Case& c : cases) {
        const RECT r = Measure(c.text, c.rect, c.format);
        EXPECT_EQ(r.left, c.rect.left) << c.text;
        EXPECT_EQ(r.top, c.rect.top) << c.text;
        EXPECT_EQ(r.right, c.right) << c.text << " format " << c.format;
        EXPECT_EQ(r.bottom, c.bottom) << c.text << " format " << c.format;
    }
    EXPECT_EQ(Platform::AsRecording(device)->CountCalls("DrawPrimitiveUP"), 0u);
}

TEST_F(D3DXFontTest, DrawsOneBatchAndPutsTheCallersStatesBack) {
    Platform::RecordingDevice* rec = Platform::AsRecording(device);
    // These states and the one below are the caller's values, read back after the draw to see that
    // the font restored them.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetFVF(D3DFVF_XYZ);
    device->BeginScene();
    RECT rect{10, 10, 300, 100};
    // The return value is the height of the text, one line of 16.
    EXPECT_EQ(font->DrawTextA(nullptr, "Hello, world", -1, &rect, DT_NOCLIP, 0xFFFF0000), 16);
    EXPECT_EQ(font->GetLastDrawCalls(), 1u);
    EXPECT_EQ(rec->CountCalls("DrawPrimitiveUP"), 1u);
    DWORD value = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    // The state block goes with the device resources and comes back on the next draw.
    EXPECT_EQ(font->OnLostDevice(), D3D_OK);
    EXPECT_EQ(font->OnResetDevice(), D3D_OK);
    // Format 0 also takes the path that clips to the rectangle, which DT_NOCLIP left out above.
    EXPECT_EQ(font->DrawTextA(nullptr, "again", -1, &rect, 0, 0xFFFFFFFF), 16);
}

TEST_F(D3DXFontTest, WideTextKeepsWhatTheCodePageHas) {
    const WCHAR text[] = {u'n', u'\u00F1', u'\u4E2D', u'e', 0};  // the CJK character has no byte
    RECT wide{0, 0, 0, 0};
    font->DrawTextW(nullptr, text, -1, &wide, DT_CALCRECT, 0);
    // The literal is split because "\xF1e" would be read as one longer hex escape. Equal widths
    // mean that the character without a byte was dropped, not replaced by a visible mark.
    RECT narrow = Measure("n\xF1" "e", RECT{0, 0, 0, 0}, 0);
    EXPECT_EQ(wide.right, narrow.right);
    EXPECT_GT(wide.right, 0);
}

TEST(D3DXFontCreate, RefusesMissingArguments) {
    // A non-null start value shows that the failing call itself clears the pointer.
    ID3DXFont* font = reinterpret_cast<ID3DXFont*>(1);
    EXPECT_EQ(D3DXCreateFontA(nullptr, 12, 0, 400, 0, FALSE, 1, 0, 0, 0, "Tahoma", &font), D3DERR_INVALIDCALL);
    EXPECT_EQ(font, nullptr);
}

}  // namespace
