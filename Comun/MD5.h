// MD5: the message digest of RFC 1321 over bytes or an input stream, given as 32 lowercase
// hexadecimal digits. The multiplayer data-file check compares these texts between peers.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

class MD5 {
public:
    MD5();
    // Hashes the stream to its end and finalizes; the stream stays open.
    explicit MD5(std::istream& stream);

    void update(const std::uint8_t* bytes, std::uint32_t length);
    void update(const char* bytes, std::uint32_t length) {
        update(reinterpret_cast<const std::uint8_t*>(bytes), length);
    }
    // Reads 1024-byte chunks until the stream ends or fails, adding what each read delivered.
    void update(std::istream& stream);
    void finalize();
    // The digest as 32 lowercase hexadecimal digits. Before finalize it formats the digest bytes
    // as they are (all zero).
    std::string raw_digest() const;

    bool IsFinalized() const { return m_finalized; }

private:
    void Init();
    void Transform(const std::uint8_t block[64]);

    std::uint32_t m_state[4];
    std::uint32_t m_count[2];  // bits hashed so far, low word first
    std::uint8_t m_buffer[64];
    std::uint8_t m_digest[16];
    bool m_finalized;
};
