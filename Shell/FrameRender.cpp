#include "Shell/FrameRender.h"

#include "Engine/Render/Frame.h"
#include "Engine/Render/Video.h"
#include "Platform/Win32/Win32.h"

void RenderFrame() {
    BeginFrame();
    EndFrameScene();
    PresentFrame();
    // Without a display nothing paces the loop: yield the core between frames.
    if (!C_Video::GetInstancePtr()->PresentsToDisplay()) Sleep(1);
}
