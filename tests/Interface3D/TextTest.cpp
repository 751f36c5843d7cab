// Interface texts: the row heights, line marks, raster scale and rebuild rules of Text3D; word
// wrap and placement of the text box; the value-bound variables; the numbered image. Layout is
// measured with a fixed-advance metric so that no test depends on the faces a machine has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/TextTexture.h"
#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/ImageWithNumb.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/TextMeasure.h"
#include "Interface3D/Variable.h"

namespace {

using uInterface::ImageWithNumb;
using uInterface::Text3D;
using uInterface::TextBox3D;
using uInterface::Variable;

// Widths in the tests below are character counts times 8, so "hello" is 40 pixels wide.
constexpr int kTextTestAdvance = 8;  // pixels per character, whatever the face or size

// Every character kTextTestAdvance wide; a line as high as the pixel size.
class FixedAdvanceMeasure : public uInterface::TextMeasure {
public:
    // The width is that of the longest line, not of the whole string, and a break adds height but
    // no width: "a\nb" gives 8 by two pixel sizes. An empty string has no line and so no height,
    // while a break at the very end counts one more line.
    static void Size(const std::string& text, int pixelSize, std::int32_t* w, std::int32_t* h) {
        int longest = 0, current = 0, lines = text.empty() ? 0 : 1;
        for (char c : text) {
            if (c == '\n') {
                ++lines;
                current = 0;
            } else {
                // The character is counted before the comparison, so the last line needs no
                // separate check after the loop.
                longest = std::max(longest, ++current);
            }
        }
        *w = longest * kTextTestAdvance;
        *h = lines * pixelSize;
    }
    uInterface::TextRaster Rasterise(const std::string& text, int pixelSize, std::uint32_t, const char*,
                                     bool) override {
        // Counted before the return for an empty text, so rebuilding to an empty string shows up
        // as a rebuild too.
        ++rasterised;
        uInterface::TextRaster r;
        if (text.empty()) return r;  // as the rasteriser: nothing to measure
        Size(text, pixelSize, &r.pixelWidth, &r.pixelHeight);
        // The side comes from the rasteriser's own rounding, so the fake keeps the real gap
        // between words and texture: 40 pixels of text lie in a texture 64 wide.
        r.textureWidth = CFontRasterizer::TextureSide(r.pixelWidth);
        r.textureHeight = CFontRasterizer::TextureSide(r.pixelHeight);
        return r;
    }
    // Leaves the counter alone, so measuring an extent is never mistaken for a rebuild. The font
    // is ignored because the advance is fixed.
    void Extent(const std::string& text, S3D::TextFont*, int pixelSize, std::int32_t* w, std::int32_t* h) override {
        Size(text, pixelSize, w, h);
    }
    // Making a text already raises this, so the tests compare the count before and after a step
    // instead of its absolute value.
    int rasterised = 0;
};

// Installs the fixed metric globally for the length of one test. The metric is a member of the
// fixture, so it outlives the texts that are local to a test body.
class TextTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        uInterface::SetTextMeasure(&measure);
    }
    void TearDown() override {
        // The global pointer is dropped while the metric still exists. The fonts and the text
        // table are singletons, so they are emptied here or one test's entries would reach the
        // next.
        uInterface::SetTextMeasure(nullptr);
        S3D::TextFontManager::GetInstance()->Clear();
        CTexto::GetInstancePtr()->Clear();
        UITest::TearDown();
    }
    // The viewport pixel of the quad's top-left corner.
    void CornerPixel(Text3D& text, float* x, float* y) {
        // The corner is read from the world box, and every caller runs Update on the text or its
        // owner first.
        const T_BBox8& box = text.GetObject()->GetWorldBBox();
        int px = 0, py = 0;
        PixelOf(box.corner[2], &px, &py);
        *x = float(px);
        *y = float(py);
    }
    FixedAdvanceMeasure measure;
};

TEST_F(TextTest, TheLineMarkBecomesALineBreak) {
    Text3D text(nullptr, "t", "a|nb", 1, 0, 2, false);
    // The two characters of the mark become a single one: four characters go in and three come
    // out.
    EXPECT_EQ(text.GetText(), "a\nb");
    EXPECT_EQ(std::count(text.GetText().begin(), text.GetText().end(), '\n'), 1);
    // The metric makes each line exactly one pixel size high, so the raster height divided by this
    // size is the number of rows.
    const int px = int(text.GetPixelFontSize());
    EXPECT_EQ(text.GetRaster().pixelHeight, 2 * px);  // two rows of one letter
    EXPECT_EQ(text.GetRaster().pixelWidth, kTextTestAdvance);
    // Two marks in one string show that each is replaced, not just the first.
    text.SetText("x|ny|nz", false);
    EXPECT_EQ(text.GetText(), "x\ny\nz");
}

TEST_F(TextTest, RowHeightsOfSizesAndSizeClasses) {
    struct Case {
        int fontSize, sizeClass;
        float want;
    };
    // A font size of -1 leaves the height to the size class: 1, 2 and 3 have their own heights,
    // and other values such as 0 and 7 get 0.33. A positive size ignores the class and gives
    // 0.023575 per point, so 10 points make 0.23575 and 20 make 0.4715.
    const Case cases[] = {{-1, 1, 0.37f}, {-1, 2, 0.41f}, {-1, 3, 0.27f}, {-1, 0, 0.33f},
                          {-1, 7, 0.33f}, {10, 2, 0.23575f}, {20, 1, 0.4715f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fontSize << " / " << c.sizeClass);
        Text3D text(nullptr, "t", "abc", c.sizeClass, 0, 2, false);
        EXPECT_EQ(text.GetFontSize(), 10);  // every text starts at 10 points
        text.SetFontSize(c.fontSize);
        EXPECT_EQ(text.GetFontSize(), c.fontSize);
        EXPECT_NEAR(text.GetRowHeight(), c.want, 1e-6f);
    }
    EXPECT_FLOAT_EQ(Text3D::SizeClassHeight(2), 0.41f);
}

TEST_F(TextTest, TheQuadIsTheRasterTextureAtTheRowsWorldSize) {
    Text3D text(nullptr, "t", "hello", 1, 0, 2, false);
    const float h = text.GetRowHeight();
    // The number of pixel rows that the world height h covers at the text's depth. Dividing h by
    // it gives the world size of one pixel, which the scale checks below rely on.
    const float p = float(text.GetPixelHeight(h));
    // At depth 25 (plane 25.5 in front of the camera) a world unit spans this many pixel rows.
    const float focal = float(uitest::kScreenHeight) / 2.0f / std::tan(camera->GetFovY() / 2.0f);
    // Half the screen height over the tangent of half the field of view is the focal length in
    // pixels; times h and divided by the distance it gives rows. One row of tolerance absorbs the
    // rounding.
    EXPECT_NEAR(p, std::floor(h * focal / (uitest::kNear + 24.5f)), 1.0f);
    EXPECT_EQ(text.GetRaster().textureWidth, 64);  // 40 pixels round up
    // The quad spans the whole texture, all 64 pixels at h / p each, including the part to the
    // right of the words.
    EXPECT_NEAR(text.GetTextScale().x, 64.0f * h / p, 1e-5f);
    // The words fill only 40 of the 64 texture pixels, so the text width is that share of the
    // quad's width.
    EXPECT_NEAR(text.GetTextWidth(), text.GetTextScale().x * 40.0f / 64.0f, 1e-5f);
    EXPECT_NEAR(text.GetLineHeight(), text.GetTextHeight() + 1.0f, 1e-6f);
    text.Update();
    EXPECT_NEAR(text.GetWidth(), text.GetTextScale().x, 1e-4f);
    // Measuring leaves the text where it was.
    const vector3<float> before = text.GetPosition3D();
    text.GetPixelHeight(1.0f);
    EXPECT_EQ(text.GetPosition3D().z, before.z);
}

TEST_F(TextTest, RebuildsOnlyForAChange) {
    // Size 10 and the face Arial are the starting values here, which the "same size" and "same
    // face" steps depend on.
    Text3D text(nullptr, "t", "abc", 1, 0x00112233u, 2, false);
    struct Step {
        const char* what;
        void (*apply)(Text3D&);
        bool rebuilds;
    };
    // The steps run in order on one text, so each starts from what the earlier ones left. "alpha
    // only" differs from the current colour in the top byte alone. "format" repeats the colour and
    // face already set and changes size class, justification and weight together, yet costs one
    // rebuild, not three.
    const Step steps[] = {
        {"same colour", [](Text3D& t) { t.SetColor(0x00112233u); }, false},
        {"alpha only", [](Text3D& t) { t.SetColor(0xFF112233u); }, false},
        {"new colour", [](Text3D& t) { t.SetColor(0x00332211u); }, true},
        {"same size", [](Text3D& t) { t.SetFontSize(10); }, false},
        {"new size", [](Text3D& t) { t.SetFontSize(12); }, true},
        {"same text", [](Text3D& t) { t.SetText("abc", false); }, false},
        {"same text, always", [](Text3D& t) { t.SetText("abc", true); }, true},
        {"same face", [](Text3D& t) { t.SetFontFace("Arial"); }, false},
        {"new face", [](Text3D& t) { t.SetFontFace("Tahoma"); }, true},
        {"size class only", [](Text3D& t) { t.SetSizeClass(3); }, false},
        {"justification only", [](Text3D& t) { t.SetJustification(0); }, false},
        {"format", [](Text3D& t) { t.SetTextStyle(2, 0x00332211u, 1, true, "Tahoma"); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = measure.rasterised;
        s.apply(text);
        EXPECT_EQ(measure.rasterised - before, s.rebuilds ? 1 : 0);
    }
    // These values are what the whole sequence adds up to; justification went from 2 to 0 and then
    // to 1 with the format.
    EXPECT_EQ(text.GetColor(), 0x00332211u);
    EXPECT_EQ(text.GetJustification(), 1);
    EXPECT_STREQ(text.GetFontFace(), "Tahoma");
    EXPECT_TRUE(text.IsBold());
}

TEST_F(TextTest, TextIdsComeFromTheTable) {
    const std::string table = "TXT5 = \"hello|nworld\"\nTXT6 = \"six\"\nTXT99 = \"fallback\"\n";
    // The table is filled before the text is made, since the text is expected to hold its entry
    // straight after construction.
    CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size());
    Text3D text(nullptr, "t", 5, 1, 0, 2, false);
    EXPECT_EQ(text.GetTextId(), 5);
    EXPECT_EQ(text.GetText(), "hello\nworld");
    const int before = measure.rasterised;
    // Setting the id it already has must not rasterise again.
    text.SetTextId(5);
    EXPECT_EQ(measure.rasterised, before);
    text.SetTextId(6);
    EXPECT_EQ(text.GetText(), "six");
    text.SetTextId(1234);  // not in the table: its fallback
    EXPECT_EQ(text.GetText(), "fallback");
}

TEST_F(TextTest, AnEmptyTextClearsTheOldOne) {
    Text3D text(nullptr, "t", "Attitude: -100%", 1, 0, 2, false);
    // The flag is false, so the text must see the empty string as a change by itself and not keep
    // the old words.
    text.SetText("", false);
    EXPECT_EQ(text.GetText(), "");
    // A text of the table stays its own when the text is emptied.
    const std::string table = "TXT6 = \"six\"\n";
    CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size());
    Text3D fixed(nullptr, "f", 6, 1, 0, 2, false);
    // Even with the flag that forces a rebuild, an empty string does not displace the words that
    // came from an id.
    fixed.SetText("", true);
    EXPECT_EQ(fixed.GetText(), "six");
}

TEST_F(TextTest, NamesFacesAndTextsAreBoundedCopies) {
    // Each string is well over its limit, so the lengths checked below are the limits themselves,
    // counted without a terminator.
    const std::string longName(1000, 'n'), longFace(300, 'f'), longText(10000, 't');
    Text3D text(nullptr, longName.c_str(), longText.c_str(), 1, 0, 2, false, longFace.c_str());
    EXPECT_EQ(std::string(text.GetName()).size(), uInterface::kMaxComponentName);
    EXPECT_EQ(std::string(text.GetFontFace()).size(), Text3D::kMaxFaceLength);
    EXPECT_EQ(text.GetText().size(), Text3D::kMaxTextLength);
    // The cut face is compared with the cut face already stored; the length must stay at the limit
    // on this second pass.
    text.SetFontFace(longFace.c_str());  // the same face once cut
    EXPECT_EQ(std::string(text.GetFontFace()).size(), Text3D::kMaxFaceLength);
    // Null is accepted for name, text and face alike: the face falls back to Arial and the text is
    // empty.
    Text3D plain(nullptr, nullptr, static_cast<const char*>(nullptr), 1, 0, 2, false, nullptr);
    EXPECT_STREQ(plain.GetFontFace(), "Arial");
    EXPECT_EQ(plain.GetText(), "");
    EXPECT_EQ(plain.GetTextWidth(), 0.0f);  // no raster texture: no division by zero
}

TEST_F(TextTest, ATextIsNeverPickedABoxIs) {
    Text3D text(nullptr, "t", "pick me", 1, 0, 2, false);
    text.Update();
    TextBox3D box(nullptr, "b", "pick me", 4.0f, 1.0f, 10, 0, false);
    box.Update();
    EXPECT_EQ(text.GetType(), uInterface::UI_TYPE_TEXT3D);
    EXPECT_EQ(box.GetType(), uInterface::UI_TYPE_TEXTBOX3D);
    // Both are handled through the base pointer, so HitTest is reached the way a caller holding
    // any Text3D would reach it.
    for (Text3D* t : {static_cast<Text3D*>(&text), static_cast<Text3D*>(&box)}) {
        int px = 0, py = 0;
        const T_BBox8& b = t->GetBoundingBox();
        // Corners 2 and 4 lie diagonally opposite, so their midpoint is the middle of the quad.
        // Each object is aimed at through its own centre, where a pickable quad cannot be missed.
        PixelOf((b.corner[2] + b.corner[4]) * 0.5f, &px, &py);  // the quad's centre
        EXPECT_EQ(t->HitTest(RayAt(px, py)), t == &box) << t->GetName();
    }
}

TEST_F(TextTest, AnIconReachesUnderItsCaptionsWordsAndNoFurther) {
    // A window file's button: a small icon and its caption written to its right.
    struct Case {
        const char* words;
        std::int32_t justification;
    };
    // A justification of 7 is none of the named ones. Its words also run to the right from the
    // corner, so the same pixel arithmetic holds for both cases.
    for (const Case& c : {Case{"Save game", uInterface::TEXT_JUSTIFY_LEFT}, Case{"Leave the campaign", 7}}) {
        SCOPED_TRACE(c.words);
        uInterface::Composed window(nullptr);
        auto* icon = new uInterface::PulsableIcon(&window, "Save", "none", 0.8f, 0.8f);
        auto* caption = new Text3D(&window, "SaveCaption", c.words, 1, 0, c.justification, false);
        icon->SetPosition2D(-4.0f, 1.0f);
        caption->SetPosition2D(-2.95f, 0.85f);
        // Both need their world boxes brought up to date before the caption's corner is projected
        // and the icon is hit tested.
        icon->Update();
        caption->Update();
        float x = 0.0f, y = 0.0f;
        CornerPixel(*caption, &x, &y);
        // With 8 pixels a character "Save game" is 72 wide, so the ray goes through 36 pixels from
        // the corner for the middle and 70 for the last letter.
        const int words = caption->GetTextPixelWidth();
        ASSERT_GT(words, 40);
        const int row = static_cast<int>(y) + 4;
        const int middle = static_cast<int>(x) + words / 2, last = static_cast<int>(x) + words - 2;
        EXPECT_FALSE(icon->HitTest(RayAt(middle, row)));  // not yet its caption
        icon->SetCaptionName("SaveCaption");
        icon->Update();
        for (int px : {middle, last}) EXPECT_TRUE(icon->HitTest(RayAt(px, row))) << px;
        // A margin past the last letter, then the wood again.
        EXPECT_FALSE(icon->HitTest(RayAt(last + 40, row)));
        // Without its caption it is its own size again.
        icon->SetCaptionName("");
        // Read without another Update, so clearing the name must itself restore the width.
        EXPECT_FLOAT_EQ(icon->GetWidth(), 0.8f);
    }
}

TEST_F(TextTest, WordWrapBreaksAtBlanksAndKeepsLongWordsWhole) {
    // The box's own text and width play no part: WrapWords is called directly with a pixel width
    // for each case.
    TextBox3D box(nullptr, "b", "", 4.0f, 1.0f, 10, 0, false);
    struct Case {
        const char* text;
        int width;  // pixels
        const char* want;
    };
    // A break goes in after a blank, which stays at the end of its line and does not count against
    // the width: "aaa bbb " is 64 pixels with its blank but passes for a width of 56. A word wider
    // than the limit is not split, and breaks already in the text are kept.
    const Case cases[] = {
        {"aaa bbb ccc", 7 * kTextTestAdvance, "aaa bbb \nccc"},
        {"aaa bbb ccc", 3 * kTextTestAdvance, "aaa \nbbb \nccc"},
        {"aaa bbb ccc", 100 * kTextTestAdvance, "aaa bbb ccc"},
        {"tiny enormousword", 6 * kTextTestAdvance, "tiny \nenormousword"},
        {"enormousword", 2 * kTextTestAdvance, "enormousword"},
        {"enormousword tiny", 6 * kTextTestAdvance, "enormousword \ntiny"},
        {"ab cd\nef gh", 2 * kTextTestAdvance, "ab \ncd\nef \ngh"},
        {"", 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(box.WrapWords(c.text, c.width), c.want);
    }
}

TEST_F(TextTest, ABoxWrapsToItsProjectedWidth) {
    // 4 units at depth 25 span this many pixels; the text is three times as wide.
    TextBox3D probe(nullptr, "p", "x", 4.0f, 1.0f, 10, 0, false);
    const int avail = probe.GetAvailablePixelWidth();
    ASSERT_GT(avail, 0);
    // Each word takes about a third of the box. With 240 pixels available that is 30 characters
    // and words of 10: two words and a blank need 21 and fit, a third would need 32, so five words
    // make three lines with two breaks.
    const int wordChars = std::max(1, avail / kTextTestAdvance / 3);
    const std::string word(std::size_t(wordChars), 'w');
    const std::string source = word + " " + word + " " + word + " " + word + " " + word;
    TextBox3D box(nullptr, "b", source.c_str(), 4.0f, 1.0f, 10, 0, false);
    EXPECT_GE(box.GetLineCount(), 1);
    // The line count is the number of breaks, not of lines, so a text on a single line reports 0.
    EXPECT_EQ(box.GetLineCount(), std::count(box.GetText().begin(), box.GetText().end(), '\n'));
    std::size_t start = 0;
    // Walks the lines one by one; the last has no break after it and ends the loop. Trailing
    // blanks are stripped before measuring because wrapping lets them hang over the edge.
    for (;;) {
        const std::size_t end = box.GetText().find('\n', start);
        std::string line = box.GetText().substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        EXPECT_LE(int(line.size()) * kTextTestAdvance, avail) << line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // A new size wraps the source again rather than the lines already made.
    box.SetFontSize(11);
    std::string joined = box.GetText();
    // Breaks are added after the blanks and replace nothing, so taking them out must give back the
    // source exactly.
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    EXPECT_EQ(joined, source);
    // One word wider than the box stays whole.
    const std::string huge(std::size_t(avail / kTextTestAdvance * 2), 'h');
    TextBox3D wide(nullptr, "w", huge.c_str(), 4.0f, 1.0f, 10, 0, false);
    EXPECT_EQ(wide.GetText(), huge);
    EXPECT_EQ(wide.GetLineCount(), 0);
}

// The available width is measured where an open window stands, whatever depth the box has yet:
// a window builds its boxes at the default depth and opens afterwards.
TEST_F(TextTest, ABoxWrapsTheSameAtAnyDepth) {
    TextBox3D nearBox(nullptr, "n", "x", 4.0f, 1.0f, 10, 0, false);
    uInterface::Composed deep(nullptr);  // depth 100
    // Set before the box is made, because a box takes its depth from the parent at construction.
    deep.SetDepth(100.5f);
    TextBox3D farBox(&deep, "f", "x", 4.0f, 1.0f, 10, 0, false);
    // Makes sure the two boxes really stand at different depths; otherwise equal widths would
    // prove nothing.
    EXPECT_GT(farBox.GetDepth(), nearBox.GetDepth() + 50.0f);
    EXPECT_EQ(farBox.GetAvailablePixelWidth(), nearBox.GetAvailablePixelWidth());
}

TEST_F(TextTest, ABoxTakesItsParentsPlaceAndDepth) {
    uitest::QuadContainer parent(nullptr, "parent", 5.0f, 5.0f);
    parent.SetDepth(30.0f);
    parent.SetPosition2D(1.0f, 2.0f);
    TextBox3D* box = new TextBox3D(&parent, "b", "text", 4.0f, 1.0f, 10, 0, false);
    // A box stands half a unit nearer than its parent, here at 29.5 for a parent at 30. Without a
    // parent it gets the default depth of 25.
    EXPECT_FLOAT_EQ(box->GetDepth(), parent.GetDepth() - 0.5f);
    EXPECT_FLOAT_EQ(box->GetPosition2D().x, 1.0f);
    EXPECT_FLOAT_EQ(box->GetPosition2D().y, 2.0f);
    TextBox3D alone(nullptr, "a", "text", 4.0f, 1.0f, 10, 0, false);
    EXPECT_FLOAT_EQ(alone.GetDepth(), 25.0f);
}

TEST_F(TextTest, TheBoxPositionComesFromTheProjection) {
    TextBox3D box(nullptr, "b", "some words here", 4.0f, 1.0f, 10, 0, false);
    box.SetPosition2D(-2.0f, 1.5f);
    box.Update();
    // Update alone does not fill in the box position; -1 marks that Render has not yet projected
    // it.
    EXPECT_FLOAT_EQ(box.GetBoxPosition().x, -1.0f);  // nothing drawn yet
    box.Render();
    int px = 0, py = 0;
    PixelOf(box.GetPosition3D(), &px, &py);
    // The position is a fraction of the screen, from the projected pixel divided by the screen
    // size, and not a pixel or world coordinate.
    EXPECT_FLOAT_EQ(box.GetBoxPosition().x, float(px) / float(uitest::kScreenWidth));
    EXPECT_FLOAT_EQ(box.GetBoxPosition().y, float(py) / float(uitest::kScreenHeight));
    EXPECT_GT(box.GetBoxPosition().x, 0.0f);
    EXPECT_GT(box.GetBoxPosition().y, 0.0f);
}

TEST_F(TextTest, JustificationShiftsTheDrawnText) {
    struct Case {
        int justification;
        float shiftPerPixelWidth;
    };
    // The shift is a share of the words' width: 0 centres on the corner, 1 ends there, and 2 or an
    // unknown value starts there. For the 72 pixels of "centre me" that is 36, 72 and 0 to the
    // left.
    const Case cases[] = {{0, 0.5f}, {1, 1.0f}, {2, 0.0f}, {5, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.justification);
        Text3D text(nullptr, "t", "centre me", 1, 0x0000FF, c.justification, false);
        text.SetPosition2D(-1.0f, 1.0f);
        text.Update();
        // The draw rectangle is only worth checking when a font exists; the skip leaves the whole
        // test, not just this case.
        if (!text.GetFont()) GTEST_SKIP() << "no device font can be made here";
        float x = 0.0f, y = 0.0f;
        CornerPixel(text, &x, &y);
        text.Render();
        const RECT& drawn = S3D::TextFontManager::GetInstance()->GetDrawRect();
        const float w = float(text.GetTextPixelWidth());
        EXPECT_EQ(drawn.left, int(x - w * c.shiftPerPixelWidth));
        EXPECT_EQ(drawn.top, int(y));
    }
}

TEST_F(TextTest, RenderRestoresTheViewportAndSkipsHiddenTexts) {
    Text3D text(nullptr, "t", "abc", 1, 0, 2, false);
    text.Update();
    // A viewport unlike the full screen, so that a Render which failed to put it back would be
    // noticed.
    video->SetViewportRect(10, 20, 300, 200);
    text.Render();
    EXPECT_EQ(video->GetViewport().x, 10);
    EXPECT_EQ(video->GetViewport().width, 300);
    text.SetVisible(false);
    // Drops the calls recorded so far, so an empty list means that the hidden text made none of
    // its own.
    Forget();
    text.Render();
    EXPECT_TRUE(Lines().empty());
}

TEST_F(TextTest, TheNumberedImageShowsDashesForNoNumber) {
    PutWindowTexture("Work In Progress.dds", 16, 16);
    PutWindowTexture("medal.dds", 32, 32);
    struct Case {
        int number;
        const char* built;
        const char* set;
    };
    // Building and setting lay the number out differently: Build pads on the left to six
    // characters, SetNumber puts one blank in front and fills up behind. 99999 stands for no
    // number and gives the same dashes both ways.
    const Case cases[] = {{99999, "   --", "   --"}, {42, "    42", " 42   "}, {-7, "    -7", " -7   "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        ImageWithNumb image(nullptr, "medal", 1.5f, 7u, c.number, true);
        // With these arguments the texts do not exist until Build, so they must not be used before
        // it.
        EXPECT_EQ(image.GetDarkText(), nullptr);
        image.Build();
        ASSERT_NE(image.GetDarkText(), nullptr);
        EXPECT_EQ(image.GetDarkText()->GetText(), c.built);
        EXPECT_EQ(image.GetLightText()->GetText(), c.built);
        EXPECT_EQ(image.GetDarkText()->GetColour(), 0u);
        // 16777215 is 0xFFFFFF, white; the dark copy has colour 0, black.
        EXPECT_EQ(image.GetLightText()->GetColour(), 16777215u);
        EXPECT_STREQ(image.GetDarkText()->GetName(), "ImageNumber");
        image.SetNumber(c.number);
        EXPECT_EQ(image.GetDarkText()->GetText(), c.set);
        EXPECT_EQ(image.GetType(), uInterface::UI_TYPE_IMAGEN3D);
        EXPECT_FLOAT_EQ(image.GetValue(), 1.5f);
        EXPECT_EQ(image.GetData(), 7u);
    }
    ImageWithNumb unset(nullptr, "medal", 0.0f, 0u, 3, false);
    // Build is not called here, so the dark text has to be there once a number is set.
    unset.SetNumber(99999);
    EXPECT_EQ(unset.GetDarkText()->GetText(), "   --");
}

TEST_F(TextTest, TheNumberedImageDrawsTheImageThenLightThenDark) {
    PutWindowTexture("Work In Progress.dds", 16, 16);
    PutWindowTexture("medal.dds", 32, 32);
    ImageWithNumb image(nullptr, "medal", 0.0f, 0u, 12, false);
    image.Build();
    image.SetPosition2D(-1.0f, 1.0f);
    image.Update();
    // The white copy lies right of and below the black one.
    const vector2<float> dark = image.GetDarkText()->GetPosition2D(), light = image.GetLightText()->GetPosition2D();
    // World y points up, so the negative difference below means lower on the screen.
    EXPECT_NEAR(light.x - dark.x, 0.02f, 1e-5f);
    EXPECT_NEAR(light.y - dark.y, -0.02f, 1e-5f);
    // The text has the image's own depth, so what covers what depends on the order of drawing.
    EXPECT_FLOAT_EQ(image.GetDarkText()->GetDepth(), image.GetDepth());
    if (!image.GetDarkText()->GetFont()) GTEST_SKIP() << "no device font can be made here";
    // Building and updating may have made device calls; only those of Render are to be counted.
    Forget();
    image.Render();
    const std::vector<std::string> lines = Lines();
    // The image's quad takes its world transform; the texts draw in screen space.
    const auto firstDraw = std::find_if(lines.begin(), lines.end(),
                                        [](const std::string& l) { return l.rfind("SetTransform(256,", 0) == 0; });
    // The first viewport call marks the first text, since only the texts switch the viewport while
    // the image is drawn.
    const auto firstViewport = std::find_if(lines.begin(), lines.end(),
                                            [](const std::string& l) { return l.rfind("SetViewport", 0) == 0; });
    ASSERT_NE(firstDraw, lines.end());
    ASSERT_NE(firstViewport, lines.end());
    EXPECT_LT(firstDraw - lines.begin(), firstViewport - lines.begin());  // the image before any text
    // Each text sets the full viewport and puts the caller's back.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("SetViewport", 0) == 0; }), 4);
    // The black copy is drawn last, over the white one.
    float x = 0.0f, y = 0.0f;
    CornerPixel(*image.GetDarkText(), &x, &y);
    // The manager keeps the rectangle of the last text drawn, so finding the black copy's corner
    // there shows that it came after the white one.
    EXPECT_EQ(S3D::TextFontManager::GetInstance()->GetDrawRect().left, int(x));
}

TEST_F(TextTest, VariablesShowWholeNumbersFollowedByABlank) {
    Variable<int> i(nullptr, "i", 0, "Tahoma", 1, false);
    EXPECT_EQ(i.GetText(), "0 ");
    EXPECT_EQ(i.GetType(), uInterface::UI_TYPE_VARIABLE);
    EXPECT_EQ(i.GetSizeClass(), 1);
    EXPECT_EQ(i.GetJustification(), 1);
    EXPECT_FALSE(i.IsFocusable());
    int value = 1234567;
    // Binding shows the value at once, with no Update in between.
    i.Bind(&value);
    EXPECT_EQ(i.GetText(), "1234567 ");
    struct Case {
        float value;
        const char* want;
    };
    // Fractions are cut toward zero, so -2.9 shows -2 and not -3. 1e20 is held at the largest int
    // and NaN shows 0; a bare cast of either to int would be undefined.
    const Case cases[] = {{2.9f, "2 "}, {-2.9f, "-2 "}, {0.0f, "0 "}, {1e20f, "2147483647 "}, {NAN, "0 "}};
    Variable<float> f(nullptr, "f", 0.0f, "Tahoma", 1, false);
    float bound = 0.0f;
    f.Bind(&bound);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        // The variable holds a pointer to this float, so a plain assignment is enough and the next
        // Update picks it up.
        bound = c.value;
        f.Update();
        EXPECT_EQ(f.GetText(), c.want);
    }
}

TEST_F(TextTest, VariablesRebuildOnlyWhenTheValueChanges) {
    uitest::QuadContainer window(nullptr, "window", 5.0f, 5.0f);
    auto* f = new Variable<float>(&window, "f", 0.0f, "Tahoma", 1, false);
    float value = 0.4f;
    f->Bind(&value);
    // Making and binding the variable may already have marked the window, so the mark is cleared
    // before the update that must leave it alone.
    window.ClearChanged();
    int before = measure.rasterised;
    f->Update();
    EXPECT_EQ(measure.rasterised, before);  // unchanged: one comparison
    EXPECT_FALSE(window.HasChanged());
    // The comparison is between the values and not between the strings shown, so this costs a
    // rebuild although the text stays the same.
    value = 0.6f;  // still shows "0 ", but the value changed
    f->Update();
    EXPECT_EQ(measure.rasterised, before + 1);
    EXPECT_EQ(f->GetText(), "0 ");
    EXPECT_TRUE(window.HasChanged());
    // NaN compares unequal even to itself, so each of the two updates rebuilds.
    value = NAN;  // never equal to what is shown
    before = measure.rasterised;
    f->Update();
    f->Update();
    EXPECT_EQ(measure.rasterised, before + 2);
}

TEST_F(TextTest, StringVariablesFollowTheFirstCharacter) {
    // The initial character is shown alone, without the blank that follows a number.
    Variable<char> v(nullptr, "s", 'A', "Tahoma", 1, false);
    EXPECT_EQ(v.GetText(), "A");
    char name[16] = "Berlin";
    v.Bind(name);
    EXPECT_EQ(v.GetText(), "Berlin");
    // Update compares only the first character, so a string changed behind the same initial keeps
    // the old text on show: "Bonn" goes unnoticed after "Berlin", while "Paris" is taken.
    std::snprintf(name, sizeof name, "%s", "Bonn");  // same first character: kept
    v.Update();
    EXPECT_EQ(v.GetText(), "Berlin");
    std::snprintf(name, sizeof name, "%s", "Paris");
    v.Update();
    EXPECT_EQ(v.GetText(), "Paris");
    // A string without its terminator is read no further than the text buffer.
    std::vector<char> unterminated(2000, 'x');
    v.Bind(unterminated.data());
    // One place of the buffer is kept for the terminator, so the text ends one character short of
    // its size.
    EXPECT_EQ(v.GetText().size(), Variable<char>::kTextBuffer - 1);
    // Unbinding brings back the character given at construction.
    v.Bind(nullptr);
    EXPECT_EQ(v.GetText(), "A");
}

}  // namespace
