// The process entry: the command line as one text, handed to the game's WinMain.
#include <string>

#include "Platform/Win32/Win32.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, char* cmdLine, int showCmd);

int main(int argc, char** argv) {
    std::string cmdLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) cmdLine += ' ';
        cmdLine += argv[i];
    }
    // Ctrl+C and a termination request close the game the way its window's close button does.
    Platform::CloseOnTerminationSignals();
    // The instance handle is the module handle, as on Windows.
    return WinMain(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), nullptr, cmdLine.data(), SW_SHOW);
}
