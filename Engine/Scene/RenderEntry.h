// A registered object as the scene managers draw it: the drawable pieces of every detail level
// sorted once into seven lists by kind, so that each pass walks prepared pointer lists instead of
// the object tree.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Vector.h"

class CDynamicObject;

// The seven piece lists of a detail record.
enum : int {
    PIECES_ALPHA_TESTED = 0,  // translucent first mesh, not a propeller
    PIECES_PLAIN = 1,         // opaque meshes and skeletons
    PIECES_PROPELLER = 2,     // translucent "Helice" meshes
    PIECES_MORPH = 3,         // morph objects
    PIECES_VOLUME_LIGHT = 4,  // "VLight" meshes
    PIECES_BLOOM = 5,         // "bloom" meshes (also in list 0, 1 or 2)
    PIECES_GLOW_SPRITE = 6,   // glow sprites of "Glow" dummies
    PIECE_LIST_COUNT = 7,
};

// What a glow sprite is made from.
struct SceneGlowSpriteDesc {
    CDynamicObject* owner = nullptr;  // the model the occlusion test looks through; null for "Glow_COL"
    vector3<float> position;
    std::uint32_t colour = 0xFFFFFFFF;
    std::uint32_t fadeTime = 40;
    float size = 1.0f;
    std::string texture;
};

// The drawing side of a glow sprite. The entry holds its sprites through this so that it does not
// depend on how they draw; the sprite code installs a maker with SetSceneGlowSpriteMaker.
class ISceneGlowSprite {
public:
    virtual ~ISceneGlowSprite() = default;
    virtual void SetPosition(const vector3<float>& position) = 0;
    virtual void UpdateVisibility(std::uint32_t elapsedMs) = 0;
    virtual bool Draw() = 0;
};
// Makes a sprite from its description (already Set, intensity 1). Null: the holder keeps only its
// description and draws nothing.
using SceneGlowSpriteMaker = std::unique_ptr<ISceneGlowSprite> (*)(const SceneGlowSpriteDesc& desc);
void SetSceneGlowSpriteMaker(SceneGlowSpriteMaker maker);
SceneGlowSpriteMaker GetSceneGlowSpriteMaker();

struct SceneGlowHolder {
    SceneGlowSpriteDesc desc;
    CDynamicObject* source = nullptr;  // the dummy whose world position the sprite follows
    std::unique_ptr<ISceneGlowSprite> sprite;
};

// The pieces of one detail level.
struct SceneDetailRecord {
    std::array<std::vector<CDynamicObject*>, PIECES_GLOW_SPRITE> pieces;
    std::vector<std::unique_ptr<SceneGlowHolder>> glows;
};

class SceneRenderEntry {
public:
    // The campaign scene's entries: no culling state, the detail record from the object's current
    // level only, the error-texture glow made with fade time 0, no material sharing.
    enum class Flavour { Battle, Campaign };

    SceneRenderEntry(CDynamicObject* object, int extra, Flavour flavour = Flavour::Battle);
    ~SceneRenderEntry();
    SceneRenderEntry(const SceneRenderEntry&) = delete;
    SceneRenderEntry& operator=(const SceneRenderEntry&) = delete;

    // Sorts every detail level into its record, measures the box diagonal and takes the
    // cast-shadow flag off a flat object. False (logged) without an object.
    bool Build();
    // Equally named mesh pieces of every level draw with the level-0 piece's materials.
    void ShareMaterials();

    // The record drawn this frame: the last with the force-lowest switch on (battle entries
    // only), else the object's current level.
    int SelectRecord();
    int GetCurrentRecord() const { return m_currentRecord; }

    // Draws; pass is handed to every piece unchanged (0 shadow casters, 2 the scene, 3 water).
    void DrawOpaquePlain(int pass);
    void DrawAlphaTested(int pass);
    void DrawPropeller(int pass);
    void DrawGlow(int pass);
    void DrawOpaqueMorph(int pass);
    void DrawTranslucentMorph(int pass);
    void DrawBloom(int pass);
    void DrawGlowSprites(std::uint32_t elapsedMs);

    void ReleaseGlowSprites();
    bool HasMorphPieces(int record) const;

    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    const SceneDetailRecord& GetRecord(int i) const { return m_records[static_cast<std::size_t>(i)]; }
    const std::vector<CDynamicObject*>& GetPieces(int record, int list) const;
    CDynamicObject* GetObject() const { return m_object; }
    int GetExtra() const { return m_extra; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    float GetBoxDiagonal() const { return m_boxDiagonal; }
    Flavour GetFlavour() const { return m_flavour; }

    // The water passes draw everything at the lowest detail while they run.
    static void SetForceLowestDetail(bool on);
    // Consecutive mesh pieces of a list that share material, vertex layout and colour are drawn
    // in one draw, moved into place on the processor (on unless switched off).
    static void SetMergePieces(bool on);
    static bool GetMergePieces();
    static bool GetForceLowestDetail();

    // Draws one piece with the pass as material slot, whatever drawing class it is.
    static void DrawPiece(CDynamicObject* piece, int pass);

private:
    void Sort(CDynamicObject* object, SceneDetailRecord& record, int depth);
    void AddGlowSprite(CDynamicObject* dummy, SceneDetailRecord& record);
    void DrawList(int list, int pass);

    CDynamicObject* m_object = nullptr;
    int m_extra = 0;
    int m_state = 1;
    Flavour m_flavour = Flavour::Battle;
    std::vector<SceneDetailRecord> m_records;
    int m_currentRecord = 0;
    float m_boxDiagonal = 0.0f;
};
