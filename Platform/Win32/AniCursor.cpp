/*
 * Converts animated cursors between RIFF "ACON" bytes and an AniCursor of 32-bit ARGB frames, and
 * picks the frame to show at a given time. ParseAniCursor walks the chunks once, decoding each
 * icon image as it meets it, but sets the rate and sequence tables aside until the end, because
 * chunks may come in any order and the tables are checked against the header's counts. After a
 * successful parse, sequence and rates have one entry per step, which FrameAt relies on.
 * WriteAniCursor produces the same layout with 32-bit images and leaves out tables the parser can
 * rebuild.
 */
#include "Platform/Win32/AniCursor.h"

#include <algorithm>
#include <cstring>

namespace Platform {
namespace {

constexpr std::uint32_t kAfIcon = 1;      // frames are .ico/.cur files, not raw bitmaps
constexpr std::uint32_t kAfSequence = 2;  // the "seq " table orders the frames
constexpr std::uint32_t kAnihSize = 36;
constexpr std::uint32_t kMaxPaletteColours = 256;

// Builds the value from single bytes, so neither alignment nor the host's byte order matters: 34
// 12 reads as 0x1234.
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to unsigned first, so a top byte of 0x80 or more is not shifted into the
// sign bit of an int.
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// Needs four readable bytes at p. All four count, so the trailing space in "seq " is part of the
// name.
bool IsId(const std::uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Always returns false, so a caller can report and leave in one statement. A null error drops the
// text.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// One .ico/.cur file: its first image, a BITMAPINFO with 1, 4, 8, 24 or 32 bits per pixel and the
// AND mask after it.
bool DecodeIconImage(const std::uint8_t* data, std::size_t size, AniFrame* out, std::string* error) {
    // The 6-byte directory header and one 16-byte entry are read without further checks.
    if (size < 6 + 16) return Fail(error, "a frame is shorter than its icon header");
    const std::uint16_t type = Le16(data + 2);
    const std::uint16_t count = Le16(data + 4);
    if (Le16(data) != 0 || (type != 1 && type != 2)) return Fail(error, "a frame is not an icon or cursor image");
    if (count == 0) return Fail(error, "a frame holds no image");
    const std::uint8_t* entry = data + 6;
    const std::uint32_t bytes = Le32(entry + 8);
    const std::uint32_t offset = Le32(entry + 12);
    // The offset is tested first so that the subtraction cannot wrap. Adding the two 32-bit values
    // instead could overflow and let a bad range through.
    if (offset > size || bytes > size - offset) return Fail(error, "a frame's image runs past the frame");
    const std::uint8_t* image = data + offset;
    if (bytes >= 8 && image[0] == 0x89 && IsId(image + 1, "PNG\r")) return Fail(error, "PNG frames are not read");
    if (bytes < 40) return Fail(error, "a frame's bitmap header is short");
    const std::uint32_t headerSize = Le32(image);
    const std::int32_t width = static_cast<std::int32_t>(Le32(image + 4));
    // The stored height counts the colour rows and the mask rows together, so a 32-pixel image
    // says 64. That is why an odd value is refused.
    const std::int32_t doubleHeight = static_cast<std::int32_t>(Le32(image + 8));
    const std::uint16_t planes = Le16(image + 12);
    const std::uint16_t bits = Le16(image + 14);
    const std::uint32_t compression = Le32(image + 16);
    const std::uint32_t coloursUsed = Le32(image + 32);
    if (headerSize < 40 || headerSize > bytes) return Fail(error, "a frame's bitmap header size is wrong");
    if (width <= 0 || width > kAniMaxImageSide || doubleHeight <= 0 || doubleHeight % 2 != 0 ||
        doubleHeight / 2 > kAniMaxImageSide)
        return Fail(error, "a frame's image size is absurd");
    if (planes != 1 || compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return Fail(error, "a frame's pixel format is not read");
    const int height = doubleHeight / 2;
    std::size_t colours = 0;
    if (bits <= 8) {
        // A count of 0 means the full palette for the depth, such as 16 colours at 4 bits. At 24
        // and 32 bits colours stays 0 and no palette is skipped.
        colours = coloursUsed ? coloursUsed : (1u << bits);
        if (colours > (1u << bits) || colours > kMaxPaletteColours) return Fail(error, "a frame's palette is too large");
    }
    // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, so (240 + 31) / 32
    // * 4 = 32 bytes.
    const std::size_t xorStride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::size_t andStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    // Header, palette, colour rows and mask rows together. For 32 x 32 at 32 bits this is 40 + 0 +
    // (128 + 4) * 32 = 4264. The pixel loops below do no bounds checks of their own and depend on
    // this one.
    const std::size_t need = headerSize + colours * 4 + (xorStride + andStride) * static_cast<std::size_t>(height);
    if (need > bytes) return Fail(error, "a frame's pixels run past its image");
    const std::uint8_t* palette = image + headerSize;
    const std::uint8_t* xorBits = palette + colours * 4;
    const std::uint8_t* andBits = xorBits + xorStride * static_cast<std::size_t>(height);

    out->width = width;
    out->height = height;
    if (type == 2) {
        // In a cursor the entry's fields at 4 and 6 hold the hot spot, here kept inside the image.
        // An icon has none, so its centre is used.
        out->hotX = std::min<int>(Le16(entry + 4), width - 1);
        out->hotY = std::min<int>(Le16(entry + 6), height - 1);
    } else {
        out->hotX = width / 2;
        out->hotY = height / 2;
    }
    out->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom first, so output row 0 comes from the last stored row. The mask
        // follows the same order.
        const std::uint8_t* row = xorBits + xorStride * static_cast<std::size_t>(height - 1 - y);
        const std::uint8_t* mask = andBits + andStride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t argb = 0;
            if (bits == 32) {
                const std::uint8_t* p = row + x * 4;
                argb = static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
                       static_cast<std::uint32_t>(p[1]) << 8 | p[0];
                anyAlpha |= p[3] != 0;
            } else if (bits == 24) {
                const std::uint8_t* p = row + x * 3;
                argb = static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, pixel 2 starts at bit 8
                // and is the high half of byte 1 (shift 4); pixel 3 is the low half (shift 0).
                const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
                const std::size_t index = (row[bit / 8] >> shift) & ((1u << bits) - 1);
                // The palette may be shorter than the depth allows, so an index that fits the bits
                // can still point past it.
                if (index >= colours) return Fail(error, "a frame's pixel names a missing palette colour");
                const std::uint8_t* c = palette + index * 4;
                argb = static_cast<std::uint32_t>(c[2]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[0];
            }
            // A set mask bit means transparent, highest bit first: pixel 10 is byte 1, shift 5.
            const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
            // The lower depths have no alpha of their own and take it from the mask; 32-bit pixels
            // keep theirs for now.
            if (bits != 32) argb |= transparent ? 0u : 0xFF000000u;
            out->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = argb;
        }
    }
    // A 32-bit image with no alpha at all is an old one: its mask says what shows.
    if (bits == 32 && !anyAlpha) {
        // This needs a second pass, since only after the last pixel is it known that none had
        // alpha.
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* mask = andBits + andStride * static_cast<std::size_t>(height - 1 - y);
            for (int x = 0; x < width; ++x)
                if (!((mask[x / 8] >> (7 - x % 8)) & 1))
                    out->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] |= 0xFF000000u;
        }
    }
    return true;
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutId(std::vector<std::uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id[i]));
}
// The size field leaves out the padding byte: a 5-byte body is announced as 5 and followed by one
// zero. ParseAniCursor skips the same byte through its size & 1 term.
void PutChunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& body) {
    PutId(out, id);
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
}

}  // namespace

std::uint64_t AniCursor::CycleJiffies() const {
    std::uint64_t total = 0;
    for (std::uint32_t rate : rates) total += rate;
    return total;
}

std::uint32_t AniCursor::FrameAt(std::uint64_t elapsedMs) const {
    if (sequence.empty()) return 0;
    const std::uint64_t cycle = CycleJiffies();
    // A zero cycle would make the modulo below divide by zero, and a rate table of another length
    // would be indexed wrongly. In both cases the first step is shown.
    if (cycle == 0 || rates.size() != sequence.size()) return sequence[0];
    // Multiplying before dividing keeps fractions of a second, and the modulo repeats the
    // animation endlessly.
    std::uint64_t t = elapsedMs * kAniJiffiesPerSecond / 1000 % cycle;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        // Each step uses up its own rate: with rates 10 and 5, t = 12 passes the first step,
        // leaves 2 and lands in the second.
        if (t < rates[i]) return sequence[i];
        t -= rates[i];
    }
    // Not reached while t is below the cycle total; it gives the function a result on every path.
    return sequence.back();
}

// The output is reset first, so old content never survives a call. After a failure it may hold the
// frames decoded so far and should not be used.
bool ParseAniCursor(const std::uint8_t* data, std::size_t size, AniCursor* out, std::string* error) {
    *out = AniCursor{};
    if (!data || size < 12) return Fail(error, "the file is too short for a RIFF form");
    if (size > kAniMaxFileSize) return Fail(error, "the file is absurdly large");
    if (!IsId(data, "RIFF") || !IsId(data + 8, "ACON")) return Fail(error, "the file is not a RIFF \"ACON\" form");
    const std::uint32_t riffSize = Le32(data + 4);
    // The RIFF size counts from byte 8 and includes the form name, hence the minimum of 4. Bytes
    // after that range are ignored.
    if (riffSize < 4 || riffSize > size - 8) return Fail(error, "the RIFF size runs past the file");
    const std::size_t end = 8 + static_cast<std::size_t>(riffSize);

    bool haveHeader = false;
    std::uint32_t frameCount = 0, stepCount = 0, flags = 0;
    std::vector<std::uint32_t> rateTable, seqTable;
    bool haveRates = false, haveSeq = false;
    std::size_t pos = 12;
    // A tail too short for a chunk header is ignored. The padding of an odd last chunk can put pos
    // one past end, which this form of the test also handles.
    while (pos + 8 <= end) {
        const std::uint8_t* id = data + pos;
        const std::uint32_t chunkSize = Le32(data + pos + 4);
        if (chunkSize > end - pos - 8) return Fail(error, "a chunk runs past its parent");
        const std::uint8_t* body = data + pos + 8;
        if (IsId(id, "anih")) {
            if (chunkSize < kAnihSize) return Fail(error, "the \"anih\" header is short");
            if (haveHeader) return Fail(error, "the file has two \"anih\" headers");
            haveHeader = true;
            frameCount = Le32(body + 4);
            stepCount = Le32(body + 8);
            // Raised to at least 1, so steps timed by it always last and the cycle cannot be zero.
            out->defaultRate = std::max<std::uint32_t>(1, Le32(body + 28));
            flags = Le32(body + 32);
            if (frameCount == 0) return Fail(error, "the file has no frames");
            if (frameCount > kAniMaxFrames) return Fail(error, "the frame count is absurd");
            // A step count of 0 is read as one step per frame.
            if (stepCount == 0) stepCount = frameCount;
            if (stepCount > kAniMaxSteps) return Fail(error, "the step count is absurd");
            if (!(flags & kAfIcon)) return Fail(error, "raw bitmap frames are not read");
        } else if (IsId(id, "rate") || IsId(id, "seq ")) {
            if (chunkSize / 4 > kAniMaxSteps) return Fail(error, "a rate or sequence table is absurdly long");
            // Both tables are plain lists of 32-bit values and share this code. A repeated chunk
            // replaces the earlier one, and one to three spare bytes at the end are ignored.
            std::vector<std::uint32_t>& table = IsId(id, "rate") ? rateTable : seqTable;
            (IsId(id, "rate") ? haveRates : haveSeq) = true;
            table.clear();
            for (std::uint32_t i = 0; i + 4 <= chunkSize; i += 4) table.push_back(Le32(body + i));
        } else if (IsId(id, "LIST")) {
            if (chunkSize < 4) return Fail(error, "a LIST chunk is short");
            if (IsId(body, "fram")) {
                // Skips the 8-byte chunk header and the 4-byte list name.
                std::size_t sub = pos + 12;
                const std::size_t listEnd = pos + 8 + chunkSize;
                while (sub + 8 <= listEnd) {
                    const std::uint32_t subSize = Le32(data + sub + 4);
                    if (subSize > listEnd - sub - 8) return Fail(error, "a chunk runs past its parent");
                    if (IsId(data + sub, "icon")) {
                        // Checked against the fixed limit, because the header with the announced
                        // count may come after this list.
                        if (out->frames.size() >= kAniMaxFrames) return Fail(error, "the frame count is absurd");
                        AniFrame frame;
                        std::string why;
                        if (!DecodeIconImage(data + sub + 8, subSize, &frame, &why))
                            return Fail(error, "frame " + std::to_string(out->frames.size()) + ": " + why);
                        // Added only after decoding succeeded, so in the message above the size is
                        // the zero-based number of the failing frame.
                        out->frames.push_back(std::move(frame));
                    }
                    sub += 8 + static_cast<std::size_t>(subSize) + (subSize & 1);
                }
            }
        }
        // Chunks start at even offsets: a 5-byte body advances by 8 + 5 + 1 = 14. Unknown chunks
        // are passed over the same way.
        pos += 8 + static_cast<std::size_t>(chunkSize) + (chunkSize & 1);
    }

    if (!haveHeader) return Fail(error, "the \"anih\" header is missing");
    if (out->frames.size() != frameCount)
        return Fail(error, "the header announces " + std::to_string(frameCount) + " frames, the file holds " +
                               std::to_string(out->frames.size()));
    // A sequence table counts only when the header's flag announces it; without the flag it is
    // ignored.
    if (haveSeq && (flags & kAfSequence)) {
        if (seqTable.size() < stepCount) return Fail(error, "the sequence table is shorter than the steps");
        // Surplus entries are cut before the range check, so a bad value past the last step does
        // no harm.
        seqTable.resize(stepCount);
        for (std::uint32_t f : seqTable)
            if (f >= frameCount) return Fail(error, "the sequence names a missing frame");
        out->sequence = std::move(seqTable);
    } else {
        // Without a sequence, step i shows frame i, so there cannot be more steps than frames.
        // Fewer are allowed, and the later frames are then not shown.
        if (stepCount > frameCount) return Fail(error, "more steps than frames and no sequence");
        for (std::uint32_t i = 0; i < stepCount; ++i) out->sequence.push_back(i);
    }
    if (haveRates) {
        if (rateTable.size() < stepCount) return Fail(error, "the rate table is shorter than the steps");
        rateTable.resize(stepCount);
        // As with the default rate, a zero would give a step that is never shown.
        for (std::uint32_t& r : rateTable) r = std::max<std::uint32_t>(1, r);
        out->rates = std::move(rateTable);
    } else {
        out->rates.assign(stepCount, out->defaultRate);
    }
    return true;
}

// Builds a one-image cursor file: 22 bytes of directory, a 40-byte bitmap header, the colour rows,
// then the mask. The pixels must hold width * height values, as they are not checked here.
std::vector<std::uint8_t> WriteCurImage(const AniFrame& frame) {
    const std::uint32_t w = static_cast<std::uint32_t>(frame.width);
    const std::uint32_t h = static_cast<std::uint32_t>(frame.height);
    const std::size_t andStride = (w + 31) / 32 * 4;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(40 + (w * 4 + andStride) * h);
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 2);
    Put16(out, 1);
    // The field is one byte, so 256 is written as 0. The full size stands in the bitmap header,
    // which is where DecodeIconImage reads it.
    out.push_back(static_cast<std::uint8_t>(w >= 256 ? 0 : w));
    out.push_back(static_cast<std::uint8_t>(h >= 256 ? 0 : h));
    out.push_back(0);
    out.push_back(0);
    Put16(out, static_cast<std::uint32_t>(frame.hotX));
    Put16(out, static_cast<std::uint32_t>(frame.hotY));
    Put32(out, imageBytes);
    Put32(out, 22);
    Put32(out, 40);
    Put32(out, w);
    // Doubled to cover the mask rows, as the decoder expects.
    Put32(out, h * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, imageBytes - 40);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    // Testing before decrementing lets the unsigned counter run from h - 1 down to 0, and not at
    // all for height 0.
    for (std::uint32_t y = h; y-- > 0;)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t p = frame.pixels[y * w + x];
            out.push_back(static_cast<std::uint8_t>(p));
            out.push_back(static_cast<std::uint8_t>(p >> 8));
            out.push_back(static_cast<std::uint8_t>(p >> 16));
            out.push_back(static_cast<std::uint8_t>(p >> 24));
        }
    // The mask marks pixels with alpha 0. For a completely transparent frame this matters on
    // reading: the decoder finds no alpha, turns to the mask and keeps the frame transparent.
    for (std::uint32_t y = h; y-- > 0;) {
        std::vector<std::uint8_t> row(andStride, 0);
        for (std::uint32_t x = 0; x < w; ++x)
            if ((frame.pixels[y * w + x] >> 24) == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> WriteAniCursor(const AniCursor& cursor) {
    const std::uint32_t frames = static_cast<std::uint32_t>(cursor.frames.size());
    const std::uint32_t steps = static_cast<std::uint32_t>(cursor.sequence.size());
    // The sequence can be left out only if it is exactly 0, 1, 2 and so on over all frames, which
    // is what the parser fills in by itself.
    bool identity = steps == frames;
    for (std::uint32_t i = 0; identity && i < steps; ++i) identity = cursor.sequence[i] == i;
    // Likewise, rates that all equal the default need no table.
    bool uniform = true;
    for (std::uint32_t r : cursor.rates) uniform &= r == cursor.defaultRate;

    std::vector<std::uint8_t> body;
    PutId(body, "ACON");
    std::vector<std::uint8_t> header;
    Put32(header, kAnihSize);
    Put32(header, frames);
    Put32(header, steps);
    Put32(header, frames ? static_cast<std::uint32_t>(cursor.frames[0].width) : 0);
    Put32(header, frames ? static_cast<std::uint32_t>(cursor.frames[0].height) : 0);
    Put32(header, 32);
    Put32(header, 1);
    Put32(header, cursor.defaultRate);
    // The flag has to match the presence of the "seq " chunk below, because the parser ignores a
    // table that is not announced.
    Put32(header, kAfIcon | (identity ? 0 : kAfSequence));
    PutChunk(body, "anih", header);
    if (!uniform) {
        std::vector<std::uint8_t> rates;
        for (std::uint32_t r : cursor.rates) Put32(rates, r);
        PutChunk(body, "rate", rates);
    }
    if (!identity) {
        std::vector<std::uint8_t> seq;
        for (std::uint32_t f : cursor.sequence) Put32(seq, f);
        PutChunk(body, "seq ", seq);
    }
    std::vector<std::uint8_t> list;
    PutId(list, "fram");
    for (const AniFrame& frame : cursor.frames) PutChunk(list, "icon", WriteCurImage(frame));
    PutChunk(body, "LIST", list);

    std::vector<std::uint8_t> out;
    PutId(out, "RIFF");
    // The body already starts with "ACON", so its size includes the form name, as the parser's end
    // = 8 + riffSize requires.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace Platform
