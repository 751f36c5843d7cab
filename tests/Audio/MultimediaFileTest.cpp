// The RIFF file calls the WAVE readers stand on.
#include "Platform/Win32/MultimediaFile.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "WaveTestFiles.h"

using namespace wavetest;

namespace {

// Opens the string's own storage as a file, without a copy. The string must outlive the handle and
// must not be resized while it is open.
HMMIO OpenMemory(std::string& bytes) {
    MMIOINFO info;
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = bytes.data();
    info.cchBuffer = static_cast<LONG>(bytes.size());
    return mmioOpen(nullptr, &info, MMIO_READWRITE);
}

}  // namespace

TEST(MultimediaFile, DescendFindsListsAndChunksAndAscendSkipsThePad) {
    // The RIFF header fills bytes 0 to 11. "odd " takes 8 header bytes, 3 data bytes and 1 pad
    // byte, so LIST starts at 24 and its data at 32.
    std::string file = Riff(Chunk("odd ", "abc") + Chunk("LIST", "INFO" + Chunk("INAM", "x")) + Chunk("tail", "12"));
    HMMIO h = OpenMemory(file);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff;
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    // The data offset points at the form type, which the chunk size counts; only the 8 bytes of id
    // and size are left out.
    EXPECT_EQ(riff.dwDataOffset, 8u);
    EXPECT_EQ(riff.cksize, file.size() - 8);

    MMCKINFO list;
    list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
    ASSERT_EQ(mmioDescend(h, &list, &riff, MMIO_FINDLIST), MMSYSERR_NOERROR);
    EXPECT_EQ(list.dwDataOffset, 12u + 12u + 8u);  // behind "odd " and its pad byte
    MMCKINFO name;
    // Without a find flag the next chunk is taken whatever its id. The descent into the list
    // stopped behind its type, so that chunk is INAM.
    ASSERT_EQ(mmioDescend(h, &name, &list, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(name.ckid, mmioFOURCC('I', 'N', 'A', 'M'));
    char byte = 0;
    EXPECT_EQ(mmioRead(h, &byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    // The inner chunk is left before the outer one. INAM holds a single byte, so a pad byte
    // follows it as well.
    ASSERT_EQ(mmioAscend(h, &name, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioAscend(h, &list, 0), MMSYSERR_NOERROR);
    MMCKINFO tail;
    ASSERT_EQ(mmioDescend(h, &tail, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(tail.ckid, mmioFOURCC('t', 'a', 'i', 'l'));
    // Nothing more inside the parent.
    ASSERT_EQ(mmioAscend(h, &tail, 0), MMSYSERR_NOERROR);
    MMCKINFO none;
    EXPECT_EQ(mmioDescend(h, &none, &riff, 0), MMIOERR_CHUNKNOTFOUND);
    // A memory file cannot stand outside its block.
    EXPECT_EQ(mmioSeek(h, static_cast<LONG>(file.size()), SEEK_SET), static_cast<LONG>(file.size()));
    EXPECT_EQ(mmioSeek(h, 1, SEEK_CUR), -1);
    EXPECT_EQ(mmioSeek(h, -1, SEEK_SET), -1);
    EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
}

TEST(MultimediaFile, BufferStateAdvancesThroughADiskFile) {
    testsupport::ScopedTempDir dir;
    const std::string bytes = Pattern(20000, 21);
    testsupport::WriteFile("blob.bin", bytes);
    // A failed open returns null and leaves the reason in the info structure.
    MMIOINFO open;
    EXPECT_EQ(mmioOpen("missing.bin", &open, MMIO_READ), nullptr);
    EXPECT_EQ(open.wErrorRet, MMIOERR_CANNOTOPEN);
    // The loop below reads straight from the file's buffer, so the file has to be opened with one.
    HMMIO h = mmioOpen("blob.bin", nullptr, MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(h, nullptr);
    MMIOINFO info;
    ASSERT_EQ(mmioGetInfo(h, &info, 0), MMSYSERR_NOERROR);
    std::string got;
    for (;;) {
        // Meeting the end of the read data means the buffer is used up and must be refilled. If
        // the pointers still meet after the refill, the file has ended.
        if (info.pchNext == info.pchEndRead) {
            ASSERT_EQ(mmioAdvance(h, &info, MMIO_READ), MMSYSERR_NOERROR);
            if (info.pchNext == info.pchEndRead) break;
        }
        got += *info.pchNext++;
    }
    EXPECT_EQ(got, bytes);
    // The loop moved only the local copy of the pointer; handing it back is what lets the seek
    // report 20000.
    ASSERT_EQ(mmioSetInfo(h, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 20000);
    // A position outside the buffer is refused.
    MMIOINFO wrong = info;
    wrong.pchNext = info.pchEndRead + 1;
    EXPECT_NE(mmioSetInfo(h, &wrong, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioSeek(h, 19990, SEEK_SET), 19990);
    char tail[16];
    // From 19990 only 10 of the 20000 bytes remain, so a request for 16 returns 10.
    EXPECT_EQ(mmioRead(h, tail, 16), 10);
    EXPECT_EQ(std::string(tail, 10), bytes.substr(19990));
    EXPECT_EQ(mmioRead(h, nullptr, 4), -1);
    EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
}
