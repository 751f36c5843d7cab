// The campaign requirement records of the unit model numbers 0..999. Least form until the
// factions-and-armies issue.
#pragma once

#include <array>
#include <memory>

#include "Manager/Tables/UnitFixedData.h"
#include "Shell/Services/Singleton.h"

class CMANUnitDataManager : public ISingleton<CMANUnitDataManager>, public IMANUnitFixedDataStore {
public:
    static constexpr int kUnitSlots = 1000;

    CMANUnitDataManager();
    ~CMANUnitDataManager() override;

    // A fresh record for model number 0..999 replacing the one before; null with a log line
    // outside.
    TF_MANUnit* CreateMANUnitFixedDataRecord(std::int32_t modelId) override;
    // Null outside 0..999 or before the record was made.
    TF_MANUnit* GetUnitData(int modelId) const;
    void Clear();

private:
    CMANUnitFixedDataSlots m_records;
};
