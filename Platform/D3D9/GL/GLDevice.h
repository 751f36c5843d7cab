// Shared by the .cpp files of the OpenGL back end only.
#pragma once

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GL/FixedFunction.h"
#include "Platform/D3D9/GL/GLContext.h"

#include <cstdint>
#include <vector>

namespace Platform::gl {

// How a Direct3D format is stored in GL; internalFormat 0 when the format is not supported.
struct TextureFormat {
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    bool compressed = false;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
};
TextureFormat TextureFormatFor(D3DFORMAT format);

// One input of a vertex layout resolved to a GL attribute.
struct VertexAttribute {
    unsigned stream = 0;
    unsigned offset = 0;
    unsigned location = 0;
    GLint size = 0;
    GLenum type = 0;
    GLboolean normalized = GL_FALSE;
};
struct VertexLayout {
    std::vector<VertexAttribute> attributes;
    bool pretransformed = false;
    unsigned texCoordMask = 0;
    bool hasDiffuse = false;
    bool hasSpecular = false;
    bool hasPosition = false;
};
// False (logged) for elements this back end cannot feed. requirePosition: also false without a
// position (what the fixed-function vertex stage needs); a vertex program may read other inputs.
bool LayoutFromElements(const D3DVERTEXELEMENT9* elements, VertexLayout* layout, bool requirePosition = true);
// The elements of an FVF code, ending with the end element; false for an FVF without a position.
bool ElementsFromFVF(DWORD fvf, std::vector<D3DVERTEXELEMENT9>* elements);

IDirect3D9* CreateOpenGLDirect3D();

}  // namespace Platform::gl
