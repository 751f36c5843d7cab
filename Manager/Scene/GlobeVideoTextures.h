// The globe's video-memory tile textures: for each kind (ground, territory id, border) and level,
// one texture per slot (8, 16 and 231), named prefix + "%04d_%04d" (level, slot), the shape of the
// level's first tile picture (block-coded pictures held decoded). The pictures come from system memory through IGlobeTilePictures
// and are copied into a slot's texture by one lock of its top level. Also each slot's two 256 x 1
// palette textures, which the textures manager keeps up to date before the slot is drawn.
#pragma once

#include <array>
#include <string>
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
// The format of the video texture a picture of that format goes into: block-coded pictures are
// decoded into A8R8G8B8 on their copy, the others go in as they are.
D3DFORMAT GlobeVideoFormat(int format);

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
    std::vector<std::uint8_t> m_blocks, m_decoded;  // scratch of the block-coded copies
};

// The border and fill palettes, one 256 x 1 A8R8G8B8 pair per slot, which the slot's materials
// sample. The textures manager hands a slot's colours over before each draw of the slot
// (UpdatePalettes); a texture is written only when its colours differ from those it holds, so a
// still globe uploads nothing and a changed colour shows in the same frame.
class CGlobePaletteTextures : public IGlobePaletteTarget {
public:
    static constexpr int kSlots = CMANGlobeTexturesManager::kSlotCount;
    static constexpr const char* kBorderName = "GlobePaletteBorderVM";
    static constexpr const char* kFillName = "GlobePaletteFillVM";

    // name + "_%04d" (slot).
    static std::string TextureName(bool border, int slot);

    // Makes every slot's pair; the pictures, when given, are their first contents.
    bool Create(const T_GlobeTileImage* border, const T_GlobeTileImage* fill);
    void Release();
    // Off the grid: nothing.
    void WritePalettes(int slot, const std::uint32_t border[256], const std::uint32_t fill[256]) override;

    // Null off the grid or before Create.
    CTexture* GetBorder(int slot) const;
    CTexture* GetFill(int slot) const;
    // Hand-overs that changed a slot's colours (one or both of its textures written).
    int GetWriteCount() const { return m_writes; }
    // Textures written by the hand-overs.
    int GetUploadCount() const { return m_uploads; }

private:
    struct Held {
        std::uint32_t colours[256];
        bool known = false;  // false: the texture's contents are not known, the next hand-over writes
        std::uint32_t generation = 0;  // the texture's device generation the colours went into
    };
    // Writes the colours unless the texture holds them already; true when it wrote.
    bool Update(CTexture* texture, Held& held, const std::uint32_t* colours);
    static bool Write(CTexture* texture, const std::uint32_t* colours);
    std::vector<TRefPtr<CTexture>> m_border;
    std::vector<TRefPtr<CTexture>> m_fill;
    std::vector<Held> m_heldBorder;
    std::vector<Held> m_heldFill;
    int m_writes = 0;
    int m_uploads = 0;
};
