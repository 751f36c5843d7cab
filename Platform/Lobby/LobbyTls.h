#pragma once
// TLS for the lobby connection, shared by the game's client and the lobby server: contexts, a
// self-signed certificate for a server that was given none, certificate fingerprints, and one
// TLS stream over a non-blocking socket. The lobby frames travel inside the stream unchanged.

#include <cstddef>
#include <memory>
#include <string>

struct ssl_st;
struct ssl_ctx_st;

namespace LobbyTls {

using ContextPtr = std::shared_ptr<ssl_ctx_st>;

// A client's context: TLS 1.2 and up, the system's certificate store loaded. The certificate is
// not refused during the handshake: the stream's owner decides once it is done (PeerVerified, or
// the fingerprint it trusts).
ContextPtr MakeClientContext(std::string* error);
// A server's context from a PEM certificate (chain) and its PEM private key.
ContextPtr MakeServerContext(const std::string& certPem, const std::string& keyPem, std::string* error);

// A new P-256 key and a self-signed certificate for it, valid ten years, both PEM.
bool MakeSelfSigned(const std::string& commonName, std::string& certPem, std::string& keyPem, std::string* error);

// The SHA-256 of a certificate's DER bytes as upper-case hex pairs joined by ':'; empty when the
// PEM holds no certificate.
std::string FingerprintOfPem(const std::string& certPem);
// A fingerprint as a setting may write it (any case, with or without ':' or spaces) in the form
// above; empty when it is not 32 bytes of hex.
std::string NormalizeFingerprint(const std::string& text);

// One TLS stream over a connected (or connecting) non-blocking socket, which it does not own.
class CTlsStream {
public:
    enum class EIo { kOk, kWant, kClosed, kError };

    CTlsStream() = default;
    ~CTlsStream();
    CTlsStream(const CTlsStream&) = delete;
    CTlsStream& operator=(const CTlsStream&) = delete;

    // host: the name the client checks the certificate against and sends as SNI (a client only).
    bool Start(const ContextPtr& context, int fd, bool server, const std::string& host, std::string* error);
    void Reset();  // frees the session; a close_notify is sent when the handshake was done
    bool Started() const { return m_ssl != nullptr; }

    // Moves the handshake on; kOk once it is done.
    EIo Handshake();
    bool Handshaken() const;
    // One read or write of at most size bytes; done is what moved. kWant: try again when the
    // socket is ready (WantsWrite tells which way); kClosed: the peer ended the stream.
    EIo Read(char* data, std::size_t size, std::size_t& done);
    EIo Write(const char* data, std::size_t size, std::size_t& done);
    bool WantsWrite() const { return m_wantWrite; }
    // Bytes already decrypted and waiting to be read: poll() does not see them.
    bool HasPending() const;

    // After the handshake: the peer certificate's fingerprint, and whether its chain verified
    // against the system's store for the host name given to Start.
    std::string PeerFingerprint() const;
    bool PeerVerified() const;
    const std::string& Error() const { return m_error; }

private:
    EIo Outcome(int rc);

    ssl_st* m_ssl = nullptr;
    ContextPtr m_context;
    bool m_wantWrite = false;
    std::string m_error;
};

}  // namespace LobbyTls
