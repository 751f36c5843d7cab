// What the globe's pickers read of the shell: the scene, the camera, the mouse and the clocks.
#pragma once

// Installs the globe pickers' input service (idempotent); the campaign session does it.
void InstallGlobeInput();
