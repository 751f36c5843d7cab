// The saved layout of a building table record: every field in order, the arrays without counts,
// the construction branch coded as an enumeration; written and read back byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Manager/Tables/BuildingFixedData.h"
#include "Platform/Net/BitStream.h"
#include "Serialization/ArchiveTestSupport.h"
#include "Serialization/Serialization.h"

// The same record written independently of its own description.
struct BuildingRecordProbe : CSerializable<BuildingRecordProbe> {
    // Everything starts at zero, and the array lengths 15, 41 and 30 have to equal those of the
    // real record or the bytes no longer line up.
    int reserved0 = 0, id = 0, turns = 0, cost = 0;
    float maintenance = 0.0f, reserved1 = 0.0f;
    int raw[15] = {};
    bool technologies[41] = {};
    bool buildings[30] = {};
    int name = 0, use = 0;
    unsigned int branch = 0;
};

// The order of these calls sets the order in which the fields are written, so it must follow the
// record's own order. A field added to the record needs its counterpart here at the same place.
ZR_CLASS_DESCRIPTION(BuildingRecordProbe) {
    SetClassName("BuildingRecordProbe");
    using P = BuildingRecordProbe;
    AddMember(&P::reserved0);
    AddMember(&P::id);
    AddMember(&P::turns);
    AddMember(&P::cost);
    AddMember(&P::maintenance);
    AddMember(&P::reserved1);
    AddMember(&P::raw);
    AddMember(&P::technologies);
    AddMember(&P::buildings);
    AddMember(&P::name);
    AddMember(&P::use);
    AddMember(&P::branch);
}

namespace {

using archivetest::Bytes;
using archivetest::ReadBytes;

TEST(BuildingRecordLayoutTest, EveryFieldInOrderRoundTripsByteForByte) {
    struct Case {
        const char* name;
        int id, turns, cost, branch;
        float mcost;
    } const cases[] = {{"barracks", 250, 2, 1500, 0, 50.0f}, {"no branch", 279, -1, -1, -1, 0.0f}, {"naval", 262, 7, 32000, 4, 412.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TF_MANBuilding record;
        BuildingRecordProbe probe;
        record.reserved0 = probe.reserved0 = 3;
        record.modelid = probe.id = c.id;
        record.turns = probe.turns = c.turns;
        record.cost = probe.cost = c.cost;
        record.mcost = probe.maintenance = c.mcost;
        record.reserved1 = probe.reserved1 = 0.5f;
        // The chained assignment gives record and probe the same value. For id 250, entry 1
        // becomes 250 % 7 = 5; entry 10 is held at 0.
        for (int i = 0; i < 15; ++i) record.rawMaterials[static_cast<std::size_t>(i)] = probe.raw[i] = i == 10 ? 0 : i * c.id % 7;
        for (int i = 0; i < 41; ++i) record.requirements.technologies[static_cast<std::size_t>(i)] = probe.technologies[i] = (i + c.id) % 3 == 0;
        // The pattern depends on the id: 250 leaves all the flags false, 279 sets entries 4, 9, 14
        // and so on, and 262 sets entries 3, 8, 13 and so on.
        for (int i = 0; i < 30; ++i) record.requirements.buildings[static_cast<std::size_t>(i)] = probe.buildings[i] = (i * c.id) % 5 == 1;
        record.txtidname = probe.name = 20000 + c.id;
        record.txtiduse = probe.use = 21000 + c.id;
        record.constructionBranch = c.branch;
        // The branch is written as an unsigned value, so -1 becomes the largest unsigned int and
        // must give the same bytes as the record's own coding.
        probe.branch = static_cast<unsigned int>(c.branch);

        const std::vector<unsigned char> bytes = Bytes(record);
        const std::vector<unsigned char> expected = Bytes(probe);
        // Two empty buffers would compare equal, so an empty result has to fail first.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, expected);

        TF_MANBuilding back;
        ASSERT_TRUE(ReadBytes(bytes, back));
        // Writing the restored record again covers all the saved fields at once. The single checks
        // after it show which field differs.
        EXPECT_EQ(Bytes(back), bytes);
        EXPECT_EQ(back.modelid, c.id);
        EXPECT_EQ(back.constructionBranch, c.branch);
        EXPECT_FLOAT_EQ(back.mcost, c.mcost);
        EXPECT_EQ(back.rawMaterials, record.rawMaterials);
        EXPECT_EQ(back.requirements.technologies, record.requirements.technologies);
        EXPECT_EQ(back.requirements.buildings, record.requirements.buildings);
    }
}

}  // namespace
