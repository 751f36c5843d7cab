// Helpers of the settings-page tests: a configuration file of the game's defaults in the test's
// temporary folder, the configuration object pointed at it, and a screen manager that owns its
// pages and releases a page that asked for it as the menu state does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Audio/MusicManager.h"
#include "Config/Config.h"
#include "Config/SettingRanges.h"
#include "Menus/MenuTestSupport.h"
#include "Platform/Win32/Win32.h"
#include "Services/Log.h"

namespace settingstest {

// Owns the pages; a page left with its release-pending flag raised is released at the start of
// the next frame (UpdateCurrentScreen), as the menu state does.
class SettingsManager : public GameMenu::IScreenManager {
public:
    std::vector<std::string> changes;
    std::map<std::string, std::unique_ptr<GameMenu::IScreen>> screens;
    GameMenu::IScreen* current = nullptr;
    GameMenu::IScreen* toRelease = nullptr;
    int videoPagesEntered = 0;

    template <class T>
    T* Add(T* screen) {
        screens[screen->GetName()].reset(screen);
        return screen;
    }
    bool ChangeScreen(const std::string& name) override {
        if (GameMenu::CMenuToolTip* tip = GameMenu::CMenuToolTip::GetInstance()) tip->HideAll();
        changes.push_back(name);
        auto it = screens.find(name);
        if (it == screens.end() || it->second.get() == current) return false;
        if (current) {
            current->OnLeave();
            if (current->IsReleasePending()) toRelease = current;
        }
        current = it->second.get();
        current->OnEnter();
        return true;
    }
    bool IsCurrentScreen(const std::string& name) override { return current && current->GetName() == name; }
    GameMenu::IScreen* GetScreen(const std::string& name) override {
        auto it = screens.find(name);
        return it == screens.end() ? nullptr : it->second.get();
    }
    void EnterVideoPages() override { ++videoPagesEntered; }
    void ReleaseScreens() override {
        for (auto& [name, screen] : screens) screen->Release();
    }
    void UpdateCurrentScreen() override {
        if (toRelease) {
            toRelease->Release();
            toRelease = nullptr;
        }
        if (current) current->Update();
        if (current) current->Draw();
    }
    void ReleaseLobbyScreens() override {}
    std::string Last() const { return changes.empty() ? std::string() : changes.back(); }
};

class SettingsTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        SystemParametersInfoA(SPI_GETMOUSESPEED, 0, &m_mouseSpeed, 0);
        m_defaults = std::string(DefaultSettingsText());
        WriteConfig(m_defaults);
        C_Config::GetInstancePtr()->SetFileName(ConfigFile().string());
        ASSERT_TRUE(C_Config::GetInstancePtr()->Ini());
        // Reading the file opens the log; keep it in the temporary folder.
        CaptureLog();
    }
    void TearDown() override {
        pages.ReleaseScreens();
        pages.screens.clear();
        CMusicManager::GetInstancePtr()->SetVolume(1.0f);
        SystemParametersInfoA(SPI_SETMOUSESPEED, 0, reinterpret_cast<void*>(static_cast<intptr_t>(m_mouseSpeed)), 0);
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName("AppLog.txt");
        log->SetMessageBoxes(true);
        MenuTest::TearDown();
    }

    C_Config& Config() { return *C_Config::GetInstancePtr(); }
    std::filesystem::path ConfigFile() const { return dir.Path() / C_Config::kFileName; }
    void WriteConfig(const std::string& text) const { testsupport::WriteFile(ConfigFile(), text); }
    std::string ReadConfig() const { return testsupport::ReadFile(ConfigFile()); }
    const std::string& Defaults() const { return m_defaults; }
    // The file's value of a key (-1 when missing).
    int FileKey(const char* key) const {
        const std::string text = ReadConfig();
        return C_Config::GetIntKey(text.c_str(), key, text.size());
    }

    // The keys whose lines differ between two texts of the same line count (the part of a line
    // before its "="); a line count that differs is reported as the key "<lines>".
    static std::set<std::string> ChangedKeys(const std::string& before, const std::string& after) {
        const std::vector<std::string> a = Lines(before), b = Lines(after);
        std::set<std::string> keys;
        if (a.size() != b.size()) keys.insert("<lines>");
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            if (a[i] == b[i]) continue;
            std::string key = a[i].substr(0, a[i].find('='));
            while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
            keys.insert(key);
        }
        return keys;
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The log goes to a file of the temporary folder, opened at the start-up threshold.
    void CaptureLog() const {
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName((dir.Path() / "capture.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
        log->SetMessageBoxes(false);
    }
    std::string LogText() const { return testsupport::ReadFile(dir.Path() / "capture.txt"); }

    // One menu frame of the current page: the clock moves on, then Update and Draw.
    void Frame(DWORD ms = 16) {
        Advance(ms);
        pages.UpdateCurrentScreen();
    }
    // A click at a point given in screen fractions, as one frame.
    void ClickFraction(float x, float y) {
        ClickAt(int(x * 1024.0f), int(y * 768.0f));
        Frame();
        MouseAt(int(x * 1024.0f), int(y * 768.0f));
    }

    // A key-down message (its virtual-key code) and a character message to the current page, as
    // the menu state delivers them; the page's answer.
    bool PressKey(int virtualKey) {
        const char record[2] = {static_cast<char>(virtualKey), 0};
        return pages.current && pages.current->OnKeyPressed(record);
    }
    bool TypeChar(char c) {
        const char text[2] = {c, 0};
        return pages.current && pages.current->OnChar(text);
    }
    // A click at a pixel point, as one frame.
    void ClickPixel(int x, int y) {
        ClickAt(x, y);
        Frame();
        MouseAt(x, y);
    }

    SettingsManager pages;

private:
    std::string m_defaults;
    int m_mouseSpeed = 0;
};

}  // namespace settingstest
