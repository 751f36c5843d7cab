// The globe's video-memory tile textures: for each kind (ground, territory id, border) and level,
// one texture per slot (8, 16 and 231), named prefix + "%04d_%04d" (level, slot), the shape of the
// level's first tile picture. The pictures come from system memory through IGlobeTilePictures
// and are copied into a slot's texture by one lock of its top level. Also the two 256 x 1 palette
// textures the textures manager writes a slot's colours into before the slot is drawn.
#pragma once

#include <array>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"

enum E_GlobeTileKind { kGlobeGround = 0, kGlobeTerritoryId = 1, kGlobeBorder = 2, kGlobeTileKinds = 3 };

// Where the system-memory tile pictures come from: the textures manager in the game, pictures
// made by hand in tests. Null when there is none.
class IGlobeTilePictures {
public:
    virtual ~IGlobeTilePictures() = default;
    virtual const T_GlobeTileImage* GetPicture(int kind, int level, int slot) const = 0;
};

// The textures manager's pictures.
class CGlobeManagerPictures : public IGlobeTilePictures {
public:
    explicit CGlobeManagerPictures(const CMANGlobeTexturesManager* manager) : m_manager(manager) {}
    const T_GlobeTileImage* GetPicture(int kind, int level, int slot) const override;

private:
    const CMANGlobeTexturesManager* m_manager;
};

// The device format of a picture format; D3DFMT_UNKNOWN for none.
D3DFORMAT GlobePictureFormat(int format);

class CGlobeVideoTextures {
public:
    static constexpr int kLevels = 3;
    static constexpr int kSlotCounts[kLevels] = {8, 16, 231};
    static constexpr const char* kPrefixes[kGlobeTileKinds] = {"TextPtrVM_", "TextTerritsVM_", "AlfaTerritsVM_"};

    // prefix + level + "_" + slot, four digits each.
    static std::string TextureName(int kind, int level, int slot);

    // Makes every level's textures of every kind from the first tile (in tile order) with a ground
    // picture at that level. tileOrder maps globe tile to source tile (231 entries).
    void Create(const IGlobeTilePictures& pictures, const int* tileOrder);
    // Drops every texture.
    void Release();
    bool IsCreated() const { return m_created; }

    // Null when that texture was not made.
    CTexture* Get(int kind, int level, int slot) const;
    // Copies a picture into the top level of a slot's texture (the rows as they are, no filtering).
    // False, with a log line, for a picture whose size or format differs from the texture's.
    bool Copy(const T_GlobeTileImage& picture, int kind, int level, int slot);
    // Successful copies since the textures were made (each one lock of one texture).
    int GetCopyCount() const { return m_copies; }

private:
    std::array<std::array<std::vector<TRefPtr<CTexture>>, kLevels>, kGlobeTileKinds> m_textures;
    bool m_created = false;
    int m_copies = 0;
};

// The border and fill palettes of the slot being drawn: two 256 x 1 A8R8G8B8 textures written by
// the textures manager (UpdatePalettes) before each tile is drawn.
class CGlobePaletteTextures : public IGlobePaletteTarget {
public:
    static constexpr const char* kBorderName = "GlobePaletteBorderVM";
    static constexpr const char* kFillName = "GlobePaletteFillVM";

    // Makes both textures; the pictures, when given, are their first contents.
    bool Create(const T_GlobeTileImage* border, const T_GlobeTileImage* fill);
    void Release();
    void WritePalettes(const std::uint32_t border[256], const std::uint32_t fill[256]) override;

    CTexture* GetBorder() const { return m_border.Get(); }
    CTexture* GetFill() const { return m_fill.Get(); }
    int GetWriteCount() const { return m_writes; }

private:
    static bool Write(CTexture* texture, const std::uint32_t* colours);
    TRefPtr<CTexture> m_border;
    TRefPtr<CTexture> m_fill;
    int m_writes = 0;
};
