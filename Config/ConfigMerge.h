// Bringing a player's configuration file up to date with the shipped one: the keys the player's
// file lacks are added, and every byte already in it (values, lines, order, comments) stays as it
// is. The build installs the game folder's configuration this way (tools/ConfigTool).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The keys a configuration text sets, in file order, each once: every line that starts (after
// blanks) with a key name followed by "=" (blanks allowed before it).
std::vector<std::string> ConfigKeysOf(std::string_view text);

// Where the text sets the key: the first place where the key's name stands on its own (not as
// the tail of a longer name) and is followed by "=", blanks allowed; npos when nowhere.
size_t FindConfigKey(std::string_view text, std::string_view key);

// The player's text with every key of the shipped text that it lacks added as the shipped line.
// An added line goes after the nearest earlier shipped key the player's text sets (else before the
// nearest later one, else at the end), and never where the game's substring key search would read
// it in place of another key, or read another text in its place. Lines end as the player's do.
// added, when given, receives the added keys in shipped order.
std::string AddMissingConfigKeys(std::string_view playerText, std::string_view shippedText,
                                 std::vector<std::string>* added = nullptr);

enum class EConfigInstall {
    Created,     // there was no file: the shipped one was written
    Completed,   // keys were added
    UpToDate,    // nothing was missing; the file was not written
    LeftAsItIs,  // the file is there but is no text: it is the game's to report, never replaced
    Failed,      // nothing was written (message says why)
};

struct T_ConfigInstall {
    EConfigInstall outcome = EConfigInstall::Failed;
    std::vector<std::string> added;  // Completed: the keys added
    std::string message;             // LeftAsItIs, Failed: why
};

// Installs the shipped configuration file at targetFile: writes it when there is none, otherwise
// adds the keys it lacks. A file is written under a temporary name beside the target and renamed
// into place, keeping the old file's permissions; a link is followed and the file it names updated.
T_ConfigInstall InstallConfigFile(const std::string& shippedFile, const std::string& targetFile);
