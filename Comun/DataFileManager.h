// The data-file manager: the table of the 343 pack slots (pack names, chains, folder prefixes,
// loose-first flags), each slot's table of entry names, and the extraction buffers the files are
// loaded into. One instance, created on first use and released at global release.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDataFile;
struct T_PackEntry;

// One extraction buffer. Held by a file object through a shared_ptr while its file is open, so the
// bytes stay valid for as long as anybody reads them; the manager lends a buffer only to one holder
// at a time and gives a second simultaneous user of a slot group a buffer of its own.
class CDataFileBuffer {
public:
    explicit CDataFileBuffer(int group) : m_group(group) {}
    ~CDataFileBuffer();
    CDataFileBuffer(const CDataFileBuffer&) = delete;
    CDataFileBuffer& operator=(const CDataFileBuffer&) = delete;

    // Makes room for size bytes: a smaller block is freed and exactly size bytes are allocated.
    // False (and empty) when the allocation fails.
    bool Grow(std::uint32_t size);
    std::uint8_t* Data() const { return m_data; }
    std::uint32_t Capacity() const { return m_capacity; }
    int Group() const { return m_group; }

private:
    std::uint8_t* m_data = nullptr;
    std::uint32_t m_capacity = 0;
    int m_group;
};

// Where an entry lies: the byte offset in a Dat pack or the index in a zip archive, and its size.
struct T_PackNameEntry {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

class CDataFileManager {
public:
    enum : int {
        SLOT_COUNT = 343,
        FIXED_SLOT_COUNT = 43,
        FIRST_MAP_SLOT = 43,
        MAP_COUNT = 300,
        BUFFER_COUNT = 44,
        MAP_BUFFER_SIZE = 17000000,
        BUILDING_GROUP_COUNT = 4,
        NATION_COUNT = 47,
        SLOT_MAN_TEXTURES_INTERFACE = 36,  // the campaign texture packs: always read loose
        SLOT_MAN_TEXTURES = 37,
    };

    static CDataFileManager* GetInstancePtr();
    static void DeleteInstance();

    // Takes the loose-files switch (FIRST_LOAD_SINGLE_FILE) from the configuration, now and
    // whenever the configuration is read again.
    CDataFileManager();
    ~CDataFileManager();
    CDataFileManager(const CDataFileManager&) = delete;
    CDataFileManager& operator=(const CDataFileManager&) = delete;

    // Makes the tables and buffers; does nothing once they exist. The map buffer is allocated here.
    bool Reserve(int slots, int buffers);
    bool IsReserved() const { return m_reserved; }
    // Fills the slot table: pack names, chains, folder prefixes, loose-first flags.
    void BuildPackList();
    // Lists the fixed slots' zip archives at start-up and sizes their buffers.
    void BuildNameMaps(CDataFile* working);
    // The slot group's main buffer, grown to size (the old block stays with anybody still holding it).
    std::shared_ptr<CDataFileBuffer> EnsureBuffer(int slot, std::uint32_t size);
    // A buffer of the slot's group with room for size bytes for one file object: the one it already
    // holds when nobody else does, else a free buffer of the group, else a new one. Null when the
    // allocation fails.
    std::shared_ptr<CDataFileBuffer> AcquireBuffer(int slot, std::uint32_t size, std::shared_ptr<CDataFileBuffer>& held);
    // Frees every buffer and table (buffers still held stay alive until their holders let go).
    void Release();

    // Slot lookups; -1 outside the argument's range.
    static int GetMapPackIndex(int map);
    static int GetBuildingPackIndex(int group);
    static int GetBuildingTexturePackIndex(int group);
    static int GetUnitAuxPackIndex(int nation);
    static int GetNationTexturePackIndex(int nation);

    // The loose-only switch (configuration key FIRST_LOAD_SINGLE_FILE): every file from the loose tree.
    void SetLooseFilesOnly(bool on) { m_looseFilesOnly = on; }
    bool GetLooseFilesOnly() const { return m_looseFilesOnly; }

    // The slot table.
    static bool IsValidSlot(int slot) { return slot >= 0 && slot < SLOT_COUNT; }
    static int GetBufferGroup(int slot) { return slot < FIRST_MAP_SLOT ? slot : FIRST_MAP_SLOT; }
    const char* GetPackName(int slot) const;
    // The pack of a fixed slot ("data_files\\ani.dat"); null outside 0..FIXED_SLOT_COUNT-1.
    static const char* FixedPackName(int slot);
    // The fixed slots' packs that are absent from the game folder (the two campaign texture
    // slots, read loose, are not asked for).
    static std::vector<std::string> MissingFixedPacks();
    int GetChainedSlot(int slot) const;
    const char* GetFolderPrefix(int slot) const;
    bool IsLooseFirst(int slot) const;
    std::int32_t GetLargestEntrySize(int slot) const;

    // The slot's name map.
    bool HasEntries(int slot) const;
    const T_PackNameEntry* FindEntry(int slot, std::string_view upperName) const;
    // Fills the slot's map from a listing (a later record of a name wins) and its largest entry
    // size. Only readable entries belong here; the caller filters and reports the others.
    void SetEntries(int slot, const std::vector<T_PackEntry>& entries);

    // True the first time it is asked for the slot: a pack that cannot be opened is reported once.
    bool FirstMissingReport(int slot);
    // Entries of the slot's pack whose data lies outside the file (a cut or damaged pack): a read
    // of one is reported as damaged, not as missing. Names as the listing gives them.
    void AddDamagedEntry(int slot, std::string_view name);
    bool IsDamagedEntry(int slot, std::string_view upperName) const;

    // Sum of the capacities of every buffer of the manager.
    std::uint64_t GetTotalBufferCapacity() const;
    // Buffers of a slot's group (the main one and those lent to simultaneous users).
    std::size_t GetBufferCount(int slot) const;

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    using NameMap = std::unordered_map<std::string, T_PackNameEntry, NameHash, std::equal_to<>>;

    bool HasSlot(int slot) const { return m_reserved && slot >= 0 && slot < static_cast<int>(m_packNames.size()); }

    bool m_reserved = false;
    bool m_looseFilesOnly = false;
    int m_configListener = 0;
    std::vector<std::vector<std::shared_ptr<CDataFileBuffer>>> m_buffers;  // per group; [0] is the main one
    std::vector<NameMap> m_nameMaps;
    std::vector<std::string> m_packNames;
    std::vector<std::int32_t> m_largestEntry;
    std::vector<std::int32_t> m_chainedSlot;
    std::vector<std::string> m_folderPrefixes;
    std::vector<std::uint8_t> m_looseFirst;
    std::vector<std::uint8_t> m_missingReported;
    // Upper-case names of damaged entries, by slot.
    std::unordered_map<int, std::vector<std::string>> m_damagedEntries;
};
