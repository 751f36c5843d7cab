// The campaign requirement records of the unit model numbers 0..999. Least form until the
// factions-and-armies issue.
#pragma once

#include <array>
#include <memory>

#include "Shell/Services/Singleton.h"

struct TF_MANUnit;

class CMANUnitDataManager : public ISingleton<CMANUnitDataManager> {
public:
    static constexpr int kUnitSlots = 1000;

    CMANUnitDataManager();
    ~CMANUnitDataManager();

    // A fresh record for model number 0..999 replacing the one before; null with a log line
    // outside.
    TF_MANUnit* CreateUnitDataRecord(int modelId);
    // Null outside 0..999 or before the record was made.
    TF_MANUnit* GetUnitData(int modelId) const;
    void Clear();

private:
    // Shared so that this header needs only the name of the record type.
    std::array<std::shared_ptr<TF_MANUnit>, kUnitSlots> m_records;
};
