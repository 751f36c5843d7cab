// The text box: the frame, tokens and wrapping, the bar made on overflow, scrolling, appends that
// carry on from the end, the code page and the length limit.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/MenuTestSupport.h"

namespace {

using GameMenu::CMenuTextBox;

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

std::vector<std::string> BoxLines(const CMenuTextBox& box) {
    std::vector<std::string> out;
    for (const std::u16string& line : box.GetLines()) out.push_back(Narrow(line));
    return out;
}

// n lines "l0", "l1", ... separated by free-standing breaks.
std::string BrokenLines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? " |n l" : "l") + std::to_string(i);
    return text;
}

class MenuTextBoxTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (int i = 0; i < 17; ++i) seventeen.push_back(Picture(("p" + std::to_string(i)).c_str()));
    }
    // 0.3 x 0.2 at (0.1, 0.1): 291.2 pixels of text per line without a bar; the font is 13
    // pixels high, 6 pixels a character on the test canvas.
    std::unique_ptr<CMenuTextBox> Box(const std::string& text, float topInset = 0.0f, float bottomInset = 0.0f,
                                      float rightInset = 0.0f) {
        return std::make_unique<CMenuTextBox>(seventeen, text, 0.1f, 0.1f, 0.3f, 0.2f, topInset, bottomInset,
                                              rightInset);
    }
    GameMenu::TextureList seventeen;
};

TEST_F(MenuTextBoxTest, TheFramePiecesTouchInWholePixelsAndTheLinesStartAtTheClipTop) {
    auto box = Box("");
    struct Expect {
        CMenuTextBox::Piece piece;
        int x, y, w, h;
    } const pieces[] = {
        {CMenuTextBox::kTopLeft, 102, 76, 16, 16},     {CMenuTextBox::kTop, 118, 76, 275, 16},
        {CMenuTextBox::kTopRight, 393, 76, 16, 16},    {CMenuTextBox::kLeft, 102, 92, 16, 121},
        {CMenuTextBox::kRight, 393, 92, 16, 121},      {CMenuTextBox::kBottomLeft, 102, 213, 16, 16},
        {CMenuTextBox::kBottom, 118, 213, 275, 16},    {CMenuTextBox::kBottomRight, 393, 213, 16, 16},
        {CMenuTextBox::kCentre, 118, 92, 275, 121},
    };
    for (const Expect& e : pieces) {
        const C_Sprite2D& s = box->GetPiece(e.piece);
        EXPECT_EQ(s.GetPixelX(), e.x) << e.piece;
        EXPECT_EQ(s.GetPixelY(), e.y) << e.piece;
        EXPECT_EQ(s.GetPixelWidth(), e.w) << e.piece;
        EXPECT_EQ(s.GetPixelHeight(), e.h) << e.piece;
    }
    const VideoRect& clip = box->GetClipRect();
    EXPECT_EQ(clip.x, 102);
    EXPECT_EQ(clip.y, 84);
    EXPECT_EQ(clip.width, 307);
    EXPECT_EQ(clip.height, 137);
    // An empty text: one empty line at the clip top, no bar.
    ASSERT_EQ(BoxLines(*box), std::vector<std::string>{""});
    EXPECT_FLOAT_EQ(box->GetLinePositions()[0].x, 110.0f);
    EXPECT_FLOAT_EQ(box->GetLinePositions()[0].y, 84.0f);
    EXPECT_FALSE(box->HasScrollBar());
    EXPECT_EQ(box->GetFont()->GetHeight(), 13);
    EXPECT_EQ(box->GetTextColour(), 0xFFFFF1C5u);
    EXPECT_FALSE(box->IsActive());
    // Neither scrolling nor placing moves a text box.
    box->ScrollBy(0.2f);
    box->SetPosition(0.5f, 0.5f);
    EXPECT_EQ(box->GetPiece(CMenuTextBox::kTopLeft).GetPixelY(), 76);
    EXPECT_FLOAT_EQ(box->GetLinePositions()[0].y, 84.0f);
}

TEST_F(MenuTextBoxTest, TokensWrapAtWordEndsAndBreaksSplitLines) {
    const std::string wide(60, 'W');  // 357 pixels: wider than the box
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } const cases[] = {
        {"a b |n c", {"a b ", "c"}},
        {"x ab|ncd y", {"x ", "y"}},           // a token holding a break is dropped whole
        {"ab\ncd", {"ab\n", "cd"}},            // the line feed stays at the end of its line
        {"ab\n\ncd", {"ab\n", "", "cd"}},        // a second line feed is a break of its own
        {wide + " b", {"", wide + " ", "b"}},  // an over-wide first token
        {"a " + wide, {"a ", wide, ""}},       // an over-wide last token ends with an empty line
        {"one two\rthree", {"one two\rthree"}},
        {std::string(40, 'a') + " " + std::string(10, 'b'), {std::string(40, 'a') + " ", std::string(10, 'b')}},
    };
    for (const Case& c : cases) {
        auto box = Box(c.text);
        EXPECT_EQ(BoxLines(*box), c.lines) << c.text;
        EXPECT_FALSE(box->HasScrollBar()) << c.text;
    }
}

TEST_F(MenuTextBoxTest, ABoxOneFifthHighHoldsEightLinesAndTheNinthMakesTheBar) {
    auto box = Box(BrokenLines(8));
    EXPECT_EQ(box->GetLines().size(), 8u);
    EXPECT_FALSE(box->HasScrollBar());
    EXPECT_EQ(box->GetScrollBar(), nullptr);
    EXPECT_EQ(box->GetVisibleLines(), 0);

    box->SetText(BrokenLines(9));
    ASSERT_TRUE(box->HasScrollBar());
    GameMenu::CMenuScroll* bar = box->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(box->GetLines().size(), 9u);
    EXPECT_EQ(box->GetVisibleLines(), 7);  // lines stored when the eighth break overflowed
    EXPECT_EQ(bar->GetCount(), 2 * (9 - 7) + 1);
    EXPECT_TRUE(bar->IsWheelEnabled());
    EXPECT_EQ(bar->GetFirstArrow().GetPixelX(), 393);
    EXPECT_EQ(bar->GetFirstArrow().GetPixelY(), 76);
    EXPECT_NEAR(bar->GetSecondArrow().GetY() + bar->GetSecondArrow().GetFractionHeight(), 76.0f / 768.0f + 0.2f, 1e-5f);
    // Back to a short text: no bar is shown, the object stays.
    box->SetText("short");
    EXPECT_FALSE(box->HasScrollBar());
    EXPECT_NE(box->GetScrollBar(), nullptr);
    box->ScrollToEnd();
    EXPECT_FLOAT_EQ(box->GetLinePositions()[0].y, 84.0f);
    // Insets count against the height: a 0.05 top inset leaves room for fewer lines.
    auto inset = Box(BrokenLines(7), 0.05f);
    EXPECT_TRUE(inset->HasScrollBar());
}

TEST_F(MenuTextBoxTest, LinesAreTwentyPixelsApartAtAnyFontSizeAndBreaksSurviveANewSize) {
    auto box = Box("a |n b\nc");
    for (int size : {8, 13, 30, 44}) {
        box->SetFontSize(size);
        EXPECT_EQ(box->GetFont()->GetHeight(), size);
        EXPECT_EQ(BoxLines(*box), (std::vector<std::string>{"a ", "b\n", "c"})) << size;
        const auto& at = box->GetLinePositions();
        ASSERT_EQ(at.size(), 3u);
        EXPECT_FLOAT_EQ(at[1].y - at[0].y, 20.0f) << size;
        EXPECT_FLOAT_EQ(at[2].y - at[1].y, 20.0f) << size;
    }
    EXPECT_EQ(box->GetFontSize(), 768 * 18 / 1024);
}

TEST_F(MenuTextBoxTest, TheWheelAndTheBarScrollTheLinesHalfALineAPosition) {
    auto box = Box(BrokenLines(12));
    ASSERT_TRUE(box->HasScrollBar());
    GameMenu::CMenuScroll* bar = box->GetScrollBar();
    const int visible = box->GetVisibleLines();
    // A wheel turned before the pointer came in is dropped; then a notch scrolls one line.
    GameMenu::GetMenuMouse().wheel = -120;
    EXPECT_TRUE(box->OnMouseMove(200.0f, 150.0f));
    EXPECT_EQ(bar->GetPosition(), 0);
    GameMenu::GetMenuMouse().wheel = -120;
    EXPECT_TRUE(box->OnMouseMove(200.0f, 150.0f));
    EXPECT_EQ(bar->GetPosition(), 2);
    EXPECT_FLOAT_EQ(box->GetLinePositions()[0].y, 84.0f - 20.0f);
    EXPECT_FLOAT_EQ(box->GetBasePositions()[0].y, 84.0f);
    // The end brings the last line to the place of line visible - 1.
    box->ScrollToEnd();
    EXPECT_FLOAT_EQ(box->GetLinePositions().back().y, box->GetBasePositions()[std::size_t(visible - 1)].y);
    EXPECT_FALSE(box->OnMouseMove(900.0f, 700.0f));

    // Drawn inside the clip rectangle, lines far outside it left out, the bar last.
    canvas.draws.clear();
    box->Draw();
    ASSERT_GE(canvas.draws.size(), 11u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(canvas.draws[std::size_t(i)].kind, menutest::Draw::Sprite) << i;
    const menutest::Draw& scissor = canvas.draws[9];
    EXPECT_EQ(scissor.kind, menutest::Draw::Scissor);
    EXPECT_EQ(scissor.x, 102);
    EXPECT_EQ(scissor.y, 84);
    EXPECT_EQ(scissor.right, 307);
    EXPECT_EQ(scissor.bottom, 137);
    const auto texts = canvas.Of(menutest::Draw::WideText);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, "l11");
    EXPECT_EQ(texts.back().colour, 0xFFFFF1C5u);
    EXPECT_EQ(canvas.FindText("l0"), nullptr);  // 80 pixels above the window
    std::size_t noScissor = 0;
    for (std::size_t i = 0; i < canvas.draws.size(); ++i)
        if (canvas.draws[i].kind == menutest::Draw::NoScissor) noScissor = i;
    EXPECT_EQ(canvas.draws.back().kind, menutest::Draw::Sprite);
    EXPECT_LT(noScissor, canvas.draws.size() - 1);

    // Without a bar no scissor is used.
    box->SetText("one");
    canvas.draws.clear();
    box->Draw();
    EXPECT_TRUE(canvas.Of(menutest::Draw::Scissor).empty());
    EXPECT_NE(canvas.FindText("one"), nullptr);
}

TEST_F(MenuTextBoxTest, TheBarTakesPressesAndDragsThroughTheRouting) {
    auto box = Box(BrokenLines(30));
    GameMenu::CMenuScroll* bar = box->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    const C_Sprite2D& second = bar->GetSecondArrow();
    const int x = second.GetPixelX() + 4, y = second.GetPixelY() + 4;
    // A click (no press this frame) is not taken.
    ClickAt(x, y);
    EXPECT_FALSE(GameMenu::MouseToDraggableElement(box.get()));
    PressAt(x, y);
    EXPECT_TRUE(GameMenu::MouseToDraggableElement(box.get()));
    EXPECT_EQ(bar->GetPosition(), 1);
    EXPECT_TRUE(box->IsScrollBarDragging());
    MouseAt(x, y);
    GameMenu::GetMenuMouse().leftHeld = true;
    Advance(150);
    EXPECT_TRUE(GameMenu::MouseToDraggableElement(box.get()));
    EXPECT_EQ(bar->GetPosition(), 2);
    EXPECT_FLOAT_EQ(box->GetLinePositions()[0].y, 84.0f - 20.0f);
    GameMenu::GetMenuMouse().leftHeld = false;
    EXPECT_TRUE(GameMenu::MouseToDraggableElement(box.get()));
    EXPECT_FALSE(box->IsScrollBarDragging());
    // Presses elsewhere are not taken.
    PressAt(5, 5);
    EXPECT_FALSE(GameMenu::MouseToDraggableElement(box.get()));
    EXPECT_FALSE(GameMenu::MouseToDraggableElement(nullptr));
}

TEST_F(MenuTextBoxTest, ASetBarWidthNarrowsTheLinesAndResizesTheBar) {
    const std::string words = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp";
    auto box = Box(words + " |n " + BrokenLines(10));
    ASSERT_TRUE(box->HasScrollBar());
    const std::size_t before = box->GetLines().size();
    box->SetScrollBarWidth(0.05f);
    GameMenu::CMenuScroll* bar = box->GetScrollBar();
    EXPECT_NEAR(bar->GetArrowWidth(), 0.05f, 1e-6f);
    EXPECT_NEAR(bar->GetFirstArrow().GetX(), 409.0f / 1024.0f - 0.05f, 1e-6f);
    // (409 - 2 x 51.2 - 102) pixels a line; token and line are measured apart, 3 pixels of slack.
    EXPECT_GT(box->GetLines().size(), before);
    for (const std::u16string& line : box->GetLines()) EXPECT_LE(int(line.size()) * 6 - 3, 204 + 3) << Narrow(line);
    // A new text that needs the bar gets one of that width again.
    box->SetText(BrokenLines(20));
    EXPECT_NEAR(box->GetScrollBar()->GetArrowWidth(), 0.05f, 1e-6f);

    // Reserving room for a bar wraps narrower while there is no bar object.
    auto reserved = Box(words);
    const std::size_t wide = reserved->GetLines().size();
    reserved->ReserveScrollBarSpace();
    EXPECT_FALSE(reserved->HasScrollBar());
    EXPECT_GE(reserved->GetLines().size(), wide);
    for (const std::u16string& line : reserved->GetLines()) EXPECT_LE(int(line.size()) * 6 - 3, 275 + 3) << Narrow(line);
}

TEST_F(MenuTextBoxTest, TextsComeFromTheCodePageAndKeepAtMostTheLimit) {
    auto box = Box("caf\xE9 \x80");
    ASSERT_EQ(box->GetLines().size(), 1u);
    EXPECT_EQ(box->GetLines()[0], (std::u16string{u'c', u'a', u'f', 0xE9, u' ', 0x20AC}));

    std::string huge;
    while (huge.size() < 25000) huge += "word ";
    box->SetText(huge);
    EXPECT_EQ(box->GetSourceText().size(), CMenuTextBox::kMaxCharacters);
    EXPECT_EQ(box->GetWideText().size(), CMenuTextBox::kMaxCharacters);

    // A history that outgrows the limit loses its oldest lines and keeps the newest whole.
    auto history = Box("");
    for (int i = 0; i < 800; ++i) history->AppendText("<P" + std::to_string(i % 10) + "> message number " + std::to_string(i) + "\n");
    EXPECT_LE(history->GetSourceText().size(), CMenuTextBox::kMaxCharacters);
    const std::vector<std::string> lines = BoxLines(*history);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "<P9> message number 799\n");
    EXPECT_EQ(lines.front().rfind("<P", 0), 0u);
}

// An append must give exactly what wrapping the whole text at once gives: lines, positions, the
// bar and its range.
TEST_F(MenuTextBoxTest, AppendingCarriesOnWithTheResultOfAWholeWrap) {
    const std::string wide(60, 'W');
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        float barWidth;
    } const cases[] = {
        {"a word split across appends", {"ab", "cd ef", " gh"}, -1.0f},
        {"blanks and breaks at the seams", {"one ", "|n", " two\n", "\nthree |n", "four"}, -1.0f},
        {"an over-wide token at the end", {"a " + wide, " b", wide, wide + " c"}, -1.0f},
        {"crossing into the bar", {BrokenLines(6), " |n more |n text", " |n and |n more |n lines |n here"}, -1.0f},
        {"a long history", std::vector<std::string>(40, "<Name> some chat line of words\n"), -1.0f},
        {"a history with a set bar width", std::vector<std::string>(40, "<Name> a chat line|n "), 0.03f},
        {"words that fill lines", std::vector<std::string>(30, "lorem ipsum dolor sit amet "), -1.0f},
    };
    for (const Case& c : cases) {
        auto appended = Box("");
        if (c.barWidth > 0.0f) appended->SetScrollBarWidth(c.barWidth);
        std::string whole;
        for (const std::string& piece : c.pieces) {
            appended->AppendText(piece);
            whole += piece;
            auto fresh = Box("");
            if (c.barWidth > 0.0f) fresh->SetScrollBarWidth(c.barWidth);
            fresh->SetText(whole);
            ASSERT_EQ(BoxLines(*appended), BoxLines(*fresh)) << c.what << " after " << whole.size();
            ASSERT_EQ(appended->HasScrollBar(), fresh->HasScrollBar()) << c.what;
            ASSERT_EQ(appended->GetVisibleLines(), fresh->GetVisibleLines()) << c.what;
            ASSERT_EQ(appended->GetLinePositions().size(), fresh->GetLinePositions().size()) << c.what;
            EXPECT_FLOAT_EQ(appended->GetLinePositions().back().y, fresh->GetLinePositions().back().y) << c.what;
            if (fresh->HasScrollBar()) {
                EXPECT_EQ(appended->GetScrollBar()->GetCount(), fresh->GetScrollBar()->GetCount()) << c.what;
                EXPECT_EQ(appended->GetScrollBar()->GetPosition(), 0) << c.what;
                EXPECT_NEAR(appended->GetScrollBar()->GetArrowWidth(), fresh->GetScrollBar()->GetArrowWidth(), 1e-6f);
            }
        }
    }
}

TEST_F(MenuTextBoxTest, AnAppendMeasuresOnlyTheNewTailHoweverLongTheHistory) {
    auto box = Box("");
    const std::string line = "<Name> a chat line of seven words\n";
    std::vector<int> costs;
    for (int i = 0; i < 300; ++i) {
        const int before = canvas.textWidthCalls;
        box->AppendText(line);
        costs.push_back(canvas.textWidthCalls - before);
    }
    ASSERT_TRUE(box->HasScrollBar());
    // Every append once the bar is there costs the same few measurements.
    EXPECT_EQ(costs[299], costs[100]);
    EXPECT_LT(costs[299], 40);
    // A whole wrap of the same text measures every token.
    const int before = canvas.textWidthCalls;
    box->SetWideText(box->GetSourceText());
    EXPECT_GT(canvas.textWidthCalls - before, 300 * 8);
}

}  // namespace
