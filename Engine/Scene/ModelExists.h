// Whether the next model read of the resource manager finds a file: in its open model pack (the
// pack's chain included), else as a loose file. Callers that try numbered files until one is
// missing ask first, so a missing file is a normal answer and writes no log line.
#pragma once

bool ModelFileExists(const char* path);
