/*
 * Finds the ".ttf" files of one folder, checks each by reading its family name and registers it
 * with GDI for the process. Install runs the two steps in order: FindFontFiles appends to two
 * parallel lists, game names and disk paths, and RegisterFonts walks both by the same index from
 * where it last stopped. The destructor works from the disk paths alone.
 */
#include "Engine/Render/FontManager.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "Comun/FastFile.h"
#include "Comun/LoosePath.h"
#include "Platform/Text/FontFace.h"
#include "Platform/Text/Gdi.h"
#include "Services/Log.h"

namespace {

// The message goes through "%s" so that a percent sign in a face name is not read as a format.
void LogFontMessage(const char* text) { ZR_LOG(LOG_LEVEL_NORMAL, "CFontManager", "%s", text); }

// TrueType files store their numbers big-endian, so they are put together byte by byte whatever
// the machine's own order.
std::uint16_t Be16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }
std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool EndsWithTtf(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can give for accented letters.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ttf";
}

// The file-system path of a game path, for the font layer.
std::string DiskPath(const std::string& gamePath) {
    std::string resolved;
    return ResolveLoosePath(gamePath.c_str(), &resolved) ? resolved : std::string();
}

}  // namespace

void RouteFontMessagesToLog() { Platform::SetFontMessageSink(&LogFontMessage); }

CFontManager::~CFontManager() {
    // The paths were resolved when listed: the loose-file cache may already be gone at exit.
    for (const std::string& path : m_diskPaths)
        if (!path.empty()) RemoveFontResourceA(path.c_str());
}

void CFontManager::Install(const char* folder) {
    m_folder = folder ? folder : "";
    FindFontFiles();
    RegisterFonts();
}

void CFontManager::FindFontFiles() {
    const std::string folder = DiskPath(m_folder.empty() ? std::string(".") : m_folder);
    if (folder.empty()) return;
    std::vector<std::string> found;
    std::error_code ec;
    // A folder that cannot be opened, or a step that fails, ends the loop without an exception,
    // and the names found so far are kept.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && EndsWithTtf(name)) found.push_back(name);
    }
    std::sort(found.begin(), found.end());  // the listing order of the file system is not stable
    // m_fontFiles and m_diskPaths must grow by the same names in the same order, since
    // RegisterFonts pairs them by index.
    m_fontFiles.insert(m_fontFiles.end(), found.begin(), found.end());
    // An absolute path keeps the later removal independent of the current directory; if it cannot
    // be formed, the folder is used as resolved.
    const std::filesystem::path where = std::filesystem::absolute(folder, ec);
    for (const std::string& name : found)
        m_diskPaths.push_back(((ec ? std::filesystem::path(folder) : where) / name).lexically_normal().string());
}

void CFontManager::RegisterFonts() {
    RouteFontMessagesToLog();
    // Only the files listed since the last run: a file listed twice is registered twice and,
    // at exit, removed twice.
    for (; m_registeredUpTo < m_fontFiles.size(); ++m_registeredUpTo) {
        const std::string& file = m_fontFiles[m_registeredUpTo];
        // A file that fails here is still counted as handled, so a later run does not try it
        // again.
        if (!ReadFontName(file.c_str())) continue;
        const std::string& path = m_diskPaths[m_registeredUpTo];
        if (!path.empty()) AddFontResourceA(path.c_str());
    }
}

// Walks the table directory to the "name" table, then its records until one with name id 1 gives a
// non-empty text. The folder and file are joined as they are, so the folder must bring its own
// separator.
bool CFontManager::ReadFontName(const char* file) {
    if (!file) return false;
    const std::string gamePath = m_folder + file;
    CFastFile in;
    if (!in.Open(nullptr, gamePath.c_str(), 0)) return false;
    const auto truncated = [&]() {
        ZR_LOG(LOG_LEVEL_WARNING, "CFontManager::ReadFontName", "Truncated font file %s", gamePath.c_str());
        return false;
    };
    std::uint8_t offsetTable[12];
    if (!in.Read(offsetTable, 12)) return truncated();
    // Version 1.0 is stored as the bytes 00 01 00 00; any other signature is refused without a log
    // line.
    if (Be16(offsetTable) != 1 || Be16(offsetTable + 2) != 0) return false;
    const std::uint16_t numTables = Be16(offsetTable + 4);
    for (std::uint16_t t = 0; t < numTables; ++t) {
        std::uint8_t record[16];
        if (!in.Read(record, 16)) return truncated();
        if (record[0] != 'n' || record[1] != 'a' || record[2] != 'm' || record[3] != 'e') continue;
        const std::uint32_t tableOffset = Be32(record + 8);
        std::uint8_t header[6];
        if (tableOffset > 0x7FFFFFFFu || !in.Seek(std::int32_t(tableOffset), 0) || !in.Read(header, 6))
            return truncated();
        const std::uint16_t count = Be16(header + 2), stringOffset = Be16(header + 4);
        std::string family;
        for (std::uint16_t r = 0; r < count && family.empty(); ++r) {
            std::uint8_t name[12];
            if (!in.Read(name, 12)) return truncated();
            if (Be16(name + 6) != 1) continue;  // not the font family
            // Reading the string moves the file position, so the place of the next record is kept
            // to return to if this one gives no text.
            const std::int32_t after = in.Tell();
            const std::uint16_t platform = Be16(name), length = Be16(name + 8), offset = Be16(name + 10);
            // Summed in 64 bits so that a large table offset cannot overflow before it is compared
            // with the file size.
            const std::int64_t at = std::int64_t(tableOffset) + stringOffset + offset;
            char text[500] = {};
            const std::int32_t take = std::min<std::int32_t>(length, 499);
            // A string outside the file yields no text, like an empty record.
            if (at + take <= in.GetSize() && in.Seek(std::int32_t(at), 0) && in.Read(text, take)) {
                std::string value(text, std::size_t(take));
                if (platform == 0)  // UTF-16 big-endian: keep the low bytes
                    value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
                // A two-byte string of another platform starts with a zero byte for Latin letters
                // (00 41 for "A"), so it comes out empty and the loop goes on to the next record.
                family = value.c_str();  // ends at the first zero byte
            }
            if (family.empty() && !in.Seek(after, 0)) return truncated();
        }
        // Reached even when no record gave a text: an empty name is appended and the font still
        // counts as readable.
        m_familyNames.push_back(family);
        return true;
    }
    return false;
}
