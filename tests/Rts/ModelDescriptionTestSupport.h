// Runs of the archive for the AI model and enemies controller description tests: a write with the
// (code, largest code) log of every value, a read back, and a stream forged from a log (a valid
// run's log with values changed) to show how a read meets what no writer would write.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Serialization/Serialization.h"

namespace modeldesctest {

using ValueLog = CSerializer::ValueLog;

struct ArchiveRun {
    bool ok = false;
    std::vector<unsigned char> bytes;
    ValueLog log;
    std::string error;
};

template <class T>
ArchiveRun WriteRun(const T& root) {
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive;
    ArchiveRun run;
    archive.SetValueLog(&run.log);
    run.ok = archive.WriteObject(coder, root);
    run.error = archive.GetErrorText();
    run.bytes.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return run;
}

template <class T>
ArchiveRun ReadRun(const std::vector<unsigned char>& bytes, T& root) {
    BitStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
    CBitCoder coder(stream);
    CSerializer archive;
    ArchiveRun run;
    archive.SetValueLog(&run.log);
    run.ok = archive.ReadObject(coder, root);
    run.error = archive.GetErrorText();
    return run;
}

// A root that writes the values of a log as they stand, nothing else.
struct ForgedStream {
    ValueLog values;
};

class CForgedStreamDescriptor final : public IDataDescriptor<ForgedStream> {
public:
    void Serialize(const ForgedStream& value, CSerializer& archive) const override {
        for (const auto& [code, maxCode] : value.values) archive.WriteValue(code, maxCode);
    }
    void Unserialize(ForgedStream&, CSerializer& archive) const override { archive.Fail("a forged stream is not read"); }
    using IDescriptor<ForgedStream>::Serialize;
    using IDescriptor<ForgedStream>::Unserialize;
};

}  // namespace modeldesctest

template <>
struct TCustomDataDescriptor<modeldesctest::ForgedStream> {
    using Type = modeldesctest::CForgedStreamDescriptor;
};

namespace modeldesctest {

// The bytes of the log's values, with the value at each index of changes replaced.
inline std::vector<unsigned char> Forge(ValueLog values, const std::vector<std::pair<std::size_t, std::uint32_t>>& changes) {
    for (const auto& [index, code] : changes) {
        EXPECT_LT(index, values.size());
        if (index < values.size()) values[index].first = code;
    }
    return WriteRun(ForgedStream{std::move(values)}).bytes;
}

// The code of a float with the default quantizer.
inline std::uint32_t FloatCode(float value) { return TDefaultQuantizer<float>::Quantize(value); }

constexpr std::uint32_t kFull = 0xFFFFFFFFu;

// The log's values from first on, count of them.
inline ValueLog Slice(const ValueLog& log, std::size_t first, std::size_t count) {
    if (first >= log.size()) return {};
    const std::size_t end = std::min(log.size(), first + count);
    return ValueLog(log.begin() + static_cast<std::ptrdiff_t>(first), log.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace modeldesctest
