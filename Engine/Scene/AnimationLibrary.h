// The animation library: loaded skeleton animations addressed by set (row) and slot. Least body
// until the animation reader lands: a loaded animation keeps what its file header says (format
// version and frame count); the tracks and their sampling come with the reader.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CDataFile;

class CAnimation {
public:
    static constexpr std::uint16_t kMaxVersion = 411;
    static constexpr std::int32_t kHeaderSize = 1024;

    // Reads the header from the stream's current file; false for a short file, a wrong magic or a
    // version above 411.
    bool Load(CDataFile& stream);
    std::uint16_t GetVersion() const { return m_version; }
    std::int32_t GetFrameCount() const { return m_frames; }

private:
    std::uint16_t m_version = 0;
    std::int32_t m_frames = 0;
};

// Load flags.
enum : std::int32_t {
    ANIMLOAD_EXISTING_SLOT_ONLY = 1,  // only into a slot the table already has
    ANIMLOAD_REPLACE = 2,             // replace an animation already in the slot
};

class CAnimationLibrary {
public:
    CAnimationLibrary(std::uint32_t sets, std::uint32_t slotsPerSet);

    // Opens name in the stream (false when it cannot be opened: the table stays as it was), grows
    // the table to hold (set, slot) and loads the file into the slot; a file that does not read
    // leaves the slot empty and still answers true. False also for an occupied slot without
    // ANIMLOAD_REPLACE.
    bool LoadAnimation(CDataFile& stream, const char* name, std::uint32_t set, std::uint32_t slot, std::int32_t flags);
    CAnimation* GetAnimation(std::uint32_t set, std::uint32_t slot) const;
    void UnloadAnimation(std::uint32_t set, std::uint32_t slot);
    void Clear();

    std::size_t GetSetCount() const { return m_sets.size(); }
    std::size_t GetSlotCount(std::uint32_t set) const { return set < m_sets.size() ? m_sets[set].size() : 0; }
    // Animations loaded in every set.
    std::size_t GetLoadedCount() const;

private:
    std::vector<std::vector<std::unique_ptr<CAnimation>>> m_sets;
};
