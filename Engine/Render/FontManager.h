// CFontManager: the TrueType faces shipped in a folder of the game, made usable by the text calls
// for the life of the process without installing them: each ".ttf" file whose name table can be
// read is registered at start-up and every listed file is removed again at exit.
#pragma once

#include <string>
#include <vector>

#include "Services/Singleton.h"

class CFontManager : public ISingletonStatic<CFontManager> {
public:
    CFontManager() = default;
    // Removes every listed file once (also those that were not registered).
    ~CFontManager() override;
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    // folder is a game path ending in a backslash ("Fonts\"). Each run appends what it finds once
    // more, so registrations and removals stay paired.
    void Install(const char* folder);
    void FindFontFiles();
    void RegisterFonts();
    // Reads the family name of folder + file and appends it to the family names; false when the
    // file does not open, is not a TrueType 1.0 file or has no name table.
    bool ReadFontName(const char* file);

    const std::string& GetFolder() const { return m_folder; }
    const std::vector<std::string>& GetFamilyNames() const { return m_familyNames; }
    const std::vector<std::string>& GetFontFiles() const { return m_fontFiles; }

private:
    std::string m_folder;
    std::vector<std::string> m_familyNames;
    std::vector<std::string> m_fontFiles;
    // Where each listed file was found: removal at exit must not depend on what is still alive.
    std::vector<std::string> m_diskPaths;
    std::size_t m_registeredUpTo = 0;  // files before this one went through RegisterFonts
};

// Sends the font layer's messages (the substitute chosen for a missing face) to the log.
void RouteFontMessagesToLog();
