// The frame cycle the shell and the loading and menu screens drive: one process-wide frame flag.
#pragma once

// Clears to opaque black, begins the scene and opens the frame; false while a frame is open.
bool BeginFrame();
// Ends the scene, closes the frame and presents; false when no frame is open.
bool EndFrame();
// Ends the scene and closes the frame without presenting; false when no frame is open.
bool EndFrameScene();
// Presents the back buffer; false while a frame is open.
bool PresentFrame();
bool IsFrameOpen();
