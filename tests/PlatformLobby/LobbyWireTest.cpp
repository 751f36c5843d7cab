// The lobby frame codec: round trips, a stream cut anywhere, refusals and the nick rule.
#include <gtest/gtest.h>

#include "Platform/Lobby/LobbyWire.h"

namespace lobbywiretest {

using namespace LobbyWire;

// The length prefix is big-endian and leaves out its own four bytes. A string costs a two-byte
// length plus its text, so "b_faction" takes 11 bytes and the empty string still takes 2.
TEST(LobbyWire, FrameRoundTripsEveryField) {
    const std::string frame = CFrameWriter(kSetRoomKeys).U8(7).U16(0xBEEF).U32(0xDEADBEEF).Str("b_faction").Str("").Bytes();
    ASSERT_EQ(frame.substr(0, 4), std::string("\x00\x00\x00\x15", 4));  // 1 + 1 + 2 + 4 + 11 + 2
    CFrameDecoder d;
    d.Feed(frame.data(), frame.size());
    std::string body;
    ASSERT_EQ(d.Next(body), CFrameDecoder::Result::kFrame);
    CFrameReader r(body);
    EXPECT_EQ(r.Op(), kSetRoomKeys);
    EXPECT_EQ(r.U8(), 7);
    EXPECT_EQ(r.U16(), 0xBEEF);
    EXPECT_EQ(r.U32(), 0xDEADBEEFu);
    EXPECT_EQ(r.Str(32), "b_faction");
    EXPECT_EQ(r.Str(32), "");
    EXPECT_TRUE(r.Done());
    EXPECT_EQ(d.Next(body), CFrameDecoder::Result::kNeedMore);
}

// Each frame is 14 bytes: 4 of prefix, the opcode, one U8, a 2-byte string length and 6 letters. A
// cut of 1 splits even the prefix, while a cut of 7 ends every second piece exactly on a frame
// boundary.
TEST(LobbyWire, StreamCutAtEveryByteGivesTheSameFrames) {
    std::string stream;
    for (int i = 0; i < 5; ++i) stream += CFrameWriter(kRoomMessage).U8(0).Str("line " + std::to_string(i)).Bytes();
    for (std::size_t cut = 1; cut <= 7; ++cut) {
        CFrameDecoder d;
        std::vector<std::string> got;
        std::string body;
        for (std::size_t at = 0; at < stream.size(); at += cut) {
            // The last piece may be short: with a cut of 4, the 70 bytes end in a piece of 2.
            d.Feed(stream.data() + at, std::min(cut, stream.size() - at));
            while (d.Next(body) == CFrameDecoder::Result::kFrame) got.push_back(body);
        }
        ASSERT_EQ(got.size(), 5u) << cut;
        CFrameReader r(got[4]);
        // Skips the U8 written ahead of the string; without it the string length would be read one
        // byte early.
        r.U8();
        EXPECT_EQ(r.Str(64), "line 4");
        EXPECT_EQ(d.Buffered(), 0u);
    }
}

TEST(LobbyWire, RefusesOversizedAndEmptyFramesForGood) {
    struct Case {
        std::string head;
        CFrameDecoder::Result result;
    };
    // 0x00010001 is 65537, one over the limit. The prefix alone decides, since no body is fed.
    const Case cases[] = {{std::string("\x00\x01\x00\x01", 4), CFrameDecoder::Result::kOversized},
                          {std::string("\xFF\xFF\xFF\xFF", 4), CFrameDecoder::Result::kOversized},
                          {std::string("\x00\x00\x00\x00", 4), CFrameDecoder::Result::kEmpty}};
    for (const Case& c : cases) {
        CFrameDecoder d;
        d.Feed(c.head.data(), c.head.size());
        std::string body;
        EXPECT_EQ(d.Next(body), c.result);
        EXPECT_TRUE(d.Failed());
        const std::string good = CFrameWriter(kJoinTitle).Bytes();
        d.Feed(good.data(), good.size());
        EXPECT_EQ(d.Next(body), c.result);  // for good, with the same reason
        // Bytes fed after a refusal are dropped instead of piling up.
        EXPECT_EQ(d.Buffered(), 0u);
    }
    // Exactly 64 KiB is taken.
    const std::string big = CFrameWriter(kRoomMessage).Raw(std::string(kMaxFrame - 1, 'x')).Bytes();
    // The opcode supplies the byte left out of the filler, which makes the body exactly kMaxFrame.
    CFrameDecoder d;
    d.Feed(big.data(), big.size());
    std::string body;
    EXPECT_EQ(d.Next(body), CFrameDecoder::Result::kFrame);
    EXPECT_EQ(body.size(), kMaxFrame);
}

TEST(LobbyWire, ReaderFailsPastTheEndAndOverLimits) {
    const std::string frame = CFrameWriter(kLogin).Str("alice").Bytes();
    const std::string body = frame.substr(4);
    CFrameReader over(body);
    EXPECT_EQ(over.Str(4), "");  // 5 bytes over a limit of 4
    EXPECT_TRUE(over.Failed());
    CFrameReader past(body);
    EXPECT_EQ(past.Str(19), "alice");
    EXPECT_EQ(past.U32(), 0u);
    EXPECT_TRUE(past.Failed());
    // Done() is false although the string used up the whole body, so it also reports an earlier
    // failed read.
    EXPECT_FALSE(past.Done());
    const std::string head = body.substr(0, 4);  // the length says 5, 2 bytes follow
    CFrameReader cut(head);
    EXPECT_EQ(cut.Str(19), "");
    EXPECT_TRUE(cut.Failed());
}

TEST(LobbyWire, NickRule) {
    // Length runs from 3 to 19, and of the digits tried in first place only 0 passes. The literal
    // with \x7F is split because the hex escape would otherwise swallow the b.
    const std::pair<const char*, bool> cases[] = {
        {"ab", false},   {"abc", true},   {"1abc", false}, {"9abc", false}, {"0abc", true},  {"@abc", false},
        {"#abc", false}, {"+abc", false}, {":abc", false}, {"a b", false},  {"a~b", false},  {"a!b", false},
        {"a}b", true},   {"a\"b", true},  {"abcdefghijklmnopqrs", true},  {"abcdefghijklmnopqrst", false},
        {"a\x7F" "b", false}, {"a\xC3\xA9", false}};
    for (const auto& [nick, valid] : cases) EXPECT_EQ(IsValidNick(nick), valid) << nick;
}

TEST(LobbyWire, AddressText) {
    // The lowest byte is the first octet: 0x7F gives 127.
    EXPECT_EQ(AddressText(0x0100007F), "127.0.0.1");
    EXPECT_EQ(AddressText(0), "0.0.0.0");
}

}  // namespace lobbywiretest
