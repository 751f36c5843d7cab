#include "Engine/Scene/AnimationLibrary.h"

#include <cstring>

#include "Comun/DataFile.h"

namespace {

// Past this the table would not fit in memory anyway: a slot or set index from a bad caller.
constexpr std::uint32_t kMaxIndex = 1u << 20;

}  // namespace

bool CAnimation::Load(CDataFile& stream) {
    unsigned char header[kHeaderSize];
    if (!stream.Read(header, kHeaderSize)) return false;
    static const unsigned char kMagic[7] = {'H', 'V', 'T', 'M', 'A', 'X', 0};
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return false;
    const std::uint16_t version = static_cast<std::uint16_t>(header[7] | (header[8] << 8));
    if (version > kMaxVersion) return false;
    std::uint32_t frames = 0;
    for (int i = 3; i >= 0; --i) frames = (frames << 8) | header[20 + i];
    m_version = version;
    m_frames = static_cast<std::int32_t>(frames);
    return true;
}

CAnimationLibrary::CAnimationLibrary(std::uint32_t sets, std::uint32_t slotsPerSet) : m_sets(sets) {
    for (auto& set : m_sets) set.resize(slotsPerSet);
}

bool CAnimationLibrary::LoadAnimation(CDataFile& stream, const char* name, std::uint32_t set, std::uint32_t slot,
                                      std::int32_t flags) {
    if (!name || set >= kMaxIndex || slot >= kMaxIndex) return false;
    const bool exists = set < m_sets.size() && slot < m_sets[set].size();
    if ((flags & ANIMLOAD_EXISTING_SLOT_ONLY) && !exists) return false;
    if (!stream.Open(name)) return false;
    if (!(flags & ANIMLOAD_REPLACE) && exists && m_sets[set][slot]) return false;
    if (m_sets.empty()) m_sets.resize(1);
    while (set >= m_sets.size()) m_sets.resize(m_sets.size() * 2);
    auto& slots = m_sets[set];
    if (slots.empty()) slots.resize(1);
    while (slot >= slots.size()) slots.resize(slots.size() * 2);
    slots[slot].reset();
    auto animation = std::make_unique<CAnimation>();
    if (animation->Load(stream)) slots[slot] = std::move(animation);
    return true;
}

CAnimation* CAnimationLibrary::GetAnimation(std::uint32_t set, std::uint32_t slot) const {
    if (set >= m_sets.size() || slot >= m_sets[set].size()) return nullptr;
    return m_sets[set][slot].get();
}

void CAnimationLibrary::UnloadAnimation(std::uint32_t set, std::uint32_t slot) {
    if (set < m_sets.size() && slot < m_sets[set].size()) m_sets[set][slot].reset();
}

void CAnimationLibrary::Clear() { m_sets.clear(); }

std::size_t CAnimationLibrary::GetLoadedCount() const {
    std::size_t count = 0;
    for (const auto& set : m_sets)
        for (const auto& slot : set) count += slot ? 1 : 0;
    return count;
}
