/*
 * Checks how a cell path travels in a network message, first as a bare path pointer and then as
 * the tier that carries a unit's whole path state. Most tests write an object, compare the logged
 * values and their bit widths, and read the bytes into a second object. Paths come from a pool, so
 * the tests also compare its counts before and after: a read that fails must hand back what it
 * took, and a path that was replaced must be freed by its owner. The unit tests copy a unit's
 * state into a tier, send it and apply it to a second unit, the twin.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DescriptionTestSupport.h"
#include "GunsTestSupport.h"
#include "LogCapture.h"
#include "Rts/PathDescriptor.h"
#include "Rts/UnitPathTier.h"
#include "Rts/UnitNetwork.h"
#include "Rts/VehicleUnit.h"

using namespace descriptiontest;

namespace {

// A path pointer alone, as the tier holds it.
struct PathHolder : CSerializable<PathHolder> {
    // The holder does not give its path back when it goes; the test that took the path does.
    T_CellPath* path = nullptr;
};

}  // namespace

ZR_CLASS_DESCRIPTION(PathHolder) {
    SetClassName("PathHolder");
    // The accessor returns a reference to the pointer, since a read replaces the pointer itself
    // and not just the points behind it. The plus sign turns the lambda into a plain function
    // pointer.
    AddMemberAt<T_CellPath*>(+[](PathHolder& holder) -> T_CellPath*& { return holder.path; },
                             std::make_unique<CPathMPDescriptor>());
}

namespace {

// The values expected for a path that exists: a one-bit flag, the count in full width, then two
// numbers for each cell. Three cells give 2 + 6 = 8 entries.
ValueLog PathLog(const std::vector<T_MpPto>& cells) {
    ValueLog log{{1u, 1u}, {static_cast<std::uint32_t>(cells.size()), kFull}};
    for (const T_MpPto& cell : cells) AddCell(log, cell);
    return log;
}

class PathDescriptorTest : public ::testing::Test {
protected:
    // The path is marked as held until the test passes it to FreePath; left out, it would show up
    // in the held counts.
    T_CellPath* NewPath(const std::vector<T_MpPto>& cells) {
        T_CellPath* path = pool().NewPath();
        path->cells = cells;
        return path;
    }
    AI::PathStorage<T_MpPto>& pool() { return paths.paths.pool; }
    // Reads in these tests take their paths from this pool, which is why its counts show whether a
    // read took or returned one.
    ScopedPooledPaths paths;
};

TEST_F(PathDescriptorTest, ANullPathIsOneZeroCodeAndReadsAsNoPath) {
    const Written out = Write(PathHolder{});
    ASSERT_TRUE(out.ok);
    // No count follows the flag of a null path.
    EXPECT_EQ(out.log, (ValueLog{{0u, 1u}}));
    PathHolder reader;
    T_CellPath* old = NewPath(Cells(4));
    reader.path = old;
    ASSERT_TRUE(Read(out.bytes, reader).ok);
    EXPECT_EQ(reader.path, nullptr);
    // The path held is its owner's to give back once it takes the new one (the tier does).
    EXPECT_TRUE(old->IsInUse());
    pool().FreePath(old);
}

// An empty path differs from a null one in the message, with flag 1 and count 0, but both read
// back as null.
TEST_F(PathDescriptorTest, APathWithoutPointsIsSentAndReadAsNoPathWithoutTakingOne) {
    testsupport::LogCapture log;
    PathHolder writer;
    writer.path = NewPath({});
    const Written out = Write(writer);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.log, (ValueLog{{1u, 1u}, {0u, kFull}}));
    EXPECT_EQ(log.Count("Path really exists. Size = 0"), 1u);
    // Counted after the write, so the writer's own path is included. The read must leave both
    // numbers as they are.
    const std::size_t paths = pool().GetPathCount(), held = pool().GetHeldCount();
    PathHolder reader;
    ASSERT_TRUE(Read(out.bytes, reader).ok);
    EXPECT_EQ(reader.path, nullptr);
    EXPECT_EQ(log.Count("Pathsize 0"), 1u);
    EXPECT_EQ(pool().GetPathCount(), paths);
    EXPECT_EQ(pool().GetHeldCount(), held);
    pool().FreePath(writer.path);
}

TEST_F(PathDescriptorTest, AReadPathIsTheHeadOfThePoolsFreeListTaggedInUse) {
    const std::vector<T_MpPto> cells = {{1, 2}, {3, 4}, {-5, 6}};
    PathHolder writer;
    writer.path = NewPath(cells);
    const Written out = Write(writer);
    ASSERT_TRUE(out.ok);
    // The points go out as x then z, cell after cell, and negative coordinates are allowed.
    EXPECT_EQ(out.log, (ValueLog{{1u, 1u}, {3u, kFull}, {IntCode(1), kFull}, {IntCode(2), kFull}, {IntCode(3), kFull},
                                {IntCode(4), kFull}, {IntCode(-5), kFull}, {IntCode(6), kFull}}));
    // Two free paths, the second given back last: the head.
    T_CellPath* first = NewPath(Cells(2));
    T_CellPath* second = NewPath(Cells(2));
    // The free list hands out the path given back last. Freeing second after first puts second at
    // the head, where the read must find it.
    pool().FreePath(first);
    pool().FreePath(second);
    ASSERT_FALSE(second->IsInUse());
    PathHolder reader;
    ASSERT_TRUE(Read(out.bytes, reader).ok);
    EXPECT_EQ(reader.path, second);
    EXPECT_TRUE(second->IsInUse());
    // This value in the link field is the mark of a path in use.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second->link), 0xFFEEFFEEu);
    EXPECT_EQ(second->cells, cells);
    // With the free list empty a new path is made.
    PathHolder again;
    // The read above took second, so first is the one free path left. Taking it empties the list
    // and forces the next read to make a path.
    T_CellPath* taken = pool().NewPath();
    ASSERT_EQ(taken, first);
    const std::size_t paths = pool().GetPathCount();
    ASSERT_TRUE(Read(out.bytes, again).ok);
    EXPECT_EQ(pool().GetPathCount(), paths + 1);
    EXPECT_EQ(again.path->cells, cells);
    for (T_CellPath* path : {writer.path, reader.path, again.path, taken}) pool().FreePath(path);
}

// No pool is set up here, so the read goes to the path finder's own service. It follows the same
// rule: the path given back last is handed out first.
TEST(PathDescriptorGridTest, TheLeastPathServiceHandsOutItsLastFreePathTaggedInUse) {
    IRTSPathFinder* grid = RTSPathFinder::Get();
    T_CellPath* first = grid->TakePath();
    T_CellPath* second = grid->TakePath();
    EXPECT_TRUE(first->IsInUse());
    grid->GivePath(first);
    grid->GivePath(second);
    EXPECT_FALSE(second->IsInUse());
    PathHolder writer;
    // This path lives on the stack and is only read by the writer, so it must not be handed to the
    // grid.
    T_CellPath written;
    written.cells = {{4, 5}, {5, 5}, {6, 6}};
    writer.path = &written;
    PathHolder reader;
    ASSERT_TRUE(Read(Write(writer).bytes, reader).ok);
    EXPECT_EQ(reader.path, second);
    EXPECT_TRUE(second->IsInUse());
    EXPECT_EQ(second->cells, written.cells);
    grid->GivePath(reader.path);
}

// 9999 is the largest count accepted. A count of 10000 fails before a path is taken or a point is
// read, but the member has already become null, so the test keeps the old path in its own variable
// to free it.
TEST_F(PathDescriptorTest, ACountOf10000ReadsNoPointAndFailsWhile9999IsReadInFull) {
    PathHolder reader;
    T_CellPath* old = NewPath(Cells(3));
    reader.path = old;
    const std::size_t held = pool().GetHeldCount();
    ValueLog spelled{{1u, 1u}, {10000u, kFull}};
    ReadBack back = Read(Spell(spelled), reader);
    EXPECT_FALSE(back.ok);
    EXPECT_EQ(reader.path, nullptr);
    // The log of the read holds the flag and the count and nothing after them.
    EXPECT_EQ(back.log, spelled) << "no point read";
    EXPECT_EQ(pool().GetHeldCount(), held) << "no path taken";

    // The same reader takes the largest valid path after the failed read.
    const std::vector<T_MpPto> cells = Cells(9999);
    back = Read(Spell(PathLog(cells)), reader);
    ASSERT_TRUE(back.ok) << back.error;
    ASSERT_NE(reader.path, nullptr);
    EXPECT_EQ(reader.path->cells, cells);
    pool().FreePath(reader.path);
    pool().FreePath(old);
}

TEST_F(PathDescriptorTest, AWriterRefusesAPathOfMoreThan9999Points) {
    PathHolder writer;
    writer.path = NewPath(Cells(10000));
    const Written out = Write(writer);
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.error.find("9999"), std::string::npos) << out.error;
    // The writer refuses before the count goes out. With one point removed the same path has 9999
    // and is accepted.
    EXPECT_EQ(out.log.size(), 1u) << "the presence flag only";
    writer.path->cells.pop_back();
    EXPECT_TRUE(Write(writer).ok);
    pool().FreePath(writer.path);
}

TEST_F(PathDescriptorTest, ACountBeyondTheRunsBudgetsOrAStreamEndingInsideThePointsLeavesTheMemberAndThePool) {
    PathHolder reader;
    T_CellPath* old = NewPath(Cells(3));
    reader.path = old;
    const std::size_t paths = pool().GetPathCount(), held = pool().GetHeldCount();
    CSerializerLimits limits;
    limits.maxValuesPerRun = 100;
    // 500 points are 1000 numbers, far more than the 100 values this run may read. Unlike with a
    // count of 10000, the member keeps its old path here.
    ReadBack back = Read(Spell(PathLog(Cells(500))), reader, &limits);
    EXPECT_FALSE(back.ok);
    EXPECT_FALSE(back.error.empty());
    EXPECT_EQ(reader.path, old);

    PathHolder writer;
    writer.path = NewPath(Cells(300));
    std::vector<unsigned char> bytes = Write(writer).bytes;
    // Nearly the whole stream is points, 600 numbers after the flag and the count, so half of it
    // ends among them. By then the reader has taken a path that it must give back.
    bytes.resize(bytes.size() / 2);
    back = Read(bytes, reader);
    EXPECT_FALSE(back.ok);
    EXPECT_EQ(reader.path, old);
    EXPECT_EQ(pool().GetHeldCount(), held + 1) << "only the writer's path is held: the reader's gave its own back";
    // Two more paths than at the start at most: the writer's, and one for the read that failed.
    EXPECT_LE(pool().GetPathCount(), paths + 2);
    pool().FreePath(writer.path);
    pool().FreePath(old);
}

TEST_F(PathDescriptorTest, NothingIsLoggedBelowTheNormalLevel) {
    testsupport::LogCapture log;
    C_Log::GetInstancePtr()->Open(LOG_LEVEL_WARNING);
    PathHolder writer;
    writer.path = NewPath(Cells(3));
    const Written out = Write(writer);
    PathHolder reader;
    ASSERT_TRUE(Read(out.bytes, reader).ok);
    // The normal level is put back before the checks, so that the tests that follow log as usual.
    C_Log::GetInstancePtr()->Open(LOG_LEVEL_NORMAL);
    EXPECT_EQ(log.Count("Path really exists"), 0u);
    EXPECT_EQ(log.Count("Pathsize"), 0u);
    pool().FreePath(writer.path);
    pool().FreePath(reader.path);
}

// ---- The path update message: a tier written from one unit and applied to its twin

class UnitPathTierTest : public gunstest::GunsFixture {
protected:
    C_RTSVehicleUnit* MakeTank(float x, float z) { return AddOrdersUnit<C_RTSVehicleUnit>(0, UNIT_TYPE_TANK, x, z); }
    // The unit walks towards the cell until its path search ran.
    static void FindPath(C_RTSTerrainUnit& unit, T_MpPto target) {
        // kNoNumber asks for no particular facing on arrival, which the tier tests below rely on
        // when they compare the final angle.
        ASSERT_TRUE(unit.StartMoveTo(target, 0, kNoNumber));
        // The path is not there as soon as the order is given, so the unit gets up to ten steps of
        // 50 ms to find it.
        for (int step = 0; step < 10 && !unit.HasPath(); ++step) unit.Control(50);
        ASSERT_TRUE(unit.HasPath());
    }
    // A path state given by hand, through a tier.
    T_CellPath* GivePath(C_RTSTerrainUnit& unit, const std::vector<T_MpPto>& cells, std::uint32_t waypoint) {
        // Starts from a copy of the unit's state and replaces the path fields together, so that
        // index, cells and length agree. The waypoint must be below the number of cells, which
        // must not be empty. After ApplyToUnit the path belongs to the unit; the pointer returned
        // is for watching it, not for freeing.
        UnitPathTier tier(unit);
        tier.path = pool().NewPath();
        tier.path->cells = cells;
        tier.waypointIndex = waypoint;
        tier.waypointCell = cells[waypoint];
        tier.pathEndCell = cells.back();
        tier.targetCell = cells.back();
        tier.destinationCell = cells.back();
        tier.pathLength = tier.path->GetLength();
        // A facing different from kNoNumber, so that a twin whose angle ends up as kNoNumber is
        // known to have had it overwritten.
        tier.finalAngle = 0.75f;
        tier.ApplyToUnit();
        return tier.path;
    }
    static Written WriteTier(C_RTSTerrainUnit& unit) {
        UnitPathTier tier(unit);
        return Write(tier);
    }
    static bool ReadTier(const std::vector<unsigned char>& bytes, C_RTSTerrainUnit& unit) {
        BitStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
        CSerializer archive(CSerializer::ELife::OneRun);
        return ReadUnitPathUpdate(unit, archive, stream);
    }
    static std::vector<unsigned char> WriteUpdate(C_RTSTerrainUnit& unit) {
        BitStream stream;
        CBitCoder coder(stream);
        CSerializer archive(CSerializer::ELife::OneRun);
        EXPECT_TRUE(WriteUnitPathUpdate(unit, archive, coder));
        // Copies the bytes out, since the stream ends with this function.
        return {stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()};
    }
    // What the unit's path state reads as.
    struct T_State {
        // The address is compared along with the cells, so equal states mean the very same path
        // record and not just equal points.
        const T_CellPath* path;
        std::vector<T_MpPto> cells;
        float arrival, length;
        bool pending;
        T_MpPto requested, next, destination, goal;
        int waypoint;
        vector3<float> nextPoint;
        bool operator==(const T_State& o) const {
            return path == o.path && cells == o.cells && arrival == o.arrival && length == o.length &&
                   pending == o.pending && requested == o.requested && next == o.next &&
                   destination == o.destination && goal == o.goal && waypoint == o.waypoint &&
                   nextPoint.x == o.nextPoint.x && nextPoint.y == o.nextPoint.y && nextPoint.z == o.nextPoint.z;
        }
    };
    // The cells are copied, so a state taken before a read does not change with the path it came
    // from.
    static T_State StateOf(const C_RTSTerrainUnit& unit) {
        return {unit.GetPath(),
                unit.GetPath() ? unit.GetPath()->cells : std::vector<T_MpPto>{},
                unit.GetArrivalHeading(),
                unit.GetPathLength(),
                unit.IsMovePending(),
                unit.GetRequestedCell(),
                unit.GetNextCell(),
                unit.GetDestinationCell(),
                unit.GetGoalCell(),
                unit.GetWaypointIndex(),
                unit.GetNextPoint()};
    }
    AI::PathStorage<T_MpPto>& pool() { return paths.paths.pool; }
    // Outlives the fixture's tear-down, which hands the units' paths back.
    ScopedPooledPaths paths;
};

TEST_F(UnitPathTierTest, ATierIsACopyOfTheUnitsPathState) {
    C_RTSVehicleUnit* tank = MakeTank(10.5f, 10.5f);
    FindPath(*tank, {40, 12});
    const UnitPathTier tier(*tank);
    EXPECT_EQ(tier.unit, tank);
    EXPECT_EQ(tier.path, tank->GetPath());
    EXPECT_EQ(tier.finalAngle, kNoNumber);
    EXPECT_EQ(tier.pathPending, tank->IsMovePending());
    EXPECT_EQ(tier.targetCell, tank->GetRequestedCell());
    EXPECT_EQ(tier.targetCell, (T_MpPto{40, 12}));
    EXPECT_EQ(tier.pathLength, tank->GetPathLength());
    EXPECT_EQ(tier.waypointIndex, static_cast<std::uint32_t>(tank->GetWaypointIndex()));
    EXPECT_EQ(tier.waypointCell, tank->GetNextCell());
    EXPECT_EQ(tier.pathEndCell, tank->GetDestinationCell());
    // The path's end is its own last cell. It is kept apart from the target cell, which is the
    // cell that was asked for.
    EXPECT_EQ(tier.pathEndCell, tank->GetPath()->cells.back());
    EXPECT_EQ(tier.waypointPosition.x, tank->GetNextPoint().x);
    EXPECT_EQ(tier.destinationCell, tank->GetGoalCell());
}

TEST_F(UnitPathTierTest, ATierWithoutAPathWritesOneZeroBitThenTenMembersAndEmptiesTheTwinsPath) {
    C_RTSVehicleUnit* tank = MakeTank(10.5f, 10.5f);
    ASSERT_FALSE(tank->HasPath());
    // The path takes the first bit alone, and the ten entries added after it follow in the order
    // the tier writes them. Reordering the members of the tier changes the message and fails here.
    ValueLog expected{{0u, 1u}};
    AddFloat(expected, tank->GetArrivalHeading());
    expected.emplace_back(tank->IsMovePending() ? 1u : 0u, 1u);
    expected.emplace_back(0u, 1u);
    AddCell(expected, tank->GetRequestedCell());
    AddFloat(expected, tank->GetPathLength());
    expected.emplace_back(static_cast<std::uint32_t>(tank->GetWaypointIndex()), kFull);
    AddCell(expected, tank->GetNextCell());
    AddCell(expected, tank->GetDestinationCell());
    AddVector(expected, tank->GetNextPoint());
    AddCell(expected, tank->GetGoalCell());
    const Written out = WriteTier(*tank);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.log, expected);
    // The mark for "no number" travels as the float -2147483648.
    EXPECT_EQ(out.log[1].first, FloatCode(-2147483648.0f)) << "no facing at the end";

    C_RTSVehicleUnit* twin = MakeTank(30.5f, 10.5f);
    // The twin starts with a path and a facing of its own, so both must be cleared by the message
    // and not merely be absent from the start.
    T_CellPath* old = GivePath(*twin, Cells(5, 30, 10), 1);
    ASSERT_TRUE(ReadTier(out.bytes, *twin));
    EXPECT_FALSE(twin->HasPath());
    EXPECT_FALSE(old->IsInUse()) << "the twin's path went back to the pool";
    EXPECT_EQ(twin->GetArrivalHeading(), kNoNumber);
    // Writing the twin again must give the same bytes, which covers the members not checked one by
    // one.
    EXPECT_EQ(WriteTier(*twin).bytes, out.bytes);
}

TEST_F(UnitPathTierTest, ATierWrittenFromOneUnitAppliesToItsTwin) {
    C_RTSVehicleUnit* tank = MakeTank(10.5f, 10.5f);
    FindPath(*tank, {40, 12});
    C_RTSVehicleUnit* twin = MakeTank(10.5f, 30.5f);
    T_CellPath* old = GivePath(*twin, Cells(7, 10, 30), 2);
    const std::vector<unsigned char> bytes = WriteUpdate(*tank);
    // The update message is the tier's own bytes with nothing put before or after them.
    EXPECT_EQ(bytes, WriteTier(*tank).bytes);

    ASSERT_TRUE(ReadTier(bytes, *twin));
    T_State expected = StateOf(*tank);
    const T_State got = StateOf(*twin);
    // The two units must hold different path records, so the address is evened out first and the
    // rest compared as a whole.
    expected.path = got.path;
    EXPECT_EQ(got, expected);
    EXPECT_NE(twin->GetPath(), tank->GetPath()) << "the twin's own path record";
    EXPECT_TRUE(twin->GetPath()->IsInUse());
    EXPECT_FALSE(old->IsInUse()) << "the old path went back once the tier was applied";
    EXPECT_EQ(WriteTier(*twin).bytes, bytes);
    EXPECT_EQ(twin->GetArrivalHeading(), kNoNumber);
    // It arrives where the path ends, as the sender does, and walks on.
    EXPECT_EQ(twin->GetDestinationPoint().x, tank->GetDestinationPoint().x);
    EXPECT_EQ(twin->GetDestinationPoint().z, tank->GetDestinationPoint().z);
    twin->Control(50);
    EXPECT_TRUE(twin->HasPath());
}

TEST_F(UnitPathTierTest, AFailedReadLeavesTheUnitsPathAsItWas) {
    C_RTSVehicleUnit* tank = MakeTank(10.5f, 10.5f);
    const std::vector<T_MpPto> cells = Cells(6, 10, 10);
    GivePath(*tank, cells, 1);
    const Written good = WriteTier(*tank);
    ASSERT_TRUE(good.ok);
    // Position of the waypoint index in the log: flag and count, two numbers for each cell, then
    // the angle (1), two flag bits (2), the target cell (2) and the length (1). With 6 cells that
    // is 2 + 12 + 6 = 20. A member added before the waypoint moves it, and the check below guards
    // against that by looking for the waypoint 1 given above.
    const std::size_t waypoint = 2 + 2 * cells.size() + 1 + 2 + 2 + 1;
    ASSERT_EQ(good.log[waypoint].first, 1u);

    ValueLog beyond = good.log;
    // With 6 cells the valid indices are 0 to 5, so 6 is the first one past the end.
    beyond[waypoint].first = static_cast<std::uint32_t>(cells.size());
    ValueLog negative = good.log;
    // The top bit alone is a negative number once read as a signed int, so a signed comparison
    // with the path's size would let it through.
    negative[waypoint].first = 0x80000000u;
    ValueLog tooLong{{1u, 1u}, {10000u, kFull}};
    std::vector<unsigned char> truncated = good.bytes;
    truncated.resize(truncated.size() - 12);
    // The reader of the archive takes only the first bits of its end marker.
    std::vector<unsigned char> cutInMarker = good.bytes;
    cutInMarker.pop_back();
    std::vector<unsigned char> longer = good.bytes;
    longer.push_back(0x5A);
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {{"a waypoint past the path's end", Spell(beyond)},
                 {"a waypoint index beyond any path", Spell(negative)},
                 {"10000 points", Spell(tooLong)},
                 {"a stream ending early", truncated},
                 {"a message cut inside its end marker", cutInMarker},
                 {"a byte after the end marker", longer}};
    C_RTSVehicleUnit* twin = MakeTank(10.5f, 30.5f);
    T_CellPath* own = GivePath(*twin, Cells(4, 10, 30), 3);
    const T_State before = StateOf(*twin);
    // Two paths are held, the tank's and the twin's own. The cases share one twin, so the state
    // must be intact after each for the next to mean anything.
    const std::size_t held = pool().GetHeldCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadTier(c.bytes, *twin));
        EXPECT_EQ(StateOf(*twin), before);
        EXPECT_TRUE(own->IsInUse());
        EXPECT_EQ(pool().GetHeldCount(), held) << "a path the read took went back";
    }
    // The failures have not spoilt the twin: a good message still applies, and only now is its own
    // path given back.
    ASSERT_TRUE(ReadTier(good.bytes, *twin));
    EXPECT_EQ(twin->GetPath()->cells, cells);
    EXPECT_FALSE(own->IsInUse());
}

TEST_F(UnitPathTierTest, APathOfMoreThan9999PointsIsSentAsTheStretchAhead) {
    C_RTSVehicleUnit* tank = MakeTank(10.5f, 10.5f);
    C_RTSVehicleUnit* twin = MakeTank(10.5f, 30.5f);
    const std::vector<T_MpPto> cells = Cells(12000, 0, 0);
    struct {
        std::uint32_t waypoint;
        std::size_t from;
    } const cases[] = {{100, 100}, {5000, 2001}, {11999, 2001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waypoint);
        testsupport::LogCapture log;
        T_CellPath* own = GivePath(*tank, cells, c.waypoint);
        ASSERT_TRUE(ReadTier(WriteUpdate(*tank), *twin));
        EXPECT_EQ(log.Count("Path of 12000 points sent as its 9999 points"), 1u);
        EXPECT_EQ(tank->GetPath(), own);
        EXPECT_EQ(own->cells.size(), 12000u) << "the sender's own path stays whole";
        const auto first = cells.begin() + static_cast<std::ptrdiff_t>(c.from);
        EXPECT_EQ(twin->GetPath()->cells, std::vector<T_MpPto>(first, first + 9999));
        EXPECT_EQ(twin->GetWaypointIndex(), static_cast<int>(c.waypoint - c.from));
        EXPECT_EQ(twin->GetNextCell(), cells[c.waypoint]);
        // The end cell is that of the whole path even where the stretch stops short of it, as it
        // does for waypoint 100.
        EXPECT_EQ(twin->GetDestinationCell(), cells.back());
        EXPECT_EQ(pool().GetHeldCount(), 2u) << "the two units' paths: the stretch sent went back";
    }
}

}  // namespace

namespace {

// The server of a network battle, recording the path messages its units ask for.
struct PathNetRecorder : IRTSUnitNetwork {
    bool server = true;
    bool IsNetworkGame() const override { return true; }
    bool IsServer() const override { return server; }
    void SendUpdatedPath(int objectId) override { paths.push_back(objectId); }
    std::vector<int> paths;
};

}  // namespace

TEST_F(UnitPathTierTest, TheServerTellsTheClientsOfAFoundPathAndOfEachPointReached) {
    PathNetRecorder net;
    // Set before the search starts, because the first message is expected when the path is found.
    RTSUnitNetwork::SetNetwork(&net);
    C_RTSVehicleUnit* tank = MakeTank(10.5f, 10.5f);
    FindPath(*tank, {40, 12});
    ASSERT_FALSE(net.paths.empty());
    EXPECT_EQ(net.paths.front(), tank->GetId());
    // Messages sent up to here belong to the path being found. The tank then walks for at most 200
    // steps of 50 ms, ten seconds, until one more arrives.
    const std::size_t found = net.paths.size();
    for (int step = 0; step < 200 && net.paths.size() == found; ++step) tank->Control(50);
    EXPECT_GT(net.paths.size(), found) << "a point of the path reached";
    // The recorder lives on this function's stack, so the service has to let go of it before the
    // test ends.
    RTSUnitNetwork::SetNetwork(nullptr);
}
