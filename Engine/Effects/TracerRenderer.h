// Gunfire streaks: moving tracers that fly from a muzzle towards a target, and fixed bursts between
// two points that fade over a given time. Each streak is three float4 vertex-program registers,
// drawn through the shared particle quad renderer in batches of 66. Units add streaks when they
// fire; the battle scene draws (and advances) them once a frame. One instance, made on first use.
#pragma once

#include <cstdint>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Effects/BoundedPool.h"
#include "Engine/Render/Texture.h"

class IDirect3DDevice9;

// The three registers of one drawn streak (48 bytes).
struct TTracerConsts {
    float tail[3];
    float head[3];
    float width;
    float kind;  // an integer kept as a float for the programs
    float alpha;
    float spare[3];
};
static_assert(sizeof(TTracerConsts) == 48, "three float4 registers");

// How one streak moves and fades; record i matches drawn record i.
struct TTracerState {
    float startTime;  // game-clock ms
    float endTime;
    float length;
    float start[3];
    float headAtStart[3];
    float direction[3];  // unit, or zero for a streak of no length
    float speed;         // units per ms
    float delay;         // ms
    float alphaStart;
    float alphaEnd;
    float duration;  // ms
    bool started;
};

class TracerRenderer {
public:
    static constexpr unsigned kInitialMaximum = 300;
    static constexpr unsigned kMaximum = 2000;
    static constexpr unsigned kConstsPerStreak = 3;
    static constexpr const char* kVertexProgram = "ShootTrace.vsh";
    static constexpr const char* kVertexEntry = "mainVS";
    static constexpr const char* kPixelProgram = "ShootTrace.psh";
    static constexpr const char* kPixelEntry = "mainPS";
    static constexpr const char* kTexturePath = "RTS\\Textures\\Misc\\Traces\\Rafagas.tga";
    static constexpr float kStreakFadeFactor = 5.0f;  // "f_kofST"

    static TracerRenderer* GetInstance();
    static TracerRenderer* PeekInstance();
    // Releases the device objects and deletes the instance (tests and process end).
    static void DestroyInstance();

    TracerRenderer(const TracerRenderer&) = delete;
    TracerRenderer& operator=(const TracerRenderer&) = delete;
    ~TracerRenderer();

    // Texture and programs. True when already initialised. A failure leaves the renderer
    // uninitialised, so nothing is drawn and the next Init tries again.
    bool Init();
    void AddTracer(int kind, const vector3<float>& from, const vector3<float>& to, float delayMs, float width,
                   float speedPerSecond, float length);
    void AddBurst(int kind, const vector3<float>& from, const vector3<float>& to, float alphaStart, float alphaEnd,
                  float delaySeconds, float width, float durationSeconds);
    void SetAlphaModulation(const float& modulation) { m_alphaModulation = modulation; }
    // Draws, then advances, every streak at the current battle clock.
    void Render();
    // The same at a given clock (ms); the frame's draw calls are kept for GetLastDraws.
    void RenderAt(float nowMs);
    void ReleaseTexture();
    // Texture and programs go, every streak is dropped and the storage freed; Init loads again.
    void ReleaseDeviceObjects();

    bool IsInitialised() const { return m_initialised; }
    unsigned GetCount() const { return m_consts.getCount(); }
    unsigned GetMaximum() const { return m_consts.getMaximum(); }
    const TTracerConsts* GetConsts(unsigned i) const { return m_consts.at(i); }
    const TTracerState* GetState(unsigned i) const { return m_states.at(i); }
    std::size_t GetStorageSize() const { return m_consts.getCapacity() + m_states.getCapacity(); }
    float GetNow() const { return m_now; }
    float GetAlphaModulation() const { return m_alphaModulation; }
    int GetVertexProgramId() const { return m_vertexProgramId; }
    int GetPixelProgramId() const { return m_pixelProgramId; }
    const CTexture* GetTexture() const { return m_texture.Get(); }
    int GetLastDraws() const { return m_lastDraws; }
    // FNV-1a over the clock and every live record (deterministic runs compare it).
    std::uint64_t StateHash() const;

private:
    TracerRenderer();
    bool LoadPrograms();
    void ReleasePrograms();
    bool SetConstants();
    void Advance();

    IDirect3DDevice9* m_device = nullptr;
    TBoundedPool<TTracerState> m_states{kInitialMaximum};
    TBoundedPool<TTracerConsts> m_consts{kInitialMaximum};
    TRefPtr<CTexture> m_texture;
    int m_vertexProgramId = -1;
    int m_pixelProgramId = -1;
    unsigned m_programsSerial = 0;
    float m_now = 0.0f;
    float m_alphaModulation = 1.0f;
    bool m_initialised = false;
    int m_lastDraws = 0;
};
