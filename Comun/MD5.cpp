/*
 * Computes an MD5 digest over data that may arrive in pieces. Init sets the starting state, update
 * counts the bits and passes full 64-byte blocks to Transform while the rest waits in m_buffer,
 * and finalize pads the message and writes m_digest. raw_digest then gives the digest as text.
 * Once finalized, the object refuses further data until Init runs again.
 */
#include "Comun/MD5.h"

#include <cstdio>
#include <cstring>

#include "Services/Log.h"

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// One row per round of 16 steps, one column per step modulo 4.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must stay within 1..31, as a shift by 32 is undefined; kShift holds 4 to 23.
inline std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void EncodeLittleEndian(std::uint8_t* out, const std::uint32_t* words, int count) {
    for (int i = 0; i < count; ++i) {
        out[4 * i] = static_cast<std::uint8_t>(words[i]);
        out[4 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
        out[4 * i + 2] = static_cast<std::uint8_t>(words[i] >> 16);
        out[4 * i + 3] = static_cast<std::uint8_t>(words[i] >> 24);
    }
}

}  // namespace

MD5::MD5() { Init(); }

// Leaves the object finalized, so it is ready for raw_digest and takes no more data.
MD5::MD5(std::istream& stream) {
    Init();
    update(stream);
    finalize();
}

void MD5::Init() {
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_count[0] = m_count[1] = 0;
    std::memset(m_buffer, 0, sizeof(m_buffer));
    std::memset(m_digest, 0, sizeof(m_digest));
    m_finalized = false;
}

void MD5::update(const std::uint8_t* bytes, std::uint32_t length) {
    if (m_finalized) {
        DebugTrace("MD5::update:  Can't update a finalized digest! \n");
        return;
    }
    if (length == 0) return;

    // The count is in bits, low word first. 520 bits are 65 bytes, so one byte is waiting in the
    // buffer.
    std::uint32_t index = (m_count[0] >> 3) & 0x3f;
    const std::uint32_t addedBits = length << 3;
    m_count[0] += addedBits;
    // A sum smaller than what was added means the low word wrapped. The three bits lost by length
    // << 3 are added to the high word by length >> 29.
    if (m_count[0] < addedBits) ++m_count[1];
    m_count[1] += length >> 29;

    const std::uint32_t room = 64 - index;
    std::uint32_t done = 0;
    if (length >= room) {
        std::memcpy(m_buffer + index, bytes, room);
        Transform(m_buffer);
        // Runs while a whole block is left. With 10 bytes waiting and 100 arriving, 54 fill the
        // buffer, and the other 46 are kept for later.
        for (done = room; done + 63 < length; done += 64) Transform(bytes + done);
        index = 0;
    }
    std::memcpy(m_buffer + index, bytes + done, length - done);
}

void MD5::update(std::istream& stream) {
    char chunk[1024];
    while (stream.good()) {
        stream.read(chunk, sizeof(chunk));
        // The last read usually comes up short and ends the loop, yet its bytes still count, so
        // they are taken before the stream is tested again.
        const std::streamsize delivered = stream.gcount();
        if (delivered > 0) update(chunk, static_cast<std::uint32_t>(delivered));
    }
}

void MD5::finalize() {
    if (m_finalized) {
        DebugTrace("MD5::finalize:  Already finalized this digest! \n");
        return;
    }
    std::uint8_t bits[8];
    // The length must be saved before the padding, because update counts the padding as well.
    EncodeLittleEndian(bits, m_count, 2);

    static const std::uint8_t kPadding[64] = {0x80};
    const std::uint32_t index = (m_count[0] >> 3) & 0x3f;
    // Pads to 56 bytes modulo 64, leaving 8 for the length. With 3 bytes waiting it adds 53; with
    // 56 waiting it adds 64, the whole of kPadding.
    update(kPadding, index < 56 ? 56 - index : 120 - index);
    update(bits, 8);

    EncodeLittleEndian(m_digest, m_state, 4);
    // Nothing of the message stays behind in the object.
    std::memset(m_buffer, 0, sizeof(m_buffer));
    // Set last, since the two update calls above would be refused otherwise.
    m_finalized = true;
}

std::string MD5::raw_digest() const {
    if (!m_finalized) DebugTrace("MD5::raw_digest:  Can't get digest if you haven't finalized the digest!\n");
    char text[33];
    // Each call writes two digits and a terminator that the next one overwrites; the last lands in
    // text[32].
    for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", m_digest[i]);
    return std::string(text, 32);
}

void MD5::Transform(const std::uint8_t block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Built from single bytes, so neither the host's byte order nor the block's alignment
        // matters.
        x[i] = static_cast<std::uint32_t>(block[4 * i]) | (static_cast<std::uint32_t>(block[4 * i + 1]) << 8) |
               (static_cast<std::uint32_t>(block[4 * i + 2]) << 16) |
               (static_cast<std::uint32_t>(block[4 * i + 3]) << 24);
    }

    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        std::uint32_t f;
        int word;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            word = step;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            // The factors 5, 3 and 7 share no divisor with 16, so each round uses every word once.
            // Step 16 takes word 1, step 17 word 6.
            word = (5 * step + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            word = (3 * step + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            word = (7 * step) % 16;
            break;
        }
        // Must be computed before the four values move along, as it needs the old a.
        const std::uint32_t rotated = RotateLeft(a + f + kSine[step] + x[word], kShift[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    std::memset(x, 0, sizeof(x));
}
