// Headerless raw images (8- or 16-bit samples, row after row) read through a data file, and the two
// small text compositions the menus use.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class CDataFile;

// Reads width x height x bytesPerSample bytes of the file at path (a name of the slot the caller
// selected on dataFile) into destination. False when the file does not open, the sample size is
// neither 1 nor 2, the size does not fit, or the file is shorter than the image (both logged). The
// data file stays open on the file.
bool ImportRaw(const char* path, int width, int height, int bytesPerSample, void* destination, CDataFile* dataFile);

// The text as written into a text stream.
std::string StringStreamFormat(const std::string& text);
// Both texts written into a text stream, the second one first.
using T_TextPair = std::pair<const std::string&, const std::string&>;
std::string StringStreamConcat(const T_TextPair& texts);
