// One data-driven effect as read from its definition file: the header and its particle systems,
// each with its emitter and particle parameters and the two records drawn from them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Effects/ParticleParams.h"
#include "Engine/Effects/VisualFXComponents.h"

struct TVisualFXSystem {
    std::string name;
    // Emitter section.
    TComponent_int LIFETIME;
    TComponent_sphere POS;
    TComponent_float VELSPREAD;
    TComponent_vector3 VELNORMAL;
    TComponent_float ACCELSPREAD;
    TComponent_vector3 ACCELNORMAL;
    TComponent_float MINSELFROT, MAXSELFROT, MINSELFROTSPEED, MAXSELFROTSPEED;  // degrees
    TComponent_float MAXINITSCALEALE, MAXINTERSCALEALE, MAXENDSCALEALE;
    TComponent_dword INITCOLOR, INTERCOLOR, ENDCOLOR;
    TComponent_float PERCENTCHANGECOLOR;
    std::uint16_t COLORFLAGS = 0;
    TComponent_dword INITCOLORALE, INTERCOLORALE, ENDCOLORALE;
    TComponent_vector2 COLORFACTORALE;
    TComponent_float FACTORINITSCALE, FACTORINTERSCALE, FACTORENDSCALE, FACTORPERCENTCHANGESCALE;
    std::uint16_t FACTORSCALEFLAGS = 0;
    TComponent_plano PLANE;
    TComponent_float DISAPPEARSTART, DISAPPEAREND;
    TComponent_int NPARTICLES, PARTICLELIFEALE;
    TComponent_vector3 DIRLINEARSPEED;
    TComponent_float LINEARSPEED;
    TComponent_vector3 DIRLINEARACCEL;
    TComponent_float LINEARACCEL;
    TComponent_vector3 TURNCENTER, TURNAXIS;
    TComponent_float TURNSPEED, TURNACCEL;  // degrees
    TComponent_float GRAZE;
    std::int32_t FLAGS = 0;

    // Particle section.
    struct Particle {
        TComponent_int LIFETIME;
        TComponent_vector3 POS;
        TComponent_vector3 DIRLINEARSPEED;
        TComponent_float LINEARSPEED;
        TComponent_vector3 DIRLINEARACCEL;
        TComponent_float LINEARACCEL;
        TComponent_vector3 TURNCENTER, TURNAXIS;
        TComponent_float TURNSPEED, TURNACCEL, GRAZE, SELFROT, SELFROTSPEED;
        TComponent_vector3 PLANENORMAL;
        TComponent_float DISAPPEARSTART, DISAPPEAREND;
        TComponent_dword INITCOLOR, INTERCOLOR, ENDCOLOR;
        TComponent_float PERCENTCHANGECOLOR;
        std::uint16_t COLORFLAGS = 0;
        TComponent_float INITSCALE, INTERSCALE, ENDSCALE, PERCENTCHANGESCALE;
        std::uint16_t SCALEFLAGS = 0;
        std::int32_t TRANSPARENCYTYPE = 0;
        std::uint8_t FLAGS = 0;
        std::string TEXTURENAME;
        std::int32_t FRAMECOUNT = 0;
        std::int32_t FRAMETIME = 0;
    } particle;

    TRefPtr<CTexture> texture;
    TParticleParams preparedParticle{};
    TParticleSystemParams preparedSystem{};

    // Draws both prepared records from the components alone.
    void PrepareRecords(bool skipParticleData);
};

struct TVisualFXVar {
    std::string name;
    std::int32_t VERSION = 0;
    TComponent_int LIFETIME;
    TComponent_vector3 INIVEL, INIACEL, ININORMAL;
    TComponent_float SCALE;
    TComponent_dword COLORBASE;
    std::int32_t RENDERTYPE = 0;
    std::int32_t NUMPARTICLESYSTEMS = 0;
    std::vector<std::unique_ptr<TVisualFXSystem>> systems;

    // The systems that take part: NUMPARTICLESYSTEMS, never more than are present.
    std::int32_t ActiveSystemCount() const;
    void PrepareRecords(bool skipParticleData);
};

// degrees to radians as the effects compute it.
inline float FxDeg(float v) { return v * 3.1415927f * 0.0055555557f; }
// The part of a texture path after its last backslash (or slash).
std::string VisualFXTextureFileName(const std::string& path);
// Fills the three particle-data floats: the atlas entry of the texture's file name, or -1 three
// times while the particle-data manager is not initialised (or the system has no texture).
void VisualFXFillParticleData(const std::string& textureName, float out[3]);
// The log dump of both records.
void DumpParticleSystemData(const TParticleParams& particle, const TParticleSystemParams& system);
