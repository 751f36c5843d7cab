/*
 * Serves named files out of a zip archive, a Dat pack or the loose tree, each loaded whole into a
 * buffer from which the read functions then copy. SelectPack must succeed before Open; it lists
 * the pack into the table of the shared CDataFileManager and builds a chain of child objects for
 * the slots searched next. When a child finds the file, m_useChild sends the read and query
 * functions on to it through Active. Positions count from m_start, which is the entry's offset in
 * a Dat pack and 0 otherwise.
 */
#include "Comun/DataFile.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/FastFile.h"
#include "Comun/LoosePath.h"
#include "Comun/PackReader.h"
#include "Config/Config.h"
#include "Services/FailedFiles.h"
#include "Services/Log.h"

namespace {

bool IsLooseSlot(int slot) {
    return slot == CDataFileManager::SLOT_MAN_TEXTURES_INTERFACE || slot == CDataFileManager::SLOT_MAN_TEXTURES;
}

const char* ArchivePassword() { return C_Config::GetInstancePtr()->DATA_ARCHIVE_PASSWORD; }

// The zip reader's error text as the log shows it: at most 255 characters.
std::string ClipErrorText(const std::string& text) { return text.substr(0, 255); }

void LogZipFailure(const char* packName, const std::string& errorText) {
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Zip: No se ha podido abrir el fichero: %s ", packName);
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Zip: Tipo de error: %s", ClipErrorText(errorText).c_str());
}

// Asks the system rather than seeking, so the stream's position is untouched. A failure is
// answered as length 0.
std::uint64_t StreamSize(std::FILE* stream) {
    struct stat info;
    if (::fstat(fileno(stream), &info) != 0 || info.st_size < 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

// Reports the entries of a listing whose data the pack does not hold whole: each is an error, and
// a later read of it is called damaged.
void ReportUnreadable(int slot, const char* kind, const char* packName, const std::vector<T_PackEntry>& entries) {
    for (const T_PackEntry& entry : entries) {
        if (entry.readable) continue;
        ZR_LOG(LOG_LEVEL_ERROR, "CDataFile::SelectPack",
               "%s: Entrada fuera del fichero o demasiado grande ( %s ), nombre: %s, tamaño: %llu", kind,
               packName, entry.name.c_str(), static_cast<unsigned long long>(entry.size));
        NoteFailedFile(entry.name);
        CDataFileManager::GetInstancePtr()->AddDamagedEntry(slot, entry.name);
    }
}

}  // namespace

CDataFile::CDataFile() {
    CDataFileManager* manager = CDataFileManager::GetInstancePtr();
    manager->Reserve(CDataFileManager::SLOT_COUNT, CDataFileManager::BUFFER_COUNT);
    // An empty name in slot 0 is taken to mean that the pack list has not been built yet; the
    // children of a chain come through here as well.
    if (manager->GetPackName(0)[0] == '\0') manager->BuildPackList();
}

CDataFile::~CDataFile() { Close(); }

// Follows the chain as far as the flags lead, since a child may itself have passed the file on to
// its own child. Without a serving child the answer is this object.
const CDataFile& CDataFile::Active() const {
    const CDataFile* file = this;
    while (file->m_useChild && file->m_child) file = file->m_child.get();
    return *file;
}

CDataFile& CDataFile::Active() {
    CDataFile* file = this;
    while (file->m_useChild && file->m_child) file = file->m_child.get();
    return *file;
}

bool CDataFile::SelectPack(int slot, int passOn) {
    // A selected object keeps its pack until Close. A selection that failed may be tried again,
    // for the same slot or another.
    if (m_selected) return false;
    if (!CDataFileManager::IsValidSlot(slot)) {
        ZR_LOG(LOG_LEVEL_WARNING, "CDataFile::SelectPack", "Dat: Numero de paquete fuera de la tabla: %d", slot);
        return false;
    }
    CDataFileManager* manager = CDataFileManager::GetInstancePtr();
    // A failed selection may have left the chain of its slot open; it is not this slot's chain.
    m_child.reset();
    m_useChild = false;
    // Set before anything can fail, so that CloseIfOpen also cleans up after a failed selection.
    m_slot = slot;
    m_passOn = passOn;
    if (manager->GetLooseFilesOnly()) {
        m_selected = true;
        OpenChain(slot);
        return true;
    }
    // Must come before the open attempts: when a pack cannot be opened they return m_selected,
    // which lets a loose slot carry on without it and makes any other slot fail.
    if (IsLooseSlot(slot)) m_selected = true;
    // A pack a chain reaches only widens the search of the pack asked for: when the game folder
    // has none (its files are all in the packs before it), there is nothing to say.
    if (m_chained && !IsLooseSlot(slot) && !LoosePathExists(manager->GetPackName(slot))) return false;
    // The campaign texture slots read loose files whatever the folder holds: without a pack file
    // there is nothing to open, and nothing to say about it.
    if (IsLooseSlot(slot) && !LoosePathExists(manager->GetPackName(slot))) {
        OpenChain(slot);
        return true;
    }
    // A Dat pack is known by its magic: asking the zip reader about it first would only log that
    // it is no zip archive, at every selection.
    if (IsDatPack(slot)) {
        if (!OpenDat(slot, true)) return false;
    } else if (!OpenZip(slot, true) && !OpenDat(slot, true)) {
        return false;
    }
    // Prepares the slot's buffer for its largest entry at selection, ahead of the single loads.
    const std::int32_t largest = manager->GetLargestEntrySize(slot);
    if (largest > 0) manager->EnsureBuffer(slot, static_cast<std::uint32_t>(largest));
    m_selected = true;
    OpenChain(slot);
    return true;
}

// A name that does not resolve answers false, so a missing pack takes the zip route, where the
// failure is logged.
bool CDataFile::IsDatPack(int slot) {
    std::string local;
    return ResolveLoosePath(CDataFileManager::GetInstancePtr()->GetPackName(slot), &local) &&
           DetectPackFormat(local.c_str()) == EPackFormat::Dat;
}

void CDataFile::OpenChain(int slot) {
    const int chained = CDataFileManager::GetInstancePtr()->GetChainedSlot(slot);
    if (chained < 0) return;
    // The old child goes first, so its pack is closed before the new one opens its own.
    m_child.reset();
    m_child = std::make_unique<CDataFile>();
    m_child->m_chained = true;
    // The child's selection opens the next link in turn, so the chained slots must not form a
    // loop. The result can be ignored: an unselected child refuses every Open, and the search
    // simply ends there.
    m_child->SelectPack(chained, m_passOn);
}

bool CDataFile::OpenZip(int slot, bool logFailures) {
    CDataFileManager* manager = CDataFileManager::GetInstancePtr();
    const char* packName = manager->GetPackName(slot);
    if (m_zip) {
        CloseZipArchive(m_zip);
        m_zip = nullptr;
    }
    std::string local;
    std::string errorText;
    zip* archive = nullptr;
    if (ResolveLoosePath(packName, &local))
        archive = OpenZipArchive(local.c_str(), ArchivePassword(), &errorText);
    else
        errorText = ZipErrorCodeText(ZIP_ER_NOENT);
    std::vector<T_PackEntry> entries;
    // The listing is kept by the manager for each slot, so an archive whose slot already has
    // entries is opened without being listed again.
    const bool listed = archive && (manager->HasEntries(slot) ||
                                    ListZipArchive(archive, manager->GetFolderPrefix(slot), &entries, &errorText,
                                                   FileLength(local.c_str())));
    if (!listed) {
        if (archive) CloseZipArchive(archive);
        // A selection that goes on to the Dat attempt has its chain open already; the success of
        // that attempt opens it afresh.
        if (logFailures) {
            LogZipFailure(packName, errorText);
            OpenChain(slot);
        }
        // False here sends SelectPack on to the Dat attempt; for a loose slot it is already true
        // and that attempt is skipped.
        return m_selected;
    }
    m_zip = archive;
    // Entries were gathered only if the manager had none; storing the empty vector otherwise would
    // replace a good listing.
    if (!manager->HasEntries(slot)) {
        ReportUnreadable(slot, "Zip", packName, entries);
        manager->SetEntries(slot, entries);
    }
    return true;
}

bool CDataFile::OpenDat(int slot, bool logFailures) {
    CDataFileManager* manager = CDataFileManager::GetInstancePtr();
    const char* packName = manager->GetPackName(slot);
    // A stream can be left over from an earlier attempt whose listing failed, as that path returns
    // without closing it.
    if (m_pack) {
        std::fclose(m_pack);
        m_pack = nullptr;
    }
    std::string local;
    if (ResolveLoosePath(packName, &local)) m_pack = std::fopen(local.c_str(), "rb");
    if (!m_pack) {
        if (logFailures) {
            C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Dat: No se ha podido abrir el fichero: %s ", packName);
            // Neither a zip archive nor a Dat pack: every file of the slot is missing. Said once,
            // at error level, so that the run's error count shows it; a pack reached through a
            // chain only narrows the search of the pack asked for.
            if (!m_chained && manager->FirstMissingReport(slot)) {
                ZR_LOG(LOG_LEVEL_ERROR, "CDataFile::SelectPack", "Data pack missing or unreadable: %s", packName);
                NoteFailedFile(packName);
            }
            OpenChain(slot);
        }
        return m_selected;
    }
    // Listed by an earlier selection; only the stream was needed, for LoadFromPack to read from.
    if (manager->HasEntries(slot)) return true;

    std::vector<T_PackEntry> entries;
    const EPackStatus status = ListDatStream(m_pack, StreamSize(m_pack), &entries);
    if (status != PACK_OK) {
        m_error = status == PACK_BAD_MAGIC     ? DF_ERROR_BAD_MAGIC
                  : status == PACK_BAD_VERSION ? DF_ERROR_BAD_VERSION
                                               : DF_ERROR_READ;
        // Neither a zip archive nor a readable Dat pack: every file of it is lost. An error the first
        // time, a warning at each later selection.
        const bool first = manager->FirstMissingReport(slot);
        ZR_LOG(first ? LOG_LEVEL_ERROR : LOG_LEVEL_WARNING, "CDataFile::SelectPack",
               "Dat: Formato incorrecto en el fichero: %s ( %s )", packName, PackStatusText(status));
        if (first) NoteFailedFile(packName);
        return false;
    }
    ReportUnreadable(slot, "Dat", packName, entries);
    manager->SetEntries(slot, entries);
    return true;
}

bool CDataFile::Open(const char* name) {
    // Cleared first, so that after a failed open the queries speak of this object and not of the
    // child that served the previous file.
    m_useChild = false;
    if (!m_selected) return false;
    m_error = DF_ERROR_NONE;
    // The previous file is gone even if this open fails: its size is then 0 and the position is at
    // the end.
    ClearFile();
    if (!name || !*name) {
        m_error = DF_ERROR_NOT_FOUND;
        return false;
    }
    const std::size_t length = std::strlen(name);
    // The limit includes the closing zero, so the longest accepted name has kDataFileNameLength -
    // 1 characters. The copies into m_name rely on this check.
    if (length >= static_cast<std::size_t>(kDataFileNameLength)) {
        m_error = DF_ERROR_READ;
        ZR_LOG(LOG_LEVEL_WARNING, "CDataFile::Open", "Nombre de fichero demasiado largo: %.64s...", name);
        return false;
    }
    char upper[kDataFileNameLength];
    // Runs up to and including the zero. The cast matters for accented letters, as toupper is
    // undefined for negative values.
    for (std::size_t i = 0; i <= length; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));

    CDataFileManager* manager = CDataFileManager::GetInstancePtr();
    if (manager->GetLooseFilesOnly() || IsLooseSlot(m_slot)) {
        if (OpenLoose(name, upper)) return true;
        // Say why the file was looked for loose: the switch, or the slot that is always read loose.
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "*4* Fichero sin empaquetar no encontrado ( %s ), nombre: %s.",
                                           manager->GetLooseFilesOnly() ? "FIRST_LOAD_SINGLE_FILE = true"
                                                                        : "texturas de campaña, siempre sin empaquetar",
                                           name);
        return false;
    }
    // For such a slot a loose file overrides the packed one; if there is none, the search goes on
    // in the pack.
    if (manager->IsLooseFirst(m_slot) && OpenLoose(name, upper)) return true;

    const T_PackNameEntry* entry = manager->FindEntry(m_slot, upper);
    if (!entry) {
        // The chain is asked before the damaged list, so a whole copy in a later pack can stand in
        // for an entry that is damaged in this one.
        if (m_child && m_child->Open(name)) {
            // Our own buffer is not needed while the chain serves the file.
            m_buffer.reset();
            m_useChild = true;
            return true;
        }
        if (manager->IsDamagedEntry(m_slot, upper)) {
            m_error = DF_ERROR_READ;
            ZR_LOG(LOG_LEVEL_ERROR, "CDataFile::Open", "*3* Fichero dañado en su Dat ( %s ), nombre: %s",
                   manager->GetPackName(m_slot), name);
            NoteFailedFile(name);
            return false;
        }
        m_error = DF_ERROR_NOT_FOUND;
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE,
                                           "*3* Fichero no encontrado en su Dat ( %s ), nombre: %s, no se intenta "
                                           "cargar el fichero sin empaquetar.",
                                           manager->GetPackName(m_slot), name);
        return false;
    }
    // Taken by value, so the load does not hang on a pointer into the manager's table.
    const T_PackNameEntry where = *entry;
    // This object serves the file now, so whatever the chain still holds from an earlier one is
    // let go.
    if (m_child) m_child->ReleaseBuffers();
    return LoadFromPack(name, upper, where.offset, where.size);
}

bool CDataFile::LoadFromPack(const char* name, const char* upperName, std::uint32_t where, std::uint32_t size) {
    CDataFileManager* manager = CDataFileManager::GetInstancePtr();
    const char* packName = manager->GetPackName(m_slot);
    if (!TakeBuffer(size)) return false;
    if (m_zip) {
        std::string errorText;
        bool ok = ReadZipEntry(m_zip, where, size, m_buffer->Data(), &errorText);
        if (!ok) {
            // Once more on a freshly opened archive.
            CloseZipArchive(m_zip);
            // Reset at once: if the path no longer resolves, the null handle makes the second
            // attempt fail without a read.
            m_zip = nullptr;
            std::string local;
            if (ResolveLoosePath(packName, &local)) m_zip = OpenZipArchive(local.c_str(), ArchivePassword(), &errorText);
            ok = m_zip && ReadZipEntry(m_zip, where, size, m_buffer->Data(), &errorText);
        }
        if (!ok) {
            // A wrong DATA_ARCHIVE_PASSWORD ends here as well as a damaged entry: a failed read.
            ZR_LOG(LOG_LEVEL_ERROR, "CDataFile::Open", "Zip: No se ha podido extraer bien el fichero %s del zip %s ",
                   name, packName);
            C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Zip: Tipo de error: %s", ClipErrorText(errorText).c_str());
            NoteFailedFile(name);
            // A loose copy is the last resort for an entry that the archive does not yield.
            return OpenLoose(name, upperName);
        }
        m_start = 0;
    } else {
        if (!ReadDatEntry(m_pack, where, size, m_buffer->Data())) {
            m_error = DF_ERROR_READ;
            ZR_LOG(LOG_LEVEL_ERROR, "CDataFile::Open", "Dat: No se ha podido leer el fichero %s del dat %s ", name,
                   packName);
            NoteFailedFile(name);
            return false;
        }
        // For an entry of 50 bytes at offset 1000, m_position runs from 1000 to 1050 while Tell
        // answers 0 to 50; each access to the buffer therefore subtracts m_start.
        m_start = where;
    }
    m_fromPack = true;
    std::memcpy(m_name, upperName, std::strlen(upperName) + 1);
    m_size = static_cast<std::int32_t>(size);
    m_position = m_start;
    return true;
}

bool CDataFile::OpenLoose(const char* name, const char* upperName) {
    CFastFile file;
    // A missing file is not logged here, because for a loose-first slot it is an ordinary case and
    // Open goes on to the pack.
    if (!file.Open(nullptr, name, 0)) return false;
    const std::int32_t size = file.GetSize();
    if (!TakeBuffer(static_cast<std::uint32_t>(size))) return false;
    // An empty file opens successfully with size 0, without a read.
    if (size > 0 && !file.Read(m_buffer->Data(), size)) {
        m_error = DF_ERROR_READ;
        ZR_LOG(LOG_LEVEL_WARNING, "CDataFile::OpenLoose", "No se ha podido leer el fichero %s", name);
        return false;
    }
    m_fromPack = false;
    std::memcpy(m_name, upperName, std::strlen(upperName) + 1);
    m_start = 0;
    m_size = size;
    m_position = 0;
    return true;
}

bool CDataFile::TakeBuffer(std::uint32_t size) {
    // The present buffer is handed in with the request and replaced by the answer, so earlier
    // GetData pointers must not be used after another load.
    m_buffer = CDataFileManager::GetInstancePtr()->AcquireBuffer(m_slot, size, m_buffer);
    if (m_buffer) return true;
    m_error = DF_ERROR_READ;
    ZR_LOG(LOG_LEVEL_ERROR, "CDataFile::Open", "Sin memoria para cargar un fichero de %u bytes", size);
    return false;
}

// Leaves m_buffer alone. With start, size and position all 0, IsEof is true and a read of one byte
// or more reports the end.
void CDataFile::ClearFile() {
    m_fromPack = false;
    m_name[0] = '\0';
    m_start = 0;
    m_size = 0;
    m_position = 0;
}

// Empties this object and the whole chain below it, but the packs stay selected, so another Open
// can follow.
void CDataFile::ReleaseBuffers() {
    ClearFile();
    m_useChild = false;
    m_buffer.reset();
    if (m_child) m_child->ReleaseBuffers();
}

// Demands the full count, yet a short read still moves the data: with 10 bytes left, a request for
// 16 copies 10, leaves the position at the end and returns false with DF_ERROR_EOF. A count of 0
// succeeds.
bool CDataFile::Read(void* destination, std::int32_t count) {
    CDataFile& file = Active();
    if (!file.m_selected) {
        file.m_error = DF_ERROR_READ;
        return false;
    }
    return file.ReadPartial(destination, count) == count && file.m_error == DF_ERROR_NONE;
}

std::int32_t CDataFile::ReadPartial(void* destination, std::int32_t count) {
    CDataFile& file = Active();
    if (!file.m_selected) {
        file.m_error = DF_ERROR_READ;
        return 0;
    }
    file.m_error = DF_ERROR_NONE;
    if (count < 0 || (count > 0 && !destination)) {
        file.m_error = DF_ERROR_READ;
        return 0;
    }
    // Worked out in 64 bits, so it can be compared with the count before anything is narrowed.
    const std::int64_t remaining = file.m_start + file.m_size - file.m_position;
    std::int64_t copied = count;
    if (copied > remaining) {
        file.m_error = DF_ERROR_EOF;
        copied = std::max<std::int64_t>(remaining, 0);
    }
    if (copied > 0) {
        std::memcpy(destination, file.m_buffer->Data() + (file.m_position - file.m_start), static_cast<std::size_t>(copied));
        file.m_position += copied;
    }
    return static_cast<std::int32_t>(copied);
}

// Returns 0 at the end as well as for a zero byte in the data. Unlike ReadPartial it does not
// clear m_error, so an earlier error stays set after a successful call.
char CDataFile::GetChar() {
    CDataFile& file = Active();
    if (!file.m_selected) {
        file.m_error = DF_ERROR_READ;
        return 0;
    }
    if (file.m_position >= file.m_start + file.m_size) {
        file.m_error = DF_ERROR_EOF;
        return 0;
    }
    return static_cast<char>(file.m_buffer->Data()[file.m_position++ - file.m_start]);
}

std::int32_t CDataFile::ReadLine(char* buffer, std::int32_t capacity) {
    CDataFile& file = Active();
    if (!buffer || capacity <= 0) return 0;
    // Done before the checks that follow, so the caller holds an empty string on failure too.
    buffer[0] = '\0';
    if (!file.m_selected) {
        file.m_error = DF_ERROR_READ;
        return 0;
    }
    file.m_error = DF_ERROR_NONE;
    const std::int64_t end = file.m_start + file.m_size;
    // An empty line also returns 0; DF_ERROR_EOF is what marks the real end.
    if (file.m_position >= end) {
        file.m_error = DF_ERROR_EOF;
        return 0;
    }
    const std::uint8_t* data = file.m_buffer->Data() - file.m_start;
    std::int32_t length = 0;
    // The last byte of the buffer is kept for the zero; a longer line comes in pieces.
    while (file.m_position < end) {
        const char c = static_cast<char>(data[file.m_position]);
        if (c == '\n' || c == '\r') {
            ++file.m_position;
            // Takes CR LF as one line end; a lone CR or LF ends a line as well.
            if (c == '\r' && file.m_position < end && data[file.m_position] == '\n') ++file.m_position;
            break;
        }
        // Tested after the line end, so a line that fits exactly still consumes its break. With
        // capacity 4, "abcdef" comes as "abc" and "def", with no empty line after it.
        if (length == capacity - 1) break;
        buffer[length++] = c;
        ++file.m_position;
    }
    buffer[length] = '\0';
    return length;
}

// Reads an optional sign and digits, and also consumes the character that ends the number: on
// "12,7" the first call returns 12 and takes the comma, the second returns 7. Leading blanks are
// not skipped, so a space in front gives 0 and is used up.
std::int32_t CDataFile::ReadInt() {
    char c = GetChar();
    bool negative = false;
    if (c == '-') {
        negative = true;
        c = GetChar();
    } else if (c == '+') {
        c = GetChar();
    }
    // Unsigned so that an over-long number wraps instead of overflowing.
    std::uint32_t value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(c - '0');
        c = GetChar();
    }
    // Negating in unsigned arithmetic lets -2147483648 come out right, although its magnitude does
    // not fit a signed 32-bit number.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// Origins 0, 1 and 2 mean start, current position and end. The end itself is a valid target;
// anything outside the file returns false and leaves the position where it was.
bool CDataFile::Seek(std::int32_t offset, int origin) {
    CDataFile& file = Active();
    std::int64_t base;
    switch (origin) {
        case 0: base = file.m_start; break;
        case 1: base = file.m_position; break;
        case 2: base = file.m_start + file.m_size; break;
        default: return false;
    }
    const std::int64_t target = base + offset;
    if (target < file.m_start || target > file.m_start + file.m_size) return false;
    // The pack stream is positioned by each load; reads come from the buffer.
    file.m_position = target;
    return true;
}

bool CDataFile::IsEof() const {
    const CDataFile& file = Active();
    // True as soon as the last byte has been read, before any read has failed, and also when no
    // file is open.
    return file.m_position == file.m_start + file.m_size;
}

std::int32_t CDataFile::Tell() const {
    const CDataFile& file = Active();
    return file.m_selected ? static_cast<std::int32_t>(file.m_position - file.m_start) : 0;
}

std::int32_t CDataFile::GetSize() const {
    const CDataFile& file = Active();
    return file.m_selected ? file.m_size : 0;
}

const std::uint8_t* CDataFile::GetData() const {
    const CDataFile& file = Active();
    // Points at the first byte of the file, whatever the read position. The buffer can outlive a
    // failed open, so a non-null answer does not prove that a file is loaded; GetSize gives the
    // valid length.
    return file.m_buffer ? file.m_buffer->Data() : nullptr;
}

// Looks without loading, so the open file and its position stay as they are; a miss does overwrite
// m_error. The pack table is asked with the upper-case name, the loose tree and the chain with the
// name as given.
bool CDataFile::FileExists(const char* name) {
    if (!m_selected || !name || !*name) {
        m_error = DF_ERROR_NOT_FOUND;
        return false;
    }
    const std::size_t length = std::strlen(name);
    if (length >= static_cast<std::size_t>(kDataFileNameLength)) {
        m_error = DF_ERROR_READ;
        return false;
    }
    char upper[kDataFileNameLength];
    for (std::size_t i = 0; i <= length; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    if (CDataFileManager::GetInstancePtr()->FindEntry(m_slot, upper)) return true;
    if (IsLooseSlot(m_slot) && CFastFile::Exists(nullptr, name, 0)) return true;
    if (m_child && m_child->FileExists(name)) return true;
    m_error = DF_ERROR_NOT_FOUND;
    return false;
}

// Both handles are set to null, so a second call does nothing.
void CDataFile::ClosePack() {
    if (m_pack) {
        std::fclose(m_pack);
        m_pack = nullptr;
    }
    if (m_zip) {
        CloseZipArchive(m_zip);
        m_zip = nullptr;
    }
}

// Dropping the child closes its pack and, through its destructor, the rest of the chain.
// Afterwards SelectPack accepts a slot again.
void CDataFile::Close() {
    ClosePack();
    m_slot = -1;
    m_selected = false;
    m_useChild = false;
    m_child.reset();
    ClearFile();
    m_buffer.reset();
}

void CDataFile::CloseIfOpen() {
    // A slot of -1 is the mark that Close leaves, so closing twice costs nothing.
    if (m_slot != -1) Close();
}
