// The shell's side of the campaign globe's input: the globe camera's mouse, keys and cursor, and
// what the globe's pickers read of the scene, the camera and the clocks.
#pragma once

class IGlobeCameraInput;

// The globe camera's input from the shell's mouse state, key bindings and window (lives for the
// whole run).
IGlobeCameraInput& GetShellGlobeCameraInput();
// Installs the globe pickers' input service (idempotent); the campaign session does it.
void InstallGlobeInput();
