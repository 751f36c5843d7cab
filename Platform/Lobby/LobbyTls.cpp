/*
 * Wraps OpenSSL so that a non-blocking socket can carry an encrypted stream whose calls report
 * progress instead of waiting. A context from one of the two factories goes to Start, which sets
 * up the session without sending anything; Handshake is then called until it gives kOk, and Read
 * and Write move the data. Their unfinished or failed calls end in Outcome, which turns OpenSSL's
 * answer into an EIo. OpenSSL keeps its error queue per thread, so Handshake, Read and Write empty
 * it first, or an old entry would colour the new result.
 */
#include "Platform/Lobby/LobbyTls.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <signal.h>

#include <cctype>
#include <cerrno>
#include <csignal>

namespace LobbyTls {

namespace {

// Takes the oldest queued error, usually the nearest to the cause, and drops the rest so that they
// cannot leak into a later call. With an empty queue the text is what alone.
std::string LastError(const std::string& what) {
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e == 0) return what;
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    return what + ": " + text;
}

// Returns false so that a caller can report and fail in one statement; those that return a pointer
// add ", nullptr" after it.
bool Say(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

ContextPtr Wrap(SSL_CTX* ctx) { return ContextPtr(ctx, SSL_CTX_free); }

void CommonOptions(SSL_CTX* ctx) {
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION);
    // Writes resume from a buffer that lost its sent head, so the bytes move in the buffer.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_RELEASE_BUFFERS);
}

std::string Hex(const unsigned char* bytes, unsigned n) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        if (i) out += ':';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    return out;
}

std::string FingerprintOf(X509* cert) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    if (!cert || X509_digest(cert, EVP_sha256(), md, &n) != 1) return {};
    return Hex(md, n);
}

// OpenSSL writes to its socket with write(), which raises SIGPIPE when the peer has gone: a
// program that kept the default action would end. One that set its own is left alone.
void IgnoreBrokenPipes() {
    static const bool done = [] {
        struct sigaction now {};
        // With SA_SIGINFO set the handler is held in sa_sigaction, so sa_handler tells nothing and
        // the signal is left as it is.
        if (sigaction(SIGPIPE, nullptr, &now) == 0 && now.sa_handler == SIG_DFL && !(now.sa_flags & SA_SIGINFO))
            std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

// inet_pton takes bare literals only: "::1" is an address, while "[::1]" counts as a host name.
bool IsAddress(const std::string& host) {
    in_addr a{};
    in6_addr b{};
    return inet_pton(AF_INET, host.c_str(), &a) == 1 || inet_pton(AF_INET6, host.c_str(), &b) == 1;
}

}  // namespace

ContextPtr MakeClientContext(std::string* error) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) return Say(error, LastError("no TLS context")), nullptr;
    CommonOptions(ctx);
    // On a client this mode still checks the chain and records the result, which PeerVerified
    // reads later; it only keeps a bad result from ending the handshake.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
    // A system without a store still connects, by fingerprint.
    if (SSL_CTX_set_default_verify_paths(ctx) != 1) ERR_clear_error();
    return Wrap(ctx);
}

ContextPtr MakeServerContext(const std::string& certPem, const std::string& keyPem, std::string* error) {
    ContextPtr ctx = Wrap(SSL_CTX_new(TLS_server_method()));
    if (!ctx) return Say(error, LastError("no TLS context")), nullptr;
    CommonOptions(ctx.get());
    // No session resumption: the tickets would only cost a write after every handshake.
    SSL_CTX_set_num_tickets(ctx.get(), 0);
    SSL_CTX_set_session_cache_mode(ctx.get(), SSL_SESS_CACHE_OFF);
    std::unique_ptr<BIO, decltype(&BIO_free)> certs(BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size())), BIO_free);
    // The first certificate in the PEM must be the server's own. The BIO keeps its position, so
    // the loop below goes on with the ones after it.
    X509* leaf = certs ? PEM_read_bio_X509(certs.get(), nullptr, nullptr, nullptr) : nullptr;
    if (!leaf) return Say(error, LastError("no certificate in the certificate file")), nullptr;
    const int used = SSL_CTX_use_certificate(ctx.get(), leaf);
    // The context took its own reference, so this one is released whether or not the call
    // succeeded.
    X509_free(leaf);
    if (used != 1) return Say(error, LastError("the certificate cannot be used")), nullptr;
    // A certificate added to the chain belongs to the context from then on; only a refused one is
    // freed here.
    while (X509* extra = PEM_read_bio_X509(certs.get(), nullptr, nullptr, nullptr))
        if (SSL_CTX_add_extra_chain_cert(ctx.get(), extra) != 1) X509_free(extra);
    ERR_clear_error();  // the end of the chain reads as an error
    std::unique_ptr<BIO, decltype(&BIO_free)> keys(BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size())), BIO_free);
    EVP_PKEY* key = keys ? PEM_read_bio_PrivateKey(keys.get(), nullptr, nullptr, nullptr) : nullptr;
    if (!key) return Say(error, LastError("no private key in the key file")), nullptr;
    const int keyUsed = SSL_CTX_use_PrivateKey(ctx.get(), key);
    EVP_PKEY_free(key);
    if (keyUsed != 1 || SSL_CTX_check_private_key(ctx.get()) != 1)
        return Say(error, LastError("the private key does not match the certificate")), nullptr;
    return ctx;
}

bool MakeSelfSigned(const std::string& commonName, std::string& certPem, std::string& keyPem, std::string* error) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    if (!key) return Say(error, LastError("no key made"));
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    unsigned char serial[16];
    if (!cert || RAND_bytes(serial, sizeof serial) != 1) return Say(error, LastError("no certificate made"));
    // ASN.1 integers are signed: a first byte of 0xFF becomes 0x7F, which leaves 127 random bits.
    serial[0] &= 0x7F;  // a positive serial
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // The field counts from zero, so 2 means X.509 version 3.
    X509_set_version(cert.get(), 2);
    // Starting an hour back lets a peer whose clock runs somewhat slow accept a new certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // Issuer and subject are the same name, as self-signing needs. The signature covers all the
    // fields, so they must be set before X509_sign.
    X509_set_issuer_name(cert.get(), name);
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) return Say(error, LastError("the certificate was not signed"));
    std::unique_ptr<BIO, decltype(&BIO_free)> c(BIO_new(BIO_s_mem()), BIO_free), k(BIO_new(BIO_s_mem()), BIO_free);
    if (!c || !k || PEM_write_bio_X509(c.get(), cert.get()) != 1 ||
        PEM_write_bio_PrivateKey(k.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return Say(error, LastError("the pair was not written"));
    // The memory belongs to the BIOs, so the text is copied out before they go. The outputs are
    // first touched here, so a failure leaves both strings as they were.
    char* p = nullptr;
    long n = BIO_get_mem_data(c.get(), &p);
    certPem.assign(p, static_cast<std::size_t>(n));
    n = BIO_get_mem_data(k.get(), &p);
    keyPem.assign(p, static_cast<std::size_t>(n));
    return true;
}

// Reads just the first certificate, so a chain file gives the fingerprint of its leaf, the one a
// client sees in PeerFingerprint.
std::string FingerprintOfPem(const std::string& certPem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> b(BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size())), BIO_free);
    X509* cert = b ? PEM_read_bio_X509(b.get(), nullptr, nullptr, nullptr) : nullptr;
    ERR_clear_error();
    const std::string f = FingerprintOf(cert);
    X509_free(cert);
    return f;
}

// Gives the same form as Hex, so the two can be compared as plain strings: "ab cd" at the start
// becomes "AB:CD", and 64 digits end as 95 characters.
std::string NormalizeFingerprint(const std::string& text) {
    std::string digits;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == ':' || c == ' ' || c == '\t') continue;
        if (!std::isxdigit(c)) return {};
        digits += static_cast<char>(std::toupper(c));
    }
    if (digits.size() != 64) return {};
    std::string out;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        if (i) out += ':';
        out += digits.substr(i, 2);
    }
    return out;
}

CTlsStream::~CTlsStream() { Reset(); }

// May be called again on a used stream, since Reset drops the former session first. The descriptor
// stays the caller's to close, and must stay open until Reset.
bool CTlsStream::Start(const ContextPtr& context, int fd, bool server, const std::string& host, std::string* error) {
    Reset();
    m_error.clear();
    if (!context) return Say(error, "no TLS context");
    IgnoreBrokenPipes();
    m_ssl = SSL_new(context.get());
    if (!m_ssl || SSL_set_fd(m_ssl, fd) != 1) {
        Reset();
        return Say(error, LastError("no TLS session"));
    }
    m_context = context;
    if (server) {
        SSL_set_accept_state(m_ssl);
        return true;
    }
    SSL_set_connect_state(m_ssl);
    if (!host.empty()) {
        X509_VERIFY_PARAM* param = SSL_get0_param(m_ssl);
        // SNI carries host names only, and an address is matched against the certificate's IP
        // entries, so an address takes its own path. With an empty host no name is checked and
        // PeerVerified speaks for the chain alone.
        if (IsAddress(host)) {
            X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
        } else {
            SSL_set_tlsext_host_name(m_ssl, host.c_str());
            SSL_set1_host(m_ssl, host.c_str());
        }
    }
    return true;
}

void CTlsStream::Reset() {
    if (m_ssl) {
        // SSL_shutdown is an error while a handshake is under way. It is called once, without
        // waiting for the peer's answer. m_error is kept, so Error() still works after Reset.
        if (SSL_is_init_finished(m_ssl)) SSL_shutdown(m_ssl);
        SSL_free(m_ssl);
        ERR_clear_error();
    }
    m_ssl = nullptr;
    m_context.reset();
    m_wantWrite = false;
}

// Must directly follow the failed call on the same thread, as SSL_get_error also looks at the
// error queue. A read may want to write and a write may want to read, so the direction comes from
// here and not from the method called.
CTlsStream::EIo CTlsStream::Outcome(int rc) {
    const int e = SSL_get_error(m_ssl, rc);
    m_wantWrite = e == SSL_ERROR_WANT_WRITE;
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return EIo::kWant;
    if (e == SSL_ERROR_ZERO_RETURN) return EIo::kClosed;
    // An empty queue leaves errno as the only cause: a passing condition is a retry, anything else
    // ends the stream. This kClosed sets m_error; one from the peer's close_notify does not.
    if (e == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return EIo::kWant;
        m_error = "the connection ended";
        ERR_clear_error();
        return EIo::kClosed;
    }
    m_error = LastError("TLS failed");
    return EIo::kError;
}

CTlsStream::EIo CTlsStream::Handshake() {
    if (!m_ssl) return EIo::kError;
    if (SSL_is_init_finished(m_ssl)) return EIo::kOk;
    ERR_clear_error();
    const int rc = SSL_do_handshake(m_ssl);
    if (rc == 1) {
        m_wantWrite = false;
        return EIo::kOk;
    }
    return Outcome(rc);
}

bool CTlsStream::Handshaken() const { return m_ssl && SSL_is_init_finished(m_ssl); }

CTlsStream::EIo CTlsStream::Read(char* data, std::size_t size, std::size_t& done) {
    done = 0;
    if (!m_ssl) return EIo::kError;
    ERR_clear_error();
    const int rc = SSL_read_ex(m_ssl, data, size, &done);
    if (rc == 1) {
        m_wantWrite = false;
        return EIo::kOk;
    }
    done = 0;
    return Outcome(rc);
}

// May take only part of the data: of 50000 bytes done may be 16384, and the caller sends the rest
// next. After kWant the retry must begin with the same bytes and be no shorter, though they may
// have moved in memory.
CTlsStream::EIo CTlsStream::Write(const char* data, std::size_t size, std::size_t& done) {
    done = 0;
    if (!m_ssl) return EIo::kError;
    if (size == 0) return EIo::kOk;
    ERR_clear_error();
    const int rc = SSL_write_ex(m_ssl, data, size, &done);
    if (rc == 1) {
        m_wantWrite = false;
        return EIo::kOk;
    }
    done = 0;
    return Outcome(rc);
}

// If a 16 KB record is read with a 4 KB buffer, 12 KB stay inside the session while the socket
// looks idle, so ask here before waiting in poll().
bool CTlsStream::HasPending() const { return m_ssl && SSL_pending(m_ssl) > 0; }

std::string CTlsStream::PeerFingerprint() const {
    return m_ssl ? FingerprintOf(SSL_get0_peer_certificate(m_ssl)) : std::string();
}

bool CTlsStream::PeerVerified() const {
    // The verify result is also X509_V_OK when the peer sent no certificate, so its presence is
    // tested too.
    return m_ssl && SSL_get0_peer_certificate(m_ssl) && SSL_get_verify_result(m_ssl) == X509_V_OK;
}

}  // namespace LobbyTls
