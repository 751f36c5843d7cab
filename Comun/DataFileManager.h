// The data-file manager: packs, zip archives and the loose tree. Least body until the data
// services land: the switch that makes every file read from the loose tree.
#pragma once

class CDataFileManager {
public:
    static CDataFileManager* GetInstancePtr();
    static void DeleteInstance();

    void SetFirstLoadSingleFile(bool on) { m_firstLoadSingleFile = on; }
    bool GetFirstLoadSingleFile() const { return m_firstLoadSingleFile; }
    void Release() {}

private:
    bool m_firstLoadSingleFile = false;
};
