// Reads a window file back, independently of how it was written, and checks it: one
// "window_data" first, every container's child count met by the elements after it, and every
// element name the game looks up in that window present (Manager/Interface/WindowElementNames.h).
#pragma once

#include <string>
#include <vector>

namespace windowgen {

struct WindowFileSummary {
    std::string window;                      // the window_data name
    std::vector<std::string> elementNames;   // every composed/component name, in file order
};

// False with the reasons in *problems (one a line) when the file does not read as a window file.
bool ReadWindowFile(const std::string& xml, WindowFileSummary* summary, std::vector<std::string>* problems);

// The names the table gives the window that the file lacks; empty when the window has none there.
std::vector<std::string> MissingElementNames(const WindowFileSummary& summary);

// The windows of the table that none of the given windows is.
std::vector<std::string> MissingWindows(const std::vector<std::string>& windows);

}  // namespace windowgen
