// The frame render of the campaign and the battle: begins the device frame, renders the current
// scene with the render-flag word, adds interfaces, bloom and debug drawings, ends the frame and
// presents it once the scene has rendered more than five frames. Frames are dropped while the
// battle runs faster than real time and each frame moves the battle clock by over 200 ms.
#pragma once

#include <cstdint>

#include "Comun/Vector.h"

void RenderFrame();

// The frame-skip state, kept for the whole process.
struct T_FrameSkipState {
    std::uint32_t skipReferenceTime = 0;
    bool skipReferenceSet = false;
    float skipFrameCount = 0.0f;
};
// One frame's decision at game speed `speed`, clock context `context` and battle-clock time
// `battleTime`: true when the frame is not drawn.
bool DecideFrameSkip(T_FrameSkipState& state, float speed, int context, std::uint32_t battleTime);
// The process's state used by RenderFrame.
T_FrameSkipState& GetFrameSkipState();

// The bloom strength of a battle frame: the climate's factor moved towards 0.8 by the blend.
float BattleBloomStrength(const char* climate, float postProcessBlend);
constexpr float kCampaignBloomStrength = 0.15f;

// Viewer mode's own switches: water, trees, grass, exteriors, clouds, stencil shadows, 0x40000.
constexpr std::uint32_t kViewerRenderFlags = 0x100500A9u;
// Maps 40 to 49: atmospherics and water refractions off.
constexpr std::uint32_t kParisRenderFlags = 0x8004u;

bool GetShowBuildingEntries();

// An empty campaign or battle (C_Control::IsModeEmpty) draws its line in this colour and text
// height, centred on the screen.
constexpr std::uint32_t kEmptyModeTextColor = 0xFFFFFFFFu;
int EmptyModeFontHeight(int surfaceHeight);

// The drag-selection rectangle: the pick rays through the drag box's corners (x0, y0), (x1, y0),
// (x1, y1), (x0, y1), each corner placed (nearPlane + 1) along its ray so that the rectangle lies
// just in front of the camera.
class C_Camera;
void SelectionRectangleCorners(const C_Camera& camera, const int* drag, float nearPlane, vector3<float>* corners);
constexpr std::uint32_t kSelectionRectangleColor = 0x80FFFFFFu;
// Draws the four edges; an edge whose ends nearly coincide is left out. Returns the edges drawn.
int DrawSelectionRectangle(const vector3<float>* corners);
