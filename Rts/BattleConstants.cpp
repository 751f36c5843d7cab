/*
 * Keeps the battle constants as one table of name, kind and variable address, so that they can be
 * found by name and then read or written by index. The variables hold the values themselves;
 * beside them stand one written mark per row and a shared version number. Resets and successful
 * writes raise the version, which lets a reader holding an older number notice that something may
 * have changed.
 */
#include "Rts/BattleConstants.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <string>
#include <unordered_map>

namespace RTSConstants {

namespace {

#define ZR_BATTLE_CONSTANT_INT(name, initial, missing) {#name, E_Kind::Integer, &name, initial, missing},
#define ZR_BATTLE_CONSTANT_REAL(name, initial, missing) {#name, E_Kind::Real, &name, initial, missing},
#define ZR_BATTLE_CONSTANT_TEXT(name) {#name, E_Kind::Text, &name, 0.0, 0.0},
const T_Constant kTable[] = {
    ZR_BATTLE_CONSTANTS(ZR_BATTLE_CONSTANT_INT, ZR_BATTLE_CONSTANT_REAL, ZR_BATTLE_CONSTANT_TEXT)};
#undef ZR_BATTLE_CONSTANT_INT
#undef ZR_BATTLE_CONSTANT_REAL
#undef ZR_BATTLE_CONSTANT_TEXT

static_assert(sizeof kTable / sizeof kTable[0] == kCount, "one row per constant of the table");

std::bitset<kCount> g_written;
std::uint32_t g_version = 1;

// Units look constants up by name many times a frame.
const std::unordered_map<std::string_view, int>& Index() {
    // Built on the first call and reused afterwards. The keys view the table's own names, which
    // are string literals, so they stay valid for the whole run.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        m.reserve(kCount * 2);
        for (std::size_t i = 0; i < kCount; ++i) m.emplace(kTable[i].name, static_cast<int>(i));
        return m;
    }();
    return index;
}

// The sign is tested before the cast, since -1 would otherwise turn into a huge unsigned number.
bool Valid(int index) { return index >= 0 && static_cast<std::size_t>(index) < kCount; }

}  // namespace

const T_Constant* GetTable() { return kTable; }

int IndexOf(std::string_view name) {
    const auto& index = Index();
    const auto it = index.find(name);
    // The -1 for an unknown name can be passed straight on: reading it gives 0, and writing it is
    // refused.
    return it == index.end() ? -1 : it->second;
}

void ResetAll() {
    for (const T_Constant& c : kTable) {
        switch (c.kind) {
            case E_Kind::Integer: *static_cast<std::int32_t*>(c.variable) = static_cast<std::int32_t>(c.initial); break;
            case E_Kind::Real: *static_cast<float*>(c.variable) = static_cast<float>(c.initial); break;
            case E_Kind::Text: static_cast<std::string*>(c.variable)->clear(); break;
        }
    }
    // After a reset no constant counts as written, even if its value had been set before.
    g_written.reset();
    BumpVersion();
}

float ReadAsFloat(int index) {
    if (!Valid(index)) return 0.0f;
    const T_Constant& c = kTable[index];
    switch (c.kind) {
        case E_Kind::Integer: return static_cast<float>(*static_cast<const std::int32_t*>(c.variable));
        case E_Kind::Real: return *static_cast<const float*>(c.variable);
        case E_Kind::Text: break;
    }
    return 0.0f;
}

bool WriteFromFloat(int index, float value) {
    if (!Valid(index)) return false;
    const T_Constant& c = kTable[index];
    if (c.kind == E_Kind::Text) return false;
    if (c.kind == E_Kind::Integer) {
        // Held within 32 bits; not a number gives 0 as text without digits would.
        const double v = std::isnan(value) ? 0.0 : std::clamp<double>(value, -2147483648.0, 2147483647.0);
        *static_cast<std::int32_t*>(c.variable) = static_cast<std::int32_t>(v);
    } else {
        *static_cast<float*>(c.variable) = value;
    }
    // Also runs when the new value equals the old one, so the version rises on every accepted
    // write.
    MarkWritten(index);
    return true;
}

bool IsWritten(int index) { return Valid(index) && g_written.test(static_cast<std::size_t>(index)); }

void MarkWritten(int index) {
    if (!Valid(index)) return;
    g_written.set(static_cast<std::size_t>(index));
    BumpVersion();
}

std::uint32_t GetVersion() { return g_version; }

void BumpVersion() { ++g_version; }

}  // namespace RTSConstants
