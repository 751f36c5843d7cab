// Hostile frames: each gets an error frame with its reason and the connection closed, while the
// other players play on.
#include <gtest/gtest.h>

#include "LobbyTestSupport.h"

namespace lobbybadinputtest {

using lobbytest::CLobbyHarness;
using lobbytest::CRawClient;
using lobbytest::SPlayer;
using namespace LobbyWire;

// A length of 65537: refused on its length alone, before the bytes arrive.
std::string Oversized() { return std::string("\x00\x01\x00\x01", 4) + std::string(16, 'x'); }

// `name` labels a failure, `code` is the error expected in the answering frame, and `frame` builds
// the bytes only when the case is run.
struct Case {
    const char* name;
    bool logIn;       // logged in and a member of the host's room first
    int code;
    std::function<std::string()> frame;
};

TEST(LobbyBadInput, EachHostileFrameClosesOnlyItsConnection) {
    const Case cases[] = {
        {"oversized", false, kErrOversized, [] { return Oversized(); }},
        {"unknown operation", false, kErrUnknownOperation, [] { return CFrameWriter(0x7E).Bytes(); }},
        {"before log-in", false, kErrNotLoggedIn, [] { return CFrameWriter(kStartListing).Bytes(); }},
        {"nick over its limit", false, kErrMalformed,
         [] { return CFrameWriter(kLogin).Str(std::string(40, 'a')).Str("a@b").Str("pw").Bytes(); }},
        {"trailing bytes", false, kErrMalformed, [] { return CFrameWriter(kAvailable).Str("zrhab").U8(1).Bytes(); }},
        {"keys under another nick", true, kErrOtherNick,
         [] { return CFrameWriter(kSetRoomKeys).Str("alice").U8(1).Str("b_faction").Str("3").Bytes(); }},
        {"room keys from a joiner", true, kErrNotHost,
         [] { return CFrameWriter(kSetRoomKeys).Str("").U8(1).Str("b_cfg_fuel").Str("0").Bytes(); }},
        {"rule key from a joiner under his own nick", true, kErrNotHost,
         [] { return CFrameWriter(kSetRoomKeys).Str("mallory").U8(1).Str("b_map_id").Str("7").Bytes(); }},
        {"forged kick", true, kErrNotHost,
         [] { return CFrameWriter(kPlayerMessage).Str("alice").U8(1).Str("kickMsg").Bytes(); }},
        {"start by a joiner", true, kErrNotHost, [] { return CFrameWriter(kStartGame).Str("").Bytes(); }},
        {"maximum players by a joiner", true, kErrNotHost, [] { return CFrameWriter(kSetMaxPlayers).U8(4).Bytes(); }},
        {"report by a joiner", true, kErrNotHost,
         [] { return CFrameWriter(kReportKeys).U8(1).U8(3).Str("1.1").Bytes(); }},
        {"message type out of range", true, kErrMalformed,
         [] { return CFrameWriter(kRoomMessage).U8(9).Str("hi").Bytes(); }},
        {"private message to a nick breaking the rule", true, kErrBadNick,
         [] { return CFrameWriter(kPlayerMessage).Str("@alice").U8(0).Str("hi").Bytes(); }},
        {"room keys over their byte budget", true, kErrBadValue,
         [] {
             // The nick is the sender's own and the keys are not the host's rule keys, so neither
             // of those checks gets in first. The values alone come to 30 * 256 = 7680 bytes,
             // which is over the budget.
             CFrameWriter w(kSetRoomKeys);
             w.Str("mallory").U8(30);
             for (int i = 0; i < 30; ++i) w.Str("b_k" + std::to_string(i)).Str(std::string(256, 'v'));
             return w.Bytes();
         }},
        {"message over its limit", true, kErrMalformed,
         [] { return CFrameWriter(kRoomMessage).U8(0).Str(std::string(600, 'x')).Bytes(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for every case keeps counts, nicks and rooms from carrying over, so mallory
        // can log in afresh and the room has the same id each time.
        CLobbyHarness h;
        SPlayer& host = h.AddPlayer("alice");
        SPlayer& bob = h.AddPlayer("bob");
        ASSERT_TRUE(h.Connect(host));
        ASSERT_TRUE(h.Connect(bob));
        // Four places leave room for bob and for mallory beside the host.
        ASSERT_TRUE(h.Host(host, 4));
        ASSERT_TRUE(h.Join(bob, host));
        CRawClient raw(h.server.Port());
        ASSERT_TRUE(raw.connected);
        if (c.logIn) {
            ASSERT_TRUE(lobbytest::RawLogin(h, raw, "mallory"));
            // The 1 is the id of the only room on this fresh server, the one alice has just made.
            raw.Send(CFrameWriter(kJoinRoom).U32(1).Str("").Bytes());
            ASSERT_TRUE(lobbytest::PumpRaw(h, raw, [&] { return !raw.Frame(kJoinResult).empty(); }));
            // The host must have seen mallory come in before the frame goes out, so that the
            // "left" line awaited below belongs to this closing.
            ASSERT_TRUE(h.PumpUntil([&] { return host.Has("joined 2 mallory"); }));
        }
        raw.Send(c.frame());
        // The close is awaited first. By then the error frame that came before it has been read
        // and can be examined.
        ASSERT_TRUE(lobbytest::PumpRaw(h, raw, [&] { return raw.closed; }));
        EXPECT_EQ(raw.ErrorCode(), c.code);
        const std::string error = raw.Frame(kError);
        CFrameReader r(error);
        // An error frame carries a 16-bit code and then the reason. The code was compared above,
        // so it is only stepped over here.
        r.U16();
        EXPECT_FALSE(r.Str(256).empty());
        if (c.logIn) {
            EXPECT_TRUE(h.PumpUntil([&] { return host.Has("left 2 mallory"); }));
        }
        // The others play on.
        bob.peer->MessageRoom(2, "still here", 0);
        EXPECT_TRUE(h.PumpUntil([&] { return host.Has("room bob still here 0 0"); }));
        EXPECT_TRUE(host.peer->IsConnected());
    }
}

TEST(LobbyBadInput, FloodOverTheRateLimitIsRefused) {
    lobby::SCoreOptions o = lobbytest::TestOptions();
    // A small limit keeps the bursts short: 49 frames stay just under it.
    o.floodFrames = 50;
    CLobbyHarness h(o);
    CRawClient raw(h.server.Port());
    std::string burst;
    for (int i = 0; i < 49; ++i) burst += CFrameWriter(kAvailable).Str("zrhab").Bytes();
    raw.Send(burst);
    ASSERT_TRUE(lobbytest::PumpRaw(h, raw, [&] { return raw.frames.size() == 49; }));
    // The next window starts afresh.
    h.now += 1000;
    // Had the count gone on from the first burst, these frames would bring it to 98, well past 50.
    // All of them are answered, so the second window counts from zero.
    raw.Send(burst);
    ASSERT_TRUE(lobbytest::PumpRaw(h, raw, [&] { return raw.frames.size() == 98; }));
    EXPECT_FALSE(raw.closed);
    // The clock has not been moved since the last burst, so these 98 frames join the 49 already
    // counted and the limit is passed.
    raw.Send(burst + burst);
    ASSERT_TRUE(lobbytest::PumpRaw(h, raw, [&] { return raw.closed; }));
    EXPECT_EQ(raw.ErrorCode(), kErrFlood);
}

TEST(LobbyBadInput, LogInsOverTheirLimitAreRefused) {
    // Each log-in costs a slow hash: a client may try a few per window, not hundreds (here
    // without the hold after a failure, which would stop it sooner).
    lobby::SCoreOptions options = lobbytest::TestOptions();
    options.loginDelayMs = 0;
    CLobbyHarness h(options);
    CRawClient raw(h.server.Port());
    std::string tries;
    // Six wrong guesses go out in one piece on one connection, so they all fall into the same
    // window.
    for (int i = 0; i < 6; ++i) tries += CFrameWriter(kLogin).Str("alice").Str("a@example.org").Str("guess").Bytes();
    raw.Send(tries);
    ASSERT_TRUE(lobbytest::PumpRaw(h, raw, [&] { return raw.closed; }));
    EXPECT_EQ(raw.ErrorCode(), kErrFlood);
    // An answer to the sixth log-in as well would show here as a different count or a different
    // last frame.
    EXPECT_EQ(raw.frames.size(), 6u);  // five answers, then the refusal
}

TEST(LobbyBadInput, ThePasswordIsNeverLoggedNorEchoed) {
    CLobbyHarness h;
    std::vector<std::string> lines;
    // The log is captured before alice connects, so the lines from her successful log-in are
    // searched as well as those from the failed one.
    h.server.Core().SetLog([&](const std::string& line) { lines.push_back(line); });
    SPlayer& a = h.AddPlayer("alice");
    ASSERT_TRUE(h.Connect(a));
    CRawClient raw(h.server.Port());
    // The nick exists by now and the password is wrong, which takes the server through its failure
    // path. Both the log and the answer are searched for the guess afterwards.
    raw.Send(CFrameWriter(kLogin).Str("alice").Str("alice@example.org").Str("pw-wrong-guess").Bytes());
    ASSERT_TRUE(lobbytest::PumpRaw(h, raw, [&] { return !raw.Frame(kLoginResult).empty(); }));
    // Without at least one line the search below would pass without checking anything.
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("pw-alice"), std::string::npos) << line;
        EXPECT_EQ(line.find("pw-wrong-guess"), std::string::npos) << line;
    }
    for (const std::string& f : raw.frames) EXPECT_EQ(f.find("pw-wrong-guess"), std::string::npos);
}

}  // namespace lobbybadinputtest
