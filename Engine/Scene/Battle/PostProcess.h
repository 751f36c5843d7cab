// The battle's glow: the bright things of the frame (the sky's glow pass, the lens flare) drawn
// into the full-size HDR target over the finished scene's depth, reduced to 256 x 256, blurred
// vertically and horizontally twice, and added onto the back buffer. The battle scene owns one and
// calls it at its glow step; the full-size target is the scene base's (its bloom pass copies the
// back buffer into the same one), the two reduced targets and the programs are kept here.
#pragma once

#include <cstdint>

#include "Comun/RefPtr.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/Texture.h"

namespace korvex {
class ISceneManager;
}

// What the glow chain draws besides its own quads. The battle scene answers with its sky and its
// lens flare; a scene without a lens flare draws nothing for it.
class IGlowSources {
public:
    // The resource manager's sky: pass 1 is its glow (into the HDR target), pass 0 the plain sky.
    virtual void DrawGlowSky(unsigned int pass) = 0;
    // The lens flare at a scale: 0.00375 into the glow, 1.0 over the scene.
    virtual void DrawLensFlare(float scale) = 0;

protected:
    ~IGlowSources() = default;
};

// The sky of the scene (RenderSkybox) and no lens flare; a scene with a lens flare derives and
// draws it.
class SceneGlowSources : public IGlowSources {
public:
    explicit SceneGlowSources(korvex::ISceneManager& scene) : m_scene(scene) {}
    virtual ~SceneGlowSources() = default;
    void DrawGlowSky(unsigned int pass) override;
    void DrawLensFlare(float /*scale*/) override {}

private:
    korvex::ISceneManager& m_scene;
};

class CPostProcess {
public:
    // Render-flag bits of the battle frame that switch the glow off: bit 14 draws the plain lens
    // flare instead, bit 24 draws neither.
    static constexpr std::uint32_t kFlagNoGlow = 1u << 14;
    static constexpr std::uint32_t kFlagNoPostProcess = 1u << 24;
    static constexpr int kReducedSize = 256;

    // The programs kept here, in their load order (the bloom program, loaded between saturation
    // and the blurs, goes to the scene base).
    enum Program {
        PROGRAM_SIMPLE_TEXTURE,
        PROGRAM_GROW,
        PROGRAM_SATURATION,
        PROGRAM_HBLUR,
        PROGRAM_VBLUR,
        PROGRAM_AMBIENT,
        PROGRAM_COUNT
    };

    CPostProcess() = default;
    CPostProcess(const CPostProcess&) = delete;
    CPostProcess& operator=(const CPostProcess&) = delete;

    // The scene's EnsureHDRTarget: when the scene has no HDR target, makes it (the window's size)
    // and then both reduced targets anew. A reduced target missing beside an existing HDR target
    // (one the base's bloom pass made alone) is made too. False when a target is still missing.
    bool EnsureTargets(korvex::ISceneManager& scene);
    // Drops the scene's HDR target and both reduced targets; the next glow frame makes them again
    // at the back buffer's size of that time.
    void ReleaseTargets(korvex::ISceneManager& scene);
    // Part of the scene's RestoreDeviceObjects: releases the targets, then loads the seven programs
    // of the engine's shader folder, the bloom program into the scene base. Without a device none
    // is loaded; a missing file is logged by the loader and leaves its program null.
    void LoadShaders(korvex::ISceneManager& scene);
    // Part of the scene's ReleaseDeviceObjects: the targets, the programs and the base's bloom
    // program.
    void Release(korvex::ISceneManager& scene);

    // The battle frame's glow step for its render flags: nothing with bit 24; with bit 14 a state
    // reset and the lens flare at 1.0; else the whole chain (RenderGlow).
    void RenderFrameStep(korvex::ISceneManager& scene, std::uint32_t flags, IGlowSources& sources);
    static bool IsGlowSkipped(std::uint32_t flags) { return (flags & (kFlagNoGlow | kFlagNoPostProcess)) != 0; }
    // The chain; when the HDR target cannot be made the frame gets no glow but the sky and the lens
    // flare are still drawn over the scene.
    void RenderGlow(korvex::ISceneManager& scene, IGlowSources& sources);

    // index 0 is reduced target 1 (where the blurred glow ends), 1 is reduced target 2.
    CTexture* GetReducedTarget(int index) const {
        return index == 0 || index == 1 ? m_reduced[index].Get() : nullptr;
    }
    CPixelShader* GetProgram(Program program) const {
        return program >= 0 && program < PROGRAM_COUNT ? m_programs[program].Get() : nullptr;
    }
    // Glow frames drawn, and those whose HDR target was missing.
    int GetGlowFrames() const { return m_glowFrames; }
    int GetFramesWithoutTarget() const { return m_framesWithoutTarget; }

private:
    // destination <- source through the program: a full-target quad, depth writes off, the
    // previous target restored after.
    void Pass(CTexture* destination, CTexture* source, Program program);

    TRefPtr<CTexture> m_reduced[2];
    TRefPtr<CPixelShader> m_programs[PROGRAM_COUNT];
    int m_glowFrames = 0;
    int m_framesWithoutTarget = 0;
    // One log line per run of frames without an HDR target, not one a frame.
    bool m_targetFailureLogged = false;
};
