// The card made of a render: the model's samples averaged onto the panel where the key colour is not
// left, the panel alone where it is; a render of nothing or of another size makes no card.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/UnitCards/Cards.h"

namespace cardstest {

using namespace unitcards;

// A render on the key colour with the square [x0, x1) x [y0, y1) (render pixels) in colour.
std::vector<std::uint32_t> Render(int x0, int y0, int x1, int y1, std::uint32_t colour) {
    std::vector<std::uint32_t> pixels(std::size_t(kRenderSide) * kRenderSide, kKeyColour);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) pixels[std::size_t(y) * kRenderSide + std::size_t(x)] = colour;
    return pixels;
}

bool Near(const Colour& a, const Colour& b, float tolerance = 0.5f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}


TEST(UnitCardCompose, NothingOrAWrongSizeMakesNoCard) {
    const struct {
        const char* name;
        std::vector<std::uint32_t> render;
    } cases[] = {
        {"only the key colour", Render(0, 0, 0, 0, 0)},
        {"the key colour under another alpha", std::vector<std::uint32_t>(std::size_t(kRenderSide) * kRenderSide, kKeyColour & 0x00FFFFFFu)},
        {"too small", std::vector<std::uint32_t>(16, 0xFF808080u)},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        Picture card(1, 1, windowpictures::C(1, 2, 3));
        EXPECT_FALSE(ComposeCard(c.render, &card)) << c.name;
        EXPECT_EQ(card.w, 1) << c.name;
    }
}

TEST(UnitCardCompose, TheModelCoversThePanelByTheShareOfItsSamples) {
    // A red square from render pixel 64 to 130: card pixels 16..31 wholly covered, card pixel 32
    // half covered (samples 128, 129 of 128..131), 33 on not at all.
    Picture card(1, 1);
    ASSERT_TRUE(ComposeCard(Render(64, 64, 130, 130, 0xFFC02010u), &card));
    ASSERT_EQ(card.w, kCardSide);
    ASSERT_EQ(card.h, kCardSide);
    const Picture panel = CardPanel();
    const Colour red = windowpictures::C(0xC0, 0x20, 0x10);
    EXPECT_TRUE(Near(card.At(20, 20), red));
    EXPECT_TRUE(Near(card.At(31, 16), red));
    EXPECT_TRUE(Near(card.At(40, 40), panel.At(40, 40)));
    EXPECT_TRUE(Near(card.At(5, 60), panel.At(5, 60)));
    // Half red, half panel along the edge.
    const Colour edge = card.At(32, 20), under = panel.At(32, 20);
    EXPECT_NEAR(edge.r, 0.5f * (red.r + under.r), 1.0f);
    EXPECT_NEAR(edge.g, 0.5f * (red.g + under.g), 1.0f);
}

TEST(UnitCardCompose, TheHighlightIsBrighterWithAGoldRim) {
    Picture composed(1, 1);
    ASSERT_TRUE(ComposeCard(Render(32, 32, 224, 224, 0xFF606060u), &composed));
    const Picture normal = NormalCard(composed), highlight = HighlightCard(composed);
    for (int i : {0, 20, 63}) {
        EXPECT_TRUE(Near(normal.At(i, 0), kFrameOuter)) << i;
        EXPECT_TRUE(Near(normal.At(0, i), kFrameOuter)) << i;
        EXPECT_TRUE(Near(highlight.At(i, 0), kGoldRim)) << i;
        EXPECT_TRUE(Near(highlight.At(63, i), kGoldRim)) << i;
    }
    EXPECT_TRUE(Near(normal.At(1, 30), kFrameInner));
    EXPECT_GT(highlight.At(30, 30).g, normal.At(30, 30).g + 5.0f);
}

TEST(UnitCardCompose, EachClassHasItsOwnSilhouette) {
    std::vector<Picture> pictures;
    for (int unitClass = -1; unitClass <= 4; ++unitClass) pictures.push_back(FallbackCard(unitClass));
    const Picture panel = CardPanel();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        int inked = 0;
        for (std::size_t p = 0; p < panel.px.size(); ++p) inked += !Near(pictures[i].px[p], panel.px[p], 4.0f);
        EXPECT_GT(inked, 150) << "class " << int(i) - 1;
        for (std::size_t j = 0; j < i; ++j) {
            int differing = 0;
            for (std::size_t p = 0; p < panel.px.size(); ++p) differing += !Near(pictures[i].px[p], pictures[j].px[p], 4.0f);
            EXPECT_GT(differing, 50) << int(i) - 1 << " " << int(j) - 1;
        }
    }
}

}  // namespace cardstest
