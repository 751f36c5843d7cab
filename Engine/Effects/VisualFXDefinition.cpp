/*
 * Turns a loaded effect definition into the pair of records a particle system is set up from.
 * TVisualFXVar::PrepareRecords walks the active systems, and each draws its components into
 * preparedSystem and preparedParticle, turning degrees into radians on the way. The records live
 * in the definition, so each pass overwrites the last one and gives new values wherever a
 * component is random. Atlas data comes from the particle-data manager and can be left out of a
 * pass. The dump at the end writes such a pair to the log.
 */
#include "Engine/Effects/VisualFXDefinition.h"

#include <algorithm>

#include "Engine/Effects/ParticleDataManager.h"
#include "Services/Log.h"

// The search looks for either separator and takes the last one found: "fx\fire/smoke.tga" gives
// "smoke.tga". A path without a separator comes back whole, and one that ends in a separator gives
// an empty name.
std::string VisualFXTextureFileName(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The manager is only peeked at, so a null pointer is an expected case here and gives the same -1
// triple as a manager that is not ready or an empty name. The caller must provide room for three
// floats.
void VisualFXFillParticleData(const std::string& textureName, float out[3]) {
    CParticleDataManager* manager = CParticleDataManager::PeekInstance();
    if (!manager || !manager->IsInitialised() || textureName.empty()) {
        out[0] = out[1] = out[2] = -1.0f;
        return;
    }
    TAtlasTextureEntry entry;
    // The lookup key is the bare file name, so two textures with the same name in different
    // folders share one atlas entry.
    manager->FindTexture(VisualFXTextureFileName(textureName), &entry);
    out[0] = entry.u;
    out[1] = entry.v;
    out[2] = entry.atlasValue;
}

// The count in the header and the number of systems loaded can differ, and the smaller one wins: a
// count of 5 with 3 systems gives 3, and -1 gives 0. Loops bounded by this result can index
// systems directly.
std::int32_t TVisualFXVar::ActiveSystemCount() const {
    return std::clamp(NUMPARTICLESYSTEMS, 0, static_cast<std::int32_t>(systems.size()));
}

void TVisualFXVar::PrepareRecords(bool skipParticleData) {
    const std::int32_t n = ActiveSystemCount();
    // Systems past the active count are not touched and keep the records they had. Each active
    // slot must hold a system, since the pointer is followed directly.
    for (std::int32_t i = 0; i < n; ++i) systems[static_cast<std::size_t>(i)]->PrepareRecords(skipParticleData);
}

// Each GetValue may take numbers from a randomizer, so reordering these lines changes which field
// gets which number. Plane and FactorCurrentScale in the system record and PlaneNormal in the
// particle record are not written here and keep what they held.
void TVisualFXSystem::PrepareRecords(bool skipParticleData) {
    TParticleSystemParams& s = preparedSystem;
    s.Lifetime = LIFETIME.GetValue();
    // The sphere is drawn once into a local so that centre and radius belong to the same draw. Its
    // two extra vectors are not carried into the record.
    const TVisualFXSphere pos = POS.GetValue();
    s.Pos.center = pos.center;
    s.Pos.radius = pos.radius;
    s.VelSpread = VELSPREAD.GetValue();
    s.VelNormal = VELNORMAL.GetValue();
    s.AccelSpread = ACCELSPREAD.GetValue();
    s.AccelNormal = ACCELNORMAL.GetValue();
    // Angles are in degrees in the components and in radians in the records: 90 becomes about
    // 1.5708. The same holds for the turn and rotation speeds further down.
    s.MinSelfRot = FxDeg(MINSELFROT.GetValue());
    s.MaxSelfRot = FxDeg(MAXSELFROT.GetValue());
    s.MinSelfRotSpeed = FxDeg(MINSELFROTSPEED.GetValue());
    s.MaxSelfRotSpeed = FxDeg(MAXSELFROTSPEED.GetValue());
    s.MaxInitScaleAle = MAXINITSCALEALE.GetValue();
    s.MaxInterScaleAle = MAXINTERSCALEALE.GetValue();
    s.MaxEndScaleAle = MAXENDSCALEALE.GetValue();
    s.InitColor = INITCOLOR.GetValue();
    s.InterColor = INTERCOLOR.GetValue();
    s.EndColor = ENDCOLOR.GetValue();
    s.PercentChangeColor = PERCENTCHANGECOLOR.GetValue();
    s.ColorFlags = COLORFLAGS;
    s.InitColorAle = INITCOLORALE.GetValue();
    s.InterColorAle = INTERCOLORALE.GetValue();
    s.EndColorAle = ENDCOLORALE.GetValue();
    s.ColorFactorAle = COLORFACTORALE.GetValue();
    s.FactorInitScale = FACTORINITSCALE.GetValue();
    s.FactorInterScale = FACTORINTERSCALE.GetValue();
    s.FactorEndScale = FACTORENDSCALE.GetValue();
    s.FactorPercentChangeScale = FACTORPERCENTCHANGESCALE.GetValue();
    s.FactorScaleFlags = FACTORSCALEFLAGS;
    s.DisappearStart = DISAPPEARSTART.GetValue();
    s.DisappearEnd = DISAPPEAREND.GetValue();
    s.nParticles = NPARTICLES.GetValue();
    s.ParticleLifeAle = PARTICLELIFEALE.GetValue();
    s.DirLinearSpeed = DIRLINEARSPEED.GetValue();
    s.LinearSpeed = LINEARSPEED.GetValue();
    s.DirLinearAccel = DIRLINEARACCEL.GetValue();
    s.LinearAccel = LINEARACCEL.GetValue();
    s.TurnCenter = TURNCENTER.GetValue();
    s.TurnAxis = TURNAXIS.GetValue();
    s.TurnSpeed = FxDeg(TURNSPEED.GetValue());
    s.TurnAccel = FxDeg(TURNACCEL.GetValue());
    s.Graze = GRAZE.GetValue();
    s.Flags = FLAGS;

    TParticleParams& p = preparedParticle;
    Particle& d = particle;
    p.Lifetime = d.LIFETIME.GetValue();
    p.Pos = d.POS.GetValue();
    p.DirLinearSpeed = d.DIRLINEARSPEED.GetValue();
    p.LinearSpeed = d.LINEARSPEED.GetValue();
    p.DirLinearAccel = d.DIRLINEARACCEL.GetValue();
    p.LinearAccel = d.LINEARACCEL.GetValue();
    p.TurnCenter = d.TURNCENTER.GetValue();
    p.TurnAxis = d.TURNAXIS.GetValue();
    p.TurnSpeed = FxDeg(d.TURNSPEED.GetValue());
    p.TurnAccel = FxDeg(d.TURNACCEL.GetValue());
    p.Graze = d.GRAZE.GetValue();
    p.SelfRot = FxDeg(d.SELFROT.GetValue());
    p.SelfRotSpeed = FxDeg(d.SELFROTSPEED.GetValue());
    p.DisappearStart = d.DISAPPEARSTART.GetValue();
    p.DisappearEnd = d.DISAPPEAREND.GetValue();
    // With the low bit set, every colour is drawn twice: red, green and blue come from the first
    // draw and alpha from the second. Draws of 0x80FF4020 and 0x40102030 give 0x40FF4020. For a
    // constant colour both draws agree and the result is the plain value.
    if (d.TRANSPARENCYTYPE & 1) {
        auto tinted = [](TComponent_dword& c) {
            const std::uint32_t colour = c.GetValue();
            return (colour & 0x00FFFFFFu) | (c.GetValue() & 0xFF000000u);
        };
        p.InitColor = tinted(d.INITCOLOR);
        p.InterColor = tinted(d.INTERCOLOR);
        p.EndColor = tinted(d.ENDCOLOR);
    } else {
        p.InitColor = d.INITCOLOR.GetValue();
        p.InterColor = d.INTERCOLOR.GetValue();
        p.EndColor = d.ENDCOLOR.GetValue();
    }
    // Has to follow the three packed colours, because it works on the record they have just been
    // written to.
    FillParticleColorFloats(p);
    p.PercentChangeColor = d.PERCENTCHANGECOLOR.GetValue();
    p.ColorFlags = d.COLORFLAGS;
    p.InitScale = d.INITSCALE.GetValue();
    p.InterScale = d.INTERSCALE.GetValue();
    p.EndScale = d.ENDSCALE.GetValue();
    p.PercentChangeScale = d.PERCENTCHANGESCALE.GetValue();
    p.ScaleFlags = d.SCALEFLAGS;
    p.Texture = texture;
    p.TransparencyType = d.TRANSPARENCYTYPE;
    p.Flags = d.FLAGS;
    p.FrameCount = d.FRAMECOUNT;
    p.FrameTime = d.FRAMETIME;

    // A skipped fill leaves ParticleData as the last full pass left it, so callers that pass true
    // depend on an earlier pass with false for the atlas values.
    if (!skipParticleData) VisualFXFillParticleData(d.TEXTURENAME, s.ParticleData);
}

// Without a log this does nothing. The system record is printed first although it is the second
// parameter. Texture, frame settings and ParticleData are not printed, and angles appear as
// stored, in radians for prepared records.
void DumpParticleSystemData(const TParticleParams& p, const TParticleSystemParams& s) {
    C_Log* log = C_Log::GetInstancePtr();
    if (!log) return;
    auto I = [&](const char* label, long long v) { log->LogNormal(1, "%-26s=%lld", label, v); };
    auto F = [&](const char* label, float v) { log->LogNormal(1, "%-26s=%f", label, static_cast<double>(v)); };
    auto V = [&](const char* label, const vector3<float>& v) {
        log->LogNormal(1, "%-26s=(%f,%f,%f)", label, static_cast<double>(v.x), static_cast<double>(v.y),
                       static_cast<double>(v.z));
    };
    // Colours go through a signed 32-bit cast and print as decimal numbers, so opaque black,
    // 0xFF000000, shows as -16777216.
    auto C = [&](const char* label, std::uint32_t v) { I(label, static_cast<std::int32_t>(v)); };
    log->LogNormal(1, "PARTICLE SYSTEM");
    I("Lifetime", s.Lifetime);
    log->LogNormal(1, "%-26s=(%f,%f,%f) %f", "Pos", static_cast<double>(s.Pos.center.x),
                   static_cast<double>(s.Pos.center.y), static_cast<double>(s.Pos.center.z),
                   static_cast<double>(s.Pos.radius));
    F("VelSpread", s.VelSpread);
    V("VelNormal", s.VelNormal);
    F("AccelSpread", s.AccelSpread);
    V("AccelNormal", s.AccelNormal);
    F("MinSelfRot", s.MinSelfRot);
    F("MaxSelfRot", s.MaxSelfRot);
    F("MinSelfRotSpeed", s.MinSelfRotSpeed);
    F("MaxSelfRotSpeed", s.MaxSelfRotSpeed);
    F("MaxInitScaleAle", s.MaxInitScaleAle);
    F("MaxInterScaleAle", s.MaxInterScaleAle);
    F("MaxEndScaleAle", s.MaxEndScaleAle);
    C("InitColor", s.InitColor);
    C("InterColor", s.InterColor);
    C("EndColor", s.EndColor);
    F("PercentChangeColor", s.PercentChangeColor);
    I("ColorFlags", s.ColorFlags);
    C("InitColorAle", s.InitColorAle);
    C("InterColorAle", s.InterColorAle);
    C("EndColorAle", s.EndColorAle);
    log->LogNormal(1, "%-26s=(%f,%f)", "ColorFactorAle", static_cast<double>(s.ColorFactorAle.x),
                   static_cast<double>(s.ColorFactorAle.y));
    F("FactorInitScale", s.FactorInitScale);
    F("FactorInterScale", s.FactorInterScale);
    F("FactorEndScale", s.FactorEndScale);
    F("FactorPercentChangeScale", s.FactorPercentChangeScale);
    F("FactorCurrentScale", s.FactorCurrentScale);
    I("FactorScaleFlags", s.FactorScaleFlags);
    log->LogNormal(1, "%-26s=(%f,%f,%f,%f)", "Plane", static_cast<double>(s.Plane.a), static_cast<double>(s.Plane.b),
                   static_cast<double>(s.Plane.c), static_cast<double>(s.Plane.d));
    F("DisappearStart", s.DisappearStart);
    F("DisappearEnd", s.DisappearEnd);
    I("nParticles", s.nParticles);
    I("ParticleLifeAle", s.ParticleLifeAle);
    V("DirLinearSpeed", s.DirLinearSpeed);
    F("LinearSpeed", s.LinearSpeed);
    V("DirLinearAccel", s.DirLinearAccel);
    F("LinearAccel", s.LinearAccel);
    V("TurnCenter", s.TurnCenter);
    V("TurnAxis", s.TurnAxis);
    F("TurnSpeed", s.TurnSpeed);
    F("TurnAccel", s.TurnAccel);
    F("Graze", s.Graze);
    I("Flags", s.Flags);
    // Many labels below repeat those above, so this heading is what tells the two records apart in
    // the log.
    log->LogNormal(1, "PARTICLE");
    I("Lifetime", p.Lifetime);
    V("Pos", p.Pos);
    V("DirLinearSpeed", p.DirLinearSpeed);
    F("LinearSpeed", p.LinearSpeed);
    V("DirLinearAccel", p.DirLinearAccel);
    F("LinearAccel", p.LinearAccel);
    V("TurnCenter", p.TurnCenter);
    V("TurnAxis", p.TurnAxis);
    F("TurnSpeed", p.TurnSpeed);
    F("TurnAccel", p.TurnAccel);
    F("Graze", p.Graze);
    F("SelfRot", p.SelfRot);
    F("SelfRotSpeed", p.SelfRotSpeed);
    V("PlaneNormal", p.PlaneNormal);
    F("DisappearStart", p.DisappearStart);
    F("DisappearEnd", p.DisappearEnd);
    C("InitColor", p.InitColor);
    C("InterColor", p.InterColor);
    C("EndColor", p.EndColor);
    F("PercentChangeColor", p.PercentChangeColor);
    I("ColorFlags", p.ColorFlags);
    F("InitScale", p.InitScale);
    F("InterScale", p.InterScale);
    F("EndScale", p.EndScale);
    F("PercentChangeScale", p.PercentChangeScale);
    I("ScaleFlags", p.ScaleFlags);
    I("TransparencyType", p.TransparencyType);
    I("Flags", p.Flags);
}
