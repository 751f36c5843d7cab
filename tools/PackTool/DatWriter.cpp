#include "tools/PackTool/DatWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "Comun/PackReader.h"
#include "tools/PackTool/OutputFile.h"

namespace packtool {

namespace {

struct T_DatRecord {
    std::string name;
    const T_SourceFile* file = nullptr;
    std::uint32_t offset = 0;
};

void PutU32(std::string* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Copies exactly the size the table promised; a file that changed under us fails the pack.
bool CopyFileBytes(const T_SourceFile& file, std::FILE* out, std::string* error) {
    std::ifstream in(file.path, std::ios::binary);
    if (!in) {
        *error = "cannot open \"" + file.path.string() + "\"";
        return false;
    }
    std::vector<char> chunk(1 << 16);
    std::uint64_t left = file.size;
    while (left > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        in.read(chunk.data(), static_cast<std::streamsize>(want));
        if (static_cast<std::size_t>(in.gcount()) != want) {
            *error = "\"" + file.path.string() + "\" became shorter while it was packed";
            return false;
        }
        if (std::fwrite(chunk.data(), 1, want, out) != want) {
            *error = "cannot write the pack";
            return false;
        }
        left -= want;
    }
    if (in.peek() != std::ifstream::traits_type::eof()) {
        *error = "\"" + file.path.string() + "\" became longer while it was packed";
        return false;
    }
    return true;
}

}  // namespace

bool WriteDatPack(const std::filesystem::path& destination, const std::vector<T_SourceFile>& files,
                  std::string* error) {
    std::vector<T_DatRecord> records;
    records.reserve(files.size());
    for (const T_SourceFile& file : files) records.push_back(T_DatRecord{LookupName(file.relative), &file, 0});
    std::sort(records.begin(), records.end(),
              [](const T_DatRecord& a, const T_DatRecord& b) { return a.name < b.name; });

    std::uint64_t tableEnd = DAT_PACK_HEADER_SIZE;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const T_DatRecord& record = records[i];
        if (record.name.size() > kMaxNameLength) {
            *error = "the name \"" + record.name + "\" has " + std::to_string(record.name.size()) +
                     " characters; at most " + std::to_string(kMaxNameLength) + " fit";
            return false;
        }
        if (i > 0 && records[i - 1].name == record.name) {
            *error = "\"" + records[i - 1].file->relative + "\" and \"" + record.file->relative +
                     "\" have the same name \"" + record.name + "\"";
            return false;
        }
        tableEnd += DAT_PACK_RECORD_SIZE + record.name.size() + 1;
    }
    if (records.size() > static_cast<std::size_t>(INT32_MAX)) {
        *error = "too many files for one pack";
        return false;
    }

    // The game keeps positions inside a pack in signed 32-bit integers.
    std::uint64_t end = tableEnd;
    for (T_DatRecord& record : records) {
        record.offset = static_cast<std::uint32_t>(std::min<std::uint64_t>(end, UINT32_MAX));
        end += record.file->size;
        if (end > PACK_MAX_ENTRY_SIZE) {
            *error = "the pack would have " + std::to_string(end) + " bytes or more; a pack holds less than 2^31";
            return false;
        }
    }

    std::string table;
    table.reserve(static_cast<std::size_t>(tableEnd));
    PutU32(&table, DAT_PACK_MAGIC);
    PutU32(&table, DAT_PACK_VERSION);
    PutU32(&table, 0);
    PutU32(&table, static_cast<std::uint32_t>(records.size()));
    for (const T_DatRecord& record : records) {
        PutU32(&table, record.offset);
        PutU32(&table, static_cast<std::uint32_t>(record.file->size));
        PutU32(&table, 0);
        table += record.name;
        table.push_back('\0');
    }

    C_OutputFile out;
    if (!out.Create(destination, error)) return false;
    if (std::fwrite(table.data(), 1, table.size(), out.Stream()) != table.size()) {
        *error = "cannot write " + out.WritingName();
        return false;
    }
    for (const T_DatRecord& record : records) {
        if (!CopyFileBytes(*record.file, out.Stream(), error)) return false;
    }
    return out.Commit(error);
}

}  // namespace packtool
