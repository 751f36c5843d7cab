// The OpenGL 3.3 core back end of the Direct3D-9-shaped device layer.
#pragma once

namespace Platform {

// Makes DeviceBackend::OpenGL available to CreateDirect3D (and the default for Direct3DCreate9).
// Called once at start-up; a static initialiser in a static library would be dropped by the linker.
void RegisterOpenGLBackend();

}  // namespace Platform
