/*
 * Tests the MD5 class against known digests and against itself. Bytes enter through update, from
 * memory or from a stream, finalize closes the sum, and raw_digest then gives 32 lowercase hex
 * digits. DigestOf runs that sequence in one go and is the reference for input that arrives in
 * pieces or breaks off, while Pattern supplies data of any length. The last tests cover the order
 * of calls: reading before finalize, and updating after it.
 */
#include "Comun/MD5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

namespace {

std::string DigestOf(const std::string& bytes) {
    MD5 md5;
    md5.update(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    md5.finalize();
    return md5.raw_digest();
}

// Bytes (7i + 3) mod 256: not a repeated character, so block boundaries matter.
std::string Pattern(std::size_t length) {
    std::string bytes(length, '\0');
    // As 7 is odd, all 256 byte values occur before the sequence repeats, including zero and those
    // that are negative as a signed char.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 255);
    return bytes;
}

TEST(MD5Test, RfcSuite) {
    struct Case {
        const char* message;
        const char* digest;
    };
    // The 62-character message leaves no room for the length field in its block, and the
    // 80-character one fills a block and runs 16 bytes into the next.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(DigestOf(c.message), c.digest) << '"' << c.message << '"';
}

TEST(MD5Test, LengthsAroundThePaddingBoundaries) {
    struct Case {
        std::size_t length;
        const char* digest;
    };
    // MD5 works on blocks of 64 bytes and appends one marker byte and an 8-byte length. 55 + 1 + 8
    // = 64 still fits into one block, 56 needs a second; 119 and 120 repeat this one block later.
    const Case cases[] = {
        {55, "52c0e574e1198de5fe3f8f11440dcb1b"},  {56, "46c9907fc908ee68b1e7b8e71286a518"},
        {57, "1c805dd236c35cab25fcb1bc73802c51"},  {63, "a62f6d59e837867693f042f5b8f5a236"},
        {64, "7160b8fb5e9e4023d549c3971fbaeead"},  {65, "70bd662e7aefbda85a0f7244167b7897"},
        {119, "e84905d4214f4d1ca56c2cdcc152b143"}, {120, "e3eb5a6c8669ea01a8c185b8abc8a5dc"},
        {128, "10b2da1a82f16d99a81a7203fe9f02cb"}, {1000, "10046f077f2082ac19676b8079f1cb1a"},
    };
    for (const Case& c : cases) EXPECT_EQ(DigestOf(Pattern(c.length)), c.digest) << c.length;
}

TEST(MD5Test, PiecewiseUpdatesEqualOneUpdate) {
    const std::string bytes = Pattern(1000);
    const std::string whole = DigestOf(bytes);
    // Sizes just below, at and above one block make update join leftovers with new bytes, take a
    // block directly, or do both in one call.
    for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 127u, 500u}) {
        MD5 md5;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            // The last piece is usually shorter: pieces of 3 leave 1 byte of 1000. Without the
            // limit, update would read past the string.
            const std::size_t n = std::min(piece, bytes.size() - at);
            md5.update(bytes.data() + at, static_cast<std::uint32_t>(n));
        }
        md5.finalize();
        EXPECT_EQ(md5.raw_digest(), whole) << piece;
    }
}

TEST(MD5Test, MillionCharacters) {
    MD5 md5;
    const std::string block(1000, 'a');
    // 1000 is 15 blocks and 40 bytes, so the fill level of the internal buffer differs from one
    // call to the next.
    for (int i = 0; i < 1000; ++i) md5.update(block.data(), 1000);
    md5.finalize();
    EXPECT_EQ(md5.raw_digest(), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(MD5Test, StreamsAreHashedToTheirEnd) {
    // 2500 bytes: two full 1024-byte reads and a short last one of 452.
    std::istringstream stream(Pattern(2500));
    MD5 fromStream(stream);
    // The stream constructor finalizes by itself, whereas update with a stream leaves the sum open
    // and still needs finalize.
    EXPECT_TRUE(fromStream.IsFinalized());
    EXPECT_EQ(fromStream.raw_digest(), "1974f999ecd3884a25480a1b54c24120");

    std::istringstream empty("");
    EXPECT_EQ(MD5(empty).raw_digest(), "d41d8cd98f00b204e9800998ecf8427e");

    // update(stream) adds to what came before
    std::istringstream tail("c");
    MD5 md5;
    md5.update("ab", 2);
    md5.update(tail);
    md5.finalize();
    EXPECT_EQ(md5.raw_digest(), "900150983cd24fb0d6963f7d28e17f72");
}

// Delivers `good` bytes, then fails every read by throwing, as a stream over a failing device may.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string good) : m_good(std::move(good)) {
        // The read pointers must refer to m_good, which owns the bytes as long as the buffer
        // lives; the parameter has already been moved from.
        setg(m_good.data(), m_good.data(), m_good.data() + m_good.size());
    }

protected:
    // Called once the good bytes are used up. The istream catches the exception and sets badbit,
    // since its exception mask is empty by default.
    int_type underflow() override { throw std::ios_base::failure("disk gone"); }

private:
    std::string m_good;
};

TEST(MD5Test, AReadErrorEndsHashingLikeTheEnd) {
    // Two whole chunks arrive; the third read fails before delivering anything.
    const std::string delivered = Pattern(2048);
    FailingBuffer buffer(delivered);
    std::istream stream(&buffer);
    MD5 md5(stream);
    EXPECT_TRUE(stream.bad());
    // The digest covers just the bytes that arrived and looks like any other. Only the state of
    // the stream tells a broken read from a normal end.
    EXPECT_EQ(md5.raw_digest(), DigestOf(delivered));
}

TEST(MD5Test, FinalizedDigestIsFrozen) {
    MD5 md5;
    md5.update("abc", 3);
    md5.finalize();
    const std::string digest = md5.raw_digest();
    // A repeated finalize must not pad again, and a later update must not touch the state; both
    // leave the digest as it was.
    md5.finalize();
    md5.update("more", 4);
    EXPECT_EQ(md5.raw_digest(), digest);
    EXPECT_EQ(digest, "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MD5Test, DigestTextBeforeFinalizeIsAllZero) {
    MD5 md5;
    md5.update("abc", 3);
    // The zeros are a placeholder with the length of a real digest, so callers should ask
    // IsFinalized and not judge by the text.
    EXPECT_EQ(md5.raw_digest(), std::string(32, '0'));
    EXPECT_FALSE(md5.IsFinalized());
}

}  // namespace
