// GPU programs and the shader objects built on them.
//  - CVertexProgram / CPixelProgram: one device shader each, made once from a file of the shaders
//    pack and shared by file name.
//  - CVertexShader / CPixelShader: a program plus a recipe of automatic constants (matrices, light,
//    camera, fog, time, fixed series) and user constants; shared by equal parameters. Set makes the
//    program current through C_Video's cached setters and uploads the constants.
// A program file is a code blob (D3DX.h) or program text, which is compiled with "vs_2_0"/"ps_2_0"
// and the entry function "main".
// A file name without a folder is one of the engine's programs, "KorvexSys\Shaders\<name>"; a name
// with a folder ("Shaders\..." included) is used as it stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/ResourceObject.h"
#include "Platform/D3D9/Device.h"

constexpr int kShadersPack = 39;

// What the automatic constants read of the scene: the first light, the camera, the shadow
// matrices. The scene manager installs one; without one there is no light, the camera sits at the
// origin and the shadow matrices are identity.
struct T_ShaderLight {
    float a[3] = {0, 0, 0};  // vector A; w of its register is the scalar
    float b[3] = {0, 0, 0};
    float c[3] = {0, 0, 0};
    float scalar = 0;
};

class IShaderEnvironment {
public:
    // False when the light list is empty.
    virtual bool GetFirstLight(T_ShaderLight& light) const = 0;
    virtual bool GetCameraPosition(float position[3]) const = 0;
    // Null when the scene has none.
    virtual const D3DMATRIX* GetShadowViewProjection() const = 0;
    virtual const D3DMATRIX* GetShadowTextureMatrix() const = 0;

protected:
    ~IShaderEnvironment() = default;
};

// Makes C_Video's render-state reset forget the current shader objects and the last applied pass
// set (done at start-up; again after code that replaced the hook).
void InstallShaderResetHook();

void SetShaderEnvironment(const IShaderEnvironment* environment);
const IShaderEnvironment* GetShaderEnvironment();
// The global shader vector is C_Video's shader colour (4 floats); the fog is C_Video's fog record:
// start, end, then red, green, blue.

// Reads a program file of the shaders pack into a code blob the device takes; empty on failure.
// Text is compiled with the profile; errors (when given) receive the compiler's messages.
std::vector<DWORD> LoadProgramCode(const char* fileName, const char* profile, std::string* errors = nullptr);

class CPixelProgram : public CResourceObject {
public:
    static TRefPtr<CPixelProgram> FindOrCreate(const char* fileName);
    static int GetLiveCount();

    void Set() const;
    const std::string& GetFileName() const { return m_fileName; }
    IDirect3DPixelShader9* GetD3DShader() const { return m_shader; }
    std::uint32_t GetMemorySize() const override { return 0; }

private:
    explicit CPixelProgram(const char* fileName);
    ~CPixelProgram() override;

    std::string m_fileName;
    IDirect3DPixelShader9* m_shader = nullptr;
    bool m_listed = false;
};

class CVertexProgram : public CResourceObject {
public:
    static TRefPtr<CVertexProgram> FindOrCreate(const char* fileName);
    static int GetLiveCount();

    void Set() const;
    const std::string& GetFileName() const { return m_fileName; }
    IDirect3DVertexShader9* GetD3DShader() const { return m_shader; }
    std::uint32_t GetMemorySize() const override { return 0; }

private:
    explicit CVertexProgram(const char* fileName);
    ~CVertexProgram() override;

    std::string m_fileName;
    IDirect3DVertexShader9* m_shader = nullptr;
    bool m_listed = false;
};

using T_ShaderVector = float[4];

// Pixel constant flags: each set bit one register from 0 (bit 0 always register 0).
enum : std::uint32_t {
    PSC_GLOBAL_VECTOR = 1u << 0,
    PSC_LIGHT_A = 1u << 1,
    PSC_LIGHT_B = 1u << 2,
    PSC_FOG_COLOR = 1u << 3,
    PSC_CAMERA = 1u << 4,
    PSC_LIGHT_C = 1u << 5,
    PSC_LIGHT_B2 = 1u << 6,
    PSC_TIME = 1u << 7,
    PSC_FOG_RANGE = 1u << 8,
};

class CPixelShader : public CResourceObject {
public:
    // Shared when constantCount is 0 and an object with the same program and flags exists.
    static TRefPtr<CPixelShader> Load(const char* fileName, std::uint32_t flags, int constantCount);
    // Holds and sets the shader every later Set applies instead; false while one is set.
    static bool SetOverride(CPixelShader* shader);
    static bool ClearOverride(CPixelShader* shader);
    static CPixelShader* GetOverride();
    static CPixelShader* GetCurrent();
    // No pixel shader on the device; forgets the current one.
    static void Reset();
    static int GetLiveCount();

    // False (nothing copied) when the range leaves the user constants.
    bool SetConstants(const float* source, int first, int count);
    void Set();

    CPixelProgram* GetProgram() const { return m_program.Get(); }
    std::uint32_t GetFlags() const { return m_constantFlags; }
    int GetConstantCount() const { return static_cast<int>(m_constants.size()); }
    const float* GetConstants() const { return m_constants.empty() ? nullptr : m_constants[0].v; }
    std::uint32_t GetMemorySize() const override { return 0; }

private:
    CPixelShader(CPixelProgram* program, std::uint32_t flags, int constantCount);
    ~CPixelShader() override;
    // Registers from `start` upward; answers the next free register.
    int UploadAutomatic(int start) const;

    struct Vec4 {
        float v[4];
    };
    CPixelShader* m_prev = nullptr;
    CPixelShader* m_next = nullptr;
    TRefPtr<CPixelProgram> m_program;
    std::uint32_t m_constantFlags = 0;
    std::vector<Vec4> m_constants;
};

// Vertex constant flags: matrices (4 registers each, transposed), then vectors (1 register each).
enum : std::uint32_t {
    VSC_WORLD_VIEW_PROJ = 1u << 0,
    VSC_WORLD0 = 1u << 1,
    VSC_WORLD1 = 1u << 2,
    VSC_WORLD2 = 1u << 3,
    VSC_WORLD3 = 1u << 4,
    VSC_VIEW = 1u << 5,
    VSC_PROJECTION = 1u << 6,
    VSC_WORLD_VIEW = 1u << 7,
    VSC_VIEW_PROJ = 1u << 8,
    VSC_WORLD_SHADOW_VP = 1u << 11,
    VSC_WORLD_SHADOW_TEX = 1u << 12,
    VSC_SHADOW_TEX = 1u << 13,
    VSC_LIGHT_C = 1u << 14,
    VSC_LIGHT_C_OBJECT = 1u << 15,
    VSC_LIGHT_A = 1u << 16,
    VSC_LIGHT_B = 1u << 17,
    VSC_CAMERA = 1u << 18,
    VSC_FOG_RANGE = 1u << 19,
    VSC_GLOBAL_VECTOR = 1u << 20,
    VSC_TIME = 1u << 21,
    VSC_SIN_SERIES = 1u << 22,
    VSC_COS_SERIES = 1u << 23,
    VSC_FIXED = 1u << 24,
};

class CVertexShader : public CResourceObject {
public:
    // Shared when secondCount is 0 and an object with the same program, flags and constant data
    // exists. constants may be null (zero constants).
    static TRefPtr<CVertexShader> Load(const char* fileName, std::uint32_t flags, int constantCount,
                                       const float* constants, int secondCount);
    // A shader with a second block gets a fresh copy; others come back themselves.
    static TRefPtr<CVertexShader> MakeUnique(CVertexShader* shader);
    static CVertexShader* GetCurrent();
    static void Reset();
    static int GetLiveCount();

    bool SetConstants(const float* source, int first, int count);
    void Set();

    CVertexProgram* GetProgram() const { return m_program.Get(); }
    std::uint32_t GetFlags() const { return m_constantFlags; }
    int GetConstantCount() const { return static_cast<int>(m_constants.size()); }
    int GetSecondCount() const { return static_cast<int>(m_second.size()); }
    const float* GetConstants() const { return m_constants.empty() ? nullptr : m_constants[0].v; }
    int GetMatrixRegisters() const { return m_matrixRegisters; }
    int GetUserStart() const { return m_userStart; }
    std::uint32_t GetMemorySize() const override { return 0; }

private:
    CVertexShader(CVertexProgram* program, std::uint32_t flags, int constantCount, const float* constants,
                  int secondCount);
    ~CVertexShader() override;
    int UploadMatrices() const;
    int UploadVectors(int start) const;

    struct Vec4 {
        float v[4];
    };
    CVertexShader* m_prev = nullptr;
    CVertexShader* m_next = nullptr;
    TRefPtr<CVertexProgram> m_program;
    std::uint32_t m_constantFlags = 0;
    std::vector<Vec4> m_constants;
    std::vector<Vec4> m_second;
    int m_matrixRegisters = 0;
    int m_userStart = 0;
};
