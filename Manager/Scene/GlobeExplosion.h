// The atomic blast on the campaign globe as the battle presentation asks for it: the globe's bomb
// effect (flash, fireball, stem, shock wave and cloud, drawn by the globe's render) started at a
// point on the surface, and stopped. It reaches the campaign scene's globe; without a scene, a
// globe or its bomb there is nothing to start and nothing to stop. Main thread only.
#pragma once

#include "Comun/Vector.h"

class CMANGlobeBomb;

class CMANGlobeExplosion {
public:
    // Starts (or starts again) the effect at the point, on the globe's clock. False, with a log
    // line, when there is no bomb to start or the point is no place on the globe (not finite, or
    // the globe's centre, where the effect would have no up).
    static bool Start(const vector3<float>& point);
    // Stops the effect; harmless when it is not running.
    static void Stop();
    // Whether the globe's effect is running now.
    static bool IsActive();
    // The bomb the two operations reach: the campaign scene's globe's; null without one.
    static CMANGlobeBomb* GetBomb();
};
