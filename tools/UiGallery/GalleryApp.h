// The widget gallery's frame around its window: the device on a window of the program's own, the
// scene with the interface camera, the frame loop, and the picture written with --out.
#pragma once

#include <string>

namespace uigallery {

struct Options {
    std::string gameFolder;  // empty: the working directory
    std::string out;         // empty: a window driven by the mouse until it is closed
    bool reset = false;      // reset the device before the picture is taken
    int width = 1024;
    int height = 768;
    int frames = 0;          // with a window: close after this many frames (0: never)
};

// False with a message on stderr for unknown arguments.
bool ParseOptions(int argc, char** argv, Options& options);
int Run(const Options& options);

}  // namespace uigallery
