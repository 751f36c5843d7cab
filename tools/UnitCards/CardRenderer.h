// The unit models drawn by the game's own renderer on the surfaceless OpenGL device: one device and
// one battle scene for the whole run, lit as at noon; each model is read, framed by its bounds from
// above-front at three quarters, drawn on the key colour, read back and released.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/Vector.h"

class CSceneManager;
class CDynamicObject;

namespace unitcards {

class CCardRenderer {
public:
    CCardRenderer() = default;
    ~CCardRenderer();
    CCardRenderer(const CCardRenderer&) = delete;
    CCardRenderer& operator=(const CCardRenderer&) = delete;

    // The window, the device and the scene; the working directory is the game tree the models and
    // the programs are read from. False (with a line on stderr) when there is no OpenGL device.
    bool Open();
    // The model file (game path) drawn into *pixels (kRenderSide squared, 0xAARRGGBB, top row
    // first). False with the reason when it cannot be read or shows nothing.
    bool Render(const std::string& modelPath, const char* textureFolder, std::vector<std::uint32_t>* pixels,
                std::string* why);
    void Close();

private:
    // One frame of the model seen from target + toEye, read back.
    bool Draw(CDynamicObject& model, const vector3<float>& target, const vector3<float>& toEye,
              float radius, std::vector<std::uint32_t>* pixels, std::string* why);

    void* m_window = nullptr;
    CSceneManager* m_scene = nullptr;
    bool m_open = false;
    // +1 when the view's right (up x back) shows on the screen's right, -1 when on its left; 0 until known.
    float m_rightSign = 0.0f;
};

}  // namespace unitcards
