// The archive's exact bits and its round trips.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ArchiveTestSupport.h"
#include "LogCapture.h"
#include "TestGraph.h"

namespace {

using archivetest::EndMarker;
using archivetest::Read;
using archivetest::Write;
using archivetest::WriteBits;
using bitstring::Clean;
using bitstring::Code32;

// Codes of at most 4 bits, to spell streams by hand.
class SmallCodes : public CSerializable<SmallCodes> {
public:
    // Values must stay within 0 to 15, because the expected streams spell each element in exactly
    // four bits.
    int v[5] = {0, 0, 0, 0, 0};
};

// Holds two pointers and no values, so its stream consists of pointer codes and repeat counts
// alone and can be spelled by hand.
class Linked : public CSerializable<Linked> {
public:
    Linked* p = nullptr;
    Linked* q = nullptr;
};

// Reaches a list through a pointer: the list is an object of its own.
class HoldsList : public CSerializable<HoldsList> {
public:
    // Both pointers may name the same vector. The second one then travels as a back-reference, not
    // as a second copy of the list.
    std::vector<int>* levels = nullptr;
    std::vector<int>* again = nullptr;
};

// One member of each kind whose layout is checked bit by bit. The order of the members in the
// description below, not in the class, is what the expected string follows.
class Lead : public CSerializable<Lead> {
public:
    int lead = 0;
    std::vector<int> empty;
    std::string text;
    std::vector<bool> bits;
    int fifteen[15] = {};
};

}  // namespace

ZR_CLASS_DESCRIPTION(SmallCodes) {
    SetClassName("SmallCodes");
    // The quantizer is attached to the array's element descriptor, so each of the five ints
    // becomes a 4-bit code. The ints in Lead have no quantizer and take 32 bits.
    AddMember(&SmallCodes::v)->GetSubDescriptor("value")->SetQuantizer("integral", new CStepQuantizer<int>(15, 0, 1));
}
ZR_CLASS_DESCRIPTION(Linked) {
    SetClassName("Linked");
    // The order of these calls is the order in the stream: p's code comes before q's in the bit
    // strings the tests expect.
    AddMember(&Linked::p);
    AddMember(&Linked::q);
}
ZR_CLASS_DESCRIPTION(HoldsList) {
    SetClassName("HoldsList");
    AddMember(&HoldsList::levels);
    AddMember(&HoldsList::again);
}
ZR_CLASS_DESCRIPTION(Lead) {
    SetClassName("Lead");
    AddMember(&Lead::lead);
    AddMember(&Lead::empty);
    AddMember(&Lead::text);
    AddMember(&Lead::bits);
    AddMember(&Lead::fifteen);
}

namespace {

std::string Four(std::uint32_t v) { return bitstring::Small(v, 4); }

// Checks the folding of repeated codes. A code equal to the one held in the current slot is not
// written but counted, and the slot after a fold starts at 0 again, which is why only every second
// 5 in a run of fives folds, while a run of zeros folds whole.
TEST(ArchiveTest, RepeatsFoldIntoEliasDeltaCounts) {
    struct Case {
        std::vector<int> codes;
        std::string bits;
    };
    // Each written code is preceded by the number of codes folded before it, sent as the Elias
    // delta code of that number plus one: 1 for none, 0100 for one, 0101 for two, 01101 for four,
    // 01110 for five. A last count, with no code after it, closes the data before the 64 ones of
    // the marker.
    const Case cases[] = {
        // The second 5 folds; the third meets the fresh slot, which holds 0, and is written again.
        {{5, 5, 5, 7, 7}, "1" + Four(5) + "0100" + Four(5) + "1" + Four(7) + "0100"},
        // Zeros at the start fold against the first slot.
        {{0, 0, 0, 0, 9}, "01101" + Four(9) + "1"},
        {{0, 0, 0, 0, 0}, "01110"},
        {{3, 4, 3, 4, 3}, "1" + Four(3) + "1" + Four(4) + "1" + Four(3) + "1" + Four(4) + "1" + Four(3) + "1"},
    };
    for (const Case& c : cases) {
        SmallCodes root;
        for (int i = 0; i < 5; ++i) root.v[i] = c.codes[i];
        const BitStream stream = Write(root);
        EXPECT_EQ(bitstring::Bits(stream), Clean(c.bits) + bitstring::Repeat('1', 64)) << c.bits;
        SmallCodes back;
        // Starts from 11, which no case contains. With the default of 0, a reader that skipped the
        // folded zeros would still pass.
        for (int& v : back.v) v = 11;
        BitStream reading(stream.GetData(), stream.GetNumberOfBytesUsed(), false);
        CBitCoder coder(reading);
        CSerializer archive;
        ASSERT_TRUE(archive.ReadObject(coder, back));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(back.v[i], c.codes[i]);
    }
}

// A pointer is sent as its object's number, 0 for null, in as many bits as the current bound
// needs. The root takes number 1 before its members are written, so a pointer back to it is
// already a back-reference.
TEST(ArchiveTest, PointerCodes) {
    // R.p -> R (code 1 with bound 2), R.q -> S (new: code 2, bound then 3), S.p null, S.q -> R.
    Linked r, s;
    r.p = &r;
    r.q = &s;
    s.q = &r;
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive;
    ASSERT_TRUE(archive.WriteObject(coder, r));
    // Bounds 2 and 3 both fit in two bits, so the width does not change here. No code equals the
    // one before it, so each is led by a lone 1.
    EXPECT_EQ(bitstring::Bits(stream), Clean("1 01  1 10  1 00  1 01") + EndMarker());
    EXPECT_EQ(archive.GetPointerCodeBound(), 3u);
    EXPECT_EQ(archive.FindObjectIndex(&r), 1);
    EXPECT_EQ(archive.FindObjectIndex(&s), 2);

    Linked r2, s2, stray;
    r2.p = &stray;  // a back-reference replaces whatever the member held
    r2.q = &s2;     // a new object: the one already there is filled
    ASSERT_TRUE(Read(stream, r2));
    EXPECT_EQ(r2.p, &r2);
    // The reader fills s2 because r2.q pointed to it beforehand. The tests supply the target of
    // each new object this way.
    EXPECT_EQ(r2.q, &s2);
    EXPECT_EQ(s2.p, nullptr);
    EXPECT_EQ(s2.q, &r2);
}

TEST(ArchiveTest, MemberTypesWriteWhatTheyHold) {
    Lead lead;
    lead.lead = 7;
    lead.text = "abc";
    lead.bits = {true, false, true, true, false};
    for (int i = 0; i < 15; ++i) lead.fifteen[i] = i + 1;
    // A signed int is sent with its top bit flipped, so 7 becomes 0x80000007, and Code32 spells
    // the lowest byte first: 07 00 00 80. The vector's count of 0 differs from that code, so it is
    // written out and not folded.
    std::string expected = "1" + Code32(0x80000007) + "1" + Code32(0);  // the empty vector's count
    expected += "1" + Code32(3) + "1 11100001 1 11100010 1 11100011";   // "abc": 'a' + 128 = 225
    // Five bits: 1, 0, 1, then the second 1 folds and so does the 0 after it (fresh slot).
    expected += "1" + Code32(5) + "1 1  1 0  1 1";
    // A repeat count is sent only when a differing code follows, so the two bits folded at the end
    // of the previous member are announced here, in front of the first array element.
    std::string fifteen = "0101";  // the two folded bits
    for (int i = 0; i < 15; ++i) {
        fifteen += Code32(static_cast<std::uint32_t>(i + 1) ^ 0x80000000u);
        // No count is added after the fifteenth element, because EndMarker already begins with it.
        if (i < 14) fifteen += "1";
    }
    expected += fifteen + EndMarker();
    EXPECT_EQ(WriteBits(lead), Clean(expected));

    Lead back;
    ASSERT_TRUE(Read(Write(lead), back));
    EXPECT_EQ(back.lead, 7);
    EXPECT_TRUE(back.empty.empty());
    EXPECT_EQ(back.text, "abc");
    EXPECT_EQ(back.bits, lead.bits);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(back.fifteen[i], i + 1);
}

// Lists, vectors and deques end up with exactly the written elements, whether they were longer
// (five elements cut to two) or shorter (one grown to three). A set keeps what it held, so 10 read
// into {20} gives {10, 20}; a caller wanting an exact copy must clear the set first.
TEST(ArchiveTest, ReadingResizesSequencesAndAddsToSets) {
    TestNode written;
    written.history = {4, 5};
    written.tags = {10};
    written.steps = {1, 2, 3};
    TestNode read;
    read.history = {1, 1, 1, 1, 1};
    read.tags = {20};
    read.steps = {9};
    ASSERT_TRUE(Read(Write(written), read));
    EXPECT_EQ(read.history, (std::list<int>{4, 5}));
    EXPECT_EQ(read.tags, (std::set<int>{10, 20}));
    EXPECT_EQ(read.steps, (std::deque<short>{1, 2, 3}));
}

TEST(ArchiveTest, ListsReachedThroughPointersAreObjectsOfTheirOwn) {
    std::vector<int> levels = {3, 1, 4};
    HoldsList holder;
    holder.levels = &levels;
    holder.again = &levels;
    std::vector<int> readLevels;
    HoldsList back;
    // Only levels gets a target. again stays null, since its code is a back-reference and the
    // reader sets it to the vector already registered.
    back.levels = &readLevels;
    ASSERT_TRUE(Read(Write(holder), back));
    EXPECT_EQ(readLevels, levels);
    EXPECT_EQ(back.again, &readLevels);
    EXPECT_GT(CPrimitiveDescriptor<std::vector<int>>::GetInstancePtr()->GetClassId(), 0);
}

TEST(ArchiveTest, ANullPointerWritesCodeZero) {
    Linked r;  // both null: two zeros, both folded in a fresh archive
    // EndMarker is not used here: it starts with a count of 0, while this stream ends with a count
    // of 2, spelled 0101.
    EXPECT_EQ(WriteBits(r), "0101" + bitstring::Repeat('1', 64));
    Linked back, other;
    back.p = &other;
    ASSERT_TRUE(Read(Write(r), back));
    EXPECT_EQ(back.p, nullptr);
}

// The graph: a root node, a leaf reached through base pointers, shared objects and cycles.
struct Graph {
    TestNode root;
    TestNode a;
    TestLeaf leaf;
    TestNode c;

    // The pointer wiring both sides share (the reader's objects exist before reading).
    void Wire() {
        // The repeated &a gives a back-reference inside a single list. The order also fixes the
        // numbering: root is 1, a is 2, leaf is 3, and c, met later through a, is 4.
        root.links = {&a, &leaf, &a};
        root.next = &root;
        a.next = &leaf;
        a.links = {&c};
        leaf.next = &a;  // a cycle
        leaf.links = {&root, &c};
        // Left empty because reading adds to sets: members put in here on the reading side would
        // survive and could hide a missing one.
        leaf.friends = {};
        c.next = nullptr;
    }

    // Gives each node different values, so that data landing in the wrong node shows up. For n = 2
    // the id is 1997, the weight -0.5 and the flag false.
    void Fill() {
        Wire();
        TestNode* nodes[] = {&root, &a, &leaf, &c};
        int n = 0;
        for (TestNode* node : nodes) {
            ++n;
            node->id = n * 1000 - 3;
            node->name = "node-" + std::to_string(n);
            node->weight = 0.25f * static_cast<float>(n) - 1.0f;
            node->flag = n % 2 == 1;
            node->color = n == 2 ? TestColor::Blue : TestColor::Green;
            node->mask = 0xF0F0F0F0u + static_cast<unsigned>(n);
            node->numbers[0] = -n;
            node->numbers[2] = n * n;
            // The doubled n puts a repeat into the stream, so folding is exercised within the
            // graph as well.
            node->history = {n, n, n + 1};
            node->steps = {static_cast<short>(-n), 32767};
            node->tags = {n, 2 * n, -5};
            node->bits = {true, n > 2, false};
            node->record = {static_cast<short>(n * 3), 1.5f, "rec"};
            node->tag.value = n * 77;
            node->tag.letter = static_cast<char>('A' + n);
            node->records = {{1, 2.0f, "x"}, {static_cast<short>(n), -0.5f, ""}};
        }
        leaf.nested = {{"a", "bb"}, {}, {"ccc"}};
        leaf.big = 0xFFFFFFFFul;
        // Set after Wire, which empties the set. By the time the leaf is read both targets are
        // registered, so the reader needs no objects supplied for them.
        leaf.friends = {&a, &root};
    }
};

// Compares values only. Pointers differ between two graphs by nature, so links, next and friends
// are checked by the caller against the reader's own objects.
void ExpectSameValues(const TestNode& x, const TestNode& y) {
    EXPECT_EQ(x.id, y.id);
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.weight, y.weight);
    EXPECT_EQ(x.flag, y.flag);
    EXPECT_EQ(x.color, y.color);
    EXPECT_EQ(x.mask, y.mask);
    // Compared element by element, because EXPECT_EQ on two plain arrays would compare their
    // addresses.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(x.numbers[i], y.numbers[i]);
    EXPECT_EQ(x.history, y.history);
    EXPECT_EQ(x.steps, y.steps);
    EXPECT_EQ(x.tags, y.tags);
    EXPECT_EQ(x.bits, y.bits);
    EXPECT_EQ(x.record, y.record);
    EXPECT_EQ(x.tag.value, y.tag.value);
    EXPECT_EQ(x.tag.letter, y.tag.letter);
    EXPECT_EQ(x.records, y.records);
}

TEST(ArchiveTest, GraphRoundTripWithSharedObjectsAndCycles) {
    Graph written;
    written.Fill();
    BitStream stream;
    {
        CBitCoder coder(stream);
        CSerializer archive;
        ASSERT_TRUE(archive.WriteObject(coder, written.root));
        // Every object once, numbered in the order first met.
        EXPECT_EQ(archive.GetObjectCount(), 5u);
        EXPECT_EQ(archive.FindObjectIndex(&written.a), 2);
        // The leaf was met through a TestNode pointer in root.links; looking it up through the
        // interface pointer must find the same entry.
        EXPECT_EQ(archive.FindObjectIndex(static_cast<ISerializable*>(&written.leaf)), 3);
        EXPECT_EQ(archive.FindObjectIndex(&written.c), 4);
    }
    Graph read;
    read.Wire();
    read.leaf.friends = {};
    ASSERT_TRUE(Read(stream, read.root));
    ExpectSameValues(written.root, read.root);
    ExpectSameValues(written.a, read.a);
    ExpectSameValues(written.leaf, read.leaf);
    ExpectSameValues(written.c, read.c);
    // ExpectSameValues sees the leaf as a TestNode, so the members the leaf adds are checked here.
    EXPECT_EQ(read.leaf.nested, written.leaf.nested);
    EXPECT_EQ(read.leaf.big, 0xFFFFFFFFul);
    EXPECT_EQ(read.leaf.friends, (std::set<TestNode*>{&read.a, &read.root}));
    EXPECT_EQ(read.root.links, (std::vector<TestNode*>{&read.a, &read.leaf, &read.a}));
    EXPECT_EQ(read.leaf.next, &read.a);
    EXPECT_EQ(read.leaf.links, (std::vector<TestNode*>{&read.root, &read.c}));
    // Written again, the read graph gives the same bits.
    EXPECT_EQ(WriteBits(read.root), bitstring::Bits(stream));
}

// Objects that log the order in which the archive writes them.
class Visited : public CSerializable<Visited> {
public:
    int name = 0;
    Visited* left = nullptr;
    Visited* right = nullptr;
    // log and peer are not in the description, so they do not travel; each side sets them for
    // itself. The log must outlive the archive's run.
    std::vector<int>* log = nullptr;
    int seenLater = -1;
    Visited* peer = nullptr;
};

// A member descriptor that transfers no data. It only notes that its object's turn has come, and
// on reading queues an action that runs once the whole run is read.
class RecordVisit final : public IMemberDescriptor<Visited> {
public:
    void Serialize(const Visited& object, CSerializer&) const override {
        if (object.log) object.log->push_back(object.name);
    }
    void Unserialize(Visited& object, CSerializer& archive) const override {
        if (object.log) object.log->push_back(object.name);
        // Resolved after every object was read: sees the peer's final value.
        Visited* self = &object;
        // Captures a pointer to the object, not its present values, so that the action sees the
        // final state. The object must therefore stay alive and in place until the read has
        // finished.
        archive.AddDeferredAction([self] {
            if (self->peer) self->seenLater = self->peer->name;
            if (self->log) self->log->push_back(-self->name);
        });
    }
    using IMemberDescriptor<Visited>::Serialize;
    using IMemberDescriptor<Visited>::Unserialize;
};

}  // namespace

ZR_CLASS_DESCRIPTION(Visited) {
    SetClassName("Visited");
    AddMember(&Visited::name);
    // Placed after name, so the name is already read when the visit is logged. Placed before it,
    // reading would log the default 0 for each object.
    AddMemberDescriptor(new RecordVisit);
    AddMember(&Visited::left);
    AddMember(&Visited::right);
}

namespace {

TEST(ArchiveTest, PendingObjectsAreWrittenBreadthFirstAndDeferredActionsRunLast) {
    // root -> (1, 2); 1 -> (3, root); 2 -> (4, 1)
    std::vector<int> log;
    Visited n[5];
    for (int i = 0; i < 5; ++i) {
        n[i].name = i;
        n[i].log = &log;
    }
    n[0].left = &n[1];
    n[0].right = &n[2];
    n[1].left = &n[3];
    n[1].right = &n[0];
    n[2].left = &n[4];
    n[2].right = &n[1];
    const BitStream stream = Write(n[0]);
    // An object's pointers only queue their targets, so both children of the root come before any
    // grandchild. Going depth first would give 0, 1, 3, 2, 4.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 4}));

    log.clear();
    Visited m[5];
    for (int i = 0; i < 5; ++i) {
        m[i].log = &log;
        // Each peer is the next object in the ring. While m[0] is being read, m[1].name is still
        // 0, so only a deferred look can find 1.
        m[i].peer = &m[(i + 1) % 5];
    }
    m[0].left = &m[1];
    m[0].right = &m[2];
    m[1].left = &m[3];
    m[2].left = &m[4];
    ASSERT_TRUE(Read(stream, m[0]));
    // Names are read when each object's turn comes; the actions follow all of them, in order.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 4, 0, -1, -2, -3, -4}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m[i].seenLater, (i + 1) % 5);
}

// An archive kept for several runs remembers its numbered objects. The values are sent again on
// each run, but pointers to known objects become back-references, so writer and reader must go
// through the same runs in the same order.
TEST(ArchiveTest, LongLivedArchivesCarryTheirTableAndHistoryAcrossRuns) {
    // r -> (s, t); s -> (u, null); t -> (r, null)
    Linked r, s, t, u;
    r.p = &s;
    r.q = &t;
    s.p = &u;
    t.p = &r;
    BitStream first, second;
    CSerializer writer;
    {
        CBitCoder coder(first);
        ASSERT_TRUE(writer.WriteObject(coder, r));
    }
    // The width grows within the run: s and t take two bits as 10 and 11, then the bound reaches 4
    // and u is sent as 100. Both nulls of u fold, the first against t's null and the second
    // against the fresh slot, giving 0101.
    EXPECT_EQ(bitstring::Bits(first), Clean("1 10  1 11  1 100  1 000  1 001  1 000  0101") + bitstring::Repeat('1', 64));
    {
        CBitCoder coder(second);
        ASSERT_TRUE(writer.WriteObject(coder, r));
    }
    // Run two: every object again, the pointers as back-references with the bound the first run
    // left (5, three bits).
    EXPECT_EQ(bitstring::Bits(second), Clean("1 010  1 011  1 100  1 000  1 001  1 000  0101") + bitstring::Repeat('1', 64));
    // Four objects give a count of five, one more than the highest number in use, as number 0 is
    // taken by null. The second run adds none.
    EXPECT_EQ(writer.GetObjectCount(), 5u);

    Linked r2, s2, t2, u2;
    r2.p = &s2;
    r2.q = &t2;
    s2.p = &u2;
    CSerializer reader;
    {
        BitStream in(first.GetData(), first.GetNumberOfBytesUsed(), false);
        CBitCoder coder(in);
        ASSERT_TRUE(reader.ReadObject(coder, r2));
    }
    EXPECT_EQ(t2.p, &r2);
    r2.p = r2.q = s2.p = nullptr;  // the back-references restore them
    {
        BitStream in(second.GetData(), second.GetNumberOfBytesUsed(), false);
        CBitCoder coder(in);
        ASSERT_TRUE(reader.ReadObject(coder, r2));
    }
    EXPECT_EQ(r2.p, &s2);
    EXPECT_EQ(r2.q, &t2);
    EXPECT_EQ(s2.p, &u2);

    // A fresh archive has not gone through the first run and cannot follow.
    Linked fresh;
    // The fresh reader starts with bound 2 and takes two bits where the writer spent three, so the
    // first code 010 is read as 01 and all that follows is shifted.
    EXPECT_FALSE(Read(second, fresh));
}

// A one-run archive (files) writes and reads the bits a fresh long-lived one does, repeats and
// back-references included, and refuses a second run with a log line.
TEST(ArchiveTest, AOneRunArchiveMatchesAFreshArchiveAndServesOneRun) {
    // The last case mixes both kinds of fold: after the first 9, the second 9 folds against it and
    // the two zeros fold against fresh slots, so a count of three precedes the final 9.
    const std::vector<std::vector<int>> cases = {{5, 5, 5, 7, 7}, {0, 0, 0, 0, 9}, {0, 0, 0, 0, 0}, {3, 4, 3, 4, 3}, {9, 9, 0, 0, 9}};
    for (const auto& codes : cases) {
        SmallCodes root;
        for (int i = 0; i < 5; ++i) root.v[i] = codes[static_cast<std::size_t>(i)];
        BitStream once;
        CSerializer writer(CSerializer::ELife::OneRun);
        {
            CBitCoder coder(once);
            ASSERT_TRUE(writer.WriteObject(coder, root));
        }
        EXPECT_EQ(bitstring::Bits(once), bitstring::Bits(Write(root))) << codes[0];
        SmallCodes back;
        CSerializer reader(CSerializer::ELife::OneRun);
        BitStream in(once.GetData(), once.GetNumberOfBytesUsed(), false);
        CBitCoder coder(in);
        ASSERT_TRUE(reader.ReadObject(coder, back));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(back.v[i], root.v[i]);
    }

    Linked r, s, t, u;
    r.p = &s;
    r.q = &t;
    s.p = &u;
    t.p = &r;
    BitStream first;
    CSerializer writer(CSerializer::ELife::OneRun);
    {
        CBitCoder coder(first);
        ASSERT_TRUE(writer.WriteObject(coder, r));
    }
    EXPECT_EQ(bitstring::Bits(first), bitstring::Bits(Write(r)));
    Linked r2, s2, t2, u2;
    r2.p = &s2;
    r2.q = &t2;
    s2.p = &u2;
    CSerializer reader(CSerializer::ELife::OneRun);
    {
        BitStream in(first.GetData(), first.GetNumberOfBytesUsed(), false);
        CBitCoder coder(in);
        ASSERT_TRUE(reader.ReadObject(coder, r2));
    }
    EXPECT_EQ(t2.p, &r2);

    // Starts after the successful runs, so the two lines counted below come from the refused write
    // and the refused read.
    testsupport::LogCapture log;
    BitStream second;
    {
        CBitCoder coder(second);
        EXPECT_FALSE(writer.WriteObject(coder, r));
    }
    // The refusal comes before the first bit, so the caller's stream is left untouched.
    EXPECT_EQ(second.GetNumberOfBitsUsed(), 0u);
    {
        // Offers the same bytes that were read successfully above, so the failure can only come
        // from the reader having served its run.
        BitStream in(first.GetData(), first.GetNumberOfBytesUsed(), false);
        CBitCoder coder(in);
        EXPECT_FALSE(reader.ReadObject(coder, r2));
    }
    EXPECT_EQ(log.Count("A one-run archive was asked for a second run"), 2u);
}

// An address alone does not identify an object. Numbers are not handed out twice either: the three
// targets of root.q get 2, 3 and 4, though they share one piece of storage.
TEST(ArchiveTest, AnObjectBornAtADeadObjectsAddressIsANewObject) {
    alignas(Linked) unsigned char storage[sizeof(Linked)];
    Linked root;
    Linked* first = new (storage) Linked;
    root.q = first;
    CSerializer writer;
    BitStream run1, run2, run3;
    {
        CBitCoder coder(run1);
        ASSERT_TRUE(writer.WriteObject(coder, root));
    }
    const std::int32_t firstIndex = writer.FindObjectIndex(first);
    EXPECT_EQ(firstIndex, 2);
    // The storage is a plain byte array, so each object in it has to be destroyed by hand before
    // the next one is built.
    first->~Linked();
    Linked* second = new (storage) Linked;  // same address, another object
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(storage));
    {
        CBitCoder coder(run2);
        ASSERT_TRUE(writer.WriteObject(coder, root));
    }
    EXPECT_EQ(writer.FindObjectIndex(second), 3);  // not taken for the first one
    // The owner may also say so: after ForgetObject the address is free again.
    writer.ForgetObject(second);
    EXPECT_EQ(writer.FindObjectIndex(second), -1);
    {
        CBitCoder coder(run3);
        ASSERT_TRUE(writer.WriteObject(coder, root));
    }
    EXPECT_EQ(writer.FindObjectIndex(second), 4);
    second->~Linked();

    // The receiving side mirrors each object with one of its own.
    Linked mirrorRoot, mirror1, mirror2, mirror3;
    CSerializer reader;
    Linked* mirrors[] = {&mirror1, &mirror2, &mirror3};
    const BitStream* runs[] = {&run1, &run2, &run3};
    for (int i = 0; i < 3; ++i) {
        // Each run announces its target as a new object, so the reader needs a different mirror in
        // place before each read.
        mirrorRoot.q = mirrors[i];
        BitStream in(runs[i]->GetData(), runs[i]->GetNumberOfBytesUsed(), false);
        CBitCoder coder(in);
        ASSERT_TRUE(reader.ReadObject(coder, mirrorRoot)) << i;
        EXPECT_EQ(mirrorRoot.q, mirrors[i]);
        // Forgetting is not part of the stream. The writer never forgot its first object, yet the
        // reader may drop mirror1 and the numbering on both sides stays in step.
        if (i == 0) reader.ForgetObject(&mirror1);
    }
}

// A forgotten entry keeps its number but no longer has an object, so a later back-reference to it
// has to fail and must not yield a stale pointer.
TEST(ArchiveTest, APointerCodeNamingAForgottenObjectFails) {
    Linked root, other;
    root.q = &other;
    CSerializer writer;
    BitStream run1, run2;
    {
        CBitCoder coder(run1);
        ASSERT_TRUE(writer.WriteObject(coder, root));
    }
    {
        CBitCoder coder(run2);
        ASSERT_TRUE(writer.WriteObject(coder, root));  // q is now a back-reference to entry 2
    }
    Linked mirrorRoot, mirror;
    mirrorRoot.q = &mirror;
    CSerializer reader;
    {
        BitStream in(run1.GetData(), run1.GetNumberOfBytesUsed(), false);
        CBitCoder coder(in);
        ASSERT_TRUE(reader.ReadObject(coder, mirrorRoot));
    }
    // Must come between the two reads: the first one registers the mirror as entry 2, and the
    // second one names that entry.
    reader.ForgetObject(&mirror);  // the mirror died meanwhile
    BitStream in(run2.GetData(), run2.GetNumberOfBytesUsed(), false);
    CBitCoder coder(in);
    EXPECT_FALSE(reader.ReadObject(coder, mirrorRoot));
    EXPECT_NE(reader.GetErrorText().find("no longer exists"), std::string::npos) << reader.GetErrorText();
    EXPECT_TRUE(reader.IsBroken());
    // A second stream from the start of the same bytes, so the next failure is due to the broken
    // archive and not to a stream already partly read.
    BitStream again(run2.GetData(), run2.GetNumberOfBytesUsed(), false);
    CBitCoder againCoder(again);
    EXPECT_FALSE(reader.ReadObject(againCoder, mirrorRoot));  // out of step for good
}

}  // namespace
