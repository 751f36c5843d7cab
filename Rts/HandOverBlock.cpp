/*
 * Fills every record with its own index or with -1, counting each call.
 */
#include "Rts/HandOverBlock.h"

void CRTSHandOverBlock::InitNationRecords() {
    for (int i = 0; i < kNationRecords; ++i) m_records[static_cast<std::size_t>(i)] = i;
    ++m_inits;
}

void CRTSHandOverBlock::ResetNationRecords() {
    m_records.fill(-1);
    ++m_resets;
}
