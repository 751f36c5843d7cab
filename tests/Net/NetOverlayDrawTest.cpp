// The node's overlays drawn on the OpenGL device (Mesa, no display) and read back: each text lands
// where its layout puts it, in its colour, and nothing is drawn elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineRender/FontTestSupport.h"
#include "NetTestSupport.h"

namespace {

using fonttest::Channel;
using fonttest::Pixels;

bool Green(std::uint32_t p) { return Channel(p, 8) > 0x80 && Channel(p, 16) < 0x40 && Channel(p, 0) < 0x40; }
bool Yellow(std::uint32_t p) { return Channel(p, 16) > 0x80 && Channel(p, 8) > 0x80 && Channel(p, 0) < 0x40; }
bool Red(std::uint32_t p) { return Channel(p, 16) > 0x80 && Channel(p, 8) < 0x40 && Channel(p, 0) < 0x40; }
// The team chat's (0, 100, 255).
bool Blue(std::uint32_t p) { return Channel(p, 0) > 0x80 && Channel(p, 16) < 0x40; }
bool Lit(std::uint32_t p) { return (p & 0xFFFFFF) != 0; }

class NetOverlayDraw : public fonttest::RenderTest, public nettest::NetFixture {
protected:
    static constexpr UINT kWidth = 1024, kHeight = 768;
    // The window as large as the back buffer, so the viewport is the whole picture read back.
    NetOverlayDraw() {
        windowWidth = int(kWidth);
        windowHeight = int(kHeight);
    }

    bool Prepare() {
        Start(true);
        return Open(kWidth, kHeight);
    }
    Pixels DrawFrame(CNetNode& node) {
        Begin(0xFF000000);
        node.Draw();
        return End();
    }
    // Where a text of the overlay should lie: from its place to its width and the font's height.
    struct Box {
        int left, top, right, bottom;
    };
    Box Expected(const std::vector<std::string>& texts, float x, float y, float size, float lineStep = 0.0f) {
        S3D::TextFontManager& fonts = *S3D::TextFontManager::GetInstance();
        TRefPtr<S3D::TextFont> font = fonts.GetFont(video->GetDevice(), "Verdana", int(float(kHeight) * size), 0);
        int width = 0;
        for (const std::string& text : texts) width = std::max(width, fonts.GetTextWidth(video->GetDevice(), text.c_str(), 0, 0, font.Get()));
        const int left = int(x * float(kWidth)), top = int(y * float(kHeight));
        const int lines = int(texts.size());
        const int height = int(lineStep * float(kHeight) * float(lines - 1)) + int(font->GetTextMetrics().tmHeight);
        return {left, top, left + width, top + height};
    }
    // The pixels of one colour fill the box: they start at its corner and stay inside it.
    template <class Test>
    void ExpectInside(const Pixels& pixels, Test test, const Box& box, const char* what) {
        int l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(pixels.Bounds(test, &l, &t, &r, &b)) << what << " is not drawn";
        EXPECT_GE(l, box.left - 1) << what;
        EXPECT_LE(l, box.left + 4) << what;
        EXPECT_GE(t, box.top - 1) << what;
        EXPECT_LE(t, box.top + (box.bottom - box.top) / 2) << what;
        EXPECT_LE(r, box.right + 2) << what;
        EXPECT_GE(r, box.right - (box.right - box.left) / 4) << what << " is shorter than its text";
        EXPECT_LE(b, box.bottom + 2) << what;
    }
    // Nothing lit outside the boxes.
    void ExpectNothingElse(const Pixels& pixels, const std::vector<Box>& boxes) {
        int stray = 0;
        for (int y = 0; y < int(pixels.height); ++y)
            for (int x = 0; x < int(pixels.width); ++x) {
                if (!Lit(pixels.At(x, y))) continue;
                const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
                    return x >= b.left - 1 && x <= b.right + 2 && y >= b.top - 1 && y <= b.bottom + 2;
                });
                stray += inside ? 0 : 1;
            }
        int l = 0, t = 0, r = 0, b = 0;
        pixels.Bounds([&](std::uint32_t p) { return Lit(p); }, &l, &t, &r, &b);
        EXPECT_EQ(stray, 0) << "pixels lit outside the overlays' texts; all lit in " << l << "," << t << " " << r << "," << b;
    }
};

TEST_F(NetOverlayDraw, PingChatAndPollLandWhereTheirLayoutsPutThem) {
    if (!Prepare()) GTEST_SKIP() << "no OpenGL device here";
    nettest::TestNode node(CNetNode::kGameBattle, true);
    node.Seat({CS_PLAYING, CS_PLAYING, CS_PLAYING});
    node.ping = 40;
    node.ChatLines().AddLine("P1 : hold the bridge", NET_CHAT_TEAM, nettest::g_now);
    node.Poll().Open(3, 1, nettest::g_now);
    node.SetOwnState(OWN_PLAYING);
    node.SetBattleHalted(false);

    const Pixels frame = DrawFrame(node);
    const TMultiplayerConstants& c = CMultiplayerConstantsLoader::Constants();
    const Box ping = Expected({Format(20571, "40")}, 0.05f, 0.9f, 0.017578125f);
    const Box chat = Expected({"P1 : hold the bridge"}, c.POS_X_RENDER_TEXT, c.POS_Y_RENDER_TEXT, c.SIZE_LETTER_TEXT);
    std::vector<TNetOverlayText> texts;
    node.BuildOverlay(texts);
    std::vector<std::string> poll;
    for (const TNetOverlayText& text : texts)
        if (text.x == 0.15f) poll.push_back(text.text);
    ASSERT_EQ(poll.size(), 3u);
    const Box block = Expected(poll, 0.15f, 0.1f, 0.0146484375f, 1.5f * 0.0146484375f);
    ExpectInside(frame, Green, ping, "the ping line");
    ExpectInside(frame, Blue, chat, "the team chat line");
    ExpectInside(frame, Yellow, block, "the poll block");
    ExpectNothingElse(frame, {ping, chat, block});

    // A slow connection turns the ping red in the same place; a closed poll leaves its place dark.
    node.ping = 300;
    node.Poll().Reset();
    const Pixels slow = DrawFrame(node);
    const Box slowPing = Expected({Format(20571, "300")}, 0.05f, 0.9f, 0.017578125f);
    ExpectInside(slow, Red, slowPing, "the slow ping line");
    int l = 0, t = 0, r = 0, b = 0;
    EXPECT_FALSE(slow.Bounds(Green, &l, &t, &r, &b)) << "no green left";
    EXPECT_FALSE(slow.Bounds(Yellow, &l, &t, &r, &b)) << "no poll block";
    ExpectNothingElse(slow, {slowPing, chat});
}

}  // namespace
