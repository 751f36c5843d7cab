// Objects animated by a sequence of whole meshes of one topology, its frames: each frame is blended
// into the next on the card by the morph vertex program. The frames are the object's children,
// ordered and grouped into cycles by the "(MORPH:cycle,frame[,loop])" group of their names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Scene/DynamicObject.h"

class C_Mesh;
class CDynamicMeshObject;
class CShader;
class CTexture;

struct MorphCycle {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::uint16_t loop = 0;  // where the cycle goes on after its last frame
};

// What a material pass of the scene tells a morph draw.
struct T_MorphPass {
    int materialIndex = 0;  // mesh slot
    int blendMode = 0;
    std::uint32_t flags = 5;  // bit 0 Z test, bit 1 alpha test, bit 2 Z writes
};

// The group of a child name: its values (cycle, frame, loop flag) and how many there were;
// false when the name carries no "(MORPH" group.
bool ParseMorphGroup(const std::string& name, int values[3], int& count);

class CMorphObject : public CDynamicObject {
public:
    static constexpr std::uint16_t kNoCycle = 0xFFFF;
    static constexpr std::uint32_t kDefaultFrameDuration = 200;
    static constexpr const char* kDeclarationName = "morphVertex";
    static constexpr const char* kProgramName = "DiffuseBlinn_morph_NMAP_HLSL.vso";
    // The one vertex layout the declaration reads: position, normal, one texture set, tangent,
    // binormal.
    static constexpr int kVertexSize = 56;

    CMorphObject();
    ~CMorphObject() override;

    int GetObjectType() const override { return OBJ_MORPH; }

    // Node record, child count, the frames, the cycles, the morph. False (logged) when the frames
    // cannot be read through or do not make a morph.
    bool Load(CModelStream& stream, const char* textureFolder) override;
    bool LoadAsChild(CModelStream& stream, const char* textureFolder, CDynamicObject* parent) override;
    // count frame children, each a mesh object with its materials. False (logged) when a child
    // cannot be read: its payload has no length, so the children after it are out of reach.
    bool LoadChilds(CModelStream& stream, const char* textureFolder, std::int32_t count);
    void BuildCycles();
    // Resets the animation and takes the frames' first meshes. False (logged) without frames, for a
    // frame without a mesh, or for frames whose vertices differ in number or layout.
    bool BuildMorph();

    // ---- Frame selection and time
    // False (logged "Wrong cycle"), nothing changed, out of range.
    bool setCycle(std::uint16_t cycle);
    void SetFrame(std::uint16_t frame);
    void Advance(std::uint16_t frames);
    void UpdateByDelta(std::uint32_t milliseconds, bool severalFrames);
    void UpdateByClock(std::uint32_t now);
    // 0 counts as 1 ms.
    void SetFrameDuration(std::uint32_t milliseconds);
    float GetCycleProgress() const;

    std::uint16_t GetCurrentCycle() const { return m_currentCycle; }
    std::uint16_t GetCurrentFrame() const { return m_currentFrame; }
    std::uint16_t GetNextFrame() const { return m_nextFrame; }
    float GetBlend() const { return m_blend; }
    void SetBlend(float blend) { m_blend = blend; }
    std::uint32_t GetFrameDuration() const { return m_frameDuration; }
    std::uint32_t GetAccumulatedTime() const { return m_accumulated; }
    float GetShaderFactor() const { return m_shaderFactor; }
    void SetShaderFactor(float factor) { m_shaderFactor = factor; }
    const std::vector<MorphCycle>& GetCycles() const { return m_cycles; }
    const std::vector<CDynamicMeshObject*>& GetFrames() const { return m_frames; }
    std::size_t GetFrameMeshCount() const { return m_frameMeshes.size(); }
    C_Mesh* GetFrameMesh(std::size_t i) const;
    void SetExtraTexture(TRefPtr<CTexture> texture);
    CTexture* GetExtraTexture() const { return m_extraTexture.Get(); }

    // ---- Drawing
    // The plain draw of frame 0: no material, constants or program of its own.
    bool Render(int argument, bool translucent) override;
    // RenderMeshes with the argument as material index.
    bool RenderShadow(int argument) override;
    void RenderWithShader(CShader* material);
    void RenderMeshesWithShader(CShader* material);
    void RenderMeshes(int materialIndex);
    virtual bool RenderPass(const T_MorphPass& pass);
    // Registers 0-14 and 35 of the morph program.
    void SetMorphConstants();

    // ---- Copies
    // A morph master is copied as a morph; anything else as a node.
    bool CopyFrom(const CDynamicObject& master, CDynamicObject* parent) override;
    // The node and its frame children (sharing the master's meshes), the cycles, the animation
    // state and references to the master's frame meshes.
    virtual bool CopyMorph(const CMorphObject& master, CDynamicObject* parent = nullptr);

private:
    // Streams, indices, declaration, constants and program; then the draw of frame 0's triangles.
    bool DrawBlended(CShader* material, bool extraTexture);
    const MorphCycle* CurrentCycle() const;

    TRefPtr<CTexture> m_extraTexture;
    std::vector<CDynamicMeshObject*> m_frames;
    std::vector<MorphCycle> m_cycles;
    std::uint16_t m_currentCycle = kNoCycle;
    std::uint16_t m_currentFrame = 0;
    std::uint16_t m_nextFrame = 0;
    std::uint32_t m_lastClock = 0;
    std::uint32_t m_frameDuration = kDefaultFrameDuration;
    std::uint32_t m_accumulated = 0;
    float m_blend = 0.0f;
    float m_shaderFactor = 1.0f;
    std::vector<TRefPtr<C_Mesh>> m_frameMeshes;
    int m_program = -1;
};
