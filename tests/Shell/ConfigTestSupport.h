// Helpers of the configuration tests.
#pragma once

#include <filesystem>
#include <string>

#include "Audio/MusicManager.h"
#include "Comun/DataFileManager.h"
#include "Engine/Render/Video.h"
#include "Platform/Win32/Win32.h"
#include "Config/Config.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace configtest {

inline int32_t IntKey(const std::string& text, const char* key) {
    return C_Config::GetIntKey(text.c_str(), key, text.size());
}

inline int MouseSpeed() {
    int speed = 0;
    SystemParametersInfoA(SPI_GETMOUSESPEED, 0, &speed, 0);
    return speed;
}

inline void SetMouseSpeed(int speed) {
    SystemParametersInfoA(SPI_SETMOUSESPEED, 0, reinterpret_cast<void*>(static_cast<intptr_t>(speed)), 0);
}

// A temporary working directory, and the process-wide log, device and mouse state put back
// afterwards: reading a configuration changes the log threshold, the message boxes, the mouse
// speed and the music volume of the whole process.
class ConfigFixture {
public:
    ConfigFixture() : m_mouseSpeed(MouseSpeed()) {}
    ~ConfigFixture() {
        C_Video::GetInstancePtr()->SetMaxAnisotropyForTesting(17);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        CMusicManager::GetInstancePtr()->SetVolume(1.0f);
        SetMouseSpeed(m_mouseSpeed);
        // Back to the start-up threshold, closed, with the default file name.
        C_Log* log = C_Log::GetInstancePtr();
        if (log->GetThreshold() != LOG_LEVEL_NORMAL) {
            if (!log->IsOpen()) log->SetFileName((dir.Path() / "restore.txt").string());
            log->Open(LOG_LEVEL_NORMAL);
        }
        log->Close();
        log->SetFileName("AppLog.txt");
        log->SetMessageBoxes(true);
    }
    ConfigFixture(const ConfigFixture&) = delete;
    ConfigFixture& operator=(const ConfigFixture&) = delete;

    std::filesystem::path MainFile() const { return dir.Path() / C_Config::kFileName; }
    void WriteMain(const std::string& text) const { testsupport::WriteFile(MainFile(), text); }
    std::string ReadMain() const { return testsupport::ReadFile(MainFile()); }

    // Sends the log to a file of the temporary folder, opened at the start-up threshold 15.
    void CaptureLog() const {
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName(LogFile().string());
        log->Open(LOG_LEVEL_NORMAL);
    }
    std::filesystem::path LogFile() const { return dir.Path() / "capture.txt"; }
    std::string LogText() const { return testsupport::ReadFile(LogFile()); }

    testsupport::ScopedTempDir dir;  // also the working directory

private:
    int m_mouseSpeed;
};

}  // namespace configtest
