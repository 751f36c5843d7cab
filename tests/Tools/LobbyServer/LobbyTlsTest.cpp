// The lobby connection inside TLS through the game's real client and the real server on loopback:
// the certificate remembered on first sight and a changed one refused, a fingerprint setting, a
// client without TLS getting nothing; then the server's limits on guessing and on connections.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "LobbyDaemonSupport.h"
#include "LobbyTestSupport.h"
#include "Platform/Lobby/LobbyTls.h"
#include "TestSupport.h"

namespace lobbytlstest {

using namespace LobbyService;
using namespace LobbyWire;
using lobbytest::CLobbyHarness;
using lobbytest::CRawClient;
using lobbytest::SPlayer;

// A certificate and its private key as PEM text, with the certificate's fingerprint worked out
// once so that a test can compare it with what the server, the remembered line and the error texts
// show.
struct SPair {
    std::string cert, key, fingerprint;
};

// Two calls give two different pairs, which the tests use to play a changed certificate. The check
// is an EXPECT because gtest's ASSERT macros need a function returning void.
SPair MakePair() {
    SPair p;
    EXPECT_TRUE(LobbyTls::MakeSelfSigned("test", p.cert, p.key, nullptr));
    p.fingerprint = LobbyTls::FingerprintOfPem(p.cert);
    return p;
}

// A log-in of an account made on the server directly; the presence error's text, or "ok".
std::string TryLogin(CLobbyHarness& h, SPlayer& p) {
    h.server.Core().Accounts().NewUser(p.nick, p.nick + "@example.org", "pw-" + p.nick, nullptr);
    std::string said;
    // Set before Initialize and Login, so the reason is already in said when the log-in callback
    // brings a failing result.
    p.presence->SetErrorCallback([&](const SPresenceError& e) { said = e.text; });
    // -1 stands for no answer yet; the callback replaces it with 0 for success or a code for
    // failure, and the pump waits for either.
    int logged = -1;
    if (p.presence->Initialize(11386, 1, 0) != 0) return "no connection";
    p.presence->Login(p.nick, p.nick + "@example.org", "pw-" + p.nick, [&](int r, std::uint32_t) { logged = r; });
    if (!h.PumpUntil([&] { return logged >= 0; })) return "no answer";
    return logged == 0 ? "ok" : said;
}

// Two servers run one after the other on the same port: the first teaches known.txt its
// certificate, the second shows another one to four players with different settings.
TEST(LobbyTls, TheFirstCertificateIsRememberedAndAChangedOneRefused) {
    testsupport::ScopedTempDir dir;
    const SPair first = MakePair(), second = MakePair();
    ASSERT_NE(first.fingerprint, second.fingerprint);
    // Declared outside the block because the second server must listen on the same port. The
    // remembered line begins with address and port, so on another port the new certificate would
    // be a first sight and not a change. The block also ends the first harness before the second
    // asks for its port.
    std::uint16_t port = 0;
    {
        CLobbyHarness h(lobbytest::TestOptions(), first.cert, first.key);
        ASSERT_TRUE(h.listening);
        EXPECT_EQ(h.server.Fingerprint(), first.fingerprint);
        port = h.server.Port();
        // Has to be set before AddPlayer, which applies it once while it builds the player's
        // endpoint.
        h.endpointSetup = [](SEndpoint& e) { e.knownCertsFile = "known.txt"; };
        SPlayer& alice = h.AddPlayer("alice");
        ASSERT_TRUE(h.Connect(alice));
        // The whole file is compared, so after both the account steps and the chat connection
        // there must be exactly one line, not one per connection.
        EXPECT_EQ(testsupport::ReadFile("known.txt"), "127.0.0.1:" + std::to_string(port) + " " + first.fingerprint + "\n");
    }
    // The same address shows another certificate: the log-in frame is never sent.
    CLobbyHarness h(lobbytest::TestOptions(), second.cert, second.key, port);
    ASSERT_TRUE(h.listening);
    std::vector<std::string> lines;
    h.server.SetLog([&](const std::string& line) { lines.push_back(line); });
    struct Case {
        const char* nick;
        std::string pin;
        std::string said;  // a part of the error, or "ok"
    };
    // The server shows the second certificate throughout. Without a setting bob is judged by
    // known.txt and refused. A setting decides instead of the file: carol gets in although the
    // file still names the first certificate, and dave is refused although his setting agrees with
    // the file. A setting that cannot be read refuses erin rather than falling back to the file.
    const Case cases[] = {
        {"bob", "", "shows a different certificate (SHA-256 " + second.fingerprint + ") from the one remembered (" +
                        first.fingerprint + "): refused"},
        {"carol", second.fingerprint, "ok"},  // the setting names the new one
        {"dave", first.fingerprint, "is not the one LOBBY_CERT_SHA256 names: refused"},
        {"erin", "not a fingerprint", "LOBBY_CERT_SHA256 is not a SHA-256 fingerprint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nick);
        // Holding the case by reference is enough, because AddPlayer calls this within the same
        // round of the loop.
        h.endpointSetup = [&c](SEndpoint& e) {
            e.knownCertsFile = "known.txt";
            e.certSha256 = c.pin;
        };
        SPlayer& p = h.AddPlayer(c.nick);
        const std::string said = TryLogin(h, p);
        if (c.said == "ok") {
            EXPECT_EQ(said, "ok");
        } else {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            // The log keeps growing over the cases and carol's log-in succeeds, so the search
            // names the nick to judge this player alone.
            for (const std::string& line : lines) EXPECT_EQ(line.find("log-in " + std::string(c.nick)), std::string::npos) << line;
        }
    }
    // The remembered one stays: a refusal changes nothing.
    EXPECT_EQ(testsupport::ReadFile("known.txt"), "127.0.0.1:" + std::to_string(port) + " " + first.fingerprint + "\n");
}

// Uses a plain socket, since CRawClient starts TLS by itself, and sends a complete log-in frame
// where the server expects a handshake.
TEST(LobbyTls, AClientWithoutTlsIsClosedUnanswered) {
    CLobbyHarness h;
    ASSERT_TRUE(h.listening);
    std::vector<std::string> lines;
    h.server.SetLog([&](const std::string& line) { lines.push_back(line); });
    // The account exists and the frame below carries its right password, so a server that read
    // plain frames would have a reason to answer it.
    h.server.Core().Accounts().NewUser("alice", "alice@example.org", "Hunter2-bob", nullptr);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(h.server.Port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A blocking connect works on the test's single thread: the kernel completes it for a
    // listening socket before the server accepts.
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const std::string login = CFrameWriter(kLogin).Str("alice").Str("alice@example.org").Str("Hunter2-bob").Bytes();
    ASSERT_EQ(send(fd, login.data(), login.size(), MSG_NOSIGNAL), static_cast<ssize_t>(login.size()));
    std::string got;
    bool closed = false;
    ASSERT_TRUE(h.PumpUntil([&] {
        char buffer[4096];
        // The poll has no wait, because a blocking recv would stop the thread that also serves the
        // server.
        pollfd p{fd, POLLIN, 0};
        while (!closed && poll(&p, 1, 0) > 0) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            // Zero is an orderly end and a negative result an error such as a reset, which TCP may
            // send when a socket is closed with unread data. Both count as closed.
            if (n <= 0) closed = true;
            else got.append(buffer, static_cast<std::size_t>(n));
        }
        return closed;
    }));
    close(fd);
    // Looks for the nick instead of demanding silence, so bytes such as a TLS alert are no
    // failure.
    EXPECT_EQ(got.find("alice"), std::string::npos);
    bool handshakeLine = false;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("log-in"), std::string::npos) << line;
        handshakeLine = handshakeLine || line.find("the TLS handshake failed") != std::string::npos;
    }
    EXPECT_TRUE(handshakeLine);
}

// One client guesses at alice's password while the fake clock is moved by hand, so each hold is
// measured to the millisecond. Afterwards bob, who has no failures, shows that the address is held
// as well.
TEST(LobbyLimits, FailedLogInsHoldTheNextOnesLongerPerAccountAndAddress) {
    CLobbyHarness h;
    ASSERT_TRUE(h.listening);
    auto& accounts = h.server.Core().Accounts();
    accounts.NewUser("alice", "alice@example.org", "right", nullptr);
    accounts.NewUser("bob", "bob@example.org", "bobs", nullptr);
    CRawClient guesser(h.server.Port());
    auto answers = [&](CRawClient& c) {
        int n = 0;
        for (const std::string& f : c.frames) n += !f.empty() && static_cast<std::uint8_t>(f[0]) == kLoginResult;
        return n;
    };
    // The code of the log-in answer with index i, counted from zero among the log-in answers
    // alone, or -1 when fewer have come.
    auto codeOf = [&](CRawClient& c, int i) {
        int n = 0;
        for (const std::string& f : c.frames) {
            if (f.empty() || static_cast<std::uint8_t>(f[0]) != kLoginResult) continue;
            if (n++ == i) {
                CFrameReader r(f);
                return static_cast<int>(r.U32());
            }
        }
        return -1;
    };
    auto tryLogin = [&](CRawClient& c, const char* nick, const char* password) {
        c.Send(CFrameWriter(kLogin).Str(nick).Str(std::string(nick) + "@example.org").Str(password).Bytes());
    };
    struct Step {
        const char* password;
        std::uint64_t heldMs;  // the answer comes only once the clock moved this far
        int code;
    };
    // 250 ms after the first failure, doubled per failure; a success clears the account's hold.
    const Step steps[] = {{"a", 0, lobby::kLoginBadPassword}, {"b", 250, lobby::kLoginBadPassword}, {"c", 500, lobby::kLoginBadPassword},
                          {"d", 1000, lobby::kLoginBadPassword}, {"right", 2000, 0}, {"e", 0, lobby::kLoginBadPassword}};
    // Counts the answers so far, which is also the index of the answer the current step waits for.
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.password);
        // An empty send queues nothing but still moves the TLS handshake on, and the rounds after
        // it let the server do its side before the log-in goes out.
        guesser.Send({});
        h.Settle(5);
        tryLogin(guesser, "alice", s.password);
        if (s.heldMs > 0) {
            // Settle serves the server but does not read raw clients, so the guesser is drained by
            // hand before its answers are counted.
            h.Settle(40);
            guesser.Drain();
            EXPECT_EQ(answers(guesser), i);  // held
            // Stops one millisecond short of the hold. For "b" that is 249 of 250 ms with still no
            // answer; the last millisecond below releases it.
            h.now += s.heldMs - 1;
            h.Settle(20);
            guesser.Drain();
            EXPECT_EQ(answers(guesser), i);
            h.now += 1;
        }
        ASSERT_TRUE(lobbytest::PumpRaw(h, guesser, [&] { return answers(guesser) == i + 1; }));
        EXPECT_EQ(codeOf(guesser, i), s.code);
        ++i;
    }
    // After its last failure the guesser's address is held, for any account; another address
    // is not.
    CRawClient other(h.server.Port(), htonl(0x7F000002)), same(h.server.Port());
    tryLogin(other, "bob", "bobs");
    tryLogin(same, "bob", "bobs");
    ASSERT_TRUE(lobbytest::PumpRaw(h, other, [&] { return answers(other) == 1; }));
    EXPECT_EQ(codeOf(other, 0), 0);
    h.Settle(20);
    same.Drain();
    EXPECT_EQ(answers(same), 0);
    // 250 ms is the first length again. Had the doubling gone on from the 2000 ms before the right
    // password, the failure of "e" would have cost 4000.
    h.now += 250;
    ASSERT_TRUE(lobbytest::PumpRaw(h, same, [&] { return answers(same) == 1; }));
    EXPECT_EQ(codeOf(same, 0), 0);
}

TEST(LobbyLimits, HeldLogInsOfOneAccountAreHashedOneAtATime) {
    // Guessers from many addresses wait on one account's hold; when it ends, one guess is
    // checked and its failure holds the rest longer, instead of all of them filling the hash
    // threads at once.
    lobby::SCoreOptions options = lobbytest::TestOptions();
    // With two threads a second guess could be hashed beside the first, so single answers below
    // come from the hold and not from a lack of threads.
    options.hashThreads = 2;
    CLobbyHarness h(options);
    ASSERT_TRUE(h.listening);
    h.server.Core().Accounts().NewUser("alice", "alice@example.org", "right", nullptr);
    const std::string guess = CFrameWriter(kLogin).Str("alice").Str("alice@example.org").Str("wrong").Bytes();
    std::vector<std::unique_ptr<CRawClient>> guessers;
    for (std::uint32_t i = 1; i <= 5; ++i) guessers.push_back(std::make_unique<CRawClient>(h.server.Port(), htonl(0x7F000000 + i)));
    // Drains all guessers on each call, which also moves their handshakes and pending writes on. A
    // guesser adds at most one, however many answers it holds.
    auto answered = [&] {
        int n = 0;
        for (auto& g : guessers) {
            g->Drain();
            n += !g->Frame(kLoginResult).empty();
        }
        return n;
    };
    // The first guess goes alone, so its failure has started the account's hold before the other
    // four are sent.
    guessers[0]->Send(guess);
    ASSERT_TRUE(h.PumpUntil([&] { return answered() == 1; }));
    for (std::size_t i = 1; i < guessers.size(); ++i) guessers[i]->Send(guess);
    h.Settle(40);
    EXPECT_EQ(answered(), 1);  // all four held by the account's failure
    // 250 ms after the first failure, then 500 after the second: one answer each time.
    for (const std::uint64_t held : {250u, 500u, 1000u}) {
        SCOPED_TRACE(held);
        const int before = answered();
        // The count goes from 1 to 2, 3 and 4 over the three rounds, and the fifth guesser is
        // still waiting at the end.
        h.now += held;
        ASSERT_TRUE(h.PumpUntil([&] { return answered() == before + 1; }));
        // More rounds with the clock standing still, in which a second released guess would show
        // up as an extra answer.
        h.Settle(40);
        EXPECT_EQ(answered(), before + 1);
    }
}

// Each connection is brought into a different state, then the fake clock is moved past one limit
// after the other to see which are closed and for what logged reason.
TEST(LobbyLimits, IdleSlowAndSurplusConnectionsAreClosed) {
    lobby::SCoreOptions options = lobbytest::TestOptions();
    // The four places are taken by idle, slow, player and bare, which makes surplus the fifth.
    options.maxPerAddress = 4;
    CLobbyHarness h(options);
    ASSERT_TRUE(h.listening);
    std::vector<std::string> lines;
    h.server.SetLog([&](const std::string& line) { lines.push_back(line); });
    auto logged = [&](const std::string& part) {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    };
    CRawClient idle(h.server.Port()), slow(h.server.Port()), player(h.server.Port());
    // The player reaches the chat connection before the clock moves, which is what exempts him
    // from the idle limit later.
    ASSERT_TRUE(lobbytest::RawLogin(h, player, "alice"));
    // A TCP connection that never starts TLS.
    const int bare = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(h.server.Port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(bare, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The fifth from this address is refused at once.
    CRawClient surplus(h.server.Port());
    ASSERT_TRUE(lobbytest::PumpRaw(h, surplus, [&] { return surplus.closed; }));
    EXPECT_TRUE(logged("refused a connection from 127.0.0.1: 4 connections from that address"));
    EXPECT_EQ(h.server.Sockets(), 4u);
    // Both must finish TLS first, or they would be closed like bare for a missing handshake and
    // their own limits would go untested.
    for (CRawClient* c : {&idle, &slow}) ASSERT_TRUE(lobbytest::PumpRaw(h, *c, [&] { return c->Handshaken(); }));
    h.Settle(10);
    const std::string frame = CFrameWriter(kAvailable).Str(lobbytest::TestOptions().gameName).Bytes();
    // Three bytes leave a frame begun but incomplete, which is what sets slow apart from idle.
    slow.Send(frame.substr(0, 3));  // then nothing more
    h.Settle(10);
    // One move of the clock runs out two limits, the unfinished frame of slow and the missing
    // handshake of bare; idle must outlast it.
    h.now += options.slowMs;
    ASSERT_TRUE(lobbytest::PumpRaw(h, slow, [&] { return slow.closed; }));
    EXPECT_TRUE(logged("closed: a frame sent too slowly"));
    EXPECT_TRUE(logged("closed: no TLS handshake in time"));
    idle.Drain();
    EXPECT_FALSE(idle.closed);
    // Together with the move above this makes idleMs in total, since nothing else has moved the
    // clock in this test.
    h.now += options.idleMs - options.slowMs;
    ASSERT_TRUE(lobbytest::PumpRaw(h, idle, [&] { return idle.closed; }));
    EXPECT_TRUE(logged("closed: idle before its chat connection"));
    // A player with his chat connection up may sit in the lobby without a word.
    h.now += 10 * options.idleMs;
    h.Settle(10);
    player.Drain();
    EXPECT_FALSE(player.closed);
    // The player's connection is the one left; the server has dropped the other three and the
    // surplus one.
    EXPECT_EQ(h.server.Sockets(), 1u);
    close(bare);
}

// Connect makes an account and logs it in, so both operations have to come back from the hash
// threads; the last part checks that a refusal comes back too.
TEST(LobbyLimits, HashesOnTheirOwnThreadsAnswerEveryAccountOperation) {
    lobby::SCoreOptions options = lobbytest::TestOptions();
    options.hashThreads = 2;
    CLobbyHarness h(options);
    ASSERT_TRUE(h.listening);
    for (const char* nick : {"alice", "bob", "carol"}) {
        SPlayer& p = h.AddPlayer(nick);
        EXPECT_TRUE(h.Connect(p)) << nick;
    }
    SPlayer& again = h.AddPlayer("alice");
    again.presence->Initialize(11386, 1, 0);
    int made = -1;
    // Email and password differ from the first alice's, so the nick is what the two accounts have
    // in common.
    again.presence->NewUser("alice", "x@example.org", "pw", [&](int r) { made = r; });
    ASSERT_TRUE(h.PumpUntil([&] { return made >= 0; }));
    EXPECT_NE(made, 0);
    EXPECT_EQ(again.presence->GetLastErrorCode(), lobby::kNewUserNickInUse);
}

// Members join alice's room in turn and set their own b_credits. A kept value must reach her, a
// refused one must cost the member his connection.
TEST(LobbyCredits, AMemberKeepsAtMostTheCreditsTheHostGaveHim) {
    CLobbyHarness h;
    ASSERT_TRUE(h.listening);
    std::vector<std::string> lines;
    h.server.SetLog([&](const std::string& line) { lines.push_back(line); });
    SPlayer& alice = h.AddPlayer("alice");
    ASSERT_TRUE(h.Connect(alice));
    // Members whose value is kept stay in the room. When fred joins, alice, bob, dana and erik are
    // already there, so the default of four places would be too few.
    ASSERT_TRUE(h.Host(alice, 8));
    struct Case {
        const char* nick;
        std::string granted;  // the host's credits command first, when not empty
        std::string value;
        bool kept;
    };
    // The grant is an inclusive limit: of 5000, both 5000 and 4000 are kept and 5001 is refused.
    // Without a grant 1000 passes, while 99999999 and -5 do not.
    const Case cases[] = {
        {"bob", "", "1000", true},        {"carl", "", "99999999", false},     {"dana", "5000", "5000", true},
        {"erik", "5000", "4000", true},   {"fred", "5000", "5001", false},     {"gina", "", "-5", false},
        {"hank", "7000", "15000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nick);
        SPlayer& p = h.AddPlayer(c.nick);
        ASSERT_TRUE(h.Connect(p));
        ASSERT_TRUE(h.Join(p, alice));
        if (!c.granted.empty()) {
            alice.peer->UTMPlayer(c.nick, "NFO", c.granted);
            // Waits until the member has received the grant, so it has passed through the server
            // before he sets his value.
            ASSERT_TRUE(h.PumpUntil([&] { return p.Has("utm alice NFO " + c.granted + " 16"); }));
        }
        p.peer->SetRoomKeys(LobbyService::kStagingRoom, c.nick, {"b_credits"}, {c.value});
        const std::string seen = "key " + std::string(c.nick) + " b_credits=" + c.value;
        if (c.kept) {
            EXPECT_TRUE(h.PumpUntil([&] { return alice.Has(seen); }));
        } else {
            ASSERT_TRUE(h.PumpUntil([&] { return alice.Has("left 2 " + std::string(c.nick)); }));
            // Checked after the departure has arrived, because before it a missing key line would
            // prove nothing.
            EXPECT_FALSE(alice.Has(seen));
            bool refused = false;
            for (const std::string& line : lines)
                refused = refused || (line.find("(" + std::string(c.nick) + ") closed: b_credits") != std::string::npos &&
                                      line.find("refused") != std::string::npos);
            EXPECT_TRUE(refused);
        }
    }
    // The host sets his own as he likes.
    alice.peer->SetRoomKeys(LobbyService::kStagingRoom, "alice", {"b_credits"}, {"15000"});
    // The value is the one hank was refused, now accepted from the host without a grant.
    EXPECT_TRUE(h.PumpUntil([&] { return alice.Has("key alice b_credits=15000"); }));
}

// Runs the real daemon twice over the same files: the first run makes the certificate and key, the
// second must find and keep them.
TEST(LobbyDaemonTls, MakesItsPairOnceBesideTheAccountsAndPrintsItsFingerprint) {
    testsupport::ScopedTempDir dir;
    std::filesystem::create_directory("state");
    // Port 0 lets the system choose a free port, so the test reads the real one from what the
    // daemon prints.
    const std::vector<std::string> args{"--port", "0", "--http-port", "0", "--accounts", "state/accounts.txt", "--outbox", "outbox.txt"};
    std::string printed;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        lobbytest::CDaemonProcess daemon(ZRHAB_LOBBYD, args, "lobbyd-stderr.txt");
        const int port = daemon.ReadPort("lobby port ");
        ASSERT_GT(port, 0);
        const std::string fingerprint = daemon.ReadLine("certificate sha256 ");
        EXPECT_EQ(fingerprint, LobbyTls::FingerprintOfPem(testsupport::ReadFile("state/lobby-cert.pem")));
        // The first run stores the fingerprint, so the comparison below gains its meaning in the
        // second, where a newly made pair would differ.
        if (run == 0) printed = fingerprint;
        EXPECT_EQ(fingerprint, printed);  // kept, not made again
        struct stat st{};
        ASSERT_EQ(stat("state/lobby-key.pem", &st), 0);
        // The mask drops the file type bits; what remains must let the owner alone read and write
        // the private key.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // What a client sees on the wire is that certificate.
        CRawClient raw(static_cast<std::uint16_t>(port));
        raw.Send(CFrameWriter(kAvailable).Str("zrhab").Bytes());
        // The daemon serves itself in its own process, so there is no harness to pump. The client
        // polls with a millisecond's sleep, up to 2000 times, and stops early on an answer or a
        // close.
        for (int i = 0; i < 2000 && raw.Frame(kAvailableResult).empty() && !raw.closed; ++i) {
            raw.Drain();
            usleep(1000);
        }
        EXPECT_FALSE(raw.Frame(kAvailableResult).empty());
        EXPECT_EQ(raw.Fingerprint(), fingerprint);
        // The game's availability check: the pinned certificate answers, a changed one is refused
        // with the reason the log-in screen shows.
        SEndpoint e;
        e.port = static_cast<std::uint16_t>(port);
        e.certSha256 = fingerprint;
        EXPECT_EQ(CreateTcpBackend(e)->CheckAvailable(kGameName, 5000), 1);
        const std::string other = MakePair().fingerprint;
        // Writes a remembered line for this daemon's address with the fingerprint of an unrelated
        // pair, so the daemon's true certificate looks changed.
        testsupport::WriteFile("known.txt", "127.0.0.1:" + std::to_string(port) + " " + other + "\n");
        // The setting must go, since it would decide in place of the file and let the certificate
        // through.
        e.certSha256.clear();
        e.knownCertsFile = "known.txt";
        // Kept in a variable, unlike the backend above, because the same object is asked for its
        // failure text afterwards.
        std::unique_ptr<ILobbyBackend> changed = CreateTcpBackend(e);
        EXPECT_EQ(changed->CheckAvailable(kGameName, 5000), 0);
        EXPECT_NE(changed->LastFailure().find("shows a different certificate (SHA-256 " + fingerprint + ")"), std::string::npos)
            << changed->LastFailure();
        // Stopped within the round, so that the next daemon starts on the files after this one has
        // ended.
        EXPECT_EQ(daemon.Stop(), 0);
    }
}

}  // namespace lobbytlstest
