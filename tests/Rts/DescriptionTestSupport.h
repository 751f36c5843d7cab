// Writing battle objects through their descriptions for the layout tests: the (code, largest code)
// log of a write, the bytes, reading back, codes worked out by hand, streams spelled value by value
// (to hand a reader what no writer of the game sends), and a path service over the battle's path
// pool.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Comun/MathDescriptors.h"
#include "Platform/Net/BitStream.h"
#include "Rts/Ai/PathStorage.h"
#include "Rts/BaseUnit.h"
#include "Rts/PathFinder.h"
#include "Serialization/Serialization.h"

namespace descriptiontest {

using ValueLog = CSerializer::ValueLog;
constexpr std::uint32_t kFull = 0xFFFFFFFFu;

// The default float quantizer's code, from the float's bits as the layout gives it.
inline std::uint32_t FloatCode(float value) {
    if (value == 0.0f) return 0;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    return (bits & 0x7FFFFFu) + ((bits >> 31) << 23) + (((bits >> 23) & 0xFFu) << 24) + 1u;
}
// A full-range int: the value shifted by 2^31.
inline std::uint32_t IntCode(std::int32_t value) { return static_cast<std::uint32_t>(value) ^ 0x80000000u; }

inline void AddFloat(ValueLog& log, float value) { log.emplace_back(FloatCode(value), kFull); }
inline void AddVector(ValueLog& log, const vector3<float>& v) {
    AddFloat(log, v.x);
    AddFloat(log, v.y);
    AddFloat(log, v.z);
}
inline void AddCell(ValueLog& log, T_MpPto cell) {
    log.emplace_back(IntCode(cell.x), kFull);
    log.emplace_back(IntCode(cell.z), kFull);
}

// The unit head every unit's stream starts with: the object root, then the unit base, for a
// unit without an AI model.
inline ValueLog UnitHead(const C_RTSBaseUnit& unit) {
    ValueLog log;
    AddFloat(log, unit.GetLife());
    AddVector(log, unit.auxVector);
    AddFloat(log, unit.auxValue);
    C_RTSBaseUnit& mutableUnit = const_cast<C_RTSBaseUnit&>(unit);
    log.emplace_back(mutableUnit.GetRandomizer().GetA(), kFull);
    log.emplace_back(mutableUnit.GetRandomizer().GetB(), kFull);
    log.emplace_back(mutableUnit.GetRandomizer().GetC(), kFull);
    log.emplace_back(static_cast<std::uint32_t>(unit.GetState()), kFull);
    AddFloat(log, unit.GetExperience());
    AddFloat(log, unit.GetFuel());
    AddFloat(log, unit.GetAmmunition());
    AddFloat(log, unit.GetMorale());
    log.emplace_back(0u, 2u);  // no AI model
    return log;
}

inline void Append(ValueLog& log, const ValueLog& more) { log.insert(log.end(), more.begin(), more.end()); }

// One write run of a root into a fresh archive.
struct Written {
    std::vector<unsigned char> bytes;
    ValueLog log;
    bool ok = false;
    std::string error;
    std::size_t objects = 0;
};

template <class T>
Written Write(const T& root) {
    Written out;
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive(CSerializer::ELife::OneRun);
    archive.SetValueLog(&out.log);
    out.ok = archive.WriteObject(coder, root);
    out.error = archive.GetErrorText();
    out.objects = archive.GetObjectCount();
    out.bytes.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return out;
}

// One read run into a root from the bytes; the reason when it failed.
struct ReadBack {
    bool ok = false;
    std::string error;
    ValueLog log;
};

template <class T>
ReadBack Read(const std::vector<unsigned char>& bytes, T& root, const CSerializerLimits* limits = nullptr) {
    ReadBack out;
    BitStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
    CBitCoder coder(stream);
    CSerializer archive(CSerializer::ELife::OneRun);
    if (limits) archive.SetLimits(*limits);
    archive.SetValueLog(&out.log);
    out.ok = archive.ReadObject(coder, root);
    out.error = archive.GetErrorText();
    return out;
}

// A root that writes exactly the values it is given, each with its largest code: a reader that
// expects those largest codes reads the values as if its own kind of object had written them.
struct SpelledStream : CSerializable<SpelledStream> {
    ValueLog values;
};

inline std::vector<unsigned char> Spell(const ValueLog& values) {
    SpelledStream spelled;
    spelled.values = values;
    Written written = Write(spelled);
    EXPECT_TRUE(written.ok) << written.error;
    return written.bytes;
}

// The battle's path pool behind the ground units' path service.
class PooledPaths : public CRTSGridPathFinder {
public:
    T_CellPath* TakePath() override { return pool.NewPath(); }
    void GivePath(T_CellPath* path) override { pool.FreePath(path); }
    AI::PathStorage<T_MpPto> pool;
};

// Installs a pooled path service for the scope.
class ScopedPooledPaths {
public:
    ScopedPooledPaths() { RTSPathFinder::Install(&paths); }
    ~ScopedPooledPaths() { RTSPathFinder::Install(nullptr); }
    ScopedPooledPaths(const ScopedPooledPaths&) = delete;
    ScopedPooledPaths& operator=(const ScopedPooledPaths&) = delete;
    PooledPaths paths;
};

inline std::vector<T_MpPto> Cells(std::int32_t count, std::int32_t x0 = 10, std::int32_t z0 = 20) {
    std::vector<T_MpPto> cells;
    for (std::int32_t i = 0; i < count; ++i) cells.push_back({x0 + i % 97, z0 + i / 97});
    return cells;
}

}  // namespace descriptiontest

ZR_DECLARE_CLASS_DESCRIPTION(descriptiontest::SpelledStream);
