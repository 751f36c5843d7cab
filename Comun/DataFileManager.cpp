/*
 * Maps each pack slot to its pack name, chained slot, folder prefix and entry listing, and hands
 * out the memory that files are extracted into. Reserve sizes the per-slot tables, BuildPackList
 * fills in names, chains and prefixes, and BuildNameMaps lists the fixed packs through a working
 * CDataFile, whose successful open fills the slot's name map. Extraction buffers live in pools,
 * one pool per buffer group, as shared pointers whose use count tells whether a buffer is free.
 * Release empties the tables and pools, after which Reserve may run again.
 */
#include "Comun/DataFileManager.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <string>

#include "Comun/DataFile.h"
#include "Comun/FileGenerations.h"
#include "Comun/LoosePath.h"
#include "Comun/PackReader.h"
#include "Platform/Win32/Win32.h"
#include "Config/Config.h"
#include "Services/Log.h"
#include "Services/MemManager.h"

namespace {

// Raised by Reserve, BuildPackList, BuildNameMaps, SetEntries and Release, so code that keeps an
// earlier value can tell that the listings may have changed since.
std::atomic<unsigned long long> g_packListingGeneration{0};

CDataFileManager* g_dataFiles = nullptr;

// The row number is the slot number. Chains and the pack index functions below refer to rows by
// number, so a row inserted in the middle would shift them all.
struct T_FixedSlot {
    const char* pack;
    // Slot to search next, or -1 to end the chain. Slot 24 leads to 32, then 42, 39 and 12, where
    // it stops. The table must stay free of loops for a walk down a chain to end.
    int chained;
    const char* prefix;
};

// Slots 0..42; the map slots follow.
constexpr T_FixedSlot kFixedSlots[CDataFileManager::FIXED_SLOT_COUNT] = {
    {"data_files\\ani.dat", -1, "RTS\\"},
    {"data_files\\flagani.dat", -1, ""},
    {"data_files\\scenelem.dat", -1, "RTS\\Models\\"},
    {"data_files\\trees.dat", -1, "RTS\\Models\\"},
    {"data_files\\bullets.dat", -1, "RTS\\Models\\"},
    {"data_files\\interface.dat", -1, "RTS\\Models\\"},
    {"data_files\\pe.dat", -1, "RTS\\Models\\"},
    {"data_files\\tex_pe.dat", -1, "RTS\\Textures\\"},
    {"data_files\\tex_interface.dat", -1, "RTS\\Textures\\"},
    {"data_files\\tex_bullets.dat", 42, "RTS\\Textures\\"},
    {"data_files\\tex_scenelem.dat", -1, "RTS\\Textures\\"},
    {"data_files\\tex_trees.dat", -1, "RTS\\Models\\"},
    {"data_files\\tex_misc.dat", -1, ""},
    {"data_files\\misc.dat", -1, ""},
    {"data_files\\loadscreen.dat", -1, ""},
    {"data_files\\tables.dat", -1, ""},
    {"data_files\\buildings.dat", -1, "RTS\\Models\\"},
    {"data_files\\tex_buildings1.dat", 21, "RTS\\Textures\\Buildings\\"},
    {"data_files\\tex_buildings2.dat", 17, "RTS\\Textures\\Buildings\\"},
    {"data_files\\tex_buildings3.dat", 21, "RTS\\Textures\\Buildings\\"},
    {"data_files\\tex_buildings4.dat", 21, "RTS\\Textures\\Buildings\\"},
    {"data_files\\tex_aux_buildings.dat", -1, "RTS\\Textures\\Buildings\\"},
    {"data_files\\units.dat", 41, "RTS\\Models\\"},
    {"data_files\\units_aux.dat", 22, "RTS\\Models\\"},
    {"data_files\\tex_germany_units.dat", 32, "RTS\\Textures\\Units\\"},
    {"data_files\\tex_japan_units.dat", 32, "RTS\\Textures\\Units\\"},
    {"data_files\\tex_italy_units.dat", 32, "RTS\\Textures\\Units\\"},
    {"data_files\\tex_usa_units.dat", 32, "RTS\\Textures\\Units\\"},
    {"data_files\\tex_uk_units.dat", 32, "RTS\\Textures\\Units\\"},
    {"data_files\\tex_ussr_units.dat", 32, "RTS\\Textures\\Units\\"},
    {"data_files\\tex_france_units.dat", 32, "RTS\\Textures\\Units\\"},
    {"data_files\\tex_others_units.dat", 32, "RTS\\Textures\\Units\\"},
    {"data_files\\tex_aux_units.dat", 42, "RTS\\Textures\\Units\\"},
    {"data_files\\man_interface.dat", 4, "MAN\\Models\\"},
    {"data_files\\man_objects.dat", -1, "MAN\\Models\\"},
    {"data_files\\man_aux_objects.dat", 34, "MAN\\Models\\"},
    {"data_files\\tex_man_interface.dat", -1, "MAN\\Textures\\"},
    {"data_files\\tex_man.dat", -1, "MAN\\Textures\\"},
    {"data_files\\fx_sounds.dat", -1, "Sounds\\"},
    {"data_files\\shaders.dat", 12, ""},
    {"data_files\\scripts.dat", -1, ""},
    {"data_files\\obj_ext_inf.dat", -1, "RTS\\Models\\"},
    {"data_files\\tex_obj_ext_inf.dat", 39, "RTS\\Textures\\"},
};

constexpr const char* kMapPrefix = "RTS\\Maps\\";
// Maps 13, 41, 52 and 204: their loose files win over the pack.
constexpr int kLooseFirstSlots[] = {56, 84, 95, 247};

}  // namespace

unsigned long long PackListingGeneration() { return g_packListingGeneration.load(); }

CDataFileBuffer::~CDataFileBuffer() {
    if (m_data) LowFragMemManager::FreeLarge(m_data, true);
}

// Makes the buffer hold at least size bytes without keeping its old contents. When it has to
// allocate, pointers taken earlier from the buffer become invalid.
bool CDataFileBuffer::Grow(std::uint32_t size) {
    if (m_data && m_capacity >= size) return true;
    if (m_data) LowFragMemManager::FreeLarge(m_data, true);
    // The old block is already gone, so the capacity is zeroed before the allocation. If that
    // fails, the buffer is left consistently empty and can be grown again later.
    m_capacity = 0;
    // A size of 0 still allocates one byte, so an empty file gets a non-null pointer while the
    // capacity stays 0.
    m_data = static_cast<std::uint8_t*>(LowFragMemManager::AllocLarge(size ? size : 1, true));
    if (!m_data) return false;
    m_capacity = size;
    return true;
}

// Creates the manager on first use, including the first use after DeleteInstance; the new one has
// no tables until Reserve is called.
CDataFileManager* CDataFileManager::GetInstancePtr() {
    if (!g_dataFiles) g_dataFiles = new CDataFileManager();
    return g_dataFiles;
}

void CDataFileManager::DeleteInstance() {
    delete g_dataFiles;
    g_dataFiles = nullptr;
}

CDataFileManager::CDataFileManager() : m_looseFilesOnly(C_Config::GetInstancePtr()->FIRST_LOAD_SINGLE_FILE) {
    // The listener captures this, so the destructor has to remove it before the object goes away.
    // It keeps the loose-files setting in step with later changes to the general group.
    m_configListener = C_Config::AddListener([this](C_Config& config, uint32_t groups) {
        if (groups & C_Config::GROUP_GENERAL) m_looseFilesOnly = config.FIRST_LOAD_SINGLE_FILE;
    });
}

CDataFileManager::~CDataFileManager() { C_Config::RemoveListener(m_configListener); }

// Only the first call sets the sizes: until Release, later calls return true and ignore their
// arguments.
bool CDataFileManager::Reserve(int slots, int buffers) {
    if (m_reserved) return true;
    if (slots <= 0 || buffers <= 0) return false;
    m_buffers.assign(static_cast<std::size_t>(buffers), {});
    // Each group starts with one empty buffer, which lets EnsureBuffer use element 0 without
    // checking for an empty pool.
    for (int i = 0; i < buffers; ++i) m_buffers[i].push_back(std::make_shared<CDataFileBuffer>(i));
    m_nameMaps.assign(static_cast<std::size_t>(slots), NameMap());
    m_packNames.assign(static_cast<std::size_t>(slots), std::string());
    m_largestEntry.assign(static_cast<std::size_t>(slots), 0);
    m_chainedSlot.assign(static_cast<std::size_t>(slots), -1);
    m_folderPrefixes.assign(static_cast<std::size_t>(slots), std::string());
    m_looseFirst.assign(static_cast<std::size_t>(slots), 0);
    m_reserved = true;
    ++g_packListingGeneration;
    // Every map slot shares this one, made at once.
    if (buffers > FIRST_MAP_SLOT) m_buffers[FIRST_MAP_SLOT][0]->Grow(MAP_BUFFER_SIZE);
    return true;
}

const char* CDataFileManager::FixedPackName(int slot) {
    return slot >= 0 && slot < FIXED_SLOT_COUNT ? kFixedSlots[slot].pack : nullptr;
}

std::vector<std::string> CDataFileManager::MissingFixedPacks() {
    std::vector<std::string> missing;
    for (int slot = 0; slot < FIXED_SLOT_COUNT; ++slot) {
        // These two packs may be absent without being reported.
        if (slot == SLOT_MAN_TEXTURES_INTERFACE || slot == SLOT_MAN_TEXTURES) continue;
        if (!LoosePathExists(kFixedSlots[slot].pack)) missing.emplace_back(kFixedSlots[slot].pack);
    }
    return missing;
}

// Does nothing but raise the generation unless Reserve made room for all slots. Entry listings are
// left as they are.
void CDataFileManager::BuildPackList() {
    ++g_packListingGeneration;
    if (!m_reserved || m_packNames.size() < static_cast<std::size_t>(SLOT_COUNT)) return;
    for (int slot = 0; slot < FIXED_SLOT_COUNT; ++slot) m_packNames[slot] = kFixedSlots[slot].pack;
    for (int map = 0; map < MAP_COUNT; ++map) {
        char name[64];
        // The number is padded to three digits: map 7 becomes "data_files\map_007.dat" in slot 50.
        std::snprintf(name, sizeof name, "data_files\\map_%03d.dat", map);
        m_packNames[FIRST_MAP_SLOT + map] = name;
    }
    std::fill(m_chainedSlot.begin(), m_chainedSlot.end(), -1);
    for (int slot = 0; slot < FIXED_SLOT_COUNT; ++slot) m_chainedSlot[slot] = kFixedSlots[slot].chained;
    for (std::string& prefix : m_folderPrefixes) prefix.clear();
    for (int slot = 0; slot < FIXED_SLOT_COUNT; ++slot) m_folderPrefixes[slot] = kFixedSlots[slot].prefix;
    for (int slot = FIRST_MAP_SLOT; slot < SLOT_COUNT; ++slot) m_folderPrefixes[slot] = kMapPrefix;
    std::fill(m_looseFirst.begin(), m_looseFirst.end(), 0);
    for (int slot : kLooseFirstSlots) m_looseFirst[slot] = 1;
}

// Lists the fixed slots only; map slots get no listing here. The working object is closed after
// each slot so that it can open the next.
void CDataFileManager::BuildNameMaps(CDataFile* working) {
    ++g_packListingGeneration;
    if (!working) return;
    const DWORD begin = timeGetTime();
    for (int slot = 0; slot < FIXED_SLOT_COUNT; ++slot) {
        working->OpenZip(slot, false);
        const std::int32_t largest = GetLargestEntrySize(slot);
        // Sizing the group's main buffer for the largest entry now spares later opens of that slot
        // an allocation. The returned pointer is dropped at once, so the buffer stays free in its
        // pool.
        if (largest > 0) EnsureBuffer(slot, static_cast<std::uint32_t>(largest));
        working->Close();
    }
    // The unsigned difference stays right even if the millisecond counter wraps during the
    // listing.
    const std::string text =
        "Tiempo de generación de los mapas de los dat:" + std::to_string(timeGetTime() - begin) + "\n";
    DebugTrace(text.c_str());
}

// Makes the group's main buffer large enough and returns it, or null before Reserve, for a bad
// slot or when memory runs out. A main buffer that is already large enough is returned even if
// someone else holds it; AcquireBuffer is the call that looks for a free one.
std::shared_ptr<CDataFileBuffer> CDataFileManager::EnsureBuffer(int slot, std::uint32_t size) {
    if (!m_reserved || !IsValidSlot(slot)) return nullptr;
    const int group = GetBufferGroup(slot);
    if (group >= static_cast<int>(m_buffers.size())) return nullptr;
    std::shared_ptr<CDataFileBuffer>& main = m_buffers[group][0];
    if (main->Capacity() >= size && main->Data()) return main;
    // A buffer somebody still reads is left to them; the group gets a fresh main buffer.
    if (main.use_count() > 1) main = std::make_shared<CDataFileBuffer>(group);
    if (!main->Grow(size)) return nullptr;
    return main;
}

// Gives a file object a buffer for its next file: its own if possible, else a free one from the
// pool, else a new one. The caller's held pointer is cleared unless that same buffer is returned.
std::shared_ptr<CDataFileBuffer> CDataFileManager::AcquireBuffer(int slot, std::uint32_t size,
                                                                 std::shared_ptr<CDataFileBuffer>& held) {
    const int group = GetBufferGroup(slot);
    // The holder's own buffer, when nobody else reads it (the manager's pool holds one reference).
    if (held && held->Group() == group && held.use_count() <= 2) {
        if (!held->Grow(size)) {
            held.reset();
            return nullptr;
        }
        return held;
    }
    // Letting go first returns a buffer of another group to its own pool, where it counts as free
    // again.
    held.reset();
    if (!m_reserved || !IsValidSlot(slot) || group >= static_cast<int>(m_buffers.size())) {
        // Released manager: a buffer that belongs to nobody else.
        auto own = std::make_shared<CDataFileBuffer>(group);
        return own->Grow(size) ? own : nullptr;
    }
    std::vector<std::shared_ptr<CDataFileBuffer>>& pool = m_buffers[group];
    std::shared_ptr<CDataFileBuffer>* chosen = nullptr;
    for (auto& buffer : pool) {
        // A count of 1 means that only the pool refers to the buffer.
        if (buffer.use_count() != 1) continue;
        // The first free buffer is the fallback, but one that is already large enough wins. With
        // free buffers of 1 MB and 8 MB, a request for 4 MB takes the second, while one for 16 MB
        // regrows the first.
        if (!chosen) chosen = &buffer;
        if (buffer->Data() && buffer->Capacity() >= size) {
            chosen = &buffer;
            break;
        }
    }
    if (!chosen) {
        pool.push_back(std::make_shared<CDataFileBuffer>(group));
        chosen = &pool.back();
    }
    if (!(*chosen)->Grow(size)) return nullptr;
    return *chosen;
}

// Buffers still held by file objects outlive the pools through their shared pointers. The total is
// logged first, while the pools can still be counted.
void CDataFileManager::Release() {
    const std::string text =
        "Tamaño total reservado para cargar archivos:" + std::to_string(GetTotalBufferCapacity()) + "\n";
    DebugTrace(text.c_str());
    ++g_packListingGeneration;
    m_buffers.clear();
    m_nameMaps.clear();
    m_packNames.clear();
    m_largestEntry.clear();
    m_chainedSlot.clear();
    m_folderPrefixes.clear();
    m_looseFirst.clear();
    m_missingReported.clear();
    // The next listing finds its own damage; a replaced pack must not inherit the old one's.
    m_damagedEntries.clear();
    m_reserved = false;
}

// True once per valid slot until Release, so a missing pack can be reported a single time. The
// table is made on demand and does not depend on Reserve.
bool CDataFileManager::FirstMissingReport(int slot) {
    if (!IsValidSlot(slot)) return false;
    if (m_missingReported.empty()) m_missingReported.assign(SLOT_COUNT, 0);
    if (m_missingReported[static_cast<std::size_t>(slot)]) return false;
    m_missingReported[static_cast<std::size_t>(slot)] = 1;
    return true;
}

// Names are stored in upper case, as IsDamagedEntry compares exactly, and a repeated name is kept
// once.
void CDataFileManager::AddDamagedEntry(int slot, std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string>& names = m_damagedEntries[slot];
    if (std::find(names.begin(), names.end(), upper) == names.end()) names.push_back(std::move(upper));
}

// The asked name must already be in upper case. Either name may be the tail of the other:
// "RTS\MODELS\A.BIN" in the list matches "A.BIN", and the other way round.
bool CDataFileManager::IsDamagedEntry(int slot, std::string_view upperName) const {
    const auto found = m_damagedEntries.find(slot);
    if (found == m_damagedEntries.end()) return false;
    for (const std::string& name : found->second) {
        // The listing may hold the slot's folder prefix that the asked name lacks, or the reverse.
        if (name == upperName) return true;
        if (name.size() > upperName.size() && name.compare(name.size() - upperName.size(), upperName.size(), upperName) == 0)
            return true;
        if (upperName.size() > name.size() &&
            upperName.compare(upperName.size() - name.size(), name.size(), name) == 0)
            return true;
    }
    return false;
}

// Map 13 gives slot 56; a number outside the range gives -1.
int CDataFileManager::GetMapPackIndex(int map) {
    return (map >= 0 && map < MAP_COUNT) ? FIRST_MAP_SLOT + map : -1;
}

// All building groups share one model pack, while their textures are split over consecutive slots
// from 17.
int CDataFileManager::GetBuildingPackIndex(int group) {
    return (group >= 0 && group < BUILDING_GROUP_COUNT) ? 16 : -1;
}

int CDataFileManager::GetBuildingTexturePackIndex(int group) {
    return (group >= 0 && group < BUILDING_GROUP_COUNT) ? 17 + group : -1;
}

int CDataFileManager::GetUnitAuxPackIndex(int nation) { return (nation >= 0 && nation < NATION_COUNT) ? 23 : -1; }

int CDataFileManager::GetNationTexturePackIndex(int nation) {
    if (nation < 0 || nation >= NATION_COUNT) return -1;
    // Germany, Japan, Italy, USA, United Kingdom, USSR, France; every other nation shares one pack.
    return nation < 7 ? 24 + nation : 31;
}

const char* CDataFileManager::GetPackName(int slot) const { return HasSlot(slot) ? m_packNames[slot].c_str() : ""; }

int CDataFileManager::GetChainedSlot(int slot) const { return HasSlot(slot) ? m_chainedSlot[slot] : -1; }

const char* CDataFileManager::GetFolderPrefix(int slot) const {
    return HasSlot(slot) ? m_folderPrefixes[slot].c_str() : "";
}

bool CDataFileManager::IsLooseFirst(int slot) const { return HasSlot(slot) && m_looseFirst[slot] != 0; }

std::int32_t CDataFileManager::GetLargestEntrySize(int slot) const {
    return HasSlot(slot) ? m_largestEntry[slot] : 0;
}

bool CDataFileManager::HasEntries(int slot) const { return HasSlot(slot) && !m_nameMaps[slot].empty(); }

// The result points into the slot's name map, so it must not be kept past the next SetEntries for
// that slot or past Release.
const T_PackNameEntry* CDataFileManager::FindEntry(int slot, std::string_view upperName) const {
    if (!HasSlot(slot)) return nullptr;
    const NameMap& map = m_nameMaps[slot];
    const auto it = map.find(upperName);
    return it == map.end() ? nullptr : &it->second;
}

// Replaces the slot's whole listing; an empty list leaves the slot without entries and with a
// largest size of 0.
void CDataFileManager::SetEntries(int slot, const std::vector<T_PackEntry>& entries) {
    if (!HasSlot(slot)) return;
    ++g_packListingGeneration;
    NameMap& map = m_nameMaps[slot];
    map.clear();
    map.reserve(entries.size());
    std::uint32_t largest = 0;
    for (const T_PackEntry& entry : entries) {
        // Offsets must fit the 32 bits stored for them, and names must leave room for the closing
        // zero in a CDataFile's name array. Skipped entries cannot be found and do not count
        // towards the largest size.
        if (!entry.readable || entry.offset > 0xFFFFFFFFu || entry.size > PACK_MAX_ENTRY_SIZE ||
            entry.name.size() >= static_cast<std::size_t>(kDataFileNameLength))
            continue;
        const T_PackNameEntry where{static_cast<std::uint32_t>(entry.offset), static_cast<std::uint32_t>(entry.size)};
        // With duplicate names the last entry wins, yet each counts for the largest size: sizes
        // 100 then 40 store 40 but report 100, which is still enough room.
        map.insert_or_assign(entry.name, where);
        largest = std::max(largest, where.size);
    }
    m_largestEntry[slot] = static_cast<std::int32_t>(largest);
}

// Counts pooled buffers only; one that EnsureBuffer replaced while it was being read is no longer
// included.
std::uint64_t CDataFileManager::GetTotalBufferCapacity() const {
    std::uint64_t total = 0;
    for (const auto& pool : m_buffers)
        for (const auto& buffer : pool) total += buffer->Capacity();
    return total;
}

std::size_t CDataFileManager::GetBufferCount(int slot) const {
    const int group = GetBufferGroup(slot);
    return (IsValidSlot(slot) && group < static_cast<int>(m_buffers.size())) ? m_buffers[group].size() : 0;
}
