// Animation files: the byte-exact round trip with the writer, key sampling, and damaged files
// refused with false instead of read past their end.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "EngineScene/AnimationTestSupport.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/AnimationWriter.h"
#include "Engine/Scene/ModelFile.h"
#include "TestSupport.h"

namespace {

using animtest::Q;
using animtest::V;

// Reads a little-endian 32-bit value, highest byte first: 00 04 00 00 gives 1024. The cast to
// uint8_t matters because char may be signed, and a byte from 0x80 up would otherwise fill the
// upper bits with ones.
std::int32_t Le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(bytes[at + i]);
    return std::int32_t(v);
}

bool Load(CAnimation& animation, const std::string& bytes) {
    return animation.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "test");
}

// Writes a sample in each version, checks fixed offsets in the bytes, then reads it back and
// writes it again. The fixed offsets are needed because a writer and a reader with the same
// mistake would still agree with each other.
TEST(AnimationFileTest, WrittenFilesReadBackAndWriteTheSameBytes) {
    for (std::uint16_t version : {300, 410, 411}) {
        const auto sample = animtest::Sample(24, version);
        const std::string bytes = CAnimationWriter::GetBytes(*sample);
        // Header: magic, version, three objects, 24 frames, the first object right after it.
        EXPECT_EQ(bytes.substr(0, 7), std::string("HVTMAX\0", 7));
        // The version follows the seven magic bytes, low byte first: 411 is 0x019B, stored as 9B
        // 01.
        EXPECT_EQ(std::uint8_t(bytes[7]) | std::uint8_t(bytes[8]) << 8, version);
        // Two bone tracks and one extra track; each is one object of the file.
        EXPECT_EQ(Le32(bytes, 16), 3);
        EXPECT_EQ(Le32(bytes, 20), 24);
        EXPECT_EQ(Le32(bytes, 24), 1024);
        EXPECT_EQ(Le32(bytes, 1024 + 276 + 260), 1) << "bone tracks minus 1";
        // Root keys 31 + 31 + 19 + 15 + 3 bytes, the arm 19, the extra two of 15.
        EXPECT_EQ(bytes.size(), 1024u + 3 * 849 + (31 + 31 + 19 + 15 + 3) + 19 + 30);

        CAnimation read;
        ASSERT_TRUE(Load(read, bytes));
        // Loading also leaves the file's version in modelfile, outside the animation object, so
        // the value seen there is that of the last file loaded.
        EXPECT_EQ(modelfile::GetCurrentVersion(), version);
        EXPECT_EQ(read.GetVersion(), version);
        EXPECT_EQ(read.GetFrameCount(), 24);
        EXPECT_EQ(read.GetBoneTrackCount(), 2);
        EXPECT_EQ(read.GetExtraTrackCount(), 1);
        EXPECT_EQ(read.GetBoneTrack(0)->GetKeyCount(), 5);
        EXPECT_EQ(read.GetBoneTrack(0)->keys[4].flags, 0x80);
        // Comparing the bytes covers the fields that the getters above do not reach.
        EXPECT_EQ(CAnimationWriter::GetBytes(read), bytes) << version;
    }
    // An animation without tracks, and one of extra tracks only.
    CAnimation empty;
    empty.SetVersion(411);
    empty.SetFrameCount(5);
    CAnimation extrasOnly;
    extrasOnly.SetVersion(411);
    extrasOnly.ExtraTracks().push_back(animtest::PositionTrack({0, 1}));
    // The file stores the number of bone tracks minus 1, which makes zero bone tracks the edge
    // case. The lone extra track must not come back as a bone track.
    for (const CAnimation* animation : {&empty, &extrasOnly}) {
        const std::string bytes = CAnimationWriter::GetBytes(*animation);
        CAnimation read;
        ASSERT_TRUE(Load(read, bytes));
        EXPECT_EQ(read.GetBoneTrackCount(), animation->GetBoneTrackCount());
        EXPECT_EQ(read.GetExtraTrackCount(), animation->GetExtraTrackCount());
        EXPECT_EQ(CAnimationWriter::GetBytes(read), bytes);
    }
}

TEST(AnimationFileTest, TheWriterWritesThroughATemporaryNameAndTheStreamReadsIt) {
    testsupport::ScopedTempDir dir;
    const auto sample = animtest::Sample(12);
    std::filesystem::create_directories("Ani");
    ASSERT_TRUE(CAnimationWriter::WriteFile(*sample, "Ani/clip.E3D"));
    // The temporary file must be gone after a successful write, leaving the finished file under
    // its own name.
    EXPECT_FALSE(std::filesystem::exists("Ani/clip.E3D.tmp"));
    EXPECT_EQ(testsupport::ReadFile("Ani/clip.E3D"), CAnimationWriter::GetBytes(*sample));
    CAnimation future;
    // 412 is one above the newest version written here. The writer refuses it and leaves no file
    // under the target name.
    future.SetVersion(412);
    EXPECT_FALSE(CAnimationWriter::WriteFile(future, "Ani/future.E3D"));
    EXPECT_FALSE(std::filesystem::exists("Ani/future.E3D"));

    // Lets the stream find the file on disk without a pack. The setting lives in a singleton
    // shared with other tests, so it is switched back at the end.
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    ClearLoosePathCache();
    {
        // The inner scope ends the stream before loose-file mode is switched off.
        CDataFile stream;
        stream.SelectPack(1);
        ASSERT_TRUE(stream.Open("Ani\\clip.E3D"));
        CAnimation read;
        ASSERT_TRUE(read.Load(stream, "Ani\\clip.E3D"));
        EXPECT_EQ(CAnimationWriter::GetBytes(read), CAnimationWriter::GetBytes(*sample));
        stream.CloseIfOpen();
    }
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
    ClearLoosePathCache();
}

TEST(AnimationFileTest, PositionsBlendOnlyBetweenKeysOneFrameApart) {
    CAnimation animation;
    // In these keys x is ten times the frame: 0, 10 and 50.
    animation.BoneTracks().push_back(animtest::PositionTrack({0, 1, 5}));
    // The whole part of the time picks the frame, and a blend needs a key exactly one frame later.
    // At 3.5 the next key is 5, not 4, so key 1 holds with 10. At 4.5 key 5 is next, and 0.5 * 10
    // + 0.5 * 50 = 30. At -0.5 the frame is 0 and the weight -0.5, which runs past key 0 to -5.
    const struct {
        float time;
        bool interpolate;
        float x;
    } cases[] = {
        {0.0f, true, 0.0f},   {0.25f, true, 2.5f},  // 0.75 of key 0, 0.25 of key 1
        {0.25f, false, 0.0f}, {1.0f, true, 10.0f},  {3.5f, true, 10.0f},  // across a gap: key 1 holds
        {4.5f, true, 30.0f},  // in the frame just before a later key: blended toward it
        {5.0f, true, 50.0f},  {7.5f, true, 50.0f},  {1000.0f, true, 50.0f},  // after the last key
        {-0.5f, true, -5.0f},  // truncated toward zero: the first two keys, weight -0.5
    };
    for (const auto& c : cases) {
        // Starts from a value no row expects, so a lookup that returns true without writing the
        // position fails.
        vector3<float> p = V(99, 99, 99);
        ASSERT_TRUE(animation.GetBonePosition(0, c.time, &p, c.interpolate)) << c.time;
        EXPECT_NEAR(p.x, c.x, 1e-5f) << c.time;
    }
}

TEST(AnimationFileTest, OppositeQuaternionsBlendToTheSameRotation) {
    AnimationTrack track;
    track.flags = ANIMCHANNEL_ROTATION;
    // q and -q are the same rotation. Blending them halfway component by component would give
    // zero, so one sign has to be turned before the blend.
    const _TQUATERNION q = Q(0, 0.6f, 0, 0.8f), minus = Q(0, -0.6f, 0, -0.8f);
    track.AddKey(0, &q, nullptr);
    track.AddKey(1, &minus, nullptr);
    const _TQUATERNION r = track.SampleRotation(0.5f, true);
    EXPECT_NEAR(r.y, 0.6f, 1e-6f);
    EXPECT_NEAR(r.w, 0.8f, 1e-6f);
    // The components are weighted 0.75 and 0.25 and left as they are. The result has a length of
    // about 0.79, so code that needs a unit quaternion has to normalise it.
    const _TQUATERNION plain = BlendQuaternions(Q(0, 0, 0, 1), Q(1, 0, 0, 0), 0.25f);  // not normalised
    EXPECT_FLOAT_EQ(plain.x, 0.25f);
    EXPECT_FLOAT_EQ(plain.w, 0.75f);
}

// Rotation and position each look for their own keys, so at one time they can come from different
// ones. At 5.5 the position is that of key 5 and the rotation that of key 3.
TEST(AnimationFileTest, MissingChannelsFallBackToEarlierKeysOrTheRestPose) {
    const auto animation = animtest::Sample();
    struct Case {
        std::uint32_t track;
        float time;
        vector3<float> position;
        float rotationY;
    };
    // Root: keys 0 (r0, p0), 1 (r1, p1), 3 (r0), 5 (p5), 7 (none). Arm: rotation only, key 2.
    const Case cases[] = {
        {0, 0.5f, V(5, 0, -2), 0.3f},   // both channels blend
        {0, 3.0f, V(10, 0, -4), 0.0f},  // key 3 has no position: key 1's holds
        {0, 5.5f, V(50, 5, 0), 0.0f},   // key 5 has no rotation: key 3's holds
        {0, 4.5f, V(30, 2.5f, -2), 0.0f},  // position: key 1, then key 5 at 4 + 1: blended halfway
        {0, 9.0f, V(50, 5, 0), 0.0f},   // key 7 has neither: the last of each
        {1, 0.0f, V(0, 1, 0), 0.6f},    // position flag clear: rest; rotation before key 2: key 2
        {1, 8.0f, V(0, 1, 0), 0.6f},
    };
    for (const auto& c : cases) {
        vector3<float> p;
        _TQUATERNION r;
        ASSERT_TRUE(animation->GetBonePosition(c.track, c.time, &p, true));
        ASSERT_TRUE(animation->GetBoneRotation(c.track, c.time, &r, true));
        EXPECT_NEAR(p.x, c.position.x, 1e-5f) << c.track << " at " << c.time;
        EXPECT_NEAR(p.y, c.position.y, 1e-5f) << c.track << " at " << c.time;
        EXPECT_NEAR(p.z, c.position.z, 1e-5f) << c.track << " at " << c.time;
        EXPECT_NEAR(r.y, c.rotationY, 1e-5f) << c.track << " at " << c.time;
    }
    // A first key without the announced channel, and nothing earlier: the rest value.
    AnimationTrack odd;
    odd.flags = ANIMCHANNEL_POSITION;
    odd.restPosition = V(7, 7, 7);
    const vector3<float> p = V(1, 1, 1);
    // The track announces positions but its first key has none. Up to the key at frame 2 there is
    // nothing earlier to fall back on, so the rest value 7 is used.
    odd.AddKey(0, nullptr, nullptr);
    odd.AddKey(2, nullptr, &p);
    EXPECT_FLOAT_EQ(odd.SamplePosition(1.0f, true).x, 7.0f);
    EXPECT_FLOAT_EQ(odd.SamplePosition(2.0f, true).x, 1.0f);
}

// A refused lookup returns false and leaves the output alone, while a missing channel is no error
// and gives the rest value. The extreme times in the last loop do not fit an int, and converting
// them is undefined in C++, so sampling has to bound the time before cutting it to a frame.
TEST(AnimationFileTest, LookupsRefuseNullOutputsAndTracksOutOfRange) {
    const auto animation = animtest::Sample();
    vector3<float> p = V(9, 9, 9);
    _TQUATERNION r;
    EXPECT_FALSE(animation->GetBonePosition(0, 0.0f, nullptr, true));
    EXPECT_FALSE(animation->GetBoneRotation(0, 0.0f, nullptr, true));
    EXPECT_FALSE(animation->GetBonePosition(2, 0.0f, &p, true));
    // As a signed index this would be -1 and slip under an upper bound check.
    EXPECT_FALSE(animation->GetBoneRotation(0xFFFFFFFFu, 0.0f, &r, true));
    EXPECT_FALSE(animation->GetExtraPosition(1, 0.0f, &p, true));
    EXPECT_FLOAT_EQ(p.x, 9.0f) << "untouched";
    ASSERT_TRUE(animation->GetExtraPosition(0, 0.5f, &p, true));
    EXPECT_NEAR(p.x, 30.0f, 1e-5f);
    ASSERT_TRUE(animation->GetExtraRotation(0, 0.5f, &r, true));  // no rotation channel: rest
    EXPECT_FLOAT_EQ(r.w, 1.0f);
    // Times far outside any key stay defined.
    for (float time : {-1e30f, 1e30f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_TRUE(animation->GetBonePosition(0, time, &p, true));
}

TEST(AnimationFileTest, DamagedFilesAreRefusedWithoutReadingPastTheirEnd) {
    const std::string good = CAnimationWriter::GetBytes(*animtest::Sample());
    // Returns a copy of the good file with one little-endian 32-bit field replaced, so each row
    // carries a single fault and a refusal can be traced to it.
    auto with32 = [&](std::size_t at, std::uint32_t v) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i) & 0xFF);
        return bytes;
    };
    // The bone count lies 260 bytes and the first key count 505 bytes after this point, which is
    // itself 276 bytes into the first object.
    const std::size_t node = 1024 + 276;
    // The counts are damaged in several ways. 0x7FFFFFFF objects of 849 bytes overflow a 32-bit
    // product, so a check on the multiplied size could pass by accident. 60000 is a harmless
    // number, but even at 3 bytes a key it needs 180000 bytes, far more than the file has.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", std::string()},
        {"header cut", good.substr(0, 1023)},
        {"first object cut", good.substr(0, 1024 + 800)},
        {"keys cut", good.substr(0, good.size() - 1)},
        {"offset past the end", with32(24, 1u << 30)},
        {"negative offset", with32(24, 0x80000000u)},
        {"bone count huge", with32(node + 260, 0x7FFFFFFFu)},
        {"bone count negative", with32(node + 260, 0xFFFFFFF0u)},
        {"object count huge", with32(16, 0x7FFFFFFFu)},
        {"key count huge", with32(node + 505, 0xFFFFFFFFu)},
        {"key count over the file", with32(node + 505, 60000)},
    };
    for (const auto& c : cases) {
        CAnimation animation;
        EXPECT_FALSE(Load(animation, c.bytes)) << c.what;
        // A refused file leaves no half-read tracks behind, even when the damage comes after the
        // first ones.
        EXPECT_EQ(animation.GetBoneTrackCount(), 0) << c.what;
    }
    // Every cut inside the tracks is refused.
    for (std::size_t size = 1024 + 1; size < good.size(); size += 37) {
        CAnimation animation;
        EXPECT_FALSE(Load(animation, good.substr(0, size))) << size;
    }
}

}  // namespace
