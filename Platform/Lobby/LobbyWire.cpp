/*
 * Builds and takes apart lobby frames, and holds the checks on nicks and room keys. A sender
 * chains fields on a CFrameWriter and takes the result from Bytes; a receiver feeds socket data to
 * a CFrameDecoder, takes bodies from Next until it asks for more, and reads each with a
 * CFrameReader in the order the fields were written. Failure sticks in both the decoder and the
 * reader, so a caller can read all the fields and check once at the end.
 */
#include "Platform/Lobby/LobbyWire.h"

#include <arpa/inet.h>

#include <cstring>

namespace LobbyWire {

bool IsValidNick(std::string_view nick) {
    if (nick.size() < 3 || nick.size() > kMaxNick) return false;
    const unsigned char first = static_cast<unsigned char>(nick[0]);
    if (first == '#' || first == '+' || first == ':' || first == '@' || (first >= '1' && first <= '9')) return false;
    for (const char c : nick) {
        // Where char is signed, bytes from 0x80 up would be negative; the cast puts them above
        // 0x7D, where they are refused.
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x22 || b > 0x7D) return false;
    }
    return true;
}

bool IsHostKey(std::string_view key) {
    return key.substr(0, 6) == "b_map_" || key.substr(0, 6) == "b_cfg_" || key == "b_nplayers" || key == "b_mode";
}

CFrameWriter::CFrameWriter(std::uint8_t op) {
    // Holds the place of the length, which is not known until Bytes.
    m_bytes.assign(4, '\0');
    m_bytes.push_back(static_cast<char>(op));
}

CFrameWriter& CFrameWriter::U8(std::uint8_t v) {
    m_bytes.push_back(static_cast<char>(v));
    return *this;
}

CFrameWriter& CFrameWriter::U16(std::uint16_t v) {
    m_bytes.push_back(static_cast<char>(v >> 8));
    m_bytes.push_back(static_cast<char>(v & 0xFF));
    return *this;
}

CFrameWriter& CFrameWriter::U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v >> 16));
    return U16(static_cast<std::uint16_t>(v & 0xFFFF));
}

CFrameWriter& CFrameWriter::Str(std::string_view s) {
    if (s.size() > 0xFFFF) s = s.substr(0, 0xFFFF);
    U16(static_cast<std::uint16_t>(s.size()));
    m_bytes.append(s);
    return *this;
}

CFrameWriter& CFrameWriter::Raw(std::string_view bytes) {
    m_bytes.append(bytes);
    return *this;
}

// The four length bytes do not count themselves: an operation and one U16 make 7 bytes with a
// length of 3. It is worked out anew on each call, so fields may still be added afterwards.
const std::string& CFrameWriter::Bytes() {
    const std::uint32_t n = static_cast<std::uint32_t>(m_bytes.size() - 4);
    m_bytes[0] = static_cast<char>(n >> 24);
    m_bytes[1] = static_cast<char>((n >> 16) & 0xFF);
    m_bytes[2] = static_cast<char>((n >> 8) & 0xFF);
    m_bytes[3] = static_cast<char>(n & 0xFF);
    return m_bytes;
}

CFrameReader::CFrameReader(std::string_view body) : m_body(body) {
    if (body.empty()) {
        m_failed = true;
        // The position normally starts at 1, past the operation; 0 keeps it within an empty body.
        m_pos = 0;
    } else {
        m_op = static_cast<std::uint8_t>(body[0]);
    }
}

std::uint8_t CFrameReader::U8() {
    if (m_failed || m_pos + 1 > m_body.size()) {
        m_failed = true;
        return 0;
    }
    return static_cast<std::uint8_t>(m_body[m_pos++]);
}

std::uint16_t CFrameReader::U16() {
    const std::uint16_t hi = U8();
    const std::uint16_t lo = U8();
    return m_failed ? 0 : static_cast<std::uint16_t>((hi << 8) | lo);
}

std::uint32_t CFrameReader::U32() {
    const std::uint32_t hi = U16();
    const std::uint32_t lo = U16();
    return m_failed ? 0 : (hi << 16) | lo;
}

std::string CFrameReader::Str(std::size_t limit) {
    const std::size_t n = U16();
    // The limit is in bytes, and a longer string fails the whole reader instead of being cut.
    if (m_failed || n > limit || m_pos + n > m_body.size()) {
        m_failed = true;
        return {};
    }
    std::string s(m_body.substr(m_pos, n));
    m_pos += n;
    return s;
}

void CFrameDecoder::Feed(const char* data, std::size_t size) {
    if (m_failed) return;
    // Drop what was handed out before the buffer grows again.
    if (m_start > 0 && m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    } else if (m_start > 4096 && m_start * 2 > m_buffer.size()) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    m_buffer.append(data, size);
}

// Call until kNeedMore, since one Feed may bring several frames; body is written only for kFrame.
// A length of 00 00 01 02 is 258, so 262 bytes must be buffered.
CFrameDecoder::Result CFrameDecoder::Next(std::string& body) {
    if (m_failed) return m_failure;
    if (Buffered() < 4) return Result::kNeedMore;
    const auto* p = reinterpret_cast<const unsigned char*>(m_buffer.data() + m_start);
    const std::uint32_t n = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    if (n == 0 || n > kMaxFrame) {
        // After a bad length the next frame's start cannot be found, so the buffer is dropped and
        // later calls repeat this result.
        m_failed = true;
        m_failure = n == 0 ? Result::kEmpty : Result::kOversized;
        m_buffer.clear();
        m_start = 0;
        return m_failure;
    }
    if (Buffered() < 4 + std::size_t(n)) return Result::kNeedMore;
    body.assign(m_buffer, m_start + 4, n);
    m_start += 4 + n;
    return Result::kFrame;
}

std::string AddressText(std::uint32_t networkOrder) {
    in_addr a{};
    a.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

}  // namespace LobbyWire
