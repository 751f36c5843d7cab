/*
 * Checks how a texture sequence turns numbered files on disk into frames, and how a frame hands
 * out its texture. Loading fills the slots from 000 upward, each frame keeping its path and asking
 * CTexture for the texture on demand. That lookup goes through a registry shared by frames, so the
 * tests also cover two frames reaching one texture and a texture outliving the frame it came from.
 */
#include "Engine/Render/TextureSequence.h"

#include "TextureTestSupport.h"

using texturetest::TextureTest;

TEST(TextureSequenceFrameTest, SetCapsNameAndPath) {
    const std::string longName(70, 'n');
    const std::string longPath(300, 'p');
    TextureSequenceFrame frame(longName.c_str(), longPath.c_str());
    // 63 of 70 and 259 of 300 characters remain, so overlong input is cut and still ends in a
    // terminator.
    EXPECT_EQ(std::string(frame.GetName()), std::string(63, 'n'));
    EXPECT_EQ(std::string(frame.GetPath()), std::string(259, 'p'));
    EXPECT_EQ(frame.GetValue(), 1.0f);
    frame.Set("short", "Data\\x.dds");
    EXPECT_STREQ(frame.GetName(), "short");
    EXPECT_STREQ(frame.GetPath(), "Data\\x.dds");
    TextureSequenceFrame empty;
    EXPECT_STREQ(empty.GetName(), "");
    EXPECT_STREQ(empty.GetPath(), "");
    EXPECT_EQ(empty.GetValue(), 1.0f);
}

TEST_F(TextureTest, SequenceLoadStopsAtTheFirstMissingNumber) {
    std::filesystem::create_directories(m_log.Dir() / "Data" / "BioTypes" / "Summer");
    const std::string dds = texturetest::MakeDds(64, 64, 1);
    // 005 is left out while 006 exists, so a loader that skipped gaps would fill slot 6.
    for (int i : {0, 1, 2, 3, 4, 6}) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.dds", i);
        testsupport::WriteFile(m_log.Dir() / "Data" / "BioTypes" / "Summer" / name, dds);
    }
    // These files are written without Put, which would have cleared the cache itself; paths looked
    // up earlier could otherwise still count as missing.
    ClearLoosePathCache();
    TextureSequence sequence;
    EXPECT_STREQ(sequence.GetName(), "");
    sequence.Load();
    EXPECT_STREQ(sequence.GetName(), "No named");
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(sequence.GetFrame(i), nullptr);
        char path[64];
        std::snprintf(path, sizeof path, "Data\\BioTypes\\Summer\\%03i.dds", i);
        EXPECT_STREQ(sequence.GetFrame(i)->GetPath(), path);
        EXPECT_STREQ(sequence.GetFrame(i)->GetName(), path);
    }
    EXPECT_EQ(sequence.GetFrame(5), nullptr);
    EXPECT_EQ(sequence.GetFrame(6), nullptr);
    EXPECT_EQ(sequence.GetFrame(-1), nullptr);
    EXPECT_EQ(sequence.GetFrame(512), nullptr);
    EXPECT_EQ(sequence.GetFrame(511), nullptr);
    EXPECT_FALSE(sequence.GetFrameTexture(5));
    EXPECT_FALSE(sequence.GetFrameTexture(512));

    TRefPtr<CTexture> texture = sequence.GetFrameTexture(2);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetLoadFlags(), TEXLOAD_MIPMAPS);
    EXPECT_EQ(texture->GetFormat(), D3DFMT_DXT1);

    sequence.Clear();
    EXPECT_STREQ(sequence.GetName(), "");
    for (int i = 0; i < TextureSequence::kSlotCount; ++i) EXPECT_EQ(sequence.GetFrame(i), nullptr);
    // Clearing an already empty sequence must do no harm.
    sequence.Clear();
    EXPECT_EQ(sequence.GetFrame(0), nullptr);
    // The frame's texture lives on while referenced.
    EXPECT_EQ(texture->GetState(), TEXTURESTATE_READY);
}

TEST_F(TextureTest, FramesWhosePathsDifferInCaseShareTheTexture) {
    const std::string path = Put("frame.tga", texturetest::MakeTga(8, 8, 32));
    TextureSequenceFrame lower("a", "data\\tex\\frame.tga");
    TextureSequenceFrame upper("b", "DATA\\TEX\\FRAME.TGA");
    TRefPtr<CTexture> first = lower.GetTexture();
    ASSERT_TRUE(first);
    // Holding first keeps the texture alive during the second lookup, so equal pointers prove
    // sharing.
    EXPECT_EQ(upper.GetTexture().Get(), first.Get());
    TextureSequenceFrame missing("c", "Data\\Tex\\none.tga");
    EXPECT_FALSE(missing.GetTexture());
}
