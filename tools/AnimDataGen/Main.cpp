// zrhab-animdatagen: writes "Tables/AnimationsData.xml" from the animation name table and the
// hand-written recipe of groups, postures, flags and next animations (one line per action offset,
// shared by every family). Refuses a recipe that leaves an action without data or names an
// unknown group, posture or offset. Nothing random: the same recipe gives the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Rts/AnimationNames.h"
#include "tools/Common/CommandLine.h"
#include "tools/Common/OutputFolder.h"

namespace {

// One recipe line, stored once for every offset it covers. Offsets count from the base of an
// animation family, so one entry serves the same action in each family.
struct AnimRecipeLine {
    std::string group;
    std::string posture;
    int movAni = 0;
    int cycle = 0;
    int next = -1;  // -1: the animation itself
};

// Always returns false, so a caller can report and fail in a single return statement.
bool AnimRecipeFail(const std::string& where, const std::string& why) {
    std::fprintf(stderr, "zrhab-animdatagen: %s: %s\n", where.c_str(), why.c_str());
    return false;
}

// Fills the map from offset to recipe line and stops at the first bad line. Entries added before a
// failure stay in the map, so the caller must drop it when this returns false.
bool ReadAnimRecipe(const std::filesystem::path& path, std::map<int, AnimRecipeLine>* lines) {
    std::ifstream in(path);
    if (!in) return AnimRecipeFail(path.string(), "cannot be read");
    std::set<std::string> groups, postures;
    for (const auto& [name, id] : BuildAnimationGroupNames()) groups.insert(name);
    for (const auto& [name, id] : BuildPostureNames()) postures.insert(name);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        const std::string where = path.filename().string() + ":" + std::to_string(number);
        if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream fields(text);
        std::string offsets, next;
        AnimRecipeLine line;
        // Comments are cut off first, so blank lines and lines holding only a comment end up here
        // without fields and are skipped, though they still count in the line numbers of messages.
        if (!(fields >> offsets)) continue;
        if (!(fields >> line.group >> line.posture >> line.movAni >> line.cycle >> next))
            return AnimRecipeFail(where, "expected OFFSETS GROUP POSTURE MOVANI CYCLE NEXT");
        // The recipe leaves out these prefixes. They must be added before the lookups, because the
        // name tables hold the full names, and the full names are also what goes into the XML.
        line.group = "GANI_" + line.group;
        line.posture = "INFANTRY_PS_" + line.posture;
        if (!groups.count(line.group)) return AnimRecipeFail(where, "unknown group " + line.group);
        if (!postures.count(line.posture)) return AnimRecipeFail(where, "unknown posture " + line.posture);
        if ((line.movAni != 0 && line.movAni != 1) || (line.cycle != 0 && line.cycle != 1))
            return AnimRecipeFail(where, "flags must be 0 or 1");
        int first = -1, last = -1;
        char dash = 0;
        std::istringstream range(offsets);
        if (!(range >> first)) return AnimRecipeFail(where, "bad offsets " + offsets);
        last = first;
        // A lone number such as 12 leaves nothing for the dash, so last stays equal to first.
        // 12-15 covers four offsets, while 12- and 12x are refused.
        if (range >> dash && (dash != '-' || !(range >> last))) return AnimRecipeFail(where, "bad offsets " + offsets);
        if (first < 0 || last < first || last >= ANI_FAMILY_WWMA) return AnimRecipeFail(where, "bad offsets " + offsets);
        if (next != "self") {
            // std::stoi throws both for text that is not a number and for one too large for an
            // int; both become an ordinary recipe error.
            try {
                line.next = std::stoi(next);
            } catch (...) {
                return AnimRecipeFail(where, "bad next offset " + next);
            }
        }
        // emplace never replaces an entry, so overlapping ranges are caught: after 3-5, a line for
        // 5-7 fails at offset 5.
        for (int offset = first; offset <= last; ++offset)
            if (!lines->emplace(offset, line).second)
                return AnimRecipeFail(where, "offset " + std::to_string(offset) + " given twice");
    }
    return true;
}

constexpr const char* kUsage =
    "usage: zrhab-animdatagen [--force] FOLDER RECIPE\n"
    "Writes FOLDER/Tables/AnimationsData.xml from RECIPE. An existing file is kept unless --force\n"
    "is given. Exit codes: 0 done, 1 failed, 2 bad command line.\n";

}  // namespace

int main(int argc, char** argv) {
    const bool force = toolcli::TakeForce(&argc, argv);
    std::vector<std::string> args;
    if (const int code = toolcli::PlainArguments(argc, argv, "zrhab-animdatagen", kUsage, 2, &args);
        code != toolcli::kGoOn)
        return code;
    // The recipe is checked and the whole document built in memory before the output folder is
    // opened, so a bad recipe writes nothing.
    std::map<int, AnimRecipeLine> recipe;
    if (!ReadAnimRecipe(args[1], &recipe)) return toolcli::kExitFailed;

    const std::vector<std::pair<std::string, int>> names = BuildAnimationNames();
    std::map<int, std::string> nameOfId;
    for (const auto& [name, id] : names) nameOfId[id] = name;
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AnimationsData>\n";
    for (const auto& [name, id] : names) {
        // The last family in the table whose base is not above the id wins, which relies on the
        // bases being in ascending order. With bases 100 and 200, id 150 gives family 100 and
        // offset 50.
        int family = 0;
        for (const T_AnimationFamily& f : GetAnimationFamilies())
            if (id >= f.base) family = f.base;
        const int offset = id - family;
        const auto line = recipe.find(offset);
        if (line == recipe.end()) {
            std::fprintf(stderr, "zrhab-animdatagen: no recipe line for %s (offset %d)\n", name.c_str(), offset);
            return toolcli::kExitFailed;
        }
        int next = id;
        if (line->second.next >= 0) {
            // The next offset is tried within the same family first and then as a plain id. In
            // family 100, a next value of 7 means 107 if that id has a name, otherwise 7.
            next = nameOfId.count(family + line->second.next) ? family + line->second.next : line->second.next;
            if (!nameOfId.count(next)) {
                std::fprintf(stderr, "zrhab-animdatagen: %s goes on with unknown offset %d\n", name.c_str(),
                             line->second.next);
                return toolcli::kExitFailed;
            }
        }
        // The next id is either this animation's own or was checked above, so the lookup with []
        // always finds a name and adds no empty one.
        xml << "\t<Animation Id=\"" << name << "\" Group=\"" << line->second.group << "\" GroupPos=\""
            << line->second.posture << "\" MovAni=\"" << line->second.movAni << "\" Cycle=\"" << line->second.cycle
            << "\" NextAni=\"" << nameOfId[next] << "\"/>\n";
    }
    xml << "</AnimationsData>\n";

    toolcli::COutputFolder output("zrhab-animdatagen", args[0], force);
    if (!output.Begin()) return toolcli::kExitFailed;
    const std::filesystem::path path = output.Stage() / "Tables" / "AnimationsData.xml";
    std::error_code ec;
    // The error code is not tested here because a missing folder makes the open below fail, and
    // the flush check reports that.
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // The inner block closes the file before it is renamed. Binary mode keeps line ends, and
        // so the bytes, the same on every platform.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        const std::string bytes = xml.str();
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing pushes buffered bytes out now, so that a failed write, such as on a full disk,
        // is seen before the rename.
        if (!file.flush()) {
            std::fprintf(stderr, "zrhab-animdatagen: cannot write %s\n", temporary.c_str());
            return toolcli::kExitFailed;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::fprintf(stderr, "zrhab-animdatagen: cannot rename %s: %s\n", temporary.c_str(), ec.message().c_str());
        return toolcli::kExitFailed;
    }
    // Each failure above returns before this call, so only a fully written file is ever committed.
    return output.Commit() ? toolcli::kExitOk : toolcli::kExitFailed;
}
