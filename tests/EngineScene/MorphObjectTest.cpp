// Morph objects read from model files: cycles from the frames' names, frame selection and time,
// refused morphs, byte-exact round trips and copies.
#include <gtest/gtest.h>

#include <functional>

#include "../LogCapture.h"
#include "Engine/Scene/ObjectFactory.h"
#include "MorphTestSupport.h"
#include "Services/GameTimer.h"

using namespace morphtest;

namespace {

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The reader, not the code that builds the morph, supplies the frames and cycles under test. A
// refused morph is reported here but still returned as null, since a function with a return value
// cannot use ASSERT; callers therefore check the pointer before using it.
std::unique_ptr<CMorphObject> Loaded(const std::vector<std::string>& names) {
    auto morph = Morph("chute", names);
    std::unique_ptr<CMorphObject> read = RoundTrip(*morph);
    EXPECT_NE(read, nullptr);
    return read;
}

}  // namespace

TEST(MorphObject, CyclesComeFromTheFrameNames) {
    // The names are given in file order, while first, last and loop in the expected cycles are
    // indices into the sorted frames of the whole morph, not frame numbers within a cycle.
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<MorphCycle> cycles;
    };
    // Two cycles of five make ten frames, 0 to 9. The second starts at 5 and ends at 8, not 9. A
    // third value of 1 in a name, as in (MORPH:0,2,1), marks the loop frame; without one the cycle
    // loops to its first frame.
    const Case cases[] = {
        {"one cycle of five", CycleNames(0, 5), {{0, 4, 0}}},
        // The first child of every later cycle is not counted.
        {"two cycles of five", Join(CycleNames(0, 5), CycleNames(1, 5)), {{0, 4, 0}, {5, 8, 5}}},
        {"loop frame", CycleNames(0, 5, 2), {{0, 4, 2}}},
        {"written out of order",
         {"f (MORPH:1,1)", "f (MORPH:0,2)", "f (MORPH:1,0)", "f (MORPH:0,0)", "f (MORPH:0,1)", "f (MORPH:1,2)"},
         {{0, 2, 0}, {3, 4, 3}}},
        // A later cycle of one child counts no frame: it shows its first frame still.
        {"single-child cycle", Join(CycleNames(0, 3), CycleNames(1, 1)), {{0, 2, 0}, {3, 3, 3}}},
        {"group without values", {"a (MORPH)", "b (MORPH)"}, {{0, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CMorphObject> morph = Loaded(c.names);
        ASSERT_NE(morph, nullptr);
        ASSERT_EQ(morph->GetCycles().size(), c.cycles.size());
        for (std::size_t i = 0; i < c.cycles.size(); ++i) {
            EXPECT_EQ(morph->GetCycles()[i].first, c.cycles[i].first) << i;
            EXPECT_EQ(morph->GetCycles()[i].last, c.cycles[i].last) << i;
            EXPECT_EQ(morph->GetCycles()[i].loop, c.cycles[i].loop) << i;
        }
        // Frames and meshes are compared with the number of names, not with the cycle ranges,
        // because a child left out of its cycle's range is still kept as a frame.
        EXPECT_EQ(morph->GetFrames().size(), c.names.size());
        EXPECT_EQ(morph->GetFrameMeshCount(), c.names.size());
        EXPECT_EQ(morph->GetCurrentCycle(), 0);
        EXPECT_EQ(morph->GetCurrentFrame(), 0);
        // Holds for all the cases because the first cycle of each has at least two frames.
        EXPECT_EQ(morph->GetNextFrame(), 1);
        EXPECT_EQ(morph->GetFrameDuration(), 200u);
    }
    // The frames are sorted by cycle, then frame, as integers.
    std::unique_ptr<CMorphObject> sorted = Loaded({"f (MORPH:0,10)", "f (MORPH:0,9)", "f (MORPH:0,2)"});
    ASSERT_NE(sorted, nullptr);
    // Compared as text, "10" would come before "2" and "9"; this order shows that the numbers are
    // parsed.
    EXPECT_EQ(sorted->GetFrames()[0]->GetName(), "f (MORPH:0,2)");
    EXPECT_EQ(sorted->GetFrames()[1]->GetName(), "f (MORPH:0,9)");
    EXPECT_EQ(sorted->GetFrames()[2]->GetName(), "f (MORPH:0,10)");
    // Frame meshes follow the same sorted order as the frames, so one index serves both lists.
    EXPECT_EQ(sorted->GetFrameMesh(0), sorted->GetFrames()[0]->GetMesh(0));
}

TEST(MorphObject, ChildWithoutGroupIsLoggedAndStillLoaded) {
    // The capture must exist before the load, because the message is logged during it.
    testsupport::LogCapture log;
    std::unique_ptr<CMorphObject> morph = Loaded({"plain", "f (MORPH:0,1)"});
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(log.Count("no se marcó el flag MORPH en el objeto"), 1u);
    EXPECT_EQ(morph->GetFrames().size(), 2u);
    // The child without a group is sorted ahead of frame 1 of cycle 0, although it has no numbers
    // of its own.
    EXPECT_EQ(morph->GetFrames()[0]->GetName(), "plain");
}

TEST(MorphObject, AdvanceWrapsToTheLoopFrame) {
    std::unique_ptr<CMorphObject> morph = Loaded(CycleNames(0, 5, 2));
    ASSERT_NE(morph, nullptr);
    struct Step {
        std::uint16_t by, current, next;
    };
    // 0 -> 3 (next 4) -> 4 (next the loop frame 2) -> 2 (next 3) -> past the end: the loop frame.
    const Step steps[] = {{3, 3, 4}, {1, 4, 2}, {1, 2, 3}, {1, 3, 4}, {9, 2, 3}};
    // The steps run on one morph, each starting where the last one ended, so their order matters.
    // The last goes from 3 by 9 to 12, past the end at 4, and lands on loop frame 2 itself;
    // carrying the excess round frames 2 to 4 would give 3.
    for (const Step& s : steps) {
        morph->Advance(s.by);
        EXPECT_EQ(morph->GetCurrentFrame(), s.current);
        EXPECT_EQ(morph->GetNextFrame(), s.next);
    }
    // The morph now stands at frame 2 of a cycle running from 0 to 4, which is halfway.
    EXPECT_FLOAT_EQ(morph->GetCycleProgress(), 0.5f);
}

TEST(MorphObject, SetFrameStaysInsideTheCycle) {
    std::unique_ptr<CMorphObject> morph = Loaded(Join(CycleNames(0, 3), CycleNames(1, 5)));
    ASSERT_NE(morph, nullptr);
    ASSERT_TRUE(morph->setCycle(1));  // frames 3..6
    // A blend other than zero is set first, so that the check below shows SetFrame clearing it.
    morph->SetBlend(0.5f);
    morph->SetFrame(4);  // 4 mod 3 = 1
    // The divisor is last minus first, 6 - 3 = 3, and not the four frames in the range. The
    // remainder 1 is added to the first frame, 3, giving 4; dividing by four would have given 3.
    EXPECT_EQ(morph->GetCurrentFrame(), 4);
    EXPECT_EQ(morph->GetNextFrame(), 5);
    EXPECT_EQ(morph->GetBlend(), 0.0f);
    // A cycle of one frame shows it still.
    std::unique_ptr<CMorphObject> still = Loaded(Join(CycleNames(0, 2), CycleNames(1, 1)));
    ASSERT_NE(still, nullptr);
    ASSERT_TRUE(still->setCycle(1));
    // First and last are both 2 here, so the span is zero and cannot be used as a divisor.
    // Whatever number is asked for, the current and the next frame are both 2.
    still->SetFrame(7);
    EXPECT_EQ(still->GetCurrentFrame(), 2);
    EXPECT_EQ(still->GetNextFrame(), 2);
}

TEST(MorphObject, UpdateByDeltaAdvancesByWholeFrames) {
    // With the default duration of 200 ms, 450 ms is two whole frames when several may pass and
    // one otherwise. The time left over is dropped in both cases. Exactly 200 ms does not advance
    // yet: it leaves the blend at 1. Below that, the blend is time over duration, 50 / 200 = 0.25.
    struct Case {
        std::uint32_t ms;
        bool several;
        std::uint16_t frame;
        std::uint32_t accumulated;
        float blend;
    } const cases[] = {
        {450, true, 2, 0, 0.0f},
        {450, false, 1, 0, 0.0f},
        {200, true, 0, 200, 1.0f},  // not past the duration yet
        {50, true, 0, 50, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // Every case needs a fresh morph, since accumulated time and frame carry over from one
        // update to the next.
        std::unique_ptr<CMorphObject> morph = Loaded(CycleNames(0, 5));
        ASSERT_NE(morph, nullptr);
        morph->UpdateByDelta(c.ms, c.several);
        EXPECT_EQ(morph->GetCurrentFrame(), c.frame);
        EXPECT_EQ(morph->GetAccumulatedTime(), c.accumulated);
        EXPECT_FLOAT_EQ(morph->GetBlend(), c.blend);
    }
    // A zero duration is taken as one millisecond rather than divided by.
    std::unique_ptr<CMorphObject> morph = Loaded(CycleNames(0, 5));
    ASSERT_NE(morph, nullptr);
    morph->SetFrameDuration(0);
    morph->UpdateByDelta(3, true);
    // Three milliseconds at one millisecond a frame give three frames, still short of the cycle's
    // end at 4.
    EXPECT_EQ(morph->GetCurrentFrame(), 3);
}

TEST(MorphObject, UpdateByClockHoldsWhilePaused) {
    // The game speed is shared with the rest of the program, so it is saved here and put back at
    // the end. The ASSERT below comes before the first change, and the later checks are EXPECTs,
    // so a failed check still reaches the restoring line.
    const float speed = GetGameSpeed();
    std::unique_ptr<CMorphObject> morph = Loaded(CycleNames(0, 5));
    ASSERT_NE(morph, nullptr);
    const std::uint32_t start = static_cast<std::uint32_t>(GetCurrentContextTime());
    SetGameSpeed(1.0f);
    morph->UpdateByClock(start + 100);
    EXPECT_FLOAT_EQ(morph->GetBlend(), 0.5f);
    SetGameSpeed(0.0f);
    // The 4900 ms since the last call do not move the morph, but the call still has to be made: it
    // brings the remembered clock time forward, so the pause is not added later.
    morph->UpdateByClock(start + 5000);
    EXPECT_EQ(morph->GetCurrentFrame(), 0);
    EXPECT_FLOAT_EQ(morph->GetBlend(), 0.5f);
    // The pause is not counted afterwards.
    SetGameSpeed(1.0f);
    // Only 50 ms are added to the 100 from before the pause: 150 / 200 = 0.75. The next call adds
    // 51, and 201 is past the duration, so the frame changes and the blend starts again from zero.
    morph->UpdateByClock(start + 5050);
    EXPECT_EQ(morph->GetCurrentFrame(), 0);
    EXPECT_FLOAT_EQ(morph->GetBlend(), 0.75f);
    morph->UpdateByClock(start + 5101);
    EXPECT_EQ(morph->GetCurrentFrame(), 1);
    EXPECT_EQ(morph->GetBlend(), 0.0f);
    SetGameSpeed(speed);
}

TEST(MorphObject, WrongCycleIsLoggedAndChangesNothing) {
    testsupport::LogCapture log;
    std::unique_ptr<CMorphObject> morph = Loaded(Join(CycleNames(0, 4), CycleNames(1, 4)));
    ASSERT_NE(morph, nullptr);
    ASSERT_EQ(morph->GetCycles().size(), 2u);
    // Moves off the starting frame, so that a refused cycle change which reset the frame would be
    // noticed.
    morph->Advance(2);
    EXPECT_FALSE(morph->setCycle(3));
    EXPECT_EQ(log.Count("Wrong cycle"), 1u);
    EXPECT_EQ(morph->GetCurrentCycle(), 0);
    EXPECT_EQ(morph->GetCurrentFrame(), 2);
    EXPECT_TRUE(morph->setCycle(1));
    // The first cycle takes frames 0 to 3, so a valid change lands on 4, the first frame of the
    // second cycle, and the progress made in the old cycle is not carried over.
    EXPECT_EQ(morph->GetCurrentFrame(), 4);
    EXPECT_EQ(morph->GetNextFrame(), 5);
}

TEST(MorphObject, MorphsThatCannotBeDrawnAreRefused) {
    // Position and one texture set take 12 + 8 = 20 bytes, against the 56 of the morph layout. The
    // frames that use it agree with each other, so it is the layout itself that is refused.
    const T_VertexFlags plain(VF_POSITION | VF_TEXCOORDS, 0, 1);
    struct Case {
        const char* what;
        // The morph is built inside the loop, after the log capture is made, and not when the
        // table is filled, so each case counts only its own messages.
        std::function<std::unique_ptr<CDynamicObject>()> make;
        const char* logged;
    };
    const Case cases[] = {
        {"no frames", [] { return Morph("m", {}); }, "sin fotogramas"},
        {"frame without mesh",
         [] {
             auto m = Morph("m", CycleNames(0, 2));
             m->AddChild(Frame("f (MORPH:0,2)", nullptr));
             return m;
         },
         "sin malla"},
        {"unequal vertex counts",
         [] {
             auto m = Morph("m", CycleNames(0, 2));
             m->AddChild(Frame("f (MORPH:0,2)", FrameMesh(0, 0, 1, 1, 5)));
             return m;
         },
         "con 5 vertices"},
        {"another vertex layout",
         [plain] {
             auto m = Morph("m", {});
             m->AddChild(Frame("f (MORPH:0,0)", FrameMesh(0, 0, 1, 1, 4, &plain)));
             m->AddChild(Frame("f (MORPH:0,1)", FrameMesh(0, 0, 1, 1, 4, &plain)));
             return m;
         },
         "de 20 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        std::unique_ptr<CDynamicObject> morph = c.make();
        const std::string bytes = FileOf(*morph);
        // The writer accepts all of these morphs. Without this check an empty file would also read
        // back as no objects, and a refusal by the writer would pass for one by the reader.
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(ReadBytes(bytes).empty());
        EXPECT_EQ(log.Count(c.logged), 1u) << log.Text();
    }
}

TEST(MorphObject, ChildThatIsNoMeshObjectIsRefused) {
    // The writer will not make such a file: the child's class is patched in.
    auto morph = Morph("m", CycleNames(0, 2));
    std::string bytes = FileOf(*morph);
    ASSERT_FALSE(bytes.empty());
    // The offset steps over the file header, the object record, the morph's own node record and
    // four more bytes to reach the first child's record. It holds only while the morph is the
    // first object in the file.
    const std::size_t child = modelfile::kHeaderSize + modelfile::kObjectRecordSize + modelfile::kNodeRecordSize + 4;
    for (std::int32_t code : {2, 8, 1280, 3}) {
        SCOPED_TRACE(code);
        testsupport::LogCapture log;
        // Each pass overwrites the same four bytes, so one buffer serves all the codes.
        std::memcpy(bytes.data() + child + modelfile::kNodeClassOffset, &code, 4);
        EXPECT_TRUE(ReadBytes(bytes).empty());
        // Codes 2 and 8 give an object that the morph then rejects as the wrong type; for 1280 and
        // 3 none is made and loading the children fails. The whole morph is refused either way,
        // and only the message tells the two apart.
        const bool created = code == 2 || code == 8;
        EXPECT_EQ(log.Count("Tipo de hijo incorrecto en objeto m"), created ? 1u : 0u);
        EXPECT_EQ(log.Count("Fallo al cargar los hijos del objeto m"), created ? 0u : 1u);
    }
    // Nor does the writer write one.
    auto bad = Morph("m", CycleNames(0, 1));
    bad->AddChild(std::make_unique<CDynamicObject>());
    CModelWriter writer(kVersion);
    writer.AddObject(*bad);
    EXPECT_FALSE(writer.IsValid());
}

TEST(MorphObject, RoundTripIsByteExact) {
    // A parachute-like morph of two cycles (opening, then swaying with a loop frame), at top level
    // and as the child of a plain node.
    auto chute = Morph("parachute", Join(CycleNames(0, 4), CycleNames(1, 4, 2)));
    chute->SetPosition({0.0f, 3.0f, 0.0f});
    const std::string bytes = FileOf(*chute);
    ASSERT_FALSE(bytes.empty());
    CModelFileReader::ObjectList objects = ReadBytes(bytes);
    ASSERT_EQ(objects.size(), 1u);
    // Must stop the test on a mismatch, because the cast below does not check the type.
    ASSERT_EQ(objects[0]->GetObjectType(), OBJ_MORPH);
    auto& read = static_cast<CMorphObject&>(*objects[0]);
    EXPECT_EQ(read.GetCycles().size(), 2u);
    EXPECT_EQ(FileOf(read), bytes);

    auto trooper = std::make_unique<CDynamicObject>();
    trooper->SetName("trooper");
    trooper->AddChild(Morph("parachute", Join(CycleNames(0, 4), CycleNames(1, 4, 2))));
    const std::string nested = FileOf(*trooper);
    ASSERT_FALSE(nested.empty());
    // Replacing the list destroys the first morph, so the reference read must not be used from
    // here on.
    objects = ReadBytes(nested);
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(objects[0]->GetChildCount(), 1u);
    EXPECT_EQ(objects[0]->GetChild(0)->GetObjectType(), OBJ_MORPH);
    EXPECT_EQ(FileOf(*objects[0]), nested);
}

TEST(MorphObject, CopyTakesTheStateAndSharesTheFrameMeshes) {
    std::unique_ptr<CMorphObject> master = Loaded(Join(CycleNames(0, 4), CycleNames(1, 4, 2)));
    ASSERT_NE(master, nullptr);
    ASSERT_TRUE(master->setCycle(1));
    // The second cycle starts at frame 4, so the master now stands at 5 with 6 next. Its state
    // then differs from that of a new morph, and a copy that missed any of it would show.
    master->Advance(1);
    master->SetBlend(0.25f);
    master->SetShaderFactor(0.5f);

    // Through the factory, as the copies of a tree make their sub-objects.
    std::unique_ptr<CDynamicObject> made = GetGameObjectFactory()->CreateObject(master->GetObjectType());
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->CopyFrom(*master, nullptr));
    // The cast relies on the factory making the class that belongs to the type code it was given,
    // here the master's own.
    auto& copy = static_cast<CMorphObject&>(*made);
    EXPECT_EQ(copy.GetName(), master->GetName());
    EXPECT_EQ(copy.GetCurrentCycle(), 1);
    EXPECT_EQ(copy.GetCurrentFrame(), master->GetCurrentFrame());
    EXPECT_EQ(copy.GetNextFrame(), master->GetNextFrame());
    EXPECT_FLOAT_EQ(copy.GetBlend(), 0.25f);
    EXPECT_FLOAT_EQ(copy.GetShaderFactor(), 0.5f);
    ASSERT_EQ(copy.GetCycles().size(), 2u);
    EXPECT_EQ(copy.GetCycles()[1].loop, master->GetCycles()[1].loop);
    ASSERT_EQ(copy.GetFrameMeshCount(), master->GetFrameMeshCount());
    ASSERT_EQ(copy.GetFrames().size(), master->GetFrames().size());
    // The meshes must be the very same objects, while the frame nodes must be the copy's own,
    // equal in name only; a copy still pointing to the master's nodes would dangle once the master
    // is gone.
    for (std::size_t i = 0; i < copy.GetFrameMeshCount(); ++i) {
        EXPECT_EQ(copy.GetFrameMesh(i), master->GetFrameMesh(i));
        ASSERT_NE(copy.GetFrames()[i], nullptr);
        EXPECT_NE(copy.GetFrames()[i], master->GetFrames()[i]);
        EXPECT_EQ(copy.GetFrames()[i]->GetName(), master->GetFrames()[i]->GetName());
    }
    // Animating the copy leaves the master alone.
    copy.Advance(1);
    EXPECT_NE(copy.GetCurrentFrame(), master->GetCurrentFrame());
    // The copy writes as the master does.
    EXPECT_FALSE(FileOf(copy).empty());
    // The copy is at frame 6 and the master at 5, yet the bytes match, so the current frame is not
    // part of the file. The check above is needed because two refused files would both be empty
    // and compare equal.
    EXPECT_EQ(FileOf(copy), FileOf(*master));

    // A plain node copied into a morph leaves it without frames.
    auto node = std::make_unique<CDynamicObject>();
    node->SetName("node");
    node->AddChild(std::make_unique<CDynamicMeshObject>());
    // The source has a mesh child, but that does not become a frame. The old frames, meshes and
    // cycles must all go: even cycle 0 is then refused, and a draw with nothing to show still
    // returns true.
    ASSERT_TRUE(copy.CopyFrom(*node, nullptr));
    EXPECT_TRUE(copy.GetFrames().empty());
    EXPECT_EQ(copy.GetFrameMeshCount(), 0u);
    EXPECT_FALSE(copy.setCycle(0));
    EXPECT_TRUE(copy.Render(2, false));
}
