// The files the game could not read (missing, damaged, refused), named in the log's closing
// statistics once each with how many reads failed. Callers also log the error line that counts it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct T_FailedFile {
    std::string name;
    int count = 0;
};

inline constexpr std::size_t kMaxFailedFiles = 64;

void NoteFailedFile(std::string_view name);
// In the order they first failed, at most kMaxFailedFiles names.
std::vector<T_FailedFile> FailedFiles();
// Failures of files beyond the first kMaxFailedFiles names.
int UnkeptFailedFileCount();
// The statistics' block: empty when no file failed.
std::string FailedFilesReport();
void ClearFailedFiles();
