#include "Shell/FrameRender.h"

#include "Platform/Win32/Win32.h"

// Nothing presents a frame yet, so nothing paces the loop: yield the core between frames.
void RenderFrame() { Sleep(1); }
