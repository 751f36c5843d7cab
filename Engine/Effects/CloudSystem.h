// The battle's cloud layer: generated once at random from the game randomizer when the scene's
// cloud pass first runs, carried by a constant wind, drawn back to front with alpha blending.
// A cloud is a cluster of camera-facing puffs inside a box plus one large quad (the impostor)
// that stands for the whole cloud; near clouds draw their puffs over the impostor. Each puff
// vertex carries the direction to the cloud's centre packed into its colour, so the programs can
// shade the cluster as a rounded volume. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Matrix.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Platform/D3D9/Device.h"

class CTexture;
class CVertexShader;
class CPixelShader;
class C_Camera;
class C_Video;

// One drawn puff vertex: position, diffuse, specular, one texture coordinate (28 bytes).
struct T_CloudVertex {
    float x, y, z;
    std::uint32_t diffuse;
    std::uint32_t specular;
    float u, v;
};
static_assert(sizeof(T_CloudVertex) == 28, "the cloud vertex layout is 28 bytes");

class CloudPuff {
public:
    struct LocalVertex {
        float x, y, z, u, v;
    };
    static constexpr std::uint32_t kAnchorCorner = 0;
    static constexpr std::uint32_t kAnchorCentre = 3;
    static constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

    CloudPuff();
    ~CloudPuff();
    CloudPuff(const CloudPuff&) = delete;
    CloudPuff& operator=(const CloudPuff&) = delete;

    // Keeps the light point; without a texture it stops there (the puff stays 0 x 0).
    void Setup(float width, float height, const float rect[4], const vector3<float>& lightPoint,
               const vector3<float>& position, CTexture* texture);
    // The six local vertices from the size and rectangle; takes one (unused) random draw.
    void Rebuild();
    // The six world-space vertices: the quad billboarded with the system's rotation, each with the
    // packed direction to the light point.
    void BuildVertices(T_CloudVertex out[6]) const;
    // BuildVertices into the system's scratch array, then one draw of two triangles.
    void Draw();

    LocalVertex vertices[6] = {};
    TRefPtr<CTexture> texture;
    float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::uint32_t anchor = kAnchorCorner;
    vector3<float> position{0.0f, 0.0f, 0.0f};
    float width = 0.0f, height = 0.0f;
    std::uint32_t specular = kOpaqueBlack;
    vector3<float> lightPoint{0.0f, 0.0f, 0.0f};
};

class Cloud {
public:
    Cloud() = default;
    ~Cloud();
    Cloud(const Cloud&) = delete;
    Cloud& operator=(const Cloud&) = delete;

    void Create(const vector3<float>& lightPoint, const vector3<float>& centre, const vector3<float>& size,
                float puffSize, int puffCount);
    void Move(const vector3<float>& by);
    void DrawPuffs();
    void Clear();

    vector3<float> centre{0.0f, 0.0f, 0.0f};
    // Maximum then minimum: the camera's box test reads them as one box.
    vector3<float> boxMax{0.0f, 0.0f, 0.0f};
    vector3<float> boxMin{0.0f, 0.0f, 0.0f};
    std::vector<CloudPuff*> puffs;
    float distance = 0.0f;
    CloudPuff* impostor = nullptr;
    bool visible = false;
};

class CloudSystem {
public:
    static constexpr const char* kVertexProgram = "CloudShader1.vso";
    static constexpr const char* kPuffPixelProgram = "CloudShader1.pso";
    static constexpr const char* kImpostorPixelProgram = "CloudShader2.pso";
    static constexpr const char* kAlternativePixelProgram = "CloudShader3.pso";
    static constexpr std::uint32_t kVertexFlags = 4099;
    static constexpr std::uint32_t kPixelFlags = 35;
    static constexpr float kLayerAltitude = 260.0f;
    static constexpr float kPuffSize = 160.0f;
    static constexpr float kPuffDistance = 800.0f;
    static constexpr float kWindPerMs = 0.005f;
    static constexpr int kTextureSlots = 12;
    // A size far beyond any climate's would ask for millions of puffs: a cloud keeps this many.
    static constexpr int kMaxPuffsPerCloud = 1024;

    static CloudSystem* GetInstance();
    // The one system, or null when none has been created.
    static CloudSystem* PeekInstance();
    // Deletes the one system (the next access creates a fresh one).
    static void DestroyInstance();

    CloudSystem();
    ~CloudSystem();
    CloudSystem(const CloudSystem&) = delete;
    CloudSystem& operator=(const CloudSystem&) = delete;

    bool Generate(int count, float baseHeight, const vector3<float>& minSize, const vector3<float>& maxSize);
    void Update(std::uint32_t elapsedMs);
    void Render(const float a[4], const float b[4], const vector3<float>& eye, bool alternative);
    void Clear();
    void AddCloud(const vector3<float>& lightPoint, const vector3<float>& centre, const vector3<float>& size,
                  float puffSize, int puffCount);
    bool OverlapsCloud(const vector3<float>& centre, const vector3<float>& size) const;

    // The pass's device states, programs and constants; the declaration made current (null when
    // it could not be made), for EndPass to release.
    static IDirect3DVertexDeclaration9* BeginPass(C_Video& video, const float a[4], const float b[4],
                                                  const vector3<float>& eye, bool alternative);
    static void EndPass(C_Video& video, IDirect3DVertexDeclaration9* declaration);
    // Sorts the clouds far to near from the eye, takes the billboard rotation from the current
    // camera and box-tests every cloud (visible flag and distance); the camera, or null.
    C_Camera* SortAndCull(const vector3<float>& eye);

    // trunc(1.75 ceil(volume / 2^22)), capped at kMaxPuffsPerCloud.
    static int PuffCount(const vector3<float>& size);
    // A direction packed into a colour: (c + 1) 127.49999 per channel, alpha 255; (0, 0, 1) when
    // its length is at most 1e-6.
    static std::uint32_t PackDirection(const vector3<float>& d);

    bool IsGenerated() const { return m_generated; }
    float GetLayerAltitude() const { return m_layerAltitude; }
    const std::vector<Cloud*>& GetClouds() const { return m_clouds; }
    // The puff draws of the last Render (impostors included).
    int GetLastDrawCount() const { return m_lastDraws; }
    CVertexShader* GetVertexShader() const { return s_vertex.Get(); }
    CPixelShader* GetPuffShader() const { return s_puff.Get(); }
    CPixelShader* GetImpostorShader() const { return s_impostor.Get(); }
    CPixelShader* GetAlternativeShader() const { return s_alternative.Get(); }

    // Class-wide drawing state the puffs read.
    static vector3<float> s_sortReference;
    static T_Matrix44 s_billboard;
    static T_CloudVertex s_scratch[6];
    static int s_drawCount;

private:
    static TRefPtr<CVertexShader> s_vertex;
    static TRefPtr<CPixelShader> s_puff;
    static TRefPtr<CPixelShader> s_impostor;
    static TRefPtr<CPixelShader> s_alternative;

    bool m_generated = false;
    std::vector<Cloud*> m_clouds;
    float m_layerAltitude = kLayerAltitude;
    int m_lastDraws = 0;
};
