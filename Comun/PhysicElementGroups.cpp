/*
 * Turns a debris group number into its table file's stem or path by position in a fixed name list,
 * giving an empty string for numbers outside it.
 */
#include "Comun/PhysicElementGroups.h"


namespace physicgroups {

namespace {

// The position is the group number, so inserting or reordering names renumbers groups and shifts
// the ranges and fallbacks in the header. The stems have gaps, so they cannot be computed: group 5
// is "pe000006", group 40 "pe010600". A missing name would leave a null pointer at the end.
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

}  // namespace

const char* GroupFileName(int group) { return group >= 0 && group < kGroupCount ? kGroupFiles[group] : ""; }

// Checks the range itself, since an empty stem would otherwise still yield a path ending in
// ".xml".
std::string GroupFilePath(int group) {
    if (group < 0 || group >= kGroupCount) return std::string();
    return std::string("Tables\\Physic Element Groups\\") + kGroupFiles[group] + ".xml";
}

}  // namespace physicgroups
