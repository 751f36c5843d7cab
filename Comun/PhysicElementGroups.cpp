#include "Comun/PhysicElementGroups.h"


namespace physicgroups {

namespace {

constexpr const char* kGroupFiles[kGroupCount] = {
    "pe000000", "pe000001", "pe000002", "pe000003", "pe000004", "pe000006", "pe000007", "pe000008",
    "pe000600", "pe000601", "pe000602", "pe000603", "pe000604", "pe000605", "pe000606", "pe000607",
    "pe000608", "pe000609", "pe000610", "pe000611", "pe000612",
    "pe010000", "pe010001", "pe010002", "pe010003", "pe010004",
    "pe010006", "pe010007", "pe010008", "pe010009", "pe010010", "pe010011", "pe010012", "pe010013",
    "pe010014", "pe010015", "pe010016", "pe010017", "pe010018", "pe010019",
    "pe010600", "pe010601", "pe010602", "pe010603", "pe010604", "pe010605", "pe010606", "pe010607",
    "pe010608", "pe010609", "pe010610", "pe010611", "pe010612", "pe010613", "pe010614", "pe010615",
    "pe010616", "pe010617", "pe010618", "pe010619",
    "pe020000", "pe020001", "pe020002", "pe020003", "pe020004",
    "pe020070", "pe020071", "pe020072", "pe020080", "pe020081", "pe020082", "pe020090", "pe020092",
    "pe020100", "pe020101", "pe020102", "pe020103",
    "pe020171", "pe020181", "pe020182", "pe020190", "pe020192",
};

struct T_Named {
    const char* name;
    int group;
};

constexpr T_Named kUnitNames[] = {
    {"FRAGUNGE_00", 60},      {"FRAGUNGE_01", 61},      {"FRAGUNGE_02", 62},      {"FRAGUNGE_03", 63},
    {"FRAGBUEU_04", 4},       {"FRAGUNUS_00", 73},      {"FRAGUNUS_01", 74},      {"FRAGUNUS_02", 75},
    {"FRAGBUEU_03", 3},       {"FRAGAIRUNIT_0070", 65}, {"FRAGAIRUNIT_0071", 66}, {"FRAGAIRUNIT_0072", 67},
    {"FRAGAIRUNIT_0080", 68}, {"FRAGAIRUNIT_0081", 70}, {"FRAGAIRUNIT_0082", 70}, {"FRAGAIRUNIT_0090", 71},
    {"FRAGAIRUNIT_0092", 72}, {"FRAGAIRUNIT_0371", 77}, {"FRAGAIRUNIT_0381", 78}, {"FRAGAIRUNIT_0382", 79},
    {"FRAGAIRUNIT_0390", 80}, {"FRAGAIRUNIT_0392", 81},
};

constexpr T_Named kBuildingNames[] = {
    {"FRAGBUEU_00", 0},  {"FRAGBUEU_01", 1},  {"FRAGBUEU_02", 2},  {"FRAGBUEU_03", 3},  {"FRAGBUEU_04", 4},
    {"FRAGBUEU_05", 4},  {"FRAGBUEU_06", 5},  {"FRAGBUEU_07", 6},  {"FRAGBUEU_08", 7},
};

template <std::size_t N>
int Lookup(const T_Named (&names)[N], std::string_view name, int fallback) {
    for (const T_Named& n : names)
        if (name == n.name) return n.group;
    return fallback;
}

// "PREFIX_nn" with nn two digits: nn, else -1.
int Suffix(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 2 || name.substr(0, prefix.size()) != prefix) return -1;
    const char a = name[prefix.size()], b = name[prefix.size() + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

}  // namespace

const char* GroupFileName(int group) { return group >= 0 && group < kGroupCount ? kGroupFiles[group] : ""; }

std::string GroupFilePath(int group) {
    if (group < 0 || group >= kGroupCount) return std::string();
    return std::string("Tables\\Physic Element Groups\\") + kGroupFiles[group] + ".xml";
}

int UnitGroup(std::string_view name) { return Lookup(kUnitNames, name, kUnitFallback); }

int BuildingGroup(std::string_view name) {
    const int named = Lookup(kBuildingNames, name, -1);
    if (named >= 0) return named;
    // "FRAGBUCO_00" .. "FRAGBUCO_12" are groups 8 .. 20.
    const int n = Suffix(name, "FRAGBUCO_");
    return n >= 0 && n <= 12 ? 8 + n : kBuildingFallback;
}

int ElementGroup(std::string_view name) {
    // The European series has no 05: 00..04 are 21..25, 06..19 are 26..39.
    int n = Suffix(name, "FRAGPREU_");
    if (n >= 0 && n <= 4) return 21 + n;
    if (n >= 6 && n <= 19) return 20 + n;
    n = Suffix(name, "FRAGPRCO_");
    if (n >= 0 && n <= 19) return 40 + n;
    return kElementFallback;
}

}  // namespace physicgroups
