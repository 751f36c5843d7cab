#include "Platform/Net/StringCompressor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>
#include <vector>

#include "Platform/Net/BitStream.h"

namespace StringCompressor {
namespace {

// The count of code bits is 16 bits wide.
constexpr std::uint32_t kMaxCodedBits = 0xFFFF;

// Relative weights of the byte values in the texts the game sends (player names, chat lines,
// file names): letters by their share in English text, then digits, space and punctuation; every
// other byte keeps the least weight so it still has a code.
std::array<std::uint32_t, 256> Weights() {
    std::array<std::uint32_t, 256> weights{};
    weights.fill(1);
    static constexpr std::uint32_t kLetters[26] = {82, 15, 28, 43, 127, 22, 20, 61, 70, 2, 8, 40, 24,
                                                   67, 75, 19, 1,  60, 63, 91, 28, 10, 24, 2, 20, 1};
    for (int i = 0; i < 26; ++i) {
        weights[static_cast<std::size_t>('a' + i)] = kLetters[i] * 10;
        weights[static_cast<std::size_t>('A' + i)] = kLetters[i] * 2 + 2;
    }
    for (int c = '0'; c <= '9'; ++c) weights[static_cast<std::size_t>(c)] = 60;
    for (const char c : std::string_view(".,:;-_'\"()!?/\\")) weights[static_cast<unsigned char>(c)] = 40;
    for (int c = 0x21; c < 0x7F; ++c) weights[static_cast<std::size_t>(c)] = std::max<std::uint32_t>(weights[static_cast<std::size_t>(c)], 8);
    weights[' '] = 1800;
    weights['\n'] = 20;
    return weights;
}

// The canonical Huffman code of the weights: codes of one length are consecutive, shorter codes
// first, within a length by byte value.
struct Code {
    std::array<std::uint8_t, 256> length{};
    std::array<std::uint32_t, 256> code{};
    std::uint32_t maxLength = 0;
    std::array<std::uint16_t, 33> countOfLength{};
    std::array<std::uint8_t, 256> symbolsInOrder{};

    Code() {
        const auto weights = Weights();
        // Build the tree: nodes 0..255 are the leaves; ties go to the lower node number, so the
        // code is the same on every host.
        struct Node {
            std::uint64_t weight;
            std::uint32_t index;
            bool operator>(const Node& o) const { return weight != o.weight ? weight > o.weight : index > o.index; }
        };
        std::vector<int> parent(511, -1);
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
        for (std::uint32_t s = 0; s < 256; ++s) queue.push({weights[s], s});
        std::uint32_t next = 256;
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.index] = static_cast<int>(next);
            parent[b.index] = static_cast<int>(next);
            queue.push({a.weight + b.weight, next++});
        }
        for (std::uint32_t s = 0; s < 256; ++s) {
            std::uint32_t depth = 0;
            for (int n = parent[s]; n != -1; n = parent[static_cast<std::size_t>(n)]) ++depth;
            length[s] = static_cast<std::uint8_t>(depth);
            maxLength = std::max(maxLength, depth);
            ++countOfLength[depth];
        }
        std::uint32_t position = 0;
        std::uint32_t first = 0;
        for (std::uint32_t len = 1; len <= maxLength; ++len) {
            for (std::uint32_t s = 0; s < 256; ++s) {
                if (length[s] != len) continue;
                code[s] = first++;
                symbolsInOrder[position++] = static_cast<std::uint8_t>(s);
            }
            first <<= 1;
        }
    }
};

const Code& TheCode() {
    static const Code code;
    return code;
}

}  // namespace

std::uint32_t CodeLength(std::uint8_t symbol) { return TheCode().length[symbol]; }

bool EncodeString(std::string_view text, std::uint32_t limit, BitStream& out) {
    const Code& table = TheCode();
    std::size_t count = std::min<std::size_t>(text.size(), limit > 0 ? limit - 1 : 0);
    // Cut where the next code would pass the 16-bit count of bits.
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t length = table.length[static_cast<unsigned char>(text[i])];
        if (bits + length > kMaxCodedBits) {
            count = i;
            break;
        }
        bits += length;
    }
    const unsigned char countBytes[2] = {static_cast<unsigned char>(bits & 0xFF), static_cast<unsigned char>(bits >> 8)};
    if (!out.WriteCompressedBlock(countBytes, 2)) return false;
    // Codes are gathered into one sequence of up to 57 bits per write.
    std::uint64_t gathered = 0;
    std::uint32_t gatheredBits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto symbol = static_cast<unsigned char>(text[i]);
        const std::uint32_t length = table.length[symbol];
        if (gatheredBits + length > 57) {
            if (!out.WriteSequence(gathered, gatheredBits)) return false;
            gathered = 0;
            gatheredBits = 0;
        }
        gathered = (gathered << length) | table.code[symbol];
        gatheredBits += length;
    }
    return out.WriteSequence(gathered, gatheredBits);
}

bool DecodeString(std::string& text, std::uint32_t limit, BitStream& in) {
    const Code& table = TheCode();
    text.clear();
    const std::uint32_t start = in.GetReadOffset();
    auto fail = [&]() {
        text.clear();
        // Back to the start, with the failure flag set by a read that cannot succeed.
        in.SetReadOffset(start);
        in.IgnoreBits(in.GetNumberOfUnreadBits() + 1);
        return false;
    };
    unsigned char countBytes[2] = {0, 0};
    if (!in.ReadCompressedBlock(countBytes, 2)) return fail();
    std::uint32_t remaining = countBytes[0] | (static_cast<std::uint32_t>(countBytes[1]) << 8);
    if (remaining > in.GetNumberOfUnreadBits()) return fail();
    const std::uint32_t maxLength = table.maxLength;
    while (remaining > 0) {
        const std::uint32_t available = std::min(maxLength, remaining);
        std::uint64_t peeked = 0;
        in.PeekSequence(peeked, available);
        peeked <<= maxLength - available;
        // Canonical decoding: walk the lengths until the prefix falls among that length's codes.
        std::uint32_t first = 0, index = 0, length = 0;
        bool found = false;
        for (length = 1; length <= maxLength; ++length) {
            const auto code = static_cast<std::uint32_t>(peeked >> (maxLength - length));
            const std::uint32_t count = table.countOfLength[length];
            if (code - first < count) {
                index += code - first;
                found = true;
                break;
            }
            index += count;
            first = (first + count) << 1;
        }
        if (!found || length > available) return fail();
        if (text.size() < limit) text.push_back(static_cast<char>(table.symbolsInOrder[index]));
        in.IgnoreBits(length);
        remaining -= length;
    }
    return true;
}

}  // namespace StringCompressor
