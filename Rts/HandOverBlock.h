// The battle's per-nation hand-over records, one per nation id: each record knows its index; the
// battle start initialises them and the release resets them.
#pragma once

#include <array>
#include <cstdint>

#include "Services/Singleton.h"

class CRTSHandOverBlock : public ISingleton<CRTSHandOverBlock> {
public:
    static constexpr int kNationRecords = 47;

    // Every record takes its index.
    void InitNationRecords();
    // Every record is cleared.
    void ResetNationRecords();

    std::int32_t GetRecordIndex(int record) const { return m_records[static_cast<std::size_t>(record)]; }
    int GetInitCount() const { return m_inits; }
    int GetResetCount() const { return m_resets; }

private:
    std::array<std::int32_t, kNationRecords> m_records{};
    int m_inits = 0;
    int m_resets = 0;
};
