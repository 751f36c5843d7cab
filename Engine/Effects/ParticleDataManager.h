// The billboard particles of the battle's effects: up to eight texture atlases, each described by a
// ".tai" text file mapping particle texture names to cells of one atlas texture, and three pools of
// particle constants (one per alignment kind: camera-facing, stretched, oriented; 3, 4 or 5 float4
// registers per particle) that are drawn through the quad renderer whenever the alignment or the
// blend preset changes and at the end of the pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"
#include "Engine/Effects/BoundedPool.h"
#include "Engine/Effects/LWParticleRenderer.h"


// Where a named particle texture lies: the cell's offsets in the atlas and the atlas value
// (0.1 x the atlas index, so the program can pick the atlas's stage).
struct TAtlasTextureEntry {
    float u = 0.0f;
    float v = 0.0f;
    float atlasValue = 0.0f;
};

// 0.0 for index 0, 0.1 x index for 1..7, 0.0 beyond.
float AtlasValueForIndex(int index);

// What a ".tai" text holds, read without touching a device (also the fuzz target's entry).
struct TAtlasDescription {
    std::string atlasFile;      // from the first data line, its trailing comma dropped
    float cellWidth = -1.0f;    // from the first data line
    float cellHeight = -1.0f;
    std::map<std::string, TAtlasTextureEntry> names;  // upper-case names; the first line wins
    int dataLines = 0;          // data lines with a texture name
    int skippedLines = 0;       // data lines too short or with unreadable numbers
};

class CParticleAtlas {
public:
    static constexpr int kMaxLineLength = 255;
    // The pack the description is read from, and the pack its texture is read from.
    static constexpr int kDescriptionPack = 13;

    // Reads the text (CR, LF or CR LF lines) into out. False, with the reason in error, for a line
    // over kMaxLineLength characters, a NUL byte, or no usable first data line.
    static bool Parse(const char* text, std::size_t size, int index, TAtlasDescription* out, std::string* error);

    // False when the file cannot be opened or read; otherwise loads the atlas texture from the
    // description's folder (the current texture pack selection applies).
    bool Load(const char* path, int index);
    // Load, then store the index and set loaded.
    bool LoadIndexed(const char* path, int index);
    // Releases the texture and empties the name table.
    void Clear();

    const TAtlasTextureEntry* Find(const std::string& upperName) const;
    const std::map<std::string, TAtlasTextureEntry>& GetNames() const { return m_names; }
    CTexture* GetTexture() const { return m_texture.Get(); }
    bool IsLoaded() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    std::uint16_t GetIndex() const { return m_index; }
    void SetIndex(std::uint16_t index) { m_index = index; }
    float GetCellWidth() const { return m_cellWidth; }
    float GetCellHeight() const { return m_cellHeight; }

private:
    std::map<std::string, TAtlasTextureEntry> m_names;
    TRefPtr<CTexture> m_texture;
    bool m_loaded = false;
    std::uint16_t m_index = 0;
    float m_cellWidth = -1.0f;
    float m_cellHeight = -1.0f;
};

// Per-particle constant records of the three alignment kinds.
struct TBillboardConsts3 {
    TParticleFloat4 c[3];
};
struct TBillboardConsts4 {
    TParticleFloat4 c[4];
};
struct TBillboardConsts5 {
    TParticleFloat4 c[5];
};

class CParticleDataManager {
public:
    static constexpr int kMaxAtlases = 8;
    static constexpr unsigned kInitialMaximum = 300;
    static constexpr unsigned kRunningMaximum = 20000;
    static constexpr int kNoAlignment = 3;
    static constexpr const char* kVertexProgram = "lwEffectParticle_billboard_4t.vsh";
    static constexpr const char* kPixelProgram = "lwEffectParticle_billboard_4t.psh";
    static constexpr const char* kWirePixelProgram = "lwEffectParticle_billboard_wire_4t.psh";
    static constexpr const char* kAtlasPath = "RTS\\Textures\\Misc\\Particles\\particleAtlas128.tai";
    // The array constant of atlas cell sizes in the billboard vertex program.
    static constexpr const char* kAtlasDescsConstant = "v4_atlasDescs";

    static CParticleDataManager* GetInstance();
    static CParticleDataManager* PeekInstance();
    // Release, then delete; the next GetInstance makes a new one.
    static void DestroyInstance();

    CParticleDataManager();
    ~CParticleDataManager();
    CParticleDataManager(const CParticleDataManager&) = delete;
    CParticleDataManager& operator=(const CParticleDataManager&) = delete;

    // Compiles the three programs; the first failure releases everything and answers false.
    bool Init();
    bool IsInitialised() const { return m_initialised; }
    // False when eight atlases are loaded or the description cannot be read.
    bool LoadAtlas(const char* path);
    // Exact, case-sensitive lookup in load order; (0, 0, 0) and false when no atlas has the name.
    bool FindTexture(const std::string& name, TAtlasTextureEntry* out) const;

    void BeginRender(int blendPreset, bool wireFrame);
    void SetAlignment(int kind);
    void SetBlendMode(int blendPreset);
    void Flush();
    // Draws the caller's array with the current alignment's register count; the pools stay as
    // they are.
    void DrawParticles(const TParticleFloat4* constants, int count);
    // Frees the atlases and their descriptions, empties the pools, releases the three programs, back
    // to uninitialised.
    void Release();

    // The registers of one new particle of the current alignment (3, 4 or 5 of them, as
    // GetConstsPerParticle says), or null when no alignment is chosen.
    TParticleFloat4* AllocParticle();
    static int ConstsPerParticle(int kind) { return kind >= 0 && kind <= 2 ? 3 + kind : 0; }

    int GetAlignment() const { return m_alignmentKind; }
    int GetBlendPreset() const { return m_blendPreset; }
    int GetAtlasCount() const { return static_cast<int>(m_atlases.size()); }
    const CParticleAtlas* GetAtlas(int i) const;
    const TBoundedPool<TParticleFloat4>& GetAtlasDescs() const { return m_atlasDescs; }
    TBoundedPool<TBillboardConsts3>& GetPool0() { return m_pool0; }
    TBoundedPool<TBillboardConsts4>& GetPool1() { return m_pool1; }
    TBoundedPool<TBillboardConsts5>& GetPool2() { return m_pool2; }
    int GetVertexProgramId() const { return m_vertexProgramId; }
    int GetPixelProgramId() const { return m_pixelProgramId; }
    int GetWirePixelProgramId() const { return m_wirePixelProgramId; }
    // Draw calls issued by flushes and direct draws since construction.
    int GetDrawCount() const { return m_drawCount; }

private:
    void SetAdditiveConstant();
    int DrawPool(int kind);

    TBoundedPool<TParticleFloat4> m_atlasDescs;
    std::vector<CParticleAtlas*> m_atlases;
    TBoundedPool<TBillboardConsts3> m_pool0;
    TBoundedPool<TBillboardConsts4> m_pool1;
    TBoundedPool<TBillboardConsts5> m_pool2;
    int m_vertexProgramId = -1;
    int m_pixelProgramId = -1;
    int m_wirePixelProgramId = -1;
    unsigned m_programsSerial = 0;  // the registry the ids belong to
    bool m_initialised = false;
    bool m_wireFrame = false;
    int m_blendPreset = 1;
    int m_alignmentKind = kNoAlignment;
    TParticleFloat4 m_additiveFlag{0.0f, 0.0f, 0.0f, 0.0f};
    int m_drawCount = 0;
};
