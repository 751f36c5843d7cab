// The one place where a game path meets the file system. Game paths are relative to the game
// folder (the working directory), use backslashes or slashes and ignore case; the tree on disk is a
// Linux tree, so each component is matched against the directory listing, exact spelling first,
// then case-insensitively (ASCII). Paths that are absolute, carry a drive letter or a ".." component
// are refused: data paths come out of data files and must not reach outside the game folder.
#pragma once

#include <string>

// The existing file system path (relative to the working directory, "/" separated) the game path
// names. False when the path is refused or some component does not exist.
bool ResolveLoosePath(const char* gamePath, std::string* out);

// As ResolveLoosePath for a file that may not exist yet: every folder must exist; the last component
// takes the spelling of an existing entry when there is one, else its own spelling.
bool ResolveLoosePathForWrite(const char* gamePath, std::string* out);

// Whether the game path names an existing file or folder.
bool LoosePathExists(const char* gamePath);

// Whether the game path is acceptable at all (not empty, relative, no ".." component).
bool IsSafeLoosePath(const char* gamePath);

// Forgets the cached directory listings (tests that rearrange a tree; the cache also heals itself
// when a resolved path has gone).
void ClearLoosePathCache();
