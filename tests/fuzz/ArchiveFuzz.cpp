// Fuzzes the archive's reader on arbitrary bit streams. The first byte picks the root (an object
// graph or a primitive list) and whether a long-lived archive reads the rest as two runs, with an
// object forgotten between them. Whatever was read must write again. One more mode builds a graph
// from the bytes instead, writes it, reads it into a mirror graph and checks that the mirror writes
// the same bits.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Serialization/Serialization.h"
#include "FuzzSupport.h"
#include "Services/Log.h"

namespace {

// Drives CSerializer, through a CBitCoder on a BitStream, with a small object graph that contains
// cycles and with nested containers of primitives. The first input byte, modulo 6, picks the path:
// five of the modes pass raw bytes to ReadRun and hand an accepted result to MustWrite, while mode
// 4 goes to RoundTrip. A refused read is a normal outcome in the raw modes; in RoundTrip, where
// the stream comes from the writer itself, any refusal aborts. Graphs and archives are built
// afresh for each input.
enum class ArcKind : std::uint32_t { Zero = 0, One = 1 };

class ArcNode : public CSerializable<ArcNode> {
public:
    int id = 0;
    float weight = 0.0f;
    ArcKind kind = ArcKind::Zero;
    short small[3] = {};
    std::string name;
    std::set<ArcNode*> peers;
    std::list<std::vector<int>> rows;
    ArcNode* next = nullptr;
    std::vector<ArcNode*> links;
};

class ArcLeaf : public CSerializable<ArcLeaf, ArcNode> {
public:
    std::vector<bool> bits;
    ArcNode* back = nullptr;
};

struct ArcGraph {
    ArcNode root;
    ArcNode a;
    ArcLeaf leaf;
    ArcNode spare;
    // Makes each node reachable from the root: a through next, leaf and spare through links, with
    // leaf.back closing a cycle. The pointers lead to members of this same object, so a copied
    // graph would still point into the one it was copied from.
    ArcGraph() {
        root.next = &a;
        root.links = {&leaf, &spare};
        leaf.back = &root;
    }
};

}  // namespace

ZR_CLASS_DESCRIPTION(ArcNode) {
    SetClassName("ArcNode");
    AddMember(&ArcNode::id);
    AddMember(&ArcNode::weight)->SetQuantizer("floating", new CFloatQuantizer(10, 15, -15, true));
    AddMember(&ArcNode::kind);
    // RoundTrip draws these values from -100 to 100, the same two bounds as given here; change
    // them together.
    AddMember(&ArcNode::small)->GetSubDescriptor("value")->SetQuantizer("integral", new CStepQuantizer<short>(100, -100, 5));
    // RoundTrip likewise keeps names to at most 63 characters.
    AddMember(&ArcNode::name)->SetQuantizer("size", new CStepQuantizer<unsigned int>(63, 0, 1));
    AddMember(&ArcNode::peers);
    AddMember(&ArcNode::rows);
    AddMember(&ArcNode::next);
    AddMember(&ArcNode::links);
}

ZR_CLASS_DESCRIPTION(ArcLeaf) {
    SetClassName("ArcLeaf");
    AddParent<ArcNode>();
    AddMember(&ArcLeaf::bits);
    AddMember(&ArcLeaf::back);
}

namespace {

using fuzzsupport::MuteLog;

// Set on the archives that read raw fuzz bytes. RoundTrip, MustWrite and Written leave their
// archives at the defaults.
const CSerializerLimits kLimits{1u << 18, 1u << 22};

// The stream and coder are new for each run, but the archive belongs to the caller, so whatever it
// remembers carries over from one run to the next.
template <class T>
bool ReadRun(CSerializer& archive, const std::uint8_t* data, std::size_t size, T& root) {
    BitStream stream(data, static_cast<std::uint32_t>(size), false);
    CBitCoder coder(stream);
    return archive.ReadObject(coder, root);
}

// Writes with a fresh archive that knows nothing of the reading one. The output is dropped; only a
// refusal matters.
template <class T>
void MustWrite(const T& root) {
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive;
    if (!archive.WriteObject(coder, root)) std::abort();
}

// Takes bytes from the input, zeros once it is used up.
class ByteSource {
public:
    ByteSource(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }
    // The first byte ends up highest: 01 02 03 04 gives 0x01020304, and an input ending after 01
    // 02 gives 0x01020000.
    std::uint32_t Next32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Next();
        return v;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The same index names the same place in either graph, which lets RoundTrip copy a pointer choice
// into the mirror. There is no range check: i must be 0 to 3.
ArcNode* Nodes(ArcGraph& graph, int i) {
    ArcNode* nodes[] = {&graph.root, &graph.a, &graph.leaf, &graph.spare};
    return nodes[i];
}

// Pointer choices: -1 for null, else a node.
int Pick(ByteSource& source) { return static_cast<int>(source.Next() % 5) - 1; }
ArcNode* At(ArcGraph& graph, int choice) { return choice < 0 ? nullptr : Nodes(graph, choice); }

// The mirror is given the same next, links and back pointers before the read, but no values and no
// peers; those have to come from the stream.
void RoundTrip(const std::uint8_t* data, std::size_t size) {
    ByteSource source(data, size);
    ArcGraph written, mirror;
    for (int n = 0; n < 4; ++n) {
        ArcNode& node = *Nodes(written, n);
        ArcNode& twin = *Nodes(mirror, n);
        node.id = static_cast<int>(source.Next32());
        // Any bit pattern is let through, so the quantizer also meets NaN and infinities.
        node.weight = std::bit_cast<float>(source.Next32());
        node.kind = static_cast<ArcKind>(source.Next() & 1);
        // Bytes 0 to 200 map to -100 to 100 and higher ones wrap: 255 % 201 is 54, giving -46.
        for (short& v : node.small) v = static_cast<short>(source.Next() % 201) - 100;
        node.name.assign(source.Next() % 64, static_cast<char>(source.Next()));
        // Set elements must be known objects: the root is met first, the others by the root's links.
        for (int p = 0; p < 4; ++p) {
            // The byte is drawn before the node test, so the root uses up four bytes here like the
            // others.
            if ((source.Next() & 1) && (n > 0 || p == 0)) node.peers.insert(Nodes(written, p));
        }
        node.rows.resize(source.Next() % 3);
        for (std::vector<int>& row : node.rows) row.assign(source.Next() % 4, static_cast<int>(source.Next32()));
        const int next = Pick(source);
        node.next = At(written, next);
        twin.next = At(mirror, next);
        node.links.clear();
        twin.links.clear();
        // The root's next may now be null or lead back to itself, so its links name the other
        // three nodes to keep them all reachable.
        if (n == 0) {
            for (int i = 1; i < 4; ++i) {
                node.links.push_back(Nodes(written, i));
                twin.links.push_back(Nodes(mirror, i));
            }
        }
        // Up to three more links, where nulls and repeats are allowed.
        for (int i = source.Next() % 4; i > 0; --i) {
            const int choice = Pick(source);
            node.links.push_back(At(written, choice));
            twin.links.push_back(At(mirror, choice));
        }
    }
    // The leaf's own members can't be reached through the ArcNode pointers of the loop, so they
    // are filled here.
    written.leaf.bits.assign(source.Next() % 10, (source.Next() & 1) != 0);
    const int back = Pick(source);
    written.leaf.back = At(written, back);
    mirror.leaf.back = At(mirror, back);

    BitStream first;
    {
        CBitCoder coder(first);
        CSerializer archive;
        if (!archive.WriteObject(coder, written.root)) std::abort();
    }
    {
        BitStream in(first.GetData(), first.GetNumberOfBytesUsed(), false);
        CBitCoder coder(in);
        CSerializer archive;
        if (!archive.ReadObject(coder, mirror.root)) std::abort();
    }
    BitStream second;
    {
        CBitCoder coder(second);
        CSerializer archive;
        if (!archive.WriteObject(coder, mirror.root)) std::abort();
    }
    // Bits are compared instead of fields because a quantized value need not read back exactly as
    // it was set. The lengths go first, so that memcmp runs only over streams of equal length.
    if (first.GetNumberOfBitsUsed() != second.GetNumberOfBitsUsed() ||
        std::memcmp(first.GetData(), second.GetData(), first.GetNumberOfBytesUsed()) != 0)
        std::abort();
}

template <class T>
void ReadPrimitive(const std::uint8_t* data, std::size_t size) {
    T root{};
    CSerializer archive;
    archive.SetLimits(kLimits);
    if (ReadRun(archive, data, size, root)) MustWrite(root);
}

// An empty string means the write was refused.
template <class T>
std::string Written(const T& root) {
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive;
    if (!archive.WriteObject(coder, root)) return {};
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetNumberOfBytesUsed());
}

// Streams from the writer for every read mode (the first byte), and bytes for the round trip.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    ArcGraph graph;
    graph.root.id = 7;
    graph.root.weight = 2.5f;
    graph.root.kind = ArcKind::One;
    graph.root.small[1] = -35;
    graph.root.name = "root";
    graph.root.peers = {&graph.root};
    graph.root.rows = {{1, 2}, {}};
    graph.a.peers = {&graph.leaf};
    graph.leaf.bits = {true, true, false};
    const std::string stream = Written(graph.root);
    // The length is explicit because a plain "\0" literal would convert to an empty view and lose
    // the mode byte.
    seeds.Add("graph", std::string_view("\0", 1), stream);
    // Both halves are equally long, so the split at size / 2 falls exactly between the two
    // streams.
    seeds.Add("two-runs", "\x01", stream + stream);
    seeds.Add("strings", "\x02", Written(std::vector<std::string>{"a", "", "bc"}));
    seeds.Add("ints", "\x03", Written(std::set<int>{-1, 0, 99}));
    std::string bytes;
    // 29 is odd, so the 96 bytes are all different even though they wrap at 256.
    for (int i = 0; i < 96; ++i) bytes.push_back(static_cast<char>(i * 29 + 3));
    seeds.Add("round-trip", "\x04", bytes);
    seeds.Add("floats", "\x05", Written(std::list<std::vector<float>>{{1.0f, -0.5f}, {}}));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MuteLog();
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    ++data;
    --size;
    switch (mode % 6) {
        case 0: {
            ArcGraph graph;
            CSerializer archive;
            archive.SetLimits(kLimits);
            if (ReadRun(archive, data, size, graph.root)) MustWrite(graph.root);
            break;
        }
        case 1: {
            // Two runs on one archive, with an object gone in between.
            ArcGraph graph;
            CSerializer archive;
            archive.SetLimits(kLimits);
            // An odd size gives the extra byte to the second run: 7 splits into 3 and 4.
            const std::size_t half = size / 2;
            // A refusal is only noted, so the second run also covers an archive whose first run
            // failed.
            const bool first = ReadRun(archive, data, half, graph.root);
            archive.ForgetObject(&graph.spare);
            // The first run may have changed the links; this leads the second run back to the
            // spare node the archive was just told to forget.
            graph.root.links = {&graph.leaf, &graph.spare};
            const bool second = ReadRun(archive, data + half, size - half, graph.root);
            if (first && second) MustWrite(graph.root);
            break;
        }
        case 2:
            ReadPrimitive<std::vector<std::string>>(data, size);
            break;
        case 3:
            ReadPrimitive<std::set<int>>(data, size);
            break;
        case 4:
            RoundTrip(data, size);
            break;
        default:
            ReadPrimitive<std::list<std::vector<float>>>(data, size);
            break;
    }
    return 0;
}
