// Fuzzes the framed-file reader: the input is a serialized file, read strictly and leniently
// (with and without the whole size) into a small object graph: a base and a derived class, lists,
// strings, sets, embedded records, shared pointers and cycles. A graph that was read must write
// again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Serialization/SerializedFile.h"
#include "Serialization/Serialization.h"
#include "FuzzSupport.h"
#include "Services/Log.h"

namespace {

enum class FuzzKind : std::int32_t { A = 0, B = 1 };

struct FuzzRecord {
    short s = 0;
    float f = 0.0f;
    std::string text;
};

class FuzzNode : public CSerializable<FuzzNode> {
public:
    int id = 0;
    bool flag = false;
    FuzzKind kind = FuzzKind::A;
    char letters[4] = {};
    std::string name;
    std::list<int> history;
    std::set<int> tags;
    std::vector<bool> bits;
    FuzzRecord record;
    std::vector<FuzzRecord> records;
    FuzzNode* next = nullptr;
    std::vector<FuzzNode*> links;
};

class FuzzLeaf : public CSerializable<FuzzLeaf, FuzzNode> {
public:
    std::vector<std::vector<std::string>> nested;
    std::set<FuzzNode*> friends;
    unsigned long big = 0;
};

// Objects exist before reading; the pointers say which may be read as new.
struct FuzzGraph {
    FuzzNode root;
    FuzzNode a;
    FuzzLeaf leaf;
    FuzzNode c;
    FuzzGraph() {
        root.next = &a;
        root.links = {&leaf, &c, &a};
        a.next = &leaf;
        leaf.links = {&c};
    }
};

}  // namespace

ZR_CLASS_DESCRIPTION(FuzzRecord) {
    SetClassName("FuzzRecord");
    SetTypeName("struct FuzzRecord");
    AddMember(&FuzzRecord::s);
    AddMember(&FuzzRecord::f);
    AddMember(&FuzzRecord::text);
}

ZR_CLASS_DESCRIPTION(FuzzNode) {
    SetClassName("FuzzNode");
    AddMember(&FuzzNode::id);
    AddMember(&FuzzNode::flag);
    AddMember(&FuzzNode::kind);
    AddMember(&FuzzNode::letters);
    AddMember(&FuzzNode::name);
    AddMember(&FuzzNode::history);
    AddMember(&FuzzNode::tags);
    AddMember(&FuzzNode::bits);
    AddMember(&FuzzNode::record);
    AddMember(&FuzzNode::records);
    AddMember(&FuzzNode::next);
    AddMember(&FuzzNode::links);
}

ZR_CLASS_DESCRIPTION(FuzzLeaf) {
    SetClassName("FuzzLeaf");
    AddParent<FuzzNode>();
    AddMember(&FuzzLeaf::nested);
    AddMember(&FuzzLeaf::friends);
    AddMember(&FuzzLeaf::big);
}

namespace {

using fuzzsupport::MuteLog;

// Small budgets keep every input fast; the bounds themselves are what is being tested.
const CSerializerLimits kLimits{1u << 18, 1u << 22};

void ReadOnce(const std::string& bytes, bool lenient, std::uint32_t wholeSize) {
    std::istringstream in(bytes);
    FuzzGraph graph;
    const int result = ReadSerializedFile(in, graph.root, lenient, wholeSize, kLimits);
    if (result < SERIALIZED_FILE_OK || result > SERIALIZED_FILE_BAD_PAYLOAD) std::abort();
    const bool decoded = result == SERIALIZED_FILE_OK || (lenient && (result == SERIALIZED_FILE_WRONG_VERSION ||
                                                                      result == SERIALIZED_FILE_WRONG_MAGIC));
    if (decoded) {
        std::ostringstream out;
        if (!WriteSerializedFile(out, graph.root)) std::abort();
    }
}

// Files from the writer: the bare graph, and one with every member set.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    FuzzGraph graph;
    std::ostringstream bare;
    if (WriteSerializedFile(bare, graph.root)) seeds.Add("bare.bin", bare.str());
    graph.root.id = 17;
    graph.root.flag = true;
    graph.root.kind = FuzzKind::B;
    std::memcpy(graph.root.letters, "abc", 4);
    graph.root.name = "root";
    graph.root.history = {1, 2, 3};
    graph.root.tags = {5, 8};
    graph.root.bits = {true, false, true};
    graph.root.record = {3, 1.5f, "record"};
    graph.root.records = {{1, 0.25f, "one"}, {2, -2.0f, ""}};
    graph.a.name = "a";
    graph.leaf.nested = {{"x", "y"}, {}};
    graph.leaf.friends = {&graph.root, &graph.c};
    graph.leaf.big = 1ul << 40;
    graph.c.next = &graph.root;
    std::ostringstream full;
    if (WriteSerializedFile(full, graph.root)) seeds.Add("full.bin", full.str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MuteLog();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadOnce(bytes, false, 0);
    ReadOnce(bytes, true, static_cast<std::uint32_t>(size));
    ReadOnce(bytes, true, 0);
    return 0;
}
