// zrhab-lobbyd --port N --http-port M [--accounts FILE] [--outbox FILE] [--cert FILE --key FILE]
//              [--max-connections N] [--max-per-address N]
// The lobby server: one poll() loop over the lobby port (TLS) and the reminder pages' port (plain
// HTTP: those pages take no secret). Without --cert and --key it uses, or makes on its first start,
// a self-signed pair beside the accounts file. Port 0 picks a free one; both ports and the
// certificate's SHA-256 are printed on stdout once listening. SIGINT or SIGTERM ends it.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Lobby/LobbyTls.h"
#include "tools/LobbyServer/LobbyServer.h"
#if __has_include("tools/LobbyServer/HttpService.h")
#include "tools/LobbyServer/HttpService.h"
// Defined only when the header is present. The blocks in main that test it drop out otherwise, and
// the program still builds and serves the lobby port.
#define ZRHAB_LOBBY_HTTP 1
#endif

namespace {

// A signal handler may portably write little else than a volatile sig_atomic_t, so OnSignal only
// sets this flag and the loop in main acts on it.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

constexpr const char* kUsage =
    "usage: zrhab-lobbyd --port N --http-port M [--accounts FILE] [--outbox FILE] [--cert FILE --key FILE]\n"
    "                    [--max-connections N] [--max-per-address N]\n";

// Replaces text rather than adding to it. A read error after some data still returns false, with
// the part already read left in text.
bool ReadWhole(const std::string& path, std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    text.clear();
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Temporary name, synced, renamed; the key is readable by its owner only.
bool WriteSafely(const std::string& path, const std::string& text, mode_t mode, std::string* error) {
    // The temporary file lies in the same folder as the target, because rename() replaces a file
    // in one step only within one file system.
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    // The mode given to open() is cut by the umask and ignored for a file that already exists,
    // such as a leftover from an interrupted run. fchmod sets it exactly, before any byte of the
    // key is written.
    bool ok = fd >= 0 && fchmod(fd, mode) == 0;
    for (std::size_t off = 0; ok && off < text.size();) {
        // write() may take fewer bytes than offered, so the loop goes on from the offset reached
        // until all are written or a call fails.
        const ssize_t n = write(fd, text.data() + off, text.size() - off);
        ok = n > 0;
        if (ok) off += static_cast<std::size_t>(n);
    }
    // Synced before the rename, so that the final name does not come to stand for data that has
    // not reached the disk.
    ok = ok && fsync(fd) == 0;
    // close() stands first in the condition so that it runs even after an earlier step failed;
    // otherwise the descriptor would leak.
    if (fd >= 0) ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// The pair named on the command line, or the one kept in folder (made there on the first start).
bool LoadCertificate(lobby::CLobbyServer& server, std::string cert, std::string key, const std::string& folder, std::string* error) {
    std::string certPem, keyPem;
    if (cert.empty()) {
        cert = folder + "lobby-cert.pem";
        key = folder + "lobby-key.pem";
        // A pair is made only when neither file exists. If just one is there it is left alone, and
        // the reads below report the missing one instead of a new pair replacing half of the old.
        if (access(cert.c_str(), F_OK) != 0 && access(key.c_str(), F_OK) != 0) {
            if (!LobbyTls::MakeSelfSigned("zrhab-lobbyd", certPem, keyPem, error)) return false;
            if (!WriteSafely(key, keyPem, 0600, error) || !WriteSafely(cert, certPem, 0644, error)) return false;
            std::fprintf(stderr, "zrhab-lobbyd: made a self-signed certificate: %s and %s\n", cert.c_str(), key.c_str());
        }
    }
    // The comma expression stores the message and then yields false. Files just made are read back
    // here too, so both cases take the same path.
    if (!ReadWhole(cert, certPem)) return *error = "cannot read the certificate " + cert, false;
    if (!ReadWhole(key, keyPem)) return *error = "cannot read the key " + key, false;
    const bool ok = server.UseCertificate(certPem, keyPem, error);
    std::fill(keyPem.begin(), keyPem.end(), '\0');
    if (!ok) *error = cert + ", " + key + ": " + *error;
    return ok;
}

int Usage(const std::string& why) {
    std::fprintf(stderr, "zrhab-lobbyd: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// What the reminder pages' service offers beyond listening and serving, where it offers it: the
// longest poll() may wait for its connections' time limits (-1 for no limit), and its log.
template <class T>
int HttpPollLimit(const T& http) {
    // The requires test depends on T, so a service without PollTimeoutMs still compiles and gets
    // the -1 below.
    if constexpr (requires { http.PollTimeoutMs(); }) return http.PollTimeoutMs();
    return -1;
}

template <class T>
void SetHttpLog(T& http) {
    if constexpr (requires { http.SetLog(std::function<void(const std::string&)>()); })
        http.SetLog([](const std::string& line) { std::fprintf(stderr, "zrhab-lobbyd: %s\n", line.c_str()); });
}

bool ParsePort(const char* text, std::uint16_t* port) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    // The whole text must be a number: "80x" stops at the x and is refused, and "70000" is past
    // 65535. The port is written only on success.
    if (errno != 0 || !end || *end != '\0' || v < 0 || v > 65535) return false;
    *port = static_cast<std::uint16_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint16_t port = 0, httpPort = 0;
    bool havePort = false, haveHttp = false;
    std::string accounts, outbox = "lobby-outbox.txt", cert, key;
    lobby::SCoreOptions options;
    options.hashThreads = 2;
    // A pass of its own, so that a request for help is answered before any other argument can be
    // refused.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("zrhab-lobbyd: the lobby server of online play\n%s", kUsage);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The name is checked before its value is taken. The last else below relies on this: only
        // --outbox can reach it, so a new option needs both an entry here and a branch there.
        if (a != "--port" && a != "--http-port" && a != "--accounts" && a != "--outbox" && a != "--cert" && a != "--key" &&
            a != "--max-connections" && a != "--max-per-address")
            return Usage(a.rfind("-", 0) == 0 ? "unknown option " + a : "unexpected argument " + a);
        if (i + 1 >= argc) return Usage("missing value after " + a);
        const char* v = argv[++i];
        if (a == "--port") {
            if (!ParsePort(v, &port)) return Usage("bad --port");
            havePort = true;
        } else if (a == "--http-port") {
            if (!ParsePort(v, &httpPort)) return Usage("bad --http-port");
            haveHttp = true;
        } else if (a == "--accounts") {
            accounts = v;
        } else if (a == "--cert") {
            cert = v;
        } else if (a == "--key") {
            key = v;
        } else if (a == "--max-connections" || a == "--max-per-address") {
            char* end = nullptr;
            const long n = std::strtol(v, &end, 10);
            if (!end || *end != '\0' || n < 1 || n > 1000000) return Usage("bad " + a);
            (a == "--max-connections" ? options.maxConnections : options.maxPerAddress) = static_cast<std::size_t>(n);
        } else {
            outbox = v;
        }
    }
    if (!havePort || !haveHttp) return Usage("--port and --http-port are required");
    // Either both are given or neither. LoadCertificate looks only at cert to choose between the
    // named pair and the kept one.
    if (cert.empty() != key.empty()) return Usage("--cert and --key go together");

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Without this, writing to a connection the client has closed could end the whole process;
    // ignored, the write fails with EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);

    lobby::CLobbyServer server(options);
    server.SetLog([](const std::string& line) { std::fprintf(stderr, "zrhab-lobbyd: %s\n", line.c_str()); });
    std::string error;
    if (!accounts.empty() && !server.Core().Accounts().Load(accounts, &error)) {
        std::fprintf(stderr, "zrhab-lobbyd: %s\n", error.c_str());
        return 1;
    }
    // The folder keeps its slash so that file names can be added directly: "data/accounts.txt"
    // gives "data/". With no slash, or no accounts file, it is empty and the pair lies in the
    // working directory.
    const std::size_t slash = accounts.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : accounts.substr(0, slash + 1);
    // Has to come before Listen, which would otherwise make a pair of its own that is not kept in
    // the folder.
    if (!LoadCertificate(server, cert, key, folder, &error)) {
        std::fprintf(stderr, "zrhab-lobbyd: %s\n", error.c_str());
        return 1;
    }
    if (!server.Listen(port, &error)) {
        std::fprintf(stderr, "zrhab-lobbyd: %s\n", error.c_str());
        return 1;
    }
#ifdef ZRHAB_LOBBY_HTTP
    // The lambda holds a reference to server, which is declared earlier and so outlives http.
    // Account look-ups run inside http.Serve, on this loop's thread.
    lobby::CHttpService http(outbox, [&server](const std::string& who) { return server.Core().Accounts().EmailOf(who); });
    SetHttpLog(http);
    if (!http.Listen(httpPort, &error)) {
        std::fprintf(stderr, "zrhab-lobbyd: %s\n", error.c_str());
        return 1;
    }
    // Takes the real port, since the one asked for may have been 0.
    httpPort = http.Port();
#endif
    std::printf("lobby port %u\nhttp port %u\ncertificate sha256 %s\n", unsigned(server.Port()), unsigned(httpPort),
                server.Fingerprint().c_str());
    // Output to a pipe is buffered until flushed, so a program that started this one and waits for
    // the ports would not see them while the loop runs.
    std::fflush(stdout);

    std::vector<pollfd> fds;
    while (!g_stop) {
        fds.clear();
        server.AppendPollFds(fds);
        // Marks where the lobby's entries end and the HTTP ones begin; the two Serve calls below
        // split the list here, so the append order must stay.
        const std::size_t lobbyFds = fds.size();
#ifdef ZRHAB_LOBBY_HTTP
        http.AppendPollFds(fds);
#endif
        // The shortest limit wins, with -1 meaning none: held 250 and httpWait -1 give 250. The
        // 1000 ms cap also bounds the delay when a signal lands between the g_stop test and
        // poll().
        int wait = 1000;
        const int held = server.PollTimeoutMs();
        if (held >= 0 && held < wait) wait = held;
#ifdef ZRHAB_LOBBY_HTTP
        const int httpWait = HttpPollLimit(http);
        if (httpWait >= 0 && httpWait < wait) wait = httpWait;
#endif
        const int n = poll(fds.data(), fds.size(), wait);
        if (n < 0) {
            // A signal interrupted the wait: the results are not usable, so the round is skipped
            // and g_stop is tested again.
            if (errno == EINTR) continue;
            std::fprintf(stderr, "zrhab-lobbyd: poll: %s\n", std::strerror(errno));
            return 1;
        }
        // A quiet poll still serves: the reminder pages' connections have their time limits.
        server.Serve(std::vector<pollfd>(fds.begin(), fds.begin() + static_cast<long>(lobbyFds)));
#ifdef ZRHAB_LOBBY_HTTP
        http.Serve(std::vector<pollfd>(fds.begin() + static_cast<long>(lobbyFds), fds.end()));
#endif
    }
    std::fprintf(stderr, "zrhab-lobbyd: stopped\n");
    return 0;
}
