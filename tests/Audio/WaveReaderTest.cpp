/*
 * Feeds WAV images built in memory to CWavLoader and CWavStream and compares format and samples
 * byte for byte. Both readers follow the same path: open from disk or memory, look at the format,
 * read the data in pieces, then reset to the first data byte and read again. They differ in how
 * they report trouble: the loader returns a result code and writes a log line, while the stream
 * returns false or zero bytes and keeps a numeric last error. Malformed and truncated images must
 * leave both without a format and with nothing to read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Audio/WaveReader.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "WaveTestFiles.h"

using namespace wavetest;

namespace {

// Pairs a file image with what the readers must give back. `data` holds the samples alone, without
// pad byte or later chunks.
struct T_GoodCase {
    const char* name;
    std::string file;
    std::uint16_t tag;
    std::uint16_t channels;
    std::uint16_t bits;
    std::string format;  // the expected format record bytes
    std::string data;
};

// Builds the format record the readers are expected to expose: the 16-byte head, a 2-byte extra
// size and the extra bytes. Plain PCM gives 18 bytes with an extra size of 0.
std::string Record(const std::string& head16, const std::string& extra = "") {
    return head16 + U16(static_cast<std::uint32_t>(extra.size())) + extra;
}

std::vector<T_GoodCase> GoodCases() {
    std::vector<T_GoodCase> cases;
    // The odd length of 101 makes the chunk need a pad byte, which must not be counted or returned
    // as sound.
    const std::string d8 = Pattern(101, 1);
    const std::string d16 = Pattern(400, 2);
    cases.push_back({"pcm8 mono", Riff(PcmFmt(1, 11025, 8) + Chunk("data", d8)), 1, 1, 8,
                     Record(FormatHead(1, 1, 11025, 8)), d8});
    cases.push_back({"pcm16 stereo", Riff(PcmFmt(2, 22050, 16) + Chunk("data", d16)), 1, 2, 16,
                     Record(FormatHead(1, 2, 22050, 16)), d16});
    cases.push_back({"pcm8 stereo", Riff(PcmFmt(2, 8000, 8) + Chunk("data", d16)), 1, 2, 8,
                     Record(FormatHead(1, 2, 8000, 8)), d16});
    cases.push_back({"pcm16 mono", Riff(PcmFmt(1, 44100, 16) + Chunk("data", d16)), 1, 1, 16,
                     Record(FormatHead(1, 1, 44100, 16)), d16});
    // Odd-sized chunks before "fmt " and between "fmt " and "data" carry pad bytes.
    cases.push_back({"chunks before fmt",
                     Riff(Chunk("junk", "abc") + Chunk("LIST", "INFOISFT" + U32(5) + "tool\0" + std::string(1, '\0')) +
                          PcmFmt(1, 11025, 16) + Chunk("fact", U32(200)) + Chunk("data", d16)),
                     1, 1, 16, Record(FormatHead(1, 1, 11025, 16)), d16});
    // An odd data chunk with its pad byte and a trailing chunk behind it.
    cases.push_back({"odd data with pad", Riff(PcmFmt(1, 11025, 8) + Chunk("data", d8) + Chunk("LIST", "INFO")), 1,
                     1, 8, Record(FormatHead(1, 1, 11025, 8)), d8});
    // A PCM "fmt " of 18 bytes (with a zero extra size) or longer still gives 18 bytes.
    cases.push_back({"pcm long fmt",
                     Riff(Chunk("fmt ", FormatHead(1, 2, 22050, 16) + U16(0) + "xyzw") + Chunk("data", d16)), 1, 2,
                     16, Record(FormatHead(1, 2, 22050, 16)), d16});
    // ADPCM keeps its extra bytes behind the 18-byte head.
    const std::string extra = Pattern(32, 3);
    // The record is 18 + 32 = 50 bytes long here, so a reader that kept only the head would fail
    // the comparison.
    cases.push_back({"adpcm extra",
                     Riff(Chunk("fmt ", Record(FormatHead(2, 1, 22050, 4, 512, 11155), extra)) + Chunk("fact", U32(1000)) +
                          Chunk("data", d16)),
                     2, 1, 4, Record(FormatHead(2, 1, 22050, 4, 512, 11155), extra), d16});
    return cases;
}

// Takes the head plus as many bytes as cbSize states, so the extra bytes must lie directly behind
// the head in memory. A null format becomes an empty string, which matches no expected record.
std::string FormatBytes(const WAVEFORMATEX* format) {
    if (!format) return "";
    return std::string(reinterpret_cast<const char*>(format), kWaveFormatHeadBytes + format->cbSize);
}

// The end of the data is a successful Read of 0 bytes, so both that and an error end the loop. An
// error halfway leaves the result short, and the caller's comparison catches it.
std::string ReadAll(CWavLoader& loader, std::uint32_t piece) {
    std::string out;
    std::vector<std::uint8_t> buffer(piece);
    for (;;) {
        std::uint32_t got = 0;
        if (loader.Read(piece, buffer.data(), &got) != CWavLoader::kOk || got == 0) break;
        out.append(reinterpret_cast<const char*>(buffer.data()), got);
    }
    return out;
}

// The stream returns its count directly, and 0 ends the loop whether the data is used up or the
// read was refused.
std::string ReadAll(CWavStream& stream, std::uint32_t piece) {
    std::string out;
    std::vector<std::uint8_t> buffer(piece);
    while (std::uint32_t got = stream.Read(buffer.data(), piece)) out.append(reinterpret_cast<const char*>(buffer.data()), got);
    return out;
}

}  // namespace

// Runs each good image through four routes: loader and stream, each from memory and from disk. The
// piece sizes differ on purpose: 101 bytes arrive as 64 + 37 in one route and as fourteen 7s and a
// 3 in another.
TEST(WaveReader, GoodFilesReadBackByteExactFromMemoryAndDisk) {
    testsupport::ScopedTempDir dir;
    for (const T_GoodCase& c : GoodCases()) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile("Sound.wav", c.file);

        CWavLoader fromMemory;
        ASSERT_EQ(fromMemory.OpenMemory(c.file.data(), c.file.size()), CWavLoader::kOk);
        EXPECT_EQ(FormatBytes(fromMemory.GetFormat()), c.format);
        EXPECT_EQ(fromMemory.GetUnread(), c.data.size());
        EXPECT_EQ(ReadAll(fromMemory, 64), c.data);

        // A game path: backslashes and any case reach the loose file.
        CWavLoader fromDisk;
        ASSERT_EQ(fromDisk.Open(".\\SOUND.WAV", nullptr), CWavLoader::kOk);
        EXPECT_EQ(fromDisk.GetFormat()->wFormatTag, c.tag);
        EXPECT_EQ(fromDisk.GetFormat()->nChannels, c.channels);
        EXPECT_EQ(fromDisk.GetFormat()->wBitsPerSample, c.bits);
        // Pieces of 7 bytes split 16-bit samples and stereo frames, so Read must not round to
        // whole frames.
        EXPECT_EQ(ReadAll(fromDisk, 7), c.data);

        CWavStream stream;
        ASSERT_TRUE(stream.Open("Sound.wav"));
        EXPECT_EQ(FormatBytes(stream.GetFormat()), c.format);
        EXPECT_EQ(stream.GetDataSize(), c.data.size());
        EXPECT_EQ(ReadAll(stream, 33), c.data);
        EXPECT_EQ(stream.GetBytesRead(), c.data.size());
        // Silence in 8-bit sound is the middle value 128, since those samples are unsigned. For
        // the other formats here, including 4-bit ADPCM, it is 0.
        EXPECT_EQ(stream.SilenceByte(), c.bits == 8 ? 128 : 0);

        CWavStream streamMemory;
        ASSERT_TRUE(streamMemory.OpenMemory(c.file.data(), c.file.size()));
        // One piece is larger than any of the data, so the first read must stop at the end of the
        // chunk and not run into what follows it.
        EXPECT_EQ(ReadAll(streamMemory, 1000), c.data);
    }
}

TEST(WaveReader, ShortReadsThenResetReadsAgainFromTheFirstByte) {
    const std::string data = Pattern(300, 9);
    const std::string file = Riff(PcmFmt(1, 8000, 16) + Chunk("data", data));
    CWavLoader loader;
    ASSERT_EQ(loader.OpenMemory(file.data(), file.size()), CWavLoader::kOk);
    std::vector<std::uint8_t> buffer(1000);
    std::uint32_t got = 0;
    ASSERT_EQ(loader.Read(100, buffer.data(), &got), CWavLoader::kOk);
    EXPECT_EQ(got, 100u);
    // The count is set anew by each call and not added up: after 100 bytes, a request for 1000
    // gives the remaining 200.
    ASSERT_EQ(loader.Read(1000, buffer.data() + 100, &got), CWavLoader::kOk);
    EXPECT_EQ(got, 200u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 300), data);
    // Reading at the end is no error for the loader: it returns kOk with a count of 0.
    ASSERT_EQ(loader.Read(1000, buffer.data(), &got), CWavLoader::kOk);
    EXPECT_EQ(got, 0u);
    ASSERT_EQ(loader.ResetToData(), CWavLoader::kOk);
    EXPECT_EQ(loader.GetUnread(), 300u);
    EXPECT_EQ(ReadAll(loader, 1000), data);

    CWavStream stream;
    ASSERT_TRUE(stream.OpenMemory(file.data(), file.size()));
    EXPECT_EQ(stream.Read(buffer.data(), 250), 250u);
    EXPECT_EQ(stream.Read(buffer.data(), 250), 50u);
    EXPECT_EQ(stream.Read(buffer.data(), 250), 0u);
    EXPECT_EQ(stream.GetBytesRead(), 300u);
    // Resetting also clears the count of bytes read, so afterwards it covers only the new pass.
    ASSERT_TRUE(stream.ResetToData());
    EXPECT_EQ(stream.GetBytesRead(), 0u);
    EXPECT_EQ(ReadAll(stream, 64), data);
}

// A disk file longer than the file buffer is read across several refills.
TEST(WaveReader, LongFileCrossesTheBuffer) {
    testsupport::ScopedTempDir dir;
    const std::string data = Pattern(70001, 4);
    // The 9000-byte chunk in front moves the sound data well into the file, so a reset has to seek
    // to the data and not to the start of the file.
    testsupport::WriteFile("long.wav", Riff(Chunk("junk", Pattern(9000, 5)) + PcmFmt(2, 44100, 16) + Chunk("data", data)));
    CWavStream stream;
    ASSERT_TRUE(stream.Open("long.wav"));
    // 3001 divides neither the data nor any power of two, so the reads drift across the buffer's
    // edges: 23 full pieces and a last one of 978 bytes.
    EXPECT_EQ(ReadAll(stream, 3001), data);
    ASSERT_TRUE(stream.ResetToData());
    // Now a single request is very large: 65536 bytes, then the remaining 4465.
    EXPECT_EQ(ReadAll(stream, 65536), data);
    CWavLoader loader;
    ASSERT_EQ(loader.Open("long.wav", nullptr), CWavLoader::kOk);
    EXPECT_EQ(ReadAll(loader, 100000), data);
}

TEST(WaveReader, PlayLengthIsDataOverByteRate) {
    struct {
        // Play length is in milliseconds and rounded down. 176399 bytes at 176400 bytes per second
        // are just under a second and give 999; 12 bytes at 8000 give 1.5 and so 1.
        std::uint32_t rate, channels, bits, bytes, ms;
    } cases[] = {{22050, 1, 16, 44100, 1000}, {11025, 2, 8, 22050, 1000}, {44100, 2, 16, 176399, 999}, {8000, 1, 8, 12, 1}};
    for (const auto& c : cases) {
        const std::string file = Riff(PcmFmt(c.channels, c.rate, c.bits) + Chunk("data", std::string(c.bytes, '\x40')));
        CWavStream stream;
        ASSERT_TRUE(stream.OpenMemory(file.data(), file.size()));
        EXPECT_EQ(stream.GetPlayLength(), c.ms);
        // Byte rate and block align follow from the format: 22050 Hz, 1 channel and 16 bits make
        // 44100 bytes per second and 2 bytes per frame.
        EXPECT_EQ(stream.GetBytesPerSecond(), c.rate * c.channels * c.bits / 8);
        EXPECT_EQ(stream.GetBlockAlign(), c.channels * c.bits / 8);
    }
}

// Each image breaks one rule, and both readers must refuse it at opening. Several sizes lie close
// to the 32-bit limit: 0xFFFFFFF0 plus an offset of 16 or more wraps to a small number in 32-bit
// arithmetic, so a bounds check built on such a sum would accept it.
TEST(WaveReader, HostileFilesFailWithALogLineAndAnErrorCode) {
    const std::string data = Pattern(64);
    const std::string fmt = PcmFmt(1, 11025, 16);
    struct T_Bad {
        const char* name;
        std::string file;
        // The code the stream must report. In this table 265 goes with a needed chunk that is
        // never found, 261 with ADPCM extra data that is absent or cut short, and 272 with the
        // other malformed images. A junk chunk whose size leads past the end hides the chunks
        // behind it, so it counts as not found.
        std::uint32_t streamError;
    } cases[] = {
        {"empty", "", 272},
        {"only RIFF", "RIFF", 272},
        {"not RIFF", "RIFX" + U32(4) + "WAVE", 272},
        {"not WAVE", "RIFF" + U32(4) + "AVI ", 272},
        {"RIFF size beyond the file", "RIFF" + U32(5000) + "WAVE" + fmt + Chunk("data", data), 272},
        {"no fmt", Riff(Chunk("data", data)), 265},
        {"fmt under 16", Riff(Chunk("fmt ", FormatHead(1, 1, 11025, 16).substr(0, 14)) + Chunk("data", data)), 272},
        {"fmt size beyond the file", Riff(LyingChunk("fmt ", 0x7FFFFFF0, FormatHead(1, 1, 11025, 16))), 272},
        {"unknown tag", Riff(Chunk("fmt ", FormatHead(0x1234, 1, 11025, 16)) + Chunk("data", data)), 272},
        {"zero tag", Riff(Chunk("fmt ", FormatHead(0, 1, 11025, 16)) + Chunk("data", data)), 272},
        {"zero channels", Riff(Chunk("fmt ", FormatHead(1, 0, 11025, 16, 2, 22050)) + Chunk("data", data)), 272},
        {"zero byte rate", Riff(Chunk("fmt ", U16(1) + U16(1) + U32(11025) + U32(0) + U16(2) + U16(16)) + Chunk("data", data)), 272},
        {"zero rate", Riff(Chunk("fmt ", FormatHead(1, 1, 0, 16, 2, 2)) + Chunk("data", data)), 272},
        {"pcm block align lies", Riff(Chunk("fmt ", FormatHead(1, 2, 11025, 16, 3)) + Chunk("data", data)), 272},
        {"pcm 12 bits", Riff(Chunk("fmt ", FormatHead(1, 1, 11025, 12, 2)) + Chunk("data", data)), 272},
        {"adpcm without extra size", Riff(Chunk("fmt ", FormatHead(2, 1, 11025, 4, 256, 5000)) + Chunk("data", data)), 261},
        {"adpcm extra beyond chunk",
         Riff(Chunk("fmt ", FormatHead(2, 1, 11025, 4, 256, 5000) + U16(40) + Pattern(4)) + Chunk("data", data)), 261},
        {"no data", Riff(fmt + Chunk("LIST", "INFO")), 265},
        {"data beyond the file", Riff(fmt + LyingChunk("data", 1000, data)), 272},
        {"data size huge", Riff(fmt + LyingChunk("data", 0xFFFFFFF0u, data)), 272},
        {"chunk size skips past the end", Riff(LyingChunk("junk", 0x7FFFFFF0, "") + fmt + Chunk("data", data)), 265},
    };
    testsupport::LogCapture log;
    for (const T_Bad& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture keeps lines from earlier cases, so the count is taken anew for each one. The
        // failed open must then add exactly one line.
        const std::size_t before = log.Count("CWavLoader::Open");
        CWavLoader loader;
        EXPECT_EQ(loader.OpenMemory(c.file.data(), c.file.size()), CWavLoader::kFail);
        EXPECT_EQ(loader.GetFormat(), nullptr);
        EXPECT_EQ(log.Count("CWavLoader::Open"), before + 1);
        std::uint8_t byte = 0;
        // Preset to 99 so that the 0 checked below must have been written by the failing Read. A
        // caller that looks only at the count then sees no data.
        std::uint32_t got = 99;
        EXPECT_EQ(loader.Read(1, &byte, &got), CWavLoader::kFail);
        EXPECT_EQ(got, 0u);
        EXPECT_EQ(loader.ResetToData(), CWavLoader::kFail);

        CWavStream stream;
        EXPECT_FALSE(stream.OpenMemory(c.file.data(), c.file.size()));
        // After a failed open the stream must still answer its other calls: no format, no bytes,
        // no reset, and 0 as the silence byte because there is no sample size to go by.
        EXPECT_EQ(stream.GetLastError(), c.streamError);
        EXPECT_EQ(stream.GetFormat(), nullptr);
        EXPECT_EQ(stream.Read(&byte, 1), 0u);
        EXPECT_FALSE(stream.ResetToData());
        EXPECT_EQ(stream.SilenceByte(), 0);
    }
}

TEST(WaveReader, MissingFilesAndBadArgumentsAreRefused) {
    testsupport::LogCapture log;
    CWavLoader loader;
    EXPECT_EQ(loader.Open("Sounds\\Fx\\snd999.wav", nullptr), CWavLoader::kFail);
    // A null path is refused as well, and it adds nothing to the count of the message checked
    // next.
    EXPECT_EQ(loader.Open(nullptr, nullptr), CWavLoader::kFail);
    EXPECT_EQ(log.Count("Cannot open sound Sounds\\Fx\\snd999.wav"), 1u);
    CWavStream stream;
    EXPECT_FALSE(stream.Open("nothing.wav"));
    EXPECT_EQ(stream.GetLastError(), 259u);

    // A null destination is refused without touching the unread count.
    const std::string file = Riff(PcmFmt(1, 8000, 8) + Chunk("data", Pattern(10)));
    // The same loader failed twice above; a failed open must not prevent a later one from
    // succeeding.
    ASSERT_EQ(loader.OpenMemory(file.data(), file.size()), CWavLoader::kOk);
    std::uint32_t got = 5;
    EXPECT_EQ(loader.Read(4, nullptr, &got), CWavLoader::kFail);
    EXPECT_EQ(loader.GetUnread(), 10u);
    // The count pointer may be null too, and the call still has to return kFail.
    EXPECT_EQ(loader.Read(4, nullptr, nullptr), CWavLoader::kFail);
    ASSERT_TRUE(stream.OpenMemory(file.data(), file.size()));
    EXPECT_EQ(stream.Read(nullptr, 4), 0u);
    // All 10 bytes are still unread, so a caller can repeat the read with a proper buffer.
    EXPECT_EQ(stream.GetUnread(), 10u);
}

// Every prefix of a good file is refused or read within its bounds.
TEST(WaveReader, TruncatedFilesNeverOverRead) {
    const std::string file = Riff(Chunk("junk", "abc") + PcmFmt(2, 11025, 16) + Chunk("data", Pattern(40)));
    testsupport::LogCapture log;
    // Stops one byte short of the whole file, so each prefix is smaller than its RIFF header
    // states and must be refused. Length 0 is included.
    for (std::size_t size = 0; size < file.size(); ++size) {
        SCOPED_TRACE(size);
        // Copied into a vector of exactly this size, so the bytes that were cut off do not lie
        // behind the prefix. A read past the end would leave the allocation, where a memory
        // checker can report it.
        std::vector<char> prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
        CWavLoader loader;
        EXPECT_EQ(loader.OpenMemory(prefix.data(), prefix.size()), CWavLoader::kFail);
        CWavStream stream;
        EXPECT_FALSE(stream.OpenMemory(prefix.data(), prefix.size()));
    }
}
