// The campaign requirement records of the unit ids 0..999: what a unit needs before it can be built
// (raw materials, technologies, buildings) and how many armies it carries, read from
// "Tables\Units\ManagerUnits.xml" each time a campaign is built up or loaded.
#pragma once

#include <array>
#include <memory>

#include "Manager/Tables/UnitFixedData.h"
#include "Services/Singleton.h"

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
    // Reads the table; ids named in it get new records, the others keep theirs. False (the parser
    // logged why) when the file is missing or unreadable; the table is then as it was.
    bool Init();

private:
    CMANUnitFixedDataSlots m_records;
};
